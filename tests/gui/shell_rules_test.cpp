/*
 * Checks the rules behind the main window and the property sheet as plain function calls, with
 * expected texts and numbers written out in tables. One group covers titles, modes, file names,
 * messages and keys; the other turns a block's text into sheet rows and applies edits to a parsed
 * block. The sheet tests share one sample block, built line by line by a helper, and refer to its
 * parameters by position, so the order in that sample matters to them.
 */
#include "app/shell_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/property_sheet.h"
#include "settings/generator_mode.h"
#include "test_support.h"

namespace vexan {
namespace {

// An unnamed diagram gets no brackets but still shows its star when modified; with a path the star
// goes inside the brackets.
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

// The mode number carries two facts that later tests rely on: odd modes are indicators, and modes
// 2 and 3 are for MT5.
TEST(ShellRulesTest, ModeStatusNamesKindAndPlatform) {
    EXPECT_EQ(ModeStatusText(0), "Mode: EA and Script - MT4");
    EXPECT_EQ(ModeStatusText(1), "Mode: Custom Indicator - MT4");
    EXPECT_EQ(ModeStatusText(2), "Mode: EA and Script - MT5");
    EXPECT_EQ(ModeStatusText(3), "Mode: Custom Indicator - MT5");
}

// The result is optional because 0 is itself a mode, so "no switch" needs a value of its own.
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

// The first argument is the chosen item, the second the current mode. Both -1 and 7 lie outside
// the four modes and give back the current one, while 0 is a real choice and replaces mode 1.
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
    // The round trip fails if two items share a width or if an offered width is not recognised on
    // the way back.
    for (int item = 0; item < kIndentItemCount; ++item) EXPECT_EQ(IndentItemOf(IndentOfItem(item)), item);
    EXPECT_EQ(IndentOfItem(-1), 0);  // nothing selected
}

// A result nobody has filled in reads as a compile that could not start, so the state has to be
// set before another verdict appears.
TEST(ShellRulesTest, CompileStatusShowsTheCompiledFileAndVerdict) {
    ktfx::CompileResult result;
    EXPECT_EQ(StatusAfterCompile(result).verdict, "Compilation can not start.");
    result.state = ktfx::CompileResult::State::Warnings;
    result.compiledFile = "/mql/Experts/a.ex4";
    EXPECT_EQ(StatusAfterCompile(result).verdict, "Compilation with warnings.");
    EXPECT_EQ(StatusAfterCompile(result).compiledFile, "/mql/Experts/a.ex4");
}

// The first flag separates a missing file from one that would not open; the second, when true,
// leaves nothing to report.
TEST(ShellRulesTest, HelpMessages) {
    EXPECT_EQ(HelpOpenMessage(false, false), "Unable to open help file vexan.PDF. File not found.");
    EXPECT_EQ(HelpOpenMessage(true, false),
              "Unable to open help file vexan.PDF. Do you have Acrobat Reader installed?");
    EXPECT_EQ(HelpOpenMessage(true, true), std::nullopt);
}

TEST(ShellRulesTest, RepairsAreListedUpToTen) {
    const std::string intro = "The diagram was opened with these repairs; saving it keeps them:";
    EXPECT_EQ(RepairsMessage({"An arrow was dropped: x."}), intro + "\n- An arrow was dropped: x.");
    // Twelve repairs give ten lines and a closing count of 12 - 10 = 2. The single repair above
    // gets no closing line.
    const std::vector<std::string> many(12, "r");
    std::string tenShown;
    for (int i = 0; i < 10; ++i) tenShown += "\n- r";
    EXPECT_EQ(RepairsMessage(many), intro + tenShown + "\n... and 2 more.");
}

}  // namespace
}  // namespace vexan

namespace vexan {
namespace {

// Writes one parameter as eight CRLF-ended lines. The number n counts from 1 in the text, while
// parsed parameters count from 0, so "param.1." ends up as params[0]. An empty accepted list is
// still written, as a key without a value.
std::string ParamLines(int n, const std::string& name, const std::string& type, const std::string& scope,
                       const std::string& value, const std::string& category, const std::string& accepted = "",
                       bool hidden = false) {
    const std::string p = "param." + std::to_string(n) + ".";
    return p + "name=" + name + "\r\n" + p + "id=P" + std::to_string(n) + "\r\n" + p + "type=" + type + "\r\n" + p +
           "scope=" + scope + "\r\n" + p + "value=" + value + "\r\n" + p + "hidden=" + (hidden ? "1" : "0") + "\r\n" +
           p + "category=" + category + "\r\n" + p + "accvalue.list=" + accepted + "\r\n";
}

// A block with a parameter of every editor kind, categories A, A, B, A, a hidden and a global one.
std::string SheetBlockText() {
    // Tests address these by position: Period is 0, Value is 3, Bars is 9. Inserting or moving a
    // parameter shifts the indexes in both sheet tests; appending one, as the edit test does,
    // gives it index 10.
    return "block.name=Sample\r\nblock.id=S\r\nblock.desc=Does it.\r\nblock.developer=Me\r\nblock.version=2.0\r\n"
           "block.type=filter\r\nblock.1.body=~next~\r\n" +
           ParamLines(1, "Period", "int", "external", "14abc", "A") +
           ParamLines(2, "Mode", "string", "fixed", "Down", "A", "Up,Down,Down") +
           ParamLines(3, "Factor", "double", "fixed", "0.5", "B") +
           ParamLines(4, "Value", "function", "fixed", "iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,current)", "A") +
           ParamLines(5, "Secret", "int", "fixed", "1", "A", "", true) +
           ParamLines(6, "Colour", "string", "global", "clrRed", "A") +
           ParamLines(7, "Side", "string", "fixed", "Both", "A", "Buy,Sell") +
           ParamLines(8, "Since", "datetime", "fixed", "", "A") +
           ParamLines(9, "Slippage", "int", "verbatim", "SlippagePoints", "A") +
           ParamLines(10, "Bars", "int", "fixed", " -3 ", "A");
}

TEST(PropertySheetTest, RowsFollowTheParametersWithTheirEditorsCategoriesAndCheckBoxes) {
    const PropertySheet sheet = PropertySheetOf(SheetBlockText());
    struct Row {
        bool category;
        const char* label;
        EditorKind editor;
        int param;
        std::string shown;
    };
    // Each editor kind keeps its value in a different field of the row, so this picks the field in
    // use and turns it into text, which lets one column of the table cover them all.
    auto shown = [](const PropertyRow& row) -> std::string {
        switch (row.editor) {
            case EditorKind::Choice:
                return std::to_string(row.choice);
            case EditorKind::Integer:
                return std::to_string(row.integer);
            case EditorKind::Float:
                return NumberText(row.number);
            default:
                return row.text;
        }
    };
    // A heading appears wherever the category differs from the parameter before, so A comes back
    // after Factor. The hidden Secret has no row, which is why param goes from 3 to 5: it is the
    // index in the block, not the row number.
    const Row expected[] = {
        {true, " Common", EditorKind::Name, -1, ""},
        {false, "Name", EditorKind::Name, -1, "Sample"},
        {true, " Parameter Values", EditorKind::Name, -1, ""},
        {true, "A", EditorKind::Name, -1, ""},
        {false, "Period", EditorKind::LongString, 0, "14abc"},  // a number editor would lose "abc"
        {false, "Mode", EditorKind::Choice, 1, "2"},            // the last equal accepted value
        {true, "B", EditorKind::Name, -1, ""},
        {false, "Factor", EditorKind::Float, 2, "0.5"},
        {true, "A", EditorKind::Name, -1, ""},
        {false, "Value", EditorKind::Indicator, 3, "iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,current)"},
        {false, "Colour", EditorKind::LongString, 5, "clrRed"},
        {false, "Side", EditorKind::Choice, 6, "0"},  // not among the accepted values
        {false, "Since", EditorKind::Integer, 7, "0"},
        {false, "Slippage", EditorKind::LongString, 8, "SlippagePoints"},
        {false, "Bars", EditorKind::Integer, 9, "-3"},
    };
    // This must stop the test on a mismatch, because the loop below indexes the sheet by the
    // table's size and would read past the end of a shorter one.
    ASSERT_EQ(sheet.parameters.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const PropertyRow& row = sheet.parameters[i];
        EXPECT_EQ(row.category, expected[i].category);
        EXPECT_EQ(row.label, expected[i].label);
        // Headings carry no value to edit; the editor and param given for them in the table are
        // only fillers.
        if (row.category) continue;
        EXPECT_EQ(row.editor, expected[i].editor);
        EXPECT_EQ(row.param, expected[i].param);
        EXPECT_EQ(shown(row), expected[i].shown);
    }
    // Check boxes only for fixed and external parameters that are no indicator expressions.
    std::vector<std::string> exported;
    // Flattens each row to a string: headings in brackets, checked rows with "=1".
    for (const ExportedRow& row : sheet.exported)
        exported.push_back((row.category ? "[" + row.label + "]" : row.label) + (row.exported ? "=1" : ""));
    // Only Period is external, so it alone is checked. Value drops out as an indicator expression,
    // Colour as global, Slippage as verbatim and Secret as hidden.
    EXPECT_EQ(exported, (std::vector<std::string>{"[ Exported Parameters]", "[A]", "Period=1", "Mode", "[B]", "Factor",
                                                  "[A]", "Side", "Since", "Bars"}));
    EXPECT_EQ(sheet.comments, "Does it.\n\nBlock developer: Me\nVersion: 2.0");

    // Even an empty text yields two rows, but no exported heading and no developer or version
    // labels in the comments.
    const PropertySheet empty = PropertySheetOf("");
    ASSERT_EQ(empty.parameters.size(), 2u);
    EXPECT_EQ(empty.parameters[1].text, "");
    EXPECT_TRUE(empty.exported.empty());
    EXPECT_EQ(empty.comments, "");
}

TEST(PropertySheetTest, ChangesReachTheAddressedParameterOnly) {
    // The appended parameter repeats the name of params[1], so an edit that looked parameters up
    // by name would change the wrong one.
    ktfx::Block block = ktfx::Block::FromText(SheetBlockText() + ParamLines(11, "Mode", "string", "fixed", "x", "A"));
    SetParameter(10, "first\r\nsecond\nthird")(block);  // the second parameter named Mode
    EXPECT_EQ(block.params[1].value, "Down");
    // Both kinds of line break become a backslash and an n, which keeps the value on a single line
    // of the block text.
    EXPECT_EQ(block.params[10].value, "first\\nsecond\\nthird");
    // Index 42 is past the eleven parameters; the call has to return quietly, since the checks
    // below go on with the same block.
    SetParameter(42, "ignored")(block);
    SetExported(0, false)(block);
    EXPECT_EQ(block.params[0].scope, ktfx::ParamScope::Fixed);
    SetExported(5, true)(block);  // global stays global
    EXPECT_EQ(block.params[5].scope, ktfx::ParamScope::Global);
    SetExported(3, true)(block);  // an indicator expression is never an input
    EXPECT_EQ(block.params[3].scope, ktfx::ParamScope::Fixed);
    RenameBlock("Renamed")(block);
    EXPECT_EQ(block.name, "Renamed");
}

TEST(PropertySheetTest, NumbersIgnoreTheDesktopLocale) {
    vexan_test::CommaLocale comma;
    // Without such a locale the number checks would prove nothing, so the test reports itself as
    // skipped rather than passed.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ(NumberText(0.5), "0.5");
    // 0.1 has no exact binary form, so this also checks that no stray digits are printed.
    EXPECT_EQ(NumberText(0.1), "0.1");
    EXPECT_EQ(NumberText(1250), "1250");
    EXPECT_EQ(NumberText(-2.25), "-2.25");
    // The reading direction: row 7 is Factor, stored as "0.5". A parser that followed the locale
    // would stop at the point and give 0.
    EXPECT_EQ(PropertySheetOf(SheetBlockText()).parameters[7].number, 0.5);
}

}  // namespace
}  // namespace vexan

namespace vexan {
namespace {

TEST(ShellRulesTest, DescribeExceptionGivesTheTextTheErrorBoxShows) {
    // The generic parameter keeps the type of what is thrown, so even a plain int can be wrapped.
    auto describe = [](auto thrown) { return DescribeException(std::make_exception_ptr(thrown)); };
    EXPECT_EQ(describe(std::runtime_error("Unable to open the file.")), "Unable to open the file.");
    EXPECT_EQ(describe(std::bad_alloc()), "There is not enough memory to finish the command.");
    EXPECT_EQ(describe(42), "The command failed for an unknown reason.");
    // An empty message and a null pointer both fall back to the general text, so the box is not
    // left blank.
    EXPECT_EQ(describe(std::runtime_error("")), "The command failed for an unknown reason.");
    EXPECT_EQ(DescribeException(nullptr), "The command failed for an unknown reason.");
}

}  // namespace
}  // namespace vexan

namespace vexan {
namespace {

// The extension is added unless the name already ends in the mode's own. In "v1.2" the ".2"
// therefore stays part of the name, and an empty name stays empty instead of turning into ".ea4".
TEST(ShellRulesTest, SavedNamesGetTheModesExtensionAndDialogsOfferEveryDiagram) {
    const struct {
        const char* typed;
        int mode;
        const char* saved;
    } cases[] = {
        {"/home/t/My MA Cross", kModeEa4, "/home/t/My MA Cross.ea4"},
        {"/home/t/My MA Cross.ea4", kModeEa4, "/home/t/My MA Cross.ea4"},
        {"/home/t/ribbon", kModeCi5, "/home/t/ribbon.ci5"},
        {"/home/t/v1.2", kModeEa5, "/home/t/v1.2.ea5"},
        {"/home/t.ea4/plan", kModeEa4, "/home/t.ea4/plan.ea4"},  // a folder's extension is not the file's
        {"/home/t/x.ea4", kModeEa5, "/home/t/x.ea4.ea5"},      // another mode's file is not overwritten
        {"", kModeEa4, ""},                                      // cancelled
    };
    for (const auto& c : cases) EXPECT_EQ(WithModeExtension(c.typed, c.mode), c.saved) << c.typed;
    // The filter alternates descriptions and patterns, with the mode's own files first.
    EXPECT_EQ(DiagramFileFilter(kModeCi4),
              "CI Files (*.ci4)|*.ci4|All diagram files (*.ea4;*.ci4;*.ea5;*.ci5)|*.ea4;*.ci4;*.ea5;*.ci5|All files (*)|*");
}

TEST(ShellRulesTest, ZoomTextAndTheEditingKeysTextPanesKeep) {
    EXPECT_EQ(ZoomText(1.0), "100 %");
    EXPECT_EQ(ZoomText(0.04), "4 %");
    EXPECT_EQ(ZoomText(1.98), "198 %");
    // 55.5 percent shows as 56: the value is rounded, not cut off.
    EXPECT_EQ(ZoomText(0.555), "56 %");
    // The flags add up, so Ctrl+Shift is 6 and must not match Ctrl alone. F7 is a trap for code
    // that narrows the key to eight bits: 346 - 256 = 90, which is 'Z', and Ctrl+F7 would pass for
    // undo.
    const int ctrl = 2, shift = 4, f7 = 346;  // as the toolkit numbers them
    const struct {
        int flags;
        int key;
        bool kept;
    } keys[] = {
        {ctrl, 'A', true},  {ctrl, 'C', true}, {ctrl, 'V', true}, {ctrl, 'X', true},         {ctrl, 'Z', true},
        {ctrl, 'Y', true},  {ctrl, 'S', false}, {ctrl, 'O', false}, {ctrl | shift, 'Z', false}, {0, 'A', false},
        {0, f7, false},     {ctrl, f7, false},  // 346 is 'Z' + 256
    };
    for (const auto& k : keys) EXPECT_EQ(TextPaneKeepsKey(k.flags, k.key), k.kept) << k.flags << " " << k.key;
}

}  // namespace
}  // namespace vexan
