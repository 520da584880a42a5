/*
 * Checks the parser of the generator's command line. One test reads a line with many options, a
 * line with only a diagram and a few special forms; the other runs a table of wrong lines and
 * compares the exact message. The parser reports through the error argument, which stays empty
 * when the line is accepted.
 */
#include "cli/generator_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexan {
namespace {

TEST(GeneratorOptions, ReadsEveryOption) {
    std::string error;
    const GeneratorOptions options = ParseGeneratorOptions(
        {"--user-dir", "/u", "--mode", "ci5", "--script", "--indent", "3", "-o", "out.mq5", "--compile", "--compiler",
         "/c/metaeditor64.exe", "--output-root", "/mql5", "my diagram.ea5"},
        error);
    EXPECT_EQ("", error);
    EXPECT_EQ("/u", options.userDir.value_or(""));
    // The mode word becomes a number, ci5 being 3. An option that was not read gives -1 here and
    // fails the comparison.
    EXPECT_EQ(3, options.mode.value_or(-1));
    EXPECT_TRUE(options.script);
    EXPECT_EQ(3, options.indent.value_or(-1));
    EXPECT_EQ("out.mq5", options.outputFile.value_or(""));
    EXPECT_TRUE(options.compile);
    EXPECT_EQ("/c/metaeditor64.exe", options.compiler.value_or(""));
    EXPECT_EQ("/mql5", options.outputRoot.value_or(""));
    EXPECT_EQ("my diagram.ea5", options.diagram);

    const GeneratorOptions plain = ParseGeneratorOptions({"d.ea4"}, error);
    EXPECT_EQ("", error);
    // Options that were not given stay unset, so a caller can tell them from given values.
    EXPECT_FALSE(plain.mode || plain.indent || plain.userDir || plain.outputFile || plain.script || plain.compile);
    // After a bare -- the next argument is the diagram, even when it starts with dashes.
    EXPECT_EQ("--name.ea4", ParseGeneratorOptions({"--", "--name.ea4"}, error).diagram);
    EXPECT_TRUE(ParseGeneratorOptions({"--help"}, error).help);
    EXPECT_EQ("", error);
}

TEST(GeneratorOptions, UsageErrorsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "No diagram given."},
        {{"a.ea4", "b.ea4"}, "Only one diagram can be given."},
        {{"--mode", "EA4", "a.ea4"}, "Unknown mode 'EA4': use ea4, ci4, ea5 or ci5."},
        {{"--indent", "x", "a.ea4"}, "--indent needs a number from 0 to 16."},
        {{"--indent", "17", "a.ea4"}, "--indent needs a number from 0 to 16."},
        {{"--indent", "-1", "a.ea4"}, "--indent needs a number from 0 to 16."},
        {{"a.ea4", "-o"}, "-o needs a value."},
        {{"--verbose", "a.ea4"}, "Unknown option '--verbose'."},
        {{"--compiler", "/c", "a.ea4"}, "--compiler and --output-root go with --compile."},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& argument : c.arguments) joined += argument + " ";
        // A failing row shows its arguments in the test output.
        SCOPED_TRACE(joined);
        std::string error;
        ParseGeneratorOptions(c.arguments, error);
        EXPECT_EQ(c.error, error);
    }
}

}  // namespace
}  // namespace vexan
