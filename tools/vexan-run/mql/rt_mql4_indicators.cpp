// MQL4's built-in indicators: iXxx(symbol, timeframe, arguments..., mode, shift) and the
// iXxxOnArray forms, onto the simulation's indicators. MQL side.
#include "mq_bridge_indicators.h"
#include "mql4.h"

namespace {

// Only the chart's own symbol and timeframe have bars here; others give EMPTY_VALUE with
// MetaTrader 4's error.
bool OwnChart(const string& symbol, int timeframe) {
    // Compares the given symbol with the chart's in place, character by character, without
    // building a second string. An empty symbol skips this and means the chart's own.
    const char* own = mq_bridge::Symbol().name;
    bool symbolOk = true;
    if (symbol.mq_size() > 0) {
        const char* given = symbol.mq_data();
        int k = 0;
        while (k < symbol.mq_size() && own[k] && own[k] == given[k]) ++k;
        // Both names must end at the same place. "EURUSD" against "EURUSDm" stops at k = 6, the
        // whole given name, but own[6] is 'm', so they differ.
        symbolOk = k == symbol.mq_size() && !own[k];
    }
    // The symbol is tested first, so if both are wrong the caller sees 4106.
    if (!symbolOk) {
        _LastError = 4106;  // unknown symbol
        return false;
    }
    // Timeframe 0 stands for the chart's own and is let through.
    if (timeframe != 0 && timeframe != mq_bridge::PeriodMinutes()) {
        _LastError = 4066;  // requested history data is in the updating state
        return false;
    }
    return true;
}

// The common path of the indicators on chart bars. name selects the indicator, args holds its
// parameters in the order the bridge expects for that name, and count must equal their number.
// line picks the output buffer, 0 where the function has no mode. All parameters travel as double,
// so the compiler cannot notice two in the wrong order.
double Value(const string& symbol, mq_tf timeframe, const char* name, const double* args, int count, int line,
             int shift) {
    // A foreign chart returns before the bridge is asked. The wrapper is turned into its enum
    // first and then into the int that OwnChart compares.
    if (!OwnChart(symbol, static_cast<int>(static_cast<ENUM_TIMEFRAMES>(timeframe)))) return EMPTY_VALUE;
    return mq_bridge::IndicatorValue(name, args, count, line, shift);
}

// The Int overloads unwrap a parameter type to its enum and then to a number, so that it can go
// into a double array or serve as a line index.
int Int(mq_ma method) { return static_cast<int>(static_cast<ENUM_MA_METHOD>(method)); }
int Int(mq_price price) { return static_cast<int>(static_cast<ENUM_APPLIED_PRICE>(price)); }
int Int(mq_line line) { return static_cast<int>(static_cast<ENUM_MQL4_INDICATOR_LINE>(line)); }

// MetaTrader 4 reads the array as the program indexes it: element 0 is the newest value, and
// total counts from there (0: the whole array).
double OnArray(const char* name, const mq_array<double>& array, int total, const double* args, int count, int line,
               int shift) {
    const int size = array.mq_size();
    // A total of 0, below 0 or beyond the array means the whole array.
    if (total <= 0 || total > size) total = size;
    // total is still 0 here if the array is empty. Testing shift now means that nothing is
    // allocated for a value that cannot exist; _LastError is not touched.
    if (total <= 0 || shift < 0 || shift >= total) return EMPTY_VALUE;
    double* values = new double[total];
    // The bridge gets the values oldest first. A series of 5 with total 3 reads raw 4, 3, 2 into
    // values[2], [1], [0]. A plain array reads raw 0, 1, 2 into the same places, as its element 0
    // counts as the newest.
    for (int k = 0; k < total; ++k) values[total - 1 - k] = array.mq_raw(array.mq_series() ? size - 1 - k : k);
    // The buffer lives only until the delete below, so the bridge may use it during this call but
    // not keep it.
    const double value = mq_bridge::IndicatorOnArray(name, values, total, args, count, line, shift);
    delete[] values;
    return value;
}

}  // namespace

// An indicator without parameters passes a null array with count 0, and with a single output its
// line is 0.
double iAC(string symbol, mq_tf timeframe, int shift) { return Value(symbol, timeframe, "iAC", nullptr, 0, 0, shift); }

double iAD(string symbol, mq_tf timeframe, int shift) { return Value(symbol, timeframe, "iAD", nullptr, 0, 0, shift); }

double iADX(string symbol, mq_tf timeframe, int period, mq_price applied_price, mq_line mode, int shift) {
    // mode is not a parameter of the calculation: it goes separately as the line, so the count is
    // 2.
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iADX", args, 2, Int(mode), shift);
}

double iAlligator(string symbol, mq_tf timeframe, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
                  int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price, mq_line mode, int shift) {
    // Three pairs of period and shift, for jaw, teeth and lips, then method and price: 8 values.
    const double args[] = {double(jaw_period),  double(jaw_shift),  double(teeth_period),   double(teeth_shift),
                           double(lips_period), double(lips_shift), double(Int(ma_method)), double(Int(applied_price))};
    return Value(symbol, timeframe, "iAlligator", args, 8, Int(mode), shift);
}

double iAO(string symbol, mq_tf timeframe, int shift) { return Value(symbol, timeframe, "iAO", nullptr, 0, 0, shift); }

double iATR(string symbol, mq_tf timeframe, int period, int shift) {
    // The true range comes from each bar's high, low and close, so there is no applied price to
    // pass.
    const double args[] = {double(period)};
    return Value(symbol, timeframe, "iATR", args, 1, 0, shift);
}

double iBearsPower(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift) {
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iBearsPower", args, 2, 0, shift);
}

double iBands(string symbol, mq_tf timeframe, int period, double deviation, int bands_shift, mq_price applied_price,
              mq_line mode, int shift) {
    // deviation is a double already and sits second, between the period and the shift.
    const double args[] = {double(period), deviation, double(bands_shift), double(Int(applied_price))};
    return Value(symbol, timeframe, "iBands", args, 4, Int(mode), shift);
}

double iBandsOnArray(const mq_array<double>& array, int total, int period, double deviation, int bands_shift,
                     mq_line mode, int shift) {
    // The OnArray forms have no applied price, because the array itself supplies the values: 3
    // parameters here against 4 for iBands.
    const double args[] = {double(period), deviation, double(bands_shift)};
    return OnArray("iBandsOnArray", array, total, args, 3, Int(mode), shift);
}

double iBullsPower(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift) {
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iBullsPower", args, 2, 0, shift);
}

double iCCI(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift) {
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iCCI", args, 2, 0, shift);
}

double iCCIOnArray(const mq_array<double>& array, int total, int period, int shift) {
    // Only the period is left once the price is dropped; total and shift are handled by OnArray.
    const double args[] = {double(period)};
    return OnArray("iCCIOnArray", array, total, args, 1, 0, shift);
}

double iDeMarker(string symbol, mq_tf timeframe, int period, int shift) {
    const double args[] = {double(period)};
    return Value(symbol, timeframe, "iDeMarker", args, 1, 0, shift);
}

double iEnvelopes(string symbol, mq_tf timeframe, int ma_period, mq_ma ma_method, int ma_shift, mq_price applied_price,
                  double deviation, mq_line mode, int shift) {
    // The method comes before the shift here, while iMA puts the shift before the method. Each
    // list follows its function's own argument order.
    const double args[] = {double(ma_period), double(Int(ma_method)), double(ma_shift), double(Int(applied_price)),
                           deviation};
    return Value(symbol, timeframe, "iEnvelopes", args, 5, Int(mode), shift);
}

double iEnvelopesOnArray(const mq_array<double>& array, int total, int ma_period, mq_ma ma_method, int ma_shift,
                         double deviation, mq_line mode, int shift) {
    // Without the price, deviation moves up to fourth place.
    const double args[] = {double(ma_period), double(Int(ma_method)), double(ma_shift), deviation};
    return OnArray("iEnvelopesOnArray", array, total, args, 4, Int(mode), shift);
}

double iForce(string symbol, mq_tf timeframe, int period, mq_ma ma_method, mq_price applied_price, int shift) {
    // Method, then price, with no shift of the average between them.
    const double args[] = {double(period), double(Int(ma_method)), double(Int(applied_price))};
    return Value(symbol, timeframe, "iForce", args, 3, 0, shift);
}

double iFractals(string symbol, mq_tf timeframe, mq_line mode, int shift) {
    // No parameters, but two outputs: mode chooses between the upper and the lower fractals.
    return Value(symbol, timeframe, "iFractals", nullptr, 0, Int(mode), shift);
}

double iGator(string symbol, mq_tf timeframe, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
              int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price, mq_line mode, int shift) {
    // The same 8 values in the same order as for iAlligator; only the name tells the bridge which
    // of the two to compute.
    const double args[] = {double(jaw_period),  double(jaw_shift),  double(teeth_period),   double(teeth_shift),
                           double(lips_period), double(lips_shift), double(Int(ma_method)), double(Int(applied_price))};
    return Value(symbol, timeframe, "iGator", args, 8, Int(mode), shift);
}

double iIchimoku(string symbol, mq_tf timeframe, int tenkan_sen, int kijun_sen, int senkou_span_b, mq_line mode,
                 int shift) {
    // The three periods shape all the lines, and mode picks one of them.
    const double args[] = {double(tenkan_sen), double(kijun_sen), double(senkou_span_b)};
    return Value(symbol, timeframe, "iIchimoku", args, 3, Int(mode), shift);
}

double iBWMFI(string symbol, mq_tf timeframe, int shift) {
    return Value(symbol, timeframe, "iBWMFI", nullptr, 0, 0, shift);
}

double iMomentum(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift) {
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iMomentum", args, 2, 0, shift);
}

double iMomentumOnArray(const mq_array<double>& array, int total, int period, int shift) {
    const double args[] = {double(period)};
    return OnArray("iMomentumOnArray", array, total, args, 1, 0, shift);
}

double iMFI(string symbol, mq_tf timeframe, int period, int shift) {
    // Money flow works on the typical price and the volume, so the period is the only parameter.
    const double args[] = {double(period)};
    return Value(symbol, timeframe, "iMFI", args, 1, 0, shift);
}

double iMA(string symbol, mq_tf timeframe, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price,
           int shift) {
    // Period, shift, method, price; iStdDev uses the same order.
    const double args[] = {double(ma_period), double(ma_shift), double(Int(ma_method)), double(Int(applied_price))};
    return Value(symbol, timeframe, "iMA", args, 4, 0, shift);
}

double iMAOnArray(const mq_array<double>& array, int total, int ma_period, int ma_shift, mq_ma ma_method, int shift) {
    // The order of iMA with the price left off the end.
    const double args[] = {double(ma_period), double(ma_shift), double(Int(ma_method))};
    return OnArray("iMAOnArray", array, total, args, 3, 0, shift);
}

double iOsMA(string symbol, mq_tf timeframe, int fast_ema_period, int slow_ema_period, int signal_period,
             mq_price applied_price, int shift) {
    // The same four values as for iMACD. The result is the difference between its main and signal
    // lines, one output, so no mode is taken.
    const double args[] = {double(fast_ema_period), double(slow_ema_period), double(signal_period),
                           double(Int(applied_price))};
    return Value(symbol, timeframe, "iOsMA", args, 4, 0, shift);
}

double iMACD(string symbol, mq_tf timeframe, int fast_ema_period, int slow_ema_period, int signal_period,
             mq_price applied_price, mq_line mode, int shift) {
    const double args[] = {double(fast_ema_period), double(slow_ema_period), double(signal_period),
                           double(Int(applied_price))};
    // Unlike iOsMA, this has a main and a signal line, and mode picks one.
    return Value(symbol, timeframe, "iMACD", args, 4, Int(mode), shift);
}

double iOBV(string symbol, mq_tf timeframe, mq_price applied_price, int shift) {
    // With no period to pass, the applied price is the first and only parameter.
    const double args[] = {double(Int(applied_price))};
    return Value(symbol, timeframe, "iOBV", args, 1, 0, shift);
}

double iSAR(string symbol, mq_tf timeframe, double step, double maximum, int shift) {
    // Step and maximum are fractions and go over as they are; a cast to int would turn a step of
    // 0.02 into 0.
    const double args[] = {step, maximum};
    return Value(symbol, timeframe, "iSAR", args, 2, 0, shift);
}

double iRSI(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift) {
    const double args[] = {double(period), double(Int(applied_price))};
    return Value(symbol, timeframe, "iRSI", args, 2, 0, shift);
}

double iRSIOnArray(const mq_array<double>& array, int total, int period, int shift) {
    const double args[] = {double(period)};
    return OnArray("iRSIOnArray", array, total, args, 1, 0, shift);
}

double iRVI(string symbol, mq_tf timeframe, int period, mq_line mode, int shift) {
    // The period is the only parameter; mode picks the main or the signal line.
    const double args[] = {double(period)};
    return Value(symbol, timeframe, "iRVI", args, 1, Int(mode), shift);
}

double iStdDev(string symbol, mq_tf timeframe, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price,
               int shift) {
    const double args[] = {double(ma_period), double(ma_shift), double(Int(ma_method)), double(Int(applied_price))};
    return Value(symbol, timeframe, "iStdDev", args, 4, 0, shift);
}

double iStdDevOnArray(const mq_array<double>& array, int total, int ma_period, int ma_shift, mq_ma ma_method,
                      int shift) {
    // The same layout as for iMAOnArray, with the name making the difference.
    const double args[] = {double(ma_period), double(ma_shift), double(Int(ma_method))};
    return OnArray("iStdDevOnArray", array, total, args, 3, 0, shift);
}

double iStochastic(string symbol, mq_tf timeframe, int Kperiod, int Dperiod, int slowing, mq_ma method,
                   mq_enum<ENUM_STO_PRICE> price_field, mq_line mode, int shift) {
    // The order is %K period, %D period, slowing, method, price field. The price field has no Int
    // overload, so its two casts are written out here.
    const double args[] = {double(Kperiod), double(Dperiod), double(slowing), double(Int(method)),
                           double(static_cast<int>(static_cast<ENUM_STO_PRICE>(price_field)))};
    return Value(symbol, timeframe, "iStochastic", args, 5, Int(mode), shift);
}

double iWPR(string symbol, mq_tf timeframe, int period, int shift) {
    // Uses the high-low range and the close of the bars, so the period is the only parameter.
    const double args[] = {double(period)};
    return Value(symbol, timeframe, "iWPR", args, 1, 0, shift);
}
