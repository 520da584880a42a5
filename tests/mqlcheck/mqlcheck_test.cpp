// mqlcheck must pass valid programs, reject broken ones at the broken MQL line, judge the
// constructs where MQL and C++ differ as MQL does, and answer bad input with a message.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mqlcheck/run_check.h"
#include "test_support.h"

namespace {

using vexan_test::CheckRun;

// Shell quoting, pipe and exit status are handled by RunMqlCheck. It returns -1 when the checker
// cannot be started or a signal ends the command, and the tests here expect 0, 1 or 2, so a crash
// cannot pass for a verdict.
CheckRun RunCheck(const std::string& file) { return vexan_test::RunMqlCheck(MQLCHECK_PATH, file); }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string instead of an error; the mutation test then stops with "anchor not found".
std::string ReadProgram(const std::string& name) {
    std::ifstream in(std::string(VEXAN_TEST_DATA) + "/mqlcheck/programs/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Line numbers of the errors in mqlcheck's output.
std::vector<int> ReportedLines(const std::string& output) {
    // Lines are collected in the order the checker printed them, which matters to the mutation
    // test because it looks at the first one.
    std::vector<int> lines;
    // Matches the whole line, so "broken.mq4:12: error: text" gives 12 while warnings and notes
    // are passed over. Static, so the expression is compiled once and not per call.
    static const std::regex error(R"(^.*:(\d+): error: .*$)");
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, error)) lines.push_back(std::stoi(m[1]));
    }
    return lines;
}

// The base class supplies the temporary folder: WriteBytes puts a program there and returns what
// RunCheck takes as the file, Path names a file in it, and dir_ is the folder itself.
class MqlCheck : public vexan_test::TempDirTest {};

// The valid programs here and the expected programs of the engine's golden cases.
TEST_F(MqlCheck, ValidProgramsPass) {
    namespace fs = std::filesystem;
    // These six are added without looking for them on disk, so a missing one fails in the check
    // below instead of being skipped.
    std::vector<fs::path> programs;
    for (const char* name : {"ea.mq4", "indicator.mq4", "script.mq4", "ea.mq5", "indicator.mq5", "script.mq5"})
        programs.push_back(fs::path(VEXAN_TEST_DATA) / "mqlcheck" / "programs" / name);
    // Golden cases are found by listing the folder, so a new case is covered without an edit here.
    // A case may hold a program for one platform or for both, hence the existence test.
    for (const auto& entry : fs::directory_iterator(fs::path(VEXAN_TEST_DATA) / "golden")) {
        for (const char* name : {"expected.mq4", "expected.mq5"})
            if (fs::exists(entry.path() / name)) programs.push_back(entry.path() / name);
    }
    // Six programs are certain from the fixed list, so a seventh proves that the golden folder
    // gave at least one. Without this, a moved or renamed golden program would silently drop out
    // of the test.
    ASSERT_GT(programs.size(), 6u);
    for (const fs::path& program : programs) {
        const CheckRun run = RunCheck(program.string());
        EXPECT_EQ(run.exitCode, 0) << program << "\n" << run.output;
        // An exit code of 0 is not enough: a warning on a valid program also counts as a failure,
        // since the output must be empty.
        EXPECT_EQ(run.output, "") << program;
    }
}

// One deliberate fault in an otherwise valid program. The program text is edited in memory, so the
// files under the test data stay untouched.
struct Mutation {
    const char* program;
    const char* what;
    // Must occur on exactly one line of the program; the test stops if it finds none or two.
    // Choose a longer piece of the line when a short one is ambiguous.
    const char* anchor;  // text of the one line to break
    // The first occurrence within the line is the one replaced, so it has to be specific enough to
    // hit the intended place.
    const char* from;    // replaced within that line ("" appends `to`)
    const char* to;
};

// The same kinds of fault are repeated for several programs because each has its own set of
// built-ins. The brace rows append " {" to a line, and the checker has to name that line, not the
// end of the file where the imbalance would first show. The rows with an enum of the wrong family
// keep the number of arguments right, so a mere count of arguments would let them through.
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

// Rebuilds the program line by line with one line altered, writes it to a temporary file and
// compares the first reported line with the altered one. A failed ASSERT leaves the function, so
// the mutations after it are not tried; a failed EXPECT lets the loop go on.
TEST_F(MqlCheck, MutationsAreRejectedAtTheBrokenLine) {
    for (const Mutation& m : kMutations) {
        SCOPED_TRACE(std::string(m.program) + ": " + m.what);
        std::istringstream in(ReadProgram(m.program));
        std::string text, line;
        // Counted from 1 as in the checker's messages, so 0 in broken can stand for "anchor not
        // seen yet".
        int number = 0, broken = 0;
        while (std::getline(in, line)) {
            number++;
            // The anchor is sought in the original line, before the replacement, so the new text
            // cannot count as a second match.
            if (line.find(m.anchor) != std::string::npos) {
                ASSERT_EQ(broken, 0) << "the anchor is on two lines: " << m.anchor;
                broken = number;
                const std::string from = m.from;
                // With an empty from the position is the end of the line, and replacing zero
                // characters there appends. For example, "if(ticket < 0)" becomes "if(ticket < 0)
                // {".
                const size_t at = from.empty() ? line.size() : line.find(from);
                // A from text that is not in the line gives npos, and replace would throw on that
                // position; the assertion stops first with a clearer message.
                ASSERT_NE(at, std::string::npos) << "no '" << from << "' on the anchor line";
                line.replace(at, from.size(), m.to);
            }
            // getline has removed the line end, so it is put back. No replacement contains a line
            // break, so the numbers counted here still hold in the written file.
            text += line + "\n";
        }
        ASSERT_NE(broken, 0) << "anchor not found: " << m.anchor;
        // The last four characters, ".mq4" or ".mq5". The checker tells the two languages apart by
        // the extension, so the broken copy has to keep it.
        const std::string ext = std::string(m.program).substr(std::string(m.program).size() - 4);
        const CheckRun run = RunCheck(WriteBytes("broken" + ext, text));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::vector<int> lines = ReportedLines(run.output);
        // Guards the call to front() below, which is undefined on an empty vector.
        ASSERT_FALSE(lines.empty()) << run.output;
        // Only the first error is pinned to a line. One fault may bring further errors on later
        // lines, and those are accepted.
        EXPECT_EQ(lines.front(), broken) << run.output;
    }
}

// Small programs for the constructs MQL and C++ treat differently: what MQL accepts must pass,
// what MetaEditor would reject must fail (message part given).
struct Construct {
    // Shown as the trace when a case fails; it has no influence on the check.
    const char* what;
    // The extension chooses the language, so the same code can be right in s.mq4 and wrong in
    // s.mq5.
    const char* file;
    const char* code;
    const char* error;  // nullptr: must pass
};

// Rejected rows carry a piece of the message and not just a verdict, so a program that fails for
// some unrelated reason does not pass the test. Several rows come in opposing pairs: a double
// passed as an int period draws an error, while MathMax and MathMin of whole numbers must keep an
// integer type and pass.
const Construct kConstructs[] = {
    {"strings, NULL and implicit number to string", "s.mq4",
     "string s = NULL;\nstring t = \"a\" + \"b\" + 5 + 1.5 + true;\n"
     "void OnStart() { s = t + \" \" + Bid + Bars; if(s == NULL || s != \"x\") Print(s, 1, 2.0, clrRed, TimeCurrent(), "
     "PERIOD_H1); }\n",
     nullptr},
    {"date and colour literals, colour names", "s.mq4",
     "datetime d = D'2024.03.01 12:30';\ndatetime d2 = D'2024.03.01';\ncolor c = C'10,20,30';\ncolor c2 = "
     "C'0x00FF00';\n"
     "color c3 = Red;\ncolor c4 = clrNONE;\nvoid OnStart() { Print(d, d2, c, c2, c3, c4); }\n",
     nullptr},
    {"dynamic, fixed and two-dimensional arrays, array references", "s.mq4",
     "double a[], b[5], m[][3];\nint n = 0, arr[] = {1, 2, 3};\n"
     "void f(double &x[], const int &y[]) { ArrayResize(x, 10); x[0] = y[0]; }\n"
     "void OnStart() { double local[]; string names[2] = {\"a\", \"b\"}; f(a, arr); ArrayResize(m, 2); m[1][2] = 1;\n"
     "  ArrayFill(a, 0, 3, 0); ArrayInitialize(arr, 0);\n"
     "  ArraySetAsSeries(local, true); Print(ArraySize(b), names[0]); }\n",
     nullptr},
    {"call before definition, prototype defaults, overloads", "s.mq5",
     "int Twice(int x, int f = 2);\nvoid OnStart() { Print(Twice(3), Later(), Later(1)); }\n"
     "int Twice(int x, int f) { return(x * f); }\nint Later() { return(0); }\nint Later(int x) { return(x); }\n",
     nullptr},
    {"user enums, inputs, switch, static locals", "s.mq5",
     "enum Mode { MODE_A, MODE_B };\ninput group \"Mode\"\ninput Mode M = MODE_B;\nsinput int N = 3;\n"
     "void OnStart() { static int calls = 0; switch(M) { case MODE_A: calls++; break; case MODE_B: { calls--; break; } "
     "default: break; } }\n",
     nullptr},
    {"classes, object pointers with '.', methods outside the class", "s.mq5",
     "class CBox { public: double v; CBox *next; CBox() { v = 0; next = NULL; } double Get() const { return(this.v); } "
     "static int count; void Touch(); };\nint CBox::count = 0;\nvoid CBox::Touch() { count++; }\nCBox *box;\n"
     "void OnStart() { box = new CBox(); box.next = GetPointer(box); box.Touch(); Print(box.Get(), box.next.Get());\n"
     "  if(CheckPointer(box) == POINTER_DYNAMIC) delete box; }\n",
     nullptr},
    {"an object named like a pointer elsewhere, arrays of pointers", "s.mq5",
     "class CItem { public: int v; CItem *next; int Get() const { return(v); } };\nCItem *items[];\nCItem *head = "
     "NULL;\n"
     "void A() { CItem head; head.v = 1; Print(head.Get()); }\n"
     "void OnStart() { A(); ArrayResize(items, 2); items[0] = new CItem(); items[0].v = 2; head = items[0];\n"
     "  head.next = items[1]; Print(head.next.Get(), items[1].Get()); }\n",
     nullptr},
    {"MQL4 series and predefined variables", "s.mq4",
     "void OnTick() { double x = Close[0] + Open[1] + High[2] + Low[3] + Volume[0] + Bid + Ask + Point + Digits + "
     "Bars;\n"
     "  datetime t = Time[0]; Print(x, t, iClose(NULL, 0, 1), Bars(Symbol(), PERIOD_H1), Digits(), Point()); }\n",
     nullptr},
    {"formatting functions with any number of arguments", "s.mq5",
     "void OnStart() { string s = StringFormat(\"%d %s %.2f\", 1, \"x\", 2.5); PrintFormat(\"%s\", s); "
     "Alert(\"a\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); Comment(s, \"\\n\", _Symbol); }\n",
     nullptr},
    {"structures, = {0}, templates, macros, global scope", "s.mq5",
     "#define LABEL \"vx_\"\n#ifdef __MQL5__\nint x;\n#endif\n"
     "template<typename T> T Max2(T a, T b) { return(a > b ? a : b); }\n"
     "void OnStart() { MqlTradeRequest r = {0}; MqlRates rates[]; int x = 1; ::x = x; r.action = TRADE_ACTION_DEAL;\n"
     "  if(CopyRates(_Symbol, PERIOD_CURRENT, 0, 10, rates) > 0) Print(LABEL, Max2(1, 2), rates[0].close); }\n",
     nullptr},
    {"event handlers of every form", "s.mq4",
     "int OnInit() { return(INIT_SUCCEEDED); }\nvoid OnDeinit(const int reason) {}\nvoid OnTimer() {}\n"
     "void OnChartEvent(const int id, const long &lparam, const double &dparam, const string &sparam) {}\n"
     "int OnCalculate(const int rates_total, const int prev_calculated, const int begin, const double &price[])"
     " { return(rates_total); }\n",
     nullptr},
    {"a handler with another signature is never called", "s.mq5", "void OnDeinit() {}\n",
     "OnDeinit has not the signature"},
    {"an indicator without OnCalculate", "s.mq5",
     "#property indicator_chart_window\nint OnInit() { return(INIT_SUCCEEDED); }\n", "needs an OnCalculate"},
    {"unknown property", "s.mq4", "#property indicator_colour1 clrRed\nvoid OnStart() {}\n", "unknown property"},
    {"inputs are read-only, extern variables are not", "s.mq4",
     "input int Period1 = 14;\nextern int Shift = 1;\nvoid OnStart() { Shift = 2; Period1 = 3; }\n", "read-only"},
    {"MQL4 function in MQL5", "s.mq5", "void OnStart() { if(IsTesting()) Print(1); }\n",
     "'IsTesting' was not declared"},
    {"MQL4 order constant in MQL5", "s.mq5", "void OnStart() { Print(OP_BUY); }\n", "'OP_BUY' was not declared"},
    {"MQL5 position function in MQL4", "s.mq4", "void OnStart() { Print(PositionsTotal()); }\n",
     "'PositionsTotal' was not declared"},
    {"MQL4 indicator call shape in MQL5", "s.mq5",
     "void OnStart() { double v = iMA(NULL, 0, 14, 0, MODE_SMA, PRICE_CLOSE, 1); }\n", "too many arguments"},
    {"an array cannot be printed", "s.mq5", "double a[];\nvoid OnStart() { Print(\"a\", a); }\n", "cannot be printed"},
    {"no return value", "s.mq5", "int F() { Print(1); }\nvoid OnStart() { F(); }\n", "no return statement"},
    {"C++ nullptr", "s.mq5", "void OnStart() { string *p = nullptr; }\n", "'nullptr' was not declared"},
    {"C++ auto", "s.mq4", "void OnStart() { auto x = 1; }\n", "'auto'"},
    {"string to number and back without a cast", "s.mq5",
     "void OnStart() { string s = \"1\"; double n = s; double d = s + 1 - 1; s = d; s += 2; if(s == 5 || 5 < s) "
     "Print(s + s); }\n",
     nullptr},
    // MetaEditor warns of a possible loss of data; generated programs must not draw it.
    {"a double into an int without a cast", "s.mq4",
     "double Period1 = 14;\nvoid OnStart() { Print(iMA(NULL, 0, Period1, 0, MODE_SMA, PRICE_CLOSE, 0)); }\n",
     "conversion from 'double' to 'int' may change value"},
    {"whole numbers through MathMax stay whole", "s.mq5",
     "void OnStart() { int a = 1; int n = MathMax(a, 2); long m = MathMin(n, 3L); }\n", nullptr},
    {"a string is no array", "s.mq5", "double a[];\nvoid OnStart() { string s = \"1\"; a = s; }\n", "no match"},
};

// Each case writes its own program under s.mq4 or s.mq5, replacing the one before, so cases do not
// depend on each other.
TEST_F(MqlCheck, ConstructsAreJudgedAsMqlJudgesThem) {
    for (const Construct& c : kConstructs) {
        SCOPED_TRACE(c.what);
        const CheckRun run = RunCheck(WriteBytes(c.file, c.code));
        // For accepted constructs the exit code alone decides; the output is printed if that code
        // is wrong.
        if (!c.error) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            // A substring is compared because the full message also holds the file path and the
            // line number, which differ between runs and cases.
            EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        }
    }
}

// Input that is no program gets a message, never a crash or a hang.
TEST_F(MqlCheck, UnreadableInputIsReported) {
    // In this table exit code 1 means that the text was taken as a program and found wrong, and 2
    // that the file could not be judged at all: binary, UTF-16 or without a known extension.
    struct Case {
        const char* name;
        // A std::string and not a C string, because some inputs contain zero bytes and would be
        // cut off at the first one.
        std::string bytes;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"empty.mq4", "", 1, ":1: error: no event handler"},
        {"binary.mq5",
         std::string("\x7f"
                     "ELF\0\0\0",
                     7),
         2, "is not a text file"},
        {"utf16.mq5", std::string("\xff\xfe/\0/\0", 6), 2, "UTF-16"},
        {"open_comment.mq4", "int x = 1;\n/* never closed\n", 1, "unterminated comment"},
        {"open_string.mq5", "string s = \"abc;\n", 1, "unterminated string"},
        {"stray_brace.mq4", "void f()\n{\n}\n}\n", 1, ":4: error: unbalanced braces"},
        {"no_extension.txt", "int x;", 2, "cannot tell MQL4 from MQL5"},
        {"deep_braces.mq4", "void OnStart()\n" + std::string(5000, '{') + std::string(5000, '}') + "\n", 1,
         "nested too deeply"},
        {"deep_parens.mq5",
         "void OnStart() { int x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; }\n", 1,
         "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written under the name in the table, since the extension is part of what
        // some rows test.
        const CheckRun run = RunCheck(WriteBytes(c.name, c.bytes));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // A path that does not exist and a path that is a folder. Neither can be written with
    // WriteBytes, so they are checked apart from the table, and both belong to exit code 2.
    for (const std::string& unreadable : {Path("missing.mq4"), dir_.string()}) {
        const CheckRun run = RunCheck(unreadable);
        EXPECT_EQ(run.exitCode, 2) << unreadable;
        EXPECT_NE(run.output.find("cannot"), std::string::npos) << run.output;
    }
}

}  // namespace
