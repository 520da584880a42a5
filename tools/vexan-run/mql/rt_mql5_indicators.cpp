// MQL5's built-in indicators for a program run: handles and CopyBuffer, onto the indicator
// bridge (mq_bridge_indicators.h). MQL side.
#include "mq_bridge_indicators.h"
#include "mql5.h"

// Gives an MQL5 program its indicator calls: the iXxx functions pack their numeric arguments as
// doubles and get a handle from the bridge, and CopyBuffer later reads values through that handle.
// Creation runs through HandleOf, which accepts the run's own symbol and timeframe only;
// IndicatorCreate gets there too, with numbers taken from an MqlParam array. The CopyBuffer forms
// turn times into shifts counted back from the newest bar and end in Copy, which checks the handle
// before the numbers. A failure comes back as a negative number or false, with the reason in
// _LastError.
int mq_timeframe_minutes(int timeframe);

namespace {

const int kIndicatorUnknownSymbol = 4801;  // ERR_INDICATOR_UNKNOWN_SYMBOL
// Covers a refusal by the bridge as well as a type that IndicatorCreate does not take.
const int kIndicatorCannotCreate = 4802;   // ERR_INDICATOR_CANNOT_CREATE
const int kIndicatorWrongHandle = 4807;    // ERR_INDICATOR_WRONG_HANDLE
// Used when the symbol is right but the run holds no bars of the timeframe asked for.
const int kHistoryNotFound = 4401;         // ERR_HISTORY_NOT_FOUND

// The bridge takes a pointer and a length, so the text must stay alive during the call; a message
// built in the argument lasts until Note returns.
void Note(const string& text) { mq_bridge::Journal(3, text.mq_data(), text.mq_size()); }

// M15, H4, D1... as MetaTrader names a timeframe of so many minutes.
string TimeframeName(int minutes) {
    // Must come before the modulo tests: 0 % 1440 is 0 and would read as D0.
    if (minutes <= 0) return "an unknown timeframe";
    // The month and the week go first because both are whole days: 43200 would otherwise read D30
    // and 10080 would read D7.
    if (minutes == 43200) return "MN1";
    if (minutes == 10080) return "W1";
    // Largest unit first: 1440 gives D1, 240 is no whole day and gives H4, and 15 falls through to
    // M15. With hours tested before days, 1440 would read H24.
    if (minutes % 1440 == 0) return "D" + string(minutes / 1440);
    if (minutes % 60 == 0) return "H" + string(minutes / 60);
    return "M" + string(minutes);
}

// Measures the zero-terminated text first because mq_set wants a length. The pointer must not be
// null, as the loop reads text[0] at once.
string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// A handle for the chart's symbol and timeframe; another timeframe's bars are not in the run,
// so its indicator is refused rather than computed on the wrong bars.
int HandleOf(const char* name, const string& symbol, int period, const double* values, int count) {
    // An empty symbol passes as the chart's own and skips the comparison.
    if (symbol.mq_size() != 0 && !(symbol == Text(mq_bridge::Symbol().name))) {
        _LastError = kIndicatorUnknownSymbol;
        Note(Text(name) + " on " + symbol + ": a run has the bars of " + Text(mq_bridge::Symbol().name) + " only");
        return INVALID_HANDLE;
    }
    // Compares minutes, not the enum's numbers: MQL5 codes H1 and longer periods as values that
    // are not minute counts, so PERIOD_H1 is 16385 and not 60.
    if (period != PERIOD_CURRENT && mq_timeframe_minutes(period) != mq_bridge::PeriodMinutes()) {
        _LastError = kHistoryNotFound;
        Note(Text(name) + " on " + TimeframeName(mq_timeframe_minutes(period)) + ": a run has the chart's " +
             TimeframeName(mq_bridge::PeriodMinutes()) + " bars only");
        return INVALID_HANDLE;
    }
    // The bridge is told neither symbol nor period, so both checks above have to pass before it is
    // asked.
    const int handle = mq_bridge::IndicatorCreate(name, values, count);
    if (handle < 0) _LastError = kIndicatorCannotCreate;
    return handle;
}

// Lays the braced list out as the array HandleOf wants. The longest lists here, those of
// iAlligator and iGator, have 8 values; anything past the sixteenth would be dropped.
int Handle(const char* name, const string& symbol, int period, std::initializer_list<double> params) {
    double values[16];
    int count = 0;
    for (double value : params)
        if (count < 16) values[count++] = value;
    return HandleOf(name, symbol, period, values, count);
}

// A handle counts as valid while the bridge answers with 0 bars or more, so an indicator that has
// computed nothing yet still passes. Negative handles are turned away without asking the bridge.
bool Valid(int handle) { return handle >= 0 && mq_bridge::IndicatorBarsCalculated(handle) >= 0; }

// One fault per MQL line: a program that reads a bad handle on every tick says it once.
void InvalidHandle(int handle, const char* file, int line) {
    // These last for the whole run; files[k] and lines[k] together name one reported place. File
    // names are kept and compared by address, so the caller's text has to outlive the call and the
    // same pointer has to come back for a match.
    static const char* files[64];
    static int lines[64];
    static int reported = 0;
    for (int k = 0; k < reported; ++k)
        if (lines[k] == line && files[k] == file) return;
    // The bound keeps both writes inside the arrays; a place beyond the 64th is reported without
    // being stored.
    if (reported < 64) files[reported] = file, lines[reported] = line, ++reported;
    const string message = "CopyBuffer with handle " + string(handle) + ", which is no indicator's (INVALID_HANDLE " +
                           "unchecked, or released)";
    mq_bridge::Fault("invalid handle", file, line, message.mq_data());
}

// The one path for all three CopyBuffer forms. Here start is a shift from the newest bar, and
// count reaches back from it into older bars. Returns how many values were stored, or -1, in which
// case buffer keeps its content and size.
int Copy(int handle, int buffer_num, int start, int count, mq_array<double>& buffer, const char* file, int line) {
    // Judged before the numbers, so a bad handle is reported as such even when a time with no bar
    // has produced a start of -1.
    if (!Valid(handle)) {
        InvalidHandle(handle, file, line);
        // Set on each such call, also when InvalidHandle stays silent about a line it has already
        // reported.
        _LastError = kIndicatorWrongHandle;
        return -1;
    }
    if (start < 0 || count <= 0 || buffer_num < 0) {
        _LastError = ERR_INVALID_PARAMETER;
        return -1;
    }
    // No more values exist than bars: a huge count asks for memory it cannot fill.
    if (count > mq_bridge::BarCount()) count = mq_bridge::BarCount();
    // Up to 64 values stay on the stack, so a small read on each tick allocates nothing; a count
    // of 65 goes to the heap.
    double small[64];
    double* values = count <= 64 ? small : new double[count];
    const int n = mq_bridge::IndicatorCopy(handle, buffer_num, start, count, values);
    int copied = -1;
    if (n < 0) {
        _LastError = ERR_INDICATOR_DATA_NOT_FOUND;
    } else {
        // Oldest first into storage, as CopyRates: a series-flagged buffer reads the newest at 0.
        copied = n;
        // A fixed array cannot grow, so the number stored and returned is cut to its size: 10
        // values for a double[3] give 3. A dynamic array is resized to exactly what was copied,
        // which also shortens a longer one.
        if (buffer.mq_fixed()) {
            if (copied > buffer.mq_size()) copied = buffer.mq_size();
        } else {
            buffer.mq_resize(copied);
        }
        for (int k = 0; k < copied; ++k) buffer.mq_raw(k) = values[k];
    }
    // The failed and the filled branch both come through here; comparing pointers tells whether
    // the heap was used.
    if (values != small) delete[] values;
    return copied;
}

// The newest bar opened at or before a time, as a shift from the current bar; -1 for none.
int ShiftAtOrBefore(long long time) {
    const int bars = mq_bridge::BarCount();
    // Bars are indexed oldest first, so the walk starts at the newest and its first hit is the
    // answer. With 100 bars, a hit at index 97 gives shift 100 - 1 - 97 = 2. A time before the
    // oldest bar, or a run with no bars, falls through to -1.
    for (int k = bars - 1; k >= 0; --k)
        if (mq_bridge::BarAt(k).time <= time) return bars - 1 - k;
    return -1;
}

}  // namespace

// Start by position: start_pos is already a shift, with 0 for the current bar, and goes on
// unchanged.
int CopyBuffer(int indicator_handle, int buffer_num, int start_pos, int count, mq_array<double>& buffer,
               const char* mq_file, int mq_line) {
    return Copy(indicator_handle, buffer_num, start_pos, count, buffer, mq_file, mq_line);
}

// Start by time: the newest bar opened by start_time becomes the shift, and count reaches back
// from there.
int CopyBuffer(int indicator_handle, int buffer_num, datetime start_time, int count, mq_array<double>& buffer,
               const char* mq_file, int mq_line) {
    const int shift = ShiftAtOrBefore(start_time);
    // Ends here for a valid handle only. With a bad one the shift of -1 goes on to Copy, which
    // then reports the handle.
    if (shift < 0 && Valid(indicator_handle)) {
        _LastError = ERR_INDICATOR_DATA_NOT_FOUND;
        return -1;
    }
    return Copy(indicator_handle, buffer_num, shift, count, buffer, mq_file, mq_line);
}

// Both ends by time, given in either order. Bars that open exactly at either end are included.
int CopyBuffer(int indicator_handle, int buffer_num, datetime start_time, datetime stop_time, mq_array<double>& buffer,
               const char* mq_file, int mq_line) {
    if (start_time > stop_time) {
        const datetime t = start_time;
        start_time = stop_time, stop_time = t;
    }
    const int newest = ShiftAtOrBefore(stop_time);
    // The oldest bar at or after start_time.
    int oldest = -1;
    const int bars = mq_bridge::BarCount();
    // Walks forward from the oldest bar; oldest stays -1 when all bars open before start_time.
    for (int k = 0; k < bars; ++k)
        if (mq_bridge::BarAt(k).time >= start_time) {
            oldest = bars - 1 - k;
            break;
        }
    // The second test catches a range in which no bar opens: with bars at 10:00 and 11:00 as
    // shifts 1 and 0, the range 10:15 to 10:45 gives newest 1 and oldest 0. An oldest of -1 is
    // caught by it too.
    if ((newest < 0 || oldest < newest) && Valid(indicator_handle)) {
        _LastError = ERR_INDICATOR_DATA_NOT_FOUND;
        return -1;
    }
    // Both ends count: shifts 2 to 9 are 9 - 2 + 1 = 8 values.
    return Copy(indicator_handle, buffer_num, newest, oldest - newest + 1, buffer, mq_file, mq_line);
}

bool IndicatorRelease(int indicator_handle) {
    if (mq_bridge::IndicatorRelease(indicator_handle)) return true;
    _LastError = kIndicatorWrongHandle;
    return false;
}

// Hands the bridge's number on unchanged, so a bad handle shows as negative, apart from the 0 of
// an indicator with nothing computed.
int BarsCalculated(int indicator_handle) {
    const int bars = mq_bridge::IndicatorBarsCalculated(indicator_handle);
    if (bars < 0) _LastError = kIndicatorWrongHandle;
    return bars;
}

// The general way to the same handles: the type picks the name, and the array has to list the
// numbers in the order in which the matching iXxx function passes them.
int IndicatorCreate(string symbol, mq_tf period, mq_enum<ENUM_INDICATOR> indicator_type, int parameters_cnt,
                    const mq_array<MqlParam>& parameters_array) {
    // Indexed by the type's number, so the names must stand in the enum's order. The empty entry
    // holds the place of IND_CUSTOM and keeps the later names in line; that type is refused before
    // the table is read.
    static const char* const kNames[] = {
        "iAC",       "iAD",         "iADX",        "iADXWilder", "iAlligator", "iAMA",     "iAO",       "iATR",
        "iBands",    "iBearsPower", "iBullsPower", "iBWMFI",     "iCCI",       "iChaikin", "",          "iDEMA",
        "iDeMarker", "iEnvelopes",  "iForce",      "iFractals",  "iFrAMA",     "iGator",   "iIchimoku", "iMA",
        "iMACD",     "iMFI",        "iMomentum",   "iOBV",       "iOsMA",      "iRSI",     "iRVI",      "iSAR",
        "iStdDev",   "iStochastic", "iTEMA",       "iTriX",      "iVIDyA",     "iVolumes", "iWPR"};
    const int type = indicator_type.value;
    if (type < IND_AC || type > IND_WPR || type == IND_CUSTOM) {
        _LastError = kIndicatorCannotCreate;
        if (type == IND_CUSTOM) Note(string("IndicatorCreate(IND_CUSTOM): other programs' indicators do not run here"));
        return INVALID_HANDLE;
    }
    // Checked against the array's real size and the 16 slots of values, so the loop stays inside
    // both. Array entries beyond the count are ignored.
    if (parameters_cnt < 0 || parameters_cnt > parameters_array.mq_size() || parameters_cnt > 16) {
        _LastError = 4808;  // ERR_INDICATOR_WRONG_PARAMETERS_COUNT
        return INVALID_HANDLE;
    }
    double values[16];
    for (int k = 0; k < parameters_cnt; ++k) {
        const MqlParam& p = parameters_array.mq_raw(k);
        // The type tells which field holds the number: a TYPE_INT of 14 is read from integer_value
        // and becomes 14.0, a TYPE_DOUBLE is taken as it is.
        values[k] = p.type == TYPE_DOUBLE || p.type == TYPE_FLOAT ? p.double_value : double(p.integer_value);
    }
    return HandleOf(kNames[type], symbol, period, values, parameters_cnt);
}

// The built-in indicators: MQL5's numeric arguments after symbol and timeframe, in order.
int iAC(string symbol, mq_tf period) { return Handle("iAC", symbol, period, {}); }
// Enum arguments arrive in wrapper types; value takes the number out so that it can travel as a
// double like the others.
int iAD(string symbol, mq_tf period, mq_volume applied_volume) {
    return Handle("iAD", symbol, period, {double(applied_volume.value)});
}
int iADX(string symbol, mq_tf period, int adx_period) { return Handle("iADX", symbol, period, {double(adx_period)}); }
int iADXWilder(string symbol, mq_tf period, int adx_period) {
    return Handle("iADXWilder", symbol, period, {double(adx_period)});
}
// The bridge sees positions, not names, so the order of the list is the contract: three pairs of
// period and shift, then method and price.
int iAlligator(string symbol, mq_tf period, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
               int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price) {
    return Handle("iAlligator", symbol, period,
                  {double(jaw_period), double(jaw_shift), double(teeth_period), double(teeth_shift),
                   double(lips_period), double(lips_shift), double(ma_method.value), double(applied_price.value)});
}
int iAMA(string symbol, mq_tf period, int ama_period, int fast_ma_period, int slow_ma_period, int ama_shift,
         mq_price applied_price) {
    return Handle("iAMA", symbol, period,
                  {double(ama_period), double(fast_ma_period), double(slow_ma_period), double(ama_shift),
                   double(applied_price.value)});
}
int iAO(string symbol, mq_tf period) { return Handle("iAO", symbol, period, {}); }
int iATR(string symbol, mq_tf period, int ma_period) { return Handle("iATR", symbol, period, {double(ma_period)}); }
int iBearsPower(string symbol, mq_tf period, int ma_period) {
    return Handle("iBearsPower", symbol, period, {double(ma_period)});
}
// The deviation stands third, before the price; in iEnvelopes it comes last. Each list follows its
// own MQL5 signature.
int iBands(string symbol, mq_tf period, int bands_period, int bands_shift, double deviation, mq_price applied_price) {
    return Handle("iBands", symbol, period,
                  {double(bands_period), double(bands_shift), deviation, double(applied_price.value)});
}
int iBullsPower(string symbol, mq_tf period, int ma_period) {
    return Handle("iBullsPower", symbol, period, {double(ma_period)});
}
int iCCI(string symbol, mq_tf period, int ma_period, mq_price applied_price) {
    return Handle("iCCI", symbol, period, {double(ma_period), double(applied_price.value)});
}
int iChaikin(string symbol, mq_tf period, int fast_ma_period, int slow_ma_period, mq_ma ma_method,
             mq_volume applied_volume) {
    return Handle(
        "iChaikin", symbol, period,
        {double(fast_ma_period), double(slow_ma_period), double(ma_method.value), double(applied_volume.value)});
}
int iDEMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price) {
    return Handle("iDEMA", symbol, period, {double(ma_period), double(ma_shift), double(applied_price.value)});
}
int iDeMarker(string symbol, mq_tf period, int ma_period) {
    return Handle("iDeMarker", symbol, period, {double(ma_period)});
}
int iEnvelopes(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price,
               double deviation) {
    return Handle(
        "iEnvelopes", symbol, period,
        {double(ma_period), double(ma_shift), double(ma_method.value), double(applied_price.value), deviation});
}
int iForce(string symbol, mq_tf period, int ma_period, mq_ma ma_method, mq_volume applied_volume) {
    return Handle("iForce", symbol, period, {double(ma_period), double(ma_method.value), double(applied_volume.value)});
}
int iFractals(string symbol, mq_tf period) { return Handle("iFractals", symbol, period, {}); }
int iFrAMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price) {
    return Handle("iFrAMA", symbol, period, {double(ma_period), double(ma_shift), double(applied_price.value)});
}
// The same eight values in the same order as iAlligator; the name alone tells the bridge which one
// is meant.
int iGator(string symbol, mq_tf period, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
           int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price) {
    return Handle("iGator", symbol, period,
                  {double(jaw_period), double(jaw_shift), double(teeth_period), double(teeth_shift),
                   double(lips_period), double(lips_shift), double(ma_method.value), double(applied_price.value)});
}
int iIchimoku(string symbol, mq_tf period, int tenkan_sen, int kijun_sen, int senkou_span_b) {
    return Handle("iIchimoku", symbol, period, {double(tenkan_sen), double(kijun_sen), double(senkou_span_b)});
}
int iBWMFI(string symbol, mq_tf period, mq_volume applied_volume) {
    return Handle("iBWMFI", symbol, period, {double(applied_volume.value)});
}
int iMomentum(string symbol, mq_tf period, int mom_period, mq_price applied_price) {
    return Handle("iMomentum", symbol, period, {double(mom_period), double(applied_price.value)});
}
int iMFI(string symbol, mq_tf period, int ma_period, mq_volume applied_volume) {
    return Handle("iMFI", symbol, period, {double(ma_period), double(applied_volume.value)});
}
int iMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price) {
    return Handle("iMA", symbol, period,
                  {double(ma_period), double(ma_shift), double(ma_method.value), double(applied_price.value)});
}
int iOsMA(string symbol, mq_tf period, int fast_ema_period, int slow_ema_period, int signal_period,
          mq_price applied_price) {
    return Handle(
        "iOsMA", symbol, period,
        {double(fast_ema_period), double(slow_ema_period), double(signal_period), double(applied_price.value)});
}
int iMACD(string symbol, mq_tf period, int fast_ema_period, int slow_ema_period, int signal_period,
          mq_price applied_price) {
    return Handle(
        "iMACD", symbol, period,
        {double(fast_ema_period), double(slow_ema_period), double(signal_period), double(applied_price.value)});
}
int iOBV(string symbol, mq_tf period, mq_volume applied_volume) {
    return Handle("iOBV", symbol, period, {double(applied_volume.value)});
}
int iSAR(string symbol, mq_tf period, double step, double maximum) {
    return Handle("iSAR", symbol, period, {step, maximum});
}
int iRSI(string symbol, mq_tf period, int ma_period, mq_price applied_price) {
    return Handle("iRSI", symbol, period, {double(ma_period), double(applied_price.value)});
}
int iRVI(string symbol, mq_tf period, int ma_period) { return Handle("iRVI", symbol, period, {double(ma_period)}); }
int iStdDev(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price) {
    return Handle("iStdDev", symbol, period,
                  {double(ma_period), double(ma_shift), double(ma_method.value), double(applied_price.value)});
}
int iStochastic(string symbol, mq_tf period, int Kperiod, int Dperiod, int slowing, mq_ma ma_method,
                mq_enum<ENUM_STO_PRICE> price_field) {
    return Handle(
        "iStochastic", symbol, period,
        {double(Kperiod), double(Dperiod), double(slowing), double(ma_method.value), double(price_field.value)});
}
int iTEMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price) {
    return Handle("iTEMA", symbol, period, {double(ma_period), double(ma_shift), double(applied_price.value)});
}
int iTriX(string symbol, mq_tf period, int ma_period, mq_price applied_price) {
    return Handle("iTriX", symbol, period, {double(ma_period), double(applied_price.value)});
}
int iWPR(string symbol, mq_tf period, int calc_period) { return Handle("iWPR", symbol, period, {double(calc_period)}); }
int iVIDyA(string symbol, mq_tf period, int cmo_period, int ema_period, int ma_shift, mq_price applied_price) {
    return Handle("iVIDyA", symbol, period,
                  {double(cmo_period), double(ema_period), double(ma_shift), double(applied_price.value)});
}
int iVolumes(string symbol, mq_tf period, mq_volume applied_volume) {
    return Handle("iVolumes", symbol, period, {double(applied_volume.value)});
}

// The run draws nothing: an indicator is "added" to the chart when its handle is valid.
bool ChartIndicatorAdd(long chart_id, int sub_window, int indicator_handle) {
    // 0 names the current chart, so it is accepted beside the id that ChartID returns.
    if (chart_id != 0 && chart_id != ChartID()) {
        _LastError = 4101;  // ERR_CHART_WRONG_ID
        return false;
    }
    if (sub_window < 0 || !Valid(indicator_handle)) {
        _LastError = kIndicatorWrongHandle;
        return false;
    }
    // Nothing is recorded about the indicator, which is why ChartIndicatorGet has none to find.
    return true;
}
int ChartIndicatorGet(long, int, string) {
    _LastError = 4114;  // ERR_CHART_INDICATOR_NOT_FOUND
    return INVALID_HANDLE;
}
