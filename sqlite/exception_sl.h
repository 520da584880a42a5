#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ktsl {

// The one error of the SQLite layer. Users see only Text(): "Error: <code>," then the
// message, ". SQL: " and the SQL (for Open the path, for a column lookup the name).
class ExceptionSl : public std::runtime_error {
public:
    ExceptionSl(std::int32_t code, const std::string& message, const std::string& sql)
        : std::runtime_error(Compose(code, message, sql)), code_(code), message_(message), sql_(sql) {}

    std::int32_t Code() const { return code_; }
    const std::string& Message() const { return message_; }
    const std::string& Sql() const { return sql_; }
    std::string Text() const { return what(); }

private:
    static std::string Compose(std::int32_t code, const std::string& message, const std::string& sql) {
        return "Error: " + std::to_string(code) + "," + message + ". SQL: " + sql;
    }

    std::int32_t code_;
    std::string message_;
    std::string sql_;
};

}  // namespace ktsl
