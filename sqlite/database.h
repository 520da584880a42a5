#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "sqlite/exception_sl.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ktsl {

// One connection. Callers open it for one user action and let it go out of scope, so an
// exception closes it on the way out. Text arguments go into the format as '%q'.
class Database {
public:
    Database() = default;
    ~Database() { Close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A missing file is created empty by SQLite; a failure throws "Connection failed." with
    // SQLite's reason. A locked database is waited for up to kBusyTimeoutMs before failing.
    static constexpr int kBusyTimeoutMs = 3000;
    void Open(const std::string& path);
    void SetBusyTimeout(int milliseconds);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Runs a statement built by SQLite's formatter. Throws on failure with SQLite's
    // explanation. On a closed Database
    // this and Query::Prepare throw instead of handing SQLite a null connection.
    int Execute(const char* format, ...);

    sqlite3* Handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

// One prepared statement and its result rows. The Database must outlive it. Use a new
// Query for every statement; Reset only releases the statement early.
class Query {
public:
    explicit Query(Database& database) : database_(database) {}
    ~Query() { Reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void Prepare(const char* format, ...);
    // True for a row, false when done; any other SQLite result throws.
    bool Step();
    // Case-insensitive (ASCII) lookup among the columns recorded at the first Step.
    int FieldIndex(const std::string& name) const;
    std::string GetText(int index) const;  // NULL reads as ""
    std::string GetText(const std::string& name) const { return GetText(FieldIndex(name)); }
    int GetInt(int index) const;  // NULL reads as 0
    int GetInt(const std::string& name) const { return GetInt(FieldIndex(name)); }
    // Prepare, one Step, Reset: whether the statement yields a row.
    bool Exists(const char* format, ...);
    void Reset();

private:
    // Takes the text made by SQLite's printf (null: out of memory) and prepares it.
    void PrepareFormatted(char* sql, const char* format);
    std::string SqlText() const { return sql_ ? sql_ : ""; }

    Database& database_;
    sqlite3_stmt* statement_ = nullptr;
    char* sql_ = nullptr;
    bool namesRecorded_ = false;
    std::vector<std::string> names_;
};

}  // namespace ktsl
