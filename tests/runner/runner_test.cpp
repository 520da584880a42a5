// Programs run without MetaTrader: each kind of runtime fault is caught at its MQL line (the
// runner can fail), a sound program trades and completes, a built-in the runtime lacks is
// named, and the options and the report say what they should.
#include "runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_command.h"

namespace {

vxrun::RunOptions Options() {
    vxrun::RunOptions options;
    options.cacheDir = VEXAN_RUN_CACHE;
    options.years = 0.25;  // a quarter of H1 bars is enough to meet every fault
    return options;
}

// The 1-based line of the first line holding text.
int LineOf(const std::string& program, const std::string& text) {
    // Absent text gives npos, a huge value, so the second loop condition ends the count at the
    // program's end and the last line comes back, not an error. The first occurrence counts.
    const auto at = program.find(text);
    int line = 1;
    // The comparison adds 1 for each newline before the match. In array.mq4 five newlines come
    // before last[i] = Close[i], so its line is 6.
    for (std::size_t k = 0; k < at && k < program.size(); ++k) line += program[k] == '\n';
    return line;
}

TEST(ProgramRun, EachFaultIsCaughtAtItsLine) {
    // How the rows go wrong: the loop reaches last[3] in an array of 3; Bars + 5 lies beyond the
    // oldest bar; no order is ever opened, so 100 is divided by 0; a high less itself gives 0.0,
    // which faults for doubles too; ma keeps its starting 0, as no indicator call sets it.
    const struct {
        const char* name;
        const char* program;
        // Two kinds concern trading, not the language. every.mq4 opens and closes an order on each
        // tick. naked.mq4 buys with a stop of 0, then asks for one 50 points above Bid, the wrong
        // side for a buy, so the position stays without a stop and the fault falls on the
        // OrderModify line.
        const char* kind;
        const char* at;  // text on the line the fault must name
    } cases[] = {
        {"array.mq4",
         "int OnInit() { return(INIT_SUCCEEDED); }\n"
         "void OnTick()\n{\n   double last[3];\n   for(int i = 0; i <= 3; i++)\n      last[i] = Close[i];\n}\n",
         "array out of range", "last[i] = Close[i]"},
        {"series.mq4", "void OnTick()\n{\n   double far = High[Bars + 5];\n   Print(far);\n}\n", "array out of range",
         "High[Bars + 5]"},
        {"divide.mq4",
         "void OnTick()\n{\n   int trades = OrdersTotal();\n   int each = 100 / trades;\n   Print(each);\n}\n",
         "zero divide", "100 / trades"},
        {"ratio.mq5",
         "void OnTick()\n{\n   double range = iHigh(_Symbol, PERIOD_CURRENT, 1) - iHigh(_Symbol, PERIOD_CURRENT, 1);\n"
         "   double ratio = 1.0 / range;\n   Print(ratio);\n}\n",
         "zero divide", "1.0 / range"},
        {"handle.mq5", "int ma;\nvoid OnTick()\n{\n   double values[];\n   CopyBuffer(ma, 0, 0, 3, values);\n}\n",
         "invalid handle", "CopyBuffer(ma"},
        {"every.mq4",
         "void OnTick()\n{\n   int t = OrderSend(Symbol(), OP_BUY, 0.01, Ask, 3, 0, 0);\n"
         "   if(t > 0 && OrderSelect(t, SELECT_BY_TICKET)) OrderClose(t, 0.01, Bid, 3);\n}\n",
         "order every tick", nullptr},
        {"naked.mq4",
         "void OnTick()\n{\n   if(OrdersTotal() > 0) return;\n"
         "   int t = OrderSend(Symbol(), OP_BUY, 0.01, Ask, 3, 0, 0);\n"
         "   if(t > 0) OrderModify(t, 0, Bid + 50 * Point, 0, 0);\n}\n",
         "position without stop loss", "OrderModify(t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vxrun::RunResult result = vxrun::RunProgram(c.program, c.name, Options());
        ASSERT_TRUE(result.error.empty()) << result.error;
        // front() on an empty vector is undefined, so this must hold before the lines that read
        // the first fault. Later faults are not looked at.
        ASSERT_FALSE(result.faults.empty()) << vxrun::ReportText(result);
        EXPECT_EQ(vxrun::RunResult::Status::Faults, result.status);
        EXPECT_EQ(c.kind, result.faults.front().kind);
        EXPECT_EQ(c.name, result.faults.front().file);
        // every.mq4 has no line to check. Its at is null, and LineOf would build a std::string
        // from it, which null does not allow.
        if (c.at) {
            EXPECT_EQ(LineOf(c.program, c.at), result.faults.front().line) << vxrun::ReportText(result);
        }
    }
}

// A program with a stop and a target trades, closes its trades and ends without faults; its
// record holds the bars, the equity and the journal.
TEST(ProgramRun, ASoundProgramTradesAndCompletes) {
    // The program holds one position at a time and tries once a bar: lastBar is set before
    // OrderSend, so a refused order is not sent again until the next bar. Stop and target lie 300
    // points either side of the quote, so a trade can close both ways.
    const std::string program =
        "input double Lots = 0.1;\n"
        "datetime lastBar = 0;\n"
        "int OnInit() { Print(\"balance \", AccountBalance()); return(INIT_SUCCEEDED); }\n"
        "void OnTick()\n{\n"
        "   if(Time[0] == lastBar || OrdersTotal() > 0) return;\n"
        "   lastBar = Time[0];\n"
        "   if(Close[1] > Open[1]) OrderSend(Symbol(), OP_BUY, Lots, Ask, 3, Ask - 300 * Point, Ask + 300 * Point);\n"
        "   else OrderSend(Symbol(), OP_SELL, Lots, Bid, 3, Bid + 300 * Point, Bid - 300 * Point);\n"
        "}\n";
    for (bool faults : {false, true}) {
        SCOPED_TRACE(faults ? "with injected faults" : "without");
        vxrun::RunOptions options = Options();
        // The rate is a probability. Faults the runner injects do not count against the program:
        // both passes must complete and report faults=0 below.
        options.faultRate = faults ? 0.3 : 0;
        const vxrun::RunResult result = vxrun::RunProgram(program, "sound.mq4", options);
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << vxrun::ReportText(result);
        EXPECT_GT(result.trades.size(), 50u);
        EXPECT_FALSE(result.bars.empty());
        EXPECT_FALSE(result.equity.empty());
        ASSERT_FALSE(result.journal.empty());
        // OnInit prints before the first tick, so its line must head the journal; 10000 is the
        // balance when the options set no deposit.
        EXPECT_EQ("balance 10000", result.journal.front().text);
        // The report's last line sums the run up.
        const std::string report = vxrun::ReportText(result);
        // The report ends in a newline, so the search starts one character before it. For
        // "a\nb\n", of size 4, it starts at 2, finds the newline at 1 and cuts from 2. With a
        // single line rfind gives npos, and npos + 1 is 0, the whole report.
        const std::string last = report.substr(report.rfind('\n', report.size() - 2) + 1);
        EXPECT_EQ(0u, last.find("trades=" + std::to_string(result.trades.size()) + " faults=0 net="));
        // The page stands alone: pictures inline, nothing fetched.
        const std::string html = vxrun::ReportHtml(result, "sound");
        EXPECT_NE(std::string::npos, html.find("<svg"));
        for (const char* outside : {"src=", "<link", "<script", "url("})
            EXPECT_EQ(std::string::npos, html.find(outside));
    }
}

// EnumToString names the enumerator, as MetaTrader does, for the terminal's enums and the
// program's own (a C++ word among them); a value outside its enum is "TYPE::value", and an
// enum inside a class gives its number.
TEST(ProgramRun, EnumToStringNamesTheEnumerator) {
    // Counting on from month = 1 makes quarter 3, and 5 falls in the gap before the next value, 6,
    // so it has no name. The word "and" is an operator in C++ but a plain identifier in MQL.
    const std::string program =
        "enum Period { month = 1, two_months, quarter, and = 6, year = 12 };\n"
        "class Box { public: enum Side { left, right }; };\n"
        "void OnStart()\n{\n"
        "   Period p = quarter;\n"
        "   Print(EnumToString(p), \"=\", IntegerToString(p));\n"
        "   Print(EnumToString(and), \" \", EnumToString((Period)5));\n"
        "   Print(StringSubstr(EnumToString((ENUM_TIMEFRAMES)_Period), 7));\n"
        "   Print(EnumToString(MODE_EMA), \" \", EnumToString(PRICE_CLOSE), \" \", EnumToString((ENUM_MA_METHOD)-1));\n"
        "   Print(EnumToString(Box::right));\n"
        "}\n";
    // One entry per Print. Cutting 7 characters takes PERIOD_ off PERIOD_H1 and leaves H1, the
    // chart period when Options() sets none; right is the second enumerator of Box::Side, hence 1.
    const std::vector<std::string> expected = {"quarter=3", "and Period::5", "H1",
                                               "MODE_EMA PRICE_CLOSE ENUM_MA_METHOD::-1", "1"};
    for (const char* name : {"names.mq4", "names.mq5"}) {
        SCOPED_TRACE(name);
        const vxrun::RunResult result = vxrun::RunProgram(program, name, Options());
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << result.error;
        std::vector<std::string> printed;
        for (const auto& line : result.journal)
            if (line.kind == "print") printed.push_back(line.text);
        EXPECT_EQ(expected, printed);
    }
}

// Nothing is stubbed: a built-in the runtime does not have stops the build and is named.
TEST(ProgramRun, ABuiltinTheRuntimeLacksIsNamed) {
    const vxrun::RunResult result =
        vxrun::RunProgram("void OnTick() { Print(iCustom(NULL, 0, \"Other\", 14, 0, 1)); }\n", "custom.mq4", Options());
    EXPECT_EQ(vxrun::RunResult::Status::NotBuilt, result.status);
    EXPECT_EQ(std::vector<std::string>{"iCustom"}, result.missingBuiltins);
}

// An option takes its value from the argument after it. --bars stands last in its list, so there
// is nothing to read and the message must say so.
TEST(ProgramRun, BadOptionsAreRefusedWithAMessage) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--account", "both"}, "--account is hedging or netting"},
        {{"--faults", "2"}, "--faults is a probability from 0 to 1"},
        {{"--deposit", "-5"}, "--deposit must be above 0"},
        {{"--seed", "x"}, "--seed needs a number, not \"x\""},
        {{"--bars"}, "--bars needs a value"},
    };
    for (const auto& c : cases) {
        // Options, error and index start anew for each row, so a message left by one row cannot
        // satisfy the next.
        vxrun::RunCommandOptions options;
        std::string error;
        std::size_t index = 0;
        // True means the argument was recognised as a run option, not that its value was good:
        // each call here returns true and still fills error, so a caller has to look at both.
        EXPECT_TRUE(vxrun::ParseRunOption(c.arguments, index, options, error));
        EXPECT_EQ(c.error, error);
    }
}

// The parts the test indicators share: their head and MQL4's long OnCalculate.
#define MQ4_CALCULATE                                                                                           \
    "int OnCalculate(const int rates_total, const int prev_calculated, const datetime &time[],\n"               \
    "                const double &open[], const double &high[], const double &low[], const double &close[],\n" \
    "                const long &tick_volume[], const long &volume[], const int &spread[])\n"
#define MQ4_HEAD                                                                               \
    "#property indicator_chart_window\n#property indicator_buffers 1\n"                        \
    "#property indicator_type1 DRAW_LINE\n#property indicator_label1 \"Mid\"\ndouble Mid[];\n" \
    "int OnInit() { SetIndexBuffer(0, Mid); return(INIT_SUCCEEDED); }\n"
// MQL5 declares plots apart from buffers, hence indicator_plots and INDICATOR_DATA. OnCalculate is
// left to the rows, which use both its long form and the short one with price[].
#define MQ5_HEAD                                                                                     \
    "#property indicator_chart_window\n#property indicator_buffers 1\n#property indicator_plots 1\n" \
    "#property indicator_type1 DRAW_LINE\n#property indicator_label1 \"Mid\"\ndouble Mid[];\n"       \
    "int OnInit() { SetIndexBuffer(0, Mid, INDICATOR_DATA); return(INIT_SUCCEEDED); }\n"

// Indicators run bar by bar with MetaTrader's indexing (MQL4's arrays as series, MQL5's in bar
// order): one that fills its buffer on every bar passes, one that leaves bars empty is reported.
TEST(IndicatorRun, EveryBarOfABufferIsFilledOrReported) {
    // mid.mq4 redoes the bar that has just closed: with prev_calculated 100 and rates_total 101
    // its limit is 2, indexes 0 and 1. once.mq4 fills just when prev_calculated is 0, so bars that
    // arrive later stay empty; odd.mq5 skips the odd indexes.
    const struct {
        const char* name;
        const char* program;
        // False when a bar after the first filled one is empty. Empty bars before it are warm-up
        // and do not count against the buffer.
        bool filled;
        // Counted from the oldest bar in both languages. In warm.mq4, where index 0 is the newest
        // bar, the largest index filled is rates_total - 11, which is bar 10; price.mq5 starts at
        // 5 because price[i - 5] needs five earlier bars.
        int warmUp;  // the first filled bar
    } cases[] = {
        {"mid.mq4",
         MQ4_HEAD MQ4_CALCULATE
         "{\n   int limit = prev_calculated > 0 ? rates_total - prev_calculated + 1 : rates_total;\n"
         "   for(int i = 0; i < limit; i++) Mid[i] = (high[i] + low[i]) / 2;\n   return(rates_total);\n}\n",
         true, 0},
        {"warm.mq4",
         MQ4_HEAD MQ4_CALCULATE
         "{\n   for(int i = 0; i < rates_total - 10; i++) Mid[i] = (close[i] + close[i + 10]) / 2;\n"
         "   return(rates_total);\n}\n",
         true, 10},
        {"once.mq4",
         MQ4_HEAD MQ4_CALCULATE
         "{\n   if(prev_calculated == 0) for(int i = 0; i < rates_total; i++) Mid[i] = close[i];\n"
         "   return(rates_total);\n}\n",
         false, 0},
        {"legacy.mq4",
         "#property indicator_chart_window\n#property indicator_buffers 1\ndouble Mid[];\n"
         "int init() { SetIndexBuffer(0, Mid); SetIndexLabel(0, \"Mid\"); return(0); }\n"
         "int start()\n{\n   int limit = Bars - IndicatorCounted();\n"
         "   for(int i = 0; i < limit; i++) Mid[i] = (High[i] + Low[i]) / 2;\n   return(0);\n}\n",
         true, 0},
        {"mid.mq5",
         MQ5_HEAD
         "int OnCalculate(const int rates_total, const int prev_calculated, const datetime &time[],\n"
         "                const double &open[], const double &high[], const double &low[], const double &close[],\n"
         "                const long &tick_volume[], const long &volume[], const int &spread[])\n"
         "{\n   for(int i = MathMax(prev_calculated - 1, 0); i < rates_total; i++) Mid[i] = (high[i] + low[i]) / 2;\n"
         "   return(rates_total);\n}\n",
         true, 0},
        {"price.mq5",
         MQ5_HEAD
         "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])\n"
         "{\n   for(int i = MathMax(prev_calculated - 1, 5); i < rates_total; i++) Mid[i] = price[i] - price[i - 5];\n"
         "   return(rates_total);\n}\n",
         true, 5},
        {"odd.mq5",
         MQ5_HEAD
         "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])\n"
         "{\n   for(int i = MathMax(prev_calculated - 1, 0); i < rates_total; i++) if(i % 2 == 0) Mid[i] = price[i];\n"
         "   return(rates_total);\n}\n",
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vxrun::RunResult result = vxrun::RunProgram(c.program, c.name, Options());
        // Empty bars are not a fault: the rows with filled false must complete too, and their last
        // report line still has faults=0.
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << result.error << vxrun::ReportText(result);
        ASSERT_EQ(1u, result.buffers.size()) << vxrun::ReportText(result);
        const vxrun::RunBuffer& buffer = result.buffers[0];
        EXPECT_EQ("Mid", buffer.label);
        EXPECT_EQ("line", buffer.drawType);
        EXPECT_EQ(result.bars.size(), std::size_t(buffer.bars));
        EXPECT_EQ(c.filled, buffer.Filled()) << vxrun::ReportText(result);
        EXPECT_EQ(c.warmUp, buffer.filledFrom);
        const std::string report = vxrun::ReportText(result);
        EXPECT_NE(std::string::npos,
                  report.find(c.filled ? "buffer 0 \"Mid\" (line): " + std::to_string(buffer.bars) +
                                             " bars, filled from bar " + std::to_string(c.warmUp) + "\n"
                                       : " empty bars after it\n"))
            << report;
        EXPECT_EQ(0u, report.substr(report.rfind('\n', report.size() - 2) + 1).find("trades=0 faults=0 net="));
    }
}

// An indicator that writes past its buffer stops at that line, as in MetaTrader.
TEST(IndicatorRun, WritingPastABufferIsCaughtAtItsLine) {
    // In past.mq4 index 0 is the newest bar, so at the oldest, i = rates_total - 1, close[i + 1]
    // reads one past the end. past.mq5 leaves the range already at i = 0, where price[i - 1] asks
    // for index -1.
    const struct {
        const char* name;
        const char* program;
        const char* at;
    } cases[] = {
        {"past.mq4",
         MQ4_HEAD MQ4_CALCULATE "{\n   for(int i = 0; i < rates_total; i++)\n      Mid[i] = close[i + 1];\n"
                                "   return(rates_total);\n}\n",
         "close[i + 1]"},
        {"past.mq5",
         MQ5_HEAD
         "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])\n"
         "{\n   for(int i = prev_calculated; i <= rates_total; i++)\n      Mid[i] = price[i - 1];\n"
         "   return(rates_total);\n}\n",
         "Mid[i] = price[i - 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vxrun::RunResult result = vxrun::RunProgram(c.program, c.name, Options());
        ASSERT_TRUE(result.error.empty()) << result.error;
        ASSERT_FALSE(result.faults.empty()) << vxrun::ReportText(result);
        EXPECT_EQ("array out of range", result.faults.front().kind);
        EXPECT_EQ(LineOf(c.program, c.at), result.faults.front().line) << vxrun::ReportText(result);
    }
}

// Nonsense in the custom indicator calls is refused, never a crash.
TEST(IndicatorRun, BadBufferCallsAreRefused) {
    // Where a refusal is checked, a call that succeeds makes OnInit return 1, which MetaTrader
    // takes as a failed start, so it shows in the status. SetIndexBuffer must refuse a negative
    // index, 600, a fixed-size array and an array local to OnInit.
    const struct {
        const char* name;
        const char* program;
    } cases[] = {
        {"bad.mq4",
         "#property indicator_chart_window\ndouble Mid[];\ndouble Fixed[5];\n"
         "int OnInit()\n{\n   double local[];\n"
         "   if(SetIndexBuffer(-1, Mid) || SetIndexBuffer(600, Mid) || SetIndexBuffer(1, Fixed)) return(1);\n"
         "   if(SetIndexBuffer(2, local)) return(1);\n"
         "   SetIndexBuffer(0, Mid);\n   SetIndexStyle(-3, DRAW_LINE); SetIndexLabel(9999, \"x\"); "
         "SetIndexEmptyValue(-1, 0);\n"
         "   IndicatorBuffers(-2); SetIndexDrawBegin(700, 5);\n   return(INIT_SUCCEEDED);\n}\n" MQ4_CALCULATE
         "{\n   for(int i = 0; i < rates_total - prev_calculated; i++) Mid[i] = close[i];\n   "
         "return(rates_total);\n}\n"},
        {"bad.mq5",
         "#property indicator_chart_window\n#property indicator_plots 1\ndouble Mid[];\n"
         "int OnInit()\n{\n   SetIndexBuffer(0, Mid);\n"
         "   if(PlotIndexSetInteger(-1, PLOT_DRAW_BEGIN, 3) || PlotIndexSetString(5000, PLOT_LABEL, \"x\")) "
         "return(1);\n"
         "   if(PlotIndexGetInteger(0, PLOT_DRAW_TYPE) != DRAW_LINE) return(1);\n"
         "   PlotIndexSetDouble(0, PLOT_EMPTY_VALUE, 0.0);\n   return(INIT_SUCCEEDED);\n}\n"
         "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])\n"
         "{\n   return(-5);\n}\n"},
    };
    // bad.mq5 returns -5 as its count of calculated bars and fills nothing, so this loop does not
    // ask whether the buffer is filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vxrun::RunResult result = vxrun::RunProgram(c.program, c.name, Options());
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << result.error << vxrun::ReportText(result);
        // The one buffer left is the valid SetIndexBuffer(0, Mid); a refused call must not add an
        // entry of its own.
        ASSERT_EQ(1u, result.buffers.size()) << vxrun::ReportText(result);
        EXPECT_EQ(0, result.buffers[0].index);
    }
}

// Each buffer is drawn by the plot MetaTrader gives it: MQL4 by index up to indicator_buffers,
// MQL5 taking as many buffers for a plot as its draw type needs; calculations draw none.
TEST(IndicatorRun, BuffersMapToTheirPlots) {
    struct Expected {
        // Counted from 0; -1 marks a buffer that no plot draws, which then has the type none and
        // an empty label.
        int plot;
        const char* drawType;
        const char* label;
    };
    // In plots.mq4 indicator_buffers is 2 but IndicatorBuffers asks for 3, so index 2 is for
    // calculation; indicator_label1 counts from 1 and names plot 0, while SetIndexLabel counts
    // from 0. In plots.mq5 the filling takes buffers 0 and 1, the colour line a value and a colour
    // index, 2 and 3, and 4 is left over.
    const struct {
        const char* name;
        const char* program;
        std::vector<Expected> buffers;
    } cases[] = {
        {"plots.mq4",
         "#property indicator_separate_window\n#property indicator_buffers 2\n#property indicator_label1 \"Fast\"\n"
         "double A[], B[], C[];\n"
         "int OnInit()\n{\n   IndicatorBuffers(3);\n   SetIndexBuffer(0, A); SetIndexBuffer(1, B); SetIndexBuffer(2, "
         "C);\n"
         "   SetIndexStyle(1, DRAW_HISTOGRAM); SetIndexLabel(1, \"Gap\");\n   "
         "return(INIT_SUCCEEDED);\n}\n" MQ4_CALCULATE
         "{\n   for(int i = 0; i < rates_total; i++) { A[i] = close[i]; B[i] = high[i] - low[i]; C[i] = open[i]; }\n"
         "   return(rates_total);\n}\n",
         {{0, "line", "Fast"}, {1, "histogram", "Gap"}, {-1, "none", ""}}},
        {"plots.mq5",
         "#property indicator_chart_window\n#property indicator_buffers 5\n#property indicator_plots 2\n"
         "#property indicator_type1 DRAW_FILLING\n#property indicator_label1 \"Up;Down\"\n"
         "#property indicator_type2 DRAW_COLOR_LINE\n#property indicator_label2 \"Trend\"\n"
         "double Up[], Down[], Trend[], Colour[], Work[];\n"
         "int OnInit()\n{\n   SetIndexBuffer(0, Up, INDICATOR_DATA); SetIndexBuffer(1, Down, INDICATOR_DATA);\n"
         "   SetIndexBuffer(2, Trend, INDICATOR_DATA); SetIndexBuffer(3, Colour, INDICATOR_COLOR_INDEX);\n"
         "   SetIndexBuffer(4, Work, INDICATOR_CALCULATIONS);\n   return(INIT_SUCCEEDED);\n}\n"
         "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])\n"
         "{\n   for(int i = MathMax(prev_calculated - 1, 0); i < rates_total; i++)\n"
         "   { Up[i] = price[i] + 1; Down[i] = price[i] - 1; Trend[i] = price[i]; Colour[i] = 0; Work[i] = 1; }\n"
         "   return(rates_total);\n}\n",
         {{0, "filling", "Up;Down"},
          {0, "filling", "Up;Down"},
          {1, "color_line", "Trend"},
          {1, "color index", "Trend"},
          {-1, "none", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vxrun::RunResult result = vxrun::RunProgram(c.program, c.name, Options());
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << result.error << vxrun::ReportText(result);
        ASSERT_EQ(c.buffers.size(), result.buffers.size()) << vxrun::ReportText(result);
        for (std::size_t k = 0; k < c.buffers.size(); ++k) {
            SCOPED_TRACE("buffer " + std::to_string(k));
            EXPECT_EQ(c.buffers[k].plot, result.buffers[k].plot);
            EXPECT_EQ(c.buffers[k].drawType, result.buffers[k].drawType);
            EXPECT_EQ(c.buffers[k].label, result.buffers[k].label);
            // Buffers without a plot are held to this too: C and Work are written on each bar.
            // Colour holds 0 throughout, which counts as a value and not as empty.
            EXPECT_TRUE(result.buffers[k].Filled()) << vxrun::ReportText(result);
        }
    }
}

}  // namespace
