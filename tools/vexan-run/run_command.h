#pragma once

// The command line of a program run, shared by vexan-run and vexan-gen --run.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runner.h"

namespace vxrun {

// Exit codes: the run completed without faults, runtime faults were found, usage error or
// unreadable input or built-ins the runtime lacks, the program could not be built or run.
constexpr int kRunClean = 0;
constexpr int kRunFaults = 1;
constexpr int kRunUsage = 2;
constexpr int kRunFailed = 3;

struct RunCommandOptions {
    RunOptions run;
    std::string reportFile;  // --report FILE.html
};

// Reads the run option at arguments[index] (and its value, advancing index); false when it is
// not one. error is set for a run option with a missing or bad value.
bool ParseRunOption(const std::vector<std::string>& arguments, std::size_t& index, RunCommandOptions& options,
                    std::string& error);

// The help lines of the run options.
const char* RunOptionsHelp();

// Runs the program text, prints the report to out (and writes --report; problems with it go to
// err); returns the exit code.
// annotate, when given, sees the result before it is reported (to name the faults' blocks).
int RunAndReport(const std::string& programText, const std::string& programPath, const RunCommandOptions& options,
                 std::ostream& out, std::ostream& err, const std::function<void(RunResult&)>& annotate = {});

int RunCommand(int argc, char** argv);

}  // namespace vxrun
