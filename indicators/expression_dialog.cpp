/*
 * Turns an expression's text into the state of a dialog and that state back into text.
 * FillExpressionDialog loads the indicator names, reads the expression into a selection and rows,
 * then sets labels and enabled flags from the selected catalogue row. Entry 0 of the list is the
 * fixed value and needs no database; later entries are looked up by their description. Validation
 * and composing trust the enabled flags, so the controls have to be updated after a change of
 * selection or of a tick.
 */
#include "indicators/expression_dialog.h"

#include <algorithm>
#include <optional>

#include "engine/call_arguments.h"
#include "indicators/indicator_database.h"
#include "sqlite/database.h"

namespace vexan {

const char* const kFixedValueEntry = "Fixed constant value";
const char* const kShiftLabel =
    "Shift - use current for current bar, current+1 for previous bar, current+2 for previous previous bar, etc. :";

namespace {

const char* const kCurrentShift = "current";

// Tabs and line ends are kept, and so are inner spaces. Text made of spaces alone gives an empty
// string, which also keeps the npos result out of substr.
std::string TrimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TrimQuotes(const std::string& text) {
    const auto first = text.find_first_not_of('"');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of('"') - first + 1);
}

using Token = ktfx::ExportedArgument;

Token ParseToken(const std::string& text) { return ktfx::ReadExportMarker(text); }

// The tick is set but not taken away, so the row should come from a new dialog. A token without a
// name leaves it as it was.
void PutToken(ExpressionRow& row, const Token& token) {
    row.value = token.value;
    row.name = token.name;
    if (!token.name.empty()) row.checked = true;
}

int IndexOf(const std::vector<std::string>& list, const std::string& text) {
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// A timeframe the list does not hold (an MQL5 one in MetaTrader 4) leaves the selection.
void SelectTimeframe(ExpressionDialog& dialog, const std::string& token) {
    // The composer writes a space before the timeframe, so the token arrives as " PERIOD_H1" and
    // would not match the list untrimmed.
    const int index = IndexOf(dialog.timeframes, TrimSpaces(ParseToken(token).value));
    if (index >= 0) dialog.timeframe = index;
}

// Entry 0 is left out on purpose: it is the fixed value and has no catalogue row.
bool HasIndicatorSelected(const ExpressionDialog& dialog) {
    return dialog.expression > 0 && dialog.expression < static_cast<int>(dialog.expressions.size());
}

std::optional<IndicatorRow> SelectedRow(const ExpressionDialog& dialog, ktsl::Database& database) {
    if (!HasIndicatorSelected(dialog)) return std::nullopt;
    return FindIndicatorByDescription(database, dialog.expressions[static_cast<std::size_t>(dialog.expression)]);
}

std::optional<IndicatorRow> SelectedRow(const ExpressionDialog& dialog) {
    // Tested before the connection is opened, so a fixed value costs no database access.
    if (!HasIndicatorSelected(dialog)) return std::nullopt;
    ktsl::Database database;
    database.Open(dialog.databasePath);
    return SelectedRow(dialog, database);
}

// Reads an expression back into the list selection and the rows; throws ExceptionSl.
void ReadBack(ExpressionDialog& dialog, ktsl::Database& database, const std::string& expression) {
    if (expression.empty()) return;

    // A plain expression is its own call syntax.
    if (auto description = FindDescriptionByCallSyntax(database, expression)) {
        // The catalogue is searched by call syntax but the list holds descriptions, hence the
        // second lookup for the position.
        const int index = IndexOf(dialog.expressions, *description);
        if (index >= 0) dialog.expression = index;
        return;
    }
    // Indicator calls are recognised by their leading i. Anything else, such as 1.5 or a marked
    // value starting with ^, is a fixed value and goes whole into the first row.
    if (expression[0] != 'i') {
        dialog.expression = 0;
        PutToken(dialog.rows[0], ParseToken(expression));
        return;
    }

    // Nested calls and quoted commas stay inside their argument.
    ktfx::CallArguments call;
    if (!ktfx::SplitCallArguments(expression, call)) return;
    // The head still ends with the opening bracket, which is cut to leave the bare function name
    // for the catalogue lookup.
    const std::string function = call.head.substr(0, call.head.size() - 1);
    std::vector<std::string> tokens = call.arguments;
    if (tokens.empty()) return;

    // The shift's exported name comes back too, since the composer writes it.
    ExpressionRow& shift = dialog.rows[kShiftRow];
    // The shift is the last argument whatever the indicator. It is taken off here so that the loop
    // below cannot put it into a parameter row: iMA(NULL, PERIOD_H1,14,0,current) leaves four
    // tokens, of which 14 and 0 are parameters.
    PutToken(shift, ParseToken(tokens.back()));
    tokens.pop_back();

    const bool custom = expression.find("iCustom") != std::string::npos;
    if (tokens.size() > 1) SelectTimeframe(dialog, tokens[1]);

    std::string callSyntax = function;
    // Positions 0 and 1 hold the symbol and the timeframe. An iCustom call has the indicator's
    // name at position 2, so its parameters start one later.
    std::size_t firstArgument = 2;
    if (custom) {
        if (tokens.size() <= 2) return;
        // Spaces go first, since a space before the opening quote would stop TrimQuotes from
        // reaching it.
        callSyntax = TrimQuotes(TrimSpaces(ParseToken(tokens[2]).value));
        firstArgument = 3;
    }
    const auto description = FindDescriptionByCallSyntax(database, callSyntax);
    if (!description) return;
    const int index = IndexOf(dialog.expressions, *description);
    if (index < 0) return;
    dialog.expression = index;
    // Ends at the last row or the last token, whichever comes first; rows without a token keep
    // their empty values.
    for (std::size_t k = 0; k < kArgumentRows && firstArgument + k < tokens.size(); ++k)
        PutToken(dialog.rows[k], ParseToken(tokens[firstArgument + k]));
}

// A whole number, so an exported argument becomes an int input: periods and modes are ints in
// MQL, and a double input there draws a conversion warning from the compiler.
bool IsWholeNumber(const std::string& value) {
    const std::string text = TrimSpaces(value);
    // Skips one sign, so "-14" is whole. A sign alone or an empty text fails the next test, and
    // "1.0" fails at the point. The size of the number is not checked.
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (at >= text.size()) return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9') return false;
    return true;
}

// "^i" exports a whole number, "^d" anything else.
std::string Marker(const ExpressionRow& row, bool integer) {
    // An empty result means the value is written bare. With the name Period and a whole number the
    // result is "^iPeriod=", and the caller appends the value.
    if (!row.checked || row.name.empty()) return "";
    const std::string name = TrimSpaces(row.name);
    return name.empty() ? "" : (integer ? "^i" : "^d") + name + "=";
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// With an open database the selected row is read there, else from a connection of its own.
std::string UpdateControls(ExpressionDialog& dialog, ktsl::Database* open) {
    // Everything is switched off first, so the early returns below, including the one after a
    // database error, leave no control of the previous selection enabled.
    dialog.timeframeEnabled = false;
    for (int k = 0; k <= kShiftRow; ++k) {
        ExpressionRow& row = dialog.rows[static_cast<std::size_t>(k)];
        // The shift row's label is the same for all indicators and is set once by
        // NewExpressionDialog, so it must survive.
        if (k != kShiftRow) row.label.clear();
        row.enabled = false;
        row.nameEnabled = false;
    }
    auto enable = [](ExpressionRow& row) {
        row.enabled = true;
        row.nameEnabled = row.checked;
    };
    if (dialog.expression == 0) {
        dialog.rows[0].label = "Value :";
        enable(dialog.rows[0]);
        return "";
    }
    std::optional<IndicatorRow> row;
    try {
        row = open ? SelectedRow(dialog, *open) : SelectedRow(dialog);
    } catch (const ktsl::ExceptionSl& exception) {
        return exception.Text();
    }
    if (!row) return "";
    // Other kinds get neither timeframe nor shift. ComposeExpression tests the same two kinds, so
    // a new kind has to be added in both places.
    if (row->kind == kIndicatorBuiltIn || row->kind == kIndicatorCustom) {
        dialog.timeframeEnabled = true;
        enable(dialog.rows[kShiftRow]);
    }
    for (std::size_t k = 0; k < kArgumentRows; ++k) {
        // An argument without a name keeps its row disabled, and validation and composing then
        // pass over it.
        if (row->arguments[k].empty()) continue;
        dialog.rows[k].label = row->arguments[k] + " :";
        enable(dialog.rows[k]);
    }
    return "";
}

}  // namespace

// The names are written into the expression as they stand, and a selection is a position in the
// list, so the same number means different timeframes in the two lists: 2 is PERIOD_M5 in one and
// PERIOD_M2 in the other.
const std::vector<std::string>& Timeframes(bool mt5) {
    static const std::vector<std::string> mt4List = {"PERIOD_CURRENT", "PERIOD_M1", "PERIOD_M5", "PERIOD_M15",
                                                     "PERIOD_M30",     "PERIOD_H1", "PERIOD_H4", "PERIOD_D1",
                                                     "PERIOD_W1",      "PERIOD_MN1"};
    static const std::vector<std::string> mt5List = {
        "PERIOD_CURRENT", "PERIOD_M1",  "PERIOD_M2",  "PERIOD_M3",  "PERIOD_M4", "PERIOD_M5", "PERIOD_M6", "PERIOD_M10",
        "PERIOD_M12",     "PERIOD_M15", "PERIOD_M20", "PERIOD_M30", "PERIOD_H1", "PERIOD_H2", "PERIOD_H3", "PERIOD_H4",
        "PERIOD_H6",      "PERIOD_H8",  "PERIOD_H12", "PERIOD_D1",  "PERIOD_W1", "PERIOD_MN1"};
    return mt5 ? mt5List : mt4List;
}

ExpressionDialog NewExpressionDialog(bool mt5) {
    ExpressionDialog dialog;
    dialog.mt5 = mt5;
    // The fixed value has to stay first, as the code tests for it by position 0.
    dialog.expressions = {kFixedValueEntry};
    dialog.timeframes = Timeframes(mt5);
    dialog.rows[kShiftRow].label = kShiftLabel;
    dialog.rows[kShiftRow].value = kCurrentShift;
    return dialog;
}

std::string FillExpressionDialog(ExpressionDialog& dialog, const std::string& databasePath,
                                 const std::string& expression) {
    dialog = NewExpressionDialog(dialog.mt5);
    dialog.databasePath = databasePath;
    // Kept so that ComposeExpression can give the text back unchanged when it has nothing to
    // build.
    dialog.openedExpression = expression;
    std::string error;
    try {
        // One connection for the list, the read-back and the labels.
        ktsl::Database database;
        database.Open(databasePath);
        const auto names = ListIndicators(database);
        dialog.expressions.insert(dialog.expressions.end(), names.begin(), names.end());
        // The order matters: reading back searches the list filled above, and the controls depend
        // on the selection and ticks it sets.
        ReadBack(dialog, database, expression);
        error = UpdateControls(dialog, &database);
    } catch (const ktsl::ExceptionSl& exception) {
        error = exception.Text();
    }
    if (!error.empty()) {
        // A fixed-value editor holding the expression as it was.
        dialog = NewExpressionDialog(dialog.mt5);
        dialog.databasePath = databasePath;
        dialog.openedExpression = expression;
        dialog.rows[0].value = expression;
        // The result can be ignored: with the fixed value selected the update returns before it
        // would open the database that has just failed.
        UpdateExpressionControls(dialog);
    }
    return error;
}

std::string UpdateExpressionControls(ExpressionDialog& dialog) { return UpdateControls(dialog, nullptr); }

std::string ChooseExpression(ExpressionDialog& dialog, int entry) {
    // A list without a selection reports -1; that is no indicator, so the fixed value.
    dialog.expression = entry >= 0 && entry < static_cast<int>(dialog.expressions.size()) ? entry : 0;
    const std::string error = UpdateExpressionControls(dialog);
    // Values and names belonged to the previous entry. Ticks are not cleared, so an enabled row
    // that is still ticked needs a new name before it passes validation.
    for (auto& row : dialog.rows) {
        row.value.clear();
        row.name.clear();
    }
    dialog.rows[kShiftRow].value = kCurrentShift;
    return error;
}

std::string SetExported(ExpressionDialog& dialog, int row, bool checked) {
    // A row out of range changes nothing. The update that follows makes the name field follow the
    // tick.
    if (row >= 0 && row <= kShiftRow) dialog.rows[static_cast<std::size_t>(row)].checked = checked;
    return UpdateExpressionControls(dialog);
}

// Returns the first problem in row order, or an empty text. Disabled rows are skipped because
// their values are not used.
std::string ValidateExpressionDialog(const ExpressionDialog& dialog) {
    for (int k = 0; k <= kShiftRow; ++k) {
        const ExpressionRow& row = dialog.rows[static_cast<std::size_t>(k)];
        if (!row.enabled) continue;
        const std::string number = std::to_string(k + 1);
        if (row.value.empty())
            return k == kShiftRow ? "Shift value can not be empty." : "Parameter " + number + " can not be empty.";
        if (!row.checked) continue;
        const std::string prefix =
            k == kShiftRow ? "Parameter 11 (shift) exported variable " : "Parameter " + number + " exported variable ";
        if (row.name.empty()) return prefix + "is empty.";
        if (IsDigit(row.name[0])) return prefix + "can not start with the number only letter.";
        // The name becomes a variable in the generated code, hence the narrow set of characters. A
        // leading underscore passes; a leading digit was refused above.
        for (char c : row.name)
            if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_')
                return prefix + "can not contain other symbols except letters, numbers and underscores.";
    }
    return "";
}

ComposedExpression ComposeExpression(const ExpressionDialog& dialog) {
    ComposedExpression result;
    // The default answer: a failed lookup, a missing row or an unknown kind returns the opened
    // text, so the user's expression is not lost.
    result.expression = dialog.openedExpression;
    if (dialog.expression == 0) {
        // A fixed value is exported with ^d even when it is whole: 5 under the name Lots gives
        // "^dLots=5".
        result.expression = Marker(dialog.rows[0], false) + dialog.rows[0].value;
        return result;
    }
    std::optional<IndicatorRow> row;
    try {
        row = SelectedRow(dialog);
    } catch (const ktsl::ExceptionSl& exception) {
        result.error = exception.Text();
        return result;
    }
    if (!row) return result;
    if (row->kind == kIndicatorExpression) {
        // For this kind the call syntax is the whole expression, which is also how ReadBack
        // recognises it.
        result.expression = row->callSyntax;
        return result;
    }
    if (row->kind != kIndicatorBuiltIn && row->kind != kIndicatorCustom) return result;

    const bool inRange = dialog.timeframe >= 0 && dialog.timeframe < static_cast<int>(dialog.timeframes.size());
    const std::string timeframe = inRange ? dialog.timeframes[static_cast<std::size_t>(dialog.timeframe)] : "";
    std::string text = row->kind == kIndicatorCustom ? "iCustom(NULL, " + timeframe + ", \"" + row->callSyntax + "\""
                                                     : row->callSyntax + "(NULL, " + timeframe;
    // Whole values are marked as integers: 14 exported as Period adds ",^iPeriod=14", while 0.5
    // would get ^d.
    for (std::size_t k = 0; k < kArgumentRows; ++k)
        if (dialog.rows[k].enabled)
            text += "," + Marker(dialog.rows[k], IsWholeNumber(dialog.rows[k].value)) + dialog.rows[k].value;
    // No enabled test is needed, as the two kinds that get this far are those for which
    // UpdateControls enables the shift. It goes last because ReadBack takes the last argument as
    // the shift.
    const ExpressionRow& shift = dialog.rows[kShiftRow];
    text += "," + Marker(shift, true) + shift.value + ")";  // a bar shift is always whole
    result.expression = text;
    return result;
}

}  // namespace vexan
