/*
 * Handles the command line of a test run, from the arguments to the exit code. RunCommand collects
 * options through ParseRunOption and accepts one program path, stopping at the first bad argument.
 * Only after the extension and the file have been checked does it pass the program text to
 * RunAndReport. That runs the program, prints the text report, writes the HTML report if asked,
 * and turns the outcome into the exit code.
 */
#include "run_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ktco/exception_co.h"
#include "ktco/text_file.h"

namespace vxrun {

namespace {

// The whole text must be a number: "12abc" stops at 2 characters used and fails. std::stod throws
// on text with no number or one out of range, which also gives false.
bool ParseNumber(const std::string& text, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* RunOptionsHelp() {
    return "  --bars FILE.csv     price bars exported from MetaTrader 4 or 5 (default: two years\n"
           "                      of synthetic H1 bars)\n"
           "  --spread POINTS     a fixed spread instead of the bars' own\n"
           "  --account MODE      hedging (default) or netting\n"
           "  --deposit N         the starting balance (default 10000)\n"
           "  --faults RATE       probability (0 to 1) that a trade request fails with a transient\n"
           "                      error such as a requote (default 0)\n"
           "  --seed N            seed of the synthetic bars and the injected faults (default 1)\n"
           "  --report FILE.html  also write the report as HTML\n";
}

// Returns false, with index unmoved, if the argument is not one of these options. True means it
// was recognised, not that it was valid, so the caller must look at error as well. index is left
// on the value, and the caller's own increment moves past it.
bool ParseRunOption(const std::vector<std::string>& arguments, std::size_t& index, RunCommandOptions& options,
                    std::string& error) {
    const std::string option = arguments[index];
    static const char* const kOptions[] = {"--bars",   "--spread", "--account", "--deposit",
                                           "--faults", "--seed",   "--report"};
    bool known = false;
    for (const char* name : kOptions) known = known || option == name;
    if (!known) return false;
    if (index + 1 >= arguments.size()) {
        error = option + " needs a value";
        return true;
    }
    const std::string value = arguments[++index];
    double number = 0;
    // The options that take text are handled first, because everything after them has to pass
    // ParseNumber.
    if (option == "--bars") {
        options.run.barsFile = value;
    } else if (option == "--report") {
        options.reportFile = value;
    } else if (option == "--account") {
        if (value != "hedging" && value != "netting") error = "--account is hedging or netting";
        options.run.netting = value == "netting";
    } else if (!ParseNumber(value, number)) {
        error = option + " needs a number, not \"" + value + "\"";
    } else if (option == "--spread") {
        if (number < 0 || number > 100000) error = "--spread is a number of points from 0";
        // A fraction is cut off, so 2.7 points become 2.
        options.run.spread = int(number);
    } else if (option == "--deposit") {
        // std::stod accepts "nan", which fails every comparison; the negated form refuses it here
        // and for --faults.
        if (!(number > 0)) error = "--deposit must be above 0";
        options.run.deposit = number;
    } else if (option == "--faults") {
        if (!(number >= 0 && number <= 1)) error = "--faults is a probability from 0 to 1";
        options.run.faultRate = number;
    } else if (option == "--seed") {
        if (number < 0) error = "--seed is a number from 0";
        options.run.seed = static_cast<std::uint64_t>(number);
    }
    return true;
}

int RunAndReport(const std::string& programText, const std::string& programPath, const RunCommandOptions& options,
                 std::ostream& out, std::ostream& err, const std::function<void(RunResult&)>& annotate) {
    RunResult result = RunProgram(programText, programPath, options.run);
    // Runs before both reports and before the exit code is chosen, so whatever it changes in the
    // result shows in all three.
    if (annotate) annotate(result);
    out << ReportText(result);
    // Puts the printed report out before the file is attempted, so it is there even if writing
    // fails.
    out.flush();
    if (!options.reportFile.empty()) {
        try {
            // Keeps only the file name for the title, with either kind of slash: dir/a.mq5 gives
            // a.mq5.
            const auto slash = programPath.find_last_of("/\\");
            ktco::WriteFileAtomic(
                options.reportFile,
                ReportHtml(result, "Test run of " + programPath.substr(slash == std::string::npos ? 0 : slash + 1)));
        } catch (const std::exception& error) {
            err << "cannot write the report: " << error.what() << "\n";
            // A report that could not be written decides the exit code, even after a run without
            // faults.
            return kRunUsage;
        }
    }
    // Tested before the status, so a missing built-in outranks whatever the run itself came to.
    if (!result.missingBuiltins.empty()) return kRunUsage;
    switch (result.status) {
        case RunResult::Status::Completed:
            return kRunClean;
        case RunResult::Status::Faults:
        case RunResult::Status::Stopped:
            // A stopped run gets the same code as one with faults.
            return kRunFaults;
        case RunResult::Status::NotBuilt:
        case RunResult::Status::Failed:
            break;
    }
    return kRunFailed;
}

int RunCommand(int argc, char** argv) {
    RunCommandOptions options;
    std::string program;
    // Skips the program's own name in argv[0].
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string arg = arguments[index];
        std::string error;
        if (arg == "--help" || arg == "-h") {
            std::cout << "Usage: vexan-run [options] PROGRAM.mq4|PROGRAM.mq5\n"
                         "Runs a generated Expert Advisor, script or indicator without MetaTrader, over\n"
                         "price bars with a simulated broker, and reports trades and runtime faults.\n\n"
                      << RunOptionsHelp()
                      << "\nExit codes: 0 no faults, 1 runtime faults found, 2 usage error, unreadable\n"
                         "input or built-ins the runtime lacks, 3 the program could not be built or run.\n";
            return kRunClean;
        }
        if (ParseRunOption(arguments, index, options, error)) {
            if (!error.empty()) {
                std::cerr << "vexan-run: " << error << "\n";
                return kRunUsage;
            }
            // The value was consumed along with its option, so one that starts with a dash, such
            // as -5, never reaches the unknown option test below.
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            std::cerr << "vexan-run: unknown option " << arg << " (see --help)\n";
            return kRunUsage;
        }
        if (!program.empty()) {
            std::cerr << "vexan-run: one program at a time\n";
            return kRunUsage;
        }
        program = arg;
    }
    if (program.empty()) {
        std::cerr << "vexan-run: no program given (see --help)\n";
        return kRunUsage;
    }
    // The comparison is case-sensitive, so .MQ4 is refused. A path without a dot has an empty
    // extension and is refused as well.
    const auto dot = program.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : program.substr(dot);
    if (extension != ".mq4" && extension != ".mq5") {
        std::cerr << "vexan-run: " << program << ": the program must be an .mq4 or .mq5 file\n";
        return kRunUsage;
    }
    std::string text;
    struct stat info {};
    // Binary mode keeps the line endings as they are in the file.
    std::ifstream in(program, std::ios::binary);
    // Opening a directory can succeed on some systems, so the path must also be a regular file.
    // stat comes first because it fills info.
    if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !in) {
        std::cerr << "vexan-run: cannot read " << program << "\n";
        return kRunUsage;
    }
    std::stringstream content;
    // An empty file sets the fail state of content, but str() still returns an empty text, which
    // goes on to the run.
    content << in.rdbuf();
    return RunAndReport(content.str(), program, options, std::cout, std::cerr);
}

}  // namespace vxrun
