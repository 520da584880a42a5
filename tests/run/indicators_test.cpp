/*
 * Tests the indicator functions on bar series, many of them short enough to work out by hand. B,
 * FromCloses and Wavy build the input, and ExpectLine compares a complete output line, oldest bar
 * first, with numbers in which E marks a bar without a value. The expected lines fix the values,
 * the index at which they begin, and the results on flat ranges, gaps and bad parameters.
 * Composite indicators are checked against the averages they are built from, and two tables near
 * the end run start positions and unusable periods through many functions. The tests share no
 * state.
 */
#include "sim/indicators.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using vxsim::Bar;
using vxsim::Bars;
using vxsim::kEmptyValue;
using vxsim::Line;

constexpr double E = kEmptyValue;

// The order is high, low, close, with the open last so that it can be left out; it then equals the
// close. NAN serves as the "not given" mark because any real number could be a price. Real volume
// is ten times tick volume, so a function that reads the wrong one gives a visibly different
// result.
Bar B(double high, double low, double close, double open = NAN, std::int64_t volume = 100) {
    Bar bar;
    bar.high = high, bar.low = low, bar.close = close, bar.open = std::isnan(open) ? close : open;
    bar.tickVolume = volume, bar.realVolume = volume * 10;
    return bar;
}

// The bars have no range, so the applied prices all coincide with the close and the expected
// numbers depend on the averaging alone.
Bars FromCloses(const std::vector<double>& closes) {
    Bars bars;
    for (double c : closes) bars.push_back(B(c, c, c));
    return bars;
}

// Forty bars that rise, fall and wobble, with varying ranges and volumes.
Bars Wavy(int count = 40) {
    Bars bars;
    double previous = 100;
    for (int i = 0; i < count; ++i) {
        const double close = 100 + 5 * std::sin(i * 0.7) + i * 0.1;
        bars.push_back(B(close + 1 + (i % 3) * 0.5, close - 1 - (i % 2) * 0.5, close, previous, 100 + (i * 37) % 50));
        previous = close;
    }
    return bars;
}

// Compares a line with expected values, where E means "must be empty".
void ExpectLine(const std::vector<double>& expected, const Line& actual, const std::string& what) {
    // The sizes are asserted first because the loop indexes both vectors with the same i; a
    // shorter actual line would be read past its end.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == E)
            EXPECT_EQ(E, actual[i]) << what << " at " << i;
        else
            EXPECT_NEAR(expected[i], actual[i], 1e-9) << what << " at " << i;
    }
}

TEST(Indicators, AppliedPricesAndSeries) {
    const Bars bars{B(5, 1, 2, 4, 7)};
    // The array is indexed by the price constant: close, open, high, low, then median (5 + 1) / 2
    // = 3, typical (5 + 1 + 2) / 3 and weighted (5 + 1 + 2 * 2) / 4 = 2.5. The next value, 7,
    // names no price and gives E.
    const double expected[] = {2, 4, 5, 1, 3, 8.0 / 3, 2.5};
    for (int price = vxsim::kPriceClose; price <= vxsim::kPriceWeighted; ++price)
        EXPECT_DOUBLE_EQ(expected[price], vxsim::PriceLine(bars, price)[0]) << price;
    EXPECT_EQ(E, vxsim::PriceLine(bars, 7)[0]);

    EXPECT_EQ(7, vxsim::VolumeLine(bars, vxsim::kVolumeTick)[0]);
    EXPECT_EQ(70, vxsim::VolumeLine(bars, vxsim::kVolumeReal)[0]);
    EXPECT_EQ(1, vxsim::SeriesLine(bars, vxsim::kSeriesLow)[0]);
    EXPECT_EQ(4, vxsim::SeriesLine(bars, vxsim::kSeriesOpen)[0]);
}

TEST(Indicators, MovingAverageMethodsOnOneSeries) {
    const Bars bars = FromCloses({1, 2, 3, 4, 5, 6});
    struct Case {
        int method;
        std::vector<double> expected;
    };
    // SMMA starts from the plain average (1 + 2 + 3) / 3 = 2 and goes on as (previous * 2 + close)
    // / 3: (4 + 4) / 3 = 8/3, then 31/9 and 116/27. LWMA weights the newest close most: (1*1 + 2*2
    // + 3*3) / 6 = 14/6.
    const Case cases[] = {
        {vxsim::kMaSma, {E, E, 2, 3, 4, 5}},
        // Seeded with the first close, k = 0.5, shown from the third bar.
        {vxsim::kMaEma, {E, E, 2.25, 3.125, 4.0625, 5.03125}},
        {vxsim::kMaSmma, {E, E, 2, 8.0 / 3, 31.0 / 9, 116.0 / 27}},
        {vxsim::kMaLwma, {E, E, 14.0 / 6, 20.0 / 6, 26.0 / 6, 32.0 / 6}},
    };
    for (const Case& c : cases) {
        ExpectLine(c.expected, vxsim::Ma(bars, 3, 0, c.method, vxsim::kPriceClose),
                   "method " + std::to_string(c.method));
        // Averaging a ready-made price line has to give the same result as averaging bars, for
        // each method.
        ExpectLine(c.expected, vxsim::MaOnSeries(vxsim::PriceLine(bars, vxsim::kPriceClose), 3, c.method),
                   "on series, method " + std::to_string(c.method));
    }

    // On constant prices an average can return that price only if its weights add up to one,
    // whatever the method.
    const Bars flat = FromCloses(std::vector<double>(20, 1.2345));
    for (int method = vxsim::kMaSma; method <= vxsim::kMaLwma; ++method)
        EXPECT_NEAR(1.2345, vxsim::Ma(flat, 7, 0, method, vxsim::kPriceClose).back(), 1e-12) << method;
}

TEST(Indicators, ShiftsMoveLinesByWholeBars) {
    const Bars bars = Wavy();
    const Line plain = vxsim::Ma(bars, 5, 0, vxsim::kMaEma, vxsim::kPriceClose);
    const Line shifted = vxsim::Ma(bars, 5, 3, vxsim::kMaEma, vxsim::kPriceClose);
    // The shifted line keeps the length of the bars. Bars 0 to 2 are empty because of the shift,
    // and the average's own four empty entries move along behind them.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(i < 3 ? E : plain[i - 3], shifted[i]) << i;

    // A negative shift draws values earlier: bar 8 shows what belongs to bar 10, and the last two
    // bars have no source left.
    const Line back = vxsim::ShiftLine(plain, -2);
    EXPECT_EQ(plain[10], back[8]);
    EXPECT_EQ(E, back[38]);
    EXPECT_EQ(E, back[39]);

    const vxsim::BandsLines bands = vxsim::Bands(bars, 5, 2, 0, vxsim::kPriceClose);
    const vxsim::BandsLines moved = vxsim::Bands(bars, 5, 2, 4, vxsim::kPriceClose);
    EXPECT_EQ(bands.upper[30], moved.upper[34]);
    EXPECT_EQ(bands.lower[20], moved.lower[24]);
}

TEST(Indicators, MovingAverageStartsAgainAfterAGap) {
    // Index 4 is empty although it has a price, since a window of 2 would reach back into the gap.
    // The average needs a full period of values after the gap.
    ExpectLine({E, 1.5, 2.5, E, E, 4.5, 5.5}, vxsim::MaOnSeries({1, 2, 3, E, 4, 5, 6}, 2, vxsim::kMaSma), "series");

    Bars bars = Wavy();
    // A NaN close counts as a gap too. The 3-bar windows ending at bars 10, 11 and 12 contain it,
    // and bar 13 is the first without it.
    bars[10].close = NAN;
    const Line ma = vxsim::Ma(bars, 3, 0, vxsim::kMaSma, vxsim::kPriceClose);
    EXPECT_NE(E, ma[9]);
    EXPECT_EQ(E, ma[10]);
    EXPECT_EQ(E, ma[12]);
    EXPECT_NEAR((bars[11].close + bars[12].close + bars[13].close) / 3, ma[13], 1e-12);
    // A recursive indicator recovers too instead of staying broken.
    EXPECT_NE(E, vxsim::Rsi(bars, 5, vxsim::kPriceClose).back());
}

TEST(Indicators, HighestAndLowestPickTheNewestExtreme) {
    const Line values{1, 5, 3, 5, 2};
    // The second argument is the number of values and the third the newest index of the range.
    // Three values ending at 4 are indexes 2 to 4, with the maximum at 3. Over the whole line the
    // 5 occurs at 1 and 3, and the newer one wins.
    EXPECT_EQ(3, vxsim::HighestIndex(values, 3, 4));
    EXPECT_EQ(3, vxsim::HighestIndex(values, 0, 4));  // WHOLE_ARRAY
    EXPECT_EQ(1, vxsim::HighestIndex(values, 2, 2));
    EXPECT_EQ(4, vxsim::LowestIndex(values, 2, 4));
    // A count larger than what is available is cut at the start of the line.
    EXPECT_EQ(0, vxsim::LowestIndex(values, 10, 4));
    // There is no index 5, and a range without values has no extreme; both report -1, which
    // callers must check before using it as an index.
    EXPECT_EQ(-1, vxsim::HighestIndex(values, 3, 5));
    EXPECT_EQ(-1, vxsim::LowestIndex({E, E}, 2, 1));
}

TEST(Indicators, RsiHandValuesAndLimits) {
    // Changes +1 -1 +2 -1 +2; first averages over two changes, then Wilder's smoothing.
    ExpectLine({E, E, 50, 100 - 100 / 6.0, 50, 100 - 100 / 5.2},
               vxsim::Rsi(FromCloses({10, 11, 10, 12, 11, 13}), 2, vxsim::kPriceClose), "rsi");
    // Without losses the ratio would divide by zero, so the result is fixed at 100. Without any
    // change both averages are zero, and the neutral 50 is expected.
    ExpectLine({E, E, E, 100, 100}, vxsim::Rsi(FromCloses({1, 2, 3, 4, 5}), 3, vxsim::kPriceClose), "rising");
    ExpectLine({E, E, E, 0, 0}, vxsim::Rsi(FromCloses({5, 4, 3, 2, 1}), 3, vxsim::kPriceClose), "falling");
    ExpectLine({E, E, 50}, vxsim::Rsi(FromCloses({3, 3, 3}), 2, vxsim::kPriceClose), "flat");
}

TEST(Indicators, BandsAreSymmetricWithWidthTwoKSigma) {
    const vxsim::BandsLines hand = vxsim::Bands(FromCloses({2, 4, 6, 8}), 3, 2, 0, vxsim::kPriceClose);
    // MetaTrader draws the bands from bar index period.
    ExpectLine({E, E, E, 6}, hand.middle, "middle");
    ExpectLine({E, E, E, 6 + 2 * std::sqrt(8.0 / 3)}, hand.upper, "upper");
    ExpectLine({E, E, E, 6 - 2 * std::sqrt(8.0 / 3)}, hand.lower, "lower");

    const Bars bars = Wavy();
    const vxsim::BandsLines bands = vxsim::Bands(bars, 10, 2.5, 0, vxsim::kPriceTypical);
    const Line sd = vxsim::StdDev(bars, 10, 0, vxsim::kMaSma, vxsim::kPriceTypical);
    const Line sma = vxsim::Ma(bars, 10, 0, vxsim::kMaSma, vxsim::kPriceTypical);
    // The loop starts at the period, because bar 9 has a value in sma and sd but not in the bands.
    for (int i = 10; i < 40; ++i) {
        EXPECT_NEAR(sma[i], bands.middle[i], 1e-9);
        EXPECT_NEAR(bands.upper[i] - bands.middle[i], bands.middle[i] - bands.lower[i], 1e-9);
        EXPECT_NEAR(2 * 2.5 * sd[i], bands.upper[i] - bands.lower[i], 1e-9);
    }
}

TEST(Indicators, StdDevIsThePopulationDeviationAroundTheAverage) {
    ExpectLine({E, E, std::sqrt(8.0 / 3), std::sqrt(8.0 / 3)},
               vxsim::StdDev(FromCloses({2, 4, 6, 8}), 3, 0, vxsim::kMaSma, vxsim::kPriceClose), "sma");
    // MetaTrader 5 seeds the EMA of StdDev with the SMA: 4, then 8*0.5 + 4*0.5 = 6.
    const double around6 = std::sqrt((4.0 + 0 + 4) / 3);
    // The seed is what this case pins down. Started from the first close, as Ma does, the average
    // would be 4.5 and 6.25 at the last two bars, and neither deviation would match.
    ExpectLine({E, E, std::sqrt(8.0 / 3), around6},
               vxsim::StdDev(FromCloses({2, 4, 6, 8}), 3, 0, vxsim::kMaEma, vxsim::kPriceClose), "ema");
}

TEST(Indicators, MacdIsTheEmaGapWithAnSmaSignal) {
    const Bars bars = FromCloses({1, 2, 3, 4, 5});
    // EMA(2) = 1, 5/3, 23/9, 95/27, 365/81; EMA(3) = 1, 1.5, 2.25, 3.125, 4.0625.
    const vxsim::MacdLines macd = vxsim::Macd(bars, 2, 3, 2, vxsim::kPriceClose);
    // The gaps follow from the fractions above: 23/9 - 9/4 = 11/36, 95/27 - 25/8 = 85/216 and
    // 365/81 - 65/16 = 575/1296. The main line begins with the slower average at index 2, and the
    // 2-bar signal one bar later.
    const double m2 = 11.0 / 36, m3 = 85.0 / 216, m4 = 575.0 / 1296;
    ExpectLine({E, E, m2, m3, m4}, macd.main, "main");
    ExpectLine({E, E, E, (m2 + m3) / 2, (m3 + m4) / 2}, macd.signal, "signal");
    ExpectLine({E, E, E, m3 - (m2 + m3) / 2, m4 - (m3 + m4) / 2}, vxsim::OsMa(bars, 2, 3, 2, vxsim::kPriceClose),
               "osma");
}

TEST(Indicators, StochasticHandValuesAndRange) {
    const Bars bars{B(10, 8, 9), B(11, 9, 10), B(12, 10, 11), B(11, 9, 9.5), B(13, 10, 12)};
    const vxsim::StochasticLines s = vxsim::Stochastic(bars, 2, 2, 2, vxsim::kMaSma, vxsim::kStoLowHigh);
    // %K over two bars of (close - lowest) / (highest - lowest) sums.
    ExpectLine({E, E, 400.0 / 6, 250.0 / 6, 50}, s.main, "main");
    ExpectLine({E, E, E, (400.0 / 6 + 250.0 / 6) / 2, (250.0 / 6 + 50) / 2}, s.signal, "signal");

    const vxsim::StochasticLines closes = vxsim::Stochastic(bars, 2, 2, 1, vxsim::kMaSma, vxsim::kStoCloseClose);
    // With the close-only price field the range is the closes 11 and 9.5, and the newest close is
    // the lowest, so the result is 0. The low/high field would use 9 to 12 and give a different
    // number.
    EXPECT_NEAR(100.0 * (9.5 - 9.5) / (11 - 9.5), closes.main[3], 1e-12);
    // Four equal closes leave no range to divide by, and 100 is the agreed result.
    ExpectLine({E, 100, 100}, vxsim::Stochastic(FromCloses({4, 4, 4}), 2, 1, 1, 0, 0).main, "flat");

    for (int method = vxsim::kMaSma; method <= vxsim::kMaLwma; ++method) {
        const vxsim::StochasticLines w = vxsim::Stochastic(Wavy(), 5, 3, 3, method, vxsim::kStoLowHigh);
        for (const Line* line : {&w.main, &w.signal})
            for (double v : *line) EXPECT_TRUE(v == E || (v >= 0 && v <= 100)) << v;
    }
}

TEST(Indicators, AtrIsAnSmaOfTheTrueRange) {
    // True ranges from bar 1: 2, 2, 4, and 1, which reaches down to the previous close.
    const Bars bars{B(10, 8, 9), B(11, 9, 10), B(12, 10, 11), B(11, 7, 8), B(9, 8.5, 8.5)};
    // Bar 0 has no previous close and so no true range to count, which puts the first 2-bar
    // average at index 2: (2 + 2) / 2, then (2 + 4) / 2 and (4 + 1) / 2.
    ExpectLine({E, E, 2, 3, 2.5}, vxsim::Atr(bars, 2), "atr");
}

TEST(Indicators, CciMomentumAndWprHandValues) {
    // SMA 2, mean deviation 2/3, 0.015 * 2/3 = 0.01.
    ExpectLine({E, E, 100}, vxsim::Cci(FromCloses({1, 2, 3}), 3, vxsim::kPriceClose), "cci");
    // A mean deviation of zero would divide by zero; the result is 0.
    ExpectLine({E, E, 0}, vxsim::Cci(FromCloses({2, 2, 2}), 3, vxsim::kPriceClose), "flat cci");
    ExpectLine({E, E, 105, 110 * 100 / 102.0}, vxsim::Momentum(FromCloses({100, 102, 105, 110}), 2, vxsim::kPriceClose),
               "momentum");

    const Bars bars{B(10, 8, 9), B(11, 9, 10), B(10, 10, 10), B(10, 10, 10), B(12, 8, 8)};
    // A flat range repeats the previous value.
    ExpectLine({E, -100.0 / 3, -50, -50, -100}, vxsim::Wpr(bars, 2), "wpr");
    for (double v : vxsim::Wpr(Wavy(), 7)) EXPECT_TRUE(v == E || (v >= -100 && v <= 0)) << v;
}

TEST(Indicators, AdxSmoothingDiffersBetweenIadxAndWilder) {
    // Every bar one higher: +DM 1, -DM 0, true range 2, so +DI per bar is 50 and DX is 100.
    Bars bars;
    for (int i = 0; i < 6; ++i) bars.push_back(B(10 + i, 8 + i, 9 + i));

    // iADX: EMAs with k = 2/3 starting from zero at the first bar.
    const vxsim::AdxLines adx = vxsim::Adx(bars, 2);
    // Starting from zero, the smoothing closes two thirds of the gap to 50 per bar, leaving 1/9 of
    // it at bar 2 and 1/27 at bar 3. DX is 100 from bar 1 on, so the main line approaches 100 the
    // same way, and it appears only at twice the period.
    ExpectLine({E, E, 50 * (1 - 1 / 9.0), 50 * (1 - 1 / 27.0), 50 * (1 - 1 / 81.0), 50 * (1 - 1 / 243.0)}, adx.plusDi,
               "+di");
    ExpectLine({E, E, 0, 0, 0, 0}, adx.minusDi, "-di");
    ExpectLine({E, E, E, E, 100 * (1 - 1 / 81.0), 100 * (1 - 1 / 243.0)}, adx.main, "adx");

    // iADXWilder: (previous * (n-1) + value) / n from zero, so the DI ratio is exact at once.
    const vxsim::AdxLines wilder = vxsim::AdxWilder(bars, 2);
    ExpectLine({E, E, E, 50, 50, 50}, wilder.plusDi, "wilder +di");
    ExpectLine({E, E, E, 0, 0, 0}, wilder.minusDi, "wilder -di");
    // Each step halves the distance to 100, and 87.5 is what three steps from zero give. The DI
    // lines begin one bar later than those of Adx.
    ExpectLine({E, E, E, E, 87.5, 93.75}, wilder.main, "wilder adx");

    // An outside bar moves up and down alike and counts neither way; the next bar's +DM 2 over TR 5.
    const Bars outside{B(10, 8, 9), B(11, 7, 9), B(13, 8, 12)};
    // Period 1 makes the smoothing factor 1, so the values are those of the single bar. At bar 2
    // the high rises by 2 over a true range of 13 - 8 = 5, which gives 40.
    ExpectLine({E, 0, 40}, vxsim::Adx(outside, 1).plusDi, "outside +di");
    ExpectLine({E, 0, 0}, vxsim::Adx(outside, 1).minusDi, "outside -di");
    ExpectLine({E, E, 100}, vxsim::Adx(outside, 1).main, "outside adx");
}

TEST(Indicators, ParabolicSarFollowsWilderFromAShortStart) {
    Bars bars;
    for (int i = 0; i < 6; ++i) bars.push_back(B(10 + i, 8 + i, 9 + i));
    // Short at first; bar 2's high crosses the SAR, so it turns long at the lowest low since the start.
    ExpectLine({10, 11, 8, 8.08, 8.08 + 0.04 * (13 - 8.08), 8.2768 + 0.06 * (14 - 8.2768)}, vxsim::Sar(bars, 0.02, 0.2),
               "sar");
    const Line capped = vxsim::Sar(bars, 0.02, 0.03);
    // Bar 3's new high would raise the factor to 0.04, but the limit of 0.03 holds it back.
    EXPECT_NEAR(8.08 + 0.03 * (13 - 8.08), capped[4], 1e-12);
}

TEST(Indicators, EnvelopesDeMarkerAndPowerHandValues) {
    const vxsim::EnvelopesLines env =
        vxsim::Envelopes(FromCloses({100, 100, 100}), 2, vxsim::kMaSma, 0, vxsim::kPriceClose, 1);
    ExpectLine({E, 100, 100}, env.middle, "middle");
    // The deviation is given in percent, so 1 around 100 means 101 and 99.
    ExpectLine({E, 101, 101}, env.upper, "upper");
    ExpectLine({E, 99, 99}, env.lower, "lower");

    // DeMax 1, 0, 2 and DeMin 0, 2, 0 from bar 1.
    const Bars bars{B(10, 8, 9), B(11, 9, 10), B(10, 7, 8), B(12, 8, 10)};
    // At index 2 the averages are 0.5 and 1, giving 0.5 / (0.5 + 1); at index 3 both are 1.
    ExpectLine({E, E, 0.5 / 1.5, 0.5}, vxsim::DeMarker(bars, 2), "demarker");

    Bars flat;
    for (int i = 0; i < 4; ++i) flat.push_back(B(11, 9, 10));
    // The average is 10 and the bars reach from 9 to 11, so bulls are high minus average and bears
    // low minus average, which is negative here.
    ExpectLine({E, E, 1, 1}, vxsim::BullsPower(flat, 2, vxsim::kPriceClose), "bulls");
    ExpectLine({E, E, -1, -1}, vxsim::BearsPower(flat, 2, vxsim::kPriceClose), "bears");
}

TEST(Indicators, VolumeIndicatorsHandValues) {
    const Bars bars{B(10, 10, 10, 10, 1), B(11, 11, 11, 11, 2), B(10.5, 10.5, 10.5, 10.5, 3), B(12, 12, 12, 12, 4)};
    // The sum starts with the first bar's own volume. The close then rises, falls and rises: 1 +
    // 2, 3 - 3, 0 + 4.
    ExpectLine({1, 3, 0, 4}, vxsim::Obv(bars), "obv");
    ExpectLine({10, 30, 0, 40}, vxsim::Obv(bars, vxsim::kPriceClose, vxsim::kVolumeReal), "obv real");
    // Flow up 2 * 11, down 3 * 10.5; then up 4 * 12, down 3 * 10.5.
    ExpectLine({E, E, 100 - 100 / (1 + 22 / 31.5), 100 - 100 / (1 + 48 / 31.5)}, vxsim::Mfi(bars, 2), "mfi");
    // Period 1 leaves the price change itself, multiplied by volume: 2 * 1, 3 * -0.5, 4 * 1.5.
    ExpectLine({E, 2, -1.5, 6}, vxsim::Force(bars, 1, vxsim::kMaSma, vxsim::kPriceClose), "force");

    const Bars ranged{B(12, 8, 11, 10, 100), B(9, 9, 9, 9, 50), B(10, 8, 8, 9, 20)};
    // Bar 0 closes at three quarters of its range: ((11 - 8) - (12 - 11)) / 4 * 100 = 50. Bar 1
    // has no range and adds nothing, and bar 2 closes on its low and takes off its full volume of
    // 20.
    ExpectLine({50, 50, 30}, vxsim::Ad(ranged), "ad");

    const Bars ticks{B(1.1000, 1.0990, 1.0995, 1.0995, 5), B(1.1000, 1.0980, 1.0990, 1.0990, 0)};
    // The first range is 10 points over 5 ticks, so 2. The second bar has volume 0 and repeats
    // that value instead of dividing by it.
    ExpectLine({2, 2}, vxsim::Bwmfi(ticks, 0.0001), "bwmfi");
    ExpectLine({5, 0}, vxsim::Volumes(ticks), "volumes");
}

TEST(Indicators, FractalWaitsForTwoClosedBarsAfterIt) {
    auto highs = [](std::vector<double> hs) {
        Bars bars;
        for (double h : hs) bars.push_back(B(h, h - 1, h - 0.5));
        return bars;
    };
    const Bars seven = highs({1, 2, 5, 2, 1, 0.5, 0.5});
    // The peak at index 2 needs bars 3 and 4 after it, and the last bar of the series counts as
    // still forming.
    ExpectLine({E, E, 5, E, E, E, E}, vxsim::Fractals(seven).upper, "closed");
    // Bar 3 is the lowest low with two lower neighbours on the left only: no down fractal.
    for (double v : vxsim::Fractals(seven).lower) EXPECT_EQ(E, v);
    // With only five bars the second bar after the peak is still forming.
    for (double v : vxsim::Fractals(highs({1, 2, 5, 2, 1})).upper) EXPECT_EQ(E, v);
    // Equal highs before it do not hide it; an equal high after it does.
    ExpectLine({E, E, 5, E, E, E}, vxsim::Fractals(highs({5, 5, 5, 2, 1, 1})).upper, "equal left");
    // The second 5, at index 3, does not qualify either: of the two bars after it, the last one is
    // still forming.
    for (double v : vxsim::Fractals(highs({1, 2, 5, 5, 1, 1})).upper) EXPECT_EQ(E, v);
}

TEST(Indicators, IchimokuSpansLeadAndChikouLags) {
    const Bars bars = Wavy(20);
    const vxsim::IchimokuLines ich = vxsim::Ichimoku(bars, 2, 3, 4);
    // Works out the middle of the highest high and lowest low over `period` bars ending at `last`,
    // separately from the function under test. The caller must keep last - period + 1 at 0 or
    // above.
    auto mid = [&](int last, int period) {
        double hh = bars[last].high, ll = bars[last].low;
        for (int i = last - period + 1; i <= last; ++i) hh = std::max(hh, bars[i].high), ll = std::min(ll, bars[i].low);
        return (hh + ll) / 2;
    };
    EXPECT_EQ(E, ich.tenkan[0]);
    EXPECT_NEAR(mid(1, 2), ich.tenkan[1], 1e-12);
    EXPECT_EQ(E, ich.kijun[1]);
    EXPECT_NEAR(mid(5, 3), ich.kijun[5], 1e-12);
    // The spans are moved forward by the middle period, 3 here, so bar 13 shows what was computed
    // at bar 10.
    EXPECT_NEAR((mid(10, 2) + mid(10, 3)) / 2, ich.spanA[13], 1e-12);
    EXPECT_NEAR(mid(10, 4), ich.spanB[13], 1e-12);
    EXPECT_EQ(E, ich.spanB[5]);  // first value at 3, drawn at 6
    EXPECT_NE(E, ich.spanB[6]);
    EXPECT_EQ(bars[13].close, ich.chikou[10]);
    // Chikou shows the close of three bars later. For bar 17 that would be bar 20, and the 20 bars
    // end at index 19.
    EXPECT_EQ(E, ich.chikou[17]);
}

TEST(Indicators, CompositesAgreeWithWhatTheyAreBuiltFrom) {
    const Bars bars = Wavy(60);
    const Line median = vxsim::PriceLine(bars, vxsim::kPriceMedian);
    const Line ao = vxsim::Ao(bars);
    const Line ac = vxsim::Ac(bars);
    const Line aoSma = vxsim::MaOnSeries(ao, 5, vxsim::kMaSma);
    // The 34-bar average begins at index 33, and the 5-bar average of AO needs four more bars, so
    // 37 is the first index where both lines can be compared.
    for (int i = 37; i < 60; ++i) {
        EXPECT_NEAR(vxsim::MaOnSeries(median, 5, 0)[i] - vxsim::MaOnSeries(median, 34, 0)[i], ao[i], 1e-9);
        EXPECT_NEAR(ao[i] - aoSma[i], ac[i], 1e-9);
    }

    const vxsim::AlligatorLines al = vxsim::Alligator(bars, 13, 8, 8, 5, 5, 3, vxsim::kMaSmma, vxsim::kPriceMedian);
    const vxsim::GatorLines gator = vxsim::Gator(bars, 13, 8, 8, 5, 5, 3, vxsim::kMaSmma, vxsim::kPriceMedian);
    const Line jaw = vxsim::Ma(bars, 13, 8, vxsim::kMaSmma, vxsim::kPriceMedian);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(jaw[i], al.jaw[i]);
    EXPECT_EQ(E, al.jaw[19]);  // first value at bar 12, drawn 8 bars later
    EXPECT_NE(E, al.jaw[20]);
    // The jaw is the last of the three lines to begin. Teeth start at 7 + 5 = 12 and lips at 4 + 3
    // = 7, so from bar 20 on no empty marker enters the differences.
    for (int i = 20; i < 60; ++i) {
        EXPECT_NEAR(std::fabs(al.jaw[i] - al.teeth[i]), gator.upper[i], 1e-12);
        EXPECT_NEAR(-std::fabs(al.teeth[i] - al.lips[i]), gator.lower[i], 1e-12);
    }

    const Line ad = vxsim::Ad(bars);
    const Line cho = vxsim::Chaikin(bars, 3, 10, vxsim::kMaEma);
    const Line fast = vxsim::MaOnSeries(ad, 3, vxsim::kMaEma), slow = vxsim::MaOnSeries(ad, 10, vxsim::kMaEma);
    for (int i = 9; i < 60; ++i) EXPECT_NEAR(fast[i] - slow[i], cho[i], 1e-6);
}

TEST(Indicators, MetaTrader5AveragesHandValues) {
    // AMA: ER 1 on a straight line, so the factor is (2/3)^2 from the close at period - 1.
    ExpectLine({E, E, 2 + 4.0 / 9}, vxsim::Ama(FromCloses({1, 2, 3}), 2, 2, 30, 0, vxsim::kPriceClose), "ama");
    // VIDyA: CMO of +2, +1 is 1, factor 2/3 from the close before the first value.
    ExpectLine({E, E, E, 5 * 2.0 / 3 + 3.0 / 3}, vxsim::Vidya(FromCloses({1, 2, 3, 5}), 2, 2, 0, vxsim::kPriceClose),
               "vidya");

    const Bars flat = FromCloses(std::vector<double>(30, 7));
    // A constant price must come back unchanged, including from Frama, Ama and Vidya, whose
    // smoothing depends on price movement that is zero here.
    for (const Line& line : {vxsim::Dema(flat, 4, 0, 0), vxsim::Tema(flat, 4, 0, 0), vxsim::Frama(flat, 4, 0, 0),
                             vxsim::Ama(flat, 4, 2, 30, 0, 0), vxsim::Vidya(flat, 4, 3, 0, 0)})
        EXPECT_NEAR(7, line.back(), 1e-12);
    EXPECT_NEAR(0, vxsim::Trix(flat, 4, 0).back(), 1e-15);

    // DEMA and TEMA take the lag out of a straight line; TRIX of 1% growth tends to 0.01.
    std::vector<double> line, growth;
    for (int i = 0; i < 300; ++i) line.push_back(100 + i), growth.push_back(100 * std::pow(1.01, i));
    // A 10-bar EMA trails a ramp of slope 1 by 4.5, and the EMA of that EMA by 9. Twice the first
    // minus the second is 399 again, the last price. Three hundred bars let the influence of the
    // start fade below the tolerance.
    EXPECT_NEAR(399, vxsim::Dema(FromCloses(line), 10, 0, 0).back(), 1e-6);
    EXPECT_NEAR(399, vxsim::Tema(FromCloses(line), 10, 0, 0).back(), 1e-6);
    EXPECT_NEAR(0.01, vxsim::Trix(FromCloses(growth), 10, 0).back(), 1e-6);
}

TEST(Indicators, RviOfBullishBarsIsTheirBodyShare) {
    Bars bars;
    for (int i = 0; i < 15; ++i) bars.push_back(B(12 + i, 8 + i, 11 + i, 9 + i));  // body 2 of range 4
    const vxsim::RviLines rvi = vxsim::Rvi(bars, 4);
    for (int i = 0; i < 15; ++i) {
        // The values begin at index 6: three bars more than a 4-bar sum needs, as each term draws
        // on four bars. The signal takes another three.
        EXPECT_EQ(i < 6 ? E : 0.5, rvi.main[i]) << i;
        EXPECT_EQ(i < 9 ? E : 0.5, rvi.signal[i]) << i;
    }
}

// First index holding a value; every earlier one is empty and every later one is not.
TEST(Indicators, ValuesStartExactlyWhereEnoughBarsExist) {
    const Bars bars = Wavy();
    using Fn = std::function<Line()>;
    struct Case {
        const char* name;
        Fn line;
        int first;
    };
    // The last column follows from chaining windows. A 5-bar average starts at 4, Dema applies it
    // twice and starts at 8, Tema three times and starts at 12. The MACD signal starts at 5 + 3 =
    // 8, and stochastic with slowing at 4 + 2 = 6.
    const Case cases[] = {
        {"sma", [&] { return vxsim::Ma(bars, 5, 0, vxsim::kMaSma, 0); }, 4},
        {"ema", [&] { return vxsim::Ma(bars, 5, 0, vxsim::kMaEma, 0); }, 4},
        {"smma", [&] { return vxsim::Ma(bars, 5, 0, vxsim::kMaSmma, 0); }, 4},
        {"lwma", [&] { return vxsim::Ma(bars, 5, 0, vxsim::kMaLwma, 0); }, 4},
        {"rsi", [&] { return vxsim::Rsi(bars, 5, 0); }, 5},
        {"bands", [&] { return vxsim::Bands(bars, 5, 2, 0, 0).upper; }, 5},
        {"stddev", [&] { return vxsim::StdDev(bars, 5, 0, vxsim::kMaEma, 0); }, 4},
        {"macd", [&] { return vxsim::Macd(bars, 3, 6, 4, 0).main; }, 5},
        {"macd signal", [&] { return vxsim::Macd(bars, 3, 6, 4, 0).signal; }, 8},
        {"osma", [&] { return vxsim::OsMa(bars, 3, 6, 4, 0); }, 8},
        {"stochastic", [&] { return vxsim::Stochastic(bars, 5, 3, 3, 0, 0).main; }, 6},
        {"stochastic signal", [&] { return vxsim::Stochastic(bars, 5, 3, 3, vxsim::kMaEma, 0).signal; }, 8},
        {"atr", [&] { return vxsim::Atr(bars, 5); }, 5},
        {"cci", [&] { return vxsim::Cci(bars, 5, vxsim::kPriceTypical); }, 4},
        {"momentum", [&] { return vxsim::Momentum(bars, 5, 0); }, 5},
        {"envelopes", [&] { return vxsim::Envelopes(bars, 5, 0, 0, 0, 0.1).lower; }, 4},
        {"wpr", [&] { return vxsim::Wpr(bars, 5); }, 4},
        {"adx", [&] { return vxsim::Adx(bars, 5).main; }, 10},
        {"adx +di", [&] { return vxsim::Adx(bars, 5).plusDi; }, 5},
        {"adx wilder", [&] { return vxsim::AdxWilder(bars, 5).main; }, 10},
        {"adx wilder -di", [&] { return vxsim::AdxWilder(bars, 5).minusDi; }, 6},
        {"sar", [&] { return vxsim::Sar(bars, 0.02, 0.2); }, 0},
        {"demarker", [&] { return vxsim::DeMarker(bars, 5); }, 5},
        {"force", [&] { return vxsim::Force(bars, 5, vxsim::kMaEma, 0); }, 5},
        {"mfi", [&] { return vxsim::Mfi(bars, 5); }, 5},
        {"obv", [&] { return vxsim::Obv(bars); }, 0},
        {"ao", [&] { return vxsim::Ao(bars); }, 33},
        {"ac", [&] { return vxsim::Ac(bars); }, 37},
        {"bears", [&] { return vxsim::BearsPower(bars, 5, 0); }, 5},
        {"rvi", [&] { return vxsim::Rvi(bars, 5).main; }, 7},
        {"rvi signal", [&] { return vxsim::Rvi(bars, 5).signal; }, 10},
        {"ama", [&] { return vxsim::Ama(bars, 5, 2, 30, 0, 0); }, 5},
        {"dema", [&] { return vxsim::Dema(bars, 5, 0, 0); }, 8},
        {"tema", [&] { return vxsim::Tema(bars, 5, 0, 0); }, 12},
        {"trix", [&] { return vxsim::Trix(bars, 5, 0); }, 12},
        {"frama", [&] { return vxsim::Frama(bars, 5, 0, 0); }, 9},
        {"vidya", [&] { return vxsim::Vidya(bars, 5, 3, 0, 0); }, 7},
        {"chaikin", [&] { return vxsim::Chaikin(bars, 3, 6, vxsim::kMaSma); }, 5},
    };
    for (const Case& c : cases) {
        const Line line = c.line();
        ASSERT_EQ(bars.size(), line.size()) << c.name;
        // Comparing the two conditions checks both sides at once: a value before `first` fails,
        // and so does a hole after it. The 40 is Wavy's default count.
        for (int i = 0; i < 40; ++i) EXPECT_EQ(i < c.first, line[i] == E) << c.name << " at " << i;
    }
}

TEST(Indicators, BadInputGivesEmptyValuesWithoutFailing) {
    const Bars bars = Wavy(12);
    using Fn = std::function<Line(int)>;
    const std::pair<const char*, Fn> all[] = {
        {"ma", [&](int p) { return vxsim::Ma(bars, p, 0, vxsim::kMaLwma, 0); }},
        {"ma on series", [&](int p) { return vxsim::MaOnSeries(vxsim::PriceLine(bars, 0), p, vxsim::kMaEma); }},
        {"rsi", [&](int p) { return vxsim::Rsi(bars, p, 0); }},
        {"bands", [&](int p) { return vxsim::Bands(bars, p, 2, 0, 0).middle; }},
        {"stddev", [&](int p) { return vxsim::StdDev(bars, p, 0, vxsim::kMaSmma, 0); }},
        {"macd", [&](int p) { return vxsim::Macd(bars, p, p, p, 0).signal; }},
        {"stochastic", [&](int p) { return vxsim::Stochastic(bars, p, p, p, 0, 0).signal; }},
        {"atr", [&](int p) { return vxsim::Atr(bars, p); }},
        {"cci", [&](int p) { return vxsim::Cci(bars, p, 0); }},
        {"momentum", [&](int p) { return vxsim::Momentum(bars, p, 0); }},
        {"wpr", [&](int p) { return vxsim::Wpr(bars, p); }},
        {"adx", [&](int p) { return vxsim::Adx(bars, p).main; }},
        {"adx wilder", [&](int p) { return vxsim::AdxWilder(bars, p).plusDi; }},
        {"demarker", [&](int p) { return vxsim::DeMarker(bars, p); }},
        {"rvi", [&](int p) { return vxsim::Rvi(bars, p).signal; }},
        {"force", [&](int p) { return vxsim::Force(bars, p, 0, 0); }},
        {"mfi", [&](int p) { return vxsim::Mfi(bars, p); }},
        {"bulls", [&](int p) { return vxsim::BullsPower(bars, p, 0); }},
        {"ichimoku", [&](int p) { return vxsim::Ichimoku(bars, p, p, p).spanB; }},
        {"alligator", [&](int p) { return vxsim::Alligator(bars, p, 8, p, 5, p, 3, 2, 4).teeth; }},
        {"ama", [&](int p) { return vxsim::Ama(bars, p, p, p, 0, 0); }},
        {"dema", [&](int p) { return vxsim::Dema(bars, p, 0, 0); }},
        {"tema", [&](int p) { return vxsim::Tema(bars, p, 0, 0); }},
        {"trix", [&](int p) { return vxsim::Trix(bars, p, 0); }},
        {"frama", [&](int p) { return vxsim::Frama(bars, p, 0, 0); }},
        {"vidya", [&](int p) { return vxsim::Vidya(bars, p, p, 0, 0); }},
        {"chaikin", [&](int p) { return vxsim::Chaikin(bars, p, p, 0); }},
    };
    for (const auto& [name, fn] : all) {
        // The 13 is one more than the number of bars, the smallest valid period that still cannot
        // give a value. The extreme integers would overflow in plain sums such as period + shift,
        // so a function has to reject them before doing arithmetic.
        for (int period : {0, -1, 13, 1000, INT_MAX, INT_MIN}) {
            const Line line = fn(period);
            // The line keeps one entry per bar even when nothing could be computed, so callers can
            // index it by bar without checking the period first.
            ASSERT_EQ(bars.size(), line.size()) << name << " " << period;
            for (double v : line) EXPECT_EQ(E, v) << name << " " << period;
        }
    }

    // Unknown methods, prices and fields give nothing rather than a guess.
    for (double v : vxsim::Ma(bars, 3, 0, 4, 0)) EXPECT_EQ(E, v);
    for (double v : vxsim::Ma(bars, 3, 0, 0, 7)) EXPECT_EQ(E, v);
    for (double v : vxsim::Stochastic(bars, 3, 3, 3, 0, 2).main) EXPECT_EQ(E, v);
    for (double v : vxsim::Sar(bars, -0.02, 0.2)) EXPECT_EQ(E, v);
    // A point size of 0 would be a divisor here.
    for (double v : vxsim::Bwmfi(bars, 0)) EXPECT_EQ(E, v);

    // No bars, and bars that are all NaN.
    EXPECT_TRUE(vxsim::Sar({}, 0.02, 0.2).empty());
    EXPECT_TRUE(vxsim::Fractals({}).upper.empty());
    // B copies the NaN close into the open, so no price is usable. The results must be the empty
    // marker and not NaN, which would fail the comparison because NaN equals nothing.
    Bars broken(8, B(NAN, NAN, NAN));
    for (double v : vxsim::Rsi(broken, 2, 0)) EXPECT_EQ(E, v);
    for (double v : vxsim::Sar(broken, 0.02, 0.2)) EXPECT_EQ(E, v);
    for (double v : vxsim::Ichimoku(broken, 1, 1, 1).chikou) EXPECT_EQ(E, v);
    // Huge shifts leave nothing rather than reading outside the line.
    for (double v : vxsim::Ma(bars, 2, INT_MAX, 0, 0)) EXPECT_EQ(E, v);
    // INT_MIN has no positive counterpart in an int, so the shift cannot simply be negated to
    // bound the loop.
    for (double v : vxsim::Ma(bars, 2, INT_MIN, 0, 0)) EXPECT_EQ(E, v);
}

}  // namespace
