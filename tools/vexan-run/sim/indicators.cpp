/*
 * Computes technical indicators as lines with one value per bar, oldest first. A public function
 * checks its arguments, caps long periods with Fit, and hands the work to a private computation
 * that PerRun calls on stretches of unbroken bars; Out then applies the display shift and turns
 * NaN into kEmptyValue. Inside a stretch, NaN stands for bars that have no value yet, so lines can
 * be subtracted or averaged without tracking where each one begins. MaCore is the shared averaging
 * step, and several indicators feed its output back into it. No state is kept between calls, so a
 * line is rebuilt from the bars it is given.
 */
#include "sim/indicators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vxsim {

namespace {

// Inside this file NaN marks an undefined value: it flows through arithmetic on its own, and only the
// public functions turn it into kEmptyValue.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

using Lines = std::vector<Line>;

// Recognises both marks of a missing value: the NaN used internally and the kEmptyValue of a
// finished line, which a caller may pass back in through MaOnSeries.
bool Has(double value) { return std::isfinite(value) && value != kEmptyValue; }

// Computations start from a line of NaN and write only the bars they can compute, so an early
// return or a warm-up period needs no further handling.
Line Undefined(std::size_t size) { return Line(size, kNone); }

// Signed, so that loops can form indexes such as i - period + 1 and compare them with zero without
// unsigned wrap-around.
int Count(const Bars& bars) { return static_cast<int>(bars.size()); }

// A range test, so it depends on the applied price constants being numbered without gaps from
// kPriceClose to kPriceWeighted.
bool GoodPrice(int appliedPrice) { return appliedPrice >= kPriceClose && appliedPrice <= kPriceWeighted; }
bool GoodMethod(int method) { return method >= kMaSma && method <= kMaLwma; }
bool GoodVolume(int appliedVolume) { return appliedVolume == kVolumeTick || appliedVolume == kVolumeReal; }

// A positive shift moves values to later bars and a negative one to earlier bars. The length stays
// the same, so values pushed past either end are dropped: {1, 2, 3} shifted by 1 becomes {fill, 1,
// 2}, and by -1 becomes {2, 3, fill}.
Line Shifted(const Line& line, int shift, double fill) {
    const int n = static_cast<int>(line.size());
    Line out(line.size(), fill);
    for (int i = 0; i < n; ++i) {
        // Widened before subtracting, because an extreme shift taken from the caller could
        // overflow int.
        const long long from = static_cast<long long>(i) - shift;
        if (from >= 0 && from < n) out[i] = line[static_cast<std::size_t>(from)];
    }
    return out;
}

// The last step from internal to public form. It tests for finite values rather than for NaN
// alone, so an infinity from a division by zero also ends up as kEmptyValue.
Line Out(Line line, int shift = 0) {
    if (shift != 0) line = Shifted(line, shift, kNone);
    for (double& value : line)
        if (!std::isfinite(value)) value = kEmptyValue;
    return line;
}

// Only the prices decide whether a bar is broken; its time and volumes are not looked at.
bool GoodBar(const Bar& bar) {
    return std::isfinite(bar.open) && std::isfinite(bar.high) && std::isfinite(bar.low) && std::isfinite(bar.close);
}

// Runs an indicator on each stretch of bars with finite prices, so a broken bar leaves a gap and the
// indicator starts again after it, as after a hole in the history.
template <class Fn>
Lines PerRun(const Bars& bars, std::size_t lineCount, Fn&& fn) {
    // The usual case hands over the caller's bars without copying them. The resize below still
    // guarantees lineCount lines when fn returns fewer.
    if (std::all_of(bars.begin(), bars.end(), GoodBar)) {
        Lines lines = fn(bars);
        lines.resize(lineCount, Undefined(bars.size()));
        return lines;
    }
    Lines out(lineCount, Undefined(bars.size()));
    std::size_t i = 0;
    while (i < bars.size()) {
        if (!GoodBar(bars[i])) {
            ++i;
            continue;
        }
        // The stretch is [i, end). fn gets it as a series of its own starting at index 0, so
        // warm-up is counted afresh. With 10 bars and bar 4 broken, a 5-bar SMA has no value in
        // bars 0..3 and its first one at bar 9, the fifth bar of the second stretch.
        std::size_t end = i;
        while (end < bars.size() && GoodBar(bars[end])) ++end;
        const Lines piece =
            fn(Bars(bars.begin() + static_cast<std::ptrdiff_t>(i), bars.begin() + static_cast<std::ptrdiff_t>(end)));
        // Results go back at offset i, which requires fn to return lines no longer than the
        // stretch it was given.
        for (std::size_t k = 0; k < lineCount && k < piece.size(); ++k)
            std::copy(piece[k].begin(), piece[k].end(), out[k].begin() + static_cast<std::ptrdiff_t>(i));
        i = end;
    }
    return out;
}

// The shift is applied after the stretches are joined, so it counts chart bars and a shifted value
// may land on a broken bar.
template <class Fn>
Line Single(const Bars& bars, int shift, Fn&& fn) {
    return Out(PerRun(bars, 1, [&](const Bars& run) { return Lines{fn(run)}; })[0], shift);
}

// An unknown price code gives a line of NaN, since AppliedPriceOf returns NaN for it.
Line Prices(const Bars& bars, int appliedPrice) {
    Line out(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) out[i] = AppliedPriceOf(bars[i], appliedPrice);
    return out;
}

// An unknown volume code leaves the line undefined instead of falling back to one of the two
// volumes.
Line VolumeValues(const Bars& bars, int appliedVolume) {
    Line out = Undefined(bars.size());
    if (!GoodVolume(appliedVolume)) return out;
    for (std::size_t i = 0; i < bars.size(); ++i)
        out[i] = static_cast<double>(appliedVolume == kVolumeTick ? bars[i].tickVolume : bars[i].realVolume);
    return out;
}

// Both ends are included and from must be a valid index. The window is scanned anew on each call,
// so a rolling use costs period steps per bar.
double Highest(const Line& values, int from, int to) {
    double best = values[from];
    for (int i = from + 1; i <= to; ++i) best = std::max(best, values[i]);
    return best;
}

double Lowest(const Line& values, int from, int to) {
    double best = values[from];
    for (int i = from + 1; i <= to; ++i) best = std::min(best, values[i]);
    return best;
}

// kShown hides an EMA until period values went into it; kSeeded keeps the values after the seed,
// for a following computation that reads them as MetaTrader's buffers hold them; kSmaSeed starts
// the EMA from the SMA of the first period values.
enum class EmaStart { kShown, kSeeded, kSmaSeed };

// Averages s[begin..end), which must hold no gaps, and writes only inside that range of out. p
// must be positive; MaCore sees to both. Apart from the EMA, a method writes nothing when the
// stretch is shorter than p.
void MaStretch(const Line& s, int begin, int end, int p, int method, EmaStart emaStart, Line& out) {
    const int first = begin + p - 1;  // the first index with a full window
    // Call this only after checking first < end, or it reads beyond the stretch.
    auto windowSum = [&] {
        double sum = 0;
        for (int i = begin; i <= first; ++i) sum += s[i];
        return sum;
    };
    switch (method) {
        case kMaSma: {
            if (first >= end) return;
            double value = windowSum() / p;
            out[first] = value;
            // Rolls the mean by adding the new value and removing the one that left the window.
            // With p = 3 and values 1, 2, 3, 6 the mean goes from 2 to 2 + (6 - 1) / 3 = 3.67, the
            // mean of 2, 3 and 6.
            for (int i = first + 1; i < end; ++i) out[i] = value += (s[i] - s[i - p]) / p;
            return;
        }
        case kMaEma: {
            const double k = 2.0 / (p + 1.0);
            // Unless seeded from an SMA, the average starts at the first value and runs from
            // there, shown or not. With p = 3, k is 0.5 and the values 2, 4, 8 give 2, 3, 5.5;
            // kShown writes only the 5.5.
            double value = s[begin];
            int from = begin + 1;
            if (emaStart == EmaStart::kSmaSeed) {
                if (first >= end) return;
                value = windowSum() / p;
                from = first + 1;
                out[first] = value;
            } else if (emaStart == EmaStart::kSeeded || first == begin) {
                // With p = 1 the seed already is a full window, so it is written under kShown too;
                // the loop below starts one bar later and would miss it.
                out[begin] = value;
            }
            for (int i = from; i < end; ++i) {
                value = s[i] * k + value * (1.0 - k);
                // The value is updated on hidden bars as well, because the first visible one
                // depends on them.
                if (emaStart != EmaStart::kShown || i >= first) out[i] = value;
            }
            return;
        }
        case kMaSmma: {
            if (first >= end) return;
            double value = windowSum() / p;
            out[first] = value;
            // Keeps p - 1 parts of the old average and adds one part of the new value: with p = 3,
            // an average of 2 and a new value of 5 give (2 * 2 + 5) / 3 = 3.
            for (int i = first + 1; i < end; ++i) out[i] = value = (value * (p - 1) + s[i]) / p;
            return;
        }
        case kMaLwma: {
            if (first >= end) return;
            double sum = 0, plain = 0, weight = 0;
            // Weights run from 1 for the oldest value to p for the newest. The unweighted sum is
            // kept alongside so that the window can be moved without adding it up again.
            for (int i = begin, w = 1; i <= first; ++i, ++w) {
                sum += s[i] * w;
                plain += s[i];
                weight += w;
            }
            out[first] = sum / weight;
            for (int i = first + 1; i < end; ++i) {
                // Subtracting the plain sum lowers each weight by one and drops the oldest value,
                // so this must come before plain is updated. For 1, 2, 3 followed by 4 with p = 3:
                // 14 - 6 + 4 * 3 = 20, which is 2 * 1 + 3 * 2 + 4 * 3.
                sum = sum - plain + s[i] * p;
                plain = plain - s[i - p] + s[i];
                out[i] = sum / weight;
            }
            return;
        }
        default:
            return;
    }
}

// The MA of a series with NaN gaps; each stretch of values is averaged on its own.
Line MaCore(const Line& s, int period, int method, EmaStart emaStart = EmaStart::kShown) {
    const int n = static_cast<int>(s.size());
    Line out = Undefined(s.size());
    // Callers may pass an unchecked period or method; both are refused here with an undefined
    // line.
    if (period <= 0 || !GoodMethod(method)) return out;
    int i = 0;
    while (i < n) {
        if (!Has(s[i])) {
            ++i;
            continue;
        }
        // Leading gaps are skipped, so averaging an average adds up the warm-ups. An EMA with
        // period p is first shown at index p - 1, and an EMA of that line at 2p - 2.
        int end = i;
        while (end < n && Has(s[end])) ++end;
        MaStretch(s, i, end, period, method, emaStart, out);
        i = end;
    }
    return out;
}

Line MaRun(const Bars& bars, int period, int method, int appliedPrice) {
    return MaCore(Prices(bars, appliedPrice), period, method);
}

// Population standard deviation of the period values ending at i around center.
double Deviation(const Line& s, int i, int period, double center) {
    // The centre differs from bar to bar, so the squares are summed afresh instead of being
    // rolled. i must be at least period - 1.
    double sum = 0;
    for (int j = 0; j < period; ++j) sum += (s[i - j] - center) * (s[i - j] - center);
    return std::sqrt(sum / period);
}

Lines BandsRun(const Bars& bars, int period, double deviation, int appliedPrice) {
    const int n = Count(bars);
    Lines out(3, Undefined(bars.size()));
    const Line price = Prices(bars, appliedPrice);
    const Line sma = MaCore(price, period, kMaSma);
    // MetaTrader leaves the deviation 0 on the first full window and draws from the next bar.
    for (int i = period; i < n; ++i) {
        const double sd = Deviation(price, i, period, sma[i]);
        out[0][i] = sma[i];
        out[1][i] = sma[i] + deviation * sd;
        out[2][i] = sma[i] - deviation * sd;
    }
    return out;
}

Line StdDevRun(const Bars& bars, int period, int method, int appliedPrice) {
    const Line price = Prices(bars, appliedPrice);
    // Starting an EMA from the window's SMA makes the first deviation one around the true mean.
    // The other methods ignore this setting.
    const Line ma = MaCore(price, period, method, EmaStart::kSmaSeed);
    Line out = Undefined(bars.size());
    for (int i = std::max(period - 1, 0); i < Count(bars); ++i) out[i] = Deviation(price, i, period, ma[i]);
    return out;
}

// Walks the bars once, keeping for each the stop (sar), the extreme price of the current trend
// (ep) and the acceleration (af). Fewer than three bars give no values.
Line SarRun(const Bars& bars, double step, double maximum) {
    const int n = Count(bars);
    Line sar = Undefined(bars.size());
    if (n < 3) return sar;
    Line ep(bars.size()), af(bars.size());
    auto high = [&](int i) { return bars[i].high; };
    auto low = [&](int i) { return bars[i].low; };
    auto highestSince = [&](int from, int to) {
        double v = high(from);
        for (int i = from + 1; i <= to; ++i) v = std::max(v, high(i));
        return v;
    };
    auto lowestSince = [&](int from, int to) {
        double v = low(from);
        for (int i = from + 1; i <= to; ++i) v = std::min(v, low(i));
        return v;
    };
    // The bar where the current trend began. The next reversal searches from here for the extreme
    // that becomes the new stop.
    int lastReverse = 0;
    bool isLong = false;
    // The walk assumes a falling trend at first: the stop is the highest high so far and the
    // extreme is the low of bar 1. If that guess is wrong, a later bar's high crosses the stop and
    // reverses it.
    af[0] = af[1] = step;
    sar[0] = high(0);
    sar[1] = highestSince(0, 1);
    ep[0] = ep[1] = low(1);
    // Each pass projects the next bar's SAR, so the newest bar is never checked for a reversal.
    for (int i = 1; i < n - 1; ++i) {
        // Price has crossed the stop, so the trend flips. The stop jumps to the opposite extreme
        // reached since the last reversal, and the extreme and acceleration start over from this
        // bar.
        if (isLong && sar[i] > low(i)) {
            isLong = false;
            sar[i] = highestSince(lastReverse, i);
            ep[i] = low(i);
            lastReverse = i;
            af[i] = step;
        } else if (!isLong && sar[i] < high(i)) {
            isLong = true;
            sar[i] = lowestSince(lastReverse, i);
            ep[i] = high(i);
            lastReverse = i;
            af[i] = step;
        }
        // Compared with the previous bar's extreme. A bar that has just reversed already has its
        // own ep and af, and the lastReverse tests keep them from being overwritten with those of
        // the old trend.
        const bool newExtreme = isLong ? high(i) > ep[i - 1] : low(i) < ep[i - 1];
        if (newExtreme && i != lastReverse) {
            ep[i] = isLong ? high(i) : low(i);
            // Each new extreme speeds the stop up until the cap. From a step of 0.02 with a
            // maximum of 0.2, nine new extremes reach the cap.
            af[i] = std::min(af[i - 1] + step, maximum);
        } else if (i != lastReverse) {
            af[i] = af[i - 1];
            ep[i] = ep[i - 1];
        }
        // Moves the stop a fraction af of the way to the extreme: from 100 towards 110 with af
        // 0.02 it becomes 100.2.
        sar[i + 1] = sar[i] + af[i] * (ep[i] - sar[i]);
        if (isLong) {
            // The projected stop may not enter the range of this bar or the one before, so in a
            // rising trend it is pulled down to the lower of the two lows. The loop starts at 1,
            // which keeps i - 1 valid.
            if (sar[i + 1] > low(i) || sar[i + 1] > low(i - 1)) sar[i + 1] = std::min(low(i), low(i - 1));
        } else {
            if (sar[i + 1] < high(i) || sar[i + 1] < high(i - 1)) sar[i + 1] = std::max(high(i), high(i - 1));
        }
    }
    return sar;
}

// Midpoint of the highest high and lowest low of the period bars ending at each bar.
Line MidRange(const Line& highs, const Line& lows, int period) {
    Line out = Undefined(highs.size());
    // Ichimoku does not check its periods, so a period of zero or less is caught here and blanks
    // the lines that depend on it.
    if (period <= 0) return out;
    for (int i = period - 1; i < static_cast<int>(highs.size()); ++i)
        out[i] = (Highest(highs, i - period + 1, i) + Lowest(lows, i - period + 1, i)) / 2.0;
    return out;
}

// The lines are left unshifted here; Ichimoku moves the last three. Their order matters, because
// it picks the shift by index.
Lines IchimokuRun(const Bars& bars, int tenkan, int kijun, int senkou) {
    const Line highs = SeriesLine(bars, kSeriesHigh), lows = SeriesLine(bars, kSeriesLow);
    Lines out(5);
    out[0] = MidRange(highs, lows, tenkan);
    out[1] = MidRange(highs, lows, kijun);
    out[2] = Undefined(bars.size());
    // NaN in either input carries over, so this line begins only where the longer of the two
    // periods is full.
    for (std::size_t i = 0; i < bars.size(); ++i) out[2][i] = (out[0][i] + out[1][i]) / 2.0;
    out[3] = MidRange(highs, lows, senkou);
    out[4] = SeriesLine(bars, kSeriesClose);
    return out;
}

// An average whose speed follows how directly price moves. The first value is at index period,
// because it needs period differences, and it is smoothed from the price one bar earlier.
Line AmaRun(const Bars& bars, int period, int fastPeriod, int slowPeriod, int appliedPrice) {
    const int n = Count(bars);
    Line out = Undefined(bars.size());
    if (n <= period) return out;
    const Line price = Prices(bars, appliedPrice);
    const double fast = 2.0 / (fastPeriod + 1.0), slow = 2.0 / (slowPeriod + 1.0);
    double value = price[period - 1];
    for (int i = period; i < n; ++i) {
        double noise = 0;
        for (int d = 0; d < period; ++d) noise += std::fabs(price[i - d] - price[i - d - 1]);
        // Net change divided by the path travelled: prices 1, 2, 3, 4 give 3 / 3 = 1, while 1, 2,
        // 1, 2 give 1 / 3. A flat window has no path and counts as 0, which selects the slow
        // constant.
        const double er = noise != 0 ? std::fabs(price[i] - price[i - period]) / noise : 0.0;
        const double sc = er * (fast - slow) + slow;
        // The constant is squared, so slow stretches are damped strongly. With a fast period of 2
        // and a ratio of 1, sc is 2/3 and the average moves 4/9 of the way to the price.
        out[i] = value += sc * sc * (price[i] - value);
    }
    return out;
}

// Adapts its smoothing to how much the two halves of a 2 * period window overlap, so the first
// value is at index 2p - 1, smoothed from the price just before it.
Line FramaRun(const Bars& bars, int period, int appliedPrice) {
    const int n = Count(bars), p = period;
    Line out = Undefined(bars.size());
    if (n < 2 * p) return out;
    const Line price = Prices(bars, appliedPrice);
    const Line highs = SeriesLine(bars, kSeriesHigh), lows = SeriesLine(bars, kSeriesLow);
    double value = price[2 * p - 2];
    for (int i = 2 * p - 1; i < n; ++i) {
        // Range per bar of the newer half, then of the older half, then of the whole window.
        const double n1 = (Highest(highs, i - p + 1, i) - Lowest(lows, i - p + 1, i)) / p;
        const double n2 = (Highest(highs, i - 2 * p + 1, i - p) - Lowest(lows, i - 2 * p + 1, i - p)) / p;
        const double n3 = (Highest(highs, i - 2 * p + 1, i) - Lowest(lows, i - 2 * p + 1, i)) / (2.0 * p);
        // In a steady trend each half covers half of the whole range, so n1 = n2 = n3, the
        // dimension is 1 and alpha is 1: the average equals the price. When both halves span the
        // full range, the dimension is 2 and alpha is exp(-4.6), about 0.01.
        const double dimension = (std::log(n1 + n2) - std::log(n3)) / std::log(2.0);
        const double alpha = std::exp(-4.6 * (dimension - 1.0));
        // Flat halves make the dimension undefined; the average then follows the price.
        out[i] = value = std::isfinite(alpha) ? alpha * price[i] + (1 - alpha) * value : price[i];
    }
    return out;
}

Line VidyaRun(const Bars& bars, int cmoPeriod, int emaPeriod, int appliedPrice) {
    // The first value waits for both periods. With 9 and 12 it is at index 20, smoothed from price
    // 19. Because emaPeriod is at least 1, start is at least cmoPeriod and the oldest difference
    // never reaches before bar 0.
    const int n = Count(bars), start = cmoPeriod + emaPeriod - 1;
    Line out = Undefined(bars.size());
    if (n <= start) return out;
    const Line price = Prices(bars, appliedPrice);
    const double f = 2.0 / (1.0 + emaPeriod);
    double value = price[start - 1];
    for (int i = start; i < n; ++i) {
        double up = 0, down = 0;
        for (int j = 0; j < cmoPeriod; ++j) {
            const double diff = price[i - j] - price[i - j - 1];
            (diff > 0 ? up : down) += std::fabs(diff);
        }
        // Net movement as a share of total movement, without its sign: a rise of 3 and a fall of 1
        // give 2 / 4 = 0.5. It scales the smoothing factor below, so with balanced or absent moves
        // the average stays where it was.
        const double cmo = up + down != 0 ? std::fabs((up - down) / (up + down)) : 0.0;
        out[i] = value = price[i] * f * cmo + value * (1 - f * cmo);
    }
    return out;
}

// The first value, at index period, uses the plain average of the first period changes; later ones
// carry the averages forward. Earlier bars in the stretch therefore still influence a value,
// fading with distance.
Line RsiRun(const Bars& bars, int period, int appliedPrice) {
    const int n = Count(bars);
    Line out = Undefined(bars.size());
    if (n <= period) return out;
    const Line price = Prices(bars, appliedPrice);
    // Handles a zero loss apart to avoid dividing by it: 100 if there were gains, 50 if price did
    // not move. Otherwise a gain of 3 and a loss of 1 give 100 - 100 / 4 = 75.
    auto rsi = [](double gain, double loss) {
        if (loss != 0) return 100.0 - 100.0 / (1.0 + gain / loss);
        return gain != 0 ? 100.0 : 50.0;
    };
    double gain = 0, loss = 0;
    for (int i = 1; i <= period; ++i) {
        const double diff = price[i] - price[i - 1];
        gain += diff > 0 ? diff : 0;
        loss += diff < 0 ? -diff : 0;
    }
    gain /= period;
    loss /= period;
    out[period] = rsi(gain, loss);
    for (int i = period + 1; i < n; ++i) {
        const double diff = price[i] - price[i - 1];
        gain = (gain * (period - 1) + (diff > 0 ? diff : 0)) / period;
        loss = (loss * (period - 1) + (diff < 0 ? -diff : 0)) / period;
        out[i] = rsi(gain, loss);
    }
    return out;
}

// The main line begins once the longer EMA is visible, and the signal is an SMA of it, not an EMA.
// With 12, 26 and 9 they start at indexes 25 and 33.
Lines MacdRun(const Bars& bars, int fastPeriod, int slowPeriod, int signalPeriod, int appliedPrice) {
    const Line price = Prices(bars, appliedPrice);
    const Line fast = MaCore(price, fastPeriod, kMaEma), slow = MaCore(price, slowPeriod, kMaEma);
    Line main = Undefined(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) main[i] = fast[i] - slow[i];
    Line signal = MaCore(main, signalPeriod, kMaSma);
    return {std::move(main), std::move(signal)};
}

Lines StochasticRun(const Bars& bars, int kPeriod, int slowing, int priceField) {
    const int n = Count(bars);
    Line main = Undefined(bars.size());
    const bool closes = priceField == kStoCloseClose;
    // In close/close mode both extremes are taken from closing prices, so wicks do not count.
    const Line highs = SeriesLine(bars, closes ? kSeriesClose : kSeriesHigh);
    const Line lows = SeriesLine(bars, closes ? kSeriesClose : kSeriesLow);
    Line highest = Undefined(bars.size()), lowest = Undefined(bars.size());
    for (int i = kPeriod - 1; i < n; ++i) {
        highest[i] = Highest(highs, i - kPeriod + 1, i);
        lowest[i] = Lowest(lows, i - kPeriod + 1, i);
    }
    // The first index whose slowing window touches only full kPeriod windows. With 5 and 3 it is
    // 6, which reads bars 4 to 6.
    for (int i = kPeriod + slowing - 2; i < n; ++i) {
        double above = 0, range = 0;
        for (int k = i - slowing + 1; k <= i; ++k) {
            above += bars[k].close - lowest[k];
            range += highest[k] - lowest[k];
        }
        // Divides the summed distances instead of averaging the ratios, so wide bars weigh more:
        // distances 2 and 4 over ranges 10 and 10 give 30. A window without range gives 100.
        main[i] = range == 0 ? 100.0 : above / range * 100.0;
    }
    // Only the main line; Stochastic appends the signal within the same stretch.
    return {main};
}

// Bar 0 has no previous close, so its range stays 0 and is kept out of the averages. They start
// with bars 1 to period, and the first value is at index period.
Line AtrRun(const Bars& bars, int period) {
    const int n = Count(bars);
    Line out = Undefined(bars.size());
    if (n <= period) return out;
    Line tr(bars.size(), 0.0);
    for (int i = 1; i < n; ++i)
        tr[i] = std::max(bars[i].high, bars[i - 1].close) - std::min(bars[i].low, bars[i - 1].close);
    double value = 0;
    for (int i = 1; i <= period; ++i) value += tr[i];
    out[period] = value /= period;
    // A rolling simple mean. At the first step the range leaving the window is that of bar 1, not
    // the placeholder of bar 0.
    for (int i = period + 1; i < n; ++i) out[i] = value += (tr[i] - tr[i - period]) / period;
    return out;
}

Line CciRun(const Bars& bars, int period, int appliedPrice) {
    const Line price = Prices(bars, appliedPrice);
    const Line sma = MaCore(price, period, kMaSma);
    Line out = Undefined(bars.size());
    for (int i = period - 1; i < Count(bars); ++i) {
        double spread = 0;
        for (int j = 0; j < period; ++j) spread += std::fabs(price[i - j] - sma[i]);
        // Scales the mean absolute distance from the average. For prices 1, 2, 3 with period 3 the
        // average is 2 and d is 2 * 0.015 / 3 = 0.01, so the result is 100. A flat window has d =
        // 0 and gives 0.
        const double d = spread * 0.015 / period;
        out[i] = d != 0 ? (price[i] - sma[i]) / d : 0.0;
    }
    return out;
}

Line WprRun(const Bars& bars, int period) {
    const Line highs = SeriesLine(bars, kSeriesHigh), lows = SeriesLine(bars, kSeriesLow);
    Line out = Undefined(bars.size());
    double previous = 0;  // MetaTrader's buffer holds 0 before the first value
    for (int i = period - 1; i < Count(bars); ++i) {
        const double hh = Highest(highs, i - period + 1, i), ll = Lowest(lows, i - period + 1, i);
        // Runs from 0 at the window's high to -100 at its low: a high of 10, low of 0 and close of
        // 8 give -20. A window without range repeats the previous value.
        out[i] = previous = hh != ll ? -(hh - bars[i].close) * 100.0 / (hh - ll) : previous;
    }
    return out;
}

Line DeMarkerRun(const Bars& bars, int period) {
    const int n = Count(bars);
    Line up(bars.size(), 0.0), down(bars.size(), 0.0), out = Undefined(bars.size());
    for (int i = 1; i < n; ++i) {
        up[i] = std::max(bars[i].high - bars[i - 1].high, 0.0);
        down[i] = std::max(bars[i - 1].low - bars[i].low, 0.0);
    }
    // From bar index period, so no window takes in the first bar, which has nothing to compare with.
    for (int i = period; i < n; ++i) {
        double sumUp = 0, sumDown = 0;
        for (int j = 0; j < period; ++j) sumUp += up[i - j], sumDown += down[i - j];
        const double avgUp = sumUp / period, avgDown = sumDown / period;
        // The share of upward extension in both directions, from 0 to 1: averages of 3 up and 1
        // down give 0.75. If neither highs rose nor lows fell, the result is 0.
        out[i] = avgUp + avgDown != 0 ? avgUp / (avgUp + avgDown) : 0.0;
    }
    return out;
}

Lines RviRun(const Bars& bars, int period) {
    const int n = Count(bars);
    Line main = Undefined(bars.size()), signal = Undefined(bars.size());
    auto move = [&](int j) { return bars[j].close - bars[j].open; };
    auto range = [&](int j) { return bars[j].high - bars[j].low; };
    // The deepest bar read is i - period - 2, so this is the first index at which it exists.
    for (int i = period + 2; i < n; ++i) {
        double up = 0, down = 0;
        for (int j = i; j > i - period; --j) {
            up += move(j) + 2 * move(j - 1) + 2 * move(j - 2) + move(j - 3);
            down += range(j) + 2 * range(j - 1) + 2 * range(j - 2) + range(j - 3);
        }
        // The weights 1, 2, 2, 1 are not divided out, as they cancel in the ratio. The signal
        // below is no such ratio, which is why it divides by 6.
        main[i] = down != 0 ? up / down : up;
    }
    for (int i = period + 5; i < n; ++i) signal[i] = (main[i] + 2 * main[i - 1] + 2 * main[i - 2] + main[i - 3]) / 6.0;
    return {std::move(main), std::move(signal)};
}

Line TrixRun(const Bars& bars, int period, int appliedPrice) {
    const Line ema = MaCore(Prices(bars, appliedPrice), period, kMaEma);
    const Line ema2 = MaCore(ema, period, kMaEma);
    // MetaTrader's first value compares with the third EMA's seed, one bar before it is shown.
    const Line ema3 = MaCore(ema2, period, kMaEma, EmaStart::kSeeded);
    Line out = Undefined(bars.size());
    // With period 1 the formula gives 0, and the lower limit of 1 keeps i - 1 inside the line.
    // With period 14 the first value is at index 39.
    for (int i = std::max(3 * period - 3, 1); i < Count(bars); ++i)
        out[i] = ema3[i - 1] != 0 ? (ema3[i] - ema3[i - 1]) / ema3[i - 1] : 0.0;
    return out;
}

// The 34-bar average is the last to fill, so values start at index 33.
Line AoRun(const Bars& bars) {
    const Line median = Prices(bars, kPriceMedian);
    const Line fast = MaCore(median, 5, kMaSma), slow = MaCore(median, 34, kMaSma);
    Line out = Undefined(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) out[i] = fast[i] - slow[i];
    return out;
}

// Distance of the bar's high (bulls) or low (bears) from the EMA. It starts one bar after the
// EMA's first visible value.
Line PowerRun(const Bars& bars, int period, int appliedPrice, bool bulls) {
    const Line ema = MaCore(Prices(bars, appliedPrice), period, kMaEma);
    Line out = Undefined(bars.size());
    for (int i = period; i < Count(bars); ++i) out[i] = (bulls ? bars[i].high : bars[i].low) - ema[i];
    return out;
}

Lines FractalsRun(const Bars& bars) {
    const int n = Count(bars);
    Lines out(2, Undefined(bars.size()));
    // The upper limit keeps i + 2 below the newest bar, so that bar never confirms or cancels a
    // fractal.
    for (int i = 2; i < n - 3; ++i) {
        const double h = bars[i].high, l = bars[i].low;
        // Strict against later bars but not against earlier ones, so of two equal neighbouring
        // highs only the later can be marked. With highs 1, 3, 5, 5, 2, 1, 1 the fractal is at
        // index 3.
        if (h > bars[i + 1].high && h > bars[i + 2].high && h >= bars[i - 1].high && h >= bars[i - 2].high)
            out[0][i] = h;
        if (l < bars[i + 1].low && l < bars[i + 2].low && l <= bars[i - 1].low && l <= bars[i - 2].low) out[1][i] = l;
    }
    return out;
}

// +DM and -DM of bar i: only the larger move counts, and neither when they are equal.
std::pair<double, double> DirectionalMove(const Bars& bars, int i) {
    // Needs a previous bar, so i must be at least 1. A high up by 5 and a low down by 3 give {5,
    // 0}; an inside bar gives zeros for both.
    const double up = std::max(bars[i].high - bars[i - 1].high, 0.0);
    const double down = std::max(bars[i - 1].low - bars[i].low, 0.0);
    if (up > down) return {up, 0.0};
    if (down > up) return {0.0, down};
    return {0.0, 0.0};
}

// The bar's range extended to the previous close, so a gap counts as movement. AdxRun passes its
// applied price here, which need not be a close.
double TrueRange(const Bar& bar, double previousClose) {
    return std::max(
        {std::fabs(bar.high - bar.low), std::fabs(bar.high - previousClose), std::fabs(bar.low - previousClose)});
}

// How one-sided the movement is, from 0 to 100: 30 against 10 gives 50. Two zeros give 0 instead
// of a division by zero.
double Dx(double plus, double minus) {
    return plus + minus != 0 ? 100.0 * std::fabs((plus - minus) / (plus + minus)) : 0.0;
}

Lines AdxRun(const Bars& bars, int period, int appliedPrice) {
    const int n = Count(bars);
    Lines out(3, Undefined(bars.size()));
    const Line price = Prices(bars, appliedPrice);
    const double k = 2.0 / (period + 1.0);
    double plus = 0, minus = 0, adx = 0;
    for (int i = 1; i < n; ++i) {
        const auto [up, down] = DirectionalMove(bars, i);
        const double tr = TrueRange(bars[i], price[i - 1]);
        // Turns each bar's move into a percentage of its own range first and smooths that.
        // AdxWilderRun does the reverse, smoothing moves and ranges before it divides them.
        plus = (tr != 0 ? 100.0 * up / tr : 0.0) * k + plus * (1 - k);
        minus = (tr != 0 ? 100.0 * down / tr : 0.0) * k + minus * (1 - k);
        adx = Dx(plus, minus) * k + adx * (1 - k);
        // Hides the values still pulled towards the zero start. The strength line waits twice as
        // long because it smooths values that are themselves smoothed.
        if (i >= period) out[1][i] = plus, out[2][i] = minus;
        if (i >= 2 * period) out[0][i] = adx;
    }
    return out;
}

Lines AdxWilderRun(const Bars& bars, int period) {
    const int n = Count(bars), p = period;
    Lines out(3, Undefined(bars.size()));
    double atr = 0, plusSum = 0, minusSum = 0, adx = 0;
    for (int i = 1; i < n; ++i) {
        const auto [up, down] = DirectionalMove(bars, i);
        double plus = 0, minus = 0;
        // MetaTrader's smoothing starts from zero at bar index period rather than from a first sum.
        if (i >= p) {
            atr = (atr * (p - 1) + TrueRange(bars[i], bars[i - 1].close)) / p;
            plusSum = (plusSum * (p - 1) + up) / p;
            minusSum = (minusSum * (p - 1) + down) / p;
            if (atr != 0) plus = 100.0 * plusSum / atr, minus = 100.0 * minusSum / atr;
        }
        // Before index p both indexes are 0, so Dx adds nothing and the strength stays at 0 until
        // the smoothing begins.
        adx = (adx * (p - 1) + Dx(plus, minus)) / p;
        if (i > p) out[1][i] = plus, out[2][i] = minus;
        if (i >= 2 * p) out[0][i] = adx;
    }
    return out;
}

// The change of the average weighted by the bar's volume. It needs two visible averages, so NaN
// keeps the line undefined up to index period.
Line ForceRun(const Bars& bars, int period, int method, int appliedPrice, int appliedVolume) {
    const Line ma = MaRun(bars, period, method, appliedPrice), volume = VolumeValues(bars, appliedVolume);
    Line out = Undefined(bars.size());
    for (int i = 1; i < Count(bars); ++i) out[i] = volume[i] * (ma[i] - ma[i - 1]);
    return out;
}

Line MfiRun(const Bars& bars, int period, int appliedVolume) {
    const Line typical = Prices(bars, kPriceTypical), volume = VolumeValues(bars, appliedVolume);
    Line out = Undefined(bars.size());
    for (int i = period; i < Count(bars); ++i) {
        double positive = 0, negative = 0;
        // i starts at period, so j - 1 is never negative. A bar whose typical price did not change
        // counts on neither side.
        for (int j = i - period + 1; j <= i; ++j) {
            if (typical[j] > typical[j - 1]) positive += volume[j] * typical[j];
            if (typical[j] < typical[j - 1]) negative += volume[j] * typical[j];
        }
        // Flows of 300 up and 100 down give 100 - 100 / 4 = 75. Without any downward flow the
        // result is 100, even if there was no upward flow either.
        out[i] = negative != 0 ? 100.0 - 100.0 / (1.0 + positive / negative) : 100.0;
    }
    return out;
}

// A running total that starts with the volume of the stretch's first bar. Its level therefore
// depends on where the bars begin; only its changes can be compared between different starts.
Line ObvRun(const Bars& bars, int appliedPrice, int appliedVolume) {
    const Line price = Prices(bars, appliedPrice), volume = VolumeValues(bars, appliedVolume);
    Line out = Undefined(bars.size());
    if (bars.empty()) return out;
    out[0] = volume[0];
    for (int i = 1; i < Count(bars); ++i)
        out[i] = out[i - 1] + (price[i] > price[i - 1] ? volume[i] : price[i] < price[i - 1] ? -volume[i] : 0.0);
    return out;
}

Line AdRun(const Bars& bars, int appliedVolume) {
    const Line volume = VolumeValues(bars, appliedVolume);
    Line out = Undefined(bars.size());
    double sum = 0;
    for (int i = 0; i < Count(bars); ++i) {
        const Bar& b = bars[i];
        // Weights the volume by where the close lies in the range, from -1 at the low to 1 at the
        // high: a low of 0, high of 10 and close of 8 give 0.6. A bar without range would divide
        // by zero, so it leaves the sum as it is.
        if (b.high != b.low) sum += ((b.close - b.low) - (b.high - b.close)) / (b.high - b.low) * volume[i];
        out[i] = sum;
    }
    return out;
}

Line BwmfiRun(const Bars& bars, double point, int appliedVolume) {
    const Line volume = VolumeValues(bars, appliedVolume);
    Line out = Undefined(bars.size());
    double previous = 0;
    for (int i = 0; i < Count(bars); ++i)
        out[i] = previous = volume[i] == 0 ? previous : (bars[i].high - bars[i].low) / point / volume[i];
    return out;
}

}  // namespace

// True for NaN and infinities as well as for kEmptyValue.
bool IsEmpty(double value) { return !Has(value); }

// An unknown code gives NaN, not kEmptyValue, because the internal computations use this too;
// PriceLine converts it. With a high of 12, low of 8 and close of 11, the weighted price is 42 / 4
// = 10.5.
double AppliedPriceOf(const Bar& bar, int appliedPrice) {
    switch (appliedPrice) {
        case kPriceClose:
            return bar.close;
        case kPriceOpen:
            return bar.open;
        case kPriceHigh:
            return bar.high;
        case kPriceLow:
            return bar.low;
        case kPriceMedian:
            return (bar.high + bar.low) / 2.0;
        case kPriceTypical:
            return (bar.high + bar.low + bar.close) / 3.0;
        case kPriceWeighted:
            return (bar.high + bar.low + 2 * bar.close) / 4.0;
        default:
            return kNone;
    }
}

// Does not split the bars with PerRun, so a broken bar loses its value only if the requested price
// uses the broken field.
Line PriceLine(const Bars& bars, int appliedPrice) { return Out(Prices(bars, appliedPrice)); }

Line VolumeLine(const Bars& bars, int appliedVolume) { return Out(VolumeValues(bars, appliedVolume)); }

// An unknown mode leaves the whole line at kEmptyValue. Fields are copied as they are, so a
// non-finite price in a bar stays in the result; the indicators above call this only on unbroken
// stretches.
Line SeriesLine(const Bars& bars, int seriesMode) {
    Line out(bars.size(), kEmptyValue);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        switch (seriesMode) {
            case kSeriesOpen:
                out[i] = b.open;
                break;
            case kSeriesLow:
                out[i] = b.low;
                break;
            case kSeriesHigh:
                out[i] = b.high;
                break;
            case kSeriesClose:
                out[i] = b.close;
                break;
            case kSeriesVolume:
                out[i] = static_cast<double>(b.tickVolume);
                break;
            case kSeriesTime:
                out[i] = static_cast<double>(b.time);
                break;
            default:
                break;
        }
    }
    return out;
}

// Fills with kEmptyValue, not NaN, since the line it takes is already in public form.
Line ShiftLine(const Line& line, int shift) { return Shifted(line, shift, kEmptyValue); }

namespace {

// Index of the extreme among the count values ending at last, where a count of 0 means from the
// start of the series. Returns -1 for an index outside the series, a negative count or a range
// without values.
template <class Better>
int ExtremeIndex(const Line& values, int count, int last, Better better) {
    if (last < 0 || last >= static_cast<int>(values.size()) || count < 0) return -1;
    // With last 9 and count 3 the range is 7 to 9. A count reaching before the series is cut at
    // index 0.
    const int first = count == 0 ? 0 : std::max(last - count + 1, 0);
    int best = -1;
    // Goes from newest to oldest, and both comparisons passed in are strict, so among equal values
    // the newest wins.
    for (int i = last; i >= first; --i)
        if (Has(values[i]) && (best < 0 || better(values[i], values[best]))) best = i;
    return best;
}

}  // namespace

int HighestIndex(const Line& values, int count, int last) {
    return ExtremeIndex(values, count, last, [](double a, double b) { return a > b; });
}

int LowestIndex(const Line& values, int count, int last) {
    return ExtremeIndex(values, count, last, [](double a, double b) { return a < b; });
}

namespace {

// A period longer than the series gives no values anyway; capping it keeps the index arithmetic
// (period sums, 2 * period) inside int.
int Fit(int period, const std::size_t size) {
    // One more than the size, because a period equal to the size would still fill a window on the
    // last bar. For 100 bars, 2000000000 becomes 101. Zero and negative periods pass unchanged, so
    // callers check for them separately.
    return period > static_cast<long long>(size) ? static_cast<int>(size) + 1 : period;
}

// The answer to refused arguments: as long as the bars, so callers can index it like a computed
// line.
Line NoLine(const Bars& bars) { return Line(bars.size(), kEmptyValue); }

}  // namespace

// Takes an existing series, such as another indicator's line, whose empty values split it into
// separately averaged stretches.
Line MaOnSeries(const Line& series, int period, int method, int shift) {
    return Out(MaCore(series, Fit(period, series.size()), method), shift);
}

// The period is capped by the whole chart, not by each stretch; a shorter stretch simply never
// fills its window.
Line Ma(const Bars& bars, int period, int maShift, int method, int appliedPrice) {
    if (period <= 0 || !GoodMethod(method) || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, maShift, [&](const Bars& b) { return MaRun(b, period, method, appliedPrice); });
}

BandsLines Bands(const Bars& bars, int period, double deviation, int bandsShift, int appliedPrice) {
    if (period <= 0 || !std::isfinite(deviation) || !GoodPrice(appliedPrice))
        return {NoLine(bars), NoLine(bars), NoLine(bars)};
    period = Fit(period, bars.size());
    Lines l = PerRun(bars, 3, [&](const Bars& b) { return BandsRun(b, period, deviation, appliedPrice); });
    return {Out(l[0], bandsShift), Out(l[1], bandsShift), Out(l[2], bandsShift)};
}

EnvelopesLines Envelopes(const Bars& bars, int period, int method, int maShift, int appliedPrice, double deviation) {
    EnvelopesLines out{Ma(bars, period, maShift, method, appliedPrice), NoLine(bars), NoLine(bars)};
    if (!std::isfinite(deviation)) return out;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (!Has(out.middle[i])) continue;
        out.upper[i] = out.middle[i] * (1 + deviation / 100.0);
        out.lower[i] = out.middle[i] * (1 - deviation / 100.0);
    }
    return out;
}

Line StdDev(const Bars& bars, int period, int maShift, int method, int appliedPrice) {
    if (period <= 0 || !GoodMethod(method) || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, maShift, [&](const Bars& b) { return StdDevRun(b, period, method, appliedPrice); });
}

Line Sar(const Bars& bars, double step, double maximum) {
    // Zero is accepted: with a step of 0 the stop moves only through reversals and the limits set
    // by recent bars.
    if (!std::isfinite(step) || !std::isfinite(maximum) || step < 0 || maximum < 0) return NoLine(bars);
    return Single(bars, 0, [&](const Bars& b) { return SarRun(b, step, maximum); });
}

IchimokuLines Ichimoku(const Bars& bars, int tenkan, int kijun, int senkou) {
    tenkan = Fit(tenkan, bars.size()), kijun = Fit(kijun, bars.size()), senkou = Fit(senkou, bars.size());
    Lines l = PerRun(bars, 5, [&](const Bars& b) { return IchimokuRun(b, tenkan, kijun, senkou); });
    // A negative period blanks its own line and must not also turn the shift around, so the shift
    // is at least 0. With 26, values of bar 100 are shown at bar 126, and its close at bar 74.
    const int forward = std::max(kijun, 0);
    return {Out(l[0]), Out(l[1]), Out(l[2], forward), Out(l[3], forward), Out(l[4], -forward)};
}

// Ma checks each line's arguments separately, so one bad period empties only its own line, while a
// bad method or price empties all three.
AlligatorLines Alligator(const Bars& bars, int jawPeriod, int jawShift, int teethPeriod, int teethShift, int lipsPeriod,
                         int lipsShift, int method, int appliedPrice) {
    return {Ma(bars, jawPeriod, jawShift, method, appliedPrice),
            Ma(bars, teethPeriod, teethShift, method, appliedPrice),
            Ma(bars, lipsPeriod, lipsShift, method, appliedPrice)};
}

Line Ama(const Bars& bars, int period, int fastPeriod, int slowPeriod, int shift, int appliedPrice) {
    if (period <= 0 || fastPeriod <= 0 || slowPeriod <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    // Only period is capped. The fast and slow periods merely enter 2 / (p + 1.0) and never form
    // an index.
    period = Fit(period, bars.size());
    return Single(bars, shift, [&](const Bars& b) { return AmaRun(b, period, fastPeriod, slowPeriod, appliedPrice); });
}

Line Dema(const Bars& bars, int period, int shift, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, shift, [&](const Bars& b) {
        const Line ema = MaRun(b, period, kMaEma, appliedPrice), ema2 = MaCore(ema, period, kMaEma);
        Line out = Undefined(b.size());
        // Twice the EMA minus the EMA of the EMA, which offsets part of the lag. The second
        // average fills last, so values start at index 2 * period - 2.
        for (std::size_t i = 0; i < b.size(); ++i) out[i] = 2 * ema[i] - ema2[i];
        return out;
    });
}

Line Tema(const Bars& bars, int period, int shift, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, shift, [&](const Bars& b) {
        const Line ema = MaRun(b, period, kMaEma, appliedPrice), ema2 = MaCore(ema, period, kMaEma);
        const Line ema3 = MaCore(ema2, period, kMaEma);
        Line out = Undefined(b.size());
        // The third average is the last to fill, so values start at index 3 * period - 3, which is
        // 39 for a period of 14.
        for (std::size_t i = 0; i < b.size(); ++i) out[i] = 3 * ema[i] - 3 * ema2[i] + ema3[i];
        return out;
    });
}

Line Frama(const Bars& bars, int period, int shift, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, shift, [&](const Bars& b) { return FramaRun(b, period, appliedPrice); });
}

Line Vidya(const Bars& bars, int cmoPeriod, int emaPeriod, int shift, int appliedPrice) {
    if (cmoPeriod <= 0 || emaPeriod <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    // Both are capped because both go into the index of the first value.
    cmoPeriod = Fit(cmoPeriod, bars.size()), emaPeriod = Fit(emaPeriod, bars.size());
    return Single(bars, shift, [&](const Bars& b) { return VidyaRun(b, cmoPeriod, emaPeriod, appliedPrice); });
}

Line Rsi(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return RsiRun(b, period, appliedPrice); });
}

MacdLines Macd(const Bars& bars, int fastPeriod, int slowPeriod, int signalPeriod, int appliedPrice) {
    if (fastPeriod <= 0 || slowPeriod <= 0 || signalPeriod <= 0 || !GoodPrice(appliedPrice))
        return {NoLine(bars), NoLine(bars)};
    fastPeriod = Fit(fastPeriod, bars.size()), slowPeriod = Fit(slowPeriod, bars.size());
    signalPeriod = Fit(signalPeriod, bars.size());
    Lines l =
        PerRun(bars, 2, [&](const Bars& b) { return MacdRun(b, fastPeriod, slowPeriod, signalPeriod, appliedPrice); });
    return {Out(l[0]), Out(l[1])};
}

Line OsMa(const Bars& bars, int fastPeriod, int slowPeriod, int signalPeriod, int appliedPrice) {
    const MacdLines macd = Macd(bars, fastPeriod, slowPeriod, signalPeriod, appliedPrice);
    Line out = NoLine(bars);
    // The inputs are finished lines in which kEmptyValue marks a gap. Unlike NaN it would not
    // carry through the subtraction, so both sides are tested first.
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (Has(macd.main[i]) && Has(macd.signal[i])) out[i] = macd.main[i] - macd.signal[i];
    return out;
}

StochasticLines Stochastic(const Bars& bars, int kPeriod, int dPeriod, int slowing, int method, int priceField) {
    if (kPeriod <= 0 || dPeriod <= 0 || slowing <= 0 || !GoodMethod(method) ||
        (priceField != kStoLowHigh && priceField != kStoCloseClose))
        return {NoLine(bars), NoLine(bars)};
    kPeriod = Fit(kPeriod, bars.size()), dPeriod = Fit(dPeriod, bars.size()), slowing = Fit(slowing, bars.size());
    Lines l = PerRun(bars, 2, [&](const Bars& b) {
        Lines lines = StochasticRun(b, kPeriod, slowing, priceField);
        // The signal averages the main line from its first value on. With 5, 3 and 3 the main line
        // starts at index 6 and the signal at 8.
        lines.push_back(MaCore(lines[0], dPeriod, method));
        return lines;
    });
    return {Out(l[0]), Out(l[1])};
}

Line Cci(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return CciRun(b, period, appliedPrice); });
}

Line Momentum(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) {
        const Line price = Prices(b, appliedPrice);
        Line out = Undefined(b.size());
        // 100 means unchanged, and a rise from 100 to 110 gives 110. An earlier price of zero
        // yields a non-finite result, which Out turns into kEmptyValue.
        for (int i = period; i < Count(b); ++i) out[i] = price[i] * 100 / price[i - period];
        return out;
    });
}

Line Wpr(const Bars& bars, int period) {
    if (period <= 0) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return WprRun(b, period); });
}

Line DeMarker(const Bars& bars, int period) {
    if (period <= 0) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return DeMarkerRun(b, period); });
}

RviLines Rvi(const Bars& bars, int period) {
    if (period <= 0) return {NoLine(bars), NoLine(bars)};
    period = Fit(period, bars.size());
    Lines l = PerRun(bars, 2, [&](const Bars& b) { return RviRun(b, period); });
    return {Out(l[0]), Out(l[1])};
}

Line Trix(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return TrixRun(b, period, appliedPrice); });
}

Line Ao(const Bars& bars) { return Single(bars, 0, AoRun); }

Line Ac(const Bars& bars) {
    return Single(bars, 0, [](const Bars& b) {
        Line ao = AoRun(b);
        // Must be computed before the loop overwrites ao in place. It needs five values of a line
        // that starts at index 33, so the result starts at 37.
        const Line sma = MaCore(ao, 5, kMaSma);
        for (std::size_t i = 0; i < b.size(); ++i) ao[i] -= sma[i];
        return ao;
    });
}

Line BearsPower(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return PowerRun(b, period, appliedPrice, false); });
}

Line BullsPower(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return PowerRun(b, period, appliedPrice, true); });
}

// Distances between the already shifted lines: jaw to teeth drawn upwards, teeth to lips as a
// negative number drawn downwards. Each side needs only its own two lines, so one can have values
// where the other is empty.
GatorLines Gator(const Bars& bars, int jawPeriod, int jawShift, int teethPeriod, int teethShift, int lipsPeriod,
                 int lipsShift, int method, int appliedPrice) {
    const AlligatorLines a =
        Alligator(bars, jawPeriod, jawShift, teethPeriod, teethShift, lipsPeriod, lipsShift, method, appliedPrice);
    GatorLines out{NoLine(bars), NoLine(bars)};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (Has(a.jaw[i]) && Has(a.teeth[i])) out.upper[i] = std::fabs(a.jaw[i] - a.teeth[i]);
        if (Has(a.teeth[i]) && Has(a.lips[i])) out.lower[i] = -std::fabs(a.teeth[i] - a.lips[i]);
    }
    return out;
}

// Each stretch of unbroken bars leaves its own last three bars unmarked, not just the end of the
// chart.
FractalsLines Fractals(const Bars& bars) {
    Lines l = PerRun(bars, 2, FractalsRun);
    return {Out(l[0]), Out(l[1])};
}

AdxLines Adx(const Bars& bars, int period, int appliedPrice) {
    if (period <= 0 || !GoodPrice(appliedPrice)) return {NoLine(bars), NoLine(bars), NoLine(bars)};
    period = Fit(period, bars.size());
    Lines l = PerRun(bars, 3, [&](const Bars& b) { return AdxRun(b, period, appliedPrice); });
    return {Out(l[0]), Out(l[1]), Out(l[2])};
}

AdxLines AdxWilder(const Bars& bars, int period) {
    if (period <= 0) return {NoLine(bars), NoLine(bars), NoLine(bars)};
    period = Fit(period, bars.size());
    Lines l = PerRun(bars, 3, [&](const Bars& b) { return AdxWilderRun(b, period); });
    return {Out(l[0]), Out(l[1]), Out(l[2])};
}

Line Atr(const Bars& bars, int period) {
    if (period <= 0) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return AtrRun(b, period); });
}

Line Force(const Bars& bars, int period, int method, int appliedPrice, int appliedVolume) {
    if (period <= 0 || !GoodMethod(method) || !GoodPrice(appliedPrice) || !GoodVolume(appliedVolume))
        return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return ForceRun(b, period, method, appliedPrice, appliedVolume); });
}

Line Mfi(const Bars& bars, int period, int appliedVolume) {
    if (period <= 0 || !GoodVolume(appliedVolume)) return NoLine(bars);
    period = Fit(period, bars.size());
    return Single(bars, 0, [&](const Bars& b) { return MfiRun(b, period, appliedVolume); });
}

// The total starts over after a broken bar, so its level on either side of such a gap is not
// comparable.
Line Obv(const Bars& bars, int appliedPrice, int appliedVolume) {
    if (!GoodPrice(appliedPrice) || !GoodVolume(appliedVolume)) return NoLine(bars);
    return Single(bars, 0, [&](const Bars& b) { return ObvRun(b, appliedPrice, appliedVolume); });
}

Line Ad(const Bars& bars, int appliedVolume) {
    if (!GoodVolume(appliedVolume)) return NoLine(bars);
    return Single(bars, 0, [&](const Bars& b) { return AdRun(b, appliedVolume); });
}

Line Chaikin(const Bars& bars, int fastPeriod, int slowPeriod, int method, int appliedVolume) {
    if (fastPeriod <= 0 || slowPeriod <= 0 || !GoodMethod(method) || !GoodVolume(appliedVolume)) return NoLine(bars);
    fastPeriod = Fit(fastPeriod, bars.size()), slowPeriod = Fit(slowPeriod, bars.size());
    return Single(bars, 0, [&](const Bars& b) {
        // The running sum's starting level raises both averages equally and cancels in their
        // difference, so apart from rounding the result does not depend on it.
        const Line ad = AdRun(b, appliedVolume);
        const Line fast = MaCore(ad, fastPeriod, method), slow = MaCore(ad, slowPeriod, method);
        Line out = Undefined(b.size());
        for (std::size_t i = 0; i < b.size(); ++i) out[i] = fast[i] - slow[i];
        return out;
    });
}

Line Bwmfi(const Bars& bars, double point, int appliedVolume) {
    // The point is a divisor, so zero is refused together with negative and non-finite values.
    if (!std::isfinite(point) || point <= 0 || !GoodVolume(appliedVolume)) return NoLine(bars);
    return Single(bars, 0, [&](const Bars& b) { return BwmfiRun(b, point, appliedVolume); });
}

Line Volumes(const Bars& bars, int appliedVolume) { return VolumeLine(bars, appliedVolume); }

}  // namespace vxsim
