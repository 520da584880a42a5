/*
 * Checks the indicator engine against indicators computed in one go over a complete series. A
 * chart is cut from a fixed synthetic history with its last bar still forming. Reference values
 * come from ComputeIndicator, from plain functions such as Ma, or from a newly built engine, while
 * the engine under test is read through Value for MQL4 calls and through Create and Copy for MQL5
 * handles. Shifts count back from the forming bar, so shift s is index n - 1 - s of an
 * oldest-first reference line. Other tests cover caching across ticks, argument numbering,
 * rejected calls, handle counting and the OnArray functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/bars.h"
#include "sim/indicator_engine.h"

namespace {

using vxsim::Bar;
using vxsim::Bars;
using vxsim::ChartView;
using vxsim::IndicatorDef;
using vxsim::IndicatorEngine;
using vxsim::IndicatorLanguage;
using vxsim::kEmptyValue;
using vxsim::Line;

constexpr IndicatorLanguage kMql4 = IndicatorLanguage::kMql4;
constexpr IndicatorLanguage kMql5 = IndicatorLanguage::kMql5;

// The bars are built on the first call and live until the program ends, because ChartAt stores a
// pointer to them in the chart. The count must stay above the largest position passed to ChartAt,
// 8500 here, since that bar is read by index.
const Bars& History() {
    static const Bars bars = [] {
        vxsim::SyntheticOptions options;
        options.seed = 7;
        options.count = 9000;
        return vxsim::SyntheticBars(options);
    }();
    return bars;
}

// The chart at bar `closed`, that bar formed as far as its open, low and a close in between.
ChartView ChartAt(std::size_t closed) {
    ChartView chart;
    // The chart points at the complete history, so bars later than `closed` are reachable through
    // it. They are this chart's future, and a value that used them would differ from the
    // reference, which stops at the forming bar.
    chart.bars = &History();
    chart.closed = closed;
    chart.forming = History()[closed];
    // With an open of 1.2000 and a low of 1.1980 the close becomes 1.1990 and the high 1.2000. The
    // high must be set after the close, as it is taken from it.
    chart.forming.close = (chart.forming.open + chart.forming.low) / 2;
    chart.forming.high = std::max(chart.forming.open, chart.forming.close);
    chart.forming.tickVolume = 3;
    return chart;
}

// Builds the reference series: the first `closed` bars and then the forming one, closed + 1 in
// all. Shift 0 is therefore index `closed`, and shift `closed` is the first bar of the history.
Bars Whole(const ChartView& chart) {
    Bars bars(chart.bars->begin(), chart.bars->begin() + static_cast<std::ptrdiff_t>(chart.closed));
    bars.push_back(chart.forming);
    return bars;
}

// One call as a script would make it. Periods, methods, prices and deviations all travel as
// doubles, in the order and numbering of the given language.
struct Call {
    IndicatorLanguage language;
    std::string name;
    std::vector<double> args;
};

// Indicators with long memory and path dependence among them: the window must not show.
const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        {kMql4, "iMA", {200, 0, 1, 0}},  // EMA
        {kMql4, "iMA", {50, 3, 2, 5}},   // SMMA, shifted, typical price
        {kMql4, "iMA", {20, -2, 3, 6}},  // LWMA
        {kMql4, "iRSI", {14, 0}},
        {kMql4, "iBands", {20, 2.0, 0, 0}},
        {kMql4, "iMACD", {12, 26, 9, 0}},
        {kMql4, "iStochastic", {5, 3, 3, 1, 0}},
        {kMql4, "iADX", {14, 0}},
        {kMql4, "iSAR", {0.02, 0.2}},
        {kMql4, "iOBV", {0}},
        {kMql4, "iAD", {}},
        {kMql4, "iIchimoku", {9, 26, 52}},
        {kMql4, "iGator", {13, 8, 8, 5, 5, 3, 2, 4}},
        {kMql4, "iStdDev", {20, 0, 1, 0}},
        {kMql4, "iWPR", {14}},
        {kMql4, "iAC", {}},
        {kMql4, "iBWMFI", {}},
        {kMql4, "iForce", {13, 1, 0}},
        {kMql5, "iADXWilder", {14}},
        {kMql5, "iAMA", {9, 2, 30, 0, 1}},
        {kMql5, "iVIDyA", {9, 12, 0, 1}},
        {kMql5, "iFrAMA", {14, 0, 1}},
        {kMql5, "iTEMA", {30, 0, 1}},
        {kMql5, "iTriX", {14, 1}},
        {kMql5, "iChaikin", {3, 10, 1, 0}},
        {kMql5, "iOBV", {0}},
        {kMql5, "iEnvelopes", {14, 0, 0, 1, 0.1}},
        {kMql5, "iBWMFI", {0}},
        {kMql5, "iAO", {}},
    };
    return calls;
}

// The empty marker has to match exactly, in both directions: a number where nothing is expected
// fails, and so does the marker where a number is expected. The ASSERT leaves only this helper, so
// the calling test goes on with its next value.
void ExpectClose(double expected, double actual, const std::string& what) {
    if (expected == kEmptyValue) {
        EXPECT_EQ(kEmptyValue, actual) << what;
        return;
    }
    ASSERT_NE(kEmptyValue, actual) << what;
    // The tolerance is relative for large values and absolute below 1. A price of 1.1 may be off
    // by 1e-8, a volume sum of 50000 by 5e-4.
    EXPECT_NEAR(expected, actual, 1e-8 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(IndicatorEngine, WindowMatchesTheWholeChart) {
    // At 30 the chart has 31 bars, too few for the 200-period average, so empty results are
    // compared as well. The two later positions leave thousands of bars before the chart's end,
    // where a result computed from a shortened window could drift from the full one.
    for (const std::size_t closed : {std::size_t{30}, std::size_t{4000}, std::size_t{8500}}) {
        const ChartView chart = ChartAt(closed);
        const Bars whole = Whole(chart);
        const int n = static_cast<int>(whole.size());
        // One engine serves the whole list at this position, so mixing up the cached results of
        // two calls would show as a wrong value.
        IndicatorEngine engine;
        for (const Call& call : Calls()) {
            IndicatorDef def;
            ASSERT_TRUE(vxsim::DefineIndicator(call.language, call.name, call.args.data(),
                                               static_cast<int>(call.args.size()), &def))
                << call.name;
            const std::vector<Line> full = vxsim::ComputeIndicator(def, whole, chart.point);
            // MQL4 calls are made by name on each read and need no handle; the -1 is not used for
            // them.
            const int handle = call.language == kMql5
                                   ? engine.Create(call.name, call.args.data(), static_cast<int>(call.args.size()))
                                   : -1;
            for (int line = 0; line < def.lines; ++line) {
                for (const int shift : {0, 1, 2, 9, 27, 400}) {
                    // Shift n - 1 is the first bar. With 31 bars this drops shift 400, which would
                    // otherwise index the reference line below zero.
                    if (shift >= n) continue;
                    const std::string what = call.name + " line " + std::to_string(line) + " shift " +
                                             std::to_string(shift) + " at " + std::to_string(closed);
                    // A line number that the definition counts but that holds no data yields an
                    // empty vector. The engine is expected to answer the empty marker there.
                    const double expected = full[line].empty() ? kEmptyValue : full[line][n - 1 - shift];
                    if (call.language == kMql4) {
                        ExpectClose(expected,
                                    engine.Value(call.name, call.args.data(), static_cast<int>(call.args.size()), line,
                                                 shift, chart),
                                    what);
                    } else {
                        double value = 0;
                        // Copy reports one element copied even when that element is the empty
                        // marker; a missing value is not an error of the call.
                        ASSERT_EQ(1, engine.Copy(handle, line, shift, 1, &value, chart)) << what;
                        ExpectClose(expected, value, what);
                    }
                }
            }
        }
    }
}

// Start 2 and count 5 on 501 bars cover indexes 494 to 498. The bar nearest to the present, index
// 498, has to land in out[4], not in out[0].
TEST(IndicatorEngine, CopyBufferReturnsOldestFirstAndClipsAtTheFirstBar) {
    const ChartView chart = ChartAt(500);
    const Bars whole = Whole(chart);
    IndicatorEngine engine;
    const double args[] = {14, 0, 1, 1};  // EMA of the close, MQL5 numbering
    const int handle = engine.Create("iMA", args, 4);
    ASSERT_GE(handle, 0);
    const Line full = vxsim::Ma(whole, 14, 0, vxsim::kMaEma, vxsim::kPriceClose);
    std::vector<double> out(600, -1);
    ASSERT_EQ(5, engine.Copy(handle, 0, 2, 5, out.data(), chart));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(full[whole.size() - 7 + i], out[i], 1e-12) << i;
    // More than the chart holds: what there is, down to the first bar.
    EXPECT_EQ(491, engine.Copy(handle, 0, 10, 600, out.data(), chart));
    // Start 10 is index 490, so 491 values remain down to index 0. They are compared exactly,
    // which includes the 13 empty entries before a 14-period average has its first value.
    for (int i = 0; i < 491; ++i) EXPECT_EQ(full[i], out[i]) << i;
    // The 501 bars have shifts 0 to 500, so a start of 501 has nothing to copy and is an error,
    // unlike a range that is only partly beyond the first bar.
    EXPECT_EQ(-1, engine.Copy(handle, 0, 501, 1, out.data(), chart));
    EXPECT_EQ(501, engine.BarsCalculated(handle, chart));
}

// Computations() counts the engine's calculations, and the test follows it through repeated reads,
// a deeper read and two price changes. The order of the reads matters, because each expected count
// includes those before it.
TEST(IndicatorEngine, OneComputationPerTickForAllShiftsAndLines) {
    ChartView chart = ChartAt(6000);
    IndicatorEngine engine;
    const double bands[] = {20, 2, 0, 0};
    for (int shift = 0; shift < 20; ++shift)
        for (int line = 0; line < 3; ++line) engine.Value("iBands", bands, 4, line, shift, chart);
    // Sixty reads, 20 shifts on 3 lines, share one calculation. The key must therefore not contain
    // the line or the shift.
    EXPECT_EQ(1, engine.Computations());
    // Further back than the window reaches: computed again, then that depth is covered.
    engine.Value("iBands", bands, 4, 0, 500, chart);
    engine.Value("iBands", bands, 4, 0, 499, chart);
    EXPECT_EQ(2, engine.Computations());
    // A new tick of the same bar changes the forming bar: the cached values go.
    const double before = engine.Value("iBands", bands, 4, 0, 0, chart);
    chart.forming.close += 0.001;
    const double after = engine.Value("iBands", bands, 4, 0, 0, chart);
    EXPECT_EQ(3, engine.Computations());
    // The middle line is a 20-bar average that includes the forming close, so raising that close
    // by 0.001 raises the average by 0.00005.
    EXPECT_NEAR(0.001 / 20, after - before, 1e-12);
    // Another shift of the same tick reuses it, and so do the closed bars on the next tick.
    engine.Value("iBands", bands, 4, 2, 5, chart);
    chart.forming.close += 0.001;
    engine.Value("iBands", bands, 4, 1, 1, chart);
    // The last read is of shift 1, a closed bar that the new forming close cannot alter. The count
    // stays at 3 although the tick is new.
    EXPECT_EQ(3, engine.Computations());
}

// Values read on the ticks of one bar, in any order of shifts, are those of a fresh computation;
// lines fed by later bars (a negative shift, Chikou, fractals) follow the forming bar too.
TEST(IndicatorEngine, TicksOfOneBarGiveFreshValues) {
    const std::vector<Call> calls = {
        {kMql4, "iMA", {10, 0, 0, 0}},     {kMql4, "iMA", {10, -1, 0, 0}}, {kMql4, "iMA", {10, -3, 1, 0}},
        {kMql4, "iIchimoku", {9, 26, 52}}, {kMql4, "iFractals", {}},       {kMql4, "iOBV", {0}},
        {kMql4, "iSAR", {0.02, 0.2}},
    };
    // This engine lives through the four ticks and carries over what it cached on earlier ones.
    // The expected values come from an engine created for a single read, which has nothing to
    // carry over.
    IndicatorEngine engine;
    ChartView chart = ChartAt(2000);
    const Bar bar = History()[2000];
    // The bar is replayed as a path of four prices. At tick 0 high and low both equal the open; at
    // tick 1 the low is reached and the high is still the open. The `tick + 1` below is an
    // exclusive end, so the current price counts.
    const double prices[] = {bar.open, bar.low, bar.high, bar.close};
    chart.forming = bar;
    for (int tick = 0; tick < 4; ++tick) {
        chart.forming.close = prices[tick];
        chart.forming.high = *std::max_element(prices, prices + tick + 1);
        chart.forming.low = *std::min_element(prices, prices + tick + 1);
        chart.forming.tickVolume = tick + 1;
        for (const Call& call : calls) {
            IndicatorDef def;
            ASSERT_TRUE(
                vxsim::DefineIndicator(kMql4, call.name, call.args.data(), static_cast<int>(call.args.size()), &def));
            // A closed bar is read first, then a deep one, and the forming bar only fourth. With a
            // shift of -1 the average shown at bar 1 is that of the forming bar, so treating shift
            // 1 as settled would leave a stale value; -3 does the same at bar 3, and Chikou at bar
            // 26.
            for (const int shift : {1, 26, 3, 0, 2}) {
                for (int line = 0; line < def.lines; ++line) {
                    IndicatorEngine fresh;
                    const int count = static_cast<int>(call.args.size());
                    const std::string what = call.name + " " + std::to_string(call.args.empty() ? 0.0 : call.args.front()) +
                                             " tick " + std::to_string(tick) + " shift " + std::to_string(shift) +
                                             " line " + std::to_string(line);
                    ExpectClose(fresh.Value(call.name, call.args.data(), count, line, shift, chart),
                                engine.Value(call.name, call.args.data(), count, line, shift, chart), what);
                }
            }
        }
    }
}

// MQL5's argument orders, applied prices from 1 and buffer numbers, against MQL4's.
TEST(IndicatorEngine, Mql5ArgumentsAndBuffersMatchMql4) {
    const ChartView chart = ChartAt(3000);
    // The same line of one indicator, written in both languages. The applied price goes up by one
    // from MQL4 to MQL5, and iBands and iEnvelopes also swap arguments: {20, 2.5, 1, 0} becomes
    // {20, 1, 2.5, 1}, with the shift ahead of the deviation.
    struct Pair {
        std::string name;
        std::vector<double> mql4Args;
        int mql4Line;
        std::vector<double> mql5Args;
        int mql5Buffer;
    };
    const std::vector<Pair> pairs = {
        {"iMA", {14, 2, 1, 4}, 0, {14, 2, 1, 5}, 0},                                 // PRICE_MEDIAN
        {"iBands", {20, 2.5, 1, 0}, 0, {20, 1, 2.5, 1}, 0},                          // MODE_MAIN / BASE_LINE
        {"iBands", {20, 2.5, 1, 0}, 1, {20, 1, 2.5, 1}, 1},                          // upper
        {"iBands", {20, 2.5, 1, 0}, 2, {20, 1, 2.5, 1}, 2},                          // lower
        {"iEnvelopes", {14, 1, 3, 0, 0.2}, 1, {14, 3, 1, 1, 0.2}, 0},                // upper
        {"iEnvelopes", {14, 1, 3, 0, 0.2}, 2, {14, 3, 1, 1, 0.2}, 1},                // lower
        {"iAlligator", {13, 8, 8, 5, 5, 3, 2, 4}, 1, {13, 8, 8, 5, 5, 3, 2, 5}, 0},  // jaw
        {"iAlligator", {13, 8, 8, 5, 5, 3, 2, 4}, 3, {13, 8, 8, 5, 5, 3, 2, 5}, 2},  // lips
        {"iGator", {13, 8, 8, 5, 5, 3, 2, 4}, 2, {13, 8, 8, 5, 5, 3, 2, 5}, 2},      // lower histogram
        {"iIchimoku", {9, 26, 52}, 4, {9, 26, 52}, 3},                               // Senkou span B
        {"iFractals", {}, 2, {}, 1},                                                 // lower
        {"iADX", {14, 0}, 2, {14}, 2},                                               // -DI
        {"iMACD", {12, 26, 9, 6}, 1, {12, 26, 9, 7}, 1},                             // signal, weighted price
        {"iStochastic", {5, 3, 3, 0, 1}, 1, {5, 3, 3, 0, 1}, 1},                     // signal
        {"iRSI", {14, 1}, 0, {14, 2}, 0},                                            // PRICE_OPEN
        {"iStdDev", {20, 0, 0, 0}, 0, {20, 0, 0, 1}, 0},
    };
    IndicatorEngine engine;
    for (const Pair& p : pairs) {
        // Rows that repeat a name and its MQL5 arguments, such as the three for iBands, receive
        // the same handle and differ in the buffer they read.
        const int handle = engine.Create(p.name, p.mql5Args.data(), static_cast<int>(p.mql5Args.size()));
        ASSERT_GE(handle, 0) << p.name;
        for (const int shift : {0, 3, 60}) {
            double value = 0;
            ASSERT_EQ(1, engine.Copy(handle, p.mql5Buffer, shift, 1, &value, chart)) << p.name;
            const double expected =
                engine.Value(p.name, p.mql4Args.data(), static_cast<int>(p.mql4Args.size()), p.mql4Line, shift, chart);
            // Some reads have no value, for instance a fractal on the forming bar, and then both
            // languages must agree on the empty marker.
            if (expected == kEmptyValue)
                EXPECT_EQ(kEmptyValue, value) << p.name << " shift " << shift;
            else
                EXPECT_DOUBLE_EQ(expected, value) << p.name << " buffer " << p.mql5Buffer << " shift " << shift;
        }
    }
}

TEST(IndicatorEngine, BadCallsGiveEmptyValueOrInvalidHandle) {
    const ChartView chart = ChartAt(300);
    IndicatorEngine engine;
    struct Bad {
        IndicatorLanguage language;
        std::string name;
        std::vector<double> args;
    };
    // Each entry breaks one rule: the name, the argument count, a range, or a finite value. The
    // 1e12 period does not fit an int, so it has to be refused before it is converted.
    const std::vector<Bad> bad = {
        {kMql4, "iNothing", {14}},
        {kMql4, "iMA", {14, 0, 1}},        // too few arguments
        {kMql4, "iMA", {14, 0, 1, 0, 0}},  // too many
        {kMql4, "iMA", {0, 0, 1, 0}},      // period 0
        {kMql4, "iMA", {-5, 0, 1, 0}},
        {kMql4, "iMA", {14, 0, 7, 0}},  // no such method
        {kMql4, "iMA", {14, 0, 1, 7}},  // MQL4 prices end at 6
        {kMql5, "iMA", {14, 0, 1, 0}},  // MQL5 prices start at 1
        {kMql4, "iRSI", {NAN, 0}},
        {kMql4, "iRSI", {1e12, 0}},
        {kMql4, "iSAR", {INFINITY, 0.2}},
        {kMql4, "iBands", {20, NAN, 0, 0}},
        {kMql4, "iDEMA", {14, 0, 0}},             // MetaTrader 5 only
        {kMql5, "iStochastic", {5, 3, 3, 0, 2}},  // no such price field
        {kMql5, "iMAOnArray", {14, 0, 0}},
    };
    for (const Bad& b : bad) {
        if (b.language == kMql4)
            EXPECT_EQ(kEmptyValue, engine.Value(b.name, b.args.data(), static_cast<int>(b.args.size()), 0, 0, chart))
                << b.name;
        else
            EXPECT_EQ(-1, engine.Create(b.name, b.args.data(), static_cast<int>(b.args.size()))) << b.name;
    }
    const double ma[] = {14, 0, 1, 0};
    EXPECT_EQ(kEmptyValue, engine.Value("iMA", ma, 4, 1, 0, chart));  // no line 1
    EXPECT_EQ(kEmptyValue, engine.Value("iMA", ma, 4, -1, 0, chart));
    EXPECT_EQ(kEmptyValue, engine.Value("iMA", ma, 4, 0, -1, chart));
    // With 301 bars the oldest one is at shift 300.
    EXPECT_EQ(kEmptyValue, engine.Value("iMA", ma, 4, 0, 301, chart));  // before the first bar
    EXPECT_EQ(kEmptyValue, engine.Value("iMA", nullptr, 4, 0, 0, chart));
    EXPECT_EQ(kEmptyValue, engine.Value("iAlligator", nullptr, 0, 0, 0, chart));
    const double alligator[] = {13, 8, 8, 5, 5, 3, 2, 4};
    EXPECT_EQ(kEmptyValue, engine.Value("iAlligator", alligator, 8, 0, 0, chart));  // modes start at 1
    EXPECT_NE(kEmptyValue, engine.Value("iAlligator", alligator, 8, 1, 0, chart));

    double out[4];
    const double ma5[] = {14, 0, 1, 1};
    const int handle = engine.Create("iMA", ma5, 4);
    // One handle exists at this point, and 0 has to be refused like the others, so handles do not
    // start at 0.
    for (const int h : {-1, 0, handle + 1, 1 << 30}) {
        EXPECT_EQ(-1, engine.Copy(h, 0, 0, 1, out, chart)) << h;
        EXPECT_EQ(-1, engine.BarsCalculated(h, chart)) << h;
        EXPECT_FALSE(engine.Release(h)) << h;
    }
    EXPECT_EQ(-1, engine.Copy(handle, 1, 0, 1, out, chart));  // no buffer 1
    EXPECT_EQ(-1, engine.Copy(handle, 0, -1, 1, out, chart));
    EXPECT_EQ(-1, engine.Copy(handle, 0, 0, 0, out, chart));
    EXPECT_EQ(-1, engine.Copy(handle, 0, 0, 1, nullptr, chart));
}

// Create with an equal name and equal arguments returns the existing handle and adds a holder. Two
// creations therefore need two releases: after the first the handle still answers, after the
// second it is invalid, and a third release reports false. A handle with another period is not
// affected.
TEST(IndicatorEngine, HandlesAreSharedUntilEveryCopyIsReleased) {
    const ChartView chart = ChartAt(300);
    IndicatorEngine engine;
    const double a[] = {14, 0, 1, 1}, b[] = {15, 0, 1, 1};
    const int first = engine.Create("iMA", a, 4);
    EXPECT_EQ(first, engine.Create("iMA", a, 4));
    const int other = engine.Create("iMA", b, 4);
    EXPECT_NE(first, other);
    EXPECT_NE(first, engine.Create("iRSI", a, 2));
    EXPECT_TRUE(engine.Release(first));
    EXPECT_EQ(301, engine.BarsCalculated(first, chart));  // one copy still held
    EXPECT_TRUE(engine.Release(first));
    EXPECT_EQ(-1, engine.BarsCalculated(first, chart));
    EXPECT_FALSE(engine.Release(first));
    EXPECT_EQ(301, engine.BarsCalculated(other, chart));
}

TEST(IndicatorEngine, OnArrayReadsValuesOldestFirstAndBreaksAtEmptyValues) {
    std::vector<double> values;
    for (int i = 0; i < 5000; ++i) values.push_back(1.1 + 0.01 * std::sin(i * 0.05) + 0.0001 * (i % 7));
    const int total = static_cast<int>(values.size());
    struct Case {
        std::string name;
        std::vector<double> args;
        int line;
        Line full;
    };
    // Bars whose four prices all equal the array value let the bar-based functions supply the
    // expected lines for the array-based ones.
    Bars bars;
    for (double v : values) {
        Bar bar;
        bar.open = bar.high = bar.low = bar.close = v;
        bars.push_back(bar);
    }
    // The argument orders differ between the two sides: iMAOnArray takes period, shift, method, so
    // {10, 2, 1} is an EMA moved by 2, while MaOnSeries takes the shift last.
    const std::vector<Case> cases = {
        {"iMAOnArray", {30, 0, 2}, 0, vxsim::MaOnSeries(values, 30, vxsim::kMaSmma)},
        {"iMAOnArray", {10, 2, 1}, 0, vxsim::MaOnSeries(values, 10, vxsim::kMaEma, 2)},
        {"iRSIOnArray", {14}, 0, vxsim::Rsi(bars, 14, vxsim::kPriceClose)},
        {"iBandsOnArray", {20, 2, 0}, 2, vxsim::Bands(bars, 20, 2, 0, vxsim::kPriceClose).lower},
        {"iEnvelopesOnArray", {20, 1, 0, 0.5}, 1, vxsim::Envelopes(bars, 20, 1, 0, vxsim::kPriceClose, 0.5).upper},
        {"iStdDevOnArray", {20, 0, 1}, 0, vxsim::StdDev(bars, 20, 0, 1, vxsim::kPriceClose)},
        {"iCCIOnArray", {14}, 0, vxsim::Cci(bars, 14, vxsim::kPriceClose)},
        {"iMomentumOnArray", {14}, 0, vxsim::Momentum(bars, 14, vxsim::kPriceClose)},
    };
    for (const Case& c : cases) {
        // Shift 4990 is index 9, too early for each of these periods, so that round compares empty
        // markers. The other two rounds compare numbers.
        for (const int shift : {0, 5, 4990}) {
            const double value = vxsim::OnArrayValue(c.name, values.data(), total, c.args.data(),
                                                     static_cast<int>(c.args.size()), c.line, shift);
            ExpectClose(c.full[total - 1 - shift], value, c.name + " shift " + std::to_string(shift));
        }
    }
    // An empty value starts the average again, as MaOnSeries does.
    values[total - 4] = kEmptyValue;
    const double sma[] = {3, 0, 0};
    EXPECT_EQ(kEmptyValue, vxsim::OnArrayValue("iMAOnArray", values.data(), total, sma, 3, 0, 1));
    EXPECT_NEAR((values[total - 3] + values[total - 2] + values[total - 1]) / 3,
                vxsim::OnArrayValue("iMAOnArray", values.data(), total, sma, 3, 0, 0), 1e-12);
    EXPECT_EQ(kEmptyValue, vxsim::OnArrayValue("iMAOnArray", values.data(), total, sma, 3, 0, total));
    EXPECT_EQ(kEmptyValue, vxsim::OnArrayValue("iMAOnArray", nullptr, total, sma, 3, 0, 0));
    EXPECT_EQ(kEmptyValue, vxsim::OnArrayValue("iMA", values.data(), total, sma, 3, 0, 0));
}

}  // namespace
