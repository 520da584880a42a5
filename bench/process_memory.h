#pragma once

// The process's own memory figures, for benchmarks that report memory beside time.

#include <fstream>
#include <string>

namespace vexan_bench {

// A field of /proc/self/status ("VmRSS", "VmHWM") in megabytes; 0 where there is none.
inline double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}

}  // namespace vexan_bench
