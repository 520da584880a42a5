#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sqlite/database.h"

namespace vexan {

// indcustom: the kind of a catalogue row.
constexpr int kIndicatorBuiltIn = 0;
constexpr int kIndicatorExpression = 2;
constexpr int kIndicatorCustom = 10;

constexpr int kIndicatorArguments = 10;  // param3 .. param12

struct IndicatorRow {
    int kind = 0;
    std::string callSyntax;
    std::string description;                                 // inddescr, the display name
    std::array<std::string, kIndicatorArguments> arguments;  // an empty text: no such argument
};

// The statements on vxnindicators, each on an open Database. All throw ktsl::ExceptionSl;
// lookups use the first row SQLite returns.

// inddescr of every row, custom indicators first (ORDER BY indcustom DESC).
std::vector<std::string> ListIndicators(ktsl::Database& database);
// inddescr of every imported custom indicator (kind 10).
std::vector<std::string> ListImportedIndicators(ktsl::Database& database);
std::optional<std::string> FindDescriptionByCallSyntax(ktsl::Database& database, const std::string& callSyntax);
std::optional<IndicatorRow> FindIndicatorByDescription(ktsl::Database& database, const std::string& description);
bool CallSyntaxExists(ktsl::Database& database, const std::string& callSyntax);
// Largest indid, never below 0, plus 1.
int NextIndicatorId(ktsl::Database& database);
// Allocates the identifier and inserts a kind-10 row in one transaction, so two imports
// can never take the same indid and a failure leaves the table as it was. Returns the indid.
int InsertImportedIndicator(ktsl::Database& database, const std::string& name,
                            const std::array<std::string, kIndicatorArguments>& arguments, const std::string& dialect);
void DeleteImportedIndicator(ktsl::Database& database, const std::string& description);

}  // namespace vexan
