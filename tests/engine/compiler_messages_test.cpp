#include "engine/compiler_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    ASSERT_EQ(5u, messages.size());
    ktfx::TieToBlocks(messages, spans, "/home/me/MQL4/Experts/Dip.mq4");
    std::vector<std::string> texts;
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

}  // namespace
