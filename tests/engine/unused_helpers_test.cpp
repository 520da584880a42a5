/*
 * Checks that DropUnusedHelpers removes a template function nothing reaches, together with the
 * comment above it, and returns text it cannot parse unchanged. The program is the template
 * followed by block code, and the template is passed again separately to tell the two apart.
 */
#include "engine/unused_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "ktco/text.h"

namespace {

// Lines joined with "\r\n", as programs are.
std::string Lines(std::string text) {
    ktco::ReplaceAll(text, "\n", "\r\n");
    return text;
}

// Start is kept by a global's initialiser, Pip by a block and Scale through Pip. Unused names Pip
// only in a string and a comment, and its own call of Scale does not save it. OnTimer stays
// although nothing calls it.
const char* const kTemplate =
    "int counter = Start();\n"
    "// Counts from here\n"
    "int Start()\n{\n   return(0);\n}\n\n"
    "// Used by a block\n"
    "double Pip()\n{\n   return(Scale() * 2);\n}\n\n"
    "double Scale()\n{\n   return(1);\n}\n\n"
    "// Nobody calls it\n// not even a comment does\n"
    "bool Unused()\n{\n   Print(\"Pip()\"); // Pip()\n   return(Scale() > 0);\n}\n\n"
    "void OnTimer()\n{\n}\n";

TEST(DropUnusedHelpers, KeepsWhatRunsAndDropsTheRestWithItsComment) {
    const std::string templateText = Lines(kTemplate);
    // Spare2 is never called either, but it is not part of the template and has to stay.
    const std::string block = Lines("void Buy1()\n{\n   double p = Pip();\n}\n\nvoid Spare2()\n{\n}\n");
    const std::string program = templateText + block;
    std::string expected = templateText;
    const std::string unused = Lines(
        "// Nobody calls it\n// not even a comment does\n"
        "bool Unused()\n{\n   Print(\"Pip()\"); // Pip()\n   return(Scale() > 0);\n}\n\n");
    ktco::ReplaceAll(expected, unused, "");
    EXPECT_EQ(ktfx::DropUnusedHelpers(program, templateText), expected + block);
}

TEST(DropUnusedHelpers, LeavesTextItCannotReadAlone) {
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"no CRLF line ends", "bool Unused()\n{\n}\n"},
        {"unbalanced braces", Lines("bool Unused()\n{\n{\n")},
        {"no functions", Lines("int a = 1;\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ktfx::DropUnusedHelpers(c.program, c.program), c.program);
    }
}

}  // namespace
