#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vexan {

// Exit codes of vexan-gen.
enum GeneratorExit {
    kGenerated = 0,
    kGenerationError = 1,
    kUsageError = 2,
    kCompilationFailed = 3,  // also: a test run could not be built or run
    kRunFaultsFound = 4,     // a test run found runtime faults
};

// Runs vexan-gen with the arguments after the program name; the program text (or the
// compiler's report) goes to out, messages to err. A process that exits right after passes
// processExits: the diagram and the blocks are then left for the system to take back, since
// freeing them one by one costs a noticeable part of a large run.
int RunGenerator(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 bool processExits = false);

}  // namespace vexan
