/*
 * Checks how a strategy is described to a reader. ProgramInputs is first tested alone on
 * declarations in several layouts, since its rows end up in the Inputs table. Then two blocks and
 * a one-line program go through DescribeStrategy twice, as Markdown and as HTML, from the same
 * description object. The checks look for order, for what is left out and for escaping, not for
 * the whole text.
 */
#include "engine/strategy_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ktfx::Block;
using ktfx::DescribeStrategy;
using ktfx::DescriptionFormat;
using ktfx::ProgramInputs;

namespace {

// The inputs of a program as the terminal lists them, however the declaration is laid out.
TEST(StrategyDescription, InputsAreReadFromTheDeclarations) {
    // The traps sit beside the real inputs: a group line, a global without the input keyword, and
    // input_count, which merely starts with it. Note4 has "//" inside its string, so the label
    // must begin at the second "//" of that line.
    const std::string program =
        "//+---+\r\n"
        "#property strict\r\n"
        "input group \"Buy Now #8\"\r\n"
        "input double Lots8 = 0.1; // Lots (Buy Now #8)\r\n"
        "extern int Period3=14;//Period (RSI #3)\r\n"
        "  sinput string Note4 = \"a // b\"; // Note (Comment #4)\r\n"
        "input bool Flag;\r\n"
        "double notAnInput = 1; // a global\r\n"
        "void OnTick() { int input_count = 0; }\r\n";
    const auto inputs = ProgramInputs(program);
    // The loop below indexes expected by inputs.size(), so a wrong count has to end the test here.
    ASSERT_EQ(4u, inputs.size());
    const struct {
        const char* name;
        const char* type;
        const char* value;
        const char* label;
    } expected[] = {
        {"Lots8", "double", "0.1", "Lots (Buy Now #8)"},
        {"Period3", "int", "14", "Period (RSI #3)"},
        {"Note4", "string", "\"a // b\"", "Note (Comment #4)"},
        {"Flag", "bool", "", ""},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, inputs[i].name);
        EXPECT_EQ(expected[i].type, inputs[i].type);
        EXPECT_EQ(expected[i].value, inputs[i].value);
        EXPECT_EQ(expected[i].label, inputs[i].label);
    }
}

// Blocks in walk order with what a reader needs, hidden parameters left out, code by its size;
// the HTML form escapes what it shows.
TEST(StrategyDescription, BlocksInOrderThenTheInputsInBothForms) {
    Block start;
    start.name = "On Every Tick";
    start.desc = "Runs on every tick.";
    start.shapeId = 1;
    Block rsi;
    rsi.name = "RSI <Below> Level";
    rsi.desc = "Passes when RSI < level & falling.";
    rsi.shapeId = 3;
    ktfx::Param level;
    level.name = "Level";
    level.value = "30";
    level.scope = ktfx::ParamScope::External;
    ktfx::Param code;
    code.name = "Code";
    // The breaks are stored as a backslash and an n, not as real line ends. Two of them separate
    // three statements, which the table shows as "(code, 3 lines)".
    code.value = "a();\\nb();\\nc();";
    ktfx::Param hidden;
    hidden.name = "Internal";
    hidden.hidden = true;
    rsi.params = {level, code, hidden};
    const ktfx::BlockList blocks = {start, rsi};
    ktfx::StrategyDescription description;
    description.title = "RSI Dip";
    description.mode = "Expert Advisor for MetaTrader 4";
    // The description holds a pointer, so blocks must outlive both calls of DescribeStrategy.
    description.blocks = &blocks;
    description.program = "extern double Level3 = 30; // Level (RSI <Below> Level #3)\r\n";

    const std::string markdown = DescribeStrategy(description, DescriptionFormat::Markdown);
    const auto first = markdown.find("### 1. On Every Tick (#1)");
    const auto second = markdown.find("### 2. RSI <Below> Level (#3)");
    const auto inputs = markdown.find("## Inputs");
    EXPECT_EQ(0u, markdown.find("# RSI Dip\n\nExpert Advisor for MetaTrader 4, 2 blocks"));
    // A block heading that is missing gives npos, the largest value, and so cannot come before
    // what follows it.
    EXPECT_TRUE(first < second && second < inputs) << markdown;
    EXPECT_NE(std::string::npos, markdown.find("| Level | `30` | yes |"));
    EXPECT_NE(std::string::npos, markdown.find("| Code | `(code, 3 lines)` |  |"));
    EXPECT_EQ(std::string::npos, markdown.find("Internal"));
    EXPECT_NE(std::string::npos, markdown.find("| `Level3` | double | `30` | Level (RSI <Below> Level #3) |"));

    const std::string html = DescribeStrategy(description, DescriptionFormat::Html);
    EXPECT_EQ(0u, html.find("<!DOCTYPE html>"));
    EXPECT_NE(std::string::npos, html.find("<h3>2. RSI &lt;Below&gt; Level (#3)</h3>"));
    EXPECT_NE(std::string::npos, html.find("RSI &lt; level &amp; falling."));
    EXPECT_EQ(std::string::npos, html.find("<Below>"));
    EXPECT_NE(std::string::npos, html.find("</html>"));
}

}  // namespace
