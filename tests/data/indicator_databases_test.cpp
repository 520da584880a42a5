// The shipped indicator databases, as the expression dialog and the generator use them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/call_arguments.h"
#include "engine/indicator_calls.h"
#include "engine/output_source.h"
#include "indicators/expression_dialog.h"
#include "indicators/indicator_database.h"
#include "indicator_signatures.h"
#include "ktco/text.h"

namespace vexan {
namespace {

// The folder serves both as part of the database path and as the trace label; the flag selects the
// signatures, the dialog and the additional checks for buffers and handles.
struct Terminal {
    const char* folder;
    bool mt5;
};

const Terminal kTerminals[] = {{"ea4", false}, {"ea5", true}};

// The databases come from the build tree, not from the source data, so the target that makes them
// has to be built before this test runs.
std::string DatabasePath(const Terminal& terminal) {
    return std::string(VEXAN_BUILD_DIR) + "/current_v7/" + terminal.folder + "/vexan.db";
}

// Returns the first exact match, or -1 if there is none; callers must check before using the
// result as an index.
int Index(const std::vector<std::string>& list, const std::string& text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

// Works on a copy because ktco::Trim changes its argument. It lets a blank after a comma pass when
// arguments are compared.
std::string Trimmed(std::string text) {
    ktco::Trim(text, ' ');
    return text;
}

// Every entry of the list composed through the dialog with distinct argument values, read
// back, and (MetaTrader 5) put through the generator's handle rule.
TEST(ShippedIndicatorDatabases, EveryEntryComposesTheTerminalsCallAndReadsBack) {
    for (const Terminal& terminal : kTerminals) {
        SCOPED_TRACE(terminal.folder);
        const auto& signatures = vexan_test::IndicatorArguments(terminal.mt5);
        const std::string path = DatabasePath(terminal);
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build the target vexan_databases";

        ExpressionDialog dialog = NewExpressionDialog(terminal.mt5);
        ASSERT_EQ("", FillExpressionDialog(dialog, path, ""));
        ASSERT_GT(dialog.expressions.size(), 1u) << "the expression list holds only the fixed value";
        const int h1 = Index(dialog.timeframes, "PERIOD_H1");
        ASSERT_GE(h1, 0);

        ktsl::Database database;
        database.Open(path);
        std::set<std::string> builtIns;
        std::set<std::string> names;
        // Entry 0 is the fixed value and has no database row, so the loop starts at 1.
        for (int entry = 1; entry < static_cast<int>(dialog.expressions.size()); ++entry) {
            const std::string& name = dialog.expressions[static_cast<std::size_t>(entry)];
            SCOPED_TRACE(name);
            EXPECT_TRUE(names.insert(name).second) << "two rows share the display name, the dialog finds only the first";
            const auto row = FindIndicatorByDescription(database, name);
            // A failed ASSERT leaves the whole test, so later entries and the other terminal go
            // unchecked; the EXPECT checks let the loop go on.
            ASSERT_TRUE(row);

            // Counts the descriptions before the first empty one. With "Period", "Price" and then
            // an empty text the result is 2, and whatever follows must be empty too. The numbering
            // in the message starts at param3 for index 0.
            std::size_t described = 0;
            while (described < row->arguments.size() && !row->arguments[described].empty()) ++described;
            for (std::size_t k = described; k < row->arguments.size(); ++k)
                EXPECT_EQ("", row->arguments[k]) << "param" << k + 3 << " follows an empty description";

            ASSERT_EQ("", ChooseExpression(dialog, entry));
            dialog.timeframe = h1;
            // Values a1, a2, a3 differ from each other, so swapped or dropped arguments show up
            // both in the call and when it is read back.
            for (std::size_t k = 0; k < described; ++k) dialog.rows[k].value = "a" + std::to_string(k + 1);
            const ComposedExpression composed = ComposeExpression(dialog);
            ASSERT_EQ("", composed.error);

            if (row->kind == kIndicatorExpression) {
                EXPECT_EQ(0u, described) << "a plain expression takes no arguments";
                EXPECT_EQ(row->callSyntax, composed.expression);
                if (terminal.mt5) {
                    // ConvertIndicatorCalls rewrites its argument in place, hence the copy. A
                    // plain expression must come through unchanged and leave no prebody.
                    std::string value = composed.expression;
                    ktfx::OutputSource output;
                    std::string failedCall;
                    EXPECT_TRUE(ktfx::ConvertIndicatorCalls(value, output, failedCall)) << failedCall;
                    EXPECT_EQ(row->callSyntax, value) << "the generator would turn the expression into a handle";
                    EXPECT_EQ("", output.Prebody());
                }
            } else {
                ASSERT_EQ(kIndicatorBuiltIn, row->kind) << "only built-ins and plain expressions ship";
                // Several rows may share one function; the set keeps it once for the comparison
                // after the loop.
                builtIns.insert(row->callSyntax);
                const auto expected = signatures.find(row->callSyntax);
                ASSERT_NE(signatures.end(), expected) << row->callSyntax << " is not a built-in of this terminal";
                // In MetaTrader 4 the signature already counts the shift. In MetaTrader 5 it
                // covers only the function that creates the handle, so the buffer and the shift
                // are added: iRSI takes 4 there, and the composed call has 6.
                const int total = expected->second + (terminal.mt5 ? 2 : 0);

                ktfx::CallArguments call;
                ASSERT_TRUE(ktfx::SplitCallArguments(composed.expression, call)) << composed.expression;
                EXPECT_TRUE(call.closed) << composed.expression;
                EXPECT_EQ(row->callSyntax + "(", call.head);
                ASSERT_EQ(static_cast<std::size_t>(total), call.arguments.size()) << composed.expression;
                EXPECT_EQ("NULL", call.arguments[0]);
                EXPECT_EQ("PERIOD_H1", Trimmed(call.arguments[1]));
                EXPECT_EQ("current", call.arguments.back());

                if (terminal.mt5) {
                    // Guards the index described - 1 below.
                    ASSERT_GE(described, 1u);
                    EXPECT_EQ(0u, row->arguments[described - 1].rfind("Buffer (", 0))
                        << "the last argument must be the buffer: " << row->arguments[described - 1];
                    std::string value = composed.expression;
                    ktfx::OutputSource output;
                    std::string failedCall;
                    ASSERT_TRUE(ktfx::ConvertIndicatorCalls(value, output, failedCall)) << failedCall;
                    // With three described arguments, iRSI(NULL, PERIOD_H1, a1, a2, a3, current)
                    // leaves GetIndicator(handle1,a3,current) here, while the handle's creation
                    // with the other four arguments goes to the prebody. The number is 1 because
                    // each entry gets a new output object.
                    EXPECT_EQ("GetIndicator(handle1,a" + std::to_string(described) + ",current)", value);
                    ktfx::CallArguments handle;
                    ASSERT_TRUE(ktfx::SplitCallArguments(output.Prebody(), handle));
                    EXPECT_EQ("handle1 = " + row->callSyntax + "(", handle.head);
                    EXPECT_EQ(static_cast<std::size_t>(expected->second), handle.arguments.size()) << output.Prebody();
                }
            }

            // Reading the expression back selects the same entry with the same values.
            ExpressionDialog reread = NewExpressionDialog(terminal.mt5);
            // A second dialog is filled from the composed text alone, so nothing set in the first
            // one can hide a reading error.
            ASSERT_EQ("", FillExpressionDialog(reread, path, composed.expression));
            EXPECT_EQ(entry, reread.expression) << composed.expression;
            if (row->kind == kIndicatorBuiltIn) {
                EXPECT_EQ(h1, reread.timeframe);
                for (std::size_t k = 0; k < described; ++k) EXPECT_EQ("a" + std::to_string(k + 1), reread.rows[k].value);
                EXPECT_EQ("current", reread.rows[kShiftRow].value);
            }
        }

        std::set<std::string> expected;
        for (const auto& [function, count] : signatures) expected.insert(function);
        // Comparing whole sets catches both a function without a row and a row for a function that
        // the terminal lacks.
        EXPECT_EQ(expected, builtIns) << "every built-in indicator function of the terminal, and no other";
    }
}

}  // namespace
}  // namespace vexan
