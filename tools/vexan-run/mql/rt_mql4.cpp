// The MQL4 built-ins of a program run that do not trade: predefined variables and series,
// market and account information, MQL4's time and conversion functions. MQL side.
#include "mql4.h"

// Gives an MQL4 program its globals and its non-trading functions from the bridge's data. The
// globals are snapshots that BeforeEvent refreshes together with the series arrays, while most
// functions ask the bridge again at each call. So Bid can be older than MarketInfo with MODE_BID
// until RefreshRates runs BeforeEvent again. The bridge numbers bars from the oldest and MQL4 from
// the newest, so functions that take a shift convert it. Requests for another symbol or timeframe
// are turned away with an error code in _LastError.
double Ask = 0;
double Bid = 0;
// These arrays are written through raw positions in SyncSeries and read by the program as series,
// so Close[0] is the newest bar.
mq_array<double> Open;
mq_array<double> High;
mq_array<double> Low;
mq_array<double> Close;
mq_array<datetime> Time;
mq_array<long> Volume;
string _Symbol;
int _Period = 0;
int _Digits = 0;
double _Point = 0;
const bool _StopFlag = false;
const int _UninitReason = 0;
int _RandomSeed = 1;
// Stateless objects that let one name serve as variable and function: Bars converts to int, and
// Bars(symbol, timeframe) goes through the call operator.
const mq_bars_t Bars{};
const mq_digits_t Digits{};
const mq_point_t Point{};

namespace {

// Needs a non-null, zero-terminated text, since the loop stops only at the zero; an empty one
// gives size 0.
string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// Lets SyncSeries copy only what is new; 0 means that no bars have been copied yet.
int seriesBars = 0;  // bars already copied into the series

// The series as MetaTrader keeps them: index 0 is the current bar.
void SyncSeries() {
    const int count = mq_bridge::BarCount();
    // The series flag is set before the first bars go in. It changes how the program's index is
    // read, not the raw positions used below.
    if (seriesBars == 0) {
        for (auto* series : {&Open, &High, &Low, &Close}) series->mq_set_series(true);
        Time.mq_set_series(true);
        Volume.mq_set_series(true);
    }
    // The arrays grow before the loop writes to them, and the resize must keep the older elements,
    // since those are not copied again.
    Open.mq_resize(count), High.mq_resize(count), Low.mq_resize(count), Close.mq_resize(count);
    Time.mq_resize(count), Volume.mq_resize(count);
    // The bars since the last event (the last one seen may have changed since: it was forming).
    for (int k = seriesBars > 0 ? seriesBars - 1 : 0; k < count; ++k) {
        // With seriesBars = 100 and count = 102 this reads k = 99, 100 and 101; with no new bar,
        // only k = 99 is read again.
        const mq_bridge::BarData bar = mq_bridge::BarAt(k);
        Open.mq_raw(k) = bar.open, High.mq_raw(k) = bar.high, Low.mq_raw(k) = bar.low, Close.mq_raw(k) = bar.close;
        Time.mq_raw(k) = bar.time;
        Volume.mq_raw(k) = bar.tickVolume;
    }
    // Set last, because the loop above still needs the old count.
    seriesBars = count;
}

// A bar by shift (0 = current), or none.
bool BarByShift(int shift, mq_bridge::BarData& bar) {
    const int count = mq_bridge::BarCount();
    if (shift < 0 || shift >= count) return false;
    // BarAt counts from the oldest bar: with 100 bars, shift 0 is bar 99 and shift 99 is bar 0.
    // When the shift is out of range, bar stays untouched and no error is recorded.
    bar = mq_bridge::BarAt(count - 1 - shift);
    return true;
}

// Only the chart's own symbol and timeframe have bars here.
bool OwnSeries(const string& symbol, int timeframe) {
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    // An empty symbol and timeframe 0 both mean the chart's own.
    const bool symbolOk = symbol.mq_size() == 0 || symbol == Text(s.name);
    const bool periodOk = timeframe == 0 || timeframe == mq_bridge::PeriodMinutes();
    // One code is kept: if both are wrong, the symbol's 4106 wins over the timeframe's 4066.
    if (!symbolOk)
        _LastError = 4106;
    else if (!periodOk)
        _LastError = 4066;  // requested history data is in the updating state
    return symbolOk && periodOk;
}

}  // namespace

// Refreshes the globals from the bridge's present state, so the bridge has to be up to date first.
// It can run any number of times within one event, as RefreshRates does.
void mq_bridge::BeforeEvent() {
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    // Set only while empty: the symbol is taken as fixed for the run, and the other values are
    // read anew each time.
    if (_Symbol.mq_size() == 0) _Symbol = Text(s.name);
    _Period = mq_bridge::PeriodMinutes();
    _Digits = s.digits;
    _Point = s.point;
    Bid = mq_bridge::CurrentBid();
    Ask = mq_bridge::CurrentAsk();
    SyncSeries();
}

// Asks the bridge at each use and does not depend on the size of the series arrays.
mq_bars_t::operator int() const { return mq_bridge::BarCount(); }
int mq_bars_t::operator()(string symbol_name, mq_enum<ENUM_TIMEFRAMES> timeframe) const {
    // Another symbol or timeframe gives 0 bars, with the reason left in _LastError by OwnSeries.
    return OwnSeries(symbol_name, timeframe) ? mq_bridge::BarCount() : 0;
}
mq_digits_t::operator int() const { return mq_bridge::Symbol().digits; }
int mq_digits_t::operator()() const { return mq_bridge::Symbol().digits; }
mq_point_t::operator double() const { return mq_bridge::Symbol().point; }
double mq_point_t::operator()() const { return mq_bridge::Symbol().point; }

string Symbol() { return Text(mq_bridge::Symbol().name); }
int Period() { return mq_bridge::PeriodMinutes(); }
bool IsTradeAllowed() { return mq_bridge::Symbol().tradeAllowed; }
// Both arguments are ignored: the answer is the chart symbol's, whatever symbol or time is asked
// about.
bool IsTradeAllowed(string, datetime) { return mq_bridge::Symbol().tradeAllowed; }
// The constant answers from here to IsTradeContextBusy describe a plain test without optimization
// or display, so a program that branches on them takes the same path in each run.
bool IsTesting() { return true; }
bool IsOptimization() { return false; }
bool IsVisualMode() { return false; }
bool IsConnected() { return true; }
bool IsDemo() { return true; }
bool IsDllsAllowed() { return false; }
bool IsExpertEnabled() { return true; }
bool IsLibrariesAllowed() { return false; }
bool IsTradeContextBusy() { return false; }
// For a program that stays long in one handler: it brings Bid, Ask and the series up to the
// bridge's state. True does not mean that anything changed.
bool RefreshRates() {
    mq_bridge::BeforeEvent();
    return true;
}
string TerminalCompany() { return string("Vexan"); }
string TerminalName() { return string("Vexan test run"); }
string TerminalPath() { return string(); }
string WindowExpertName() { return string("program"); }

double MarketInfo(string symbol, int type) {
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    // Checked before the switch, so a foreign symbol gives 0 and 4106 for any type, even an
    // unknown one.
    if (symbol.mq_size() != 0 && !(symbol == Text(s.name))) {
        _LastError = 4106;
        return 0;
    }
    switch (type) {
        case MODE_LOW: {
            // Taken from the bar at shift 0, and 0 while there are no bars.
            mq_bridge::BarData bar;
            return BarByShift(0, bar) ? bar.low : 0;
        }
        case MODE_HIGH: {
            mq_bridge::BarData bar;
            return BarByShift(0, bar) ? bar.high : 0;
        }
        case MODE_TIME:
            return double(mq_bridge::CurrentTime());
        case MODE_BID:
            return mq_bridge::CurrentBid();
        case MODE_ASK:
            return mq_bridge::CurrentAsk();
        case MODE_POINT:
            return s.point;
        case MODE_DIGITS:
            return s.digits;
        case MODE_SPREAD:
            // The spread in points. Dividing doubles can land just under a whole number, so it is
            // rounded: (1.10012 - 1.10000) / 0.00001 comes out as 12. The point must not be 0.
            return __builtin_round((mq_bridge::CurrentAsk() - mq_bridge::CurrentBid()) / s.point);
        case MODE_STOPLEVEL:
            return s.stopsLevel;
        case MODE_LOTSIZE:
            return s.contractSize;
        case MODE_TICKVALUE:
            return s.tickValue;
        case MODE_TICKSIZE:
            return s.tickSize;
        case MODE_SWAPLONG:
            return s.swapLong;
        case MODE_SWAPSHORT:
            return s.swapShort;
        case MODE_TRADEALLOWED:
            return s.tradeAllowed ? 1 : 0;
        case MODE_MINLOT:
            return s.volumeMin;
        case MODE_LOTSTEP:
            return s.volumeStep;
        case MODE_MAXLOT:
            return s.volumeMax;
        case MODE_MARGINREQUIRED: {
            const mq_bridge::AccountData a = mq_bridge::Account();
            // Margin for one lot: a contract of 100000 at an ask of 1.10 with leverage 100 gives
            // 1100. A leverage of 0 or less counts as 1, which avoids a division by zero.
            return s.contractSize * mq_bridge::CurrentAsk() / (a.leverage > 0 ? a.leverage : 1);
        }
        case MODE_FREEZELEVEL:
            return s.freezeLevel;
        // Known types for which the run has no value: they answer 0 without an error, unlike an
        // unknown type.
        case MODE_STARTING:
        case MODE_EXPIRATION:
        case MODE_SWAPTYPE:
        case MODE_PROFITCALCMODE:
        case MODE_MARGINCALCMODE:
        case MODE_MARGININIT:
        case MODE_MARGINMAINTENANCE:
        case MODE_MARGINHEDGED:
            return 0;
        case MODE_CLOSEBY_ALLOWED:
            return 1;
    }
    // Reached only when no case matched, so 4051 sets this 0 apart from the zeros returned above.
    _LastError = 4051;
    return 0;
}

// ---- Account.

double AccountBalance() { return mq_bridge::Account().balance; }
double AccountCredit() { return mq_bridge::Account().credit; }
string AccountCompany() { return Text(mq_bridge::Account().company); }
string AccountCurrency() { return Text(mq_bridge::Account().currency); }
double AccountEquity() { return mq_bridge::Account().equity; }
double AccountFreeMargin() { return mq_bridge::Account().freeMargin; }
double AccountFreeMarginMode() { return 1; }
int AccountLeverage() { return mq_bridge::Account().leverage; }
double AccountMargin() { return mq_bridge::Account().margin; }
string AccountName() { return Text(mq_bridge::Account().name); }
int AccountNumber() { return int(mq_bridge::Account().login); }
double AccountProfit() { return mq_bridge::Account().profit; }
string AccountServer() { return Text(mq_bridge::Account().server); }
// The cast drops any fraction: a level of 50.5 would give 50.
int AccountStopoutLevel() { return int(mq_bridge::Account().stopOutLevel); }
int AccountStopoutMode() { return 0; }

// ---- Series.

int iBars(string symbol, mq_tf timeframe) { return OwnSeries(symbol, timeframe) ? mq_bridge::BarCount() : 0; }
// Defines one reader per bar field. OwnSeries runs first and sets the error for a foreign series;
// a shift out of range gives a plain 0, so after a 0 only the first case shows in _LastError.
#define MQ_SERIES(name, type, field)                                            \
    type name(string symbol, mq_tf timeframe, int shift) {                      \
        mq_bridge::BarData bar;                                                 \
        if (!OwnSeries(symbol, timeframe) || !BarByShift(shift, bar)) return 0; \
        return static_cast<type>(bar.field);                                    \
    }
MQ_SERIES(iOpen, double, open)
MQ_SERIES(iHigh, double, high)
MQ_SERIES(iLow, double, low)
MQ_SERIES(iClose, double, close)
MQ_SERIES(iTime, datetime, time)
MQ_SERIES(iVolume, long, tickVolume)
#undef MQ_SERIES

int iBarShift(string symbol, mq_tf timeframe, datetime time, bool exact) {
    if (!OwnSeries(symbol, timeframe)) return -1;
    const int count = mq_bridge::BarCount();
    // Walks from the newest bar to the oldest, so the first bar not later than time decides. With
    // bars at 10:00, 11:00 and 12:00, a time of 11:30 passes shift 0 and stops at shift 1: the
    // result is 1, or -1 if exact.
    for (int shift = 0; shift < count; ++shift) {
        const mq_bridge::BarData bar = mq_bridge::BarAt(count - 1 - shift);
        if (bar.time == time) return shift;
        if (bar.time < time) return exact ? -1 : shift;
    }
    // Here time is older than every bar: the oldest shift is the nearest match. With no bars,
    // count - 1 is -1 as well.
    return exact ? -1 : count - 1;
}

namespace {

// Brings every field to double so that Extreme can compare them in one way. An unknown type gives
// 0 for each bar, and Extreme then returns the first shift it looks at.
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
        case MODE_TIME:
            return double(bar.time);
    }
    return 0;
}

int Extreme(const string& symbol, int timeframe, int type, int count, int start, bool highest) {
    if (!OwnSeries(symbol, timeframe)) return -1;
    const int bars = mq_bridge::BarCount();
    if (start < 0) start = 0;
    // end is one past the last shift. With 100 bars and start 10, count 20 gives 30, while count
    // 200 or a negative count gives 100. Comparing with bars - start keeps start + count from
    // overflowing.
    const int end = count < 0 || count > bars - start ? bars : start + count;
    int best = -1;
    double bestValue = 0;
    for (int shift = start; shift < end; ++shift) {
        const double value = SeriesValue(type, mq_bridge::BarAt(bars - 1 - shift));
        // best < 0 takes the first bar whatever its value. The strict comparison keeps the earlier
        // find on a tie, so the newest of equal bars wins; an empty range leaves -1.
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

// ---- Time.

namespace {

MqlDateTime Parts(datetime value) {
    MqlDateTime t;
    TimeToStruct(value, t);
    return t;
}

}  // namespace

int Day() { return Parts(TimeCurrent()).day; }
int DayOfWeek() { return Parts(TimeCurrent()).day_of_week; }
// MqlDateTime counts days of the year from 0 and MQL4 from 1: 1 February is 31 in the struct and
// 32 here.
int DayOfYear() { return Parts(TimeCurrent()).day_of_year + 1; }
int Hour() { return Parts(TimeCurrent()).hour; }
int Minute() { return Parts(TimeCurrent()).min; }
int Month() { return Parts(TimeCurrent()).mon; }
int Seconds() { return Parts(TimeCurrent()).sec; }
int Year() { return Parts(TimeCurrent()).year; }
int TimeDay(datetime date) { return Parts(date).day; }
int TimeDayOfWeek(datetime date) { return Parts(date).day_of_week; }
int TimeDayOfYear(datetime date) { return Parts(date).day_of_year + 1; }
int TimeHour(datetime time) { return Parts(time).hour; }
int TimeMinute(datetime time) { return Parts(time).min; }
int TimeMonth(datetime time) { return Parts(time).mon; }
int TimeSeconds(datetime time) { return Parts(time).sec; }
int TimeYear(datetime time) { return Parts(time).year; }

// ---- Conversion in MQL4's names.

string CharToStr(uchar char_code) { return CharToString(char_code); }
string DoubleToStr(double value, int digits) { return DoubleToString(value, digits); }
string TimeToStr(datetime value, int mode) { return TimeToString(value, mode); }
double StrToDouble(string value) { return StringToDouble(value); }
// StringToInteger gives a long; the cast narrows it to MQL4's int.
int StrToInteger(string value) { return int(StringToInteger(value)); }
datetime StrToTime(string value) { return StringToTime(value); }
ushort StringGetChar(string string_value, int pos) { return StringGetCharacter(string_value, pos); }
// string_var is taken by value, so the caller's string stays as it was and the changed copy is the
// result.
string StringSetChar(string string_var, int pos, ushort value) {
    StringSetCharacter(string_var, pos, value);
    return string_var;
}
string StringTrimLeft(string text) {
    // Blanks here are space, tab, carriage return and line feed. For " \tab" with a real tab, k
    // stops at 2 and the rest is "ab"; the size test ends the loop on a text of blanks only.
    int k = 0;
    while (k < text.mq_size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\r' || text[k] == '\n')) ++k;
    return StringSubstr(text, k);
}
string StringTrimRight(string text) {
    // n is the length to keep, so the test looks at n - 1 and needs n > 0 first; a text of blanks
    // only ends at n = 0.
    int n = text.mq_size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    return StringSubstr(text, 0, n);
}
