// Custom indicators, MQL side: the buffers a program binds with SetIndexBuffer and the
// properties of its plots, kept for the run and handed to the record when it ends.
#include "mq_bridge_custom.h"
#include "mql_common.h"

extern int _LastError;

// MQL4 binds buffers as series and numbers plots by buffer; rt_mql4_custom.cpp says so.
__attribute__((weak)) bool mq_custom_mql4() { return false; }
int mq_custom_counted = 0;  // OnCalculate's prev_calculated of the current call

namespace {

constexpr int kMaxBuffers = 512;  // MetaTrader's limit

struct Buffer {
    mq_array<double>* array = nullptr;
    int kind = 0;
};

struct Plot {
    int drawType = -1;     // -1: as the #property says
    int defaultType = -1;  // #property indicator_typeN; -1: none
    string label;
    double emptyValue = EMPTY_VALUE;
    int drawBegin = 0, shift = 0, arrow = 159, arrowShift = 0, showData = 1, lineStyle = 0, lineWidth = 1;
    int colorIndexes = 1, lineColor = 0;
};

Buffer buffers[kMaxBuffers];
Plot plots[kMaxBuffers];
int plotCount = -1;  // #property indicator_plots (MQL4: indicator_buffers); -1: not said

bool ValidIndex(int index) { return index >= 0 && index < kMaxBuffers; }

// The draw type of a plot: the program's, else its #property, else a line.
int TypeOf(int plot) {
    if (plots[plot].drawType >= 0) return plots[plot].drawType;
    return plots[plot].defaultType;
}

// The buffers an MQL5 plot of a draw type takes (DRAW_FILLING two, DRAW_COLOR_LINE two...).
int BuffersOf(int type) {
    static const int kCounts[] = {1, 1, 1, 1, 2, 1, 2, 2, 4, 4, 2, 2, 2, 3, 2, 3, 5, 5};
    return type >= 0 && type < int(sizeof kCounts / sizeof kCounts[0]) ? kCounts[type] : 1;
}

// The plot a buffer draws: MQL4 by its index; MQL5 taking the buffers in order, as many for
// each plot as its draw type needs. Calculations, and buffers past the plots, draw none.
int PlotOf(int index) {
    if (buffers[index].kind == 2) return -1;
    int plot = index;
    if (!mq_custom_mql4()) {
        plot = 0;
        int used = 0;
        for (int k = 0; k < index; ++k) {
            if (!buffers[k].array || buffers[k].kind == 2) continue;
            if (++used >= BuffersOf(TypeOf(plot))) ++plot, used = 0;
            if (plot >= kMaxBuffers) return -1;
        }
    }
    return plotCount >= 0 && plot >= plotCount ? -1 : plot;
}

int* IntegerOf(Plot& plot, int prop) {
    switch (prop) {
        case PLOT_ARROW:
            return &plot.arrow;
        case PLOT_ARROW_SHIFT:
            return &plot.arrowShift;
        case PLOT_DRAW_BEGIN:
            return &plot.drawBegin;
        case PLOT_DRAW_TYPE:
            return &plot.drawType;
        case PLOT_SHOW_DATA:
            return &plot.showData;
        case PLOT_SHIFT:
            return &plot.shift;
        case PLOT_LINE_STYLE:
            return &plot.lineStyle;
        case PLOT_LINE_WIDTH:
            return &plot.lineWidth;
        case PLOT_COLOR_INDEXES:
            return &plot.colorIndexes;
        case PLOT_LINE_COLOR:
            return &plot.lineColor;
        default:
            return nullptr;
    }
}

bool Refuse() {
    _LastError = 4002;  // wrong parameter
    return false;
}

}  // namespace

// From the program's #property lines (the runner's trailer).
void mq_custom_plot_default(int plot, int type) {
    if (ValidIndex(plot)) plots[plot].defaultType = type;
}
void mq_custom_plot_count(int count) {
    if (count >= 0 && count <= kMaxBuffers) plotCount = count;
}

// For MQL4's SetIndex* functions (rt_mql4_custom.cpp): the plot of a buffer index.
void mq_custom_set_draw_type(int index, int type) {
    if (ValidIndex(index)) plots[index].drawType = type;
}
void mq_custom_set_label(int index, const string& label) {
    if (ValidIndex(index)) plots[index].label = label;
}
void mq_custom_set_empty(int index, double value) {
    if (ValidIndex(index)) plots[index].emptyValue = value;
}
void mq_custom_set_integer(int index, int prop, int value) {
    if (!ValidIndex(index)) return;
    if (int* field = IntegerOf(plots[index], prop)) *field = value;
}

bool SetIndexBuffer(int index, mq_array<double>& buffer, mq_enum<ENUM_INDEXBUFFER_TYPE> data_type) {
    const int kind = static_cast<int>(data_type.value);
    if (!ValidIndex(index) || kind < 0 || kind > 2) return Refuse();
    // A fixed array cannot follow the bars.
    if (buffer.mq_fixed()) return Refuse();
    // A local array is gone when OnInit returns: the callers' frames lie above this one.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* at = reinterpret_cast<const char*>(&buffer);
    if (at > here && at - here < (64 << 20)) return Refuse();
    buffers[index].array = &buffer;
    buffers[index].kind = kind;
    if (mq_custom_mql4()) buffer.mq_set_series(true);
    return true;
}

bool PlotIndexSetDouble(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_DOUBLE> prop_id, double prop_value) {
    if (!ValidIndex(plot_index) || prop_id.value != PLOT_EMPTY_VALUE) return Refuse();
    plots[plot_index].emptyValue = prop_value;
    return true;
}

bool PlotIndexSetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_value) {
    if (!ValidIndex(plot_index)) return Refuse();
    int* field = IntegerOf(plots[plot_index], prop_id.value);
    if (!field) return Refuse();
    *field = prop_value;
    return true;
}

bool PlotIndexSetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_modifier,
                         int prop_value) {
    // The modifier picks one colour of a colour plot; the colours are not drawn here.
    if (prop_modifier < 0) return Refuse();
    if (prop_id.value == PLOT_LINE_COLOR) return ValidIndex(plot_index) ? true : Refuse();
    return PlotIndexSetInteger(plot_index, prop_id, prop_value);
}

bool PlotIndexSetString(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_STRING> prop_id, string prop_value) {
    if (!ValidIndex(plot_index) || prop_id.value != PLOT_LABEL) return Refuse();
    plots[plot_index].label = prop_value;
    return true;
}

int PlotIndexGetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_modifier) {
    if (!ValidIndex(plot_index)) return Refuse();
    int* field = IntegerOf(plots[plot_index], prop_id.value);
    if (!field) return Refuse();
    if (prop_id.value == PLOT_DRAW_TYPE && *field < 0) {
        const int type = TypeOf(plot_index);
        return type >= 0 ? type : mq_custom_mql4() ? 0 : 1;  // DRAW_LINE
    }
    return *field;
}

// The indicator's own properties (name, digits, levels, scale) only change how it is drawn.
bool IndicatorSetDouble(mq_enum<ENUM_CUSTOMIND_PROPERTY_DOUBLE> prop_id, double prop_value) { return true; }
bool IndicatorSetDouble(mq_enum<ENUM_CUSTOMIND_PROPERTY_DOUBLE> prop_id, int prop_modifier, double prop_value) {
    return prop_modifier >= 0 ? true : Refuse();
}
bool IndicatorSetInteger(mq_enum<ENUM_CUSTOMIND_PROPERTY_INTEGER> prop_id, int prop_value) { return true; }
bool IndicatorSetInteger(mq_enum<ENUM_CUSTOMIND_PROPERTY_INTEGER> prop_id, int prop_modifier, int prop_value) {
    return prop_modifier >= 0 ? true : Refuse();
}
bool IndicatorSetString(mq_enum<ENUM_CUSTOMIND_PROPERTY_STRING> prop_id, string prop_value) { return true; }
bool IndicatorSetString(mq_enum<ENUM_CUSTOMIND_PROPERTY_STRING> prop_id, int prop_modifier, string prop_value) {
    return prop_modifier >= 0 ? true : Refuse();
}

void mq_bridge::PrepareBuffers(int bars) {
    if (bars < 0) return;
    for (int k = 0; k < kMaxBuffers; ++k) {
        mq_array<double>* array = buffers[k].array;
        if (!array) continue;
        const int old = array->mq_size();
        if (old >= bars) continue;
        array->mq_resize(bars);
        // New bars start empty, as MetaTrader 4 fills them; the series flag stays as it was.
        const int plot = PlotOf(k);
        const double empty = plot >= 0 ? plots[plot].emptyValue : EMPTY_VALUE;
        for (int b = old; b < bars; ++b) array->mq_raw(b) = empty;
    }
}

void mq_bridge::SetCalculated(int prevCalculated) { mq_custom_counted = prevCalculated; }

void mq_bridge::ReportBuffers() {
    static double none = 0;
    for (int k = 0; k < kMaxBuffers; ++k) {
        mq_array<double>* array = buffers[k].array;
        if (!array) continue;
        const int plot = PlotOf(k);
        const Plot& p = plot >= 0 ? plots[plot] : Plot();
        const BufferData data{k,
                              buffers[k].kind,
                              plot,
                              plot >= 0 ? p.drawType : -1,
                              plot >= 0 ? plots[plot].label.mq_data() : "",
                              p.emptyValue};
        const int size = array->mq_size();
        mq_bridge::RecordBuffer(data, size > 0 ? &array->mq_raw(0) : &none, size);
    }
}
