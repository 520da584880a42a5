/*
 * Turns the command line into a GeneratorOptions value and supplies the usage text, printing
 * nothing itself. The parser walks the arguments once from left to right and stops at the first
 * fault, handing back what it has read so far together with an error text. Options it does not
 * know are offered to the vxrun parser before they are rejected. Rules about combinations are
 * checked after the walk, so the order of the options does not matter to them.
 */
#include "cli/generator_options.h"

#include "settings/settings.h"

#include <cstdlib>

namespace vexan {

namespace {

// The position in the table is the mode number, so "ea5" gives 2 and the order of the entries must
// stay as it is. The comparison is exact: "EA5" gives -1, as does any other unknown word.
int ModeOfToken(const std::string& token) {
    static const char* const kTokens[] = {"ea4", "ci4", "ea5", "ci5"};
    for (int mode = 0; mode < 4; ++mode)
        if (token == kTokens[mode]) return mode;
    return -1;
}

// Allowing only one or two digits rules out signs and blanks and keeps atoi far from overflow;
// "08" reads as 8. The number is stored before the upper limit is tested, so the caller may use it
// only when the result is true.
bool ParseIndent(const std::string& text, int& indent) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    indent = std::atoi(text.c_str());
    return indent <= kMaxSourceIndent;
}

}  // namespace

// The help of the run options is inserted right after the --run entry, which ends by announcing
// them. That inserted text has to end with a line break, or the --help entry would be joined to
// its last line.
std::string GeneratorUsage() {
    return std::string("Usage: vexan-gen [options] DIAGRAM\n"
           "Generates the MQL program of a diagram (.ea4, .ci4, .ea5, .ci5) and optionally compiles it.\n"
           "\n"
           "  --user-dir DIR      folder with the settings and the block definitions of every mode\n"
           "                      (default: the user directory of Vexan)\n"
           "  --mode MODE         ea4, ci4, ea5 or ci5 (default: the diagram's extension, else the settings)\n"
           "  --script            generate a script (OnStart) instead of an Expert Advisor\n"
           "  --indent N          blanks per indentation level (default: the settings, else 4)\n"
           "  -o FILE             write the program to FILE instead of standard output\n"
           "  --compile           write the program into the terminal folder and run the compiler\n"
           "  --compiler PATH     compiler to use instead of the one in the settings\n"
           "  --output-root DIR   terminal MQL folder to use instead of the one in the settings\n"
           "  --describe          write a description of the strategy (Markdown; HTML when -o\n"
           "                      names a .html file) instead of the program\n"
           "  --check             check the diagram's design (blocks never reached, loops, values,\n"
           "                      trades without a stop or a guard) and list what was found\n"
           "  --run               run the program over price bars with a simulated broker and\n"
           "                      report its trades and runtime faults; with these options:\n") +
           vxrun::RunOptionsHelp() +
           "  --help              show this text\n"
           "\n"
           "Exit codes: 0 success, 1 generation error, 2 usage error or unreadable input,\n"
           "3 compilation failed or could not start (with --run: the run could not be built\n"
           "or run), 4 the run found runtime faults.\n";
}

// Callers must look at the error before using the options, since a failed parse returns them half
// filled. A repeated option simply overwrites the earlier value, so "--indent 2 --indent 3" leaves
// 3, while a second diagram is an error.
GeneratorOptions ParseGeneratorOptions(const std::vector<std::string>& arguments, std::string& error) {
    GeneratorOptions options;
    error.clear();
    bool endOfOptions = false;
    bool sawRunOption = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Fetches the argument after the option and moves i onto it, so the loop's own step then
        // passes over it. The next argument is taken whatever it looks like: "-o --check" names a
        // file "--check" and does not ask for the checks.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = std::string(name) + " needs a value.";
                return nullptr;
            }
            return &arguments[++i];
        };
        // A lone "-" counts as a diagram name, and after "--" so does anything that starts with a
        // dash. An empty argument lands here as well, but it leaves the diagram empty and so does
        // not count as one given.
        if (endOfOptions || argument.empty() || argument[0] != '-' || argument == "-") {
            if (!options.diagram.empty()) {
                error = "Only one diagram can be given.";
                return options;
            }
            options.diagram = argument;
        } else if (argument == "--") {
            endOfOptions = true;
        } else if (argument == "--help" || argument == "-h") {
            // Parsing goes on after this, so a later fault can still set the error; RunGenerator
            // looks at help first and then ignores it.
            options.help = true;
        } else if (argument == "--script") {
            options.script = true;
        } else if (argument == "--compile") {
            options.compile = true;
        } else if (argument == "--describe") {
            options.describe = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--run") {
            options.run = true;
        } else if (argument == "--user-dir") {
            const std::string* text = value("--user-dir");
            if (!text) return options;
            options.userDir = *text;
        } else if (argument == "--mode") {
            const std::string* text = value("--mode");
            if (!text) return options;
            const int mode = ModeOfToken(*text);
            if (mode < 0) {
                error = "Unknown mode '" + *text + "': use ea4, ci4, ea5 or ci5.";
                return options;
            }
            options.mode = mode;
        } else if (argument == "--indent") {
            const std::string* text = value("--indent");
            if (!text) return options;
            int indent = 0;
            if (!ParseIndent(*text, indent)) {
                error = "--indent needs a number from 0 to " + std::to_string(kMaxSourceIndent) + ".";
                return options;
            }
            options.indent = indent;
        } else if (argument == "-o") {
            const std::string* text = value("-o");
            if (!text) return options;
            options.outputFile = *text;
        } else if (argument == "--compiler") {
            const std::string* text = value("--compiler");
            if (!text) return options;
            options.compiler = *text;
        } else if (argument == "--output-root") {
            const std::string* text = value("--output-root");
            if (!text) return options;
            options.outputRoot = *text;
        } else if (std::string runError; vxrun::ParseRunOption(arguments, i, options.runOptions, runError)) {
            // A true result means the argument belongs to the run options even when its value was
            // bad, so the error text has to be checked separately.
            if (!runError.empty()) {
                error = runError + ".";
                return options;
            }
            // Only noted here, because --run may still follow later on the line.
            sawRunOption = true;
        } else {
            error = "Unknown option '" + argument + "'.";
            return options;
        }
    }
    // A request for help needs no diagram. The checks below run only while the error is empty, so
    // the first problem found is the one reported.
    if (!options.help && options.diagram.empty()) error = "No diagram given.";
    if (error.empty() && !options.compile && (options.compiler || options.outputRoot))
        error = "--compiler and --output-root go with --compile.";
    // The flags are added as 0 or 1: --check with --run makes 2 and is refused, while a sum of 0
    // is the plain case of writing out the program.
    if (error.empty() && int(options.compile) + int(options.describe) + int(options.check) + int(options.run) > 1)
        error = "--compile, --describe, --check and --run go one at a time.";
    if (error.empty() && sawRunOption && !options.run) error = "--bars, --spread, --account, --deposit, --faults, "
                                                               "--seed and --report go with --run.";
    return options;
}

}  // namespace vexan
