/*
 * Checks how a program text is put together: BlockSchema::Assemble puts the sections gathered in
 * an OutputSource into a template, and Indent then lays the result out by brace depth. The early
 * tests drive these steps by hand with short strings. The Template tests go through files: the
 * template is read, fitted to the program kind and checked, then GenerateProgram fills it from a
 * list of blocks. Expected texts spell out line ends and blank lines, since these are compared
 * too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/block.h"
#include "engine/block_schema.h"
#include "engine/output_source.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "test_support.h"

using ktfx::Block;
using ktfx::BlockSchema;
using ktfx::BlockType;
using ktfx::OutputSource;
using ktfx::ProgramTemplateFor;

// An empty text still adds a line end to properties and body, while the other sections ignore it.
// Main calls end in a semicolon without a line end, so several calls share one line. The second
// addition goes behind the first, which for body gives an empty line and then x.
TEST(OutputSource, AdditionsAndLineEnds) {
    using Add = std::function<void(OutputSource&, const std::string&)>;
    using Get = std::function<const std::string&(const OutputSource&)>;
    struct Case {
        const char* label;
        Add add;
        Get get;
        const char* forEmpty;
        const char* forText;
    };
    const Case cases[] = {
        {"properties", &OutputSource::AddProperties, &OutputSource::Properties, "\r\n", "x\r\n"},
        {"body", &OutputSource::AddBody, &OutputSource::Body, "\r\n", "x\r\n"},
        {"globals", &OutputSource::AddGlobals, &OutputSource::Globals, "", "x\r\n"},
        {"locals", &OutputSource::AddLocals, &OutputSource::Locals, "", "x\r\n"},
        {"prebody", &OutputSource::AddPrebody, &OutputSource::Prebody, "", "x\r\n"},
        {"postbody", &OutputSource::AddPostbody, &OutputSource::Postbody, "", "x\r\n"},
        {"maincall", &OutputSource::AddMainCall, &OutputSource::MainCall, "", "x;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OutputSource out;
        c.add(out, "");
        EXPECT_EQ(c.forEmpty, c.get(out));
        c.add(out, "x");
        EXPECT_EQ(std::string(c.forEmpty) + c.forText, c.get(out));
    }
}

// IndexText adds its argument to the base and leaves the base alone, so with base 7 the offsets 0
// to 4 read 7 to 11. NextHandleNumber raises the counter before returning it, so the first handle
// is 1.
TEST(OutputSource, IndexTextAndHandleNumbers) {
    OutputSource out;
    EXPECT_EQ("0", out.IndexText(0));
    out.AdvanceIndexBase(7);
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(std::to_string(7 + k), out.IndexText(k)) << k;
    EXPECT_EQ(0, out.HandleCounter());
    EXPECT_EQ("1", out.NextHandleNumber());
    EXPECT_EQ("2", out.NextHandleNumber());
    EXPECT_EQ(2, out.HandleCounter());
}

namespace {

// One known line in each section, so every substitution is visible.
OutputSource FilledOutput() {
    OutputSource out;
    out.AddGlobals("extern int A = 1;");
    out.AddLocals("int b = 2;");
    out.AddMainCall("Start1()");
    out.AddBody("void Start1() {}");
    out.AddProperties("#property strict");
    out.AddPrebody("Init();");
    out.AddPostbody("Done();");
    out.AdvanceIndexBase(3);
    return out;
}

}  // namespace

TEST(Assemble, EveryPlaceholderEverywhere) {
    OutputSource out = FilledOutput();
    // ~maincall~ and ~next~ stand here twice, so replacing just the first occurrence would leave a
    // placeholder behind. ~next~ vanishes, and ~globalindex~ becomes the index base, 3.
    BlockSchema::Assemble(out,
                          "G[~globals~]L[~locals~]M[~maincall~]B[~body~]P[~properties~]R[~prebody~]Q[~postbody~]"
                          "N[~next~]I[~globalindex~]M2[~maincall~]~next~");
    EXPECT_EQ(
        "G[extern int A = 1;\r\n]L[int b = 2;\r\n]M[Start1();]B[void Start1() {}\r\n]P[#property strict\r\n]"
        "R[Init();\r\n]Q[Done();\r\n]N[]I[3]M2[Start1();]",
        out.Text());
}

// Globals are substituted before the body, so a ~globals~ that arrives with the body stays as
// literal text. ~postbody~, ~next~ and ~globalindex~ come after the body and turn into Done();
// with its line end, nothing, and 2.
TEST(Assemble, SectionsAreSubstitutedInOrder) {
    OutputSource out;
    // A later placeholder inside an earlier section is expanded, an earlier one is not.
    out.AddBody("a ~postbody~ b ~globals~ c ~next~ d ~globalindex~");
    out.AddPostbody("Done();");
    out.AddGlobals("int g;");
    out.AdvanceIndexBase(2);
    BlockSchema::Assemble(out, "~globals~|~body~");
    EXPECT_EQ("int g;\r\n|a Done();\r\n b ~globals~ c  d 2\r\n", out.Text());
}

// Sections that repeat a later placeholder multiply it; past the program limit that is an error.
TEST(Assemble, RepeatedSectionPlaceholdersStopAtTheProgramLimit) {
    OutputSource out;
    // Sixty ~body~ placeholders arrive through the globals and one more stands in the template, so
    // the 10 MiB body would grow to about 610 MiB. The limit has to act on the expanded size, not
    // on the size of a section.
    std::string repeated;
    for (int i = 0; i < 60; ++i) repeated += "~body~";
    out.AddGlobals(repeated);
    out.AddBody(std::string(10 << 20, 'x'));
    EXPECT_THROW(BlockSchema::Assemble(out, "~globals~~body~"), ktco::ExceptionCo);

    // Braces nested without end indent every line further.
    std::string nested;
    // Line k, counted from 0, is k braces deep and would get 16 * k blanks. Over 100000 lines that
    // is roughly 80 GB from an input of 300 KB.
    for (int i = 0; i < 100000; ++i) nested += "{\r\n";
    out.SetText(nested);
    EXPECT_THROW(BlockSchema::Indent(16, out), ktco::ExceptionCo);
}

TEST(Assemble, EmptyOutputRemovesAllPlaceholders) {
    OutputSource out;
    BlockSchema::Assemble(out,
                          "//~globals~~locals~~maincall~~body~~properties~~prebody~~postbody~~next~\r\n"
                          "int count = ~globalindex~;\r\n");
    EXPECT_EQ("//\r\nint count = 0;\r\n", out.Text());
}

// A line is indented by width times brace depth, and not at all when either is zero or less. A
// line that closes more braces than it opens is pulled back itself; one that balances, such as }
// else {, stays level with the lines around it.
TEST(Indent, ByBraceDepth) {
    struct Case {
        const char* label;
        int width;
        const char* text;
        const char* expected;
    };
    // In "opening counts from below zero" the depth runs to -1, 0 and 1, so x gets one unit of 2
    // blanks; a depth held at zero would give it two. Only leading spaces are stripped, so a tab
    // stays behind the new indentation. Lines of spaces count as blank when a run is reduced to
    // one.
    const Case cases[] = {
        {"function of four lines", 4, "void f()\r\n{\r\nx();\r\n}\r\n", "void f()\r\n{\r\n    x();\r\n}\r\n"},
        {"nested", 3, "{\r\nif(a)\r\n{\r\nb();\r\n}\r\n}\r\n", "{\r\n   if(a)\r\n   {\r\n      b();\r\n   }\r\n}\r\n"},
        {"both braces on one line", 2, "{\r\na\r\n} else {\r\nb\r\n}\r\n", "{\r\n  a\r\n  } else {\r\n  b\r\n}\r\n"},
        {"one-line block", 2, "{\r\nif(a) { b(); }\r\nc\r\n}\r\n", "{\r\n  if(a) { b(); }\r\n  c\r\n}\r\n"},
        {"below zero", 2, "}\r\n}\r\nx\r\n{\r\n{\r\ny\r\n", "}\r\n}\r\nx\r\n{\r\n{\r\ny\r\n"},
        {"opening counts from below zero", 2, "}\r\n{\r\n{\r\nx\r\n", "}\r\n{\r\n{\r\n  x\r\n"},
        {"leading blanks removed", 3, "   a\r\n{\r\n       b\r\n}\r\n", "a\r\n{\r\n   b\r\n}\r\n"},
        {"tab kept", 4, "{\r\n\tx\r\n  \ty\r\n}\r\n", "{\r\n    \tx\r\n    \ty\r\n}\r\n"},
        {"empty line gets the unit", 2, "{\r\n\r\n}\r\n", "{\r\n  \r\n}\r\n"},
        {"width zero", 0, "{\r\n  x\r\n}\r\n", "{\r\nx\r\n}\r\n"},
        {"negative width", -3, "{\r\nx\r\n}\r\n", "{\r\nx\r\n}\r\n"},
        {"text after the last line end dropped", 2, "a\r\n{\r\nb", "a\r\n{\r\n"},
        {"no line end at all", 2, "{ x", ""},
        {"empty", 4, "", ""},
        {"lone line feed is no line end", 2, "{\nx\r\ny\r\n", "{\nx\r\n  y\r\n"},
        {"trailing blanks kept", 2, "a  \r\n", "a  \r\n"},
        {"a run of blank lines becomes one", 2, "a\r\n\r\n\r\n   \r\nb\r\n\r\n", "a\r\n\r\nb\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OutputSource out;
        out.SetText(c.text);
        const std::string& result = BlockSchema::Indent(c.width, out);
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.expected, out.Text());
    }
}

class Template : public vexan_test::TempDirTest {};

// The sections a template file must name besides ~maincall~, as written and as read.
const std::string kSections = "~properties~~globals~~locals~~prebody~~body~~postbody~\n";
const std::string kSectionsRead = "~properties~~globals~~locals~~prebody~~body~~postbody~\r\n";

// Reading first makes every line end \r\n, then fits the handlers to the program kind. In MQL4 an
// expert advisor loses OnStart and a script loses OnTick, together with the comment lines directly
// above and the blank line below. MQL5 keeps both, but for a script void OnTick( becomes void
// OnStart(, even inside the comment.
TEST_F(Template, ReadWithCrLfAndEachProgramKindKeepsItsOwnHandler) {
    // OnTick holds a nested pair of braces: a cut that stopped at the first closing brace would
    // leave the end of the handler in the script. The \r\n already present must not be doubled.
    const std::string path =
        WriteBytes("init.txt",
                   "// void OnTick()\nvoid OnTick()\r\n{\n   if(x) { ~maincall~ }\n}\n\n"
                   "   // A script runs once\n   // and stops.\nvoid OnStart()\n{\n~maincall~\n}\n\n"
                   "int Helper()\n{\n}\n" +
                       kSections);
    const std::string asRead =
        "// void OnTick()\r\nvoid OnTick()\r\n{\r\n   if(x) { ~maincall~ }\r\n}\r\n\r\n"
        "   // A script runs once\r\n   // and stops.\r\nvoid OnStart()\r\n{\r\n~maincall~\r\n}\r\n\r\n"
        "int Helper()\r\n{\r\n}\r\n" +
        kSectionsRead;
    const std::string mql4Ea =
        "// void OnTick()\r\nvoid OnTick()\r\n{\r\n   if(x) { ~maincall~ }\r\n}\r\n\r\nint Helper()\r\n{\r\n}\r\n" +
        kSectionsRead;
    const std::string mql4Script =
        "   // A script runs once\r\n   // and stops.\r\nvoid OnStart()\r\n{\r\n~maincall~\r\n}\r\n\r\n"
        "int Helper()\r\n{\r\n}\r\n" +
        kSectionsRead;
    std::string mql5Script = asRead;
    ktco::ReplaceAll(mql5Script, "void OnTick(", "void OnStart(");
    struct Case {
        bool mql5;
        bool script;
        const std::string& expected;
    };
    const Case cases[] = {
        {false, false, mql4Ea}, {false, true, mql4Script}, {true, false, asRead}, {true, true, mql5Script}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mql5 ? "mql5" : "mql4") + (c.script ? " script" : " ea"));
        BlockSchema schema;
        schema.SetTemplatePath(path);
        schema.LoadTemplate(c.mql5, c.script);
        EXPECT_EQ(c.expected, schema.TemplateText());
    }
    // A template without the handler to leave out stays as it is.
    EXPECT_EQ(ProgramTemplateFor("void OnTick()\r\n{\r\n}\r\n", false, false), "void OnTick()\r\n{\r\n}\r\n");
    // An OnStart without a closing brace has no end to cut at, so the text comes back unchanged.
    EXPECT_EQ(ProgramTemplateFor("void OnStart()\r\n{\r\n", false, false), "void OnStart()\r\n{\r\n");
}

TEST_F(Template, ReadAnewEachTime) {
    BlockSchema schema;
    schema.SetTemplatePath(WriteBytes("init.txt", "first~maincall~\n" + kSections));
    schema.LoadTemplate(false, false);
    EXPECT_EQ("first~maincall~\r\n" + kSectionsRead, schema.TemplateText());
    WriteBytes("init.txt", "second~maincall~\n" + kSections);
    schema.LoadTemplate(false, false);
    EXPECT_EQ("second~maincall~\r\n" + kSectionsRead, schema.TemplateText());
}

TEST_F(Template, MissingTemplateRaises) {
    BlockSchema schema;
    schema.SetTemplatePath(Path("missing.txt"));
    EXPECT_THROW(schema.LoadTemplate(true, false), ktco::ExceptionCo);
    schema.SetTemplatePath(dir_.string());  // a folder is no template either
    EXPECT_THROW(schema.LoadTemplate(false, false), ktco::ExceptionCo);

    // GenerateProgram reads the template itself, so a missing file raises even when there are no
    // blocks to place.
    OutputSource out;
    schema.SetTemplatePath(Path("missing.txt"));
    EXPECT_THROW(schema.GenerateProgram({}, out, false, false), ktco::ExceptionCo);
}

// A template cut short, of another program or of garbage would silently leave the blocks'
// code out: reading it names what is missing instead.
TEST_F(Template, TemplateWithoutThePlaceholdersOfTheBlocksIsRefused) {
    const std::string shipped =
        ReadBytes((std::filesystem::path(VEXAN_SOURCE_DIR) / "data/current_v7/ea4/init_mq4.txt").string());
    // A null missing means the text must be accepted; otherwise it is a piece the message has to
    // contain. In the last row ~maincall~ is in the file, but only in OnStart, which is cut for an
    // MQL4 expert advisor, so the check must look at the text after the cut. The garbage literal
    // is split because E would be read as a further digit of the hex escape.
    const struct {
        const char* what;
        std::string text;
        bool script;
        const char* missing;
    } cases[] = {
        {"the shipped one", shipped, false, nullptr},
        {"the shipped one for a script", shipped, true, nullptr},
        {"cut in half", shipped.substr(0, shipped.size() / 2), false, "~body~"},
        {"empty", "", false, "~properties~, ~globals~, ~locals~, ~prebody~, ~maincall~, ~body~, ~postbody~"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01",
                     6) +
             std::string(64, '\0'),
         false, "~properties~"},
        {"a call only in the script's handler", "void OnStart()\n{\n~maincall~\n}\n" + kSections, false, "~maincall~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteBytes("init.txt", c.text);
        if (!c.missing) {
            EXPECT_NO_THROW(ktfx::ReadProgramTemplate(path, false, c.script));
            continue;
        }
        try {
            ktfx::ReadProgramTemplate(path, false, c.script);
            FAIL() << "no exception";
        } catch (const ktco::ExceptionCo& e) {
            EXPECT_EQ(0u, e.Message().find("The program template '" + path + "' lacks ")) << e.Message();
            EXPECT_NE(std::string::npos, e.Message().find(c.missing)) << e.Message();
        }
    }
}

namespace {

// Builds an event block whose parameter exports an input. For P, the value MathMax(^dP=14,2)
// yields the declaration input double P = 14, and the expression keeps the bare name, so x =
// ~Period~; becomes x = MathMax(P,2);.
Block StartBlock(int shapeId, const std::string& exported) {
    Block block;
    block.id = "Start";
    block.type = BlockType::OnEvent;
    block.shapeId = shapeId;
    block.callName = "Start" + std::to_string(shapeId) + "()";
    block.body = {"x = ~Period~;"};
    ktfx::Param period;
    period.id = "Period";
    period.name = "Period";
    period.scope = ktfx::ParamScope::Fixed;
    period.value = "MathMax(^d" + exported + "=14,2)";
    block.params = {period};
    return block;
}

}  // namespace

// Both runs share the schema and the blocks and only the output is new, so generation must neither
// remember exported names nor alter the blocks.
TEST_F(Template, GenerateProgramRunsBlocksInOrderWithAFreshRegistry) {
    BlockSchema schema;
    schema.SetTemplatePath(WriteBytes(
        "init.txt", "~properties~~locals~~prebody~~globals~void OnTick()\n{\n~maincall~\n}\n~body~~postbody~"));
    ktfx::BlockList blocks = {StartBlock(1, "P"), StartBlock(2, "Q")};
    for (int run = 0; run < 2; ++run) {  // the same names again in a new program are fine
        SCOPED_TRACE(run);
        OutputSource out;
        schema.GenerateProgram(blocks, out, true, true);
        EXPECT_EQ(
            "\r\n\r\n#property script_show_inputs\r\n"  // each block's empty properties, then the script's
            "input group \" #1\"\r\ninput double P = 14; // P (Period,  #1)\r\n"
            "input group \" #2\"\r\ninput double Q = 14; // Q (Period,  #2)\r\n"
            "void OnStart()\r\n{\r\nStart1();Start2();\r\n}\r\n"
            "void Start1()\r\n{\r\nx = MathMax(P,2);\r\n}\r\n\r\n"
            "void Start2()\r\n{\r\nx = MathMax(Q,2);\r\n}\r\n\r\n\r\n",
            out.Text());
    }

    // The shape numbers still differ; the clash lies in P being exported twice within one program.
    ktfx::BlockList duplicate = {StartBlock(1, "P"), StartBlock(2, "P")};
    OutputSource out;
    EXPECT_THROW(schema.GenerateProgram(duplicate, out, false, false), ktco::ExceptionCo);
}

TEST_F(Template, NoBlocksGiveTheBareTemplate) {
    BlockSchema schema;
    schema.SetTemplatePath(
        WriteBytes("init.txt",
                   "#define N ~globalindex~\n~properties~~globals~~locals~~prebody~~body~~postbody~\n"
                   "void OnTick()\n{\n~maincall~\n}\n"));
    OutputSource out;
    schema.GenerateProgram({}, out, false, false);
    EXPECT_EQ("#define N 0\r\n\r\nvoid OnTick()\r\n{\r\n\r\n}\r\n", out.Text());
    // The blank line in the handler is at depth 1 and gets 2 blanks, while the one after the
    // #define is at depth 0 and stays empty.
    EXPECT_EQ("#define N 0\r\n\r\nvoid OnTick()\r\n{\r\n  \r\n}\r\n", BlockSchema::Indent(2, out));
}

// A script shows its inputs before it runs and asks before it trades; an EA never does.
TEST_F(Template, ScriptsShowTheirInputsAndConfirmTrading) {
    Block signal;
    signal.type = BlockType::Signal;
    Block buy;
    buy.type = BlockType::OrderBuy;
    Block exported = StartBlock(1, "P");
    // These texts go straight to the overload that takes the template as a string, so they can do
    // without placeholders that reading a file insists on.
    const std::string plain = "~properties~~globals~void OnTick()\n{\n}\n";
    const std::string withInput = "~properties~\r\ninput int Magic = 1;\r\n~globals~void OnTick()\n{\n}\n";
    // templateText refers to plain or withInput, so both must outlive the table. The last row
    // joins an exported value, a trade and a template input, and still expects neither property
    // because it is no script.
    const struct {
        const char* name;
        bool script;
        ktfx::BlockList blocks;
        const std::string& templateText;
        bool showInputs;
        bool confirm;
    } cases[] = {
        {"nothing to show", true, {signal}, plain, false, false},
        {"an exported value", true, {exported}, plain, true, false},
        {"an input of the template", true, {signal}, withInput, true, false},
        {"a trade", true, {buy}, plain, false, true},
        {"an expert advisor", false, {exported, buy}, withInput, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSource out;
        BlockSchema::GenerateProgram(c.blocks, out, true, c.script, c.templateText);
        const std::string& properties = out.Properties();
        EXPECT_EQ(properties.find("#property script_show_inputs\r\n") != std::string::npos, c.showInputs);
        EXPECT_EQ(properties.find("#property script_show_confirm\r\n") != std::string::npos, c.confirm);
    }
}
