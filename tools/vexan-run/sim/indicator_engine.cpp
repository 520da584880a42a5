/*
 * Computes MetaTrader 4's and 5's built-in indicators over the simulated bars and keeps the
 * results between calls. DefineIndicator checks a call's arguments and works out how many lines it
 * yields and how many earlier bars a value depends on; ComputeIndicator turns that definition and
 * a run of bars into the lines. The engine caches one entry per language, name and argument bytes:
 * MQL4 reads through Value, MQL5 through Create and then Copy with the handle. Both call Refresh
 * before they read, which recomputes a window at the chart's end only when the cached lines no
 * longer serve. OnArrayValue takes the same two steps without the cache.
 */
#include "sim/indicator_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vxsim {

namespace {

// Longer periods than any chart holds bars for are refused rather than computed.
constexpr double kMaxPeriod = 100000;
// Outputs computed beyond those asked for, so the next shifts of the same tick reuse the window.
constexpr std::size_t kSlack = 32;
// How far back a cumulative line's whole computation may lag before it is done again.
constexpr int kCumulativeMemory = 1000;

// Bars for an exponential smoothing's seed to fall below 1e-10 of its weight.
int EmaMemory(int period) { return 12 * (period + 1); }
// Smoothed averages keep 1 - 1/period of the old value at each bar, so after 24 * period bars
// about e^-24 of the seed is left, the same bound as for the exponential one.
int SmmaMemory(int period) { return 24 * period; }
// Bars before an output that can still move it. For period 14 a simple or linear weighted average
// needs 14, an exponential one 12 * 15 = 180, a smoothed one 24 * 14 + 14 = 350, the last 14 being
// for the seed.
int MaMemory(int period, int method) {
    if (method == kMaEma) return EmaMemory(period);
    if (method == kMaSmma) return SmmaMemory(period) + period;
    return period;
}

// Reads the arguments in order, checks them and keeps them in sim/indicators.h's numbers.
class Reader {
public:
    // Keeps the pointer, not a copy, so the arguments must outlive the reader. Each read takes the
    // next argument and appends it to out_; a failure only clears ok_, and the caller learns of it
    // from Done.
    Reader(const double* args, int count, IndicatorLanguage language)
        : args_(args), count_(count), language_(language) {}

    int Period() { return Int(1, kMaxPeriod); }
    int Shift() {
        const int shift = Int(-kMaxPeriod, kMaxPeriod);
        if (shift < 0) backward_ = true;
        return shift;
    }
    // A negative shift draws later bars' values back onto earlier ones.
    bool Backward() const { return backward_; }
    int Method() { return Int(kMaSma, kMaLwma); }
    // MQL5's ENUM_APPLIED_PRICE counts PRICE_CLOSE..PRICE_WEIGHTED from 1, MQL4's from 0.
    int Price() { return Int(kPriceClose, kPriceWeighted, language_ == IndicatorLanguage::kMql5 ? 1 : 0); }
    int Volume() { return Int(kVolumeTick, kVolumeReal); }
    int Field() { return Int(kStoLowHigh, kStoCloseClose); }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    double Real(double low, double high) {
        const double v = Next();
        if (!(v >= low && v <= high)) ok_ = false;
        out_.push_back(v);
        return v;
    }
    // Succeeds only if every read was in range and the count matches exactly: a surplus argument
    // fails like a missing one. On failure *out is left as it was.
    bool Done(std::vector<double>* out) {
        if (!ok_ || used_ != count_) return false;
        *out = out_;
        return true;
    }

private:
    double Next() {
        if (used_ >= count_ || !args_) {
            ok_ = false;
            return 0;
        }
        return args_[used_++];
    }
    // Subtracts the offset first, so both languages' enumerations end up in one numbering: with
    // offset 1, an argument of 1 is stored as 0. A fraction inside the range is cut, 14.7 to 14.
    int Int(double low, double high, int offset = 0) {
        const double v = Next() - offset;
        // The range is tested on the double, because converting NaN or a value too large for an
        // int is undefined. On failure the lower bound stands in, so the caller's memory
        // arithmetic still works on a sane number until Done refuses the call.
        if (!(v >= low && v <= high)) {
            ok_ = false;
            out_.push_back(low);
            return static_cast<int>(low);
        }
        const int value = static_cast<int>(v);
        out_.push_back(value);
        return value;
    }

    const double* args_;
    int count_;
    IndicatorLanguage language_;
    int used_ = 0;
    bool ok_ = true;
    bool backward_ = false;
    std::vector<double> out_;
};

bool Defined(double v) { return !IsEmpty(v); }

// MetaTrader 5's colour buffers: 0 while the value rises or holds, 1 while it falls.
Line RiseFallColors(const Line& values, bool byMagnitude) {
    Line colors(values.size(), kEmptyValue);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Where the value is empty the colour stays empty too, and the first value after a gap
        // gets 0, having nothing to compare with.
        if (!Defined(values[i])) continue;
        colors[i] = 0;
        if (i > 0 && Defined(values[i - 1])) {
            // By magnitude, a histogram that grows downward counts as rising: -3 after -2 gets 0,
            // though as a plain value it falls and would get 1.
            const double now = byMagnitude ? std::fabs(values[i]) : values[i];
            const double before = byMagnitude ? std::fabs(values[i - 1]) : values[i - 1];
            colors[i] = now < before ? 1 : 0;
        }
    }
    return colors;
}

// BW MFI's four colours: MFI and volume both up 0, both down 1, MFI up alone 2, volume up alone 3.
Line BwmfiColors(const Line& mfi, const Line& volume) {
    Line colors(mfi.size(), kEmptyValue);
    for (std::size_t i = 0; i < mfi.size(); ++i) {
        if (!Defined(mfi[i])) continue;
        // Both start as up, so the first bar, or one with no defined neighbour, gets colour 0.
        // Equal values count as up as well. MFI going from 5 to 4 while volume goes from 100 to
        // 120 gives 3.
        bool mfiUp = true, volumeUp = true;
        if (i > 0 && Defined(mfi[i - 1])) mfiUp = mfi[i] >= mfi[i - 1];
        if (i > 0 && Defined(volume[i]) && Defined(volume[i - 1])) volumeUp = volume[i] >= volume[i - 1];
        colors[i] = mfiUp ? (volumeUp ? 0 : 2) : (volumeUp ? 3 : 1);
    }
    return colors;
}

bool IsMql4(const IndicatorDef& def) { return def.language == IndicatorLanguage::kMql4; }

}  // namespace

// Each branch reads the arguments in the order the language declares them, and that order becomes
// the index ComputeIndicator uses in def.args, so the two functions must change together. *def is
// written only on success.
bool DefineIndicator(IndicatorLanguage language, const std::string& name, const double* args, int count,
                     IndicatorDef* def) {
    const bool mql4 = language == IndicatorLanguage::kMql4;
    Reader r(args, count, language);
    IndicatorDef d;
    d.language = language;
    d.name = name;
    int& memory = d.memory;
    int& lines = d.lines;

    if (name == "iMA") {
        // Declarators are initialised from left to right, which keeps the reads in argument order;
        // the same calls written as arguments of one function would have no fixed order.
        const int p = r.Period(), shift = r.Shift(), m = r.Method();
        // The result is not needed here, but the read still checks the argument, stores it and
        // counts it for Done.
        r.Price();
        memory = MaMemory(p, m) + std::abs(shift);
    } else if (name == "iBands") {
        int p, shift;
        // MQL4 puts the deviation before the shift, MQL5 after it, so the stored positions differ
        // by language.
        if (mql4) {
            p = r.Period();
            r.Real(-1e6, 1e6);
            shift = r.Shift();
        } else {
            p = r.Period();
            shift = r.Shift();
            r.Real(-1e6, 1e6);
        }
        r.Price();
        lines = 3;
        memory = p + std::abs(shift);
    } else if (name == "iEnvelopes") {
        int p, m, shift;
        if (mql4) {
            p = r.Period(), m = r.Method(), shift = r.Shift();
        } else {
            p = r.Period(), shift = r.Shift(), m = r.Method();
        }
        r.Price();
        r.Real(-1e6, 1e6);
        // MQL4 has the average itself as an extra line in front of the two bands.
        lines = mql4 ? 3 : 2;
        memory = MaMemory(p, m) + std::abs(shift);
    } else if (name == "iStdDev") {
        const int p = r.Period(), shift = r.Shift(), m = r.Method();
        r.Price();
        memory = MaMemory(p, m) + p + std::abs(shift);
    } else if (name == "iSAR") {
        r.Real(0, 1e6);
        r.Real(0, 1e6);
        // Path dependent, but two runs meet at the first reversal both see.
        memory = 2000;
    } else if (name == "iIchimoku") {
        const int t = r.Period(), k = r.Period(), s = r.Period();
        lines = mql4 ? 6 : 5;
        // The second k is for the spans, which are drawn k bars ahead. Adding up the three periods
        // is more than the longest one needs: 9, 26 and 52 give 113 bars.
        memory = t + k + s + k;
    } else if (name == "iAlligator" || name == "iGator") {
        const int jp = r.Period(), js = r.Shift(), tp = r.Period(), ts = r.Shift(), lp = r.Period(), ls = r.Shift();
        const int m = r.Method();
        r.Price();
        memory =
            std::max({MaMemory(jp, m) + std::abs(js), MaMemory(tp, m) + std::abs(ts), MaMemory(lp, m) + std::abs(ls)}) +
            1;
        lines = name == "iGator" ? (mql4 ? 3 : 4) : (mql4 ? 4 : 3);
    } else if (name == "iRSI") {
        const int p = r.Period();
        r.Price();
        // The smoothing's memory, p changes for its seed, and one more bar because the first
        // change needs a previous price: 336 + 14 + 1 = 351 for period 14.
        memory = SmmaMemory(p) + p + 1;
    } else if (name == "iMACD" || name == "iOsMA") {
        const int f = r.Period(), s = r.Period(), sig = r.Period();
        r.Price();
        // The slower of the two averages decides, and the signal adds its own period on top: 12,
        // 26 and 9 give 12 * 27 + 9 = 333.
        memory = EmaMemory(std::max(f, s)) + sig;
        lines = name == "iMACD" ? 2 : 1;
    } else if (name == "iStochastic") {
        const int k = r.Period(), dp = r.Period(), slowing = r.Period(), m = r.Method();
        r.Field();
        memory = k + slowing + MaMemory(dp, m);
        lines = 2;
    } else if (name == "iCCI" || name == "iMomentum") {
        const int p = r.Period();
        r.Price();
        memory = 2 * p + 1;
    } else if (name == "iWPR") {
        // A flat range repeats the previous value.
        memory = r.Period() + 100;
    } else if (name == "iDeMarker") {
        memory = r.Period() + 1;
    } else if (name == "iRVI") {
        memory = r.Period() + 8;
        lines = 2;
    } else if (name == "iATR") {
        memory = r.Period() + 1;
    } else if (name == "iAO" || name == "iAC") {
        // AO's longer average spans 34 bars and AC averages five AO values on top; both indicators
        // use the longer reach.
        memory = 34 + 5 + 1;
        lines = mql4 ? 1 : 2;
    } else if (name == "iBearsPower" || name == "iBullsPower") {
        const int p = r.Period();
        // Only MQL4 passes a price here. ComputeIndicator must therefore not touch the second
        // argument for MQL5, where it does not exist.
        if (mql4) r.Price();
        memory = EmaMemory(p);
    } else if (name == "iFractals") {
        memory = 5;
        lines = mql4 ? 3 : 2;
    } else if (name == "iADX") {
        const int p = r.Period();
        if (mql4) r.Price();
        // Smoothed twice, the directional lines first and then the main line made from them, so
        // the memory doubles: 2 * 180 + 1 = 361 for period 14.
        memory = 2 * EmaMemory(p) + 1;
        lines = 3;
    } else if (name == "iForce") {
        const int p = r.Period(), m = r.Method();
        if (mql4)
            r.Price();
        else
            r.Volume();
        memory = MaMemory(p, m) + 1;
    } else if (name == "iMFI") {
        const int p = r.Period();
        if (!mql4) r.Volume();
        memory = p + 1;
    } else if (name == "iOBV") {
        if (mql4)
            r.Price();
        else
            r.Volume();
        // A running total depends on every bar before it, so no finite memory is enough for its
        // level. This only sizes the window; the cumulative flag makes Refresh correct the level.
        memory = kCumulativeMemory;
        d.cumulative = true;
    } else if (name == "iAD") {
        if (!mql4) r.Volume();
        memory = kCumulativeMemory;
        d.cumulative = true;
    } else if (name == "iBWMFI") {
        if (!mql4) r.Volume();
        // A bar without volume repeats the previous value.
        memory = 100;
        lines = mql4 ? 1 : 2;
    } else if (!mql4 && name == "iADXWilder") {
        memory = 2 * SmmaMemory(r.Period()) + 1;
        lines = 3;
    } else if (!mql4 && name == "iAMA") {
        const int p = r.Period(), fast = r.Period(), slow = r.Period(), shift = r.Shift();
        r.Price();
        // The slowest smoothing constant is (2 / (slow + 1))^2.
        const int tau = (std::max(fast, slow) + 1) * (std::max(fast, slow) + 1) / 4;
        memory = 24 * tau + p + std::abs(shift);
    } else if (!mql4 && (name == "iDEMA" || name == "iTEMA")) {
        const int p = r.Period(), shift = r.Shift();
        r.Price();
        // One memory for each of up to three nested exponential averages; iDEMA has only two and
        // shares the larger figure.
        memory = 3 * EmaMemory(p) + std::abs(shift);
    } else if (!mql4 && name == "iTriX") {
        const int p = r.Period();
        r.Price();
        memory = 3 * EmaMemory(p) + 1;
    } else if (!mql4 && name == "iFrAMA") {
        const int p = r.Period(), shift = r.Shift();
        r.Price();
        // alpha = exp(-4.6 (D - 1)) is at least 0.01.
        memory = 2400 + 2 * p + std::abs(shift);
    } else if (!mql4 && name == "iVIDyA") {
        const int cmo = r.Period(), ema = r.Period(), shift = r.Shift();
        r.Price();
        // The factor shrinks with |CMO|; ten times the plain EMA's memory covers an average |CMO| of 0.1.
        memory = 10 * EmaMemory(ema) + cmo + std::abs(shift);
    } else if (!mql4 && name == "iChaikin") {
        const int f = r.Period(), s = r.Period(), m = r.Method();
        r.Volume();
        // MAs of the A/D line: its unknown starting level cancels in their difference.
        memory = std::max(MaMemory(f, m), MaMemory(s, m)) + 1;
    } else if (!mql4 && name == "iVolumes") {
        r.Volume();
        // A volume depends on its own bar alone, but its colour looks one bar back.
        memory = 1;
        lines = 2;
    } else if (mql4 && name == "iMAOnArray") {
        // The functions over arrays take no price argument, since the array already holds the
        // values.
        const int p = r.Period(), shift = r.Shift(), m = r.Method();
        memory = MaMemory(p, m) + std::abs(shift);
    } else if (mql4 && name == "iBandsOnArray") {
        const int p = r.Period();
        r.Real(-1e6, 1e6);
        memory = p + std::abs(r.Shift());
        lines = 3;
    } else if (mql4 && (name == "iCCIOnArray" || name == "iMomentumOnArray")) {
        memory = 2 * r.Period() + 1;
    } else if (mql4 && name == "iRSIOnArray") {
        const int p = r.Period();
        memory = SmmaMemory(p) + p + 1;
    } else if (mql4 && name == "iEnvelopesOnArray") {
        const int p = r.Period(), m = r.Method(), shift = r.Shift();
        r.Real(-1e6, 1e6);
        memory = MaMemory(p, m) + std::abs(shift);
        lines = 3;
    } else if (mql4 && name == "iStdDevOnArray") {
        const int p = r.Period(), shift = r.Shift(), m = r.Method();
        memory = MaMemory(p, m) + p + std::abs(shift);
    } else {
        // Also reached for a name that exists only in the other language, such as iAMA asked for
        // from MQL4.
        return false;
    }
    if (!r.Done(&d.args)) return false;
    // Chikou is the close drawn back; a fractal waits for the bars after it.
    d.causal = !r.Backward() && name != "iIchimoku" && name != "iFractals";
    *def = std::move(d);
    return true;
}

// Returns the lines in the order the language numbers its buffers. The definition must come from a
// successful DefineIndicator, because the arguments are indexed here without a check of their
// count.
std::vector<Line> ComputeIndicator(const IndicatorDef& def, const Bars& bars, double point) {
    const std::vector<double>& a = def.args;
    // For arguments read as whole numbers; deviations and steps are taken from a[] directly so
    // that they keep their fraction.
    auto I = [&](std::size_t k) { return static_cast<int>(a[k]); };
    const bool mql4 = IsMql4(def);
    const std::string& name = def.name;
    // Fills the line numbers MQL4 leaves unused. Readers test for an empty line before indexing
    // and answer with the empty value.
    const Line none;

    if (name == "iMA") return {Ma(bars, I(0), I(1), I(2), I(3))};
    if (name == "iBands") {
        BandsLines b = mql4 ? Bands(bars, I(0), a[1], I(2), I(3)) : Bands(bars, I(0), a[2], I(1), I(3));
        return {b.middle, b.upper, b.lower};
    }
    if (name == "iEnvelopes") {
        if (mql4) {
            EnvelopesLines e = Envelopes(bars, I(0), I(1), I(2), I(3), a[4]);
            // MODE_MAIN gives the MA the envelope is drawn around.
            return {e.middle, e.upper, e.lower};
        }
        EnvelopesLines e = Envelopes(bars, I(0), I(2), I(1), I(3), a[4]);
        return {e.upper, e.lower};
    }
    if (name == "iStdDev") return {StdDev(bars, I(0), I(1), I(2), I(3))};
    if (name == "iSAR") return {Sar(bars, a[0], a[1])};
    if (name == "iIchimoku") {
        IchimokuLines l = Ichimoku(bars, I(0), I(1), I(2));
        if (mql4) return {none, l.tenkan, l.kijun, l.spanA, l.spanB, l.chikou};
        return {l.tenkan, l.kijun, l.spanA, l.spanB, l.chikou};
    }
    if (name == "iAlligator") {
        AlligatorLines l = Alligator(bars, I(0), I(1), I(2), I(3), I(4), I(5), I(6), I(7));
        if (mql4) return {none, l.jaw, l.teeth, l.lips};
        return {l.jaw, l.teeth, l.lips};
    }
    if (name == "iGator") {
        GatorLines g = Gator(bars, I(0), I(1), I(2), I(3), I(4), I(5), I(6), I(7));
        if (mql4) return {none, g.upper, g.lower};
        // Each colour buffer follows the histogram it colours. Magnitudes are compared so that a
        // bar growing away from zero counts as rising on either side.
        return {g.upper, RiseFallColors(g.upper, true), g.lower, RiseFallColors(g.lower, true)};
    }
    if (name == "iRSI") return {Rsi(bars, I(0), I(1))};
    if (name == "iMACD") {
        MacdLines m = Macd(bars, I(0), I(1), I(2), I(3));
        return {m.main, m.signal};
    }
    if (name == "iOsMA") return {OsMa(bars, I(0), I(1), I(2), I(3))};
    if (name == "iStochastic") {
        StochasticLines s = Stochastic(bars, I(0), I(1), I(2), I(3), I(4));
        return {s.main, s.signal};
    }
    if (name == "iCCI") return {Cci(bars, I(0), I(1))};
    if (name == "iMomentum") return {Momentum(bars, I(0), I(1))};
    if (name == "iWPR") return {Wpr(bars, I(0))};
    if (name == "iDeMarker") return {DeMarker(bars, I(0))};
    if (name == "iRVI") {
        RviLines l = Rvi(bars, I(0));
        return {l.main, l.signal};
    }
    if (name == "iATR") return {Atr(bars, I(0))};
    if (name == "iAO" || name == "iAC") {
        Line v = name == "iAO" ? Ao(bars) : Ac(bars);
        if (mql4) return {v};
        // The colours have to be computed before the return, which moves v away.
        Line colors = RiseFallColors(v, false);
        return {std::move(v), std::move(colors)};
    }
    // MetaTrader 5's Bears and Bulls Power, ADX, OBV and Force use the close.
    if (name == "iBearsPower") return {BearsPower(bars, I(0), mql4 ? I(1) : kPriceClose)};
    if (name == "iBullsPower") return {BullsPower(bars, I(0), mql4 ? I(1) : kPriceClose)};
    if (name == "iFractals") {
        FractalsLines f = Fractals(bars);
        if (mql4) return {none, f.upper, f.lower};
        return {f.upper, f.lower};
    }
    if (name == "iADX" || name == "iADXWilder") {
        AdxLines l = name == "iADX" ? Adx(bars, I(0), mql4 ? I(1) : kPriceClose) : AdxWilder(bars, I(0));
        return {l.main, l.plusDi, l.minusDi};
    }
    if (name == "iForce") {
        // The third argument is the applied price in MQL4 and the applied volume in MQL5, so the
        // same index goes to a different parameter.
        if (mql4) return {Force(bars, I(0), I(1), I(2), kVolumeTick)};
        return {Force(bars, I(0), I(1), kPriceClose, I(2))};
    }
    if (name == "iMFI") return {Mfi(bars, I(0), mql4 ? kVolumeTick : I(1))};
    if (name == "iOBV") return {mql4 ? Obv(bars, I(0), kVolumeTick) : Obv(bars, kPriceClose, I(0))};
    if (name == "iAD") return {Ad(bars, mql4 ? kVolumeTick : I(0))};
    if (name == "iBWMFI") {
        // MetaTrader 4 divides the range by the volume as it is; MetaTrader 5 counts the range in points.
        if (mql4) return {Bwmfi(bars, 1, kVolumeTick)};
        // A point of zero or less would make the division by it meaningless, so the range is then
        // used as it is.
        Line v = Bwmfi(bars, point > 0 ? point : 1, I(0));
        Line colors = BwmfiColors(v, Volumes(bars, I(0)));
        return {std::move(v), std::move(colors)};
    }
    if (name == "iAMA") return {Ama(bars, I(0), I(1), I(2), I(3), I(4))};
    if (name == "iDEMA") return {Dema(bars, I(0), I(1), I(2))};
    if (name == "iTEMA") return {Tema(bars, I(0), I(1), I(2))};
    if (name == "iTriX") return {Trix(bars, I(0), I(1))};
    if (name == "iFrAMA") return {Frama(bars, I(0), I(1), I(2))};
    if (name == "iVIDyA") return {Vidya(bars, I(0), I(1), I(2), I(3))};
    if (name == "iChaikin") return {Chaikin(bars, I(0), I(1), I(2), I(3))};
    if (name == "iVolumes") {
        Line v = Volumes(bars, I(0));
        Line colors = RiseFallColors(v, false);
        return {std::move(v), std::move(colors)};
    }
    // Stored as period, shift, method, but MaOnSeries takes the method before the shift.
    if (name == "iMAOnArray") return {MaOnSeries(PriceLine(bars, kPriceClose), I(0), I(2), I(1))};
    if (name == "iBandsOnArray") {
        // OnArrayValue gives its bars the same value for all four prices, so the close stands for
        // the array element here and in the branches below.
        BandsLines b = Bands(bars, I(0), a[1], I(2), kPriceClose);
        return {b.middle, b.upper, b.lower};
    }
    if (name == "iCCIOnArray") return {Cci(bars, I(0), kPriceClose)};
    if (name == "iMomentumOnArray") return {Momentum(bars, I(0), kPriceClose)};
    if (name == "iRSIOnArray") return {Rsi(bars, I(0), kPriceClose)};
    if (name == "iEnvelopesOnArray") {
        EnvelopesLines e = Envelopes(bars, I(0), I(1), I(2), kPriceClose, a[3]);
        return {e.middle, e.upper, e.lower};
    }
    if (name == "iStdDevOnArray") return {StdDev(bars, I(0), I(1), I(2), kPriceClose)};
    return {};
}

// The array runs from oldest to newest, and shift counts back from its last element. Nothing is
// cached, so each call computes its window anew; bad arguments or a line the indicator does not
// have give the empty value.
double OnArrayValue(const std::string& name, const double* values, int total, const double* args, int count, int line,
                    int shift) {
    IndicatorDef def;
    if (!values || total <= 0 || shift < 0 || shift >= total || line < 0) return kEmptyValue;
    if (!DefineIndicator(IndicatorLanguage::kMql4, name, args, count, &def) || line >= def.lines) return kEmptyValue;
    // Only the values that still move the one asked for.
    const std::size_t want = static_cast<std::size_t>(def.memory) + static_cast<std::size_t>(shift) + kSlack;
    const std::size_t n = static_cast<std::size_t>(total);
    // For a 1000-element array, a simple average of 10 and shift 5, want is 10 + 5 + 32 = 47 and
    // the window starts at 953. The result is then read at 999 - 5 - 953 = 41.
    const std::size_t start = n > want ? n - want : 0;
    Bars bars(n - start);
    for (std::size_t i = start; i < n; ++i) {
        // An empty value breaks the series, as a hole in the history does.
        const double v = IsEmpty(values[i]) ? std::numeric_limits<double>::quiet_NaN() : values[i];
        Bar& bar = bars[i - start];
        bar.open = bar.high = bar.low = bar.close = v;
        bar.time = static_cast<std::int64_t>(i);
    }
    const std::vector<Line> lines = ComputeIndicator(def, bars, 1);
    if (static_cast<std::size_t>(line) >= lines.size() || lines[line].empty()) return kEmptyValue;
    return lines[line][n - 1 - static_cast<std::size_t>(shift) - start];
}

// ---- The engine.

namespace {

// Compares exactly, with no tolerance, as any change of the forming bar can move its value. A NaN
// price is unequal even to itself, so such a bar counts as changed.
bool SameBar(const Bar& a, const Bar& b) {
    return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
           a.tickVolume == b.tickVolume && a.realVolume == b.realVolume && a.spread == b.spread;
}

// The zero byte ends the name, so its characters cannot run into the argument bytes. Arguments are
// compared as raw bits before any rounding: periods 14 and 14.2 get separate entries although both
// compute with 14.
std::string KeyOf(IndicatorLanguage language, const std::string& name, const double* args, int count) {
    std::string key(1, language == IndicatorLanguage::kMql4 ? '4' : '5');
    key += name;
    key += '\0';
    if (args && count > 0)
        key.append(reinterpret_cast<const char*>(args), sizeof(double) * static_cast<std::size_t>(count));
    return key;
}

// A handle is this number plus its slot in handles_.
constexpr int kFirstHandle = 10;

}  // namespace

// Finds or makes the cache entry. A refused call is cached as well, with valid false, so a program
// that repeats it on every tick does not have it parsed again; callers must test valid before
// using the definition.
IndicatorEngine::Entry& IndicatorEngine::Lookup(IndicatorLanguage language, const std::string& name, const double* args,
                                                int count, std::string* keyOut) {
    std::string key = KeyOf(language, name, args, count < 0 ? 0 : count);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        Entry entry;
        entry.valid = DefineIndicator(language, name, args, count, &entry.def);
        found = cache_.emplace(key, std::move(entry)).first;
    }
    if (keyOut) *keyOut = std::move(key);
    return found->second;
}

// Makes entry.lines serve chart positions oldest to newest, counted from the chart's first bar.
// Line element i belongs to chart position entry.start + i. The caller must have checked that both
// positions lie within the chart and that chart.bars is set.
void IndicatorEngine::Refresh(Entry& entry, std::size_t oldest, std::size_t newest, const ChartView& chart) {
    const std::size_t n = chart.Count();
    const std::size_t memory = static_cast<std::size_t>(entry.def.memory);
    // Bars are recognised by their vector's address and the number closed, not by content, so
    // closed bars must not be edited in place.
    const bool sameBar = entry.fresh && entry.bars == chart.bars && entry.closed == chart.closed;
    const bool sameTick = sameBar && SameBar(entry.forming, chart.forming);
    // A window starting at the chart's first bar is right throughout. Any other needs the full
    // memory before the oldest output: with start 900 and memory 50, positions from 950 on can be
    // trusted.
    const bool covered = oldest >= entry.start && (entry.start == 0 || oldest - entry.start >= memory);
    if (sameTick && covered) return;
    // A new tick moves only the forming bar: values before it stand unless later bars feed them.
    if (sameBar && covered && entry.def.causal && newest + 1 < n) return;

    // Outputs back to `oldest`, more when the same tick already asked further back.
    std::size_t outputs = n - oldest + kSlack;
    // Doubling the window keeps a loop that walks back through the shifts from recomputing every
    // few bars. With 10000 bars and memory 10, shift 0 gives a window of 43 that serves shifts up
    // to 32; shift 33 then enlarges it to 96, which serves up to 85.
    if (sameTick) outputs = std::max(outputs, 2 * (n - entry.start));
    const std::size_t want = memory + outputs;
    const std::size_t start = n > want ? n - want : 0;

    Bars window;
    window.reserve(n - start);
    const Bars& bars = *chart.bars;
    // Takes closed bars only up to chart.closed, even if the vector holds more, and adds the
    // forming bar from the chart, so bars still to come do not enter the result.
    window.insert(window.end(), bars.begin() + static_cast<std::ptrdiff_t>(start),
                  bars.begin() + static_cast<std::ptrdiff_t>(chart.closed));
    window.push_back(chart.forming);
    entry.lines = ComputeIndicator(entry.def, window, chart.point);
    ++computations_;

    if (entry.def.cumulative && start > 0) {
        // The window's sums start at zero; the whole chart's from its first bar. Closed bars never
        // change, so a whole computation over them gives the level to add, and is redone only when
        // the window has moved past it.
        if (entry.anchor.empty() || entry.bars != chart.bars || start >= entry.anchorClosed ||
            entry.anchorClosed > chart.closed) {
            // The forming bar is left out, so the anchor stays valid while ticks change that bar.
            const Bars closedBars(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(chart.closed));
            entry.anchor = ComputeIndicator(entry.def, closedBars, chart.point);
            entry.anchorClosed = chart.closed;
            ++computations_;
        }
        for (std::size_t k = 0; k < entry.lines.size() && k < entry.anchor.size(); ++k) {
            Line& line = entry.lines[k];
            // Without a defined value on both sides at the window's first bar there is no level to
            // derive.
            if (line.empty() || !Defined(line[0]) || !Defined(entry.anchor[k][start])) continue;
            // If the whole chart's line stands at 5200 on the window's first bar and the window's
            // own at 300, every value in the window is raised by 4900.
            const double offset = entry.anchor[k][start] - line[0];
            for (double& v : line)
                if (Defined(v)) v += offset;
        }
    }
    // Stored only now, because the anchor test above still has to compare the previous entry.bars
    // with this chart's.
    entry.fresh = true;
    entry.bars = chart.bars;
    entry.closed = chart.closed;
    entry.forming = chart.forming;
    entry.start = start;
}

// MQL4's way in: shift 0 is the forming bar and higher shifts go back in time. Every failure, from
// a bad argument to a shift beyond the chart, gives the empty value.
double IndicatorEngine::Value(const std::string& name, const double* args, int count, int line, int shift,
                              const ChartView& chart) {
    if (!chart.bars || chart.closed > chart.bars->size() || shift < 0 || line < 0) return kEmptyValue;
    Entry& entry = Lookup(IndicatorLanguage::kMql4, name, args, count);
    const std::size_t n = chart.Count();
    if (!entry.valid || line >= entry.def.lines || static_cast<std::size_t>(shift) >= n) return kEmptyValue;
    const std::size_t index = n - 1 - static_cast<std::size_t>(shift);
    Refresh(entry, index, index, chart);
    if (static_cast<std::size_t>(line) >= entry.lines.size()) return kEmptyValue;
    const Line& values = entry.lines[static_cast<std::size_t>(line)];
    if (values.empty()) return kEmptyValue;
    return values[index - entry.start];
}

// The same name and arguments return the same handle with one more reference, so each Create needs
// its own Release. Refused arguments give -1. A slot whose count fell to zero is not used again,
// so an old handle does not come to mean another indicator.
int IndicatorEngine::Create(const std::string& name, const double* args, int count) {
    std::string key;
    Entry& entry = Lookup(IndicatorLanguage::kMql5, name, args, count, &key);
    if (!entry.valid) return -1;
    for (std::size_t h = 0; h < handles_.size(); ++h) {
        if (handles_[h].refs > 0 && handles_[h].key == key) {
            ++handles_[h].refs;
            return kFirstHandle + static_cast<int>(h);
        }
    }
    handles_.push_back({key, 1});
    return kFirstHandle + static_cast<int>(handles_.size() - 1);
}

// Drops one reference and returns false for a handle that is unknown or already at zero. The cache
// entry stays, so creating the same indicator again finds its computed lines.
bool IndicatorEngine::Release(int handle) {
    // Widened first so that the subtraction cannot overflow for a very negative handle.
    const long long h = static_cast<long long>(handle) - kFirstHandle;
    if (h < 0 || h >= static_cast<long long>(handles_.size()) || handles_[h].refs <= 0) return false;
    --handles_[h].refs;
    return true;
}

const IndicatorEngine::Entry* IndicatorEngine::FromHandle(int handle) const {
    const long long h = static_cast<long long>(handle) - kFirstHandle;
    if (h < 0 || h >= static_cast<long long>(handles_.size()) || handles_[h].refs <= 0) return nullptr;
    auto found = cache_.find(handles_[h].key);
    return found == cache_.end() || !found->second.valid ? nullptr : &found->second;
}

// Lines are computed on demand when copied, so all the chart's bars are reported as ready at once,
// whether or not anything has been computed.
int IndicatorEngine::BarsCalculated(int handle, const ChartView& chart) const {
    if (!FromHandle(handle) || !chart.bars) return -1;
    return static_cast<int>(chart.Count());
}

// Writes up to count values to out from oldest to newest, where start counts back from the forming
// bar. Returns how many were written, which can be fewer than asked, or -1 on failure.
int IndicatorEngine::Copy(int handle, int buffer, int start, int count, double* out, const ChartView& chart) {
    // Refresh has to write to the entry; the cast is allowed because the entry lives in this
    // object's own cache, and this method is not const.
    Entry* entry = const_cast<Entry*>(FromHandle(handle));
    if (!entry || !chart.bars || chart.closed > chart.bars->size() || buffer < 0 || buffer >= entry->def.lines ||
        start < 0 || count <= 0 || !out)
        return -1;
    const std::size_t n = chart.Count();
    if (static_cast<std::size_t>(start) >= n) return -1;
    // With 100 bars, start 95 and count 10, only 5 bars remain: newest is 4, oldest 0, and 5
    // values are copied.
    const std::size_t take = std::min(static_cast<std::size_t>(count), n - static_cast<std::size_t>(start));
    const std::size_t newest = n - 1 - static_cast<std::size_t>(start);
    const std::size_t oldest = newest + 1 - take;
    Refresh(*entry, oldest, newest, chart);
    if (static_cast<std::size_t>(buffer) >= entry->lines.size()) return -1;
    const Line& values = entry->lines[static_cast<std::size_t>(buffer)];
    if (values.empty()) return -1;
    for (std::size_t i = 0; i < take; ++i) out[i] = values[oldest + i - entry->start];
    return static_cast<int>(take);
}

}  // namespace vxsim
