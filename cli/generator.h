#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vexan {

// Exit codes of vexan-gen.
enum GeneratorExit { kGenerated = 0, kGenerationError = 1, kUsageError = 2, kCompilationFailed = 3 };

// Runs vexan-gen with the arguments after the program name; the program text (or the
// compiler's report) goes to out, messages to err.
int RunGenerator(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vexan
