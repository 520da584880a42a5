#pragma once

// MetaTrader's built-in technical indicators, computed over a whole bar series.
//
// Every function takes the bars oldest first and returns lines of the same length, oldest first,
// holding kEmptyValue (MetaTrader's EMPTY_VALUE) where the value is not defined: too few bars, a bad
// period, or a NaN among the prices. MQL4's iXxx(..., shift) reads index size-1-shift; MQL5's
// CopyBuffer reads the same lines. Where MetaTrader 4 and 5 define an indicator differently the
// comment says so; otherwise both terminals compute the same values.
//
// Integer arguments take MQL's own constant values, so the MQL layer passes them straight through:
// applied price PRICE_CLOSE..PRICE_WEIGHTED = 0..6, MA method MODE_SMA..MODE_LWMA = 0..3, applied
// volume VOLUME_TICK = 0 / VOLUME_REAL = 1, series MODE_OPEN..MODE_TIME = 0..5.

#include <cfloat>
#include <vector>

#include "sim/market.h"

namespace vxsim {

inline constexpr double kEmptyValue = DBL_MAX;

using Line = std::vector<double>;

enum AppliedPrice {
    kPriceClose = 0,
    kPriceOpen = 1,
    kPriceHigh = 2,
    kPriceLow = 3,
    kPriceMedian = 4,    // (high + low) / 2
    kPriceTypical = 5,   // (high + low + close) / 3
    kPriceWeighted = 6,  // (high + low + 2 * close) / 4
};

enum MaMethod { kMaSma = 0, kMaEma = 1, kMaSmma = 2, kMaLwma = 3 };

enum AppliedVolume { kVolumeTick = 0, kVolumeReal = 1 };

// MQL's series identifiers, as iHighest / iLowest take them.
enum SeriesMode {
    kSeriesOpen = 0,
    kSeriesLow = 1,
    kSeriesHigh = 2,
    kSeriesClose = 3,
    kSeriesVolume = 4,
    kSeriesTime = 5
};

// Stochastic's price field: STO_LOWHIGH uses the bars' lows and highs, STO_CLOSECLOSE their closes.
enum StochasticPrice { kStoLowHigh = 0, kStoCloseClose = 1 };

// True for kEmptyValue and anything that is not a finite number.
bool IsEmpty(double value);

// --- Inputs and helpers ---------------------------------------------------------------------

// One bar's applied price; NaN for an unknown applied price.
double AppliedPriceOf(const Bar& bar, int appliedPrice);
// The applied price of every bar.
Line PriceLine(const Bars& bars, int appliedPrice);
// Tick or real volume of every bar.
Line VolumeLine(const Bars& bars, int appliedVolume);
// One of the bars' series (open, low, high, close, tick volume, time) by MQL's series mode.
Line SeriesLine(const Bars& bars, int seriesMode);

// The line moved forward in time by shift bars: result[i] = line[i - shift]; a negative shift moves it
// back. Places with no source value are empty.
Line ShiftLine(const Line& line, int shift);

// Index of the largest (smallest) of count values ending at index last, the newest on ties, as
// iHighest / iLowest pick it; count 0 (WHOLE_ARRAY) reaches back to the first value. -1 when the range
// is outside the line or holds no value.
int HighestIndex(const Line& values, int count, int last);
int LowestIndex(const Line& values, int count, int last);

// Moving average of any series (iMAOnArray, MACD's signal, Stochastic's %D, custom indicators).
// It starts at the first value and starts again after every empty value. SMA: mean of the last period
// values. EMA: seeded with the first value, then value * 2/(period+1) + previous * (1 - 2/(period+1)),
// shown from the period-th value on. SMMA: seeded with the SMA, then (previous * (period-1) + value) /
// period. LWMA: weights period..1, newest heaviest. The result is moved by shift bars.
Line MaOnSeries(const Line& series, int period, int method, int shift = 0);

// --- Trend ----------------------------------------------------------------------------------

// iMA: MaOnSeries of the applied price.
Line Ma(const Bars& bars, int period, int maShift, int method, int appliedPrice);

struct BandsLines {
    Line middle, upper, lower;  // MODE_MAIN / BASE_LINE = 0, MODE_UPPER = 1, MODE_LOWER = 2
};
// iBands: SMA of the price, +/- deviation times the population standard deviation of the last period
// prices around that SMA. Defined from bar index period, as MetaTrader draws it.
BandsLines Bands(const Bars& bars, int period, double deviation, int bandsShift, int appliedPrice);

struct EnvelopesLines {
    Line middle, upper, lower;  // MQL4 MODE_UPPER = 1 / MODE_LOWER = 2, MQL5 UPPER_LINE = 0 / LOWER_LINE = 1
};
// iEnvelopes: the MA times (1 +/- deviation / 100).
EnvelopesLines Envelopes(const Bars& bars, int period, int method, int maShift, int appliedPrice, double deviation);

// iStdDev: population standard deviation of the last period prices around their MA. Its EMA starts
// from the SMA of the first period prices, as MetaTrader 5's StdDev does (iMA's EMA starts from the
// first price; the two meet after a few periods).
Line StdDev(const Bars& bars, int period, int maShift, int method, int appliedPrice);

// iSAR: Wilder's Parabolic SAR; it starts short at the first bar's high. The newest bar carries the
// value projected from the previous bar, as MetaTrader shows it before the bar closes.
Line Sar(const Bars& bars, double step, double maximum);

struct IchimokuLines {
    // MQL4 modes 1..5, MQL5 buffers 0..4, in this order.
    Line tenkan, kijun, spanA, spanB, chikou;
};
// iIchimoku: Tenkan and Kijun are the midpoints of the highest high and lowest low over their periods;
// Senkou A = (Tenkan + Kijun) / 2 and Senkou B = midpoint over senkou bars, both drawn kijun bars
// forward; Chikou is the close drawn kijun bars back.
IchimokuLines Ichimoku(const Bars& bars, int tenkan, int kijun, int senkou);

struct AlligatorLines {
    Line jaw, teeth, lips;  // MQL4 modes 1..3, MQL5 buffers 0..2
};
// iAlligator: three MAs of the applied price, each moved forward by its own shift.
AlligatorLines Alligator(const Bars& bars, int jawPeriod, int jawShift, int teethPeriod, int teethShift, int lipsPeriod,
                         int lipsShift, int method, int appliedPrice);

// iAMA (MetaTrader 5): Kaufman's adaptive MA; efficiency ratio over period scales the smoothing
// between the fast and the slow EMA constants, squared.
Line Ama(const Bars& bars, int period, int fastPeriod, int slowPeriod, int shift, int appliedPrice);
// iDEMA (MetaTrader 5): 2 * EMA - EMA(EMA).
Line Dema(const Bars& bars, int period, int shift, int appliedPrice);
// iTEMA (MetaTrader 5): 3 * EMA - 3 * EMA(EMA) + EMA(EMA(EMA)).
Line Tema(const Bars& bars, int period, int shift, int appliedPrice);
// iFrAMA (MetaTrader 5): Ehlers' fractal adaptive MA, alpha = exp(-4.6 * (D - 1)) from the fractal
// dimension D of the highs and lows over two half windows of period bars.
Line Frama(const Bars& bars, int period, int shift, int appliedPrice);
// iVIDyA (MetaTrader 5): EMA whose factor 2/(emaPeriod+1) is scaled by |Chande momentum| over cmoPeriod.
Line Vidya(const Bars& bars, int cmoPeriod, int emaPeriod, int shift, int appliedPrice);

// --- Oscillators ----------------------------------------------------------------------------

// iRSI: Wilder's RSI; the first value (bar index period) averages the first period changes, later
// averages are smoothed as (previous * (period-1) + change) / period. No losses gives 100; no moves 50.
Line Rsi(const Bars& bars, int period, int appliedPrice);

struct MacdLines {
    Line main, signal;  // MODE_MAIN / MAIN_LINE = 0, MODE_SIGNAL / SIGNAL_LINE = 1
};
// iMACD: EMA(fast) - EMA(slow) of the price; the signal is an SMA of that line (both terminals).
MacdLines Macd(const Bars& bars, int fastPeriod, int slowPeriod, int signalPeriod, int appliedPrice);
// iOsMA: MACD minus its signal.
Line OsMa(const Bars& bars, int fastPeriod, int slowPeriod, int signalPeriod, int appliedPrice);

struct StochasticLines {
    Line main, signal;
};
// iStochastic: %K = 100 * sum(close - lowest) / sum(highest - lowest) over slowing bars, lowest and
// highest over kPeriod bars (100 when the range is flat); %D is the chosen MA of %K over dPeriod.
StochasticLines Stochastic(const Bars& bars, int kPeriod, int dPeriod, int slowing, int method, int priceField);

// iCCI: (price - SMA) / (0.015 * mean absolute deviation from the SMA), over period bars; 0 when flat.
Line Cci(const Bars& bars, int period, int appliedPrice);

// iMomentum: price * 100 / price period bars earlier.
Line Momentum(const Bars& bars, int period, int appliedPrice);

// iWPR: -100 * (highest high - close) / (highest high - lowest low) over period bars; a flat range
// repeats the previous value.
Line Wpr(const Bars& bars, int period);

// iDeMarker: SMA of DeMax / (SMA of DeMax + SMA of DeMin), DeMax = rise of the high, DeMin = fall of
// the low, each against the previous bar.
Line DeMarker(const Bars& bars, int period);

struct RviLines {
    Line main, signal;
};
// iRVI: sum over period of the 1-2-2-1 weighted (close - open) divided by the same sum of (high - low);
// the signal is the 1-2-2-1 weighted average of RVI.
RviLines Rvi(const Bars& bars, int period);

// iTriX (MetaTrader 5): one-bar rate of change of EMA(EMA(EMA(price))).
Line Trix(const Bars& bars, int period, int appliedPrice);

// iAO: SMA(5) - SMA(34) of the median price.
Line Ao(const Bars& bars);
// iAC: AO - SMA(5) of AO.
Line Ac(const Bars& bars);

// iBearsPower: low - EMA(period) of the price (MetaTrader 5 always uses the close).
Line BearsPower(const Bars& bars, int period, int appliedPrice);
// iBullsPower: high - EMA(period) of the price (MetaTrader 5 always uses the close).
Line BullsPower(const Bars& bars, int period, int appliedPrice);

struct GatorLines {
    Line upper, lower;  // MQL4 MODE_UPPER = 1 / MODE_LOWER = 2, MQL5 buffers 0 and 2
};
// iGator: |jaw - teeth| above zero and -|teeth - lips| below, from the shifted Alligator lines.
GatorLines Gator(const Bars& bars, int jawPeriod, int jawShift, int teethPeriod, int teethShift, int lipsPeriod,
                 int lipsShift, int method, int appliedPrice);

struct FractalsLines {
    Line upper, lower;  // MQL4 MODE_UPPER = 1 / MODE_LOWER = 2, MQL5 buffers 0 and 1
};
// iFractals: a bar whose high is above the two bars after it and not below the two before it is an up
// fractal (the high), likewise for lows; empty elsewhere. The newest bar counts as still forming, so
// a fractal shows once two closed bars follow it.
FractalsLines Fractals(const Bars& bars);

struct AdxLines {
    Line main, plusDi, minusDi;  // MODE_MAIN / MAIN_LINE = 0, +DI = 1, -DI = 2
};
// iADX: +DI and -DI are EMAs of 100 * +DM / TR and 100 * -DM / TR per bar, ADX an EMA of
// 100 * |+DI - -DI| / (+DI + -DI); the EMAs start from zero at the first bar. appliedPrice is MQL4's
// price for the previous close in the true range (MetaTrader 5 uses the close).
AdxLines Adx(const Bars& bars, int period, int appliedPrice = kPriceClose);
// iADXWilder (MetaTrader 5): Wilder's smoothing (SMMA) of +DM, -DM and TR, DI = 100 * smoothed DM /
// smoothed TR, ADX the same smoothing of DX.
AdxLines AdxWilder(const Bars& bars, int period);

// iATR: SMA of the true range over period bars; the first value is at bar index period, since the
// first bar has no previous close.
Line Atr(const Bars& bars, int period);

// --- Volumes --------------------------------------------------------------------------------

// iForce: volume * (MA[i] - MA[i-1]) of the price.
Line Force(const Bars& bars, int period, int method, int appliedPrice, int appliedVolume = kVolumeTick);
// iMFI: money flow index over period bars from the typical price and volume; 100 with no negative flow.
Line Mfi(const Bars& bars, int period, int appliedVolume = kVolumeTick);
// iOBV: volume added when the price rises, subtracted when it falls; starts with the first bar's volume.
// MQL4 compares the applied price, MetaTrader 5 the close.
Line Obv(const Bars& bars, int appliedPrice = kPriceClose, int appliedVolume = kVolumeTick);
// iAD: running sum of volume * ((close - low) - (high - close)) / (high - low).
Line Ad(const Bars& bars, int appliedVolume = kVolumeTick);
// iChaikin (MetaTrader 5): MA(fast) - MA(slow) of the A/D line.
Line Chaikin(const Bars& bars, int fastPeriod, int slowPeriod, int method, int appliedVolume = kVolumeTick);
// iBWMFI: (high - low) / point / volume; a bar without volume repeats the previous value. Pass point 1
// for the plain (high - low) / volume of the textbook formula. MetaTrader 5 also scales the forming
// bar by the share of its time gone by; that needs the server clock and is left to the caller.
Line Bwmfi(const Bars& bars, double point, int appliedVolume = kVolumeTick);
// iVolumes (MetaTrader 5): the bar's volume.
Line Volumes(const Bars& bars, int appliedVolume = kVolumeTick);

}  // namespace vxsim
