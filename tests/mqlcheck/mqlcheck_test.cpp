// mqlcheck must pass valid programs and reject broken ones at the broken MQL line: each
// case below breaks one line of a valid program in one way.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct CheckRun {
    int exitCode = -1;
    std::string output;
};

CheckRun RunCheck(const std::string& file) {
    CheckRun run;
    const std::string command = std::string("'") + MQLCHECK_PATH + "' '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadProgram(const std::string& name) {
    std::ifstream in(std::string(VEXAN_TEST_DATA) + "/mqlcheck/programs/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Line numbers of the errors in mqlcheck's output.
std::vector<int> ReportedLines(const std::string& output) {
    std::vector<int> lines;
    static const std::regex error(R"(^.*:(\d+): error: .*$)");
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, error)) lines.push_back(std::stoi(m[1]));
    }
    return lines;
}

class MqlCheck : public vexan_test::TempDirTest {};

TEST_F(MqlCheck, ValidProgramsPass) {
    for (const char* name : {"ea.mq4", "indicator.mq4", "ea.mq5", "indicator.mq5"}) {
        const CheckRun run = RunCheck(std::string(VEXAN_TEST_DATA) + "/mqlcheck/programs/" + name);
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        EXPECT_EQ(run.output, "") << name;
    }
}

struct Mutation {
    const char* program;
    const char* what;
    const char* anchor;  // text of the one line to break
    const char* from;    // replaced within that line ("" appends `to`)
    const char* to;
};

const Mutation kMutations[] = {
    {"ea.mq4", "misspelt built-in", "double ma = iMA(", "iMA(", "iMa("},
    {"ea.mq4", "wrong argument count", "double upper = iBands(", "MODE_UPPER, 1)", "MODE_UPPER)"},
    {"ea.mq4", "missing semicolon", "lastBar = Time[0];", ";", ""},
    {"ea.mq4", "unbalanced brace", "if(ticket < 0)", "", " {"},
    {"ea.mq4", "left-over placeholder", "int ticket = OrderSend(", "Magic, 0", "~Magic~, 0"},
    {"ea.mq4", "undeclared variable", "double sl = NormalizeDouble(Ask", "200 * Point", "StopLossPoints * Point"},
    {"ea.mq4", "wrong enum family", "double rsi = iRSI(", "PRICE_CLOSE", "MODE_SMA"},
    {"ea.mq4", "wrong enum family (order pool)", "if(!OrderSelect(", "SELECT_BY_POS, MODE_TRADES",
     "MODE_TRADES, SELECT_BY_POS"},
    {"ea.mq4", "invalid date literal", "extern datetime StartDate", "2024.01.01", "2024.13.01"},
    {"indicator.mq4", "misspelt built-in", "SetIndexLabel(0", "SetIndexLabel", "SetIndexLabl"},
    {"indicator.mq4", "wrong argument count", "Osc[i] = iRSI(", ", i)", ")"},
    {"indicator.mq4", "missing semicolon", "ArraySetAsSeries(Osc, true);", ";", ""},
    {"indicator.mq4", "unbalanced brace", "for(int i = MathMin(", "", " {"},
    {"indicator.mq4", "left-over placeholder", "if(prev_calculated > 0)", "> 0", "> ~Shift~"},
    {"indicator.mq4", "undeclared variable", "Sig[i] = Osc[i] > 50", "Sig[i] = Osc[i]", "Sig[i] = Osx[i]"},
    {"indicator.mq4", "wrong enum family", "SetIndexStyle(1, DRAW_HISTOGRAM);", "DRAW_HISTOGRAM", "STYLE_DOT"},
    {"ea.mq5", "misspelt built-in", "trade.SetDeviationInPoints(10);", "InPoints", "InPoint"},
    {"ea.mq5", "wrong argument count", "handleSlow = iMA(", ", PRICE_CLOSE)", ")"},
    {"ea.mq5", "missing semicolon", "s.at = TimeCurrent();", ";", ""},
    {"ea.mq5", "unbalanced brace", "for(int i = PositionsTotal() - 1;", "", " {"},
    {"ea.mq5", "left-over placeholder", "double sl = NormalizeDouble(ask", "200 *", "~StopLoss~ *"},
    {"ea.mq5", "undeclared variable", "request.symbol = _Symbol;", "_Symbol", "Symbl"},
    {"ea.mq5", "wrong enum family", "handleFast = iMA(", "MODE_EMA", "PRICE_CLOSE"},
    {"ea.mq5", "wrong enum family (struct field)", "request.type_filling =", "ORDER_FILLING_FOK", "ORDER_TIME_GTC"},
    {"ea.mq5", "wrong enum family (property)", "if(PositionGetString(", "POSITION_SYMBOL", "POSITION_MAGIC"},
    {"ea.mq5", "C++ arrow on an object pointer", "counter.Add();", "counter.", "counter->"},
    {"ea.mq5", "unknown include", "#include <Trade\\PositionInfo.mqh>", "PositionInfo", "PositionInfos"},
    {"indicator.mq5", "misspelt built-in", "IndicatorSetString(INDICATOR_SHORTNAME", "SetString", "SetStrin"},
    {"indicator.mq5", "wrong argument count", "if(BarsCalculated(handle)", "(handle)", "(handle, 0)"},
    {"indicator.mq5", "missing semicolon", "Clr[i] = Val[i] > 50 ? 0 : 1;", ";", ""},
    {"indicator.mq5", "unbalanced brace", "for(int i = start;", "", " {"},
    {"indicator.mq5", "left-over placeholder", "handle = iRSI(", "InpPeriod,", "~InpPeriod~,"},
    {"indicator.mq5", "undeclared variable", "Sig[i] = (Val[i]", "Val[i - 1]", "Prev[i - 1]"},
    {"indicator.mq5", "wrong enum family", "SetIndexBuffer(1, Clr,", "INDICATOR_COLOR_INDEX", "DRAW_LINE"},
};

TEST_F(MqlCheck, MutationsAreRejectedAtTheBrokenLine) {
    for (const Mutation& m : kMutations) {
        SCOPED_TRACE(std::string(m.program) + ": " + m.what);
        std::istringstream in(ReadProgram(m.program));
        std::string text, line;
        int number = 0, broken = 0;
        while (std::getline(in, line)) {
            number++;
            if (line.find(m.anchor) != std::string::npos) {
                ASSERT_EQ(broken, 0) << "the anchor is on two lines: " << m.anchor;
                broken = number;
                const std::string from = m.from;
                const size_t at = from.empty() ? line.size() : line.find(from);
                ASSERT_NE(at, std::string::npos) << "no '" << from << "' on the anchor line";
                line.replace(at, from.size(), m.to);
            }
            text += line + "\n";
        }
        ASSERT_NE(broken, 0) << "anchor not found: " << m.anchor;
        const std::string ext = std::string(m.program).substr(std::string(m.program).size() - 4);
        const CheckRun run = RunCheck(WriteBytes("broken" + ext, text));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::vector<int> lines = ReportedLines(run.output);
        ASSERT_FALSE(lines.empty()) << run.output;
        EXPECT_EQ(lines.front(), broken) << run.output;
    }
}

// Input that is no program gets a message, never a crash or a hang.
TEST_F(MqlCheck, UnreadableInputIsReported) {
    struct Case {
        const char* name;
        std::string bytes;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"empty.mq4", "", 0, ""},
        {"binary.mq5", std::string("\x7f" "ELF\0\0\0", 7), 2, "is not a text file"},
        {"utf16.mq5", std::string("\xff\xfe/\0/\0", 6), 2, "UTF-16"},
        {"open_comment.mq4", "int x = 1;\n/* never closed\n", 1, "unterminated comment"},
        {"open_string.mq5", "string s = \"abc;\n", 1, "unterminated string"},
        {"stray_brace.mq4", "void f()\n{\n}\n}\n", 1, ":4: error: unbalanced braces"},
        {"no_extension.txt", "int x;", 2, "cannot tell MQL4 from MQL5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckRun run = RunCheck(WriteBytes(c.name, c.bytes));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    const CheckRun missing = RunCheck(Path("missing.mq4"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
}

}  // namespace
