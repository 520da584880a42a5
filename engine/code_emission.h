#pragma once

#include <string>
#include <vector>

#include "engine/block.h"

namespace ktfx {

// Turns "^d" + name + "=" + default markers into exported variables: the result is the
// value with each marked argument replaced by its name; one "double name = default;"
// declaration per marker. ExceptionCo when a name is already in the registry.
std::string ProcessValue(const std::string& value, std::vector<std::string>& declarations,
                         VariableRegistry& registry);

// The exported-declaration prefix of the language.
inline const char* ExportPrefix(bool mql5) { return mql5 ? "input " : "extern "; }

}  // namespace ktfx
