#include "app/shell_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexan {
namespace {

TEST(ShellRulesTest, TitleShowsFileAndModifiedMark) {
    const struct {
        const char* path;
        bool modified;
        const char* title;
    } cases[] = {
        {"", false, "Morvane Vexan 7"},
        {"", true, "Morvane Vexan 7 - *"},
        {"/home/t/My EA.ea4", false, "Morvane Vexan 7 - [ /home/t/My EA.ea4 ]"},
        {"/home/t/My EA.ea4", true, "Morvane Vexan 7 - [ /home/t/My EA.ea4 * ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTitle(c.path, c.modified), c.title) << c.path << " modified " << c.modified;
}

TEST(ShellRulesTest, ModeStatusNamesKindAndPlatform) {
    EXPECT_EQ(ModeStatusText(0), "Mode: EA and Script - MT4");
    EXPECT_EQ(ModeStatusText(1), "Mode: Custom Indicator - MT4");
    EXPECT_EQ(ModeStatusText(2), "Mode: EA and Script - MT5");
    EXPECT_EQ(ModeStatusText(3), "Mode: Custom Indicator - MT5");
}

TEST(ShellRulesTest, OpenedFileSwitchesModeOnlyForAnExactOtherToken) {
    const struct {
        const char* path;
        int current;
        std::optional<int> mode;
    } cases[] = {
        {"/d/x.ci5", 0, 3},
        {"/d/x.ci4", 0, 1},
        {"/d/x.ea5", 3, 2},
        {"/d/x.ea4", 0, std::nullopt},  // already that mode
        {"/d/x.EA4", 2, std::nullopt},  // upper case names no mode
        {"/d/x.xml", 1, std::nullopt},
        {"/d/noext", 1, std::nullopt},
        {"/d/dir.ci5/x", 0, std::nullopt},  // a folder's extension is not the file's
    };
    for (const auto& c : cases) EXPECT_EQ(ModeAfterOpen(c.path, c.current), c.mode) << c.path << " in " << c.current;
}

TEST(ShellRulesTest, OptionsWithoutAnItemKeepTheCurrentMode) {
    EXPECT_EQ(ModeAfterOptions(-1, 3), 3);  // opened in mode 3, which has no item
    EXPECT_EQ(ModeAfterOptions(2, 3), 2);
    EXPECT_EQ(ModeAfterOptions(0, 1), 0);
    EXPECT_EQ(ModeAfterOptions(7, 1), 1);
}

TEST(ShellRulesTest, IndentationItems) {
    EXPECT_EQ(IndentItemOf(4), 0);
    EXPECT_EQ(IndentItemOf(2), 2);
    EXPECT_EQ(IndentItemOf(6), 4);
    EXPECT_EQ(IndentItemOf(5), std::nullopt);  // not offered: the choice keeps "4"
    EXPECT_EQ(IndentItemOf(0), std::nullopt);
    for (int item = 0; item < kIndentItemCount; ++item) EXPECT_EQ(IndentItemOf(IndentOfItem(item)), item);
    EXPECT_EQ(IndentOfItem(-1), 0);  // nothing selected
}

TEST(ShellRulesTest, CompileRequestTakesTheCompilerOfThePlatform) {
    Settings settings;
    settings.mqCompiler4 = "/mt4/metaeditor.exe";
    settings.mqCompiler5 = "/mt5/metaeditor64.exe";
    settings.outputRootDir = "/mql";
    const struct {
        int mode;
        const char* compiler;
    } cases[] = {{0, "/mt4/metaeditor.exe"},
                 {1, "/mt4/metaeditor.exe"},
                 {2, "/mt5/metaeditor64.exe"},
                 {3, "/mt5/metaeditor64.exe"}};
    for (const auto& c : cases) {
        const auto request = CompileRequestFor(settings, c.mode, true, "/d/a.ea4", "text");
        EXPECT_EQ(request.compilerPath, c.compiler) << c.mode;
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_TRUE(request.script);
        EXPECT_EQ(request.outputRootDir, "/mql");
        EXPECT_EQ(request.diagramPath, "/d/a.ea4");
        EXPECT_EQ(request.programText, "text");
    }
}

TEST(ShellRulesTest, CompileStatusShowsTheCompiledFileAndVerdict) {
    ktfx::CompileResult result;
    EXPECT_EQ(StatusAfterCompile(result).verdict, "Compilation can not start.");
    result.state = ktfx::CompileResult::State::Warnings;
    result.compiledFile = "/mql/Experts/a.ex4";
    EXPECT_EQ(StatusAfterCompile(result).verdict, "Compilation with warnings.");
    EXPECT_EQ(StatusAfterCompile(result).compiledFile, "/mql/Experts/a.ex4");
}

TEST(ShellRulesTest, HelpMessages) {
    EXPECT_EQ(HelpOpenMessage(false, false), "Unable to open help file vexan.PDF. File not found.");
    EXPECT_EQ(HelpOpenMessage(true, false),
              "Unable to open help file vexan.PDF. Do you have Acrobat Reader installed?");
    EXPECT_EQ(HelpOpenMessage(true, true), std::nullopt);
}

}  // namespace
}  // namespace vexan
