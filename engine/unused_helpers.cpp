/*
 * Shortens a generated program by cutting out the template functions that nothing in it uses. A
 * copy with comments and literals blanked is searched for function definitions and names; because
 * it has the same length as the program, positions found in it are valid in the program too.
 * Functions not taken from the template, and the code between functions, are the starting points,
 * and helpers are then reached through the names used in bodies already reached. What remains
 * unreached is cut from the original text. Any change to the blanking must therefore keep every
 * character position in place.
 */
#include "engine/unused_helpers.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ktfx {

namespace {

// ASCII only and without the locale: a program of many megabytes is scanned character by character.
bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWord(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

// The text with comments and the insides of string and character literals blanked, so that
// braces and names are only those of the code; the length and line breaks stay.
std::string CodeOnly(const std::string& text) {
    // Characters are read from text and blanked in code, so a blanked one cannot mislead the look
    // at its neighbours. The quotes themselves stay.
    std::string code = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/')
                    state = Line;
                else if (c == '/' && next == '*')
                    state = Block;
                else if (c == '"')
                    state = String;
                else if (c == '\'')
                    state = Char;
                // Only the first character of the comment mark is blanked here; the second falls
                // to the new state on the next turn.
                if (state == Line || state == Block) code[i] = ' ';
                break;
            case Line:
                if (c == '\n')
                    state = Code;
                else
                    code[i] = ' ';
                break;
            case Block:
                if (c == '*' && next == '/') {
                    // Both characters are consumed at once, so the closing "/" is not read again
                    // as the start of another comment.
                    code[i] = code[i + 1] = ' ';
                    ++i;
                    state = Code;
                } else if (c != '\n') {
                    code[i] = ' ';
                }
                break;
            case String:
            case Char:
                if (c == '\\') {
                    code[i] = ' ';
                    // The escaped character is skipped, so an escaped quote does not end the
                    // literal. A line break is left for the next turn, which keeps the line count
                    // and ends the literal.
                    if (i + 1 < code.size() && text[i + 1] != '\n') code[++i] = ' ';
                } else if ((state == String && c == '"') || (state == Char && c == '\'') || c == '\n') {
                    state = Code;
                } else {
                    code[i] = ' ';
                }
                break;
        }
    }
    return code;
}

// All three positions are offsets into the blanked code, and so into the program as well.
struct Function {
    std::string name;
    std::size_t begin = 0;      // start of the line holding the name
    std::size_t bodyBegin = 0;  // the "{"
    std::size_t end = 0;        // just past the "}"
};

// Top-level function definitions: a name, its parameter list and then a body in braces.
std::vector<Function> FindFunctions(const std::string& code) {
    std::vector<Function> functions;
    int depth = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '}') {
            if (depth > 0) --depth;
            continue;
        }
        if (code[i] != '{') continue;
        // Only a brace at the outermost level can open a function here. The body of a struct or
        // class raises the depth, so methods defined inside it are not listed.
        if (depth++ > 0) continue;
        std::size_t at = i;
        while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
        // A body must follow a ")", which rules out the braces of structs, enums and array
        // initialisers.
        if (at == 0 || code[at - 1] != ')') continue;
        // Walks back to the "(" that matches the last ")". In "f(int a = (1 + 2))" the count goes
        // 1, 2, 1, 0 and stops at the one after "f".
        int parens = 0;
        std::size_t open = at - 1;
        for (;; --open) {
            if (code[open] == ')') ++parens;
            if (code[open] == '(' && --parens == 0) break;
            // The index is unsigned, so the walk must stop here rather than step below zero.
            if (open == 0) break;
        }
        if (parens != 0) continue;
        std::size_t nameEnd = open;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(code[nameEnd - 1]))) --nameEnd;
        std::size_t nameBegin = nameEnd;
        while (nameBegin > 0 && IsWord(code[nameBegin - 1])) --nameBegin;
        if (nameBegin == nameEnd || !IsWordStart(code[nameBegin])) continue;
        Function function;
        function.name = code.substr(nameBegin, nameEnd - nameBegin);
        const std::size_t lineStart = code.rfind('\n', nameBegin);
        function.begin = lineStart == std::string::npos ? 0 : lineStart + 1;
        function.bodyBegin = i;
        int inner = 0;
        std::size_t close = i;
        for (; close < code.size(); ++close) {
            if (code[close] == '{') ++inner;
            if (code[close] == '}' && --inner == 0) break;
        }
        if (close >= code.size()) break;  // unbalanced: nothing is removed after this
        function.end = close + 1;
        functions.push_back(function);
        // The scan resumes after the closing brace. That brace is never seen by the loop above, so
        // the depth raised by the opening one is reset by hand.
        i = close;
        depth = 0;
    }
    return functions;
}

// Calls use for every name in code between begin and end.
template <typename Use>
void ForEachName(const std::string& code, std::size_t begin, std::size_t end, Use&& use) {
    for (std::size_t i = begin; i < end;) {
        // A letter right after a word character does not start a name, so the "x1F" of "0x1F" is
        // not reported.
        if (IsWordStart(code[i]) && (i == 0 || !IsWord(code[i - 1]))) {
            std::size_t j = i;
            while (j < end && IsWord(code[j])) ++j;
            use(std::string_view(code).substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
}

// Indentation, trailing spaces and "\r" are dropped, so a signature compares equal whether its
// line ends in "\r\n" or "\n".
std::string LineAt(const std::string& text, std::size_t begin) {
    const std::size_t end = text.find('\n', begin);
    std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

}  // namespace

std::pair<std::size_t, std::size_t> FunctionSpan(const std::string& text, std::size_t lineBegin, std::size_t bodyEnd) {
    std::size_t begin = lineBegin;
    while (begin > 0) {
        // The character at begin - 1 is the break ending the line above, so the search starts
        // before it to find where that line begins. Each round moves begin up by at least one
        // character, and the first line that is not a "//" comment stops it.
        const std::size_t previous = begin >= 2 ? text.rfind('\n', begin - 2) : std::string::npos;
        const std::size_t lineStart = previous == std::string::npos ? 0 : previous + 1;
        if (LineAt(text, lineStart).rfind("//", 0) != 0) break;
        begin = lineStart;
    }
    std::size_t end = text.find('\n', bodyEnd);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(end, 2, "\r\n") == 0) end += 2;
    return {begin, end};
}

std::string DropUnusedHelpers(const std::string& program, const std::string& templateText) {
    // A program without any "\r\n" is returned as it is, whatever helpers it holds.
    if (program.find("\r\n") == std::string::npos) return program;
    const std::string code = CodeOnly(program);
    const std::vector<Function> functions = FindFunctions(code);
    if (functions.empty()) return program;

    // A template function is one whose signature line the template holds as a line; the
    // others (event handlers, the blocks' functions) and the code between functions are kept.
    std::unordered_map<std::string_view, std::vector<const Function*>> helpers;  // views into functions
    std::unordered_set<std::string> templateLines;
    for (std::size_t at = 0; at < templateText.size();) {
        templateLines.insert(LineAt(templateText, at));
        const std::size_t end = templateText.find('\n', at);
        at = end == std::string::npos ? templateText.size() : end + 1;
    }
    // The functions whose bodies are still to be scanned. It starts with those that are kept
    // anyway, and reach adds helpers to it.
    std::vector<const Function*> pending;
    for (const Function& function : functions) {
        const std::string signature = LineAt(program, function.begin);
        const bool fromTemplate = !signature.empty() && templateLines.count(signature) > 0;
        // Handlers such as OnTick are called by the terminal and not by the program, so a template
        // function named "On..." is kept without a use. Definitions sharing a name are listed
        // together, and stay or go together.
        if (fromTemplate && function.name.rfind("On", 0) != 0)
            helpers[function.name].push_back(&function);
        else
            pending.push_back(&function);
    }
    // Most names in a program are no helper's: the first two letters of the helpers' names
    // turn them away before any lookup.
    std::vector<bool> prefixes(1 << 16);
    auto prefixOf = [](std::string_view name) {
        // The first two bytes form an index below 65536: "ab" gives 97 * 256 + 98 = 24930. A name
        // of one letter has 0 as its second byte.
        return (static_cast<unsigned char>(name[0]) << 8) | (name.size() > 1 ? static_cast<unsigned char>(name[1]) : 0);
    };
    for (const auto& helper : helpers) prefixes[static_cast<std::size_t>(prefixOf(helper.first))] = true;
    std::unordered_set<std::string_view> reached;
    auto reach = [&](std::string_view name) {
        if (!prefixes[static_cast<std::size_t>(prefixOf(name))]) return;
        const auto found = helpers.find(name);
        // The insert succeeds only the first time, so helpers that call each other are queued once
        // and the loop below ends. Any mention of the name counts, not just a call.
        if (found != helpers.end() && reached.insert(found->first).second)
            pending.insert(pending.end(), found->second.begin(), found->second.end());
    };
    // Each gap ends where the line with the next function's name starts, so a definition does not
    // count as a use of itself.
    std::size_t outside = 0;
    for (const Function& function : functions) {
        ForEachName(code, outside, function.begin, reach);
        outside = function.end;
    }
    ForEachName(code, outside, code.size(), reach);
    while (!pending.empty()) {
        const Function* function = pending.back();
        // Taken off before the scan, because reach may add to the same vector.
        pending.pop_back();
        ForEachName(code, function->bodyBegin, function->end, reach);
    }

    // The unreached helpers go, each with the comment lines above it and one blank line after.
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (const auto& [name, definitions] : helpers) {
        if (reached.count(name)) continue;
        // Spans are measured in the program and not in the blanked copy, where the comment lines
        // above a function could not be recognised.
        for (const Function* function : definitions)
            cuts.push_back(FunctionSpan(program, function->begin, function->end));
    }
    if (cuts.empty()) return program;
    // The map yields helpers in no fixed order, while the copying below moves only forward.
    std::sort(cuts.begin(), cuts.end());
    std::string kept;
    kept.reserve(program.size());
    std::size_t at = 0;
    for (const auto& [begin, end] : cuts) {
        if (begin < at) continue;  // nested in a cut already made
        // Copies what lies between the cuts: with cuts 10 to 20 and 30 to 40, the characters 0 to
        // 9, 20 to 29 and from 40 on are kept.
        kept.append(program, at, begin - at);
        at = end;
    }
    kept.append(program, at, std::string::npos);
    return kept;
}

}  // namespace ktfx
