// MQL4's custom indicator functions, for a program run: each sets the plot of a buffer index
// (rt_common_custom.cpp keeps them). MQL side.
#include "mql4.h"

extern int _LastError;
extern int mq_custom_counted;

bool mq_custom_mql4() { return true; }
void mq_custom_set_draw_type(int index, int type);
void mq_custom_set_label(int index, const string& label);
void mq_custom_set_empty(int index, double value);
void mq_custom_set_integer(int index, int prop, int value);

void IndicatorBuffers(int count) {
    if (count < 0 || count > 512) _LastError = 4002;
}
void IndicatorDigits(int digits) {}
void IndicatorShortName(string name) {}
void SetIndexArrow(int index, int code) { mq_custom_set_integer(index, PLOT_ARROW, code); }
void SetIndexDrawBegin(int index, int begin) { mq_custom_set_integer(index, PLOT_DRAW_BEGIN, begin); }
void SetIndexEmptyValue(int index, double value) { mq_custom_set_empty(index, value); }
void SetIndexLabel(int index, string text) { mq_custom_set_label(index, text); }
void SetIndexShift(int index, int shift) { mq_custom_set_integer(index, PLOT_SHIFT, shift); }
void SetIndexStyle(int index, mq_enum<ENUM_DRAW_TYPE> type, int style, int width, color clr) {
    mq_custom_set_draw_type(index, static_cast<int>(type.value));
    if (style != EMPTY) mq_custom_set_integer(index, PLOT_LINE_STYLE, style);
    if (width != EMPTY) mq_custom_set_integer(index, PLOT_LINE_WIDTH, width);
}
void SetLevelStyle(int draw_style, int line_width, color clr) {}
void SetLevelValue(int level, double value) {}
// The bars not changed since the last call: the last one counted may have moved since.
int IndicatorCounted() { return mq_custom_counted > 0 ? mq_custom_counted - 1 : 0; }
bool HideTestIndicators(bool hide) { return true; }
