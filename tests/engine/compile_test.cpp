/*
 * Runs WriteAndCompile end to end against real files and child processes in a temporary folder,
 * then checks the state, report, messages and paths it returns. Compiler() stores a log and a
 * shell script that replays it, Request() aims a compile at that script, and Arguments() reads
 * back afterwards what the script was given. These helpers share two files, payload.bin and
 * args.txt, so the payload has to be in place before the compile and the arguments show the latest
 * run only. The Wine tests put a script named wine first on PATH in the same way. The last two
 * tests need no folder and check the state texts and the decoding of compiler output.
 */
#include "engine/compile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"

namespace ktfx {
namespace {

namespace fs = std::filesystem;
using State = CompileResult::State;
using vexan_test::Show;

// The two report prefixes keep their CRLF ending, while the log text after them is expected with
// plain LF. A report whose line ends were converted as a whole would not match.
const std::string kStart = "Restart your Forex terminal for changes to take effect.\r\n";
const std::string kNeverSaved = "Diagram has never been saved. Generator will use temporary name to compile.\r\n";
// The CRLF line ends matter: tests read the source back byte for byte, so a newline translated on
// writing would show up.
const std::string kProgram = "int x;\r\nvoid OnTick()\r\n{\r\n}\r\n";

// Puts the low byte first, so u"A" (0x0041) becomes 41 00. Units are copied without a check, so a
// pair such as D83D DE00 stays two units and a lone surrogate passes through, which the decoding
// test below depends on.
std::string Utf16Le(const std::u16string& text, bool bom) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

using vexan_test::ScopedEnv;

// A terminal folder with its three program folders, and shell scripts standing in for
// MetaEditor: they record their arguments and copy a prepared log next to the source.
class WriteAndCompileTest : public vexan_test::TempDirTest {
protected:
    // The base class goes first because the folders are made under its dir_. The bin folder starts
    // empty: one test passes it as a compiler path that is a directory, others put a wine script
    // in it or rely on it having none.
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* folder : {"MQL/Experts", "MQL/Scripts", "MQL/Indicators", "bin"})
            fs::create_directories(dir_ / folder);
    }

    // The #! line has to be the very first bytes and the execute bit has to be set, or the system
    // refuses to start the file. A test that wants such a refusal calls WriteBytes directly.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = WriteBytes(name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Writes log bytes where MetaEditor's /log puts them: the source path with ".log".
    std::string Compiler(const std::string& log) {
        // The log travels through a file and cp instead of the script text, so NUL bytes of UTF-16
        // and quotes inside the log arrive unchanged.
        WriteBytes("payload.bin", log);
        // Writes one argument per line, then cuts "/compile:" off the first one to get the source
        // path. ${src%.*} drops just the last extension, so "My Strategy.v2.mq4" gives "My
        // Strategy.v2.log". The paths stand in single quotes, so the temporary folder may contain
        // spaces but no single quote.
        return Script("metaeditor.sh", "printf '%s\\n' \"$@\" > '" + Path("args.txt") + "'\nsrc=${1#/compile:}\ncp '" +
                                           Path("payload.bin") + "' \"${src%.*}.log\"\n");
    }

    // One entry per argument, as long as no argument holds a line feed itself. The script opens
    // args.txt with ">", so an earlier run's arguments are gone, and the final line feed adds no
    // empty entry.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(Path("args.txt")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // With the defaults this asks for an .mq4 in Experts. The diagram's folder lies outside the
    // test folder and its name has two dots: just the name without ".ea4" should reach the output,
    // as "My Strategy.v2".
    CompileRequest Request(const std::string& compiler, int mode = 0, bool script = false) const {
        CompileRequest request;
        request.programText = kProgram;
        request.mode = mode;
        request.script = script;
        request.compilerPath = compiler;
        request.outputRootDir = Path("MQL");
        request.diagramPath = "/diagrams/My Strategy.v2.ea4";
        return request;
    }
};

// The counts must be read as whole numbers: "20 warnings" contains "0 warnings" and "10 errors"
// contains "0 errors", yet the first has to give Warnings and the second Failed. An empty log
// holds no counts and is a failure, not a success.
TEST_F(WriteAndCompileTest, VerdictComesFromTheZeroCountsOfTheLog) {
    const struct {
        std::string log;
        State state;
        std::string shown;  // the log as the report shows it
    } cases[] = {
        {Utf16Le(u"ea.mq4 : information: compiling 'ea.mq4'\r\nResult: 0 errors, 0 warnings, 887 msec elapsed\r\n",
                 true),
         State::Succeeded,
         "ea.mq4 : information: compiling 'ea.mq4'\nResult: 0 errors, 0 warnings, 887 msec elapsed\n"},
        {Utf16Le(u"ea.mq4(9,11) : warning 31: variable 'test' not used\r\nResult: 0 errors, 20 warnings\r\n", false),
         State::Warnings, "ea.mq4(9,11) : warning 31: variable 'test' not used\nResult: 0 errors, 20 warnings\n"},
        {"Result: 10 errors, 0 warnings\r\n", State::Failed, "Result: 10 errors, 0 warnings\n"},
        {Utf16Le(u"ea.mq4(12,1) : error 149: 'цена' - unexpected token\r\nResult: 2 errors, 1 warnings\r\n", true),
         State::Failed, "ea.mq4(12,1) : error 149: 'цена' - unexpected token\nResult: 2 errors, 1 warnings\n"},
        {"Exp file \"ea.ex4\" produced - 0 error(s), 0 warning(s)", State::Succeeded,
         "Exp file \"ea.ex4\" produced - 0 error(s), 0 warning(s)"},
        {"", State::Failed, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.shown));
        // Compiler() runs again for each row and replaces payload.bin, while the source and log of
        // the row before are still in Experts and get overwritten.
        const CompileResult result = WriteAndCompile(Request(Compiler(row.log)));
        EXPECT_EQ(result.state, row.state);
        // The restart hint comes first only when there is a compiled program.
        EXPECT_EQ(result.report, (row.state == State::Failed ? "" : kStart) + row.shown);
        // The script makes no .ex4, so this path has to come from the source name and not from a
        // search on disk. Warnings still count as a compiled program; a failure leaves the path
        // empty.
        EXPECT_EQ(result.compiledFile, row.state == State::Failed ? "" : Path("MQL/Experts/My Strategy.v2.ex4"));
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(result.error, "");
    }
}

// Modes 0 and 1 give .mq4, modes 2 and 3 give .mq5. Odd modes go to Indicators whatever the script
// flag says; for even modes the flag chooses between Scripts and Experts.
TEST_F(WriteAndCompileTest, FolderAndExtensionFollowModeAndScriptFlag) {
    const struct {
        int mode;
        bool script;
        const char* source;
        const char* compiled;
    } cases[] = {
        {0, false, "MQL/Experts/My Strategy.v2.mq4", "MQL/Experts/My Strategy.v2.ex4"},
        {0, true, "MQL/Scripts/My Strategy.v2.mq4", "MQL/Scripts/My Strategy.v2.ex4"},
        {1, false, "MQL/Indicators/My Strategy.v2.mq4", "MQL/Indicators/My Strategy.v2.ex4"},
        {1, true, "MQL/Indicators/My Strategy.v2.mq4", "MQL/Indicators/My Strategy.v2.ex4"},
        {2, false, "MQL/Experts/My Strategy.v2.mq5", "MQL/Experts/My Strategy.v2.ex5"},
        {2, true, "MQL/Scripts/My Strategy.v2.mq5", "MQL/Scripts/My Strategy.v2.ex5"},
        {3, true, "MQL/Indicators/My Strategy.v2.mq5", "MQL/Indicators/My Strategy.v2.ex5"},
    };
    const std::string compiler = Compiler(Utf16Le(u"Result: 0 errors, 0 warnings\r\n", true));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        const CompileResult result = WriteAndCompile(Request(compiler, row.mode, row.script));
        EXPECT_EQ(result.state, State::Succeeded);
        EXPECT_EQ(result.sourceFile, Path(row.source));
        EXPECT_EQ(ReadBytes(Path(row.source)), kProgram);
        // Comparing the whole list also shows that the path, which has a space in it, arrives as a
        // single argument without added quotes.
        EXPECT_EQ(Arguments(), (std::vector<std::string>{"/compile:" + Path(row.source), "/log"}));
        EXPECT_EQ(result.compiledFile, Path(row.compiled));
    }
    // Only the sources and logs: no temporary file of the atomic write is left behind.
    std::vector<std::string> names;
    // Modes 0 and 2 both wrote here: two sources, but one log, because ".log" replaces either
    // extension. The names are sorted since directory_iterator gives them in no fixed order.
    for (const auto& entry : fs::directory_iterator(dir_ / "MQL/Experts")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"My Strategy.v2.log", "My Strategy.v2.mq4", "My Strategy.v2.mq5"}));
}

// An empty diagram path leaves no name to derive, so "temp" takes its place in the source, log and
// compiled file alike. The note about it stands between the restart hint and the log, and a log
// without a final line end is not given one.
TEST_F(WriteAndCompileTest, NeverSavedDiagramCompilesUnderTemporaryNames) {
    CompileRequest request = Request(Compiler("Result: 0 errors, 0 warnings"), 2);
    request.diagramPath.clear();
    const CompileResult result = WriteAndCompile(request);
    EXPECT_EQ(result.state, State::Succeeded);
    EXPECT_EQ(result.sourceFile, Path("MQL/Experts/temp.mq5"));
    EXPECT_EQ(result.logFile, Path("MQL/Experts/temp.log"));
    EXPECT_EQ(result.compiledFile, Path("MQL/Experts/temp.ex5"));
    EXPECT_EQ(result.report, kStart + kNeverSaved + "Result: 0 errors, 0 warnings");
}

// An empty path has a message of its own; a missing file and a directory share the other. All
// three end as NotStarted, with the text in messages and an empty report.
TEST_F(WriteAndCompileTest, MissingCompilerStopsBeforeWriting) {
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"", "Compiler path is not set via Options screen. Set it and then try to generate again."},
        {Path("no/metaeditor.exe"),
         "Compiler path is invalid or is not set via Options screen. Set it and then try to generate again."},
        {Path("bin"),
         "Compiler path is invalid or is not set via Options screen. Set it and then try to generate again."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        const CompileResult result = WriteAndCompile(Request(row.path));
        EXPECT_EQ(result.state, State::NotStarted);
        EXPECT_STREQ(CompileStateText(result.state), "Compilation can not start.");
        EXPECT_EQ(result.messages, std::vector<std::string>{row.message});
        EXPECT_EQ(result.report, "");
        // Has to hold after each row, which it can only do if no row wrote a source or a log.
        EXPECT_TRUE(fs::is_empty(dir_ / "MQL/Experts"));
    }
}

// One message names the file and the reason; the compiler never runs.
TEST_F(WriteAndCompileTest, UnwritableFolderGivesOneMessageWithTheReason) {
    const std::string compiler = Compiler("Result: 0 errors, 0 warnings");
    fs::create_directories(dir_ / "file");
    // A regular file in the folder's place blocks its creation even for root, which permission
    // bits would not do.
    WriteBytes("file/Experts", "a file where the Experts folder belongs");
    const struct {
        std::string root;
        // Searched for inside the message, not compared whole. The last row stops after the colon,
        // so the wording of the reason that follows is left open.
        std::string reason;
    } cases[] = {
        {Path("no such folder"), "The MQL folder " + Path("no such folder") + " does not exist."},
        {"", "No MQL folder is set for MetaTrader 4. Set it via Options screen."},
        {Path("file"), "The folder " + Path("file/Experts") + " could not be created: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.root);
        CompileRequest request = Request(compiler);
        request.outputRootDir = row.root;
        const CompileResult result = WriteAndCompile(request);
        EXPECT_EQ(result.state, State::Failed);
        ASSERT_EQ(result.messages.size(), 1u);
        const std::string& message = result.messages[0];
        // rfind with position 0 looks at the start of the string only, so this means "begins
        // with". The file name has to follow the fixed text directly.
        EXPECT_EQ(message.rfind("Failed to write into output file. You either do not have valid directory or do not "
                                "have permissions to create file there.\n\n" +
                                    result.sourceFile + "\n",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find(row.reason), std::string::npos) << message;
        // The intended file is named even though it was never written. Just the file name is
        // checked, since one row has no root to build a full path from.
        EXPECT_NE(result.sourceFile.find("My Strategy.v2.mq4"), std::string::npos);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.compiledFile, "");
        EXPECT_FALSE(fs::exists(Path("args.txt")));  // the compiler never ran
    }
}

// A fresh terminal may lack the program folders; they are made inside the MQL folder only.
TEST_F(WriteAndCompileTest, MissingProgramFoldersAreCreatedInsideTheMqlFolder) {
    const std::string compiler = Compiler("Result: 0 errors, 0 warnings");
    // The MQL folder itself has to exist, as a missing one is an error in the test above. Just the
    // folder below it may be created.
    fs::create_directories(dir_ / "Fresh/MQL5");
    // The three tuples need one common type for the list; each string literal decays to const
    // char*, so names of different length fit together.
    for (const auto& [mode, script, folder] : {std::tuple{2, false, "Experts"}, std::tuple{2, true, "Scripts"},
                                                std::tuple{3, false, "Indicators"}}) {
        SCOPED_TRACE(folder);
        CompileRequest request = Request(compiler, mode, script);
        request.outputRootDir = Path("Fresh/MQL5");
        const CompileResult result = WriteAndCompile(request);
        EXPECT_EQ(result.state, State::Succeeded) << Show(result.messages.empty() ? "" : result.messages[0]);
        EXPECT_EQ(result.sourceFile, Path(std::string("Fresh/MQL5/") + folder + "/My Strategy.v2.mq5"));
        EXPECT_EQ(ReadBytes(result.sourceFile), kProgram);
    }
}

TEST_F(WriteAndCompileTest, ConsoleOutputIsJudgedWhenNoFreshLogIsWritten) {
    // A clean log of an earlier run must not pass for this one.
    WriteBytes("MQL/Experts/My Strategy.v2.log", Utf16Le(u"Result: 0 errors, 0 warnings\r\n", true));
    // The doubled backslashes reach the shell's printf as \r and \n, so it prints CRLF line ends
    // and the report must show them as LF. The script leaves no log, so the old one is still there
    // after the run.
    const std::string compiler =
        Script("quiet.sh", "printf 'cannot open file\\r\\nResult: 1 errors, 0 warnings\\r\\n'\n");
    const CompileResult result = WriteAndCompile(Request(compiler));
    EXPECT_EQ(result.state, State::Failed);
    EXPECT_EQ(result.report, "cannot open file\nResult: 1 errors, 0 warnings\n");
}

TEST_F(WriteAndCompileTest, CompilerThatHangsOrCannotRunFails) {
    // Sleeps far longer than the 300 milliseconds allowed, so the call can end early only if the
    // child is really stopped.
    CompileRequest hanging = Request(Script("hang.sh", "sleep 30\n"));
    hanging.timeLimit = std::chrono::milliseconds(300);
    CompileResult result = WriteAndCompile(hanging);
    EXPECT_EQ(result.state, State::Failed);
    EXPECT_EQ(result.report, "The compiler did not finish within 300 milliseconds and was stopped.\n");

    std::atomic<bool> stop{true};  // Stop Compilation before the compiler got far
    // With five minutes allowed, the time limit cannot be what ends this run, so Stopped must come
    // from the flag. The request holds just the flag's address, and the flag has to outlive the
    // call.
    hanging.timeLimit = std::chrono::minutes(5);
    hanging.stop = &stop;
    result = WriteAndCompile(hanging);
    EXPECT_EQ(result.state, State::Stopped);
    EXPECT_EQ(result.report, "The compilation was stopped.\n");
    EXPECT_STREQ(CompileStateText(result.state), "Compilation stopped.");

    // WriteBytes sets no execute bit. Run through a shell by mistake, this file would print a
    // perfect result, so the Failed state shows that it was not run at all.
    const std::string notExecutable = WriteBytes("plain.sh", "#!/bin/sh\necho 'Result: 0 errors, 0 warnings'\n");
    result = WriteAndCompile(Request(notExecutable));
    EXPECT_EQ(result.state, State::Failed);
    EXPECT_EQ(result.report.rfind("The compiler could not be started: " + notExecutable, 0), 0u) << result.report;
    EXPECT_STREQ(CompileStateText(result.state), "Compilation failed.");
}

TEST_F(WriteAndCompileTest, WindowsCompilerRunsThroughWineWithDriveZPaths) {
    WriteBytes("payload.bin", Utf16Le(u"Result: 0 errors, 0 warnings\r\n", true));
    // Wine gets the editor as $1 and the source as $2. The script strips "/compile:Z:" and turns
    // backslashes into slashes to find the real file: "Z:\tmp\a.mq5" becomes "/tmp/a.mq5". The
    // four backslashes in C++ are two for tr, which reads them as one.
    Script("bin/wine", "printf '%s\\n' \"$@\" > '" + Path("args.txt") +
                           "'\nsrc=$(printf '%s' \"${2#/compile:Z:}\" | tr '\\\\' '/')\ncp '" + Path("payload.bin") +
                           "' \"${src%.*}.log\"\n");
    fs::create_directories(dir_ / "MT5 Terminal");
    // The upper-case .EXE must still choose wine, and the space in the folder name must not split
    // the argument.
    const std::string editor = WriteBytes("MT5 Terminal/MetaEditor64.EXE", "MZ");  // wine runs it, not us
    const char* systemPath = std::getenv("PATH");
    // The test's bin goes first so that its wine wins over an installed one. The old PATH stays
    // behind it because the script needs tr and cp.
    ScopedEnv path("PATH", (Path("bin") + ":" + (systemPath ? systemPath : "/usr/bin:/bin")).c_str());

    const CompileResult result = WriteAndCompile(Request(editor, 2));
    EXPECT_EQ(result.state, State::Succeeded) << result.report;
    std::string windowsSource = "Z:" + Path("MQL/Experts/My Strategy.v2.mq5");
    std::replace(windowsSource.begin(), windowsSource.end(), '/', '\\');
    // Just the source is rewritten for drive Z; the editor stays a Unix path as wine's own first
    // argument. The compiled file below is a Unix path again.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{editor, "/compile:" + windowsSource, "/log"}));
    EXPECT_EQ(result.compiledFile, Path("MQL/Experts/My Strategy.v2.ex5"));
}

// MetaTrader often lives in a Wine prefix of its own: wine must run the compiler there.
TEST_F(WriteAndCompileTest, WineRunsTheCompilerInThePrefixItIsInstalledIn) {
    WriteBytes("payload.bin", Utf16Le(u"Result: 0 errors, 0 warnings\r\n", true));
    // Records WINEPREFIX without a line end, so the file can be compared with the expected prefix
    // as it is.
    Script("bin/wine", "printf '%s' \"$WINEPREFIX\" > '" + Path("prefix.txt") +
                           "'\nsrc=$(printf '%s' \"${2#/compile:Z:}\" | tr '\\\\' '/')\ncp '" + Path("payload.bin") +
                           "' \"${src%.*}.log\"\n");
    const char* systemPath = std::getenv("PATH");
    ScopedEnv path("PATH", (Path("bin") + ":" + (systemPath ? systemPath : "/usr/bin:/bin")).c_str());
    // Set before both rows: the first has to override it, the second has to leave it alone.
    ScopedEnv chosen("WINEPREFIX", "/somewhere/else");
    // The prefix is the folder that holds drive_c: ".mt5/drive_c/Program Files/..." gives ".mt5".
    const struct {
        const char* editor;
        std::string prefix;
    } cases[] = {
        {".mt5/drive_c/Program Files/MetaTrader 5/metaeditor64.exe", Path(".mt5")},
        {"tools/metaeditor.exe", "/somewhere/else"},  // in no prefix: the user's choice stands
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        fs::create_directories((dir_ / c.editor).parent_path());
        const std::string editor = WriteBytes(c.editor, "MZ");
        const CompileResult result = WriteAndCompile(Request(editor, 2));
        EXPECT_EQ(result.state, State::Succeeded) << result.report;
        EXPECT_EQ(ReadBytes(Path("prefix.txt")), c.prefix);
    }
}

TEST_F(WriteAndCompileTest, WindowsCompilerWithoutWineCannotStart) {
    const std::string editor = WriteBytes("metaeditor.exe", "MZ");
    // Replaces PATH instead of extending it, so a wine installed on the machine cannot be found
    // either.
    ScopedEnv path("PATH", Path("bin").c_str());  // holds no wine
    const CompileResult result = WriteAndCompile(Request(editor));
    EXPECT_EQ(result.state, State::NotStarted);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_NE(result.messages[0].find("\"wine\""), std::string::npos) << result.messages[0];
    // The search for wine has to come before the source is written, or a program would be left
    // here.
    EXPECT_TRUE(fs::is_empty(dir_ / "MQL/Experts"));
}

// The text for Stopped is checked in CompilerThatHangsOrCannotRunFails, where that state arises.
TEST(CompileStateText, OneTextPerState) {
    EXPECT_STREQ(CompileStateText(State::NotStarted), "Compilation can not start.");
    EXPECT_STREQ(CompileStateText(State::Succeeded), "Compilation successful.");
    EXPECT_STREQ(CompileStateText(State::Warnings), "Compilation with warnings.");
    EXPECT_STREQ(CompileStateText(State::Failed), "Compilation failed.");
}

// Without a BOM the encoding has to be told from the bytes alone. Broken input gives U+FFFD and
// never stops the decoding: E9 before "z" gives one and keeps the "z", the cut-off pair E2 82
// gives one for both bytes, and ED A0 80 gives three, as A0 may not follow ED. CRLF becomes one
// LF, and so does a lone CR.
TEST(DecodeCompilerText, Utf16OrUtf8ToUtf8WithLineFeeds) {
    // Covers each UTF-8 length: ASCII takes one byte, ö two, € three and 😀 four. In UTF-16 the
    // last one is a surrogate pair that has to be joined.
    const std::u16string text = u"C:\\Users\\Jörg\\ошибка €\r\n😀 done\r\n";
    const std::string utf8 = "C:\\Users\\Jörg\\ошибка €\n😀 done\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string decoded;
    } cases[] = {
        {"UTF-16LE with BOM", Utf16Le(text, true), utf8},
        {"UTF-16LE without BOM", Utf16Le(text, false), utf8},
        {"UTF-8", "C:\\Users\\Jörg\\ошибка €\r\n😀 done\r\n", utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBFok\r\n", "ok\n"},
        {"lone CR", "a\rb\r\n\r\nc", "a\nb\n\nc"},
        {"invalid UTF-8", "a\xE9z \xE2\x82 \xF0\x9F\x98\x80", "a\uFFFDz \uFFFD \U0001F600"},
        {"encoded surrogate", "\xED\xA0\x80!", "\uFFFD\uFFFD\uFFFD!"},
        {"lone UTF-16 surrogate", Utf16Le(std::u16string(u"a") + char16_t(0xD800) + u"b", true), "a\uFFFDb"},
        {"odd trailing byte", Utf16Le(u"ab", true) + "c", "ab\uFFFD"},
        {"NUL characters dropped", Utf16Le(std::u16string(u"a") + char16_t(0) + u"b", true), "ab"},
        {"empty", "", ""},
        {"BOM only", "\xFF\xFE", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeCompilerText(row.bytes), row.decoded);
    }
}

}  // namespace
}  // namespace ktfx
