// The names EnumToString gives: one lookup function per enum a program can see.
#pragma once

#include <string>
#include <vector>

#include "mql_rewrite.h"

namespace vxrun {

// C++ appended to a rewritten program: for every enum at the top level of the declaration
// headers it includes and at the program's own scope,
//   const char* mq_enum_name(E value, const char*& type)
// giving the enumerator's name (the first one of a value) or nullptr, and the enum's name in type.
std::string EnumNameTables(const mqlcheck::Rewritten& program);

// The top-level enums of C++ declarations (comments, strings and preprocessor lines skipped;
// enums inside classes and scoped enums left out), as name and enumerators.
std::vector<mqlcheck::EnumDeclaration> TopLevelEnums(const std::string& cpp);

}  // namespace vxrun
