// mqlcheck: an offline check of a generated MQL4/MQL5 program. The program is rewritten
// into C++ line for line (a #line directive keeps the MQL line numbers), wrapped in one
// class so that functions may be called before their definition as MQL allows, and handed
// to `g++ -fsyntax-only` together with our own declarations of the MQL built-ins.
// Errors come back as FILE:LINE: error: message at the MQL line.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "embedded_headers.h"
#include "mql_rewrite.h"

namespace {

// An error at a 1-based MQL line. One list of these is handed through lexer, structure check and
// rewriter, and each later stage runs only while the list is still empty, so a stage may rely on
// what the one before it has checked.
struct Diag {
  int line;
  std::string message;
};

// Keywords arrive as Ident, and a Directive is the whole preprocessor line with its continuations.
// Blanks and comments produce no token.
enum class Kind { Ident, Number, String, Char, DateLit, ColorLit, Punct, Directive };

// The rewriter never touches text: its edits live in pre, repl, post and drop. Tests on text
// therefore still see the MQL spelling after an edit, and several rules depend on that.
struct Tok {
  Kind kind;
  std::string text;
  int line;
  // Tabs count up to the next multiple of 4, so the brace check can compare the indentation of
  // lines that mix tabs and spaces.
  int col;  // 0-based visual column in the MQL source
  // Rewrite of the token: pre + repl + post; drop removes it.
  std::string pre, repl, post;
  bool replaced = false;
  bool drop = false;
  // Set by BuildCpp while it writes the token and read by ParseCompilerOutput to find the token at
  // a g++ column. Stays -1 for a dropped token.
  int outCol = -1;  // 1-based column of the token's text in the C++ output
  int preCol = -1;  // where the text inserted before it starts
  // -1 keeps the token inside the program class; other values come from MoveOut, one per moved
  // definition.
  int group = -1;   // a definition moved behind the program class (methods defined outside their class)
};

// Plain ASCII comparisons, independent of the locale. A byte of a UTF-8 or ANSI letter outside a
// literal or comment is no identifier character and becomes a one-byte Punct token.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Cuts the source into tokens that own their text, so they outlive the lexer and the source. The
// source string itself is held by reference and must live through Run. An unterminated comment or
// literal ends the run with one error and the tokens read so far.
class Lexer {
 public:
  Lexer(const std::string& src, std::vector<Diag>& diags) : s_(src), diags_(diags) {}

  std::vector<Tok> Run() {
    std::vector<Tok> toks;
    // True until the first token of a line. Blanks and comments leave it set, so a # after a block
    // comment still begins a directive.
    bool lineStart = true;
    while (p_ < s_.size()) {
      char c = s_[p_];
      if (c == '\n') { Advance(); lineStart = true; continue; }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') { Advance(); continue; }
      if (c == '/' && Peek(1) == '/') { while (p_ < s_.size() && s_[p_] != '\n') Advance(); continue; }
      if (c == '/' && Peek(1) == '*') {
        // Remembered so that the error names the line where the comment opens; by then the scan
        // stands at the end of the source.
        int startLine = line_;
        Advance(); Advance();
        while (p_ < s_.size() && !(s_[p_] == '*' && Peek(1) == '/')) Advance();
        if (p_ >= s_.size()) { diags_.push_back({startLine, "unterminated comment"}); break; }
        Advance(); Advance();
        continue;
      }
      Tok t;
      t.kind = Kind::Punct;
      t.line = line_;
      t.col = col_;
      size_t start = p_;
      if (c == '#' && lineStart) {
        // A directive runs to the end of the line, continued by a trailing backslash.
        while (p_ < s_.size() && s_[p_] != '\n') {
          // Passes the backslash (and the \r), after which the Advance below takes the \n before
          // the loop test can see it. The line break stays in the token's text, and BuildCpp
          // counts it when writing the directive.
          if (s_[p_] == '\\' && Peek(1) == '\n') { Advance(); }
          else if (s_[p_] == '\\' && Peek(1) == '\r' && Peek(2) == '\n') { Advance(); Advance(); }
          Advance();
        }
        t.kind = Kind::Directive;
        t.text = s_.substr(start, p_ - start);
        while (!t.text.empty() && (t.text.back() == '\r' || t.text.back() == ' ')) t.text.pop_back();
        toks.push_back(t);
        continue;
      }
      lineStart = false;
      if (IsIdentStart(c)) {
        while (p_ < s_.size() && IsIdentChar(s_[p_])) Advance();
        t.kind = Kind::Ident;
        t.text = s_.substr(start, p_ - start);
        // The quote must follow the letter directly: `D'2024.01.02'` is one literal, while a D or
        // C followed by anything else stays an ordinary name.
        if ((t.text == "D" || t.text == "C") && p_ < s_.size() && s_[p_] == '\'') {
          t.kind = t.text == "D" ? Kind::DateLit : Kind::ColorLit;
          if (!Quoted('\'', t.line)) break;
          t.text = s_.substr(start, p_ - start);
        }
      } else if ((c >= '0' && c <= '9') || (c == '.' && Peek(1) >= '0' && Peek(1) <= '9')) {
        // Takes letters, digits and dots in one run, so 0x1F and 10.5f are single tokens. A sign
        // joins only after an exponent letter of a number that is not hexadecimal: 1e-5 is one
        // token, but 0xE-5 is the three tokens 0xE, - and 5.
        while (p_ < s_.size()) {
          char d = s_[p_];
          if (IsIdentChar(d) || d == '.') { Advance(); continue; }
          if ((d == '+' || d == '-') && (s_[p_ - 1] == 'e' || s_[p_ - 1] == 'E') &&
              !(s_[start] == '0' && start + 1 < s_.size() && (s_[start + 1] == 'x' || s_[start + 1] == 'X'))) {
            Advance();
            continue;
          }
          break;
        }
        t.kind = Kind::Number;
        t.text = s_.substr(start, p_ - start);
      } else if (c == '"' || c == '\'') {
        if (!Quoted(c, t.line)) break;
        t.kind = c == '"' ? Kind::String : Kind::Char;
        t.text = s_.substr(start, p_ - start);
      } else {
        // The first match wins, so a longer operator must stand before its own beginning: with >>
        // ahead of >>=, the latter would come out as >> and =. Characters that match no entry
        // become tokens of their own.
        static const char* kOps[] = {"<<=", ">>=", "::", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
                                     "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
        std::string op(1, c);
        for (const char* o : kOps) {
          size_t n = std::strlen(o);
          if (s_.compare(p_, n, o) == 0) { op = o; break; }
        }
        for (size_t k = 0; k < op.size(); k++) Advance();
        t.text = op;
      }
      toks.push_back(t);
    }
    return toks;
  }

 private:
  // Gives '\0' past the end, so lookahead needs no length check by the caller.
  char Peek(size_t k) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }
  // The one place that moves p_, which keeps line_ and col_ in step with it. Needs p_ to be inside
  // the source. A tab at column 5 leads to column (5 / 4 + 1) * 4 = 8.
  void Advance() {
    if (s_[p_] == '\n') { line_++; col_ = 0; }
    else if (s_[p_] == '\t') col_ = (col_ / 4 + 1) * 4;
    else col_++;
    p_++;
  }
  // Expects p_ on the opening quote and leaves it behind the closing one. A backslash takes the
  // next character along, so \" does not end a string. A bare line end does stop the scan, and the
  // error goes to the line where the literal began.
  bool Quoted(char q, int line) {
    Advance();
    while (p_ < s_.size() && s_[p_] != q && s_[p_] != '\n') {
      if (s_[p_] == '\\' && p_ + 1 < s_.size()) Advance();
      Advance();
    }
    if (p_ >= s_.size() || s_[p_] != q) {
      diags_.push_back({line, q == '"' ? "unterminated string literal" : "unterminated character literal"});
      return false;
    }
    Advance();
    return true;
  }

  const std::string& s_;
  std::vector<Diag>& diags_;
  size_t p_ = 0;
  int line_ = 1;
  int col_ = 0;
};

// C++ keywords that are ordinary identifiers in MQL.
const std::set<std::string> kCxxOnly = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "catch", "char16_t",
    "char32_t", "compl", "concept", "consteval", "constexpr", "constinit", "const_cast", "co_await",
    "co_return", "co_yield", "decltype", "dynamic_cast", "explicit", "export", "friend", "inline",
    "mutable", "noexcept", "not", "not_eq", "nullptr", "or", "or_eq", "register", "reinterpret_cast",
    "requires", "signed", "static_assert", "static_cast", "thread_local", "throw", "try", "typeid",
    "unsigned", "using", "volatile", "wchar_t", "xor", "xor_eq", "char8_t"};
// CleanMessage removes this suffix from messages by a rule that spells it out again, so a change
// here needs the same change there.
const char* kRenameSuffix = "_mqlkw";

// Words that can start a statement but never name a type.
const std::set<std::string> kNotType = {
    "return", "else", "case", "new", "delete", "goto", "sizeof", "do", "if", "for", "while",
    "switch", "break", "continue", "default", "operator", "this", "public", "private",
    "protected", "typedef", "template", "class", "struct", "enum", "union", "interface",
    "virtual", "static", "const", "input", "sinput", "extern", "true", "false", "NULL"};

// mql is written in lower case with backslashes because Directive brings the program's path into
// that form before comparing. mql5 says which language the entry serves; a file known to both
// needs two entries.
struct IncludeInfo {
  const char* mql;
  const char* header;
  bool mql5;
};
const IncludeInfo kIncludes[] = {
    {"trade\\trade.mqh", "mql5_trade.h", true},
    {"trade\\positioninfo.mqh", "mql5_trade.h", true},
    {"trade\\orderinfo.mqh", "mql5_trade.h", true},
    {"trade\\symbolinfo.mqh", "mql5_trade.h", true},
    {"trade\\accountinfo.mqh", "mql5_trade.h", true},
    {"trade\\dealinfo.mqh", "mql5_trade.h", true},
    {"trade\\historyorderinfo.mqh", "mql5_trade.h", true},
    {"trade\\terminalinfo.mqh", "mql5_trade.h", true},
    {"movingaverages.mqh", "mql5_movingaverages.h", true},
    {"movingaverages.mqh", "mql5_movingaverages.h", false},
    {"stdlib.mqh", "mql4_stdlib.h", false},
    {"stderror.mqh", "mql4_stdlib.h", false},
    {"winuser32.mqh", "mql4_stdlib.h", false},
};

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 can have as char.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Turns the token list into C++ by marking tokens, without inserting or erasing any, so indices
// stay valid throughout. A first pass walks scopes and statements, rewrites declarations and
// collects the names of pointers, globals and types; a second one uses those sets for rewrites
// that need just a token and its neighbours.
class Rewriter {
 public:
  Rewriter(std::vector<Tok>& toks, bool mql5, std::vector<Diag>& diags)
      : t_(toks), mql5_(mql5), diags_(diags) {}

  // The order matters: LocalRewrites needs the name sets complete, so that a use above its
  // declaration is rewritten too, and CheckHandlers needs the handlers that the scope walk finds.
  void Run() {
    size_t i = 0;
    Scope(i, ScopeKind::Program);
    LocalRewrites();
    CheckHandlers();
  }

  const std::vector<std::string>& headers() const { return headers_; }
  const std::vector<mqlcheck::EnumDeclaration>& enums() const { return enums_; }
  // Event handlers the program defines, with the line of their definition.
  const std::map<std::string, int>& handlers() const { return handlers_; }

  // MetaEditor refuses a program without any event handler, and an indicator draws nothing
  // without OnCalculate.
  void CheckHandlers() {
    static const char* kEvents[] = {"OnInit", "OnDeinit", "OnTick", "OnStart", "OnCalculate", "OnTimer",
                                    "OnChartEvent", "OnTrade", "OnTradeTransaction", "OnTester", "OnBookEvent",
                                    "start", "init", "deinit"};
    bool any = false;
    for (const char* e : kEvents) any = any || handlers_.count(e);
    if (!any) diags_.push_back({1, "no event handler in the program (OnInit, OnTick, OnStart, OnCalculate, ...)"});
    // indicatorLine_ is 0 unless some indicator_ property was seen. The older handler name start
    // satisfies the check as well.
    if (indicatorLine_ && !handlers_.count("OnCalculate") && !handlers_.count("start"))
      diags_.push_back({indicatorLine_, "an indicator (this #property) needs an OnCalculate handler"});
  }

 private:
  enum class ScopeKind { Program, Class, Function };

  // An index out of range gives false, including one that wrapped below zero, so callers may ask
  // about i + 1 or paren - 2 without testing bounds first.
  bool Is(size_t i, const char* text) const { return i < t_.size() && t_[i].kind != Kind::String && t_[i].text == text; }
  bool IsIdent(size_t i) const { return i < t_.size() && t_[i].kind == Kind::Ident; }
  void Drop(size_t i) { t_[i].drop = true; }
  // Overrides an earlier replacement of the same token; pre and post are kept and still written
  // around it.
  void Replace(size_t i, const std::string& s) { t_[i].repl = s; t_[i].replaced = true; }
  std::string Text(size_t i) const { return t_[i].replaced ? t_[i].repl : t_[i].text; }

  // Index of the token that closes the bracket opened at i.
  size_t Match(size_t i) const {
    // Counts only the bracket kind found at i and skips over the others. Returns t_.size() when
    // nothing closes it, so callers that add 1 must compare with the size before using the result.
    const std::string& open = t_[i].text;
    std::string close = open == "(" ? ")" : open == "[" ? "]" : open == "{" ? "}" : ">";
    int depth = 0;
    for (size_t k = i; k < t_.size(); k++) {
      if (t_[k].kind != Kind::Punct) continue;
      if (t_[k].text == open) depth++;
      else if (t_[k].text == close && --depth == 0) return k;
      else if (close == ">" && (t_[k].text == ";" || t_[k].text == "{")) return k;
    }
    return t_.size();
  }

  // Stops on the closing } without passing it, so the caller must step over it. At the end of the
  // tokens i equals t_.size().
  void Scope(size_t& i, ScopeKind kind) {
    while (i < t_.size()) {
      if (Is(i, "}")) return;
      Statement(i, kind);
    }
  }

  void Directive(size_t i) {
    std::string d = t_[i].text;
    // Starts behind the #, and blanks may follow it: `#  define` is read like `#define`.
    size_t k = 1;
    while (k < d.size() && (d[k] == ' ' || d[k] == '\t')) k++;
    size_t e = k;
    while (e < d.size() && IsIdentChar(d[e])) e++;
    std::string name = d.substr(k, e - k);
    std::string rest = d.substr(e);
    if (name == "property") {
      Property(i, rest);
      Drop(i);
      return;
    }
    if (name == "resource") { Drop(i); return; }
    // An #import that names a library opens a block of imported prototypes, and one without a
    // quoted name closes it. FunctionOrVariable keeps prototypes inside such a block, because no
    // definition will follow in the program.
    if (name == "import") { inImport_ = rest.find('"') != std::string::npos; Drop(i); return; }
    if (name == "include") {
      Drop(i);
      // A missing opening mark passes npos on to b, so the single test below covers a missing mark
      // at either end.
      size_t a = rest.find_first_of("<\"");
      size_t b = a == std::string::npos ? a : rest.find_first_of(">\"", a + 1);
      if (b == std::string::npos) { diags_.push_back({t_[i].line, "malformed #include"}); return; }
      // Brings `Trade/Trade.mqh` into the form of the table, trade\trade.mqh. The error message
      // further down quotes the spelling of the program instead.
      std::string path = Lower(rest.substr(a + 1, b - a - 1));
      for (char& c : path) if (c == '/') c = '\\';
      for (const IncludeInfo& inc : kIncludes) {
        if (path == inc.mql && inc.mql5 == mql5_) {
          // Several MQL files share one header: including both Trade.mqh and SymbolInfo.mqh adds
          // mql5_trade.h once.
          if (std::find(headers_.begin(), headers_.end(), inc.header) == headers_.end()) headers_.push_back(inc.header);
          return;
        }
      }
      diags_.push_back({t_[i].line, "include file '" + rest.substr(a + 1, b - a - 1) +
                                        "' is not known to mqlcheck (add its declarations to tools/mqlcheck)"});
      return;
    }
    if (name == "define") {
      // String literals in a macro body become MQL strings as everywhere else.
      std::string out;
      for (size_t p = 0; p < d.size(); p++) {
        if (d[p] == '"') {
          size_t q = p + 1;
          while (q < d.size() && d[q] != '"') q += d[q] == '\\' ? 2 : 1;
          // `#define NAME "a"` becomes `#define NAME string("a")`. It has to happen here because
          // the directive is a single token, so LocalRewrites never meets the literals inside it.
          out += "string(" + d.substr(p, q - p + 1) + ")";
          p = q;
        } else {
          out += d[p];
        }
      }
      Replace(i, out);
      return;
    }
    // Left for the C++ preprocessor to evaluate. The tokens of both branches are rewritten,
    // whichever one is compiled later.
    if (name == "undef" || name == "ifdef" || name == "ifndef" || name == "else" || name == "endif") return;
    diags_.push_back({t_[i].line, "unknown preprocessor directive #" + name});
    Drop(i);
  }

  // #property NAME [value]: the name must be one the language knows.
  void Property(size_t i, const std::string& rest) {
    static const std::set<std::string> kBoth = {
        "copyright", "link", "version", "description", "icon", "stacksize", "library",
        "indicator_chart_window", "indicator_separate_window", "indicator_height", "indicator_buffers",
        "indicator_minimum", "indicator_maximum", "indicator_levelcolor", "indicator_levelstyle",
        "indicator_levelwidth", "script_show_confirm", "script_show_inputs", "tester_file", "tester_indicator",
        "tester_library", "tester_set", "tester_everytick_calculate"};
    static const std::set<std::string> kMql4 = {"strict", "show_inputs", "show_confirm", "indicator_applied_price"};
    static const std::set<std::string> kMql5 = {"strict", "indicator_plots", "indicator_applied_price", "tester_no_cache",
                                                "service", "optimization_chart_mode"};
    // Names that carry a plot or level number, such as indicator_color1. The whole name must
    // match, so indicator_color without a number is reported.
    static const std::regex kNumbered("(indicator_(label|color|style|width|type|level))[0-9]+");
    size_t a = rest.find_first_not_of(" \t");
    size_t b = a == std::string::npos ? a : rest.find_first_of(" \t", a);
    // The first word after #property; the value behind it is not looked at. Without any word prop
    // is empty and is reported as unknown.
    std::string prop = a == std::string::npos ? "" : rest.substr(a, b == std::string::npos ? std::string::npos : b - a);
    // Keeps the line of the first indicator_ property, where CheckHandlers reports a missing
    // OnCalculate.
    if (prop.compare(0, 10, "indicator_") == 0 && !indicatorLine_) indicatorLine_ = t_[i].line;
    std::smatch m;
    if (kBoth.count(prop) || (mql5_ ? kMql5 : kMql4).count(prop) || std::regex_match(prop, m, kNumbered)) return;
    diags_.push_back({t_[i].line, "unknown property '" + prop + "' for " + (mql5_ ? "MQL5" : "MQL4")});
  }

  // Skips a balanced expression up to (not including) one of the stop tokens at depth 0.
  size_t SkipTo(size_t i, std::initializer_list<const char*> stops) const {
    while (i < t_.size()) {
      if (t_[i].kind == Kind::Punct) {
        // The stop tokens are tested before brackets are skipped, so a bracket may itself be a
        // stop token.
        for (const char* s : stops) if (t_[i].text == s) return i;
        if (t_[i].text == "(" || t_[i].text == "[" || t_[i].text == "{") { i = Match(i) + 1; continue; }
        // A closing bracket that was not opened during this scan belongs to the surrounding code,
        // so the scan ends there instead of leaving the enclosing block or argument list.
        if (t_[i].text == "}" || t_[i].text == ")" || t_[i].text == "]") return i;
      }
      i++;
    }
    return i;
  }

  // A declaration: [qualifiers] TYPE declarator {, declarator}. Returns the type index or npos.
  size_t DeclType(size_t s, size_t e) const {
    // Recognises a declaration by two names in a row, with * or & allowed between them: `double x`
    // and `CFoo *p` qualify, `x = 5` and `f(x)` do not. kNotType rules out pairs such as `return
    // x`.
    size_t k = s;
    while (k < e && (Is(k, "const") || Is(k, "static") || Is(k, "virtual"))) k++;
    if (!IsIdent(k) || kNotType.count(t_[k].text)) return std::string::npos;
    size_t n = k + 1;
    while (n < e && (Is(n, "*") || Is(n, "&"))) n++;
    if (!IsIdent(n) || kNotType.count(t_[n].text)) return std::string::npos;
    return k;
  }

  // Rewrites arrays (T a[] -> mq_array<T> a), registers pointers and splits declarators
  // where needed. prefix goes before every split-off declaration.
  void Declaration(size_t s, size_t e, const std::string& prefix, bool split) {
    // With split set, `double a[], b[5], c;` becomes `mq_array<double> a; mq_array<double>
    // b{mq_dims(5)}; double c;`. The commas turn into semicolons because the array type now sits
    // in the type name and would otherwise apply to every declarator.
    size_t type = DeclType(s, e);
    if (type == std::string::npos) return;
    std::string quals;
    for (size_t k = s; k < type; k++) if (!t_[k].drop) quals += Text(k) + " ";
    if (!prefix.empty() && !quals.empty() && quals.compare(0, 7, "static ") == 0) quals = quals.substr(7);
    std::string typeText = Text(type);
    // Collect declarators.
    std::vector<std::pair<size_t, size_t>> decls;
    size_t k = type + 1;
    while (k < e) {
      // Only commas outside brackets separate declarators: `a = f(1, 2), b` gives two of them, not
      // three.
      size_t end = SkipTo(k, {",", ";"});
      if (end > e) end = e;
      decls.push_back({k, end});
      if (end >= e || !Is(end, ",")) break;
      k = end + 1;
    }
    bool anyArray = false;
    std::vector<int> dims(decls.size(), 0);
    std::vector<std::string> stars(decls.size());
    for (size_t d = 0; d < decls.size(); d++) {
      size_t a = decls[d].first;
      while (a < decls[d].second && (Is(a, "*") || Is(a, "&"))) {
        if (Is(a, "*")) stars[d] += "*";
        a++;
      }
      if (!IsIdent(a)) continue;
      // Stored by name alone, without scope, and for parameters as well. PointerAccess copes with
      // an unrelated object of the same name.
      if (!stars[d].empty()) pointers_.insert(t_[a].text);
      size_t b = a + 1;
      std::string sizes;
      bool fixed = false;
      // One round per dimension. The brackets are dropped and their size text collected, with -1
      // for an empty pair: `m[][3]` gives two dimensions and the sizes -1, 3.
      while (Is(b, "[")) {
        size_t c = Match(b);
        if (c >= decls[d].second) break;
        dims[d]++;
        std::string size;
        for (size_t x = b + 1; x < c; x++) size += Text(x) + " ";
        fixed = fixed || !size.empty();
        sizes += (sizes.empty() ? "" : ", ") + (size.empty() ? std::string("-1") : size);
        for (size_t x = b; x <= c; x++) Drop(x);
        b = c + 1;
      }
      // A variable's fixed sizes go with it (a program run needs them); a list initialiser
      // gives the size itself.
      if (split && fixed && !Is(b, "=")) t_[a].post += "{mq_dims(" + sizes + ")}";
      if (dims[d]) anyArray = true;
    }
    // C++ reads a declaration without arrays just as MQL does, commas included, so it stays as it
    // is.
    if (!anyArray) return;
    auto arrayType = [&](size_t d) {
      // The stars move inside the element type: `CFoo *a[]` must become mq_array<CFoo*>, an array
      // of pointers. dropStars then removes them in front of the name, where they would make a
      // pointer to an array. An & stays, so `double &a[]` is a reference to the array.
      std::string ty = typeText + stars[d];
      for (int n = 0; n < dims[d]; n++) ty = "mq_array<" + ty + ">";
      return ty;
    };
    auto dropStars = [&](size_t d) {
      for (size_t a = decls[d].first; a < decls[d].second && (Is(a, "*") || Is(a, "&")); a++)
        if (Is(a, "*")) Drop(a);
    };
    // The first declarator changes the type token in place. The later ones have no type token of
    // their own, so theirs is written into the comma before them.
    if (dims[0]) { Replace(type, arrayType(0)); dropStars(0); }
    if (!split) return;
    for (size_t d = 1; d < decls.size(); d++) {
      // The token before a later declarator is the comma that ended the previous one. prefix is
      // repeated here because text in the type token's pre is not part of typeText.
      size_t comma = decls[d].first - 1;
      if (dims[d]) {
        Replace(comma, "; " + prefix + quals + arrayType(d));
        dropStars(d);
      } else {
        Replace(comma, "; " + prefix + quals + typeText);
      }
    }
  }

  // The parameter list of a function declared at [open, close].
  void Parameters(size_t open, size_t close) {
    // Handles each parameter as a declaration of its own with split off, so no mq_dims initialiser
    // and no semicolon can get into the list.
    size_t k = open + 1;
    while (k < close) {
      size_t end = SkipTo(k, {","});
      if (end > close) end = close;
      Declaration(k, end, "", false);
      k = end + 1;
    }
  }

  bool LooksLikeParameters(size_t open, size_t close) const {
    // Separates a prototype from an object built with arguments: `f(double x)` holds a type and a
    // name, `a(5)` does not. An empty list or a lone void counts as a prototype.
    if (close == open + 1) return true;
    if (close == open + 2 && Is(open + 1, "void")) return true;
    return DeclType(open + 1, close) != std::string::npos;
  }

  // Handles the one statement that begins at i and leaves i behind it. Every path has to move i on
  // by at least one token, or the loop in Scope would not end.
  void Statement(size_t& i, ScopeKind kind) {
    // Deeply nested input must not exhaust the stack.
    struct Depth {
      // Undoes the count on each of the many returns below, so depth_ is the current nesting and
      // not the number of statements seen.
      int& d;
      explicit Depth(int& depth) : d(++depth) {}
      ~Depth() { --d; }
    } depth(depth_);
    if (depth_ > 400) {
      if (!tooDeep_) diags_.push_back({t_[i].line, "statements nested too deeply"});
      tooDeep_ = true;
      // Jumping to the end lets all the open Scope and Statement calls finish at once. The error
      // recorded above keeps the half-rewritten tokens from reaching BuildCpp.
      i = t_.size();
      return;
    }
    size_t s = i;
    if (t_[i].kind == Kind::Directive) { Directive(i); i++; return; }
    if (Is(i, ";")) { i++; return; }
    if (Is(i, "{")) {
      i++;
      Scope(i, ScopeKind::Function);
      if (i < t_.size()) i++;
      return;
    }
    if (kind == ScopeKind::Class && (Is(i, "public") || Is(i, "private") || Is(i, "protected")) && Is(i + 1, ":")) {
      i += 2;
      return;
    }
    if (kind == ScopeKind::Function) {
      // The condition is skipped as a whole, apart from a declaration in the first part of a for
      // header. The body is one more statement at the same scope kind, and an else behind it is
      // picked up as a statement of its own.
      if (Is(i, "if") || Is(i, "while") || Is(i, "for") || Is(i, "switch")) {
        i++;
        if (Is(i, "(")) {
          size_t close = Match(i);
          if (Is(s, "for")) {
            size_t e = SkipTo(i + 1, {";"});
            Declaration(i + 1, std::min(e, close), "", false);
          }
          i = close + 1;
        }
        if (i < t_.size() && !Is(i, "}")) Statement(i, kind);
        return;
      }
      // After a do body, the closing `while (x);` needs no special case: it is read as a while
      // whose body is the empty statement.
      if (Is(i, "else") || Is(i, "do")) {
        i++;
        if (i < t_.size() && !Is(i, "}")) Statement(i, kind);
        return;
      }
      // Only the label is passed here; the statement behind it is the next one in the scope. A
      // `case A::B:` is not cut short, since :: is a single token.
      if (Is(i, "case") || Is(i, "default")) {
        while (i < t_.size() && !Is(i, ":") && !Is(i, ";") && !Is(i, "}")) i++;
        if (Is(i, ":")) i++;
        return;
      }
    }
    // input / sinput / extern declare program inputs; input group only titles them. Inputs
    // are read-only, extern variables (MQL4) are not.
    if (kind == ScopeKind::Program && (Is(i, "input") || Is(i, "sinput") || Is(i, "extern"))) {
      // An extern variable must stay writable, so the word just disappears, while input and sinput
      // become const and make an assignment to them an error.
      if (Is(i, "extern")) Drop(i);
      else Replace(i, "const");
      // `input group "Title"` declares nothing, so all of it goes, including the title strings and
      // an optional semicolon.
      if (Is(i + 1, "group")) {
        Drop(i);
        Drop(i + 1);
        size_t k = i + 2;
        while (k < t_.size() && t_[k].kind == Kind::String) Drop(k++);
        if (Is(k, ";")) Drop(k++);
        i = k;
        return;
      }
      // Text put before a dropped token is never written, so after an extern the statement has to
      // start at the next token. A replaced input stays included, which places `static inline` in
      // front of its const.
      s = Is(i, "extern") ? i + 1 : i;
      i++;
      if (i >= t_.size()) return;
    }
    if (Is(i, "class") || Is(i, "struct") || Is(i, "interface") || Is(i, "union") || Is(i, "enum")) {
      bool isEnum = Is(i, "enum");
      // C++ has no such keyword; a struct has public members by default.
      if (Is(i, "interface")) Replace(i, "struct");
      size_t k = i;
      while (k < t_.size() && !Is(k, "{") && !Is(k, ";")) k++;
      if (Is(k, "{")) {
        // Recorded for the later steps that qualify type names: MoveOut and the handling of a
        // leading :: in LocalRewrites.
        if (IsIdent(i + 1)) typeNames_.insert(t_[i + 1].text);
        if (isEnum) {
          if (kind == ScopeKind::Program && IsIdent(i + 1)) NoteEnum(t_[i + 1].text, k);
          // Enumerators are not statements, so an enum body is jumped over, whereas a class body
          // is walked for its members.
          k = Match(k);
        } else {
          k++;
          Scope(k, ScopeKind::Class);
        }
        // Anything between the closing brace and the semicolon, such as variables declared along
        // with the type, is passed without changes.
        k = SkipTo(k + 1, {";"});
      }
      i = k + 1;
      return;
    }
    if (Is(i, "typedef")) { i = SkipTo(i, {";"}) + 1; return; }
    if (Is(i, "template")) {
      if (!Is(i + 1, "<")) { i++; return; }
      size_t k = Match(i + 1) + 1;
      if (k >= t_.size()) { i = k; return; }
      if (Is(k, "class") || Is(k, "struct")) {
        i = k;
        Statement(i, kind);
        return;
      }
      // static has to follow the template header, so it goes on the first token after the >. The
      // true passed below keeps FunctionOrVariable from adding a second one.
      if (kind == ScopeKind::Program) t_[k].pre += "static ";
      FunctionOrVariable(k, i, kind, true);
      return;
    }
    if (kind == ScopeKind::Function) {
      // Either a local declaration or an expression. Just the former needs work in this pass; what
      // expressions need is done token by token in LocalRewrites.
      size_t e = SkipTo(i, {";"});
      if (DeclType(i, e) != std::string::npos && !Is(DeclType(i, e) + 1, "::")) Declaration(i, e, "", true);
      i = Next(i, e);
      return;
    }
    FunctionOrVariable(s, i, kind, false);
  }

  // A statement of a program or class scope: a function definition, a prototype or variables.
  void FunctionOrVariable(size_t s, size_t& i, ScopeKind kind, bool templated) {
    // Looks ahead for the first parenthesis and for the token e that ends the head: a ;, { or }.
    // What stands at e decides between definition, prototype and variable.
    size_t k = s;
    size_t paren = std::string::npos;
    while (k < t_.size()) {
      if (Is(k, ";") || Is(k, "}")) break;
      // An = ahead of any parenthesis means an initialised variable. Skipping to the semicolon
      // keeps the call in `int x = f(2);` from passing for a parameter list.
      if (Is(k, "=") && paren == std::string::npos) { k = SkipTo(k, {";"}); break; }
      if (Is(k, "(")) {
        if (paren == std::string::npos) paren = k;
        k = Match(k) + 1;
        continue;
      }
      if (Is(k, "{")) break;
      if (Is(k, "[")) { k = Match(k) + 1; continue; }
      k++;
    }
    size_t e = k;
    bool program = kind == ScopeKind::Program;
    if (paren != std::string::npos && paren > s && IsIdent(paren - 1)) {
      size_t close = Match(paren);
      std::string name = t_[paren - 1].text;
      // True for `CFoo::Bar(` and for the destructor form `CFoo::~CFoo(`, where the :: stands one
      // token further left.
      bool qualified = Is(paren - 2, "::") || (Is(paren - 2, "~") && Is(paren - 3, "::"));
      if (qualified && program && Is(e, "{")) {
        // A method defined outside its class: C++ wants it outside the program class too.
        size_t colons = Is(paren - 2, "::") ? paren - 2 : paren - 3;
        Parameters(paren, close);
        // A separate index, because i must still point at the head of the definition when the
        // whole range is moved. Scope leaves b on the closing brace, which MoveOut has to include.
        size_t b = e + 1;
        Scope(b, ScopeKind::Function);
        MoveOut(s, colons, std::min(b, t_.size() - 1));
        i = b + 1;
        return;
      }
      if (Is(e, "{")) {
        // Functions of the program become static members of mq_program, so they can call each
        // other in any order without an object. An existing static is not doubled, which C++ would
        // reject.
        if (program && !templated) {
          if (Is(s, "static")) Replace(s, "static");
          else t_[s].pre += "static ";
        }
        if (program) {
          globals_.insert(name);
          DefaultsFromPrototype(name, paren, close);
          bool legacy = name == "start" || name == "init" || name == "deinit";
          // The first definition of a name sets the line. Any function starting with On is
          // recorded, so CheckHandlers and BuildCpp look up the event names they know instead of
          // trusting the map's size.
          if ((name.compare(0, 2, "On") == 0 || legacy) && !handlers_.count(name)) handlers_[name] = t_[paren - 1].line;
        }
        Parameters(paren, close);
        size_t b = e + 1;
        Scope(b, ScopeKind::Function);
        i = b + 1;
        return;
      }
      if (Is(e, ";")) {
        if (!LooksLikeParameters(paren, close)) {
          // An object built with arguments: brace-initialise it.
          Replace(paren, "{");
          // The object becomes a static member, and C++ does not accept a parenthesised
          // initialiser there: `CFoo a(5);` turns into `static inline CFoo a{5};`.
          Replace(close, "}");
          if (program) { StaticInline(s); globals_.insert(name); }
          i = e + 1;
          return;
        }
        if (program) {
          // An imported function has no body in the program, so its prototype must remain as a
          // static declaration for calls to resolve. Nothing is linked, so the missing body does
          // no harm.
          if (inImport_) {
            t_[s].pre += "static ";
            Parameters(paren, close);
          } else {
            // A prototype: the class scope already sees the definition, which gets the
            // prototype's default arguments.
            RememberDefaults(name, paren, close);
            // C++ does not allow a member function to be declared a second time in its class, so
            // the prototype has to go once its defaults are stored. They can reach only a
            // definition further down, since both are met in the same walk.
            for (size_t x = s; x <= e; x++) Drop(x);
          }
        } else {
          Parameters(paren, close);
        }
        i = e + 1;
        return;
      }
    }
    if (Is(e, "{")) {
      // Operators and other definitions we do not look into.
      size_t b = e + 1;
      Scope(b, ScopeKind::Function);
      i = b + 1;
      return;
    }
    // Variables.
    if (program) {
      // Looks for a known type name before a ::, as in `int CFoo::count = 0;`. Such a definition
      // must stand outside mq_program, like the methods moved above.
      for (size_t x = s + 1; x + 1 < e; x++) {
        if (Is(x, "::") && IsIdent(x - 1) && typeNames_.count(t_[x - 1].text) && IsIdent(x + 1)) {
          // A static member defined outside its class.
          MoveOut(s, x, e);
          i = Next(i, e);
          return;
        }
      }
      size_t type = DeclType(s, e);
      if (type != std::string::npos) {
        // Collects the declared names, those after the type, a *, an & or a comma, so that
        // `::name` can later be pointed at the program class.
        for (size_t x = type + 1; x < e; x++) {
          if (IsIdent(x) && (Is(x - 1, "*") || Is(x - 1, "&") || x == type + 1 || Is(x - 1, ","))) globals_.insert(t_[x].text);
        }
      }
      // Without inline, C++ would refuse an initialiser on a static member that is not const.
      // Declaration receives the same words as prefix for the variables it splits off.
      StaticInline(s);
      Declaration(s, e, "static inline ", true);
    } else {
      Declaration(s, e, "", true);
    }
    i = Next(i, e);
  }

  // Where the next statement starts when this one ended at e: a '}' missing its ';' before
  // it still closes the scope; every statement moves on by at least one token.
  size_t Next(size_t i, size_t e) const {
    if (e < t_.size() && Is(e, "}")) return e > i ? e : i + 1;
    return std::max(e + 1, i + 1);
  }

  // Marks [s, last] to be emitted after the program class, qualified by it.
  void MoveOut(size_t s, size_t colons, size_t last) {
    // Each moved definition gets a number of its own, which makes BuildCpp start a fresh #line for
    // it.
    int group = groups_++;
    for (size_t x = s; x <= last && x < t_.size(); x++) t_[x].group = group;
    size_t cls = colons - 1;
    if (IsIdent(cls)) t_[cls].pre += "mq_program::";
    // The return type stands before the class name, where C++ does not yet look into mq_program,
    // so it needs qualifying too: `CBar *CFoo::Make()` becomes `mq_program::CBar *
    // mq_program::CFoo::Make()`. Parameters after the name are found without help.
    for (size_t x = s; x < cls; x++)
      if (IsIdent(x) && typeNames_.count(t_[x].text) && !Is(x - 1, "::")) t_[x].pre += "mq_program::";
  }

  // The parameters of [open, close] as token ranges.
  std::vector<std::pair<size_t, size_t>> ParamRanges(size_t open, size_t close) const {
    // Ranges are half open. An empty list or an unclosed parenthesis gives none.
    std::vector<std::pair<size_t, size_t>> r;
    if (close <= open + 1 || close >= t_.size()) return r;
    size_t k = open + 1;
    while (k < close) {
      size_t end = std::min(SkipTo(k, {","}), close);
      r.push_back({k, end});
      k = end + 1;
    }
    return r;
  }

  // The C++ text of a token outside the token stream (a default argument copied over).
  std::string Render(size_t k) {
    // The copied text goes into another token's post, which LocalRewrites does not look into, so
    // literals and reserved words must be converted here in the same way.
    const Tok& t = t_[k];
    switch (t.kind) {
      case Kind::String: return "string(" + t.text + ")";
      case Kind::DateLit: return DateLiteral(t);
      case Kind::ColorLit: return ColorLiteral(t);
      case Kind::Ident: return kCxxOnly.count(t.text) ? t.text + kRenameSuffix : t.text;
      default: return t.text;
    }
  }

  void RememberDefaults(const std::string& name, size_t open, size_t close) {
    // One entry per parameter, empty where there is no default, so positions match the definition.
    // `void f(int a, int b = 2);` stores an empty entry and " 2", and the definition's b is later
    // written as `b = 2`.
    std::vector<std::string> defaults;
    for (auto range : ParamRanges(open, close)) {
      std::string d;
      size_t eq = SkipTo(range.first, {"="});
      if (eq < range.second)
        for (size_t x = eq + 1; x < range.second; x++) d += " " + Render(x);
      defaults.push_back(d);
    }
    protoDefaults_[name] = defaults;
  }

  void DefaultsFromPrototype(const std::string& name, size_t open, size_t close) {
    auto it = protoDefaults_.find(name);
    if (it == protoDefaults_.end()) return;
    auto ranges = ParamRanges(open, close);
    // Another number of parameters means another overload of the name, which must not receive
    // these defaults.
    if (ranges.size() != it->second.size()) return;
    for (size_t p = 0; p < ranges.size(); p++) {
      // A default written in the definition itself takes precedence; a second one behind it would
      // not compile.
      if (it->second[p].empty() || SkipTo(ranges[p].first, {"="}) < ranges[p].second) continue;
      t_[ranges[p].second - 1].post += " =" + it->second[p];
    }
  }

  void StaticInline(size_t s) {
    if (Is(s, "static")) Replace(s, "static inline");
    else t_[s].pre += "static inline ";
  }

  // Rewrites that only look at a token and its neighbours.
  void LocalRewrites() {
    // Dropped tokens are skipped, so text removed by the scope walk is not converted or reported.
    // The sets of names are final by now.
    for (size_t i = 0; i < t_.size(); i++) {
      Tok& t = t_[i];
      if (t.drop) continue;
      switch (t.kind) {
        case Kind::String: {
          // Adjacent literals are one string.
          size_t k = i;
          while (k + 1 < t_.size() && t_[k + 1].kind == Kind::String && !t_[k + 1].drop) k++;
          // `"a" "b"` becomes `string("a" "b")`: one conversion around the whole run, with C++
          // joining the pieces. Moving i to the last literal keeps the others from being wrapped
          // again.
          t.pre += "string(";
          t_[k].post = ")" + t_[k].post;
          i = k;
          break;
        }
        case Kind::DateLit: Replace(i, DateLiteral(t)); break;
        case Kind::ColorLit: Replace(i, ColorLiteral(t)); break;
        case Kind::Ident:
          if (kCxxOnly.count(t.text)) Replace(i, t.text + kRenameSuffix);
          // `this` is a pointer in C++, so member access needs ->, and the & in `&this` goes
          // because the address of `this` cannot be taken.
          if (t.text == "this" && Is(i + 1, ".")) Replace(i + 1, "->");
          if (t.text == "this" && i > 0 && Is(i - 1, "&")) Drop(i - 1);
          if (pointers_.count(t.text)) PointerAccess(i);
          // Globals are members of mq_program in the C++, so `x = ::Count` must become `x =
          // mq_program::Count`. In `CFoo::Count` the name before the :: already qualifies it, and
          // it is left alone.
          if (i > 0 && Is(i - 1, "::") && (globals_.count(t.text) || typeNames_.count(t.text)) &&
              (i < 2 || !(IsIdent(i - 2) || Is(i - 2, ">")))) {
            Replace(i - 1, "mq_program::");
          }
          break;
        case Kind::Punct:
          // `= {0}` is used to clear any structure, but C++ would try to give the 0 to the first
          // member and fail where that is, for instance, an enum. Empty braces initialise every
          // type of member.
          if (t.text == "=" && Is(i + 1, "{") && Is(i + 2, "0") && Is(i + 3, "}")) Drop(i + 2);
          break;
        default: break;
      }
    }
  }

  // `p.m` on a name declared as a pointer somewhere. A member (`a.p.m`) gets `->`; a variable,
  // possibly indexed (`p[i].m`), goes through mq_deref, which takes objects and pointers
  // alike, so an object of the same name elsewhere still checks.
  void PointerAccess(size_t i) {
    bool member = i > 0 && (Is(i - 1, ".") || Is(i - 1, "->") || Is(i - 1, "::"));
    if (member) {
      if (Is(i + 1, ".") && IsIdent(i + 2)) Replace(i + 1, "->");
      return;
    }
    // Passes any indexes, so k - 1 is the last token of the operand: `p[i].m` becomes
    // `mq_deref(p[i]).m`, and without an index both halves go on the name itself.
    size_t k = i + 1;
    while (Is(k, "[")) k = Match(k) + 1;
    if (k >= t_.size() || !Is(k, ".") || !IsIdent(k + 1)) return;
    t_[i].pre += "mq_deref(";
    t_[k - 1].post += ")";
  }

  std::string DateLiteral(const Tok& t) {
    // D'yyyy.mm.dd [hh:mi[:ss]]'; parts may be missing as MQL allows.
    std::string body = t.text.substr(2, t.text.size() - 3);
    // Parts that are missing keep these values, so an empty literal means 1970.01.01 00:00:00 and
    // comes out as 0.
    int y = 1970, mo = 1, d = 1, h = 0, mi = 0, se = 0;
    int n = 0;
    char rest[8] = {0};
    bool ok = true;
    if (body.find('.') != std::string::npos) {
      // The last conversion succeeds only if text is left after the seconds, which raises n to 7
      // and fails the test. At least the full date is required.
      n = std::sscanf(body.c_str(), "%d.%d.%d %d:%d:%d%1s", &y, &mo, &d, &h, &mi, &se, rest);
      ok = n >= 3 && n <= 6;
    } else if (!body.empty()) {
      // Without a dot the literal is a time alone, with hours and minutes required, and the date
      // stays 1970.01.01.
      n = std::sscanf(body.c_str(), "%d:%d:%d%1s", &h, &mi, &se, rest);
      ok = n >= 2 && n <= 3;
    }
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) {
      diags_.push_back({t.line, "invalid date literal " + t.text});
      // A valid expression, so the rewrite can go on and report further errors; with an error
      // recorded no C++ is produced.
      return "((datetime)0)";
    }
    // Days from the civil date (proleptic Gregorian).
    int yy = y - (mo <= 2);
    long era = (yy >= 0 ? yy : yy - 399) / 400;
    long yoe = yy - era * 400;
    long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;
    long v = days * 86400 + h * 3600 + mi * 60 + se;
    return "((datetime)" + std::to_string(v) + ")";
  }

  std::string ColorLiteral(const Tok& t) {
    std::string body = t.text.substr(2, t.text.size() - 3);
    unsigned r = 0, g = 0, b = 0;
    char rest[8] = {0};
    // %i takes decimal and 0x numbers alike, so both spellings of a component work. As with dates,
    // the extra conversion detects text left over.
    int n = std::sscanf(body.c_str(), "%i,%i,%i%1s", &r, &g, &b, rest);
    // Red goes into the lowest byte: C'255,128,0' gives 255 + 128 * 256 = 33023.
    if (n == 3 && r < 256 && g < 256 && b < 256) return "((color)" + std::to_string(r | g << 8 | b << 16) + ")";
    unsigned v = 0;
    // A single hexadecimal number is used as the colour value itself, with no reordering of its
    // bytes.
    n = std::sscanf(body.c_str(), "0x%x%1s", &v, rest);
    if (n == 1) return "((color)" + std::to_string(v) + ")";
    diags_.push_back({t.line, "invalid colour literal " + t.text});
    return "((color)0)";
  }

  // A name as the C++ spells it: words C++ reserves get a suffix (see LocalRewrites).
  static std::string CppName(const std::string& name) { return kCxxOnly.count(name) ? name + kRenameSuffix : name; }

  // The enumerators of an enum whose "{" is at open: the names after "{" and after each comma
  // outside parentheses (values may hold calls).
  void NoteEnum(const std::string& name, size_t open) {
    mqlcheck::EnumDeclaration e{name, CppName(name), {}, {}};
    const size_t close = Match(open);
    int parens = 0;
    for (size_t x = open + 1; x < close && x < t_.size(); x++) {
      if (Is(x, "(")) parens++;
      else if (Is(x, ")")) parens--;
      else if (parens == 0 && IsIdent(x) && (Is(x - 1, "{") || Is(x - 1, ","))) {
        e.enumerators.push_back(t_[x].text);
        e.cppEnumerators.push_back(CppName(t_[x].text));
      }
    }
    enums_.push_back(std::move(e));
  }

  std::vector<Tok>& t_;
  bool mql5_;
  std::vector<Diag>& diags_;
  std::vector<std::string> headers_;
  std::vector<mqlcheck::EnumDeclaration> enums_;
  // Shared between the passes: filled during the scope walk, read in LocalRewrites. These sets
  // hold bare names and know nothing of scopes.
  std::set<std::string> pointers_;
  std::set<std::string> globals_;
  std::set<std::string> typeNames_;
  // Per function name, the default arguments of its prototype by position, kept until the
  // definition is met.
  std::map<std::string, std::vector<std::string>> protoDefaults_;
  std::map<std::string, int> handlers_;
  int indicatorLine_ = 0;
  int depth_ = 0;
  bool tooDeep_ = false;
  int groups_ = 0;
  // True between an #import with a library name and the next one without.
  bool inImport_ = false;
};

// Structure checks that give a better line than the compiler would.
void CheckStructure(const std::vector<Tok>& toks, std::vector<Diag>& diags) {
  // Runs before the rewriter, on unedited tokens. A placeholder is a name between two ~ tokens; i
  // + 2 in the loop condition avoids the underflow that size() - 2 would have on short input.
  for (size_t i = 0; i + 2 < toks.size(); i++) {
    if (toks[i].text == "~" && toks[i].kind == Kind::Punct && toks[i + 1].kind == Kind::Ident &&
        toks[i + 2].text == "~" && toks[i + 2].kind == Kind::Punct) {
      diags.push_back({toks[i].line, "left-over placeholder ~" + toks[i + 1].text + "~"});
    }
  }
  for (const Tok& t : toks) {
    // Has to be checked before the rewrite, which puts -> into the C++ itself.
    if (t.kind == Kind::Punct && t.text == "->") diags.push_back({t.line, "'->' is not an MQL operator (MQL uses '.')"});
  }
  // g++ itself gives up on absurdly nested expressions.
  int parens = 0;
  // Counts round and square brackets together and stops at the first excess, so one error is
  // reported and the brace check is skipped.
  for (const Tok& t : toks) {
    if (t.kind != Kind::Punct) continue;
    if (t.text == "(" || t.text == "[") parens++;
    else if (t.text == ")" || t.text == "]") parens--;
    if (parens > 200) {
      diags.push_back({t.line, "expression nested too deeply"});
      return;
    }
  }
  std::map<int, int> indent;  // line -> column of its first token
  // emplace keeps the first entry for a line, which is its first token, since tokens come in
  // source order.
  for (const Tok& t : toks) indent.emplace(t.line, t.col);
  std::vector<size_t> stack;
  std::vector<Diag> mismatches;
  int stray = 0;
  for (size_t i = 0; i < toks.size(); i++) {
    const Tok& t = toks[i];
    if (t.kind != Kind::Punct) continue;
    if (t.text == "{") { stack.push_back(i); continue; }
    if (t.text != "}") continue;
    if (stack.empty()) {
      if (!stray) stray = t.line;
      continue;
    }
    const Tok& open = toks[stack.back()];
    stack.pop_back();
    // A pair on one line says nothing about indentation.
    if (open.line == t.line) continue;
    int openIndent = indent[open.line];
    bool first = indent[t.line] == t.col;
    if (first && t.col == openIndent) continue;
    // A } indented deeper than the line of its {, or following other code, suggests an extra }.
    // One further left suggests that the inner { was never closed and has taken a brace meant for
    // an outer block.
    if (!first || t.col > openIndent) {
      mismatches.push_back({t.line, "unbalanced braces: this '}' closes the '{' of line " + std::to_string(open.line) +
                                        "; it looks like one '}' too many"});
    } else {
      mismatches.push_back({open.line, "unbalanced braces: this '{' is never closed; a '}' is missing in its block"});
    }
  }
  // Indentation is only a hint for locating an imbalance; odd indentation in a balanced program is
  // not reported. Just the first mismatch is used, because one wrong brace shifts the pairs after
  // it.
  if (stack.empty() && !stray) return;
  if (!mismatches.empty()) diags.push_back(mismatches.front());
  else if (stray) diags.push_back({stray, "unbalanced braces: this '}' has no matching '{'"});
  else diags.push_back({toks[stack.front()].line, "unbalanced braces: this '{' is never closed"});
}

struct Output {
  std::string text;
};

std::string Escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  return r;
}

// Writes each token at its MQL line and notes its output columns in toks, so ParseCompilerOutput
// must be given this same list. Moved definitions and the handler checks follow after the program
// class, each under its own #line.
Output BuildCpp(std::vector<Tok>& toks, bool mql5, const std::vector<std::string>& headers,
                const std::map<std::string, int>& handlers, const std::string& displayPath) {
  Output o;
  std::string& out = o.text;
  out += mql5 ? "#include \"mql5.h\"\n" : "#include \"mql4.h\"\n";
  for (const std::string& h : headers) out += "#include \"" + h + "\"\n";
  out += "struct mq_program {\n";
  out += "#line 1 \"" + Escape(displayPath) + "\"\n";
  int line = 1;
  int col = 1;
  // After the #line directive all text must go through here: line and col have to agree with the
  // position g++ reports. Columns count bytes, matching the column unit requested from g++.
  auto put = [&](const std::string& s) {
    for (char c : s) {
      out += c;
      if (c == '\n') { line++; col = 1; }
      else col++;
    }
  };
  auto emit = [&](Tok& t) {
    while (line < t.line) put("\n");
    if (t.kind == Kind::Directive) {
      // The preprocessor accepts a directive only at the start of a line.
      if (col != 1) put("\n");
    } else {
      // The space keeps neighbours from merging into another operator: `a - -b` must not turn into
      // `a --b`.
      put(" ");
    }
    t.preCol = col;
    put(t.pre);
    t.outCol = col;
    put(t.replaced ? t.repl : t.text);
    put(t.post);
  };
  for (Tok& t : toks)
    if (!t.drop && t.group < 0) emit(t);
  put("\n};\n");
  // Definitions that belong outside the program class, each at its own MQL line.
  int group = -1;
  for (Tok& t : toks) {
    if (t.drop || t.group < 0) continue;
    if (t.group != group) {
      group = t.group;
      put("\n#line " + std::to_string(t.line) + " \"" + Escape(displayPath) + "\"\n");
      // The directive restarts the numbering, so the counter follows it, forwards or backwards.
      line = t.line;
    }
    emit(t);
  }
  // A handler with another signature compiles in MQL but is never called.
  static const char* kHandlers[] = {"OnInit", "OnDeinit", "OnTick", "OnStart", "OnTimer", "OnTrade",
                                    "OnChartEvent", "OnCalculate", "OnTradeTransaction", "OnTester",
                                    "OnBookEvent", "OnTesterInit", "OnTesterDeinit", "OnTesterPass"};
  for (const char* h : kHandlers) {
    auto it = handlers.find(h);
    if (it == handlers.end()) continue;
    put("\n#line " + std::to_string(it->second) + " \"" + Escape(displayPath) + "\"\n");
    // The check stands at the line of the handler's definition, so a failure is reported there. It
    // comes after the class because mq_program must be complete before the address of a member is
    // taken.
    put(std::string("static_assert(mq_handler_") + h + "<decltype(&mq_program::" + h + ")>::value, \"" + h +
        " has not the signature of the event handler, so the terminal never calls it\");");
  }
  put("\n");
  return o;
}

std::string TempRoot() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

// status is the exit code, or -1 if the process did not end by itself. error covers failures
// before the compiler was started; a failed exec shows up in output instead.
struct RunResult {
  int status = -1;
  bool timedOut = false;
  std::string output;
  std::string error;
};

RunResult RunCompiler(const std::vector<std::string>& args, int timeoutSec) {
  RunResult r;
  std::string logTemplate = TempRoot() + "/mqlcheck-log-XXXXXX";
  // A writable buffer with its own terminator, since mkstemp puts the chosen name into it.
  std::vector<char> logPath(logTemplate.begin(), logTemplate.end());
  logPath.push_back('\0');
  int fd = mkstemp(logPath.data());
  if (fd < 0) { r.error = std::string("cannot create a temporary file: ") + std::strerror(errno); return r; }
  pid_t pid = fork();
  if (pid < 0) { r.error = "cannot start the compiler"; close(fd); unlink(logPath.data()); return r; }
  if (pid == 0) {
    // Both streams go into one file, which is read after the child has ended. With a pipe, a child
    // with many messages could block while the parent merely waits for it to exit.
    dup2(fd, 1);
    dup2(fd, 2);
    // Untranslated messages: the output is parsed.
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. The text lands in the log, where MqlCheckMain looks for this
    // marker. _exit leaves without flushing the buffers copied from the parent.
    std::fprintf(stderr, "mqlcheck-exec-failed: %s\n", std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  long waitedMs = 0;
  while (true) {
    // Polls every 10 ms. The sleeps are added up instead of reading a clock, so the limit is
    // approximate.
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (waitedMs > timeoutSec * 1000L) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie.
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    struct timespec ts = {0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
    waitedMs += 10;
  }
  close(fd);
  std::ifstream in(logPath.data(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  unlink(logPath.data());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string CleanMessage(std::string m) {
  // Turns names of the rewrite back into MQL terms, compiled once and applied in order. Nested
  // mq_array has to come before the plain one, which would otherwise consume the inner part and
  // leave the outer name behind.
  static const std::vector<std::pair<std::regex, std::string>> kRules = {
      {std::regex("mq_program::"), ""},
      {std::regex(" \\{aka '[^']*'\\}"), ""},
      {std::regex("\\bmq_tf\\b"), "ENUM_TIMEFRAMES"},
      {std::regex("\\bmq_price\\b"), "ENUM_APPLIED_PRICE"},
      {std::regex("\\bmq_ma\\b"), "ENUM_MA_METHOD"},
      {std::regex("\\bmq_line\\b"), "ENUM_MQL4_INDICATOR_LINE"},
      {std::regex("\\bmq_volume\\b"), "ENUM_APPLIED_VOLUME"},
      {std::regex("\\bmq_null\\b"), "NULL"},
      {std::regex("mq_deref\\(([^()]*)\\)"), "$1"},
      {std::regex(" before 'mq_deref'"), ""},
      {std::regex("mq_enum<([A-Za-z0-9_]+)>"), "$1"},
      {std::regex("const mq_array<([^<>]+)>&"), "const $1[]"},
      {std::regex("mq_array<mq_array<([^<>]+)> >"), "$1[][]"},
      {std::regex("mq_array<([^<>]+)>"), "$1[]"},
      {std::regex("([A-Za-z_]+)_mqlkw"), "$1"},
      {std::regex("\\bstatic member function\\b"), "function"},
      {std::regex("'static "), "'"},
  };
  // GCC quotes with typographic marks in UTF-8 locales.
  for (const char* q : {"\xe2\x80\x98", "\xe2\x80\x99"}) {
    // Each mark is three bytes in UTF-8. They are replaced before the rules run, because those
    // expect plain quotes.
    size_t p;
    while ((p = m.find(q)) != std::string::npos) m.replace(p, 3, "'");
  }
  for (const auto& r : kRules) m = std::regex_replace(m, r.first, r.second);
  return m;
}

// Reads GCC's diagnostics. Errors inside our headers are placed at the MQL line that led
// there ("required from here"); a missing token is placed after the token before it.
std::vector<Diag> ParseCompilerOutput(const std::string& output, const std::string& path,
                                      const std::vector<Tok>& toks, int lastLine) {
  std::vector<Diag> result;
  std::istringstream in(output);
  std::string l;
  // The MQL line of the latest "required from" message, 0 if there is none. The last one of a
  // chain is nearest to the program's own code, and it is cleared after each error.
  int contextLine = 0;
  const std::string prefix = path + ":";
  std::vector<std::string> lines;
  while (std::getline(in, l)) lines.push_back(l);
  for (size_t n = 0; n < lines.size(); n++) {
    const std::string& line = lines[n];
    int ln = 0, col = 0;
    bool inMql = line.compare(0, prefix.size(), prefix) == 0;
    std::string rest;
    if (inMql) {
      char tail[4] = {0};
      // Fewer than two numbers means a message without a column; the line alone is read then and
      // col stays 0.
      if (std::sscanf(line.c_str() + prefix.size(), "%d:%d%1s", &ln, &col, tail) < 2) {
        std::sscanf(line.c_str() + prefix.size(), "%d", &ln);
      }
      size_t p = line.find(": ", prefix.size());
      rest = p == std::string::npos ? "" : line.substr(p + 2);
      if (rest.find("required from") != std::string::npos || rest.find("required by") != std::string::npos) {
        contextLine = ln;
        continue;
      }
    }
    size_t e = line.find(" error: ");
    if (e == std::string::npos) {
      // A new chain begins, so a line left from an earlier one must not be used for its error.
      if (line.find("In instantiation of") != std::string::npos) contextLine = 0;
      continue;
    }
    std::string msg = line.substr(e + 8);
    int at = inMql ? ln : contextLine;
    if (!inMql && !contextLine) msg = "in mqlcheck's declarations: " + line;
    if (inMql && col > 0 && msg.compare(0, 9, "expected ") == 0 && msg.find(" before ") != std::string::npos) {
      // The missing token belongs after the previous token, usually on an earlier line.
      for (size_t k = 0; k < toks.size(); k++) {
        if (toks[k].drop || toks[k].line != ln || toks[k].outCol < 0) continue;
        if (col >= toks[k].preCol && col < toks[k].outCol + (int)(toks[k].replaced ? toks[k].repl : toks[k].text).size()) {
          for (size_t j = k; j-- > 0;) {
            if (!toks[j].drop && toks[j].kind != Kind::Directive) { at = toks[j].line; break; }
          }
          break;
        }
      }
    }
    // Notes that say why a call did not match.
    for (size_t k = n + 1; k < lines.size(); k++) {
      const std::string& nl = lines[k];
      // Notes belong to the error above them, so the search ends at the next error. The first note
      // that gives a reason is added and the rest are left out.
      if (nl.find(" error: ") != std::string::npos) break;
      size_t q = nl.find(" note: ");
      if (q == std::string::npos) continue;
      std::string note = nl.substr(q + 7);
      if (note.find("no known conversion") != std::string::npos || note.find("candidate expects") != std::string::npos ||
          note.find("could not convert") != std::string::npos) {
        size_t b = note.find_first_not_of(' ');
        msg += " (" + (b == std::string::npos ? note : note.substr(b)) + ")";
        break;
      }
    }
    // Code after the program's end, such as the closing brace of the class, can put an error
    // outside the file, so the line is held between 1 and lastLine.
    if (at <= 0) at = 1;
    if (at > lastLine) at = lastLine;
    result.push_back({at, CleanMessage(msg)});
    contextLine = 0;
  }
  return result;
}

// Help that was asked for goes to stdout, help after a mistake to stderr. Returning the code lets
// callers write `return Usage(2)`.
int Usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "Usage: mqlcheck [--mql4|--mql5] [--emit-cpp] [--cxx COMPILER] FILE.mq4|FILE.mq5\n"
               "Checks an MQL program offline: rewrites it into C++ and runs g++ -fsyntax-only\n"
               "against declarations of the MQL built-ins. Errors are printed as\n"
               "FILE:LINE: error: message. Exit codes: 0 clean, 1 errors found, 2 usage error or\n"
               "unreadable input, 3 the compiler could not run.\n");
  return code;
}

}  // namespace

namespace mqlcheck {

Rewritten RewriteMql(std::string src, bool mql5, const std::string& displayPath) {
  Rewritten result;
  // A byte order mark is overwritten with three spaces, because its bytes would otherwise become
  // tokens. The length of the text stays the same.
  if (src.size() >= 3 && (unsigned char)src[0] == 0xEF && (unsigned char)src[1] == 0xBB && (unsigned char)src[2] == 0xBF)
    src = "   " + src.substr(3);
  std::vector<Diag> diags;
  std::vector<Tok> toks = Lexer(src, diags).Run();
  if (diags.empty()) CheckStructure(toks, diags);
  std::vector<std::string> headers;
  if (diags.empty()) {
    Rewriter rw(toks, mql5, diags);
    rw.Run();
    headers = rw.headers();
    // Handlers and enums are filled even if the rewriter reports errors; they stay empty if the
    // lexer or the structure check already failed.
    result.handlers = rw.handlers();
    result.enums = rw.enums();
  }
  for (const Diag& d : diags) result.errors.push_back({d.line, d.message});
  if (diags.empty()) result.cpp = BuildCpp(toks, mql5, headers, result.handlers, displayPath).text;
  return result;
}

// Runs the same stages as RewriteMql itself, because ParseCompilerOutput later needs the tokens
// with the columns that BuildCpp stored in them.
int MqlCheckMain(int argc, char** argv) {
  int lang = 0;  // 4 or 5
  bool emit = false;
  // --cxx on the command line takes precedence over the environment variable.
  std::string cxx = std::getenv("MQLCHECK_CXX") ? std::getenv("MQLCHECK_CXX") : "g++";
  std::string path;
  for (int a = 1; a < argc; a++) {
    std::string arg = argv[a];
    if (arg == "--mql4") lang = 4;
    else if (arg == "--mql5") lang = 5;
    else if (arg == "--emit-cpp") emit = true;
    else if (arg == "--cxx" && a + 1 < argc) cxx = argv[++a];
    else if (arg == "--help" || arg == "-h") return Usage(0);
    else if (!arg.empty() && arg[0] == '-') { std::fprintf(stderr, "mqlcheck: unknown option %s\n", arg.c_str()); return Usage(2); }
    else if (path.empty()) path = arg;
    else return Usage(2);
  }
  if (path.empty()) return Usage(2);
  if (!lang) {
    std::string ext = path.size() >= 4 ? Lower(path.substr(path.size() - 4)) : "";
    // An .mqh file may belong to either language; it is taken as MQL4 unless --mql5 is given.
    if (ext == ".mq4" || ext == ".mqh") lang = 4;
    else if (ext == ".mq5") lang = 5;
    else {
      std::fprintf(stderr, "mqlcheck: %s: cannot tell MQL4 from MQL5 by the extension; use --mql4 or --mql5\n", path.c_str());
      return 2;
    }
  }
  struct stat st;
  std::ifstream in(path, std::ios::binary);
  // Opening a directory as a stream can succeed, so the file type is checked separately.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !in) {
    std::fprintf(stderr, "mqlcheck: cannot read %s\n", path.c_str());
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string src = ss.str();
  if (src.size() >= 3 && (unsigned char)src[0] == 0xEF && (unsigned char)src[1] == 0xBB && (unsigned char)src[2] == 0xBF)
    src = "   " + src.substr(3);
  // Tested before the search for zero bytes, which UTF-16 text usually contains, so that the user
  // gets the more helpful message.
  if (src.size() >= 2 && (((unsigned char)src[0] == 0xFF && (unsigned char)src[1] == 0xFE) ||
                          ((unsigned char)src[0] == 0xFE && (unsigned char)src[1] == 0xFF))) {
    std::fprintf(stderr, "mqlcheck: %s is UTF-16; save it as UTF-8 or ANSI to check it\n", path.c_str());
    return 2;
  }
  if (src.find('\0') != std::string::npos) {
    std::fprintf(stderr, "mqlcheck: %s is not a text file\n", path.c_str());
    return 2;
  }
  int lastLine = 1 + (int)std::count(src.begin(), src.end(), '\n');

  std::vector<Diag> diags;
  std::vector<Tok> toks = Lexer(src, diags).Run();
  if (diags.empty()) CheckStructure(toks, diags);
  std::vector<std::string> headers;
  std::map<std::string, int> handlers;
  if (diags.empty()) {
    Rewriter rw(toks, lang == 5, diags);
    rw.Run();
    headers = rw.headers();
    handlers = rw.handlers();
  }
  std::vector<std::string> srcLines;
  {
    std::istringstream lines(src);
    std::string l;
    while (std::getline(lines, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      srcLines.push_back(l);
    }
  }
  // Each error is followed by its MQL line, so a report read alone still shows the code.
  auto report = [&](std::vector<Diag>& ds) {
    // Stable, so errors at the same line keep the order in which they were found.
    std::stable_sort(ds.begin(), ds.end(), [](const Diag& a, const Diag& b) { return a.line < b.line; });
    std::set<std::pair<int, std::string>> seen;
    for (const Diag& d : ds) {
      // The same message can come up repeatedly for one line, for example from several
      // instantiations of a template; it is printed once.
      if (!seen.insert({d.line, d.message}).second) continue;
      std::printf("%s:%d: error: %s\n", path.c_str(), d.line, d.message.c_str());
      if (d.line >= 1 && d.line <= (int)srcLines.size()) std::printf("    | %s\n", srcLines[d.line - 1].c_str());
    }
  };
  if (!diags.empty()) { report(diags); return 1; }

  Output cpp = BuildCpp(toks, lang == 5, headers, handlers, path);
  // Returns before any compiler runs, so exit code 0 here means just that the rewrite found no
  // errors.
  if (emit) { std::fwrite(cpp.text.data(), 1, cpp.text.size(), stdout); return 0; }

  std::string dirText = TempRoot() + "/mqlcheck-XXXXXX";
  std::vector<char> dirTemplate(dirText.begin(), dirText.end());
  dirTemplate.push_back('\0');
  // dir points into dirTemplate, which must stay alive as long as dir is used.
  const char* dir = mkdtemp(dirTemplate.data());
  if (!dir) { std::fprintf(stderr, "mqlcheck: cannot create a temporary folder: %s\n", std::strerror(errno)); return 3; }
  std::vector<std::string> written;
  auto write = [&](const std::string& name, const char* data, size_t size) {
    std::string p = std::string(dir) + "/" + name;
    std::ofstream f(p, std::ios::binary);
    f.write(data, (std::streamsize)size);
    // Recorded even if writing failed, so that a partial file is removed too and the folder can be
    // deleted.
    written.push_back(p);
    return (bool)f;
  };
  bool ok = true;
  // The table ends with an entry whose name is null. write stands before && ok so that it runs for
  // each header even after a failure.
  for (const EmbeddedHeader* h = kEmbeddedHeaders; h->name; h++) ok = write(h->name, h->data, h->size) && ok;
  ok = write("program.cpp", cpp.text.data(), cpp.text.size()) && ok;
  RunResult rr;
  if (ok) {
    // The rewrite relies on C++17 for inline static members. Carets are off so that messages stay
    // on lines ParseCompilerOutput can read, and the two -Werror options turn a missing return
    // value and a lossy conversion from floating point into errors.
    rr = RunCompiler({cxx, "-std=c++17", "-fsyntax-only", "-fno-diagnostics-color", "-fno-diagnostics-show-caret",
                      "-fdiagnostics-column-unit=byte", "-fmax-errors=30", "-Wno-narrowing", "-Wno-unused",
                      "-Werror=return-type", "-Werror=float-conversion", "-I", dir, std::string(dir) + "/program.cpp"},
                     120);
  }
  // The files must go first, since rmdir removes only an empty folder. This happens before the
  // results are examined, so each exit below leaves nothing behind.
  for (const std::string& p : written) unlink(p.c_str());
  rmdir(dir);
  if (!ok) { std::fprintf(stderr, "mqlcheck: cannot write into %s\n", dirTemplate.data()); return 3; }
  if (rr.timedOut) { std::fprintf(stderr, "mqlcheck: %s took longer than 120 s; stopped\n", cxx.c_str()); return 3; }
  if (!rr.error.empty() || rr.output.find("mqlcheck-exec-failed") != std::string::npos) {
    std::fprintf(stderr, "mqlcheck: cannot run %s (install g++ or pass --cxx)\n", cxx.c_str());
    return 3;
  }
  // Warnings alone leave the status at 0 and are not shown.
  if (rr.status == 0) return 0;
  if (rr.output.find("internal compiler error") != std::string::npos) {
    std::fprintf(stderr, "mqlcheck: %s failed on this program:\n%s", cxx.c_str(), rr.output.c_str());
    return 3;
  }
  std::vector<Diag> found = ParseCompilerOutput(rr.output, path, toks, lastLine);
  // A failure without an error that could be parsed counts as trouble with the compiler, exit code
  // 3, and not as a fault in the program.
  if (found.empty()) {
    std::fprintf(stderr, "mqlcheck: %s failed without a readable error:\n%s", cxx.c_str(), rr.output.c_str());
    return 3;
  }
  report(found);
  return 1;
}

}  // namespace mqlcheck
