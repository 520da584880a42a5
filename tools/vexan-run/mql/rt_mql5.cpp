// The MQL5 built-ins of a program run that do not trade: predefined variables, series and
// their copies, MQL5's time, string and maths additions, chart objects. MQL side.
#include "mq_bridge_mt5.h"
#include "mq_bridge_objects.h"
#include "mql5.h"
#include "mql5_movingaverages.h"

// _Symbol, _Period, _Digits and _Point hold these placeholder values until BeforeEvent fills them
// from the bridge.
string _Symbol;
ENUM_TIMEFRAMES _Period = PERIOD_CURRENT;
int _Digits = 0;
double _Point = 0;
const bool _StopFlag = false;
const int _UninitReason = 0;
int _RandomSeed = 1;
const bool _IsX64 = true;

// ENUM_TIMEFRAMES and minutes (-1: no timeframe of MetaTrader 5).
int mq_timeframe_minutes(int timeframe) {
    // Resolving the current timeframe to the chart's own spacing lets callers compare plain
    // minutes.
    if (timeframe == PERIOD_CURRENT) return mq_bridge::PeriodMinutes();
    // The minute timeframes have their length as their value, and each divides an hour: 20 passes,
    // while 7 falls through to -1.
    if (timeframe >= 1 && timeframe <= 30 && 60 % timeframe == 0) return timeframe;
    switch (timeframe) {
        case PERIOD_H1:
        case PERIOD_H2:
        case PERIOD_H3:
        case PERIOD_H4:
        case PERIOD_H6:
        case PERIOD_H8:
        case PERIOD_H12:
        case PERIOD_D1:
            // The hour timeframes carry their hours in the low byte. PERIOD_H4 is 0x4004 and gives
            // 240; PERIOD_D1 is 0x4018, 24 hours, and gives 1440.
            return (timeframe & 0xFF) * 60;
        case PERIOD_W1:
            return 7 * 24 * 60;
        case PERIOD_MN1:
            // A month has no fixed length, so 30 days, 43200 minutes, stands for it.
            return 30 * 24 * 60;
    }
    return -1;
}

namespace {

string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// The chart's timeframe as MQL5 names it; a spacing no timeframe has stays in minutes.
ENUM_TIMEFRAMES ChartTimeframe() {
    // Works back from bar spacing to a timeframe. Weeks and months are tested first, as they are
    // longer than the hour rule allows. A month is accepted from 28 to 31 days because its real
    // length varies.
    const int minutes = mq_bridge::PeriodMinutes();
    if (minutes == 7 * 24 * 60) return PERIOD_W1;
    if (minutes >= 28 * 24 * 60 && minutes <= 31 * 24 * 60) return PERIOD_MN1;
    if (minutes >= 60 && minutes % 60 == 0 && minutes <= 24 * 60) {
        const int hours = minutes / 60;
        // Only divisors of 24 are hour timeframes. A spacing of 240 minutes is 4 hours and becomes
        // 0x4004; 300 minutes is 5 hours, fails the test and is returned as plain 300.
        if (24 % hours == 0) return static_cast<ENUM_TIMEFRAMES>(0x4000 | hours);
    }
    return static_cast<ENUM_TIMEFRAMES>(minutes);
}

// An empty symbol stands for the chart's symbol, as NULL does in MQL5 calls.
bool KnownSymbol(const string& symbol) { return symbol.mq_size() == 0 || symbol == Text(mq_bridge::Symbol().name); }

// Only the chart's own symbol and timeframe have bars here: other timeframes are history the
// run does not have (4401), never invented.
bool OwnSeries(const string& symbol, int timeframe) {
    // The gate for the series functions: they call it before they look at bars, and it sets the
    // error itself, so callers just return their failure value.
    if (!KnownSymbol(symbol)) {
        _LastError = ERR_MARKET_UNKNOWN_SYMBOL;
        return false;
    }
    // Compared in minutes, so the chart's timeframe is accepted by name as well as through
    // PERIOD_CURRENT. An unknown timeframe yields -1, which matches no real spacing.
    if (timeframe != PERIOD_CURRENT && mq_timeframe_minutes(timeframe) != mq_bridge::PeriodMinutes()) {
        _LastError = 4401;  // ERR_HISTORY_NOT_FOUND
        return false;
    }
    return true;
}

// Turns a shift, where 0 is the newest bar, into the bridge's index, where 0 is the oldest. With
// 100 bars shift 0 reads index 99 and shift 99 reads index 0. A shift outside the bars leaves bar
// unwritten and sets no error; that is up to the caller.
bool BarByShift(int shift, mq_bridge::BarData& bar) {
    const int count = mq_bridge::BarCount();
    if (shift < 0 || shift >= count) return false;
    bar = mq_bridge::BarAt(count - 1 - shift);
    return true;
}

// A range of bars by index (0 = oldest), oldest first.
struct Range {
    // Meaningful only after one of the Range functions below has returned true; these then lie
    // within the existing bars, with a count of at least 1.
    int first = 0, count = 0;
};

// count bars ending start_pos bars back from the current one.
bool RangeByPosition(int start, int count, Range& range) {
    const int bars = mq_bridge::BarCount();
    if (start < 0 || count <= 0) {
        _LastError = ERR_INVALID_PARAMETER;
        return false;
    }
    if (start >= bars) {
        _LastError = 4401;
        return false;
    }
    // With 100 bars, start 2 and count 10, newest is 97 and first is 88. With start 95 newest is
    // 4, so only 5 bars remain: count is cut to 5 and first becomes 0. Asking for too many bars is
    // therefore no error.
    const int newest = bars - 1 - start;
    range.count = count < newest + 1 ? count : newest + 1;
    range.first = newest - range.count + 1;
    return true;
}

// The newest bar opened at or before a time.
int BarAtOrBefore(long long time) {
    // Scans from the newest bar and stops at the first one not later than time, which relies on
    // bar times rising with the index. A time inside a bar finds that bar; one before the oldest
    // bar, or a run without bars, gives -1.
    for (int k = mq_bridge::BarCount() - 1; k >= 0; --k)
        if (mq_bridge::BarAt(k).time <= time) return k;
    return -1;
}

// count bars back from the bar of start_time.
bool RangeByTime(long long start, int count, Range& range) {
    if (count <= 0) {
        _LastError = ERR_INVALID_PARAMETER;
        return false;
    }
    // A start time need not be a bar's opening time: the bar that covers it becomes the newest of
    // the range. Clipping at the oldest bar then works as in RangeByPosition.
    const int newest = BarAtOrBefore(start);
    if (newest < 0) {
        _LastError = 4401;
        return false;
    }
    range.count = count < newest + 1 ? count : newest + 1;
    range.first = newest - range.count + 1;
    return true;
}

// The bars opened between two times, either way round.
bool RangeBetween(long long start, long long stop, Range& range) {
    // Swapping puts the earlier time first, so the test in the loop needs only one form.
    if (start > stop) {
        const long long t = start;
        start = stop, stop = t;
    }
    int first = -1, last = -1;
    // Both ends are inclusive. For bars opened at 100, 160, 220 and 280, the span 150 to 230 finds
    // first = 1 and last = 2, so count is 2. Taking the count from the two indexes needs the bars
    // to be in time order.
    for (int k = 0; k < mq_bridge::BarCount(); ++k) {
        const long long time = mq_bridge::BarAt(k).time;
        if (time < start || time > stop) continue;
        if (first < 0) first = k;
        last = k;
    }
    // No bar opened in the span, for instance when both times fall inside one bar after its
    // opening.
    if (first < 0) {
        _LastError = 4401;
        return false;
    }
    range.first = first, range.count = last - first + 1;
    return true;
}

// Real volume is set to 0, in line with iRealVolume and CopyRealVolume.
MqlRates RatesOf(const mq_bridge::BarData& bar) {
    MqlRates rates;
    rates.time = bar.time;
    rates.open = bar.open, rates.high = bar.high, rates.low = bar.low, rates.close = bar.close;
    rates.tick_volume = bar.tickVolume;
    rates.spread = bar.spread;
    rates.real_volume = 0;
    return rates;
}

// Written oldest first into storage: a series-flagged array then reads the newest at 0. A
// dynamic array takes the size of what was copied; a fixed one keeps its size.
template <class T, class F>
int Fill(const Range& range, mq_array<T>& array, F value) {
    // The range has already been clipped to existing bars, so n is limited only by the size of a
    // fixed array. A range of 10 bars into a fixed array of 4 copies the 4 oldest and returns 4;
    // elements beyond n are left untouched.
    int n = range.count;
    if (array.mq_fixed()) {
        if (n > array.mq_size()) n = array.mq_size();
    } else {
        array.mq_resize(n);
    }
    for (int k = 0; k < n; ++k) array.mq_raw(k) = value(mq_bridge::BarAt(range.first + k));
    return n;
}

}  // namespace

void mq_bridge::BeforeEvent() {
    // The symbol is built once, while _Symbol is still empty. The other three are simply assigned
    // again on each call, so they follow the bridge's current values.
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    if (_Symbol.mq_size() == 0) _Symbol = Text(s.name);
    _Period = ChartTimeframe();
    _Digits = s.digits;
    _Point = s.point;
}

// These functions ask the bridge on each call rather than read the variables above, so they are
// right even before BeforeEvent has first run.
string Symbol() { return Text(mq_bridge::Symbol().name); }
ENUM_TIMEFRAMES Period() { return ChartTimeframe(); }
int Digits() { return mq_bridge::Symbol().digits; }
double Point() { return mq_bridge::Symbol().point; }
ENUM_TIMEFRAMES ChartPeriod(long) { return ChartTimeframe(); }

// ---- Series.

int Bars(string symbol_name, mq_tf timeframe) { return OwnSeries(symbol_name, timeframe) ? mq_bridge::BarCount() : 0; }
// Counts bars by opening time. The symbol and timeframe are checked first, so a foreign series
// reports its own error instead of 4401.
int Bars(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time) {
    Range range;
    if (!OwnSeries(symbol_name, timeframe) || !RangeBetween(start_time, stop_time, range)) return 0;
    return range.count;
}
int iBars(string symbol, mq_tf timeframe) { return Bars(symbol, timeframe); }

// A failure returns 0, which may also be a real value for spread or volume, so _LastError tells
// them apart. OwnSeries sets its own code; a shift outside the bars sets 4401.
#define MQ_SERIES(name, type, field)                       \
    type name(string symbol, mq_tf timeframe, int shift) { \
        mq_bridge::BarData bar;                            \
        if (!OwnSeries(symbol, timeframe)) return 0;       \
        if (!BarByShift(shift, bar)) {                     \
            _LastError = 4401;                             \
            return 0;                                      \
        }                                                  \
        return static_cast<type>(bar.field);               \
    }
// iVolume reads the same field as iTickVolume, so the two agree for any shift.
MQ_SERIES(iOpen, double, open)
MQ_SERIES(iHigh, double, high)
MQ_SERIES(iLow, double, low)
MQ_SERIES(iClose, double, close)
MQ_SERIES(iTime, datetime, time)
MQ_SERIES(iTickVolume, long, tickVolume)
MQ_SERIES(iVolume, long, tickVolume)
MQ_SERIES(iSpread, int, spread)
#undef MQ_SERIES
long iRealVolume(string symbol, mq_tf timeframe, int shift) {
    mq_bridge::BarData bar;
    // The value is 0 either way; the checks still run so that a wrong symbol or timeframe sets its
    // error.
    if (!OwnSeries(symbol, timeframe) || !BarByShift(shift, bar)) return 0;
    return 0;  // forex bars carry tick volume only
}

// Walks from the newest bar back and stops at the first one not later than time. With bars at 100,
// 160 and 220, time 170 passes 220 and stops at 160, shift 1, or gives -1 when exact is asked for.
int iBarShift(string symbol, mq_tf timeframe, datetime time, bool exact) {
    if (!OwnSeries(symbol, timeframe)) return -1;
    const int count = mq_bridge::BarCount();
    for (int shift = 0; shift < count; ++shift) {
        const mq_bridge::BarData bar = mq_bridge::BarAt(count - 1 - shift);
        if (bar.time == time) return shift;
        if (bar.time < time) return exact ? -1 : shift;
    }
    // Reached when time lies before the oldest bar. The inexact answer is that oldest bar, and
    // with no bars count - 1 is itself -1.
    return exact ? -1 : count - 1;
}

namespace {

// Brings each kind of value to double, so that Extreme needs one comparison for prices, volume and
// spread. Extreme checks the range of type before calling.
double SeriesValue(int type, const mq_bridge::BarData& bar) {
    switch (type) {
        case MODE_OPEN:
            return bar.open;
        case MODE_LOW:
            return bar.low;
        case MODE_HIGH:
            return bar.high;
        case MODE_CLOSE:
            return bar.close;
        case MODE_VOLUME:
            return double(bar.tickVolume);
        case MODE_SPREAD:
            return bar.spread;
    }
    return 0;
}

int Extreme(const string& symbol, int timeframe, int type, int count, int start, bool highest) {
    if (!OwnSeries(symbol, timeframe)) return -1;
    if (type < MODE_OPEN || type > MODE_SPREAD || start < 0) {
        _LastError = ERR_INVALID_PARAMETER;
        return -1;
    }
    const int bars = mq_bridge::BarCount();
    // A negative count means all bars from start to the oldest. Comparing count with bars - start,
    // instead of adding first, avoids overflow for a huge count. A count of 0 or a start past the
    // oldest bar leaves the loop empty and the result -1.
    const int end = count < 0 || count > bars - start ? bars : start + count;
    int best = -1;
    double bestValue = 0;
    for (int shift = start; shift < end; ++shift) {
        const double value = SeriesValue(type, mq_bridge::BarAt(bars - 1 - shift));
        // The first bar is taken whatever its value. The comparison is strict, so among equal
        // values the newest wins: highs 1.2, 1.3, 1.3, 1.1 at shifts 0 to 3 give shift 1.
        if (best < 0 || (highest ? value > bestValue : value < bestValue)) best = shift, bestValue = value;
    }
    return best;
}

}  // namespace

int iHighest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count, int start) {
    return Extreme(symbol, timeframe, type.value, count, start, true);
}
int iLowest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count, int start) {
    return Extreme(symbol, timeframe, type.value, count, start, false);
}

// The three forms of each CopyXxx: by position, by a start time and count, between two times.
#define MQ_COPY(name, T, expression)                                                                             \
    int name(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<T>& array) {                \
        Range range;                                                                                             \
        if (!OwnSeries(symbol_name, timeframe) || !RangeByPosition(start_pos, count, range)) return -1;          \
        return Fill(range, array, [](const mq_bridge::BarData& bar) { return static_cast<T>(expression); });     \
    }                                                                                                            \
    int name(string symbol_name, mq_tf timeframe, datetime start_time, int count, mq_array<T>& array) {          \
        Range range;                                                                                             \
        if (!OwnSeries(symbol_name, timeframe) || !RangeByTime(start_time, count, range)) return -1;             \
        return Fill(range, array, [](const mq_bridge::BarData& bar) { return static_cast<T>(expression); });     \
    }                                                                                                            \
    int name(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time, mq_array<T>& array) { \
        Range range;                                                                                             \
        if (!OwnSeries(symbol_name, timeframe) || !RangeBetween(start_time, stop_time, range)) return -1;        \
        return Fill(range, array, [](const mq_bridge::BarData& bar) { return static_cast<T>(expression); });     \
    }
// The type of the third and fourth arguments picks the form: int for a position or count, datetime
// for a time. Each returns the number copied, or -1 with the error already set. The expression
// ends up in a lambda that captures nothing, so it can use only bar. CopyRealVolume yields a 0 for
// each bar and so fills as many elements as CopyTickVolume.
MQ_COPY(CopyTime, datetime, bar.time)
MQ_COPY(CopyOpen, double, bar.open)
MQ_COPY(CopyHigh, double, bar.high)
MQ_COPY(CopyLow, double, bar.low)
MQ_COPY(CopyClose, double, bar.close)
MQ_COPY(CopyTickVolume, long, bar.tickVolume)
MQ_COPY(CopyRealVolume, long, 0 * bar.tickVolume)
MQ_COPY(CopySpread, int, bar.spread)
#undef MQ_COPY

namespace {

// The shared end of the three CopyRates forms. When ok is false the range was not filled, so the
// array is left untouched and -1 returned.
int CopyRatesInto(bool ok, const Range& range, mq_array<MqlRates>& array) {
    if (!ok) return -1;
    return Fill(range, array, [](const mq_bridge::BarData& bar) { return RatesOf(bar); });
}

}  // namespace

int CopyRates(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<MqlRates>& array) {
    Range range;
    const bool ok = OwnSeries(symbol_name, timeframe) && RangeByPosition(start_pos, count, range);
    return CopyRatesInto(ok, range, array);
}
int CopyRates(string symbol_name, mq_tf timeframe, datetime start_time, int count, mq_array<MqlRates>& array) {
    Range range;
    const bool ok = OwnSeries(symbol_name, timeframe) && RangeByTime(start_time, count, range);
    return CopyRatesInto(ok, range, array);
}
int CopyRates(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time, mq_array<MqlRates>& array) {
    Range range;
    const bool ok = OwnSeries(symbol_name, timeframe) && RangeBetween(start_time, stop_time, range);
    return CopyRatesInto(ok, range, array);
}

long SeriesInfoInteger(string symbol_name, mq_tf timeframe, mq_enum<ENUM_SERIES_INFO_INTEGER> prop_id) {
    if (!OwnSeries(symbol_name, timeframe)) return 0;
    const int bars = mq_bridge::BarCount();
    switch (prop_id.value) {
        case SERIES_BARS_COUNT:
            return bars;
        case SERIES_FIRSTDATE:
        case SERIES_SERVER_FIRSTDATE:
        case SERIES_TERMINAL_FIRSTDATE:
            // All three first dates are the oldest bar of the run, since the bars held here are
            // the only history. This and the last-bar case need at least one bar.
            return mq_bridge::BarAt(0).time;
        case SERIES_LASTBAR_DATE:
            return mq_bridge::BarAt(bars - 1).time;
        case SERIES_SYNCHRONIZED:
            // The bars are held by the run itself, so there is nothing left to synchronise.
            return 1;
    }
    // A property without a case ends here, and the 0 returned comes with an error.
    _LastError = ERR_INVALID_PARAMETER;
    return 0;
}

// ---- Charts: the run has one, the program's.

bool ChartSetSymbolPeriod(long chart_id, string symbol, mq_tf period) {
    // Only staying on the same symbol and timeframe is possible here.
    if (chart_id != 0 && chart_id != ChartID()) {
        _LastError = 4101;  // ERR_CHART_WRONG_ID
        return false;
    }
    // True means the chart already shows this symbol and period; nothing is switched. A request
    // for another one fails with the error OwnSeries sets.
    return OwnSeries(symbol, period);
}
long ChartOpen(string, mq_tf) {
    // A run has a single chart, so opening another fails whatever the arguments, and 0 is no
    // chart's id.
    _LastError = 4105;  // ERR_CHART_CANNOT_OPEN
    return 0;
}
int ChartWindowOnDropped() { return 0; }
double ChartPriceOnDropped() { return 0; }
datetime ChartTimeOnDropped() { return 0; }
int ChartXOnDropped() { return 0; }
int ChartYOnDropped() { return 0; }

// ---- Time and program state.

datetime TimeTradeServer() { return TimeCurrent(); }
datetime TimeTradeServer(MqlDateTime& dt_struct) { return TimeCurrent(dt_struct); }
// Derived from TimeCurrent, not from a real clock, so it moves in steps of 1000 and two calls
// within the same second differ by 0. The cast comes before the multiplication to keep the product
// in 64 bits.
ulong GetTickCount64() { return static_cast<ulong>(TimeCurrent()) * 1000ul; }
void TesterStop() { mq_bridge::Mt5Stop(); }

// ---- Strings and maths in their MQL5 form.

namespace {

bool Blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Changes the string in place and returns how many characters went, as MQL5 does: two leading
// spaces give 2. The size test stands before the read, so an all-blank string does not run past
// its end.
int StringTrimLeft(string& string_var) {
    int k = 0;
    while (k < string_var.mq_size() && Blank(string_var[k])) ++k;
    if (k > 0) string_var = StringSubstr(string_var, k);
    return k;
}
// Walks n back from the end, and n > 0 guards the read at n - 1. For "ab" followed by two spaces,
// size is 4 and n stops at 2, so 2 is returned.
int StringTrimRight(string& string_var) {
    const int size = string_var.mq_size();
    int n = size;
    while (n > 0 && Blank(string_var[n - 1])) --n;
    if (n < size) string_var = StringSubstr(string_var, 0, n);
    return size - n;
}
// Overwrites the existing characters without changing the length, which is why the size is read
// before StringInit.
int StringFill(string& string_var, ushort character) {
    const int n = string_var.mq_size();
    StringInit(string_var, n, character);
    return n;
}
// Reserving concerns capacity only, never content, so accepting the call without doing anything is
// enough.
bool StringReserve(string&, uint) { return true; }
bool StringSetLength(string& string_var, uint new_length) {
    // The length can only shrink or stay. Comparing as unsigned rejects a huge new_length before
    // the cast to int below could turn it negative.
    if (new_length > static_cast<uint>(string_var.mq_size())) return false;
    string_var = StringSubstr(string_var, 0, int(new_length));
    return true;
}
// These two stay accurate near 0, where exp(x) - 1 or log(1 + x) would lose most digits of a value
// such as 1e-12.
double MathExpm1(double value) { return __builtin_expm1(value); }
double MathLog1p(double value) { return __builtin_log1p(value); }
double MathSinh(double value) { return __builtin_sinh(value); }
double MathCosh(double value) { return __builtin_cosh(value); }
double MathTanh(double value) { return __builtin_tanh(value); }

// ---- Chart objects: the chart-id forms MQL5 has alone, onto the run's object store
// (mq_bridge_objects.h); the property functions both languages share are rt_common_objects.cpp's.

namespace {

// Returns false so that it can stand as the last operand of a `||` chain and run only on failure.
bool Failed(int error) {
    _LastError = error;
    return false;
}

// Chart id 0 is the program's chart, and the only one of a run.
bool OwnChart(long chart_id) { return chart_id == 0 || chart_id == ChartID() || Failed(4101); }

}  // namespace

bool ObjectCreate(long chart_id, string name, mq_enum<ENUM_OBJECT> type, int nwin, datetime time1, double price1,
                  datetime time2, double price2, datetime time3, double price3) {
    if (!OwnChart(chart_id)) return false;
    // Checked before the store is touched, so a bad request creates nothing. The type test needs
    // OBJ_VLINE and OBJ_RECTANGLE_LABEL to be the first and last object types of the enum.
    if (name.mq_size() == 0 || nwin < 0 || type.value < OBJ_VLINE || type.value > OBJ_RECTANGLE_LABEL)
        return Failed(ERR_INVALID_PARAMETER);
    if (!mq_bridge::ObjectCreate(name.mq_data(), type.value, nwin, time1, price1))
        return Failed(4200);  // ERR_OBJECT_ALREADY_EXISTS
    const datetime times[3] = {time1, time2, time3};
    const double prices[3] = {price1, price2, price3};
    // Creation takes the first point only, so all three are written here: kind 0 for times, kind 1
    // for prices, with k as the point's index.
    for (int k = 0; k < 3; ++k) {
        mq_bridge::ObjectSetNumber(name.mq_data(), 0, OBJPROP_TIME, k, double(times[k]));
        mq_bridge::ObjectSetNumber(name.mq_data(), 1, OBJPROP_PRICE, k, prices[k]);
    }
    return true;
}

bool ObjectDelete(long chart_id, string name) {
    // The grouping matters: a wrong chart stops at the && with 4101, and 4202 is set only when the
    // right chart lacks the object.
    return OwnChart(chart_id) && (mq_bridge::ObjectDelete(name.mq_data()) || Failed(4202));
}

// The result is a window number and 0 is the main window, so a missing object has to be negative.
int ObjectFind(long chart_id, string name) {
    if (!OwnChart(chart_id)) return -1;
    const int window = mq_bridge::ObjectFind(name.mq_data());
    if (window < 0) _LastError = 4202;  // ERR_OBJECT_NOT_FOUND
    return window;
}

// For a wrong chart this form, like the prefix form and ObjectsTotal, returns 0 with 4101 set,
// which separates it from an empty result.
int ObjectsDeleteAll(long chart_id, int sub_window, int type) {
    return OwnChart(chart_id) ? mq_bridge::ObjectsDeleteAll("", sub_window, type) : 0;
}

int ObjectsDeleteAll(long chart_id, string prefix, int sub_window, int object_type) {
    return OwnChart(chart_id) ? mq_bridge::ObjectsDeleteAll(prefix.mq_data(), sub_window, object_type) : 0;
}

int ObjectsTotal(long chart_id, int sub_window, int type) {
    return OwnChart(chart_id) ? mq_bridge::ObjectsTotal(sub_window, type) : 0;
}

string ObjectName(long chart_id, int pos, int sub_window, int type) {
    return OwnChart(chart_id) ? Text(mq_bridge::ObjectName(pos, sub_window, type)) : string();
}

// ---- <MovingAverages.mqh>, as MetaQuotes' include file computes them.

namespace {

// The arrays in storage order (as the include file reads them with the series flags off); too
// short an array gives nothing rather than reading past its end.
bool Covers(const mq_array<double>& array, int size) { return size >= 0 && array.mq_size() >= size; }

}  // namespace

// Averages the period prices ending at position: position 4 and period 3 read elements 4, 3 and 2.
// The guard makes sure position has that many elements behind it; a request it rejects gives 0.
double SimpleMA(int position, int period, const mq_array<double>& price) {
    if (period <= 0 || period > position + 1 || !Covers(price, position + 1)) return 0;
    double sum = 0;
    for (int i = 0; i < period; ++i) sum += price.mq_raw(position - i);
    return sum / period;
}

// Needs only the current price and the previous average, so any position from 0 on is accepted.
// Period 3 gives a factor of 0.5: price 12 after an average of 10 makes 11.
double ExponentialMA(int position, int period, double prev_value, const mq_array<double>& price) {
    if (period <= 0 || position < 0 || !Covers(price, position + 1)) return 0;
    const double factor = 2.0 / (period + 1.0);
    return price.mq_raw(position) * factor + prev_value * (1 - factor);
}

double SmoothedMA(int position, int period, double prev_value, const mq_array<double>& price) {
    if (period <= 0 || period > position + 1 || !Covers(price, position + 1)) return 0;
    // The first position with a full period has no earlier average, so it starts from the simple
    // one and ignores prev_value.
    if (position == period - 1) return SimpleMA(position, period, price);
    // The previous average counts period - 1 times: period 3, average 10 and price 13 give (20 +
    // 13) / 3 = 11.
    return (prev_value * (period - 1) + price.mq_raw(position)) / period;
}

double LinearWeightedMA(int position, int period, const mq_array<double>& price) {
    if (period <= 0 || period > position + 1 || !Covers(price, position + 1)) return 0;
    double sum = 0;
    int weights = 0;
    // Runs from the oldest price, with weight 1, to the newest, with weight period. Prices 1, 2, 3
    // with period 3 give (1 + 4 + 9) / 6, about 2.33.
    for (int i = period; i > 0; --i) {
        weights += i;
        sum += price.mq_raw(position - i + 1) * (period - i + 1);
    }
    return sum / weights;
}

namespace {

enum class Average { Simple, Exponential, Smoothed, Weighted };

int AverageOnBuffer(Average kind, int rates_total, int prev_calculated, int begin, int period,
                    const mq_array<double>& price, mq_array<double>& buffer) {
    // Unlike the single-value functions this one also refuses a period of 1. The buffer is never
    // resized, so it must already hold rates_total elements. Returning 0 means that a caller who
    // passes the result back as prev_calculated gets a full calculation next time.
    if (period <= 1 || begin < 0 || period > rates_total - begin || !Covers(price, rates_total) ||
        !Covers(buffer, rates_total) || prev_calculated < 0 || prev_calculated > rates_total)
        return 0;
    const double factor = 2.0 / (1.0 + period);
    // Starts again at the last bar already done, since its price may have changed while it was
    // forming. With 100 bars done and 101 present, elements 99 and 100 are computed.
    int start = prev_calculated - 1;
    if (prev_calculated == 0) {
        // The recursive kinds store their seed at start - 1 and so begin one bar later than the
        // weighted kind, which needs no earlier average. With begin 0 and period 3, the seed is at
        // 2 and the loop starts at 3; weighted starts at 2. The guard on period keeps start within
        // rates_total.
        start = kind == Average::Weighted ? period - 1 + begin : period + begin;
        for (int i = 0; i < start; ++i) buffer.mq_raw(i) = 0;
        if (kind == Average::Exponential) {
            // The exponential average starts from the price at begin and replaces the zeros from
            // there on, so it has values before a full period has passed.
            buffer.mq_raw(begin) = price.mq_raw(begin);
            for (int i = begin + 1; i < start; ++i)
                buffer.mq_raw(i) = price.mq_raw(i) * factor + buffer.mq_raw(i - 1) * (1 - factor);
        } else if (kind != Average::Weighted) {
            double first = 0;
            for (int i = begin; i < start; ++i) first += price.mq_raw(i);
            // The simple and smoothed kinds share this seed, the plain mean of the first period
            // prices.
            buffer.mq_raw(start - 1) = first / period;
        }
    }
    // With prev_calculated 1 start would be 0, and the recursive kinds would read element -1.
    if (start < 1) start = 1;
    // The sum of the weights 1 to period, 6 for a period of 3, is the same for each bar.
    const int weights = period * (period + 1) / 2;
    for (int i = start; i < rates_total && !IsStopped(); ++i) {
        switch (kind) {
            case Average::Simple:
                // Rolls the mean on by adding the new price and dropping the one that left. Prices
                // 1, 2, 3 have mean 2; a next price of 7 gives 2 + (7 - 1) / 3 = 4, the mean of 2,
                // 3 and 7. It builds on the buffer, so earlier elements must be kept between
                // calls.
                buffer.mq_raw(i) = buffer.mq_raw(i - 1) + (price.mq_raw(i) - price.mq_raw(i - period)) / period;
                break;
            case Average::Exponential:
                buffer.mq_raw(i) = price.mq_raw(i) * factor + buffer.mq_raw(i - 1) * (1 - factor);
                break;
            case Average::Smoothed:
                buffer.mq_raw(i) = (buffer.mq_raw(i - 1) * (period - 1) + price.mq_raw(i)) / period;
                break;
            case Average::Weighted: {
                double sum = 0;
                // Summed afresh for each bar, with weight period on the newest price and 1 on the
                // oldest, as in LinearWeightedMA.
                for (int j = 0; j < period; ++j) sum += (period - j) * price.mq_raw(i - j);
                buffer.mq_raw(i) = sum / weights;
                break;
            }
        }
    }
    return rates_total;
}

}  // namespace

// The four functions from here on differ only in the kind they pass. Both arrays are read and
// written in storage order, oldest first, whatever their series flags.
int SimpleMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                     mq_array<double>& buffer) {
    return AverageOnBuffer(Average::Simple, rates_total, prev_calculated, begin, period, price, buffer);
}
int ExponentialMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                          mq_array<double>& buffer) {
    return AverageOnBuffer(Average::Exponential, rates_total, prev_calculated, begin, period, price, buffer);
}
int SmoothedMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                       mq_array<double>& buffer) {
    return AverageOnBuffer(Average::Smoothed, rates_total, prev_calculated, begin, period, price, buffer);
}
int LinearWeightedMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                             mq_array<double>& buffer) {
    return AverageOnBuffer(Average::Weighted, rates_total, prev_calculated, begin, period, price, buffer);
}
