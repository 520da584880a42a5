/*
 * Tests price bars from end to end: reading them from exported CSV text and files, writing them
 * back, replaying a bar as ticks and generating synthetic series from a seed. The reading tests
 * run tables of input against bars built with MakeBar and compared with SameBar, or against the
 * message that ErrorOf catches from the exception. The synthetic tests each generate their own
 * series and measure it, first for exact repeatability and validity, then for market traits such
 * as trends, gaps and quiet hours. Those traits are statistical, so their limits leave room for
 * chance, yet a fixed seed makes each result repeatable. No test depends on another having run.
 */
#include "sim/bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vxsim::Bar;
using vxsim::Bars;

// Midnight UTC in seconds since 1970; the expected times below are offsets from it.
constexpr std::int64_t kJan2nd2024 = 1704153600;  // a Tuesday
// Both in seconds, the unit of Bar::time.
constexpr std::int64_t kHour = 3600, kDay = 86400;

// Mind the order of the last three: spread comes before real volume, while the MetaTrader 5 export
// puts VOL before SPREAD. A row ending in 1234, 50, 12 is therefore expected as 1234, 12, 50.
// Volumes and spread left out are zero, which is what the reader must give for columns the text
// lacks.
Bar MakeBar(std::int64_t time, double open, double high, double low, double close, std::int64_t tickVolume = 0,
            int spread = 0, std::int64_t realVolume = 0) {
    Bar bar;
    bar.time = time, bar.open = open, bar.high = high, bar.low = low, bar.close = close;
    bar.tickVolume = tickVolume, bar.spread = spread, bar.realVolume = realVolume;
    return bar;
}

// Compares prices exactly, with no tolerance: the reader has to arrive at the same double as the
// literal in the test. It also serves std::equal as the predicate for whole series.
bool SameBar(const Bar& a, const Bar& b) {
    return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
           a.tickVolume == b.tickVolume && a.spread == b.spread && a.realVolume == b.realVolume;
}

// One line per bar for failure messages. std::to_string prints six decimals, so two prices that
// differ by less may look the same here although SameBar tells them apart.
std::string Describe(const Bars& bars) {
    std::string out;
    for (const Bar& b : bars)
        out += std::to_string(b.time) + " " + std::to_string(b.open) + " " + std::to_string(b.high) + " " +
               std::to_string(b.low) + " " + std::to_string(b.close) + " tv" + std::to_string(b.tickVolume) + " sp" +
               std::to_string(b.spread) + " rv" + std::to_string(b.realVolume) + "\n";
    return out;
}

// Puts the byte order mark FF FE in front and a zero byte after each character, low byte first.
// This is right for ASCII only, where the high byte is zero.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += c, out += '\0';
    return out;
}

// Day 0 of the epoch was a Thursday, hence the 4. For 1704153600 the day number is 19724, and
// 19728 % 7 is 2, a Tuesday. Holds for times from 1970 on; the remainder of a negative number
// would be negative.
int Weekday(std::int64_t time) { return int((time / kDay + 4) % 7); }  // 0 Sunday

// Turns a refusal into its message so that it can be compared as text. Only runtime_error is
// caught; an exception of another kind passes through and fails the test. Input that is accepted
// gives "(no error)", which matches none of the expected messages.
std::string ErrorOf(const std::string& text, const std::string& source = "", std::size_t maxBars = vxsim::kMaxBars) {
    try {
        vxsim::ReadBarsCsv(text, source, maxBars);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(BarsCsv, ReadsTheFormsTradersExport) {
    const std::int64_t t = kJan2nd2024;
    // The rows also fix what missing columns mean. Without a time column a bar starts at midnight,
    // and without a spread column the spread is 0. A header that says just Volume fills both tick
    // and real volume, 7 and 7 in the UTF-16 row, while a file without a header fills tick volume
    // alone.
    struct Case {
        const char* name;
        std::string text;
        Bars expected;
    } cases[] = {
        {"MetaTrader 4 History Center",
         "2024.01.02,00:00,1.10000,1.10100,1.09900,1.10050,1234\n"
         "2024.01.02,01:00,1.10050,1.10080,1.10010,1.10020,987\n",
         {MakeBar(t, 1.1, 1.101, 1.099, 1.1005, 1234), MakeBar(t + kHour, 1.1005, 1.1008, 1.1001, 1.1002, 987)}},
        {"MetaTrader 5 with CRLF, spread and real volume",
         "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\r\n"
         "2024.01.02\t00:00:00\t1.10000\t1.10100\t1.09900\t1.10050\t1234\t50\t12\r\n"
         "2024.01.02\t00:15:30\t1.10050\t1.10080\t1.10010\t1.10020\t987\t0\t9\r\n",
         {MakeBar(t, 1.1, 1.101, 1.099, 1.1005, 1234, 12, 50),
          MakeBar(t + 15 * 60 + 30, 1.1005, 1.1008, 1.1001, 1.1002, 987, 9, 0)}},
        {"MetaTrader 5 daily: no time column, own column order, semicolons",
         "<CLOSE>;<DATE>;<SPREAD>;<LOW>;<HIGH>;<OPEN>;<TICKVOL>\n"
         "1.10050;2024.01.02;7;1.09900;1.10100;1.10000;50000\n"
         "1.10200;2024.01.03;8;1.10000;1.10300;1.10050;48000\n",
         {MakeBar(t, 1.1, 1.101, 1.099, 1.1005, 50000, 7), MakeBar(t + kDay, 1.1005, 1.103, 1.1, 1.102, 48000, 8)}},
        {"byte order mark, dashes, slashes, seconds, blank lines, no final newline",
         "\xEF\xBB\xBF"
         "2024-01-02,00:00:00,1.1,1.101,1.099,1.1005,1\n\n"
         "  \n2024/01/02, 01:00 ,1.1005,1.1008,1.1001,1.1002,2",
         {MakeBar(t, 1.1, 1.101, 1.099, 1.1005, 1), MakeBar(t + kHour, 1.1005, 1.1008, 1.1001, 1.1002, 2)}},
        {"UTF-16 with a header in words and the time in the date column",
         Utf16Le("Date,Open,High,Low,Close,Volume\r\n2024.02.29 13:45:30,150.1,150.2,150,150.05,7\r\n"),
         {MakeBar(1709214330, 150.1, 150.2, 150, 150.05, 7, 0, 7)}},
        {"old Mac line ends and quoted fields",
         "\"2024.01.02\",\"00:00\",1.1,1.1,1.1,1.1,1\r2024.01.02,00:01,1.1,1.1,1.1,1.1,1\r",
         {MakeBar(t, 1.1, 1.1, 1.1, 1.1, 1), MakeBar(t + 60, 1.1, 1.1, 1.1, 1.1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bars bars;
        // The message after << is evaluated only on failure; ErrorOf then parses the text a second
        // time to show what the reader complained about.
        ASSERT_NO_THROW(bars = vxsim::ReadBarsCsv(c.text)) << ErrorOf(c.text);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(bars.size(), c.expected.size());
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_TRUE(SameBar(bars[i], c.expected[i])) << "bar " << i << "\n"
                                                         << Describe({bars[i]}) << "expected\n"
                                                         << Describe({c.expected[i]});
    }
}

TEST(BarsCsv, BadInputNamesTheLineAndTheFault) {
    // A valid first line; placed before a faulty one it shows that the message counts lines and
    // does not just say 1.
    const std::string good = "2024.01.02,00:00,1.10000,1.10100,1.09900,1.10050,1234\n";
    const std::string mt5 = "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n";
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "no bars: it is empty"},
        {"\r\n  \n", "no bars: it is empty"},
        {mt5, "no bars after the header"},
        {good + "2024.01.02,01:00,1.1,1.1,1.1,1.1\n", "line 2: 6 columns where 7 were expected (date, time,"},
        {mt5 + "2024.01.02\t00:00\t1.1\t1.1\t1.1\t1.1\t1\t0\n", "line 2: 8 columns where 9 were expected"},
        {"2024.01.02,00:00,1.1O000,1.101,1.099,1.1005,1\n", "line 1: OPEN is not a number: '1.1O000'"},
        {"2024.01.02;00:00;1,10000;1,101;1,099;1,1005;1\n", "line 1: OPEN is not a number: '1,10000'"},
        {"2024.01.02,00:00,1.1,1.101,1.099,1.1005,\n", "line 1: VOLUME is not a whole number"},
        {"2024.01.02,00:00,1.1,1.101,1.099,1.1005,-5\n", "line 1: VOLUME is not a whole number"},
        {mt5 + "2024.01.02\t00:00\t1.1\t1.1\t1.1\t1.1\t1\t0\t1.5\n", "line 2: SPREAD is not a whole number"},
        {"2024.01.02,00:00,0,1.101,0,1.1005,1\n", "line 1: OPEN must be above zero"},
        {"2024.01.02,00:00,1.1,1.1004,1.099,1.1005,1\n", "line 1: HIGH 1.1004 is below the open or the close"},
        {"2024.01.02,00:00,1.1,1.101,1.1001,1.1005,1\n", "line 1: LOW 1.1001 is above the open or the close"},
        {good + good, "line 2: the time 2024.01.02 00:00 repeats the bar before"},
        {"2024.01.02,01:00,1.1,1.1,1.1,1.1,1\n\n" + good,
         "line 3: the time 2024.01.02 00:00 is before the bar before (2024.01.02 01:00)"},
        {"2024.13.02,00:00,1.1,1.1,1.1,1.1,1\n", "line 1: DATE is not a date like 2024.01.02"},
        {"2023.02.29,00:00,1.1,1.1,1.1,1.1,1\n", "line 1: DATE is not a date"},
        {"1969.12.31,00:00,1.1,1.1,1.1,1.1,1\n", "line 1: DATE is not a date"},
        {"2024.01-02,00:00,1.1,1.1,1.1,1.1,1\n", "line 1: DATE is not a date"},
        {"2024.01.02,24:00,1.1,1.1,1.1,1.1,1\n", "line 1: TIME is not a time like 13:45"},
        {"2024.01.02,10:5,1.1,1.1,1.1,1.1,1\n", "line 1: TIME is not a time"},
        {"2024.01.02 00:00,00:00,1.1,1.1,1.1,1.1,1\n", "line 1: DATE has a time as well as the TIME column"},
        {"<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>\n",
         "line 1: neither a bar nor a header naming the DATE, OPEN, HIGH, "
         "LOW and CLOSE columns (missing CLOSE)"},
        {"<DATE>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<OPEN>\n", "line 1: the header names the OPEN column twice"},
        {"hello world\n", "line 1: neither a bar nor a header"},
        {std::string("2024.01.02,00:00,") + '\0' + "\x01\xFF,1.1,1.1,1.1,1\n", "line 1: OPEN is not a number"},
        {"2024.01.02,00:00," + std::string(1000, '9') + ",1.1,1.1,1.1,1\n", "line 1: OPEN is not a number: '999"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, since one row is over a thousand long.
        SCOPED_TRACE(c.text.substr(0, 80));
        // A substring is enough, so rows may give just the start of a long message.
        EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos) << ErrorOf(c.text);
    }
    EXPECT_EQ("eurusd.csv line 2: the time 2024.01.02 00:00 repeats the bar before",
              ErrorOf(good + good, "eurusd.csv"));
    EXPECT_EQ("eurusd.csv: no bars: it is empty", ErrorOf("", "eurusd.csv"));
}

TEST(BarsCsv, RefusesMoreBarsThanTheCap) {
    const std::string text =
        "2024.01.02,00:00,1.1,1.1,1.1,1.1,1\n2024.01.02,00:01,1.1,1.1,1.1,1.1,1\n2024.01.02,00:02,1.1,1.1,1.1,1.1,1\n";
    EXPECT_EQ(2u, vxsim::ReadBarsCsv(text.substr(0, 70), "", 2).size());
    EXPECT_EQ("line 3: more than 2 bars; export a shorter stretch of history", ErrorOf(text, "", 2));
}

// Gives each test a folder of its own on disk, made before it and removed with its contents after
// it. Write fills the folder and ErrorOfFile does for paths what ErrorOf does for text.
class BarsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The name of the running test is part of the path, so tests of this fixture that run at
        // the same time do not remove each other's files.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("bars_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        // Binary mode keeps the CRLF line ends as given on any platform. The stream is a temporary
        // that closes at the end of the statement, so the content is on disk before the path is
        // returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The size limit is a parameter so that a test can trip it with a tiny file instead of one
    // larger than the default.
    static std::string ErrorOfFile(const std::string& path, std::uintmax_t maxBytes = vxsim::kMaxBarsFileBytes) {
        try {
            vxsim::ReadBarsFile(path, maxBytes);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(no error)";
    }

    std::filesystem::path folder_;
};

TEST_F(BarsFile, ReadsAFileAndExplainsWhyItCannot) {
    const std::string text =
        "2024.01.02,00:00,1.1,1.101,1.099,1.1005,5\r\n2024.01.02,01:00,1.1,1.101,1.099,1.1005,5\r\n";
    const std::string path = Write("eurusd60.csv", text);
    EXPECT_EQ(2u, vxsim::ReadBarsFile(path).size());

    // The text is two lines of over 40 characters each, well above 20 bytes. It is the same file
    // that was read without complaint under the default limit.
    EXPECT_EQ("cannot read " + path + ": larger than 20 bytes", ErrorOfFile(path, 20));
    const std::string missing = (folder_ / "missing.csv").string();
    EXPECT_EQ("cannot read " + missing + ": no such file", ErrorOfFile(missing));
    EXPECT_EQ("cannot read " + folder_.string() + ": not a regular file", ErrorOfFile(folder_.string()));
    const std::string bad = Write("bad.csv", text + "2024.01.02,02:00,1.1,1.101,1.099\r\n");
    // For faults in the content the path takes the place of the source name, in the same form as
    // in ErrorOf; "cannot read" is kept for files that were not parsed at all.
    EXPECT_EQ(bad + " line 3: 5 columns where 7 were expected (date, time, open, high, low, close, volume)",
              ErrorOfFile(bad));
    const std::string empty = Write("empty.csv", "");
    EXPECT_EQ(empty + ": no bars: it is empty", ErrorOfFile(empty));
}

// Writes generated bars and reads them again, for three periods and numbers of decimals. Exact
// equality is possible because the generated prices are already rounded to the decimals that are
// written.
TEST(BarsCsv, WritesMetaTrader4FormThatReadsBack) {
    struct Case {
        int periodMinutes, digits;
        double startPrice;
    } cases[] = {{60, 5, 1.1}, {15, 3, 150.0}, {1440, 2, 1900.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodMinutes);
        vxsim::SyntheticOptions options;
        options.periodMinutes = c.periodMinutes, options.digits = c.digits, options.startPrice = c.startPrice,
        options.years = 0.5;
        const Bars bars = vxsim::SyntheticBars(options);
        const Bars back = vxsim::ReadBarsCsv(vxsim::WriteBarsCsv(bars, c.digits));
        // Checked before the loop, which indexes back by the positions in bars.
        ASSERT_EQ(bars.size(), back.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // A copy, since the generated bar must lose the fields that the written form cannot
            // carry before the two are compared.
            Bar expected = bars[i];
            expected.spread = 0, expected.realVolume = 0;  // not in MetaTrader 4's form
            ASSERT_TRUE(SameBar(expected, back[i])) << "bar " << i << "\n" << Describe({bars[i], back[i]});
        }
    }

    // Seconds are written only when they are not zero: the first bar, 59 seconds past midnight,
    // gives 00:00:59 and the second gives 01:00.
    const Bars odd = {MakeBar(kJan2nd2024 + 59, 0.5, 1.5, 0.25, 1.0, 3), MakeBar(kJan2nd2024 + kHour, 2, 2, 2, 2, 1)};
    EXPECT_EQ("2024.01.02,00:00:59,0.500,1.500,0.250,1.000,3\r\n2024.01.02,01:00,2.000,2.000,2.000,2.000,1\r\n",
              vxsim::WriteBarsCsv(odd, 3));
    // With no decimals 0.5 becomes 1, 1.5 becomes 2 and 0.25 becomes 0. Halves go up, unlike the
    // usual printf rounding to even, which would print 0 for the open.
    EXPECT_EQ("2024.01.02,00:00:59,1,2,0,1,3\r\n", vxsim::WriteBarsCsv({odd[0]}, 0));
    // Decimals outside the range are a mistake of the caller and not of the data, hence
    // invalid_argument and not the runtime_error of the readers.
    EXPECT_THROW(vxsim::WriteBarsCsv(odd, -1), std::invalid_argument);
    EXPECT_THROW(vxsim::WriteBarsCsv(odd, 11), std::invalid_argument);
}

// A bar that closes up goes open, low, high, close, and one that closes down goes open, high, low,
// close. If it closes where it opened, the nearer extreme comes first: from 1.2 the high 1.25 is
// 0.05 away and the low 1.0 is 0.2 away, so the high leads. A price equal to the tick before is
// dropped: 1.1, 1.1, 1.3, 1.2 becomes 1.1, 1.3, 1.2, and a flat bar is a single tick.
TEST(BarTicks, ReplaysTheExtremesInTheOrderTheBarMostLikelyTookThem) {
    struct Case {
        const char* name;
        Bar bar;
        std::vector<double> ticks;
    } cases[] = {
        {"closes up: low first", MakeBar(0, 1.1000, 1.1010, 1.0990, 1.1005), {1.1000, 1.0990, 1.1010, 1.1005}},
        {"closes down: high first", MakeBar(0, 1.1000, 1.1010, 1.0990, 1.0995), {1.1000, 1.1010, 1.0990, 1.0995}},
        {"flat", MakeBar(0, 1.1, 1.1, 1.1, 1.1), {1.1}},
        {"opens at the low, closes at the high", MakeBar(0, 1.1, 1.2, 1.1, 1.2), {1.1, 1.2}},
        {"closes up, opens at the low", MakeBar(0, 1.1, 1.3, 1.1, 1.2), {1.1, 1.3, 1.2}},
        {"closes down at the low", MakeBar(0, 1.2, 1.3, 1.1, 1.1), {1.2, 1.3, 1.1}},
        {"closes where it opened, near the high", MakeBar(0, 1.2, 1.25, 1.0, 1.2), {1.2, 1.25, 1.0, 1.2}},
        {"closes where it opened, near the low", MakeBar(0, 1.2, 1.5, 1.15, 1.2), {1.2, 1.15, 1.5, 1.2}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.ticks, vxsim::BarTicks(c.bar)) << c.name;
}

TEST(SyntheticBars, TheSameSeedGivesTheSameBars) {
    vxsim::SyntheticOptions options;
    options.seed = 7;
    const Bars bars = vxsim::SyntheticBars(options);
    const Bars again = vxsim::SyntheticBars(options);
    // std::equal below takes the length from the first range alone, so a shorter second series
    // would be read past its end.
    ASSERT_EQ(bars.size(), again.size());
    EXPECT_TRUE(std::equal(bars.begin(), bars.end(), again.begin(), SameBar));

    options.count = 500;  // fewer bars are the start of the same series
    const Bars first = vxsim::SyntheticBars(options);
    ASSERT_EQ(500u, first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bars.begin(), SameBar));

    options.count = 0, options.seed = 8;
    const Bars other = vxsim::SyntheticBars(options);
    // Counts equal closes at the same position. A few may coincide because prices are rounded, so
    // up to 2 percent is tolerated instead of demanding none.
    std::size_t same = 0;
    for (std::size_t i = 0; i < std::min(bars.size(), other.size()); ++i) same += bars[i].close == other[i].close;
    EXPECT_LT(same, bars.size() / 50);

    // Saved runs quote a seed, so its series is pinned across platforms and releases.
    std::int64_t sum = 0;
    // The weights 1 to 4 make the sum change when, say, open and close are swapped. Scaling by 1e5
    // and rounding turns the prices into whole numbers, so the total is exact and does not depend
    // on floating-point summation.
    for (const Bar& b : bars)
        sum += std::llround((b.open + 2 * b.high + 3 * b.low + 4 * b.close) * 1e5) + b.tickVolume + b.spread + b.time;
    EXPECT_EQ(12540u, bars.size());
    EXPECT_EQ(21383817990126, sum);
    // Checks the end of the series directly, in addition to the sum over the whole of it.
    EXPECT_EQ(1.03404, bars.back().close);
}

// Checks for four periods that bars follow each other without holes from Monday to Friday and that
// nothing falls on a weekend.
TEST(SyntheticBars, TradeOnWeekdaysOnly) {
    struct Case {
        int periodMinutes;
        // 1672617600 is Monday 2 January 2023 and 1673049600 the Saturday after it. The second row
        // starts seven minutes past midnight, off the 15-minute grid, to show that the start is
        // aligned to the period.
        std::int64_t start;
    } cases[] = {{60, 1672617600}, {15, 1673049600 + 7 * 60}, {1440, 1673049600}, {240, 1672617600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodMinutes);
        vxsim::SyntheticOptions options;
        options.periodMinutes = c.periodMinutes, options.start = c.start;
        const Bars bars = vxsim::SyntheticBars(options);
        // Two years: about 104 weeks of five days.
        const double expected = 2 * 365.25 * 5 / 7 * 1440 / c.periodMinutes;
        // One percent covers the weeks cut off at either end. For daily bars about 522 are
        // expected, so the count may be off by 5.
        EXPECT_NEAR(expected, double(bars.size()), expected * 0.01);
        EXPECT_EQ(0, bars.front().time % (c.periodMinutes * 60));
        EXPECT_NE(6, Weekday(bars.front().time));  // a Saturday start opens on Monday
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const int day = Weekday(bars[i].time);
            ASSERT_TRUE(day != 0 && day != 6) << "bar " << i << " on a weekend";
            if (i == 0) continue;
            const std::int64_t step = bars[i].time - bars[i - 1].time;
            // Either exactly one period or the jump into Monday. The jump is over two days for
            // each period: 49 hours from Friday's last hourly bar, three days from Friday's daily
            // bar.
            ASSERT_TRUE(step == c.periodMinutes * 60 || (day == 1 && step > 2 * kDay)) << "bar " << i;
        }
    }
}

// Checks the rules that users of bars may rely on, over periods from a minute to a day and from 0
// to 5 decimals. With 0 decimals prices are whole numbers, which makes rounding errors in the high
// or low most likely to show.
TEST(SyntheticBars, EveryBarIsValid) {
    struct Case {
        int periodMinutes, digits;
        double startPrice;
        std::int64_t count;
    } cases[] = {{60, 5, 1.1, 0}, {1, 5, 1.1, 50000}, {5, 3, 150.0, 50000}, {1440, 2, 1900.0, 0}, {30, 0, 100, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodMinutes);
        vxsim::SyntheticOptions options;
        options.periodMinutes = c.periodMinutes, options.digits = c.digits, options.startPrice = c.startPrice;
        options.count = c.count, options.seed = 3;
        vxsim::SymbolSpec symbol;
        // The smallest price step for the number of decimals: 0.00001 for 5, and 1 for 0.
        symbol.digits = c.digits, symbol.point = symbol.tickSize = std::pow(10.0, -c.digits);
        const Bars bars = vxsim::SyntheticBars(options);
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(c.startPrice, bars.front().open);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const Bar& b = bars[i];
            // Names the bar in the failure message of each assertion below, which would otherwise
            // show bare prices.
            SCOPED_TRACE("bar " + std::to_string(i) + ": " + Describe({b}));
            ASSERT_GE(b.high, std::max(b.open, b.close));
            ASSERT_LE(b.low, std::min(b.open, b.close));
            ASSERT_GT(b.low, 0);
            // Normalizing a price that already lies on the grid must leave it unchanged to the
            // last bit, so exact equality is asked for.
            for (double price : {b.open, b.high, b.low, b.close})
                ASSERT_EQ(vxsim::NormalizePrice(symbol, price), price);
            ASSERT_GE(b.spread, 8);
            ASSERT_LE(b.spread, 30);
            // A bar cannot have fewer ticks than its replay needs, which is one for a flat bar and
            // up to four otherwise.
            ASSERT_GE(b.tickVolume, std::int64_t(vxsim::BarTicks(b).size()));
            if (i > 0) {
                ASSERT_GT(b.time, bars[i - 1].time);
            }
        }
    }
}

// Cuts the series into stretches of one regime and looks at how far the price moved in each.
// Trends need not succeed each time, but they must mostly go their own way and go clearly further
// than a range does.
TEST(SyntheticBars, RegimesTrendBothWaysAndRange) {
    vxsim::SyntheticOptions options;
    std::vector<vxsim::MarketRegime> regimes;
    const Bars bars = vxsim::SyntheticBars(options, &regimes);
    // The generator returns one regime for each bar, and the loop below relies on the two lists
    // lining up.
    ASSERT_EQ(bars.size(), regimes.size());
    // A stretch's move counts the bars' bodies, so gaps do not blur it.
    std::map<vxsim::MarketRegime, std::vector<double>> moves;
    // j runs to the first bar of another regime and i then continues from there. The inner loop
    // takes at least bar i itself, so the outer one moves on. Two neighbouring stretches of the
    // same regime count as one.
    for (std::size_t i = 0, j = 0; i < bars.size(); i = j) {
        double move = 0;
        for (j = i; j < bars.size() && regimes[j] == regimes[i]; ++j) move += bars[j].close - bars[j].open;
        // Relative to the price at which the stretch opened, so that stretches at different price
        // levels can be compared.
        moves[regimes[i]].push_back(move / bars[i].open);
    }
    // An empty list would give 0 / 0, which is not a number and fails the comparisons below.
    const auto share = [](const std::vector<double>& v, auto test) {
        return double(std::count_if(v.begin(), v.end(), test)) / double(v.size());
    };
    const auto meanSize = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += std::fabs(x);
        return sum / double(v.size());
    };
    // operator[] adds an empty list for a regime that did not occur, so the count check below
    // fails cleanly. References into a std::map stay valid while the next two lookups add entries.
    const auto& up = moves[vxsim::MarketRegime::kTrendUp];
    const auto& down = moves[vxsim::MarketRegime::kTrendDown];
    const auto& range = moves[vxsim::MarketRegime::kRange];
    for (const auto* stretches : {&up, &down, &range}) EXPECT_GE(stretches->size(), 15u);
    EXPECT_GE(share(up, [](double m) { return m > 0; }), 0.7);
    EXPECT_GE(share(down, [](double m) { return m < 0; }), 0.7);
    // The average range stretch must move less than half as far as the weaker of the two trends;
    // signs are dropped so that moves up and down do not cancel.
    EXPECT_LT(meanSize(range) * 2, std::min(meanSize(up), meanSize(down)));
}

// Compares each open with the close before it. A longer time step marks a weekend, where a gap is
// normal; inside the week a gap has to be large and come with a wider spread.
TEST(SyntheticBars, GapsOnMondaysAndNewsInTheWeek) {
    vxsim::SyntheticOptions options;
    const Bars bars = vxsim::SyntheticBars(options);
    int mondays = 0, mondayGaps = 0, newsGaps = 0;
    double wideSpread = 0, usualSpread = 0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        // In points of the fifth decimal: from 1.10000 to 1.10100 is 100. Values below 1 count as
        // no gap.
        const double gap = std::fabs(bars[i].open - bars[i - 1].close) * 1e5;
        if (bars[i].time - bars[i - 1].time > kDay) {
            ++mondays, mondayGaps += gap >= 1;
        } else if (gap >= 1) {
            ++newsGaps;
            EXPECT_GE(gap, 100) << "a gap inside the week is news, not noise";
            // Pairs the bar with the gap with the one just before it, so both sums hold the same
            // number of spreads and their difference can be judged per gap.
            wideSpread += bars[i].spread, usualSpread += bars[i - 1].spread;
        }
    }
    // Whole-number arithmetic: for 104 Mondays at least 93 must open with a gap, which leaves room
    // for a few that open where Friday closed.
    EXPECT_GE(mondayGaps, mondays * 9 / 10);
    EXPECT_GE(newsGaps, 20);
    EXPECT_LE(newsGaps, 100);
    // On average the spread must be more than 4 points wider on a news bar; with 50 gaps the sums
    // must differ by more than 200.
    EXPECT_GT(wideSpread, usualSpread + 4 * newsGaps);
}

TEST(SyntheticBars, QuietAsianHoursAndClusteredVolatility) {
    vxsim::SyntheticOptions options;
    const Bars bars = vxsim::SyntheticBars(options);
    double quietRange = 0, busyRange = 0, nightSpread = 0, daySpread = 0;
    int quiet = 0, busy = 0, night = 0, day = 0;
    std::map<std::int64_t, std::pair<double, double>> days;  // high, low
    for (const Bar& b : bars) {
        // The remainder is the seconds since midnight, and dividing by 3600 gives the hour, 0 to
        // 23.
        const std::int64_t hour = b.time % kDay / kHour;
        if (hour >= 1 && hour <= 6) quietRange += b.high - b.low, ++quiet;
        if (hour >= 15 && hour <= 17) busyRange += b.high - b.low, ++busy;
        if (hour == 23 || hour == 0) nightSpread += b.spread, ++night;
        if (hour >= 10 && hour <= 17) daySpread += b.spread, ++day;
        // try_emplace leaves an existing entry alone, so the first bar of a day sets high and low
        // and the line below widens them with each bar.
        auto [it, added] = days.try_emplace(b.time / kDay, b.high, b.low);
        it->second.first = std::max(it->second.first, b.high), it->second.second = std::min(it->second.second, b.low);
    }
    // Averages per bar are compared, not sums, because the two spans cover six and three hours.
    EXPECT_LT(quietRange / quiet, 0.6 * busyRange / busy);
    EXPECT_GT(nightSpread / night, 1.3 * daySpread / day);

    // Busy days follow busy days: the daily ranges correlate with the day before.
    std::vector<double> ranges;
    // The map is ordered by day number, so the ranges come out in time order and Monday follows
    // Friday directly.
    for (const auto& [d, highLow] : days) ranges.push_back(highLow.first - highLow.second);
    double mean = 0;
    for (double r : ranges) mean += r / double(ranges.size());
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        variance += (ranges[i] - mean) * (ranges[i] - mean);
        // The first day has none before it, so there is one product fewer than squares. Deviations
        // of 1, 1, -1, -1 give a variance of 4 and a covariance of 1 - 1 + 1 = 1, hence 0.25, just
        // above the limit; ranges without memory would come out near 0.
        if (i > 0) covariance += (ranges[i] - mean) * (ranges[i - 1] - mean);
    }
    EXPECT_GT(covariance / variance, 0.2);
}

// Changes the default options in one respect per row, so the message can come from that change
// alone.
TEST(SyntheticBars, RefusesOptionsOutOfRange) {
    struct Case {
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(vxsim::SyntheticOptions&);
        const char* message;
    } cases[] = {
        {[](vxsim::SyntheticOptions& s) { s.periodMinutes = 7; }, "the period must divide a day"},
        {[](vxsim::SyntheticOptions& s) { s.periodMinutes = 0; }, "the period must divide a day"},
        {[](vxsim::SyntheticOptions& s) { s.periodMinutes = 10080; }, "the period must divide a day"},
        {[](vxsim::SyntheticOptions& s) { s.digits = 9; }, "digits must be 0 to 8"},
        {[](vxsim::SyntheticOptions& s) { s.startPrice = 0; }, "the start price must be"},
        {[](vxsim::SyntheticOptions& s) { s.startPrice = std::nan(""); }, "the start price must be"},
        {[](vxsim::SyntheticOptions& s) { s.count = -1; }, "the count must be"},
        {[](vxsim::SyntheticOptions& s) { s.count = 5000001; }, "the count must be"},
        {[](vxsim::SyntheticOptions& s) { s.years = 0; }, "the years must be above 0"},
        {[](vxsim::SyntheticOptions& s) { s.years = 100, s.periodMinutes = 1; }, "hold at most 5000000 bars"},
        {[](vxsim::SyntheticOptions& s) { s.start = -1; }, "the start must be"},
        {[](vxsim::SyntheticOptions& s) { s.start = 32503680000 - kDay; }, "past the year 3000"},
    };
    // The rows lie at or beyond the edges: 10080 minutes is a week and cannot divide a day, and
    // 5000001 is one above the cap. 100 years of minutes is about 37 million bars on weekdays. NaN
    // is listed because it compares false with everything, so a test for "not above zero" written
    // as price <= 0 would let it in.
    for (const Case& c : cases) {
        vxsim::SyntheticOptions options;
        c.change(options);
        try {
            vxsim::SyntheticBars(options);
            // Reached when the options were accepted. It records the failure and goes on with the
            // next row; an exception of another type leaves the loop and fails the test.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
