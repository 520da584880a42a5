/*
 * Runs the command-line generator against real files in a temporary directory. SetUp builds a user
 * folder and a small diagram, and makes the expected program by calling the engine directly, so
 * the tests can compare the command's output with the engine's. Most tests go through Run, which
 * calls RunGenerator in the test process and captures both streams; the last one starts the built
 * program instead. Exit codes are checked together with messages and with the files that must, or
 * must not, have been written.
 */
#include "cli/generator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/diagram_file.h"
#include "engine/block_schema.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "ktco/app_execute.h"
#include "settings/settings.h"
#include "test_support.h"

namespace vexan {
namespace {

namespace fs = std::filesystem;

// A user directory with the MQL4 EA blocks of the golden case and a settings file, and a
// diagram start -> once per bar -> RSI -> buy order with a free helper block.
class Generator : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        // The base class goes first, since everything below is built under dir_.
        TempDirTest::SetUp();
        const fs::path golden = fs::path(VEXAN_TEST_DATA) / "golden" / "mql4_ea";
        const fs::path mode = dir_ / "user" / "current_v7" / "ea4";
        fs::create_directories(mode / "defs");
        for (const auto& entry : fs::directory_iterator(golden / "defs")) fs::copy(entry.path(), mode / "defs");
        fs::copy(golden / "template.txt", mode / "init_mq4.txt");
        user_ = (dir_ / "user").string();

        Settings settings;
        // The same 2 is passed to GenerateModeProgram below. The two must agree, or the command's
        // program would differ from expected_ in its indentation.
        settings.sourceIndent = 2;
        settings.genMode = 2;  // the extension wins over it
        SaveSettings(settings, SettingsFilePath(user_));

        // The expected program is made from the same copied definitions that the command will
        // read.
        ktfx::BlockSchema library;
        library.LoadFolder((mode / "defs").string());
        Diagram diagram;
        // Returns the new shape's id. Ids count up from 1 in the order of adding, and later tests
        // name them as numbers: 1 is the start block, 2 once per bar, 3 the RSI block and 4 the
        // buy order. Adding a shape before these would break those tests.
        auto add = [&](ShapeKind kind, const std::string& name, double y) {
            return diagram.AddShape(Shape::NewBlock(kind, name, library.BlockText(name), {40, y})).Id();
        };
        const ShapeId start = add(ShapeKind::RLogic, "On Every Tick", 20);
        const ShapeId bar = add(ShapeKind::Logic, "Once Per Bar", 100);
        const ShapeId rsi = add(ShapeKind::Logic, "RSI Below Level", 180);
        const ShapeId buy = add(ShapeKind::Logic, "Buy Order", 260);
        // No arrow leads here, yet the block belongs to the diagram: the description counts 5
        // blocks with it.
        add(ShapeKind::Logic, "Order Helpers", 340);
        diagram.AddShape(Shape::NewArrow(start, bar));
        diagram.AddShape(Shape::NewArrow(bar, rsi));
        diagram.AddShape(Shape::NewArrow(rsi, buy));
        diagram_ = Path("strategy.ea4");
        SaveDiagram(diagram, diagram_);

        // Kept for the diagram with doubling parameters, which needs a working start block of its
        // own.
        startText_ = library.BlockText("On Every Tick");
        library.SetTemplatePath((mode / "init_mq4.txt").string());
        expected_ = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(diagram), library, 0, false, 2);
    }

    int Run(const std::vector<std::string>& arguments) {
        // Both streams are emptied first, so that each check sees the output of one call only.
        out_.str("");
        err_.str("");
        return RunGenerator(arguments, out_, err_);
    }

    std::string user_;
    std::string diagram_;
    std::string expected_;
    std::string startText_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(Generator, WritesTheProgramTheSourcePaneWouldShow) {
    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, diagram_})) << err_.str();
    EXPECT_EQ(expected_, out_.str());
    // Two equally wrong programs would pass the comparison above, so this looks for a function
    // that a real one must have.
    EXPECT_NE(std::string::npos, expected_.find("void OnTick()"));
    EXPECT_EQ("", err_.str());

    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "-o", Path("out.mq4"), diagram_}));
    // With -o the program goes into the file and nothing is printed.
    EXPECT_EQ("", out_.str());
    EXPECT_EQ(expected_, ReadBytes(Path("out.mq4")));
}

// A description instead of the program: Markdown on the output, HTML into a .html file.
TEST_F(Generator, DescribesTheStrategyInMarkdownOrHtml) {
    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "--describe", diagram_})) << err_.str();
    const std::string markdown = out_.str();
    EXPECT_EQ(0u, markdown.find("# strategy\n\nExpert Advisor for MetaTrader 4, 5 blocks")) << markdown;
    // The heading numbers are places in the description and not shape ids: the RSI block is shape
    // 3 but stands under number 4.
    const auto rsi = markdown.find("### 4. RSI Below Level");
    EXPECT_NE(std::string::npos, rsi);
    // A missing heading gives npos, the largest value, so this fails as well when the Once Per Bar
    // heading is absent.
    EXPECT_LT(markdown.find("### 3. Once Per Bar"), rsi);  // in the order the program runs them
    EXPECT_NE(std::string::npos, markdown.find("## Inputs"));

    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "--describe", "-o", Path("strategy.html"), diagram_}));
    EXPECT_EQ(0u, ReadBytes(Path("strategy.html")).find("<!DOCTYPE html>"));
    // Describing yields no program to compile, so the two options are refused together.
    EXPECT_EQ(kUsageError, Run({"--user-dir", user_, "--describe", "--compile", diagram_}));
}

// The design checks from the command line: a finding a line, errors give exit code 1.
TEST_F(Generator, ChecksTheDesign) {
    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "--check", diagram_})) << err_.str();
    EXPECT_EQ("No problems found.\n", out_.str());

    // The ids survive saving and loading, so 4 and 1 still mean the blocks that SetUp added.
    Diagram diagram = LoadDiagram(diagram_);
    diagram.AddShape(Shape::NewArrow(4, 1));  // the buy order back into the start block
    SaveDiagram(diagram, Path("looped.ea4"));
    EXPECT_EQ(kGenerationError, Run({"--user-dir", user_, "--check", Path("looped.ea4")}));
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test, used throughout these tests. Findings are read from the normal output, not from
    // the error stream.
    EXPECT_EQ(0u, out_.str().rfind("error: block \"On Every Tick\" (#1): an arrow from \"Buy Order\" (#4)", 0))
        << out_.str();
}

TEST_F(Generator, OptionsOverrideTheDiagramAndTheSettings) {
    // The 0 from the command line wins over the 2 in the settings file.
    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "--indent", "0", diagram_}));
    EXPECT_EQ(std::string::npos, out_.str().find("\r\n "));  // no line starts with a blank

    // ea5 has no blocks or template in this user directory.
    EXPECT_EQ(kGenerationError, Run({"--user-dir", user_, "--mode", "ea5", diagram_}));
    EXPECT_EQ(0u, err_.str().rfind("ERROR. ", 0)) << err_.str();

    // Without a known extension the settings' mode (ea5 here) applies.
    fs::copy_file(diagram_, Path("strategy.EA4"));
    // The extension is matched by case, so .EA4 is not a known one. The settings then choose ea5,
    // for which this user folder has nothing.
    EXPECT_EQ(kGenerationError, Run({"--user-dir", user_, Path("strategy.EA4")}));
    // The same bytes generate once the mode is given, so the failure above came from the mode and
    // not from the file.
    EXPECT_EQ(kGenerated, Run({"--user-dir", user_, "--mode", "ea4", Path("strategy.EA4")}));
}

TEST_F(Generator, BadInputGivesAClearMessageAndExitCode) {
    // These two fail at different stages: garbage.ea4 can be opened but not read as a diagram, a
    // usage error, while empty.ea4 loads and then has nothing to generate from.
    WriteBytes("garbage.ea4", "not a diagram");
    Diagram empty;
    SaveDiagram(empty, Path("empty.ea4"));
    fs::create_directory(Path("folder.ea4"));
    ::mkfifo(Path("pipe.ea4").c_str(), 0600);  // reading it would wait for a writer forever
    // The file must exist before it can be resized. One byte more than the limit tests the limit
    // itself.
    std::ofstream(Path("huge.ea4")).close();
    fs::resize_file(Path("huge.ea4"), kMaxDiagramBytes + 1);  // sparse: no disk taken
    // A link to itself never resolves, so opening it fails.
    fs::create_symlink(Path("loop.ea4"), Path("loop.ea4"));
    // This link leads to the real diagram, so writing a program through it would overwrite the
    // diagram under another name.
    fs::create_symlink(diagram_, Path("link.ea4"));
    {
        // A few kilobytes whose parameters double each other forty times.
        ktfx::Block doubling;
        doubling.name = "Doubling";
        doubling.type = ktfx::BlockType::Signal;
        doubling.body = {"x = ~P0~;"};
        // P0 becomes ~P1~+~P1~, each P1 becomes ~P2~+~P2~ and so on up to P39. Expanded in full,
        // the single ~P0~ of the body would hold 2^40 copies of ~P40~, so the generator has to
        // stop at its size limit while expanding and not after it.
        for (int i = 0; i < 40; ++i) {
            ktfx::Param param;
            param.id = param.name = "P" + std::to_string(i);
            param.value = "~P" + std::to_string(i + 1) + "~+~P" + std::to_string(i + 1) + "~";
            doubling.params.push_back(param);
        }
        Diagram diagram;
        const ShapeId start =
            diagram.AddShape(Shape::NewBlock(ShapeKind::RLogic, "On Every Tick", startText_, {40, 20})).Id();
        const ShapeId block =
            diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "Doubling", doubling.ToText(), {40, 100})).Id();
        // The arrow makes the block part of the program; without it the block would not be reached
        // from the start.
        diagram.AddShape(Shape::NewArrow(start, block));
        SaveDiagram(diagram, Path("doubling.ea4"));
    }
    // A user folder with a block file that cannot be read (root reads it anyway).
    const std::string broken = Path("broken-user");
    // The unreadable file goes into a copy of the user folder, so the other cases keep one that
    // works.
    fs::copy(user_, broken, fs::copy_options::recursive);
    const std::string lockedDef = broken + "/current_v7/ea4/defs/Locked.def";
    // WriteBytes takes a path relative to the temporary directory, whereas lockedDef is the full
    // path that the error message must show.
    WriteBytes("broken-user/current_v7/ea4/defs/Locked.def", "block.name.1=Locked\n");
    fs::permissions(lockedDef, fs::perms::none);
    const bool rootReadsAnyway = ::access(lockedDef.c_str(), R_OK) == 0;
    // Two of the cases name the diagram as the output file, directly and through the link; its
    // bytes are compared after all runs.
    const std::string diagramBytes = ReadBytes(diagram_);
    // Each row holds the arguments, the exit code, how the message starts and, where given, words
    // it must also contain. Input or options that cannot be used give kUsageError; a diagram that
    // loads but cannot become a program gives kGenerationError.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* errorStart;
        const char* mentions = "";
    } cases[] = {
        {{"--user-dir", user_, Path("folder.ea4")}, kUsageError, "vexan-gen: cannot read the diagram", "a folder"},
        {{"--user-dir", user_, Path("pipe.ea4")}, kUsageError, "vexan-gen: cannot read the diagram", "not a regular"},
        {{"--user-dir", user_, "/dev/zero"}, kUsageError, "vexan-gen: cannot read the diagram", "not a regular"},
        {{"--user-dir", user_, Path("huge.ea4")}, kUsageError, "vexan-gen: cannot read the diagram", "256 MB"},
        {{"--user-dir", user_, Path("loop.ea4")}, kUsageError, "vexan-gen: cannot read the diagram", "symbolic"},
        {{"--user-dir", user_, "-o", diagram_, diagram_}, kUsageError, "vexan-gen: the output file", "diagram itself"},
        {{"--user-dir", user_, "-o", Path("link.ea4"), diagram_}, kUsageError, "vexan-gen: the output file"},
        {{"--user-dir", user_}, kUsageError, "vexan-gen: No diagram given."},
        {{"--user-dir", user_, Path("missing.ea4")}, kUsageError, "vexan-gen: cannot read the diagram"},
        {{"--user-dir", user_, Path("garbage.ea4")}, kUsageError, "vexan-gen: cannot read the diagram"},
        {{"--user-dir", user_, Path("empty.ea4")},
         kGenerationError,
         "ERROR. Diagram has to have at least one rounded shape where all other shapes start from."},
        {{"--user-dir", user_, "-o", Path("no/such/folder/out.mq4"), diagram_}, kUsageError, "vexan-gen: "},
        {{"--user-dir", Path("nowhere"), diagram_}, kUsageError, "vexan-gen: the user folder", "does not exist"},
        {{"--user-dir", user_, "--mode", "ci4", "--script", diagram_}, kUsageError, "vexan-gen: --script goes with"},
        {{"--user-dir", user_, "-o", Path("doubling.mq4"), Path("doubling.ea4")},
         kGenerationError,
         "ERROR. Block \"Doubling\" (#2): its code would pass 64 MB."},
    };
    for (const auto& c : cases) {
        // The last argument, which is the diagram in rows that give one, shows which row failed.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(c.code, Run(c.arguments));
        EXPECT_EQ(0u, err_.str().rfind(c.errorStart, 0)) << err_.str();
        EXPECT_NE(std::string::npos, err_.str().find(c.mentions)) << err_.str();
    }
    // As root the file can be read after all and the expected error would not come, so the check
    // is left out.
    if (!rootReadsAnyway) {
        EXPECT_EQ(kGenerationError, Run({"--user-dir", broken, diagram_}));
        EXPECT_EQ("ERROR. " + lockedDef + ": The file cannot be read: Permission denied.\n", err_.str());
    }
    EXPECT_EQ(diagramBytes, ReadBytes(diagram_));  // never replaced by a program
    EXPECT_EQ(kGenerated, Run({"--help"}));
    EXPECT_EQ(0u, out_.str().rfind("Usage: vexan-gen", 0));
}

// A stand-in for MetaEditor: writes the log beside the source, as the real one does.
std::string FakeCompiler(const vexan_test::TempDirTest&, const std::string& path, const std::string& log) {
    std::ofstream script(path, std::ios::binary);
    // The compiler gets /compile: and the source path as its first argument. The script cuts off
    // that prefix and swaps the extension, so /compile:/t/strategy.mq4 gives /t/strategy.log. The
    // log text stands between single quotes in the script and so must not contain one; printf with
    // %s writes it without reading percent signs or backslashes as formatting.
    script << "#!/bin/sh\nsrc=\"${1#/compile:}\"\nprintf '%s' '" << log << "' > \"${src%.*}.log\"\n";
    // The script must be closed before it is run: its text has to reach the disk, and Linux
    // refuses to execute a file that is still open for writing.
    script.close();
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST_F(Generator, CompilesWithTheGivenCompilerAndEndsWithTheVerdict) {
    fs::create_directories(dir_ / "mql4" / "Experts");  // a terminal folder has it
    const std::string clean = FakeCompiler(*this, Path("clean.sh"), "Result: 0 errors, 0 warnings");
    ASSERT_EQ(kGenerated, Run({"--user-dir", user_, "-o", Path("out.mq4"), "--compile", "--compiler", clean,
                               "--output-root", Path("mql4"), diagram_}))
        << err_.str();
    // The installed copy is named after the diagram and not after the -o file, and its bytes equal
    // the generated program.
    EXPECT_EQ(expected_, ReadBytes((dir_ / "mql4" / "Experts" / "strategy.mq4").string()));
    const std::string report = out_.str();
    EXPECT_EQ(0u, report.rfind("Restart your Forex terminal for changes to take effect.", 0)) << report;
    EXPECT_NE(std::string::npos, report.find("Result: 0 errors, 0 warnings"));
    // 24 is the length of this verdict with its line end, so the check covers the very end of the
    // report. The 20 for the failure verdict below is counted the same way; a changed text needs a
    // changed number.
    EXPECT_EQ("Compilation successful.\n", report.substr(report.size() - 24));

    const std::string failing = FakeCompiler(*this, Path("failing.sh"), "Result: 3 errors, 0 warnings");
    EXPECT_EQ(kCompilationFailed, Run({"--user-dir", user_, "-o", Path("out.mq4"), "--compile", "--compiler", failing,
                                       "--output-root", Path("mql4"), diagram_}));
    EXPECT_EQ("Compilation failed.\n", out_.str().substr(out_.str().size() - 20));

    // Each diagnostic names the block whose lines it is about; a line no block wrote, its number.
    const std::string program = expected_;
    // A block's function is named by the block's id and the shape's id, here RsiBelow and 3.
    const auto function = program.find("void RsiBelow3()");
    ASSERT_NE(std::string::npos, function);
    const int rsiLine = int(std::count(program.begin(), program.begin() + long(function), '\n')) + 2;
    const std::string log = "strategy.mq4(" + std::to_string(rsiLine) + ",5) : error 149: x - unexpected token\n" +
                            "strategy.mq4(1,1) : warning 31: variable y not used\n" +
                            "Trade.mqh(7,1) : warning 43: possible loss of data\nResult: 1 errors, 2 warnings";
    const std::string tied = FakeCompiler(*this, Path("tied.sh"), log);
    EXPECT_EQ(kCompilationFailed, Run({"--user-dir", user_, "-o", Path("out.mq4"), "--compile", "--compiler", tied,
                                       "--output-root", Path("mql4"), diagram_}));
    const std::string tiedReport = out_.str();
    EXPECT_NE(std::string::npos,
              tiedReport.find("block \"RSI Below Level\" (#3): error 149: x - unexpected token\n"))
        << tiedReport;
    EXPECT_NE(std::string::npos, tiedReport.find("line 1: warning 31: variable y not used\n"));
    EXPECT_NE(std::string::npos, tiedReport.find("line 7: warning 43: possible loss of data\n"));
    EXPECT_EQ("Compilation failed.\n", tiedReport.substr(tiedReport.size() - 20));

    // A compiler that cannot be started gives the same exit code as failed compilation, but the
    // reason goes to the error stream.
    EXPECT_EQ(kCompilationFailed, Run({"--user-dir", user_, "-o", Path("out.mq4"), "--compile", "--compiler",
                                       Path("missing-compiler"), "--output-root", Path("mql4"), diagram_}));
    EXPECT_NE(std::string::npos, err_.str().find("Compiler path is invalid")) << err_.str();
}

// An MQL5 indicator call that cannot become a handle stops generation before anything is
// written, naming the block and the parameter.
TEST_F(Generator, Mql5ExpressionThatCannotBeConvertedWritesNoProgram) {
    const fs::path golden = fs::path(VEXAN_TEST_DATA) / "golden" / "mql5_ea_handles";
    const fs::path mode = dir_ / "user" / "current_v7" / "ea5";
    fs::create_directories(mode / "defs");
    for (const auto& entry : fs::directory_iterator(golden / "defs")) fs::copy(entry.path(), mode / "defs");
    fs::copy(golden / "template.txt", mode / "init_mq5.txt");

    ktfx::BlockSchema library;
    library.LoadFolder((mode / "defs").string());
    ktfx::Block signal = ktfx::Block::FromText(library.BlockText("Fast MA Above Slow MA"));
    // The changed value goes only into the diagram's copy of the block; the definition on disk
    // keeps its own call. Four arguments are too few for iMA, so the call cannot be turned into a
    // handle.
    signal.SetParamValue("Fast MA", "iMA(NULL,0,14,current)");
    Diagram diagram;
    // Unlike the helper in SetUp, this takes the block itself, so that the altered one can be
    // placed.
    auto add = [&](ShapeKind kind, const ktfx::Block& block, double y) {
        return diagram.AddShape(Shape::NewBlock(kind, block.name, block.ToText(), {40, y})).Id();
    };
    const ShapeId start = add(ShapeKind::RLogic, *library.FindByName("On Every Tick"), 20);
    const ShapeId cross = add(ShapeKind::Logic, signal, 100);
    diagram.AddShape(Shape::NewArrow(start, cross));
    SaveDiagram(diagram, Path("cross.ea5"));

    // The .ea5 extension selects the mode, which works now that the folder above holds its blocks
    // and template.
    EXPECT_EQ(kGenerationError, Run({"--user-dir", user_, "-o", Path("cross.mq5"), Path("cross.ea5")}));
    EXPECT_EQ("ERROR. Block \"Fast MA Above Slow MA\" (#" + std::to_string(cross) +
                  "), parameter \"Fast MA\": the indicator call \"iMA(NULL,0,14,current)\" cannot be converted for "
                  "MetaTrader 5.\n",
              err_.str());
    // Not even an empty output file may be left behind.
    EXPECT_FALSE(fs::exists(Path("cross.mq5")));
}

// The installed program, as scripts call it.
TEST_F(Generator, RunsAsAProgram) {
    ktco::AppExecute run;
    std::string output;
    // The separate process must print exactly what the call inside the test process gave. The time
    // limit keeps a hanging program from blocking the test run.
    EXPECT_TRUE(run.Run(VEXAN_GEN_PATH, {"--user-dir", user_, diagram_}, output, std::chrono::seconds(60)));
    EXPECT_EQ(expected_, output);

    output.clear();
    // A refused mode makes Run return false, and LastExitCode then holds the program's own exit
    // code.
    EXPECT_FALSE(run.Run(VEXAN_GEN_PATH, {"--user-dir", user_, "--mode", "xx", diagram_}, output));
    EXPECT_EQ(kUsageError, run.LastExitCode());
}

}  // namespace
}  // namespace vexan
