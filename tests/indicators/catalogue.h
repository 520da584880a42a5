#pragma once

// A small vxnindicators table for the indicator tests, written with the SQLite layer.

#include <string>
#include <vector>

#include "sqlite/database.h"

namespace vexan_test {

struct CatalogueRow {
    int indid;
    const char* callsyntax;
    const char* inddescr;
    int indcustom;
    std::vector<std::string> params;  // param3 onwards; the rest empty
};

// Built-in iMA (four arguments) and iRSI, the plain expression Bid, the imported MyOsc and
// the imported Bill's MA (an apostrophe in its name).
inline std::vector<CatalogueRow> DefaultRows() {
    return {
        {1, "iMA", "Moving Average", 0, {"MA period", "MA shift", "MA method", "Applied price"}},
        {2, "iRSI", "Relative Strength Index", 0, {"Period", "Applied price"}},
        {3, "Bid", "Bid price", 2, {}},
        {4, "MyOsc", "MyOsc", 10, {"Period", "Factor", "mode - Line index. Can be from 0 to 7"}},
        {5, "Bill's MA", "Bill's MA", 10, {"Length", "mode - Line index. Can be from 0 to 7"}},
    };
}

inline const char* CatalogueSchema() {
    return "CREATE TABLE vxnindicators(indid INTEGER, callsyntax TEXT, inddescr TEXT, indcustom INTEGER, "
           "param3 TEXT, param4 TEXT, param5 TEXT, param6 TEXT, param7 TEXT, param8 TEXT, param9 TEXT, "
           "param10 TEXT, param11 TEXT, param12 TEXT, dialect TEXT)";
}

inline void InsertRows(ktsl::Database& database, const std::vector<CatalogueRow>& rows) {
    for (const auto& row : rows) {
        std::vector<std::string> p = row.params;
        p.resize(10);
        database.Execute(
            "INSERT INTO vxnindicators VALUES(%i, '%q', '%q', %i, '%q', '%q', '%q', '%q', '%q', '%q', '%q', '%q', "
            "'%q', '%q', '')",
            row.indid, row.callsyntax, row.inddescr, row.indcustom, p[0].c_str(), p[1].c_str(), p[2].c_str(),
            p[3].c_str(), p[4].c_str(), p[5].c_str(), p[6].c_str(), p[7].c_str(), p[8].c_str(), p[9].c_str());
    }
}

inline void CreateCatalogue(const std::string& path, const std::vector<CatalogueRow>& rows = DefaultRows()) {
    ktsl::Database database;
    database.Open(path);
    database.Execute("%s", CatalogueSchema());
    InsertRows(database, rows);
}

// Count of rows matching a WHERE clause.
inline int CountRows(const std::string& path, const std::string& where = "1") {
    ktsl::Database database;
    database.Open(path);
    ktsl::Query query(database);
    query.Prepare("SELECT count(*) FROM vxnindicators WHERE %s", where.c_str());
    query.Step();
    return query.GetInt(0);
}

}  // namespace vexan_test
