#pragma once

#include <string>
#include <vector>

namespace ktfx {

// Walks a text character by character, keeping track of double-quoted strings (with
// backslash escapes).
class QuoteScanner {
public:
    // True when the character at i is outside quotes and not part of a quote mark.
    bool Outside(const std::string& text, std::string::size_type i) {
        const char c = text[i];
        if (escaped_) {
            escaped_ = false;
            return false;
        }
        if (inQuote_) {
            if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inQuote_ = false;
            return false;
        }
        if (c == '"') {
            inQuote_ = true;
            return false;
        }
        return true;
    }
    bool InQuote() const { return inQuote_; }

private:
    bool inQuote_ = false;
    bool escaped_ = false;
};

// The argument list of the first call in a text such as iMA(NULL,0,14,...). Commas and
// parentheses inside a nested call or a double-quoted string belong to their argument.
struct CallArguments {
    std::string head;                            // text up to and including the first "("
    std::vector<std::string> arguments;          // top-level arguments, as written
    std::vector<std::string::size_type> commas;  // positions of the top-level commas
    bool closed = false;                         // the list ends at the ")" matching the first "("
    std::string::size_type end = 0;              // just past that ")", or the text size
};

// False when the text holds no "(". An unclosed list takes the text after the last
// top-level comma as its last argument. With from, the call is looked for from there (a
// position outside quotes); the head starts at from and positions count in the whole text.
bool SplitCallArguments(const std::string& text, CallArguments& call, std::string::size_type from = 0);

// One argument as the expression dialog writes it: "^d" + name + "=" + value exports the value
// as an input variable of that name, "^i" the same as a whole number (periods, shifts). Only a
// marker and "=" outside double quotes count, so a quoted text such as "a^db=c" is a plain value.
struct ExportedArgument {
    std::string value;     // the text after the first "=", or the whole argument when that is empty
    std::string name;      // between the first "^d" or "^i" and the next "=" after it; empty: not exported
    bool integer = false;  // "^i": declared int, not double
};
ExportedArgument ReadExportMarker(const std::string& argument);

// Position of the first character outside double quotes, or npos.
std::string::size_type FindUnquoted(const std::string& text, char character, std::string::size_type from = 0);

}  // namespace ktfx
