/*
 * Checks how Block::Generate turns one block of a trading-robot diagram into MQL4 or MQL5 source
 * text, and how ProcessValue pulls exported variables out of a parameter value. A typical test
 * builds a Block with the helpers below, generates it into an OutputSource and compares the
 * sections (properties, globals, locals, prebody, body, postbody, main call) as exact text, CRLF
 * line ends included. The OutputSource and the VariableRegistry carry state from block to block:
 * text is appended, and buffer, plot and handle numbers and the exported names already taken
 * persist. Tests that generate several blocks into one pair therefore depend on the order of the
 * calls, while table-driven tests make a fresh pair for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/block_schema.h"
#include "engine/code_emission.h"
#include "engine/mt5_expression_cases.h"
#include "engine/output_source.h"
#include "ktco/exception_co.h"
#include "test_support.h"

using ktfx::Block;
using ktfx::BlockType;
using ktfx::OutputSource;
using ktfx::Param;
using ktfx::ParamScope;
using ktfx::ParamType;
using ktfx::VariableRegistry;

namespace {

// The declarations of a globals section without what labels the inputs (their block's group
// line and the comment naming each), which InputsAreLabelledAndGroupedByBlock checks.
std::string Declarations(const std::string& globals) {
    std::string result;
    std::size_t start = 0;
    while (start < globals.size()) {
        std::size_t end = globals.find("\r\n", start);
        // A last line without CRLF is still taken: end becomes the length of the text, start then
        // moves two past it, and the loop condition ends the walk.
        if (end == std::string::npos) end = globals.size();
        std::string line = globals.substr(start, end - start);
        start = end + 2;
        if (line.rfind("input group ", 0) == 0 || line.rfind("//", 0) == 0) continue;
        // The cut is made at the first " // " of the line, so a value passed through this helper
        // must not contain that sequence itself, or the expected text would have to be cut as
        // well.
        const auto comment = line.find(" // ");
        if (comment != std::string::npos) line.erase(comment);
        result += line + "\r\n";
    }
    return result;
}

// Name and id are made equal here. The id is what a ~placeholder~ refers to, while the name shows
// up in labels and error messages, so tests of those set the name again afterwards.
Param MakeParam(const std::string& id, ParamType type, ParamScope scope, const std::string& value) {
    Param param;
    param.id = id;
    param.name = id;
    param.type = type;
    param.scope = scope;
    param.value = value;
    return param;
}

// A block as the generator sees it: call name and shape id already set.
Block MakeBlock(BlockType type, std::vector<std::string> body, const std::string& id = "Blk", int shapeId = 12) {
    Block block;
    block.id = id;
    block.type = type;
    block.body = std::move(body);
    block.shapeId = shapeId;
    // Id "Flt" with shape id 7 gives "Flt7()". The same shape id is appended to the block's own
    // variables, so parameter Var of shape 12 is expected as Var12.
    block.callName = id + std::to_string(shapeId) + "()";
    return block;
}

// The body section of one wrapped block whose body lines are given.
std::string Wrapped(const std::string& callName, const std::string& lines) {
    // The given lines must bring their own CRLF, or be empty for a function without a body. The
    // blank line after the closing brace is part of what Generate writes.
    return "void " + callName + "\r\n{\r\n" + lines + "}\r\n\r\n";
}

// The full wording is compared, so a change to the message in the generator has to be made here
// too.
std::string DuplicateMessage(const std::string& name) {
    return "Variable with name '" + name +
           "' is defined more than once. Check Technical Analysis and other blocks where you have exported variables.";
}

}  // namespace

TEST(Generate, BodyIsWrappedAndNextBecomesTheSuccessorCalls) {
    Block block = MakeBlock(BlockType::Filter, {"if(x > 1)", "{", "~next~", "}"}, "Flt", 7);
    block.successors = {"Buy8();", "Sell9();"};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    // Each successor call ends with its own CRLF, and the line that held ~next~ keeps its line end
    // as well. That is where the blank line before the closing brace comes from.
    EXPECT_EQ(Wrapped("Flt7()", "if(x > 1)\r\n{\r\nBuy8();\r\nSell9();\r\n\r\n}\r\n"), out.Body());
    EXPECT_EQ("", out.MainCall());
}

TEST(Generate, WrapperDependsOnBlockType) {
    struct Case {
        BlockType type;
        bool wrapped;
        bool mainCall;
    };
    // OnEvent is the one type in this table that also registers a main call. The last two types
    // hold code at file level, so wrapping them would put a function definition inside another
    // function.
    const Case cases[] = {
        {BlockType::OnEvent, true, true},         {BlockType::Filter, true, false},
        {BlockType::Indicator, true, false},      {BlockType::CustomUserConnectable, true, false},
        {BlockType::CustomUtility, false, false}, {BlockType::CustomUser, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktfx::BlockTypeText(c.type));
        Block block = MakeBlock(c.type, {"int Helper() { return(1); }", "~next~"}, "H", 4);
        OutputSource out;
        VariableRegistry registry;
        block.Generate(out, false, registry);
        // Without successors ~next~ becomes empty text but its line remains, hence the second
        // CRLF. Unwrapped bodies get one more CRLF as the gap to whatever follows.
        const std::string lines = "int Helper() { return(1); }\r\n\r\n";
        EXPECT_EQ(c.wrapped ? Wrapped("H4()", lines) : lines + "\r\n", out.Body());
        EXPECT_EQ(c.mainCall ? "H4();" : "", out.MainCall());
    }
}

TEST(Generate, MainCallsOfSeveralStartBlocksFollowEachOther) {
    OutputSource out;
    VariableRegistry registry;
    MakeBlock(BlockType::OnEvent, {}, "Start", 1).Generate(out, false, registry);
    MakeBlock(BlockType::OnEvent, {}, "Timer", 2).Generate(out, false, registry);
    // Main calls are joined without a separator or line break, so each call has to bring its own
    // semicolon.
    EXPECT_EQ("Start1();Timer2();", out.MainCall());
    EXPECT_EQ(Wrapped("Start1()", "") + Wrapped("Timer2()", ""), out.Body());
}

// The same placeholder is put into all four fragments with a successor present, so a replacement
// applied too widely would show up as G2(); in one of the other three sections.
TEST(Generate, NextIsOnlyReplacedInTheBody) {
    Block block = MakeBlock(BlockType::Filter, {"~next~"}, "F", 1);
    block.properties = {"// ~next~"};
    block.prebody = {"~next~init();"};
    block.postbody = {"~next~"};
    block.successors = {"G2();"};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ(Wrapped("F1()", "G2();\r\n\r\n"), out.Body());
    EXPECT_EQ("// ~next~\r\n\r\n", out.Properties());
    EXPECT_EQ("~next~init();\r\n\r\n", out.Prebody());
    EXPECT_EQ("~next~\r\n\r\n", out.Postbody());
}

// Properties and body get their closing CRLF even when there is nothing to write, whereas prebody
// and postbody stay completely empty. Expected texts elsewhere rely on this difference, for
// instance those that compare the prebody with an empty string.
TEST(Generate, EmptyFragmentsAddOnlyPropertiesAndBody) {
    Block block = MakeBlock(BlockType::CustomUser, {});
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ("\r\n", out.Properties());
    EXPECT_EQ("\r\n", out.Body());
    EXPECT_EQ("", out.Prebody());
    EXPECT_EQ("", out.Postbody());
    EXPECT_EQ("", out.Globals());
    EXPECT_EQ("", out.Locals());
    EXPECT_EQ("", out.MainCall());
}

TEST(Generate, ParametersReachAllFourFragments) {
    // A fixed parameter puts its value in place, so ~Fix~ becomes 14. A global one puts its
    // variable name there, Var12, and the value goes into the declaration. ~Missing~ belongs to no
    // parameter and is left as it stands.
    Block block = MakeBlock(BlockType::Filter, {"a = ~Fix~ + ~Var~;"}, "Blk", 12);
    block.properties = {"#property description \"~Fix~ ~Var~\""};
    block.prebody = {"Init(~Fix~, ~Var~);"};
    block.postbody = {"Done(~Fix~, ~Var~, ~Missing~);"};
    block.params = {MakeParam("Fix", ParamType::Int, ParamScope::Fixed, "14"),
                    MakeParam("Var", ParamType::Int, ParamScope::Global, "3")};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ("#property description \"14 Var12\"\r\n\r\n", out.Properties());
    EXPECT_EQ("Init(14, Var12);\r\n\r\n", out.Prebody());
    EXPECT_EQ(Wrapped("Blk12()", "a = 14 + Var12;\r\n"), out.Body());
    EXPECT_EQ("Done(14, Var12, ~Missing~);\r\n\r\n", out.Postbody());
    EXPECT_EQ("int Var12 = 3;\r\n", out.Locals());
    EXPECT_EQ("", out.Globals());
}

TEST(Generate, GlobalAndExternalDeclarationsByType) {
    struct Case {
        ParamType type;
        ParamScope scope;
        bool mql5;
        const char* value;
        const char* declaration;  // empty: none
    };
    // Some rows pin less obvious rules. An array is declared without its value, a string value
    // gets quotes, and a Function parameter gets no declaration although its placeholder still
    // becomes Val12. In the last row the ^ marker of an Int parameter is copied as plain text,
    // which is why the registry must stay empty for each row.
    const Case cases[] = {
        {ParamType::Int, ParamScope::Global, false, "3", "int Val12 = 3;"},
        {ParamType::Long, ParamScope::Global, true, "5", "long Val12 = 5;"},
        {ParamType::Double, ParamScope::External, false, "0.1", "extern double Val12 = 0.1;"},
        {ParamType::Double, ParamScope::External, true, "0.1", "input double Val12 = 0.1;"},
        {ParamType::DateTime, ParamScope::Global, false, "D'2024.01.01'", "datetime Val12 = D'2024.01.01';"},
        {ParamType::DateTime, ParamScope::External, true, "0", "input datetime Val12 = 0;"},
        {ParamType::Bool, ParamScope::External, false, "true", "extern bool Val12 = true;"},
        {ParamType::Bool, ParamScope::Global, true, "false", "bool Val12 = false;"},
        {ParamType::DoubleArray, ParamScope::Global, false, "1.5", "double Val12[];"},
        {ParamType::DoubleArray, ParamScope::External, true, "1.5", "input double Val12[];"},
        {ParamType::String, ParamScope::Global, false, "Vexan buy", "string Val12 = \"Vexan buy\";"},
        {ParamType::String, ParamScope::External, false, "", "extern string Val12 = \"\";"},
        {ParamType::String, ParamScope::External, true, "x", "input string Val12 = \"x\";"},
        {ParamType::Function, ParamScope::Global, false, "iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0)", ""},
        {ParamType::Function, ParamScope::External, true, "Close(1)", ""},
        {ParamType::Int, ParamScope::External, false, "^dX=3", "extern int Val12 = ^dX=3;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ktfx::ParamTypeText(c.type)) + " " + ktfx::ParamScopeText(c.scope) +
                     (c.mql5 ? " mql5" : " mql4"));
        Block block = MakeBlock(BlockType::Filter, {"a = ~Val~;"});
        block.params = {MakeParam("Val", c.type, c.scope, c.value)};
        OutputSource out;
        VariableRegistry registry;
        block.Generate(out, c.mql5, registry);
        // A missing declaration means no line at all, not a blank one, so the CRLF is added only
        // when there is text.
        const std::string line = *c.declaration ? std::string(c.declaration) + "\r\n" : "";
        // External parameters are declared in the globals section and global ones in the locals
        // section. Checking both for each row also catches a declaration written twice.
        EXPECT_EQ(c.scope == ParamScope::External ? line : "", Declarations(out.Globals()));
        EXPECT_EQ(c.scope == ParamScope::Global ? line : "", out.Locals());
        EXPECT_EQ(Wrapped("Blk12()", "a = Val12;\r\n"), out.Body());
        EXPECT_TRUE(registry.empty());
        EXPECT_EQ(0, out.HandleCounter());
    }
}

TEST(Generate, StringPlaceholderLosesItsQuotes) {
    // The quotes go only when they touch the placeholder on both sides. "~Comment~" becomes the
    // bare variable Comment3, but in "x~Comment~" the opening quote belongs to other text, so both
    // quotes stay and the result is the literal "xComment3".
    Block block = MakeBlock(BlockType::OrderBuy, {"OrderSend(\"~Comment~\", ~Comment~, \"x~Comment~\");"}, "Buy", 3);
    block.params = {MakeParam("Comment", ParamType::String, ParamScope::External, "Vexan buy")};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ(Wrapped("Buy3()", "OrderSend(Comment3, Comment3, \"xComment3\");\r\n"), out.Body());
    EXPECT_EQ("extern string Comment3 = \"Vexan buy\";\r\n", Declarations(out.Globals()));

    // Only string parameters drop the quotes.
    Block intBlock = MakeBlock(BlockType::Filter, {"Print(\"~N~\");"}, "F", 5);
    // An Int parameter between quotes keeps them, so the output prints the text N5 and not the
    // value of the variable.
    intBlock.params = {MakeParam("N", ParamType::Int, ParamScope::Global, "1")};
    OutputSource intOut;
    intBlock.Generate(intOut, false, registry);
    EXPECT_EQ(Wrapped("F5()", "Print(\"N5\");\r\n"), intOut.Body());
}

TEST(Generate, FixedAndVerbatimValuesReplaceThePlaceholder) {
    struct Case {
        ParamScope scope;
        bool mql5;
        const char* value;
        const char* body;
        const char* globals;
    };
    // Fixed and Verbatim both put the processed value where the placeholder was, and a ^ marker
    // within it becomes an exported variable. For example, MathMax(^dLevel=14,2) leaves
    // MathMax(Level,2) and declares Level as a double of 14. An empty value leaves nothing between
    // "x = " and the semicolon.
    const Case cases[] = {
        {ParamScope::Fixed, false, "14", "x = 14;", ""},
        {ParamScope::Fixed, false, "", "x = ;", ""},
        {ParamScope::Fixed, false, "iRSI(NULL,0,^dRSIPeriod=14,PRICE_CLOSE,0)",
         "x = iRSI(NULL,0,RSIPeriod,PRICE_CLOSE,0);", "extern double RSIPeriod = 14;\r\n"},
        {ParamScope::Fixed, true, "MathMax(^dLevel=14,2)", "x = MathMax(Level,2);", "input double Level = 14;\r\n"},
        {ParamScope::Verbatim, false, "iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0)",
         "x = iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0);", ""},
        {ParamScope::Verbatim, true, "Close(1)", "x = Close(1);", ""},
        {ParamScope::Verbatim, true, "High(current+1)", "x = High(current+1);", ""},
        {ParamScope::Verbatim, true, "1.5", "x = 1.5;", ""},
        {ParamScope::Verbatim, true, "NormalizeDouble(Ask,5)", "x = NormalizeDouble(Ask,5);", ""},
        {ParamScope::Verbatim, true, "^dLevel=70", "x = Level;", "input double Level = 70;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ktfx::ParamScopeText(c.scope)) + (c.mql5 ? " mql5 " : " mql4 ") + c.value);
        Block block = MakeBlock(BlockType::Signal, {"x = ~Val~;"});
        block.params = {MakeParam("Val", ParamType::Function, c.scope, c.value)};
        OutputSource out;
        VariableRegistry registry;
        block.Generate(out, c.mql5, registry);
        EXPECT_EQ(Wrapped("Blk12()", std::string(c.body) + "\r\n"), out.Body());
        EXPECT_EQ(c.globals, Declarations(out.Globals()));
        EXPECT_EQ("", out.Locals());
        EXPECT_EQ("", out.Prebody());
        // No row may create a handle: the iMA and iRSI calls are generated for MQL4, and the MQL5
        // rows hold calls such as Close(1) or NormalizeDouble that are not indicators.
        EXPECT_EQ(0, out.HandleCounter());
    }
}

TEST(Generate, VerbatimIndicatorInMql5GetsAHandle) {
    // In MQL5 an indicator function returns a handle, and values are read through it later. The
    // last two arguments, 0 and 1, therefore leave the creation call and become the second and
    // third arguments of GetIndicator. The marker is resolved as well, so handle1 is created with
    // FastPeriod and not with the literal 10.
    Block block = MakeBlock(BlockType::Signal, {"if(~Fast~ > ~Slow~)", "{", "~next~", "}"}, "Cross", 2);
    block.prebody = {"Print(\"ready\");"};
    block.postbody = {"Print(\"bye\");"};
    block.params = {
        MakeParam("Fast", ParamType::Function, ParamScope::Verbatim,
                  "iMA(NULL,0,^dFastPeriod=10,0,MODE_EMA,PRICE_CLOSE,0,1)"),
        MakeParam("Slow", ParamType::Function, ParamScope::Verbatim, "iMA(NULL,0,30,0,MODE_EMA,PRICE_CLOSE,0,1)"),
    };
    block.successors = {"Buy3();"};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, true, registry);
    EXPECT_EQ("input double FastPeriod = 10;\r\n", Declarations(out.Globals()));
    EXPECT_EQ("int handle1 = 0;\r\nint handle2 = 0;\r\n", out.Locals());
    // Handles are created before the block's own initialisation code.
    EXPECT_EQ(
        "handle1 = iMA(NULL,0,FastPeriod,0,MODE_EMA,PRICE_CLOSE);\r\n"
        "handle2 = iMA(NULL,0,30,0,MODE_EMA,PRICE_CLOSE);\r\n"
        "Print(\"ready\");\r\n\r\n",
        out.Prebody());
    // The release lines come before the block's own closing code, in the same order as the handles
    // were created.
    EXPECT_EQ("IndicatorRelease(handle1);\r\nIndicatorRelease(handle2);\r\nPrint(\"bye\");\r\n\r\n", out.Postbody());
    EXPECT_EQ(
        Wrapped("Cross2()", "if(GetIndicator(handle1,0,1) > GetIndicator(handle2,0,1))\r\n{\r\nBuy3();\r\n\r\n}\r\n"),
        out.Body());
    EXPECT_EQ(2, out.HandleCounter());
}

TEST(Generate, CustomScopesTurnBackslashNIntoLineBreaks) {
    Block block = MakeBlock(BlockType::CustomUser, {"~Code~", "~Vars~"});
    // The doubled backslash in the C++ literal stands for two characters, a backslash and an n,
    // which the generator turns into CRLF. FixedCustom puts the resulting lines where the
    // placeholder is. GlobalCustom writes them to the locals section without a name or type of its
    // own and leaves ~Vars~ in the body.
    block.params = {
        MakeParam("Code", ParamType::String, ParamScope::FixedCustom, "a();\\nb();"),
        MakeParam("Vars", ParamType::String, ParamScope::GlobalCustom, "int counter = 0;\\ndouble last = 0;")};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ("a();\r\nb();\r\n~Vars~\r\n\r\n", out.Body());
    EXPECT_EQ("int counter = 0;\r\ndouble last = 0;\r\n", out.Locals());
    EXPECT_EQ("", out.Globals());
}

TEST(Generate, UnknownScopeLeavesThePlaceholder) {
    Block block = MakeBlock(BlockType::Filter, {"x = ~Val~;"});
    // 99 matches no scope the generator handles. The parameter is then skipped without an
    // exception: nothing is declared and the placeholder stays visible in the output.
    block.params = {MakeParam("Val", ParamType::Int, static_cast<ParamScope>(99), "3")};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ(Wrapped("Blk12()", "x = ~Val~;\r\n"), out.Body());
    EXPECT_EQ("", out.Locals());
    EXPECT_EQ("", out.Globals());
}

TEST(Generate, BlockItselfIsNotChanged) {
    // One block combines a marker, an MQL5 handle, an index placeholder and a successor, so a
    // substitution written back into the block instead of into a working copy would be noticed. A
    // changed block would generate different code the next time.
    Block block = MakeBlock(BlockType::Signal, {"x = ~Val~ + ~index1~;", "~next~"});
    block.params = {
        MakeParam("Val", ParamType::Function, ParamScope::Verbatim, "iMA(NULL,0,^dP=3,0,MODE_SMA,PRICE_CLOSE,0,1)")};
    block.successors = {"N2();"};
    const Block before = block;
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, true, registry);
    EXPECT_EQ(before.ToText(), block.ToText());
    EXPECT_EQ(before.successors, block.successors);
    EXPECT_EQ(before.callName, block.callName);
}

// ~indexN~ becomes the base plus N minus 1, and ~indexNplus~ becomes one more than that. With base
// 10, ~index2~ gives 11 and ~index2plus~ gives 12. Afterwards the base grows by the number of
// different plain forms found, however often each occurs; the plus forms add nothing.
TEST(Generate, IndexPlaceholders) {
    enum Where { InBody, InProperties, InPrebody, InPostbody };
    struct Case {
        const char* label;
        Where where;
        const char* text;
        int base;
        const char* expected;
        int baseAfter;
    };
    const Case cases[] = {
        {"index1 and index3 count two", InBody, "b~index1~ b~index3~", 0, "b0 b2", 2},
        {"plus alone does not count", InBody, "~index1plus~", 5, "6", 5},
        {"all forms", InBody, "~index1~ ~index1plus~ ~index2~ ~index2plus~ ~index3~ ~index3plus~ ~index4~ ~index4plus~",
         10, "10 11 11 12 12 13 13 14", 14},
        {"repeated counts once", InBody, "~index2~ ~index2~", 0, "1 1", 1},
        {"none leaves the base", InBody, "no index", 7, "no index", 7},
        {"properties count", InProperties, "#define BUF ~index4~", 3, "#define BUF 6", 4},
        {"prebody counts", InPrebody, "SetIndexBuffer(~index2~, b);", 1, "SetIndexBuffer(2, b);", 2},
        {"postbody counts", InPostbody, "x~index1~ x~index2plus~", 0, "x0 x2", 1},
        {"case-sensitive", InBody, "~Index1~", 0, "~Index1~", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Block block = MakeBlock(BlockType::CustomUtility, {});
        // The order of these pointers must follow the enum Where, because its value is used as the
        // subscript. The list of sections further down has to keep the same order.
        std::vector<std::string>* fragment[] = {&block.body, &block.properties, &block.prebody, &block.postbody};
        fragment[c.where]->push_back(c.text);
        OutputSource out;
        // A fresh OutputSource counts from zero, so advancing it by the base puts the block under
        // test in the position of one that follows others.
        out.AdvanceIndexBase(c.base);
        VariableRegistry registry;
        block.Generate(out, false, registry);
        const std::string* section[] = {&out.Body(), &out.Properties(), &out.Prebody(), &out.Postbody()};
        EXPECT_EQ(std::string(c.expected) + "\r\n\r\n", *section[c.where]);
        EXPECT_EQ(c.baseAfter, out.IndexBase());
    }
}

TEST(Generate, IndexPlaceholderFromAParameterValueIsReplacedButNotCounted) {
    // The block's own text holds no index placeholder; it arrives only with the value of ~Name~.
    // It is still replaced with the current base, giving lastBar4, but the base stays at 4, so a
    // following block would start from the same number.
    Block block = MakeBlock(BlockType::CustomUtility, {"static datetime ~Name~ = 0;"});
    block.params = {MakeParam("Name", ParamType::Int, ParamScope::Fixed, "lastBar~index1~")};
    OutputSource out;
    out.AdvanceIndexBase(4);
    VariableRegistry registry;
    block.Generate(out, false, registry);
    EXPECT_EQ("static datetime lastBar4 = 0;\r\n\r\n", out.Body());
    EXPECT_EQ(4, out.IndexBase());
}

TEST(Generate, IndexBaseGrowsAcrossBlocks) {
    OutputSource out;
    VariableRegistry registry;
    Block first = MakeBlock(BlockType::CustomUtility, {"double buf~index1~[], buf~index2~[];"});
    Block second = MakeBlock(BlockType::CustomUtility, {"double buf~index1~[];"});
    first.Generate(out, false, registry);
    second.Generate(out, false, registry);
    // The first block takes 0 and 1 and leaves the base at 2, which is what ~index1~ of the second
    // block becomes. Generating them in the other order would swap the numbers.
    EXPECT_EQ("double buf0[], buf1[];\r\n\r\ndouble buf2[];\r\n\r\n", out.Body());
    EXPECT_EQ(3, out.IndexBase());
}

// An MQL5 plot may draw from several buffers (a filling, a colour line): plots are numbered on
// their own, and a block that names no plot has one per buffer, as before.
TEST(Generate, PlotsAreCountedApartFromBuffers) {
    // The filling uses buffers 0 and 1 but only plot 0, so the two counters part at once. The line
    // names no plot and is counted as one plot for its one buffer, moving the plot base from 1 to
    // 2. The last block then gets buffer 3 and plot 2, and the totals end at 4 and 3.
    OutputSource out;
    VariableRegistry registry;
    const Block filling =
        MakeBlock(BlockType::CustomUtility, {"SetIndexBuffer(~index1~, a); SetIndexBuffer(~index2~, b); Plot(~plot1~); "
                                             "#property indicator_type~plot1plus~ DRAW_FILLING"});
    const Block line = MakeBlock(BlockType::CustomUtility, {"SetIndexBuffer(~index1~, c); Plot(~index1~);"});
    const Block modern = MakeBlock(BlockType::CustomUtility, {"SetIndexBuffer(~index1~, d); Plot(~plot1~);"});
    // Generate is called through pointers to const blocks, so it must remain a const method.
    for (const Block* block : {&filling, &line, &modern}) block->Generate(out, true, registry);
    EXPECT_EQ(
        "SetIndexBuffer(0, a); SetIndexBuffer(1, b); Plot(0); #property indicator_type1 DRAW_FILLING\r\n\r\n"
        "SetIndexBuffer(2, c); Plot(2);\r\n\r\n"  // written for one plot per buffer
        "SetIndexBuffer(3, d); Plot(2);\r\n\r\n",
        out.Body());
    EXPECT_EQ(4, out.IndexBase());
    EXPECT_EQ(3, out.PlotBase());
    // Assemble fills in the final totals, so it has to run after the last block; called earlier,
    // it would write counts that are too low for the buffers still to come.
    ktfx::BlockSchema::Assemble(out,
                                "#property indicator_buffers ~globalindex~\r\n#property indicator_plots ~globalplots~");
    EXPECT_EQ("#property indicator_buffers 4\r\n#property indicator_plots 3", out.Text());
}

// Variables exported by a marker keep their bare name, with no shape id behind it. Two blocks that
// both export RSIPeriod would therefore declare the same input twice, which the shared registry
// detects even though the default values, 14 and 21, differ.
TEST(Generate, DuplicateExportedNameAcrossBlocks) {
    OutputSource out;
    VariableRegistry registry;
    Block first = MakeBlock(BlockType::Signal, {"a = ~Rsi~;"}, "A", 1);
    first.params = {
        MakeParam("Rsi", ParamType::Function, ParamScope::Fixed, "iRSI(NULL,0,^dRSIPeriod=14,PRICE_CLOSE,0)")};
    Block second = MakeBlock(BlockType::Signal, {"b = ~Rsi~;"}, "B", 2);
    second.params = {
        MakeParam("Rsi", ParamType::Function, ParamScope::Verbatim, "iRSI(NULL,0,^dRSIPeriod=21,PRICE_CLOSE,1)")};
    first.Generate(out, false, registry);
    try {
        second.Generate(out, false, registry);
        // FAIL returns from the test at once, so a call that does not throw is reported here and
        // never reaches the checks below.
        FAIL() << "no exception";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(DuplicateMessage("RSIPeriod"), e.Message());
    }
    // What the first block added stays.
    EXPECT_EQ("extern double RSIPeriod = 14;\r\n", Declarations(out.Globals()));
    EXPECT_EQ(Wrapped("A1()", "a = iRSI(NULL,0,RSIPeriod,PRICE_CLOSE,0);\r\n"), out.Body());
}

TEST(Generate, DuplicateExportedNameWithinOneBlock) {
    // The registry starts out empty, so the clash can only come from the two parameters of this
    // one block.
    Block block = MakeBlock(BlockType::Signal, {"~A~ ~B~"});
    block.params = {
        MakeParam("A", ParamType::Function, ParamScope::Fixed, "iMA(NULL,0,^dPeriod=10,0,MODE_SMA,PRICE_CLOSE,0)"),
        MakeParam("B", ParamType::Function, ParamScope::Fixed, "iMA(NULL,0,^dPeriod=20,0,MODE_SMA,PRICE_CLOSE,1)")};
    OutputSource out;
    VariableRegistry registry;
    try {
        block.Generate(out, true, registry);
        FAIL() << "no exception";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(DuplicateMessage("Period"), e.Message());
    }
}

TEST(Generate, OnlyMarkersEnterTheRegistry) {
    // A global parameter named like an exported variable is no duplicate.
    Block block = MakeBlock(BlockType::Signal, {"~RSIPeriod~ ~Rsi~"}, "R", 1);
    // The external parameter is declared as RSIPeriod1, with the shape id, and the marker as plain
    // RSIPeriod. The names differ in the output, so only the second one has to be guarded by the
    // registry.
    block.params = {
        MakeParam("RSIPeriod", ParamType::Int, ParamScope::External, "14"),
        MakeParam("Rsi", ParamType::Function, ParamScope::Fixed, "iRSI(NULL,0,^dRSIPeriod=14,PRICE_CLOSE,0)")};
    OutputSource out;
    VariableRegistry registry;
    EXPECT_NO_THROW(block.Generate(out, false, registry));
    EXPECT_EQ(VariableRegistry{"RSIPeriod"}, registry);
    EXPECT_EQ("extern int RSIPeriod1 = 14;\r\nextern double RSIPeriod = 14;\r\n", Declarations(out.Globals()));
}

// ProcessValue returns the value with each marker replaced by the variable's name, and adds one
// declaration and one registry entry per marker. The letter after ^ gives the type, as in
// ^iPeriod=14 for "int Period = 14;" and ^dLots=0.1 for "double Lots = 0.1;". The declarations
// come without extern or input, which is added later.
TEST(ProcessValue, MarkersBecomeVariables) {
    struct Case {
        const char* value;
        const char* result;
        std::vector<std::string> declarations;
    };
    // A ^ without the full marker form stays as text, as in 2^3 or in ^dX without an equals sign.
    // Commas and brackets inside quotes do not split arguments, and in ^dS="x=y" only the first
    // equals sign separates name from value. When a call with a marker lacks its closing bracket,
    // the bracket is added.
    const Case cases[] = {
        {"14", "14", {}},
        {"", "", {}},
        {"iRSI(NULL,0,14,PRICE_CLOSE,0) > 70", "iRSI(NULL,0,14,PRICE_CLOSE,0) > 70", {}},
        {"2^3", "2^3", {}},
        {"^dLots=0.1", "Lots", {"double Lots = 0.1;"}},
        {"iMA(NULL,0,^iPeriod=14,0,MODE_SMA,PRICE_CLOSE,^iBar=1)",
         "iMA(NULL,0,Period,0,MODE_SMA,PRICE_CLOSE,Bar)",
         {"int Period = 14;", "int Bar = 1;"}},
        {"iRSI(NULL,0,^dRSIPeriod=14,PRICE_CLOSE,0)",
         "iRSI(NULL,0,RSIPeriod,PRICE_CLOSE,0)",
         {"double RSIPeriod = 14;"}},
        {"iMA(NULL, PERIOD_H1,^dMAPeriod=14,0,current)",
         "iMA(NULL, PERIOD_H1,MAPeriod,0,current)",
         {"double MAPeriod = 14;"}},
        {"iMA(NULL,0,^dFast=10,0,MODE_EMA,PRICE_CLOSE,^dShift=1)",
         "iMA(NULL,0,Fast,0,MODE_EMA,PRICE_CLOSE,Shift)",
         {"double Fast = 10;", "double Shift = 1;"}},
        {"iCustom(NULL,0,\"My,Ind\",^dX=3,0,0)", "iCustom(NULL,0,\"My,Ind\",X,0,0)", {"double X = 3;"}},
        {"iCustom(NULL,0,\"a(b\",^dX=3,0,0)", "iCustom(NULL,0,\"a(b\",X,0,0)", {"double X = 3;"}},
        {"MathMax(iATR(NULL,0,14,0),^dMinRange=0.001)",
         "MathMax(iATR(NULL,0,14,0),MinRange)",
         {"double MinRange = 0.001;"}},
        {"iMAOnArray(iMA(NULL,0,^dP=3,0,MODE_SMA,PRICE_CLOSE,0),0,5,0,MODE_SMA,0)",
         "iMAOnArray(iMA(NULL,0,P,0,MODE_SMA,PRICE_CLOSE,0),0,5,0,MODE_SMA,0)",
         {"double P = 3;"}},
        {"iMAOnArray(iMA(NULL,0,^dP=3,0,MODE_SMA,PRICE_CLOSE,0),0,^dQ=5,0,MODE_SMA,0)",
         "iMAOnArray(iMA(NULL,0,P,0,MODE_SMA,PRICE_CLOSE,0),0,Q,0,MODE_SMA,0)",
         {"double P = 3;", "double Q = 5;"}},
        // The text around the call stays: it is part of the expression (it was once dropped).
        {"iRSI(NULL,0,^dR=14,PRICE_CLOSE,0) > 70", "iRSI(NULL,0,R,PRICE_CLOSE,0) > 70", {"double R = 14;"}},
        {"iMA(NULL,0,^dFast=10,0,MODE_EMA,PRICE_CLOSE,0) - iMA(NULL,0,^dSlow=30,0,MODE_EMA,PRICE_CLOSE,0)",
         "iMA(NULL,0,Fast,0,MODE_EMA,PRICE_CLOSE,0) - iMA(NULL,0,Slow,0,MODE_EMA,PRICE_CLOSE,0)",
         {"double Fast = 10;", "double Slow = 30;"}},
        {"iRSI(NULL,0,^dR=14,PRICE_CLOSE,0", "iRSI(NULL,0,R,PRICE_CLOSE,0)", {"double R = 14;"}},
        {"f(^dX,1)", "f(^dX,1)", {}},
        // A marker inside a quoted text is part of the text.
        {"iCustom(NULL,0,\"a^db=c\",0,0)", "iCustom(NULL,0,\"a^db=c\",0,0)", {}},
        {"iCustom(NULL,0,\"a^db=c\",^dX=3,0)", "iCustom(NULL,0,\"a^db=c\",X,0)", {"double X = 3;"}},
        {"^dS=\"x=y\"", "S", {"double S = \"x=y\";"}},
        {"iCustom(NULL,0,\"f(^dZ=1)\",0,0)", "iCustom(NULL,0,\"f(^dZ=1)\",0,0)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> declarations;
        VariableRegistry registry;
        EXPECT_EQ(c.result, ktfx::ProcessValue(c.value, declarations, registry));
        EXPECT_EQ(c.declarations, declarations);
        // Equal sizes show that each declared name was also registered; a name left out could be
        // declared again by a later block without being refused.
        EXPECT_EQ(c.declarations.size(), registry.size());
    }
}

TEST(ProcessValue, KnownNameIsRefused) {
    std::vector<std::string> declarations;
    // A name placed in the registry beforehand stands for one exported by an earlier block.
    VariableRegistry registry{"RSIPeriod"};
    try {
        ktfx::ProcessValue("iRSI(NULL,0,^dRSIPeriod=14,PRICE_CLOSE,0)", declarations, registry);
        FAIL() << "no exception";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(DuplicateMessage("RSIPeriod"), e.Message());
    }
    // Within one value too.
    VariableRegistry fresh;
    EXPECT_THROW(ktfx::ProcessValue("f(^dA=1,^dA=2)", declarations, fresh), ktco::ExceptionCo);
}

// Hostile values found by fuzzing: calls nested without end are refused with a message, and
// long values (calls in a row, stray markers, unclosed brackets) are read in one pass.
TEST(ProcessValue, HostileValuesEndQuicklyOrAreRefused) {
    // Builds depth calls around a single marker, so nested(2) is "f(f(^dA=1))".
    auto nested = [](int depth) {
        std::string text;
        for (int k = 0; k < depth; ++k) text += "f(";
        text += "^dA=1";
        for (int k = 0; k < depth; ++k) text += ")";
        return text;
    };
    {
        std::vector<std::string> declarations;
        VariableRegistry registry;
        // 64 levels are still accepted. The 64 opening "f(" take 128 characters, so the five
        // characters of ^dA=1 start at position 128 and are swapped for the name A to get the
        // expected result.
        EXPECT_EQ(ktfx::ProcessValue(nested(64), declarations, registry), nested(64).replace(64 * 2, 5, "A"));
        EXPECT_THROW(ktfx::ProcessValue(nested(65), declarations, registry), ktco::ExceptionCo);
    }
    std::string inRow, expected;
    for (int k = 0; k < 20000; ++k) {
        // Each call exports a name of its own, A0, A1 and so on, because a repeated name would be
        // refused as a duplicate. The length matters here: work that grew with the square of the
        // 20000 calls would make the test noticeably slow.
        inRow += "+f(^dA" + std::to_string(k) + "=1)";
        expected += "+f(A" + std::to_string(k) + ")";
    }
    std::vector<std::string> declarations;
    VariableRegistry registry;
    EXPECT_EQ(expected, ktfx::ProcessValue(inRow, declarations, registry));
    EXPECT_EQ(20000u, declarations.size());

    const std::string unclosed = std::string(200000, '(') + "^_";
    EXPECT_THROW(ktfx::ProcessValue(unclosed, declarations, registry), ktco::ExceptionCo);
    // The 100000 stray "^_" pairs stand in the same argument as the real marker and vanish
    // together with it, leaving f(B). Rescanning the rest of the text for each stray ^ would take
    // quadratic time.
    std::string stray = "f(";
    for (int k = 0; k < 100000; ++k) stray += "^_";
    stray += "^dB=2)";
    EXPECT_EQ(ktfx::ProcessValue(stray, declarations, registry), "f(B)");
}

// Every indicator call of an expression reads through a handle; anything that cannot become
// one stops generation, naming the block and the parameter. MQL4 keeps the text.
TEST(Generate, Mql5IndicatorExpressions) {
    for (const auto& c : vexan_test::Mt5ExpressionCases()) {
        // Both scopes put the value directly into the code, so both must convert indicator calls
        // in the same way.
        for (ParamScope scope : {ParamScope::Verbatim, ParamScope::Fixed}) {
            SCOPED_TRACE(std::string(ktfx::ParamScopeText(scope)) + " " + c.expression);
            Block block = MakeBlock(BlockType::Signal, {"x = ~First~;"}, "Cross", 12);
            // The block name and the parameter name are set to texts unlike their ids, which shows
            // that the error message quotes the names meant for the user.
            block.name = "Indicator Cross Above";
            block.params = {MakeParam("First", ParamType::Function, scope, c.expression)};
            block.params[0].name = "First value";

            OutputSource mql4;
            VariableRegistry registry4;
            block.Generate(mql4, false, registry4);
            // The MQL4 body is expected to hold the expression unchanged, so the shared cases must
            // not contain ^ markers.
            EXPECT_EQ(Wrapped("Cross12()", "x = " + c.expression + ";\r\n"), mql4.Body());
            EXPECT_EQ("", mql4.Prebody());

            OutputSource out;
            VariableRegistry registry;
            // An empty read marks a case that cannot be converted; failedCall then holds the part
            // of the expression that the message quotes.
            if (c.read.empty()) {
                EXPECT_THROW_MSG(block.Generate(out, true, registry), ktco::ExceptionCo,
                                 "Block \"Indicator Cross Above\" (#12), parameter \"First value\": the indicator "
                                 "call \"" +
                                     c.failedCall + "\" cannot be converted for MetaTrader 5.");
                continue;
            }
            block.Generate(out, true, registry);
            std::string locals, prebody, postbody;
            // Handles are numbered from 1 in the order of the listed creations, so that list must
            // follow the order in which the generator meets the calls. A case without creations
            // expects all three sections to be empty.
            for (std::size_t i = 0; i < c.creations.size(); ++i) {
                const std::string handle = "handle" + std::to_string(i + 1);
                locals += "int " + handle + " = 0;\r\n";
                prebody += handle + " = " + c.creations[i] + ";\r\n";
                postbody += "IndicatorRelease(" + handle + ");\r\n";
            }
            EXPECT_EQ(Wrapped("Cross12()", "x = " + c.read + ";\r\n"), out.Body());
            EXPECT_EQ(locals, out.Locals());
            // No blank line follows the handle lines here because the block has no prebody of its
            // own. Where it has one, as in VerbatimIndicatorInMql5GetsAHandle, a blank line closes
            // the combined text.
            EXPECT_EQ(prebody, out.Prebody());
            EXPECT_EQ(postbody, out.Postbody());
        }
    }
}

TEST(Generate, IdenticalIndicatorCallsShareAHandleAcrossBlocks) {
    OutputSource out;
    VariableRegistry registry;
    // Spacing does not make another call: an exported input's rewrite drops blanks a hand-written
    // copy keeps.
    for (int shape : {2, 3}) {
        Block block = MakeBlock(BlockType::Signal, {"x = ~V~;"}, "Sig", shape);
        const std::string spaced = shape == 2 ? "NULL,0,50" : "NULL, 0, 50";
        // The calls differ in their blanks and in the last argument, current+2 against current+3.
        // That argument belongs to the read and not to the creation, so both blocks can share
        // handle1 and still read different bars.
        block.params = {MakeParam("V", ParamType::Function, ParamScope::Verbatim,
                                  "iMA(" + spaced + ",0,MODE_SMA,PRICE_CLOSE,0,current+" + std::to_string(shape) + ")")};
        block.Generate(out, true, registry);
    }
    // The second block adds neither a declaration nor a creation or release. A second release line
    // would free a handle that is already released.
    EXPECT_EQ("int handle1 = 0;\r\n", out.Locals());
    EXPECT_EQ("handle1 = iMA(NULL,0,50,0,MODE_SMA,PRICE_CLOSE);\r\n", out.Prebody());
    EXPECT_EQ("IndicatorRelease(handle1);\r\n", out.Postbody());
    EXPECT_EQ(Wrapped("Sig2()", "x = GetIndicator(handle1,0,current+2);\r\n") +
                  Wrapped("Sig3()", "x = GetIndicator(handle1,0,current+3);\r\n"),
              out.Body());
}

// A string value is message text: a call written in it is no expression.
TEST(Generate, StringValuesKeepIndicatorNames) {
    Block block = MakeBlock(BlockType::Utility, {"Print(\"~Msg~\");"}, "Say", 4);
    // The text holds something like an indicator call and an unclosed bracket, either of which
    // could be converted or refused in a Function value. The quotes around ~Msg~ also stay,
    // because a verbatim string puts its text there and not the name of a variable.
    block.params = {MakeParam("Msg", ParamType::String, ParamScope::Verbatim, "iMA(14) crossed iFoo(")};
    OutputSource out;
    VariableRegistry registry;
    block.Generate(out, true, registry);
    EXPECT_EQ(Wrapped("Say4()", "Print(\"iMA(14) crossed iFoo(\");\r\n"), out.Body());
    EXPECT_EQ("", out.Prebody());
}

TEST(ExportPrefix, ByLanguage) {
    // The trailing space is part of the result, since the type name is appended directly.
    EXPECT_STREQ("extern ", ktfx::ExportPrefix(false));
    EXPECT_STREQ("input ", ktfx::ExportPrefix(true));
}

// An input shows in the terminal's Inputs tab by its comment: the parameter and its block, under
// a group of the block (a comment line in MQL4, which has no groups).
TEST(Generate, InputsAreLabelledAndGroupedByBlock) {
    for (const bool mql5 : {false, true}) {
        SCOPED_TRACE(mql5 ? "mql5" : "mql4");
        Block block = MakeBlock(BlockType::Filter, {"a = ~Lots~ + ~Value~;"});
        block.name = "Buy \"Now\"";
        block.params = {MakeParam("Lots", ParamType::Double, ParamScope::External, "0.1"),
                        MakeParam("Value", ParamType::Function, ParamScope::Fixed, "f(^iPeriod=14)")};
        block.params[0].name = "Lots (fixed)";
        block.params[1].name = "First value";
        OutputSource out;
        VariableRegistry registry;
        block.Generate(out, mql5, registry);
        const std::string keyword = mql5 ? "input " : "extern ";
        // In MQL5 the group title is a string literal, so the quotes in the block name are
        // escaped; in MQL4 it is a comment and they stay as they are. A block parameter is
        // labelled with its name and block, an exported variable with its own name, the parameter
        // it came from and the block.
        EXPECT_EQ(out.Globals(), std::string(mql5 ? "input group \"Buy \\\"Now\\\" #12\"" : "// Buy \"Now\" #12") +
                                     "\r\n" + keyword + "double Lots12 = 0.1; // Lots (fixed) (Buy \"Now\" #12)\r\n" +
                                     keyword + "int Period = 14; // Period (First value, Buy \"Now\" #12)\r\n");
    }
    // A block without inputs adds no group.
    Block quiet = MakeBlock(BlockType::Filter, {"a = 1;"});
    OutputSource out;
    VariableRegistry registry;
    quiet.Generate(out, true, registry);
    // The full globals text is compared, without the Declarations helper, which would remove a
    // stray group line and hide it.
    EXPECT_EQ(out.Globals(), "");
}

// Values that name other parameters' placeholders are substituted in turn, so each may double
// the text: generation stops at the limit with the block named instead of exhausting memory.
TEST(Generate, SubstitutionsThatFeedEachOtherStopAtTheLimit) {
    // Each parameter but the last holds two copies of the next placeholder. Ten parameters give
    // nine doublings, so 512 ones joined by 511 plus signs. Forty would give 2 to the power of 39
    // ones, about 550 billion, so the limit has to act while the text is growing and not after it
    // is complete.
    const struct {
        const char* what;
        int params;
        const char* body;
        bool fits;
    } cases[] = {
        {"ten doublings", 10, "x = ~P0~;", true},
        {"forty doublings", 40, "x = ~P0~;", false},
        {"forty doublings through ~next~", 40, "~next~", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block block = MakeBlock(BlockType::Signal, {c.body});
        block.name = "Doubling";
        // Only the case whose body is ~next~ uses this successor. Its text brings in ~P0~ from
        // outside the body, so the limit must also hold for growth that starts in a successor
        // call.
        block.successors = {"~P0~"};
        for (int i = 0; i < c.params; ++i) {
            const std::string next = "~P" + std::to_string(i + 1) + "~";
            block.params.push_back(MakeParam("P" + std::to_string(i), ParamType::Int, ParamScope::Fixed,
                                             i + 1 < c.params ? next + "+" + next : "1"));
        }
        OutputSource out;
        VariableRegistry registry;
        if (c.fits) {
            block.Generate(out, false, registry);
            EXPECT_EQ(511, std::count(out.Body().begin(), out.Body().end(), '+'));
            continue;
        }
        try {
            block.Generate(out, false, registry);
            FAIL() << "no exception";
        } catch (const ktco::ExceptionCo& e) {
            // Position 0 means the message must begin with this text; whatever follows it is left
            // open.
            EXPECT_EQ(0u, e.Message().find("Block \"Doubling\" (#12): its code would pass 64 MB.")) << e.Message();
        }
        // The block is refused as a whole: no part of the oversized body may be left in the
        // output.
        EXPECT_TRUE(out.Body().empty());
    }
}
