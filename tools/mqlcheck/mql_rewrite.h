#pragma once

// The rewrite of an MQL program into C++ that mqlcheck compiles, for other tools too.

#include <map>
#include <string>
#include <vector>

namespace mqlcheck {

struct RewriteError {
  int line;
  std::string message;
};

// An enum the program declares at its own scope, with its enumerators in order.
struct EnumDeclaration {
  std::string name;
  std::string cppName;                      // the same in the C++ (renamed where MQL differs)
  std::vector<std::string> enumerators;     // as the program names them
  std::vector<std::string> cppEnumerators;
};

struct Rewritten {
  std::string cpp;                     // the program as C++, #line directives at the MQL lines
  std::vector<RewriteError> errors;    // found before any compiler runs; cpp is empty then
  std::map<std::string, int> handlers;  // the event handlers defined, with their lines
  std::vector<EnumDeclaration> enums;   // enums at the program's scope
};

// The program (UTF-8 or ANSI text) as C++ including "mql4.h" or "mql5.h"; displayPath names
// the file in the #line directives.
Rewritten RewriteMql(std::string source, bool mql5, const std::string& displayPath);

// The mqlcheck command.
int MqlCheckMain(int argc, char** argv);

}  // namespace mqlcheck
