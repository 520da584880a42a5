/*
 * Runs the SQL behind the indicator catalogue, each function on a Database the caller has already
 * opened, with no state kept between calls. Reads step a Query and copy its columns into strings
 * or a row before the Query goes out of scope. Writes go through Execute and Check, so a nonzero
 * result leaves as an ExceptionSl. The import is the one operation of several steps, reading the
 * next identifier and writing the row inside one transaction.
 */
#include "indicators/indicator_database.h"

#include <climits>

namespace vexan {

namespace {

std::vector<std::string> Descriptions(ktsl::Query& query) {
    std::vector<std::string> names;
    while (query.Step()) names.push_back(query.GetText("inddescr"));
    return names;
}

// Execute returns a failure that came without an error text instead of throwing it.
void Check(int result, const char* statement) {
    if (result != 0) throw ktsl::ExceptionSl(result, "", statement);
}

}  // namespace

std::vector<std::string> ListIndicators(ktsl::Database& database) {
    ktsl::Query query(database);
    query.Prepare("SELECT * FROM vxnindicators ORDER BY indcustom DESC");
    return Descriptions(query);
}

std::vector<std::string> ListImportedIndicators(ktsl::Database& database) {
    ktsl::Query query(database);
    query.Prepare("SELECT * FROM vxnindicators WHERE indcustom = 10");
    return Descriptions(query);
}

std::optional<std::string> FindDescriptionByCallSyntax(ktsl::Database& database, const std::string& callSyntax) {
    ktsl::Query query(database);
    // %q is SQLite's format for text inside single quotes: it doubles each quote, so a name such
    // as Bill's stays one literal instead of ending it early.
    query.Prepare("SELECT inddescr FROM vxnindicators WHERE callsyntax = '%q'", callSyntax.c_str());
    if (!query.Step()) return std::nullopt;
    return query.GetText("inddescr");
}

std::optional<IndicatorRow> FindIndicatorByDescription(ktsl::Database& database, const std::string& description) {
    ktsl::Query query(database);
    query.Prepare("SELECT * FROM vxnindicators WHERE inddescr = '%q'", description.c_str());
    if (!query.Step()) return std::nullopt;
    IndicatorRow row;
    row.kind = query.GetInt("indcustom");
    row.callSyntax = query.GetText("callsyntax");
    row.description = query.GetText("inddescr");
    // Slot k comes from column param(k + 3): slot 0 reads param3 and slot 9 reads param12.
    for (int k = 0; k < kIndicatorArguments; ++k)
        row.arguments[static_cast<std::size_t>(k)] = query.GetText("param" + std::to_string(k + 3));
    return row;
}

bool CallSyntaxExists(ktsl::Database& database, const std::string& callSyntax) {
    ktsl::Query query(database);
    return query.Exists("SELECT * FROM vxnindicators WHERE callsyntax = '%q'", callSyntax.c_str());
}

// The maximum starts at 0, so an empty table gives 1, and identifiers 3, 7 and 5 give 8; gaps are
// not refilled. The result stays free only while the caller's transaction keeps other writers out.
int NextIndicatorId(ktsl::Database& database) {
    ktsl::Query query(database);
    query.Prepare("SELECT indid FROM vxnindicators");
    int largest = 0;
    while (query.Step()) {
        const int id = query.GetInt(0);
        if (id > largest) largest = id;
    }
    // Adding 1 to INT_MAX would overflow a signed int, so that case is refused before the
    // addition.
    if (largest == INT_MAX)
        throw ktsl::ExceptionSl(0, "No indicator identifier is left.", "SELECT indid FROM vxnindicators");
    return largest + 1;
}

int InsertImportedIndicator(ktsl::Database& database, const std::string& name,
                            const std::array<std::string, kIndicatorArguments>& arguments, const std::string& dialect) {
    // IMMEDIATE takes the write lock before the identifier is read.
    Check(database.Execute("BEGIN IMMEDIATE"), "BEGIN IMMEDIATE");
    try {
        const int id = NextIndicatorId(database);
        // The name fills both callsyntax and inddescr, so the duplicate lookup by call syntax and
        // the deletion by description reach the same row.
        const int inserted = database.Execute(
            "INSERT INTO vxnindicators(indid, callsyntax, inddescr, indcustom, param3, param4, param5, param6, param7, "
            "param8, param9, param10, param11, param12, dialect) VALUES(%i, '%q', '%q', %i, '%q', '%q', '%q', '%q', "
            "'%q', '%q', '%q', '%q', '%q', '%q', '%q')",
            id, name.c_str(), name.c_str(), kIndicatorCustom, arguments[0].c_str(), arguments[1].c_str(),
            arguments[2].c_str(), arguments[3].c_str(), arguments[4].c_str(), arguments[5].c_str(),
            arguments[6].c_str(), arguments[7].c_str(), arguments[8].c_str(), arguments[9].c_str(), dialect.c_str());
        Check(inserted, "INSERT INTO vxnindicators");
        // The commit stays inside the try block, so a failed commit is rolled back too.
        Check(database.Execute("COMMIT"), "COMMIT");
        return id;
    } catch (...) {
        // The first error is the one to report; a failing rollback adds nothing.
        try {
            database.Execute("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

// The condition on indcustom protects built-in and expression rows that share the description.
void DeleteImportedIndicator(ktsl::Database& database, const std::string& description) {
    Check(database.Execute("DELETE FROM vxnindicators WHERE indcustom = 10 AND inddescr = '%q'", description.c_str()),
          "DELETE FROM vxnindicators");
}

}  // namespace vexan
