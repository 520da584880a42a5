#pragma once

#include <string>
#include <vector>

#include "engine/block.h"

namespace ktfx {

class OutputSource;

// Turns "^d" + name + "=" + default markers into exported variables: the result is the
// value with each marked argument replaced by its name; one "double name = default;"
// declaration per marker. ExceptionCo when a name is already in the registry.
std::string ProcessValue(const std::string& value, std::vector<std::string>& declarations,
                         VariableRegistry& registry);

// A value that calls an indicator (not a price series such as Close(...)).
bool IsIndicatorCall(const std::string& value);

// MQL5: creates a handle for the call in value (all arguments but the last two), adds its
// declaration, creation and release to the output and turns value into the read through
// the handle. False, leaving everything unchanged, for a call of fewer than three arguments.
bool MakeIndicatorHandle(std::string& value, OutputSource& output);

// The exported-declaration prefix of the language.
inline const char* ExportPrefix(bool mql5) { return mql5 ? "input " : "extern "; }

}  // namespace ktfx
