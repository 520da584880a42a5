// vexan-make-db SQL_FILE DATABASE: builds an SQLite database from a file of SQL statements.
// The database is written beside its final place and renamed into it only when every
// statement ran, so a failed build never leaves a half-filled catalogue behind.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

int LineOf(const std::string& text, const char* position) {
    int line = 1;
    for (const char* p = text.c_str(); p < position && *p; ++p)
        if (*p == '\n') ++line;
    return line;
}

// Runs every statement of the text in order; on failure returns "LINE: message".
std::string RunStatements(sqlite3* db, const std::string& text) {
    const char* next = text.c_str();
    while (*next) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        // SQLite's tail leaves the newline after a statement in place. Skipping blanks makes an
        // error name the statement's own line: for B in "A;\n\nB;" that is 3, not 1.
        const char* start = next;
        while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
        if (sqlite3_prepare_v2(db, next, -1, &statement, &tail) != SQLITE_OK)
            return std::to_string(LineOf(text, start)) + ": " + sqlite3_errmsg(db);
        if (!statement) break;  // only blanks and comments were left
        int result;
        // Rows that a statement returns are dropped; stepping goes on until it is done or fails.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        // Finalized before the result is checked, because an open statement would make
        // sqlite3_close fail.
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE) return std::to_string(LineOf(text, start)) + ": " + sqlite3_errmsg(db);
        next = tail;
    }
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: vexan-make-db SQL_FILE DATABASE\n";
        return 2;
    }
    const std::string sqlPath = argv[1];
    const fs::path target = argv[2];

    std::ifstream in(sqlPath, std::ios::binary);
    if (!in) {
        std::cerr << sqlPath << ": cannot be read\n";
        return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // SQLite reads the text as a C string, so a zero byte would silently cut off the statements
    // after it.
    if (text.find('\0') != std::string::npos) {
        std::cerr << sqlPath << ": not a text file\n";
        return 1;
    }

    std::error_code error;
    // A bare file name has no parent, and there is then no folder to create.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    if (error) {
        std::cerr << target.parent_path().string() << ": " << error.message() << "\n";
        return 1;
    }
    const fs::path temporary = target.string() + ".new";
    // Clears what an interrupted run left, since its tables would clash with the new ones.
    fs::remove(temporary, error);

    sqlite3* db = nullptr;
    // Texts set here start with a blank, those of RunStatements with the line number, so the
    // output reads "file: text" or "file:12: text".
    std::string problem;
    if (sqlite3_open_v2(temporary.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        problem = std::string(" cannot create ") + temporary.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    else
        problem = RunStatements(db, text);
    // Autocommit is off between BEGIN and COMMIT; closing then would roll the rows back without an
    // error.
    if (problem.empty() && sqlite3_get_autocommit(db) == 0) problem = " the file ends inside a transaction (COMMIT missing)";
    // The close stands first in the condition so that it also runs after a failure, and before the
    // file is renamed or removed.
    if (sqlite3_close(db) != SQLITE_OK && problem.empty()) problem = " cannot close " + temporary.string();

    if (problem.empty()) {
        fs::rename(temporary, target, error);
        if (error) problem = " cannot replace " + target.string() + ": " + error.message();
    }
    if (!problem.empty()) {
        std::cerr << sqlPath << ":" << problem << "\n";
        fs::remove(temporary, error);
        return 1;
    }
    return 0;
}
