#pragma once

#include <array>
#include <string>
#include <vector>

namespace vexan {

// The state of the "Indicator or fixed value" dialog, without widgets: the dialog copies
// these values into its controls after each call below and back before the next one.

// Entry 0 of the expression list: a fixed value typed into argument row 1.
extern const char* const kFixedValueEntry;
extern const char* const kShiftLabel;

constexpr int kArgumentRows = 10;
constexpr int kShiftRow = 10;  // index of the shift row in ExpressionDialog::rows

struct ExpressionRow {
    std::string label;  // argument rows: the description and " :", empty when unused
    std::string value;
    std::string name;          // the exported variable's name
    bool checked = false;      // exported
    bool enabled = false;      // label, value field and check box
    bool nameEnabled = false;  // the name field: enabled and checked
};

struct ExpressionDialog {
    bool mt5 = false;
    std::string databasePath;
    std::string openedExpression;  // what Compose gives when it cannot make a new one

    std::vector<std::string> expressions;  // kFixedValueEntry, then inddescr of every row
    int expression = 0;                    // selected entry
    std::vector<std::string> timeframes;
    int timeframe = 0;
    bool timeframeEnabled = false;
    std::array<ExpressionRow, kArgumentRows + 1> rows;  // ten arguments, then the shift
};

// The timeframe entries of MetaTrader 4 (10) or MetaTrader 5 (22).
const std::vector<std::string>& Timeframes(bool mt5);

// A fresh dialog: the fixed-value entry selected, the first timeframe, shift "current".
ExpressionDialog NewExpressionDialog(bool mt5);

// The functions below that touch the database return "" on success and otherwise the
// ExceptionSl text for the error message box; the dialog stays usable as a fixed-value
// editor.

// Fills the expression list from the database and reads the expression back into the
// rows. When the database fails, only the fixed-value entry is listed and the expression
// stands unchanged in row 1, so OK gives it back as it was.
std::string FillExpressionDialog(ExpressionDialog& dialog, const std::string& databasePath,
                                 const std::string& expression);

// Enables the rows the selected entry uses and labels them from the database. On a
// database failure everything but the expression list stays disabled.
std::string UpdateExpressionControls(ExpressionDialog& dialog);

// The expression list's selection changed: update, then empty every value and name and
// put "current" into the shift; check marks stay. An entry outside the list selects entry 0.
std::string ChooseExpression(ExpressionDialog& dialog, int entry);

// A check box was clicked (row 0 to 9, or kShiftRow).
std::string SetExported(ExpressionDialog& dialog, int row, bool checked);

// The message for the "Message" box when OK must not close the dialog, else "".
std::string ValidateExpressionDialog(const ExpressionDialog& dialog);

struct ComposedExpression {
    std::string expression;  // openedExpression when nothing new could be composed
    std::string error;       // ExceptionSl text when the database failed
};
ComposedExpression ComposeExpression(const ExpressionDialog& dialog);

}  // namespace vexan
