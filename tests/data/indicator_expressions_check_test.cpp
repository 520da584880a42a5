// Every expression the shipped indicator databases can put into a program is valid MQL of
// its terminal: one program per database, checked offline by mqlcheck. Built-in calls are
// composed as the dialog composes them, with a sample value per argument taken from its
// description, and in MetaTrader 5 split into handle and read as the generator splits them.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/indicator_calls.h"
#include "engine/output_source.h"
#include "indicators/expression_dialog.h"
#include "indicators/indicator_database.h"
#include "mqlcheck/run_check.h"
#include "test_support.h"

namespace vexan {
namespace {

// The first constant or number named in the description's parentheses ("Applied price
// (PRICE_CLOSE, ...)" gives PRICE_CLOSE, "Buffer (always 0)" 0), else a period of 14.
std::string SampleValue(const std::string& description) {
    const auto open = description.find('(');
    if (open != std::string::npos) {
        std::istringstream words(description.substr(open + 1));
        std::string word;
        while (words >> word) {
            if (word == "always" || word == "e.g.") continue;
            while (!word.empty() && (word.back() == ',' || word.back() == ')' || word.back() == ';')) word.pop_back();
            bool constant = !word.empty();
            for (char c : word)
                constant = constant && (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                                        c == '_' || c == '.');
            if (constant) return word;
            break;
        }
    }
    return "14";
}

using vexan_test::CheckRun;

CheckRun RunCheck(const std::string& file) { return vexan_test::RunMqlCheck(MQLCHECK_PATH, file); }

// Every entry of the database's list as the generated program would hold it.
std::string ProgramOfEveryEntry(const std::string& path, bool mt5) {
    ExpressionDialog dialog = NewExpressionDialog(mt5);
    EXPECT_EQ("", FillExpressionDialog(dialog, path, ""));
    ktfx::OutputSource output;
    std::string reads;
    for (int entry = 1; entry < static_cast<int>(dialog.expressions.size()); ++entry) {
        EXPECT_EQ("", ChooseExpression(dialog, entry));
        for (auto& row : dialog.rows)
            if (row.enabled && &row != &dialog.rows[kShiftRow]) row.value = SampleValue(row.label);
        std::string value = ComposeExpression(dialog).expression;
        std::string failedCall;
        if (mt5) {
            EXPECT_TRUE(ktfx::ConvertIndicatorCalls(value, output, failedCall)) << failedCall;
        }
        reads += "   value = (double)(" + value + ");  // " + dialog.expressions[static_cast<std::size_t>(entry)] + "\r\n";
    }
    std::string program = mt5 ? "" : "#property strict\r\n";
    program += "int current = 0;\r\n" + output.Locals() + "\r\n";
    if (mt5)
        program +=
            "double GetIndicator(int handle, int buffer, int shift)\r\n{\r\n   double values[];\r\n"
            "   if(CopyBuffer(handle, buffer, shift, 1, values) != 1) return EMPTY_VALUE;\r\n"
            "   return values[0];\r\n}\r\n\r\n";
    program += "int OnInit()\r\n{\r\n" + output.Prebody() + "   return INIT_SUCCEEDED;\r\n}\r\n\r\n";
    program += "void OnDeinit(const int reason)\r\n{\r\n" + output.Postbody() + "}\r\n\r\n";
    program += "void OnTick()\r\n{\r\n   double value = 0;\r\n" + reads + "   Print(value);\r\n}\r\n";
    return program;
}

class IndicatorExpressionsCheck : public vexan_test::TempDirTest {};

TEST_F(IndicatorExpressionsCheck, EveryShippedExpressionIsValidMql) {
    const struct {
        const char* folder;
        bool mt5;
        const char* program;
    } terminals[] = {{"ea4", false, "every_entry.mq4"}, {"ea5", true, "every_entry.mq5"}};
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(terminal.folder);
        const std::string database = std::string(VEXAN_BUILD_DIR) + "/current_v7/" + terminal.folder + "/vexan.db";
        const std::string program = ProgramOfEveryEntry(database, terminal.mt5);
        const std::string file = WriteBytes(terminal.program, program);
        const CheckRun run = RunCheck(file);
        EXPECT_EQ(0, run.exitCode) << run.output << "\nThe program:\n" << program;
    }
}

}  // namespace
}  // namespace vexan
