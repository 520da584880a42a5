// Reading an arbitrary expression back into the expression dialog against a small
// catalogue, then validating and composing: no crash, selections inside their lists, and
// the composed expression reads back again.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "indicators/expression_dialog.h"
#include "sqlite/database.h"

namespace {

// The dialog opens the catalogue several times per expression; an in-memory database with a
// shared cache (kept alive by one open connection) makes each open cheap, so the runs spend
// their time in the reading code rather than in file system calls and schema parsing.
const std::string databasePath = "file:vexan-fuzz-catalogue?mode=memory&cache=shared";
ktsl::Database* catalogue = nullptr;

void CreateCatalogue() {
    if (sqlite3_config(SQLITE_CONFIG_URI, 1) != SQLITE_OK) std::abort();
    // No lookaside buffer per connection: under the address sanitizer its allocation on
    // every open costs more than the queries themselves.
    if (sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0) != SQLITE_OK) std::abort();
    catalogue = new ktsl::Database;
    ktsl::Database& database = *catalogue;
    database.Open(databasePath);
    database.Execute(
        "CREATE TABLE vxnindicators(indid INTEGER, callsyntax TEXT, inddescr TEXT, indcustom INTEGER, param3 TEXT, "
        "param4 TEXT, param5 TEXT, param6 TEXT, param7 TEXT, param8 TEXT, param9 TEXT, param10 TEXT, param11 TEXT, "
        "param12 TEXT, dialect TEXT);"
        "INSERT INTO vxnindicators VALUES(1, 'iMA', 'Moving Average', 0, 'Period', 'Shift', 'Method', 'Price', '', "
        "'', '', '', '', '', '');"
        "INSERT INTO vxnindicators VALUES(2, 'Bid', 'Bid price', 2, '', '', '', '', '', '', '', '', '', '', '');"
        "INSERT INTO vxnindicators VALUES(3, 'MyOsc', 'MyOsc', 10, 'P1', 'P2', 'P3', 'P4', 'P5', 'P6', 'P7', 'P8', "
        "'P9', 'mode - Line index. Can be from 0 to 7', 'mq4');"
        "INSERT INTO vxnindicators VALUES(4, 'iOdd', 'Odd kind', 7, 'A', '', 'C', '', '', '', '', '', '', '', '');");
}

void Check(const vexan::ExpressionDialog& dialog) {
    if (dialog.expression < 0 || dialog.expression >= static_cast<int>(dialog.expressions.size())) std::abort();
    if (dialog.timeframe < 0 || dialog.timeframe >= static_cast<int>(dialog.timeframes.size())) std::abort();
    for (const auto& row : dialog.rows)
        if (row.nameEnabled && !(row.enabled && row.checked)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!catalogue) CreateCatalogue();
    const bool mt5 = size > 0 && (data[0] & 1);
    const std::string expression(reinterpret_cast<const char*>(data), size);

    vexan::ExpressionDialog dialog = vexan::NewExpressionDialog(mt5);
    if (!vexan::FillExpressionDialog(dialog, databasePath, expression).empty()) std::abort();
    Check(dialog);
    vexan::ValidateExpressionDialog(dialog);
    const vexan::ComposedExpression composed = vexan::ComposeExpression(dialog);
    if (!composed.error.empty()) std::abort();

    vexan::ExpressionDialog again = vexan::NewExpressionDialog(mt5);
    if (!vexan::FillExpressionDialog(again, databasePath, composed.expression).empty()) std::abort();
    Check(again);
    return 0;
}
