#pragma once

#include <stdexcept>
#include <string>

namespace ktco {

// The one exception of the common library and the block engine: a message text,
// shown to the user by the command handler that catches it.
class ExceptionCo : public std::runtime_error {
public:
    explicit ExceptionCo(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

}  // namespace ktco
