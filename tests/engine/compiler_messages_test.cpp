/*
 * Checks that a line of the generated program can be traced back to the diagram block that wrote
 * it. The first test takes a hand-written program, gets the line ranges from BlockSpans, parses a
 * compiler log and ties its messages to those ranges. The second has GenerateSource build a
 * program and fill in the ranges itself, then lists the owner of each line. In both, a range
 * carries a block's shape id, and a line outside the ranges belongs to the template.
 */
#include "engine/compiler_messages.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/generation.h"

namespace {

// A message is about the block whose function or labelled input holds its line; the file is
// matched by name, whatever folder the log gives.
TEST(CompilerMessages, TiedToTheLinesEachBlockWrote) {
    const std::string program =
        "#property strict\r\n"                                        // 1
        "input int Period3 = 14; // Period (RSI Below #3)\r\n"        // 2
        "void OnTick() { Start1(); }\r\n"                             // 3
        "void Start1()\r\n"                                           // 4
        "{\r\n"                                                       // 5
        "    Rsi3();\r\n"                                             // 6
        "}\r\n"                                                       // 7
        "void Rsi3()\r\n"                                             // 8
        "{\r\n"                                                       // 9
        "    if(iRSI(NULL, 0, Period3, PRICE_CLOSE, 0) < 30) {}\r\n"  // 10
        "}\r\n";                                                      // 11
    ktfx::Block start;
    // callName leads to the function, "Start1()" to "void Start1()", while name and shapeId are
    // what a tied message shows.
    start.name = "On Every Tick", start.shapeId = 1, start.callName = "Start1()";
    ktfx::Block rsi;
    rsi.name = "RSI Below", rsi.shapeId = 3, rsi.callName = "Rsi3()";
    const auto spans = ktfx::BlockSpans(program, {start, rsi});
    const std::string log =
        "C:\\\\Users\\\\me\\\\MQL4\\\\Experts\\\\Dip.mq4(10,30) : warning 43: possible loss of data\n"
        "Z:\\\\tmp\\\\Dip.MQ4(2,11) : error 149: unexpected token\n"
        "Dip.mq4(6,5) : error 199: wrong parameters count\n"
        "Dip.mq4(3,1) : warning 31: variable not used\n"
        "Other.mqh(10,1) : error 1: elsewhere\n"
        "Dip.mq4 : information: compiling 'Dip.mq4'\n"
        "Result: 3 errors, 2 warnings\n";
    auto messages = ktfx::ParseCompilerMessages(log);
    // Seven log lines give five messages: the "information" line and the "Result" line have no
    // position in brackets and are left out.
    ASSERT_EQ(5u, messages.size());
    // Works on the messages in place, so it has to run before TiedText. The path given here shares
    // just the file name with the paths in the log.
    ktfx::TieToBlocks(messages, spans, "/home/me/MQL4/Experts/Dip.mq4");
    std::vector<std::string> texts;
    // The texts keep the order of the log and are not sorted by line. A message without a block
    // falls back to its line number.
    for (const auto& message : messages) texts.push_back(ktfx::TiedText(message));
    EXPECT_EQ((std::vector<std::string>{
                  "block \"RSI Below\" (#3): warning 43: possible loss of data",
                  "block \"RSI Below\" (#3): error 149: unexpected token",  // its input
                  "block \"On Every Tick\" (#1): error 199: wrong parameters count",
                  "line 3: warning 31: variable not used",  // the template's own line
                  "line 10: error 1: elsewhere",            // another file
              }),
              texts);
}

// Lines a block added outside its function (properties, globals, initialisation and
// de-initialisation) are its own too; two copies of one block each own their copy of a line.
TEST(CompilerMessages, SectionsOutsideTheFunctionBelongToTheirBlock) {
    // Shapes keep pointers to these texts. A deque leaves its elements where they are on
    // push_back; a vector could move them and break the pointers.
    std::deque<std::string> texts;
    ktfx::GenerationInput input;
    auto add = [&](const ktfx::Block& block, ktfx::GenerationShape::Role role) {
        texts.push_back(block.ToText());
        ktfx::GenerationShape shape;
        shape.role = role;
        // The size after the push is the id, so blocks get 1, 2 and 3 in the order they are added.
        // The arrows below count on that.
        shape.id = int(texts.size());
        shape.blockText = &texts.back();
        input.shapes.push_back(shape);
    };
    ktfx::Block start;
    // The call of the next block takes the place of ~next~, which is why "Timer2();" is expected
    // as a line of block 1.
    start.name = "On Every Tick", start.id = "OnTick", start.body = {"~next~"};
    add(start, ktfx::GenerationShape::Role::Start);
    ktfx::Block timer;
    timer.name = "Timer", timer.id = "Timer", timer.type = ktfx::BlockType::Utility;
    // Properties, prebody and postbody each land in a different part of the program, away from the
    // block's function, so one block owns several separate ranges.
    timer.properties = {"#property description \"timed\""};
    timer.prebody = {"EventSetTimer(~Seconds~);"};
    timer.postbody = {"EventKillTimer();"};
    timer.body = {"Print(\"tick\");", "~next~"};
    ktfx::Param seconds;
    // An external parameter becomes an input with the shape id added to its name. ~Seconds~
    // therefore turns into Seconds2 in one copy and Seconds3 in the other.
    seconds.id = "Seconds", seconds.name = "Seconds", seconds.scope = ktfx::ParamScope::External, seconds.value = "60";
    timer.params = {seconds};
    add(timer, ktfx::GenerationShape::Role::Block);
    add(timer, ktfx::GenerationShape::Role::Block);
    // A chain from 1 to 2 to 3, so the first timer calls the second and the last one calls
    // nothing.
    input.arrows = {{1, 2}, {2, 3}};

    std::vector<ktfx::SourceSpan> spans;
    // Gives each section a placeholder of its own, so lines of both timers lie side by side in one
    // section and their ranges must not run together. The last argument receives the ranges.
    const std::string program = ktfx::GenerateSource(
        input,
        "~properties~\r\n~globals~\r\n~locals~\r\nint OnInit()\r\n{\r\n~prebody~\r\nreturn(INIT_SUCCEEDED);\r\n}"
        "\r\nvoid OnDeinit(const int reason)\r\n{\r\n~postbody~\r\n}\r\nvoid OnTick()\r\n{\r\n~maincall~\r\n}"
        "\r\n~body~\r\n",
        false, false, 3, nullptr, &spans);
    // Each line of the program with the block that wrote it.
    std::vector<std::string> lines;
    std::size_t start_ = 0;
    // Splitting counts on a CRLF after the last line as well, which the end of the template
    // provides.
    while (start_ < program.size()) {
        const auto end = program.find("\r\n", start_);
        lines.push_back(program.substr(start_, end - start_));
        start_ = end + 2;
    }
    std::vector<std::string> owned;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Ids start at 1, so 0 can stand for "no block". Ranges count lines from 1 and include
        // both ends, hence the i + 1 below.
        int owner = 0;
        for (const auto& span : spans)
            if (int(i) + 1 >= span.first && int(i) + 1 <= span.last) owner = span.shapeId;
        // Leaves out blank lines and lines of braces alone, and cuts the indentation, so the
        // expected list does not depend on layout.
        if (owner != 0 && lines[i].find_first_not_of(" {}") != std::string::npos)
            owned.push_back(std::to_string(owner) + ": " + lines[i].substr(lines[i].find_first_not_of(' ')));
    }
    EXPECT_EQ((std::vector<std::string>{
                  "2: #property description \"timed\"",
                  "3: #property description \"timed\"",
                  "2: // Timer #2",
                  "2: extern int Seconds2 = 60; // Seconds (Timer #2)",
                  "3: // Timer #3",
                  "3: extern int Seconds3 = 60; // Seconds (Timer #3)",
                  "2: EventSetTimer(Seconds2);",
                  "3: EventSetTimer(Seconds3);",
                  "2: EventKillTimer();",
                  "3: EventKillTimer();",
                  "1: void OnTick1()",
                  "1: Timer2();",
                  "2: void Timer2()",
                  "2: Print(\"tick\");",
                  "2: Timer3();",
                  "3: void Timer3()",
                  "3: Print(\"tick\");",
              }),
              owned)
        << program;
}

}  // namespace
