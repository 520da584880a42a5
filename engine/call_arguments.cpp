#include "engine/call_arguments.h"

namespace ktfx {

std::string::size_type FindUnquoted(const std::string& text, char character, std::string::size_type from) {
    QuoteScanner scanner;
    for (std::string::size_type i = 0; i < text.size(); ++i)
        if (scanner.Outside(text, i) && i >= from && text[i] == character) return i;
    return std::string::npos;
}

ExportedArgument ReadExportMarker(const std::string& argument) {
    ExportedArgument read;
    read.value = argument;
    const auto equals = FindUnquoted(argument, '=');
    if (equals != std::string::npos && equals + 1 < argument.size()) read.value = argument.substr(equals + 1);
    auto caret = FindUnquoted(argument, '^');
    while (caret != std::string::npos &&
           (caret + 1 >= argument.size() || (argument[caret + 1] != 'd' && argument[caret + 1] != 'i')))
        caret = FindUnquoted(argument, '^', caret + 1);
    if (caret == std::string::npos) return read;
    const auto end = FindUnquoted(argument, '=', caret + 2);
    if (end == std::string::npos) return read;
    read.name = argument.substr(caret + 2, end - caret - 2);
    read.integer = !read.name.empty() && argument[caret + 1] == 'i';
    return read;
}

bool SplitCallArguments(const std::string& text, CallArguments& call) {
    call = CallArguments();
    const auto open = FindUnquoted(text, '(');
    if (open == std::string::npos) return false;
    call.head = text.substr(0, open + 1);

    QuoteScanner scanner;
    for (std::string::size_type i = 0; i <= open; ++i) scanner.Outside(text, i);
    int depth = 0;
    std::string::size_type start = open + 1;
    for (std::string::size_type i = open + 1; i < text.size(); ++i) {
        if (!scanner.Outside(text, i)) continue;
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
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
    call.arguments.push_back(text.substr(start));
    call.end = text.size();
    return true;
}

}  // namespace ktfx
