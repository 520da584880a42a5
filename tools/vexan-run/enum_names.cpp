/*
 * Generates C++ functions that turn enum values into their names, working on tokens instead of a
 * full C++ parse. The rewritten program's includes are followed through the embedded runtime
 * files, and each header found is scanned for enums outside braces. Those enums and the program's
 * own, which arrive already listed, go through the same printer. The results are overloads of one
 * function, so the enum's type picks the table.
 */
#include "enum_names.h"

#include <cctype>
#include <regex>
#include <set>

#include "embedded_runtime.h"

namespace vxrun {

namespace {

struct Token {
    std::string text;
    bool ident = false;
};

// The cast matters: a negative char passed to the cctype functions is undefined behaviour.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers and punctuation; comments, literals and preprocessor lines are dropped (a literal
// stays as one token that is neither).
std::vector<Token> Tokens(const std::string& s) {
    std::vector<Token> out;
    const std::size_t n = s.size();
    // Spaces and comments leave this set, so an indented '#' still opens a directive. Directives
    // are skipped with their backslash continuations, so braces in macros cannot upset the depth
    // count.
    bool lineStart = true;
    for (std::size_t i = 0; i < n;) {
        const char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (lineStart && c == '#') {
            while (i < n && s[i] != '\n') i += s[i] == '\\' && i + 1 < n ? 2 : 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else {
            lineStart = false;
            if (c == '"' || c == '\'') {
                for (++i; i < n && s[i] != c; ++i)
                    if (s[i] == '\\') ++i;
                ++i;
                out.push_back({"literal", false});
            } else if (IdentStart(c)) {
                const std::size_t start = i;
                while (i < n && IdentChar(s[i])) ++i;
                out.push_back({s.substr(start, i - start), true});
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                while (i < n && (IdentChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
                out.push_back({"literal", false});
            } else {
                out.push_back({std::string(1, c), false});
                ++i;
            }
        }
    }
    return out;
}

bool Is(const std::vector<Token>& tokens, std::size_t i, const char* text) {
    return i < tokens.size() && tokens[i].text == text;
}

// The headers a program's C++ includes, and what they include in turn, among the runtime's files.
std::vector<const EmbeddedFile*> IncludedHeaders(const std::string& cpp) {
    static const std::regex include("#[ \\t]*include[ \\t]*\"([^\"]+)\"");
    std::vector<const EmbeddedFile*> order;
    std::set<std::string> seen;
    std::vector<std::string> pending;
    auto collect = [&](const std::string& text) {
        std::vector<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it)
            found.push_back((*it)[1].str());
        // Pushed in reverse, so the first include is popped first and its own includes come before
        // its next sibling.
        pending.insert(pending.end(), found.rbegin(), found.rend());
    };
    // Only the text above the program's struct is searched, or all of it if there is no such
    // struct.
    collect(cpp.substr(0, cpp.find("struct mq_program")));
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // Taking each name once ends include cycles and avoids defining a table twice.
        if (!seen.insert(name).second) continue;
        for (const EmbeddedFile* file = kEmbeddedRuntime; file->name; ++file) {
            if (name != file->name) continue;
            order.push_back(file);
            collect(std::string(file->data, file->size));
        }
    }
    return order;
}

std::string Table(const std::string& scope, const mqlcheck::EnumDeclaration& e) {
    std::string text = "inline const char* mq_enum_name(" + scope + e.cppName + " value, const char*& type) {\n";
    text += "  type = \"" + e.name + "\";\n";
    std::set<std::string> written;
    // A chain of ifs lets enumerators share a value, which case labels could not; the first listed
    // wins. A repeated name, as from both arms of an #if, is written once.
    for (std::size_t k = 0; k < e.enumerators.size(); ++k)
        if (written.insert(e.enumerators[k]).second)
            text += "  if (value == " + scope + e.cppEnumerators[k] + ") return \"" + e.enumerators[k] + "\";\n";
    return text + "  return nullptr;\n}\n";
}

}  // namespace

std::vector<mqlcheck::EnumDeclaration> TopLevelEnums(const std::string& cpp) {
    const std::vector<Token> t = Tokens(cpp);
    std::vector<mqlcheck::EnumDeclaration> enums;
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].text == "{") {
            ++depth;
        } else if (t[i].text == "}") {
            --depth;
        } else if (depth == 0 && t[i].text == "enum" && i + 1 < t.size() && t[i + 1].ident && !Is(t, i + 1, "class") &&
                   !Is(t, i + 1, "struct")) {
            mqlcheck::EnumDeclaration e;
            e.name = e.cppName = t[i + 1].text;
            std::size_t k = i + 2;
            while (k < t.size() && !Is(t, k, "{") && !Is(t, k, ";")) ++k;  // an underlying type
            // A forward declaration stops at the ';' and has no names to collect.
            if (!Is(t, k, "{")) continue;
            // Depth inside the enum's body. In "A = F(X, Y), B" the Y also follows a comma, but at
            // depth 1, so only A and B are taken.
            int nested = 0;
            for (++k; k < t.size(); ++k) {
                const std::string& x = t[k].text;
                if (x == "(" || x == "{" || x == "[") {
                    ++nested;
                } else if (x == ")" || x == "]" || (x == "}" && nested > 0)) {
                    --nested;
                } else if (x == "}") {
                    break;
                } else if (nested == 0 && t[k].ident && (Is(t, k - 1, "{") || Is(t, k - 1, ","))) {
                    e.enumerators.push_back(x);
                    e.cppEnumerators.push_back(x);
                }
            }
            enums.push_back(std::move(e));
            // Resumes after the closing brace: its opening one was never counted in depth, so
            // neither may this one be.
            i = k;
        }
    }
    return enums;
}

std::string EnumNameTables(const mqlcheck::Rewritten& program) {
    std::string text = "\n// EnumToString's names.\n";
    for (const EmbeddedFile* header : IncludedHeaders(program.cpp))
        for (const auto& e : TopLevelEnums(std::string(header->data, header->size))) text += Table("", e);
    // These enums are members of the program's struct, so the text must come after that struct's
    // definition.
    for (const auto& e : program.enums) text += Table("mq_program::", e);
    return text;
}

}  // namespace vxrun
