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

struct Rewritten {
  std::string cpp;                     // the program as C++, #line directives at the MQL lines
  std::vector<RewriteError> errors;    // found before any compiler runs; cpp is empty then
  std::map<std::string, int> handlers;  // the event handlers defined, with their lines
};

// The program (UTF-8 or ANSI text) as C++ including "mql4.h" or "mql5.h"; displayPath names
// the file in the #line directives.
Rewritten RewriteMql(std::string source, bool mql5, const std::string& displayPath);

// The mqlcheck command.
int MqlCheckMain(int argc, char** argv);

}  // namespace mqlcheck
