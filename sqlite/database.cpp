/*
 * Runs SQLite statements over one connection and turns every failed call it checks into an
 * ExceptionSl that quotes the statement. The text is built by SQLite's formatter and so lives in
 * SQLite's memory: Execute frees it before returning or throwing, while a Query keeps it until
 * Reset so that a later error can still show it. A Query goes through Prepare, then Step until it
 * returns false, with columns read after a Step that returned true. Field names can be looked up
 * only once the first Step has recorded them.
 */
#include "sqlite/database.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace ktsl {

namespace {

// SQLite's printf; null when out of memory. It never throws, so callers end their
// argument list before checking.
char* Format(const char* format, va_list arguments) { return sqlite3_vmprintf(format ? format : "", arguments); }

void CheckFormatted(const char* sql, const char* format) {
    if (!sql) throw ExceptionSl(SQLITE_NOMEM, "Out of memory.", format ? format : "");
}

// SQLite's own words for a failure ("file is not a database"), from the connection when
// it has them.
std::string Explanation(sqlite3* handle, int result) {
    // With no connection, or one without a message, the general text for the result code is used.
    const char* message = handle ? sqlite3_errmsg(handle) : nullptr;
    return message && *message ? message : sqlite3_errstr(result);
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void Database::Open(const std::string& path) {
    Close();
    const int result = sqlite3_open(path.c_str(), &handle_);
    if (result != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it must still be closed.
        const std::string reason = Explanation(handle_, result);
        Close();
        throw ExceptionSl(result, "Connection failed. " + reason, path);
    }
    // Another program (or another window) writing the same database: wait a little first.
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
}

void Database::SetBusyTimeout(int milliseconds) {
    // Open sets kBusyTimeoutMs again, so another value has to be set after each Open; on a closed
    // Database the call does nothing.
    if (handle_) sqlite3_busy_timeout(handle_, milliseconds);
}

void Database::Close() {
    if (handle_) {
        sqlite3_close(handle_);
        handle_ = nullptr;
    }
}

int Database::Execute(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char* sql = Format(format, arguments);
    va_end(arguments);
    CheckFormatted(sql, format);

    if (!handle_) {
        // The exception copies the SQL into its own string, so it must be built before the text is
        // freed.
        ExceptionSl exception(SQLITE_MISUSE, "Database is not open.", sql);
        sqlite3_free(sql);
        throw exception;
    }
    char* error = nullptr;
    const int result = sqlite3_exec(handle_, sql, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        // The message from sqlite3_exec belongs to the caller and, like the SQL, is freed only
        // after the exception has copied it.
        ExceptionSl exception(result, error ? error : Explanation(handle_, result), sql);
        sqlite3_free(error);
        sqlite3_free(sql);
        throw exception;
    }
    sqlite3_free(error);
    sqlite3_free(sql);
    return result;
}

void Query::PrepareFormatted(char* sql, const char* format) {
    // The old statement and text are released first; overwriting their pointers would leak them.
    Reset();
    CheckFormatted(sql, format);
    // From here the Query owns the text, so the throws below leave it for Reset or the destructor
    // to free.
    sql_ = sql;
    namesRecorded_ = false;
    names_.clear();
    if (!database_.Handle()) throw ExceptionSl(SQLITE_MISUSE, "Database is not open.", sql_);
    const int result =
        sqlite3_prepare_v2(database_.Handle(), sql_, static_cast<int>(std::strlen(sql_)), &statement_, nullptr);
    if (result != SQLITE_OK) {
        const std::string reason = Explanation(database_.Handle(), result);
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw ExceptionSl(result, reason, sql_);
    }
}

void Query::Prepare(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char* sql = Format(format, arguments);
    va_end(arguments);
    PrepareFormatted(sql, format);
}

bool Query::Step() {
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw ExceptionSl(result, Explanation(database_.Handle(), result), SqlText());
    // Names are recorded on the first step even when it yields no row, so FieldIndex works on an
    // empty result too.
    if (!namesRecorded_) {
        const int count = sqlite3_column_count(statement_);
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(statement_, i);
            names_.push_back(name ? name : "");
        }
        namesRecorded_ = true;
    }
    return result == SQLITE_ROW;
}

int Query::FieldIndex(const std::string& name) const {
    // When two columns share a name, the first one is found.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& candidate = names_[i];
        if (candidate.size() != name.size()) continue;
        bool equal = true;
        for (std::size_t j = 0; j < name.size() && equal; ++j) equal = Upper(candidate[j]) == Upper(name[j]);
        if (equal) return static_cast<int>(i);
    }
    throw ExceptionSl(0, "Field name does not exists.", name);
}

std::string Query::GetText(int index) const {
    // The text is fetched before its length: fetching may convert the value, and the length must
    // be that of the converted text. Using the length also keeps zero bytes inside the value.
    const unsigned char* text = sqlite3_column_text(statement_, index);
    if (!text) return "";
    const int bytes = sqlite3_column_bytes(statement_, index);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

int Query::GetInt(int index) const { return sqlite3_column_int(statement_, index); }

bool Query::Exists(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char* sql = Format(format, arguments);
    va_end(arguments);
    PrepareFormatted(sql, format);
    const bool row = Step();
    Reset();
    return row;
}

void Query::Reset() {
    if (statement_) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    if (sql_) {
        sqlite3_free(sql_);
        sql_ = nullptr;
    }
}

}  // namespace ktsl
