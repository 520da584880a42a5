#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run_command.h"

namespace vexan {

// The command line of vexan-gen:
//   vexan-gen [--user-dir DIR] [--mode ea4|ci4|ea5|ci5] [--script] [--indent N] [-o FILE]
//             [--compile [--compiler PATH] [--output-root DIR]] [--describe | --check]
//             [--run [run options]] DIAGRAM
struct GeneratorOptions {
    std::optional<std::string> userDir;
    std::optional<int> mode;  // 0..3
    bool script = false;
    std::optional<int> indent;
    std::optional<std::string> outputFile;
    bool compile = false;
    bool describe = false;  // a description of the strategy instead of the program
    bool check = false;     // the design checks instead of the program
    bool run = false;       // a test run of the program over bars instead of printing it
    vxrun::RunCommandOptions runOptions;
    std::optional<std::string> compiler;
    std::optional<std::string> outputRoot;
    bool help = false;
    std::string diagram;
};

// Parses the arguments after the program name; an error text (empty on success) says
// what is wrong, for a usage message.
GeneratorOptions ParseGeneratorOptions(const std::vector<std::string>& arguments, std::string& error);

std::string GeneratorUsage();

}  // namespace vexan
