#pragma once

// Runs the offline MQL checker on one file, for the tests that prove programs compile.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vexan_test {

struct CheckRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline CheckRun RunMqlCheck(const std::string& checker, const std::string& file) {
    CheckRun run;
    const std::string command = "'" + checker + "' '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace vexan_test
