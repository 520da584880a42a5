/*
 * Takes apart the text of calls and their arguments without being misled by commas, parentheses or
 * markers inside double quotes. Each function feeds characters in order to a QuoteScanner, which
 * carries the quote state from one to the next, so none may be skipped or passed twice.
 */
#include "engine/call_arguments.h"

namespace ktfx {

std::string::size_type FindUnquoted(const std::string& text, char character, std::string::size_type from) {
    QuoteScanner scanner;
    // Starts at 0 even when from is larger, so that the quote state is right on reaching from.
    for (std::string::size_type i = 0; i < text.size(); ++i)
        if (scanner.Outside(text, i) && i >= from && text[i] == character) return i;
    return std::string::npos;
}

ExportedArgument ReadExportMarker(const std::string& argument) {
    ExportedArgument read;
    read.value = argument;
    // One pass: the first "=", the first "^d" or "^i" and the first "=" after it, outside quotes
    // (a value full of stray "^" stays linear).
    constexpr auto npos = std::string::npos;
    std::string::size_type equals = npos, caret = npos, end = npos;
    QuoteScanner scanner;
    // For "^iPeriod=14" caret is 0 and both equals and end are 8, which gives the name "Period",
    // the value "14" and integer true.
    for (std::string::size_type i = 0; i < argument.size() && end == npos; ++i) {
        if (!scanner.Outside(argument, i)) continue;
        const char c = argument[i];
        if (c == '=' && equals == npos) equals = i;
        if (c == '^' && caret == npos && i + 1 < argument.size() && (argument[i + 1] == 'd' || argument[i + 1] == 'i'))
            caret = i;
        else if (c == '=' && caret != npos && i >= caret + 2)
            end = i;
    }
    if (equals != npos && equals + 1 < argument.size()) read.value = argument.substr(equals + 1);
    // Without a complete marker the name stays empty, yet "x=5" still gives the value "5".
    if (caret == npos || end == npos) return read;
    read.name = argument.substr(caret + 2, end - caret - 2);
    read.integer = !read.name.empty() && argument[caret + 1] == 'i';
    return read;
}

bool SplitCallArguments(const std::string& text, CallArguments& call, std::string::size_type from) {
    // Clears old results even when false is returned; text must therefore not be a string inside
    // call.
    call = CallArguments();
    QuoteScanner scanner;
    std::string::size_type open = std::string::npos;
    for (std::string::size_type i = from; i < text.size(); ++i)
        if (scanner.Outside(text, i) && text[i] == '(') {
            open = i;
            break;
        }
    if (open == std::string::npos) return false;
    call.head = text.substr(from, open + 1 - from);
    int depth = 0;
    std::string::size_type start = open + 1;
    // The same scanner continues after the "(". "iMA(NULL,0,f(1,2))" gives "NULL", "0" and
    // "f(1,2)", with commas at 8 and 10 and end 18.
    for (std::string::size_type i = open + 1; i < text.size(); ++i) {
        if (!scanner.Outside(text, i)) continue;
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                // Also reached for "f()", which therefore has one empty argument, not none.
                call.arguments.push_back(text.substr(start, i - start));
                call.closed = true;
                call.end = i + 1;
                return true;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            call.arguments.push_back(text.substr(start, i - start));
            call.commas.push_back(i);
            start = i + 1;
        }
    }
    // The text ran out before the matching ")": closed stays false, though the result is true.
    call.arguments.push_back(text.substr(start));
    call.end = text.size();
    return true;
}

}  // namespace ktfx
