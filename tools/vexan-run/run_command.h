#pragma once

// The command line of a program run, shared by vexan-run and vexan-gen --run.

#include <string>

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

// Reads the run option at argv[index] (and its value, advancing index); false when argv[index]
// is not one. error is set for a run option with a missing or bad value.
bool ParseRunOption(int argc, char** argv, int& index, RunCommandOptions& options, std::string& error);

// The help lines of the run options.
const char* RunOptionsHelp();

// Runs the program text and prints the report (and writes --report); returns the exit code.
int RunAndReport(const std::string& programText, const std::string& programPath, const RunCommandOptions& options);

int RunCommand(int argc, char** argv);

}  // namespace vxrun
