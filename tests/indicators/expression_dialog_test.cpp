/*
 * Exercises the dialog that splits an indicator call into editable rows and joins the rows into a
 * call again. An expression is read against a small catalogue database, the rows are examined or
 * edited, and the result is validated and composed. The dialog is a plain value that the tests
 * change directly, so no window is needed. Filling, choosing an entry and composing can each
 * report a database error as text, and the last tests show what the dialog keeps when that
 * happens. Validation is a separate step: composing does not refuse a name that validation would
 * reject.
 */
#include "indicators/expression_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue.h"
#include "test_support.h"

namespace vexan {
namespace {

// Gives each test its own catalogue file, so a test may replace or delete it without affecting the
// others.
class ExpressionDialogTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = Path("vexan.db");
        // The five default rows fix the numbers expected below: entry counts, row labels and how
        // many rows are enabled for each call.
        vexan_test::CreateCatalogue(path_);
    }

    // Fills a dialog and expects no database failure.
    ExpressionDialog Open(const std::string& expression, bool mt5 = false) {
        // The mt5 flag goes in when the dialog is created, since it decides the timeframe list
        // that filling then searches. The check is an EXPECT because ASSERT macros cannot be used
        // in a function that returns a value; after a failure the test still gets the dialog.
        ExpressionDialog dialog = NewExpressionDialog(mt5);
        EXPECT_EQ("", FillExpressionDialog(dialog, path_, expression));
        return dialog;
    }

    // Needs a selected entry: the index is cast to an unsigned type, so a negative one would read
    // far outside the list.
    static std::string Selected(const ExpressionDialog& dialog) {
        return dialog.expressions[static_cast<std::size_t>(dialog.expression)];
    }
    // Within one kind the list follows SQLite's order, so entries are found by name.
    static int Entry(const ExpressionDialog& dialog, const std::string& name) {
        for (std::size_t i = 0; i < dialog.expressions.size(); ++i)
            if (dialog.expressions[i] == name) return static_cast<int>(i);
        // The test is marked as failed but goes on with index 0, the fixed value entry, so later
        // failures in the same test may only follow from this one.
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
    static std::string Timeframe(const ExpressionDialog& dialog) {
        return dialog.timeframes[static_cast<std::size_t>(dialog.timeframe)];
    }

    // Not constant on purpose: the database failure test points it at a file without a table.
    std::string path_;
};

// The MetaTrader 4 list has 10 entries and the MetaTrader 5 list 22. Both start with
// PERIOD_CURRENT, so index 0 means the same in both, but later indexes differ: 5 is PERIOD_H1 in
// the first and PERIOD_M5 in the second.
TEST(Timeframes, MetaTrader4And5Lists) {
    EXPECT_EQ((std::vector<std::string>{"PERIOD_CURRENT", "PERIOD_M1", "PERIOD_M5", "PERIOD_M15", "PERIOD_M30",
                                        "PERIOD_H1", "PERIOD_H4", "PERIOD_D1", "PERIOD_W1", "PERIOD_MN1"}),
              Timeframes(false));
    EXPECT_EQ((std::vector<std::string>{"PERIOD_CURRENT", "PERIOD_M1",  "PERIOD_M2",  "PERIOD_M3",  "PERIOD_M4",
                                        "PERIOD_M5",      "PERIOD_M6",  "PERIOD_M10", "PERIOD_M12", "PERIOD_M15",
                                        "PERIOD_M20",     "PERIOD_M30", "PERIOD_H1",  "PERIOD_H2",  "PERIOD_H3",
                                        "PERIOD_H4",      "PERIOD_H6",  "PERIOD_H8",  "PERIOD_H12", "PERIOD_D1",
                                        "PERIOD_W1",      "PERIOD_MN1"}),
              Timeframes(true));
    EXPECT_EQ(Timeframes(true), NewExpressionDialog(true).timeframes);
}

TEST_F(ExpressionDialogTest, EmptyExpressionOpensAsFixedValueEditor) {
    const ExpressionDialog dialog = Open("");
    // The fixed value entry plus the five catalogue rows.
    EXPECT_EQ(6u, dialog.expressions.size());
    EXPECT_EQ(kFixedValueEntry, dialog.expressions[0]);
    EXPECT_EQ(0, dialog.expression);
    EXPECT_EQ("Value :", dialog.rows[0].label);
    EXPECT_TRUE(dialog.rows[0].enabled);
    EXPECT_FALSE(dialog.rows[0].nameEnabled);
    EXPECT_FALSE(dialog.rows[1].enabled);
    EXPECT_FALSE(dialog.timeframeEnabled);
    EXPECT_EQ("current", dialog.rows[kShiftRow].value);
    EXPECT_FALSE(dialog.rows[kShiftRow].enabled);
    EXPECT_EQ(kShiftLabel, dialog.rows[kShiftRow].label);
    // An empty expression opens without an error, but it cannot be accepted until a value is
    // typed.
    EXPECT_EQ("Parameter 1 can not be empty.", ValidateExpressionDialog(dialog));
}

// A marker such as ^dLots=0.1 is split at the equals sign into the name Lots and the value 0.1,
// and the row becomes checked. A call missing from the catalogue also ends in the fixed value
// entry, but with an empty value: its text is not carried over.
TEST_F(ExpressionDialogTest, FixedValuesReadBackAndComposeUnchanged) {
    const struct {
        const char* expression;
        const char* value;
        const char* name;
    } cases[] = {
        {"0.5", "0.5", ""},
        {"^dLots=0.1", "0.1", "Lots"},
        {"iNotThere", "", ""},  // begins with i: read as a call that is not known
        {"iFoo(NULL, PERIOD_H1,3,current)", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const ExpressionDialog dialog = Open(c.expression);
        EXPECT_EQ(0, dialog.expression);
        EXPECT_EQ(c.value, dialog.rows[0].value);
        EXPECT_EQ(c.name, dialog.rows[0].name);
        // A row counts as exported exactly when the expression carried a name, and the name field
        // is enabled along with the check mark.
        EXPECT_EQ(*c.name != '\0', dialog.rows[0].checked);
        EXPECT_EQ(*c.name != '\0', dialog.rows[0].nameEnabled);
        // The unknown calls leave an empty value, which validation rejects, so there is nothing to
        // compose for them.
        if (*c.value) {
            EXPECT_EQ("", ValidateExpressionDialog(dialog));
            EXPECT_EQ(c.expression, ComposeExpression(dialog).expression);
        }
    }
}

// After NULL and the timeframe, the arguments fill the rows from 0 on and the last one goes to the
// shift row. Here 14, 0, MODE_SMA and PRICE_CLOSE take rows 0 to 3 and current takes the shift
// row, with rows 4 onwards left disabled.
TEST_F(ExpressionDialogTest, BuiltInCallReadsBackIntoRows) {
    const ExpressionDialog dialog = Open("iMA(NULL, PERIOD_H1,^dMAPeriod=14,0,MODE_SMA,PRICE_CLOSE,current)");
    EXPECT_EQ("Moving Average", Selected(dialog));
    EXPECT_EQ("PERIOD_H1", Timeframe(dialog));
    EXPECT_TRUE(dialog.timeframeEnabled);
    EXPECT_EQ("MA period :", dialog.rows[0].label);
    EXPECT_EQ("14", dialog.rows[0].value);
    EXPECT_EQ("MAPeriod", dialog.rows[0].name);
    EXPECT_TRUE(dialog.rows[0].checked);
    EXPECT_TRUE(dialog.rows[0].nameEnabled);
    EXPECT_EQ("0", dialog.rows[1].value);
    EXPECT_FALSE(dialog.rows[1].checked);
    EXPECT_EQ("PRICE_CLOSE", dialog.rows[3].value);
    EXPECT_TRUE(dialog.rows[3].enabled);
    EXPECT_FALSE(dialog.rows[4].enabled);  // four descriptions only
    EXPECT_EQ("", dialog.rows[4].label);
    EXPECT_EQ("current", dialog.rows[kShiftRow].value);
    EXPECT_TRUE(dialog.rows[kShiftRow].enabled);
}

// The text must come back character for character, including the spaces after the first commas.
// The PERIOD_M2 case needs mt5 because the MetaTrader 4 list lacks that timeframe. For iCustom the
// quoted name picks the entry, and Bill's MA shows that an apostrophe survives the lookup.
TEST_F(ExpressionDialogTest, CallsRoundTripThroughReadBackAndCompose) {
    const struct {
        const char* expression;
        bool mt5;
    } cases[] = {
        {"iMA(NULL, PERIOD_H1,^iMAPeriod=14,0,MODE_SMA,PRICE_CLOSE,current)", false},
        {"iRSI(NULL, PERIOD_M2,14,PRICE_CLOSE,current+1)", true},
        {"iCustom(NULL, PERIOD_M5, \"MyOsc\",^iOscPeriod=21,^dFactor=2.5,0,current)", false},
        {"iCustom(NULL, PERIOD_CURRENT, \"Bill's MA\",9,1,^iBar=current+2)", false},  // shift exported
        // Mend: a nested call or a quoted comma stays in its row.
        {"iMA(NULL, PERIOD_D1,iATR(NULL,0,14,0),0,MODE_SMA,PRICE_CLOSE,current)", false},
        {"iMA(NULL, PERIOD_D1,14,0,\"a,b)=c\",PRICE_CLOSE,current)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const ExpressionDialog dialog = Open(c.expression, c.mt5);
        // Entry 0 would mean that the call was not found in the catalogue.
        EXPECT_NE(0, dialog.expression);
        EXPECT_EQ("", ValidateExpressionDialog(dialog));
        const ComposedExpression composed = ComposeExpression(dialog);
        EXPECT_EQ("", composed.error);
        EXPECT_EQ(c.expression, composed.expression);
    }
    // Older files export whole numbers with "^d": they read back and compose as "^i", so the
    // program declares the period an int; a decimal stays "^d".
    const ExpressionDialog old = Open("iCustom(NULL, PERIOD_M5, \"MyOsc\",^dOscPeriod=21,^dFactor=2.5,0,^dBar=1)");
    // The letter is chosen again from the value when composing: 21 and 1 have no decimal point and
    // get ^i, while 2.5 keeps ^d.
    EXPECT_EQ("iCustom(NULL, PERIOD_M5, \"MyOsc\",^iOscPeriod=21,^dFactor=2.5,0,^iBar=1)",
              ComposeExpression(old).expression);
}

// Only commas outside brackets and quotes separate arguments. Splitting iATR(NULL,0,14,0) at its
// own commas would make four pieces and push each later argument three rows down.
TEST_F(ExpressionDialogTest, NestedArgumentAndExportedShiftKeepTheirRows) {
    ExpressionDialog dialog = Open("iMA(NULL, PERIOD_D1,iATR(NULL,0,14,0),0,MODE_SMA,PRICE_CLOSE,^dBar=current+1)");
    EXPECT_EQ("iATR(NULL,0,14,0)", dialog.rows[0].value);
    EXPECT_EQ("0", dialog.rows[1].value);
    EXPECT_EQ("MODE_SMA", dialog.rows[2].value);
    EXPECT_EQ("current+1", dialog.rows[kShiftRow].value);
    EXPECT_EQ("Bar", dialog.rows[kShiftRow].name);
    EXPECT_TRUE(dialog.rows[kShiftRow].checked);
    EXPECT_TRUE(dialog.rows[kShiftRow].nameEnabled);
}

// An unknown timeframe is not an error; the selection stays at index 0. PERIOD_H2 is in the
// MetaTrader 5 list only, so the same text gives different results for the two flags.
TEST_F(ExpressionDialogTest, TimeframeOutsideTheListStaysOnCurrent) {
    const std::string expression = "iRSI(NULL, PERIOD_H2,14,PRICE_CLOSE,current)";
    EXPECT_EQ("PERIOD_CURRENT", Timeframe(Open(expression, false)));
    EXPECT_EQ("PERIOD_H2", Timeframe(Open(expression, true)));
}

// The list shows the description, Bid price, while the composed text is the call syntax, Bid. An
// entry of this kind takes no timeframe, arguments or shift, so validation has no enabled row to
// complain about.
TEST_F(ExpressionDialogTest, PlainExpressionSelectsItsEntryWithoutArguments) {
    const ExpressionDialog dialog = Open("Bid");
    EXPECT_EQ("Bid price", Selected(dialog));
    EXPECT_FALSE(dialog.timeframeEnabled);
    EXPECT_FALSE(dialog.rows[0].enabled);
    EXPECT_FALSE(dialog.rows[kShiftRow].enabled);
    EXPECT_EQ("", ValidateExpressionDialog(dialog));
    EXPECT_EQ("Bid", ComposeExpression(dialog).expression);
}

TEST_F(ExpressionDialogTest, ChoosingAnEntryClearsValuesButKeepsCheckMarks) {
    ExpressionDialog dialog = Open("iMA(NULL, PERIOD_H1,^dMAPeriod=14,0,MODE_SMA,PRICE_CLOSE,^dBar=1)");
    ASSERT_EQ("", ChooseExpression(dialog, Entry(dialog, "Relative Strength Index")));
    EXPECT_EQ("Relative Strength Index", Selected(dialog));
    for (int k = 0; k < kArgumentRows; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ("", dialog.rows[static_cast<std::size_t>(k)].value);
        EXPECT_EQ("", dialog.rows[static_cast<std::size_t>(k)].name);
        // iRSI has two argument descriptions, so rows 0 and 1 are enabled; the rows that iMA used
        // beyond them are switched off.
        EXPECT_EQ(k < 2, dialog.rows[static_cast<std::size_t>(k)].enabled);
    }
    EXPECT_EQ("Period :", dialog.rows[0].label);
    EXPECT_EQ("", dialog.rows[2].label);
    // The marks come from ^dMAPeriod and ^dBar in the opened expression. They survive the change
    // although both names were cleared.
    EXPECT_TRUE(dialog.rows[0].checked);
    EXPECT_TRUE(dialog.rows[0].nameEnabled);
    EXPECT_EQ("current", dialog.rows[kShiftRow].value);
    EXPECT_EQ("", dialog.rows[kShiftRow].name);
    EXPECT_TRUE(dialog.rows[kShiftRow].checked);
    // The emptied exported name is the first thing validation reports.
    dialog.rows[0].value = "14";
    EXPECT_EQ("Parameter 1 exported variable is empty.", ValidateExpressionDialog(dialog));
    // Unchecking row 0 takes its empty name out of validation, so the next problem in order is
    // reported: the empty value in row 1.
    EXPECT_EQ("", SetExported(dialog, 0, false));
    EXPECT_FALSE(dialog.rows[0].nameEnabled);
    EXPECT_EQ("Parameter 2 can not be empty.", ValidateExpressionDialog(dialog));
}

TEST_F(ExpressionDialogTest, ComposeSkipsDisabledRowsAndWritesTrimmedMarkers) {
    ExpressionDialog dialog = Open("");
    ASSERT_EQ("", ChooseExpression(dialog, Entry(dialog, "Moving Average")));  // four arguments
    dialog.timeframe = 5;                                                      // PERIOD_H1
    const char* values[] = {"14", "0", "MODE_EMA", "PRICE_OPEN", "99", "99"};
    // iMA enables four rows, so the two 99 values land in disabled rows 4 and 5 and must not
    // appear in the result.
    for (std::size_t k = 0; k < 6; ++k) dialog.rows[k].value = values[k];
    dialog.rows[1].name = "  Shift  ";
    EXPECT_EQ("", SetExported(dialog, 1, true));
    dialog.rows[2].name = "Ignored";  // not checked: no marker
    dialog.rows[kShiftRow].value = "current+1";
    EXPECT_EQ("iMA(NULL, PERIOD_H1,14,^iShift=0,MODE_EMA,PRICE_OPEN,current+1)", ComposeExpression(dialog).expression);
    // Validation stops such a name before it is composed.
    EXPECT_EQ("Parameter 2 exported variable can not contain other symbols except letters, numbers and underscores.",
              ValidateExpressionDialog(dialog));

    // The timeframe survives the change of entry while the values are cleared and the shift
    // returns to current. Row 1 is still checked, but its name is now empty, so 2.5 is written
    // without a marker. An imported indicator is written as iCustom with its name in quotes.
    ASSERT_EQ("", ChooseExpression(dialog, Entry(dialog, "MyOsc")));
    dialog.rows[0].value = "21";
    dialog.rows[1].value = "2.5";
    dialog.rows[2].value = "0";
    EXPECT_EQ("iCustom(NULL, PERIOD_H1, \"MyOsc\",21,2.5,0,current)", ComposeExpression(dialog).expression);
}

// Row numbers in the messages count from 1, so row 2 is Parameter 3, and the shift is reported as
// number 11. Within a row the value is tested before the name. Names are not trimmed here, so "
// Lots" fails for its leading space.
TEST_F(ExpressionDialogTest, ValidationMessagesInRowOrder) {
    const struct {
        int row;
        const char* value;
        bool checked;
        const char* name;
        const char* message;
    } cases[] = {
        {2, "", false, "", "Parameter 3 can not be empty."},
        {2, " ", false, "", ""},  // spaces are a value
        {2, "1", true, "", "Parameter 3 exported variable is empty."},
        {2, "1", true, "9Lots", "Parameter 3 exported variable can not start with the number only letter."},
        {2, "1", true, "Lot_s9", ""},
        {2, "1", true, " Lots",
         "Parameter 3 exported variable can not contain other symbols except letters, numbers and underscores."},
        {kShiftRow, "", false, "", "Shift value can not be empty."},
        {kShiftRow, "current", true, "Lot-s",
         "Parameter 11 (shift) exported variable can not contain other symbols except letters, numbers and "
         "underscores."},
        {kShiftRow, "current", true, "1",
         "Parameter 11 (shift) exported variable can not start with the number only "
         "letter."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.value + "' '" + c.name + "'");
        // A fresh dialog for each case, so that an edit from one case cannot cause the message of
        // the next.
        ExpressionDialog dialog = Open("iMA(NULL, PERIOD_H1,14,0,MODE_SMA,PRICE_CLOSE,current)");
        ExpressionRow& row = dialog.rows[static_cast<std::size_t>(c.row)];
        row.value = c.value;
        row.checked = c.checked;
        row.name = c.name;
        EXPECT_EQ(c.message, ValidateExpressionDialog(dialog));
    }
    // Disabled rows are never checked; an earlier row reports first.
    ExpressionDialog dialog = Open("iMA(NULL, PERIOD_H1,14,0,MODE_SMA,PRICE_CLOSE,current)");
    // Row 6 lies beyond iMA's four arguments. Checked with an empty name it would be an error if
    // it were enabled. Rows 1 and the shift are both emptied, and row 1 wins.
    dialog.rows[6].checked = true;
    dialog.rows[kShiftRow].value = "";
    dialog.rows[1].value = "";
    EXPECT_EQ("Parameter 2 can not be empty.", ValidateExpressionDialog(dialog));
}

TEST_F(ExpressionDialogTest, DatabaseFailureKeepsAFixedValueEditorWithTheExpression) {
    const std::string expression = "iMA(NULL, PERIOD_H1,^dMAPeriod=14,0,MODE_SMA,PRICE_CLOSE,current)";
    ExpressionDialog dialog = NewExpressionDialog(false);
    // SQLite creates a missing file when it opens it, so the connection succeeds and the first
    // SELECT fails instead, with error 1.
    path_ = Path("empty.db");  // no table
    EXPECT_EQ("Error: 1,no such table: vxnindicators. SQL: SELECT * FROM vxnindicators ORDER BY indcustom DESC",
              FillExpressionDialog(dialog, path_, expression));
    EXPECT_EQ(1u, dialog.expressions.size());
    // The whole text goes into row 0 unparsed, marker included, so pressing on without a catalogue
    // composes exactly what was opened.
    EXPECT_EQ(expression, dialog.rows[0].value);
    EXPECT_TRUE(dialog.rows[0].enabled);
    EXPECT_EQ("", ValidateExpressionDialog(dialog));
    EXPECT_EQ(expression, ComposeExpression(dialog).expression);
}

TEST_F(ExpressionDialogTest, DatabaseGoneAfterFillReportsAndKeepsTheExpression) {
    const std::string expression = "iRSI(NULL, PERIOD_H1,14,PRICE_CLOSE,current)";
    ExpressionDialog dialog = Open(expression);
    std::filesystem::remove(path_);
    // Removing the file alone would not do: SQLite would create an empty one and report a missing
    // table. A directory in its place makes the opening itself fail with error 14.
    std::filesystem::create_directory(path_);  // cannot be opened as a database

    const ComposedExpression composed = ComposeExpression(dialog);
    EXPECT_EQ("Error: 14,Connection failed. unable to open database file. SQL: " + path_, composed.error);
    // The error comes with the opened expression rather than an empty text, so a caller still has
    // the old value to keep.
    EXPECT_EQ(expression, composed.expression);

    // Entry searches the list already held in the dialog, so it works without the database;
    // ChooseExpression goes back to the file and fails.
    EXPECT_EQ("Error: 14,Connection failed. unable to open database file. SQL: " + path_,
              ChooseExpression(dialog, Entry(dialog, "Moving Average")));
    EXPECT_FALSE(dialog.rows[0].enabled);
    EXPECT_EQ("", ChooseExpression(dialog, -1));  // no selection: the fixed value, which needs no database
    EXPECT_EQ(0, dialog.expression);
    EXPECT_TRUE(dialog.rows[0].enabled);
}

}  // namespace
}  // namespace vexan
