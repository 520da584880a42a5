// The lint of the block catalogues: proven on small broken definitions, then run over the
// shipped catalogue of every mode.

#include "catalogue_lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "diagram/diagram_file.h"
#include "engine/palette.h"
#include "ktco/text.h"
#include "test_support.h"

namespace vexan_test {
namespace {

// A correct EA MT4 filter using a parameter of each kind of use, the engine's own
// placeholders and a global_custom parameter that no fragment names.
std::string GoodDefinition() {
    // The cases below edit this text by exact substring, so each line here is also an anchor:
    // rewording one means rewording the edits that search for it. The definition has to stay free
    // of problems in mode 0, because the broken cases each start from it and change one thing.
    const char* const lines[] = {
        "block.name.1=Spread Filter",
        "block.id.1=SpreadFilter",
        "block.desc.1=Passes when the spread is below the limit.",
        "block.developer.1=Vexan",
        "block.version.1=1.0",
        "block.genmode.1=0",
        "block.builtin.1=1",
        "block.type.1=filter",
        "block.1.prebody.1=int checks~index1~ = ~Mode~;",
        "block.1.body.1=if(MarketInfo(Symbol(), MODE_SPREAD) < ~Limit~ && ~Value~ > 50)",
        "block.2.body.1={",
        "block.3.body.1=~next~",
        "block.4.body.1=}",
        "param.1.name.1=Spread limit",
        "param.1.id.1=Limit",
        "param.1.type.1=int",
        "param.1.scope.1=external",
        "param.1.value.1=30",
        "param.1.hidden.1=0",
        "param.1.category.1=Limits",
        "param.1.accvalue.list.1=",
        "param.2.name.1=Mode",
        "param.2.id.1=Mode",
        "param.2.type.1=int",
        "param.2.scope.1=fixed",
        "param.2.value.1=1",
        "param.2.hidden.1=0",
        "param.2.category.1=Limits",
        "param.2.accvalue.list.1=0,1,2",
        "param.3.name.1=Helpers",
        "param.3.id.1=Helpers",
        "param.3.type.1=string",
        "param.3.scope.1=global_custom",
        "param.3.value.1=int spreadChecks = 0;",
        "param.3.hidden.1=0",
        "param.3.category.1=Code",
        "param.3.accvalue.list.1=",
        "param.4.name.1=Value",
        "param.4.id.1=Value",
        "param.4.type.1=function",
        "param.4.scope.1=verbatim",
        "param.4.value.1=iRSI(NULL, 0, 14, PRICE_CLOSE, current)",
        "param.4.hidden.1=0",
        "param.4.category.1=Signal",
        "param.4.accvalue.list.1=",
    };
    std::string text;
    // The last line gets its CR LF too. The lint asks for these line ends, and the LF case below
    // is built by taking them out again.
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Changes the first occurrence only, on its own copy of the text. A missing anchor is recorded as
// a failure that prints the anchor, and the text comes back unedited. The check is an EXPECT
// because the ASSERT macros of GoogleTest can be used only in functions that return void.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every check that a single definition can fail, through the text and the block lints.
std::vector<std::string> LintText(const std::string& text, int mode = 0) {
    // The file name is fixed, so an edit that renames the block also puts the name at odds with
    // the file. The case "file named otherwise" relies on this, and the other renaming cases have
    // to tolerate the extra line.
    std::vector<std::string> problems = LintDefinitionText("Spread Filter.def", text, mode);
    // The parsed block is a temporary that need not outlive the call: the loop runs over a
    // returned vector, which holds its own strings.
    for (const std::string& problem : LintBlock(BlockFromDefinition(text), mode)) problems.push_back(problem);
    return problems;
}

// An empty list gives an empty string, so comparing the result with "" asserts that there are no
// problems and prints every one of them on failure. Each line gets its own leading line break and
// indent: a single problem x becomes "\n  x".
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

// The same block for MetaTrader 5: genmode 2 and the buffer before the shift.
std::string GoodMt5Definition() {
    // The inner call changes the genmode, the outer one inserts the buffer. The iRSI call grows
    // from the five arguments NULL, 0, 14, PRICE_CLOSE, current to six, with the buffer 0 in fifth
    // place and the shift still last.
    return Replaced(Replaced(GoodDefinition(), "block.genmode.1=0", "block.genmode.1=2"), "PRICE_CLOSE, current)",
                    "PRICE_CLOSE, 0, current)");
}

TEST(CatalogueLint, GoodDefinitionsPass) {
    // This is the baseline for the broken cases: while it holds, a problem reported for an edited
    // text comes from the edit and not from the definition.
    EXPECT_EQ("", Joined(LintText(GoodDefinition())));
    EXPECT_EQ("", Joined(LintText(GoodMt5Definition(), 2)));
}

TEST(CatalogueLint, EachBrokenDefinitionIsNamedWithItsProblem) {
    const std::string good = GoodDefinition();
    auto edit = [&](const std::string& from, const std::string& to) { return Replaced(good, from, to); };
    const std::string mt5 = GoodMt5Definition();
    // Renames the block inside the text only; LintText goes on passing the file name "Spread
    // Filter.def".
    auto name = [&](const std::string& newName) {
        return edit("block.name.1=Spread Filter", "block.name.1=" + newName);
    };
    // Rows that leave out the mode run in mode 0 through the member's default, which is why that
    // member stands last. The texts are all built while the table is initialised, before the loop
    // sets its trace, so a lost anchor is identified by the text that Replaced prints and not by
    // the row's name. The expected string is a fragment of one problem line.
    const struct {
        const char* what;
        std::string text;
        const char* expected;
        int mode = 0;
    } cases[] = {
        {"unknown placeholder", edit("< ~Limit~", "< ~Limit~ + ~Margin~"), "~Margin~ is used but no parameter"},
        {"misspelt placeholder", edit("~Mode~;", "~mode~;"), "~Mode~ is used in no fragment"},
        {"unused parameter", edit("~Mode~;", "1;"), "parameter 'Mode': ~Mode~ is used in no fragment"},
        {"slash in name", name("Buy/Sell"), "holds '/'"},
        {"colon in name", name("Time: Hours"), "holds ':'"},
        {"question mark", name("Spread OK?"), "holds '?'"},
        {"quote in name", name("The \"Best\" Filter"), "holds '\"'"},
        {"trailing dot", name("Spread Filter."), "ends in a dot or a blank"},
        {"trailing blank", name("Spread Filter "), "ends in a dot or a blank"},
        {"device name", name("CON"), "reserved device name"},
        {"device name with extension", name("com1.filter"), "reserved device name"},
        {"device name, blank before the dot", name("lpt9 .x"), "reserved device name"},
        {"file named otherwise", name("Spread Limit"), "expected 'Spread Limit.def'"},
        {"not built in", edit("block.builtin.1=1", "block.builtin.1=0"), "builtin is 0"},
        {"other mode", edit("block.genmode.1=0", "block.genmode.1=2"), "genmode is 2"},
        {"no description", edit("block.desc.1=Passes when the spread is below the limit.", "block.desc.1= "),
         "no description"},
        {"blank category", edit("param.1.category.1=Limits", "param.1.category.1=  "),
         "parameter 'Spread limit': no category"},
        {"default not accepted", edit("param.2.value.1=1", "param.2.value.1=3"), "the default '3' is not among"},
        {"block id with a blank", edit("block.id.1=SpreadFilter", "block.id.1=Spread Filter"), "not an MQL identifier"},
        {"parameter id twice", edit("param.2.id.1=Mode", "param.2.id.1=Limit"), "the id 'Limit' is used twice"},
        {"parameter id equal to the block id", edit("block.id.1=SpreadFilter", "block.id.1=Limit"),
         "the id 'Limit' is the block's id too"},
        {"LF line ends",
         [&] {
             // Every line end has to change here, whereas Replaced would change only the first, so
             // the text is copied and edited in a lambda that is called on the spot.
             std::string t = good;
             ktco::ReplaceAll(t, "\r\n", "\n");
             return t;
         }(),
         "use CR LF"},
        {"key without suffix", edit("block.version.1=", "block.version="),
         "the key 'block.version' lacks the suffix .1"},
        {"gap in the body lines", edit("block.4.body.1=}", "block.5.body.1=}"), "'block.5.body.1' is never read"},
        {"misspelt key", edit("param.1.hidden.1", "param.1.hiden.1"), "'param.1.hiden.1' is never read"},
        {"unknown block type", edit("block.type.1=filter", "block.type.1=filters"), "unknown block type 'filters'"},
        {"unknown parameter type", edit("param.1.type.1=int", "param.1.type.1=integer"), "unknown type 'integer'"},
        {"unknown scope", edit("param.1.scope.1=external", "param.1.scope.1=extern"), "unknown scope 'extern'"},
        {"no ~next~", edit("block.3.body.1=~next~", "block.3.body.1=Print(1);"), "no ~next~ in the body"},
        {"~next~ in free code", edit("block.type.1=filter", "block.type.1=custom_utility"),
         "~next~ in a block of type custom_utility"},
        {"MetaTrader 4 call with a buffer", edit("PRICE_CLOSE, current)", "PRICE_CLOSE, 0, current)"),
         "has 6 arguments, iRSI needs 5"},
        {"MetaTrader 5 call without a buffer", Replaced(mt5, ", 0, current)", ", current)"),
         "has 5 arguments, iRSI needs 6", 2},
        {"MetaTrader 5 function not verbatim", Replaced(mt5, "param.4.scope.1=verbatim", "param.4.scope.1=fixed"),
         "must have scope verbatim, not fixed", 2},
        {"MetaTrader 5 plot numbered as a buffer",
         Replaced(Replaced(mt5, "block.genmode.1=2", "block.genmode.1=3"),
                  "block.1.body.1=", "block.1.body.1=PlotIndexSetInteger(~index1~, PLOT_SHOW_DATA, false);"),
         "numbers a plot by a buffer placeholder", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = LintText(c.text, c.mode);
        bool found = false;
        // One matching line is enough, since an edit can cause several problems. Turning the
        // filter into custom_utility, for example, is checked only for its ~next~ message,
        // whatever else is reported.
        for (const auto& problem : problems) found = found || problem.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected a problem with \"" << c.expected << "\", got:" << Joined(problems);
        // The rows use modes 0, 2 and 3, and mode 0 is what remains after the two tests. A row for
        // mode 1 would need a branch of its own with the token ci4.
        const std::string prefix = c.mode == 3 ? "ci5: block '" : c.mode == 2 ? "ea5: block '" : "ea4: block '";
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the line begins with the prefix. The check covers all reported lines, not just the
        // expected one.
        for (const auto& problem : problems) EXPECT_EQ(0u, problem.rfind(prefix, 0)) << problem;
    }
}

// Sets just the name and the type, which is what the mode cases vary; the other fields keep their
// defaults.
ktfx::Block MakeBlock(const std::string& name, ktfx::BlockType type) {
    ktfx::Block block;
    block.name = name;
    block.type = type;
    return block;
}

// One block in each category the mode fills, each used by a diagram.
ktfx::BlockList FullMode(int mode, std::set<std::string>& used) {
    // The catalogue is derived from the palette itself, so a new category gets its block without a
    // change here. The set is added to and not cleared, so the caller passes an empty one.
    ktfx::BlockList blocks;
    for (const auto& category : ktfx::PaletteCategories(mode)) {
        // A category marked userOnly gets no block, and the two complete catalogues below must
        // still pass without one.
        if (category.userOnly) continue;
        // The name comes from the category's label: "Buy" gives "Buy Block" and "Filters" gives
        // "Filters Block". The cases below refer to blocks by these names, so changing a label or
        // the suffix affects them. The first type of the category is used, which leaves the second
        // type of Custom to a case of its own.
        blocks.push_back(MakeBlock(category.label + " Block", category.types.front()));
        used.insert(blocks.back().name);
    }
    return blocks;
}

TEST(CatalogueLint, ModeLevelProblems) {
    using T = ktfx::BlockType;
    // Each row starts from a complete catalogue and spoils it through its change function, which
    // may alter the blocks, the names used in diagrams, or both. The row without a start block
    // erases the first element and so depends on the palette listing the start category first.
    const struct {
        const char* what;
        int mode;
        std::function<void(ktfx::BlockList&, std::set<std::string>&)> change;
        const char* expected;  // nullptr: no problem
    } cases[] = {
        {"complete EA MT4", 0, [](auto&, auto&) {}, nullptr},
        {"complete indicator MT5", 3, [](auto&, auto&) {}, nullptr},
        {"duplicate name", 0, [](auto& b, auto&) { b.push_back(MakeBlock("Buy Block", T::OrderSell)); },
         "ea4: the block name 'Buy Block' is used by 2 blocks"},
        {"no start block", 2, [](auto& b, auto&) { b.erase(b.begin()); }, "ea5: no start block"},
        {"empty category", 0,
         [](auto& b, auto&) {
             // remove_if only moves the kept blocks to the front; the outer erase cuts off the
             // rest. The name "History Block" stays in the set of used names, so other lines may
             // accompany the expected one.
             b.erase(std::remove_if(b.begin(), b.end(), [](auto& x) { return x.type == T::History; }), b.end());
         },
         "ea4: the palette category 'History' holds no block"},
        {"custom filled by its second type", 1,
         [](auto& b, auto& u) {
             // Only the type changes, so the block keeps its name and its diagram. The category
             // must count as filled by any of its types, not just by the first. The cast to void
             // marks the unused parameter as intended.
             for (auto& x : b)
                 if (x.type == T::Custom) x.type = T::CustomUtility;
             (void)u;
         },
         nullptr},
        {"type the mode does not show", 2,
         [](auto& b, auto& u) {
             // The name also goes into the used set, so that the block is not reported as missing
             // from the diagrams and its type is what is left to complain about.
             b.push_back(MakeBlock("Virtual Stop", T::Virtuals));
             u.insert("Virtual Stop");
         },
         "ea5: block 'Virtual Stop': its type 'virtuals' is in no palette category"},
        {"EA block in an indicator mode", 1,
         [](auto& b, auto& u) {
             b.push_back(MakeBlock("Buy Now", T::OrderBuy));
             u.insert("Buy Now");
         },
         "ci4: block 'Buy Now': its type 'orderbuy' is in no palette category"},
        {"block in no diagram", 0, [](auto&, auto& u) { u.erase("Filters Block"); },
         "ea4: block 'Filters Block': used by no diagram in templates/*.ea4"},
        {"diagram block unknown", 3, [](auto&, auto& u) { u.insert("Old Plot"); },
         "ci5: a diagram uses the block 'Old Plot', which the catalogue lacks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set and a new block list for each row keep the change of one row out of the next.
        std::set<std::string> used;
        ktfx::BlockList blocks = FullMode(c.mode, used);
        c.change(blocks, used);
        const auto problems = LintMode(c.mode, blocks, used);
        // Rows without an expected text demand an empty result. The continue also keeps the null
        // pointer away from the search below, which needs a real string.
        if (!c.expected) {
            EXPECT_EQ("", Joined(problems));
            continue;
        }
        bool found = false;
        for (const auto& problem : problems) found = found || problem.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\", got:" << Joined(problems);
    }
    // An empty catalogue must give exactly this one line, without further lines about the start
    // block or each unfilled category.
    EXPECT_EQ("\n  ci4: no block definitions", Joined(LintMode(1, {}, {})));
}

// The whole path over a data folder: definitions from files, block names from the block
// texts of diagram shapes (not from their displayed text).
class ShippedLayoutTest : public TempDirTest {};

TEST_F(ShippedLayoutTest, ReadsDefinitionsAndTheBlockNamesOfDiagrams) {
    namespace fs = std::filesystem;
    // create_directories also makes the missing parents, here current_v7 and ea4.
    fs::create_directories(dir_ / "current_v7" / "ea4" / "defs");
    fs::create_directories(dir_ / "templates");
    WriteBytes("current_v7/ea4/defs/Spread Filter.def", GoodDefinition());

    vexan::Diagram diagram;
    std::string bare = GoodDefinition();
    // The block text in the shape is given without the key suffix: "block.1.body.1=" becomes
    // "block.1.body=". The numbers inside a key survive because a dot follows them, not an equals
    // sign.
    ktco::ReplaceAll(bare, ".1=", "=");
    // The displayed text differs from the block name on purpose, so that the checks below can tell
    // which of the two the lint took.
    diagram.AddShape(vexan::Shape::NewBlock(vexan::ShapeKind::Logic, "Shown Differently", bare, {10, 10}));
    vexan::SaveDiagram(diagram, Path("templates/Sample.ea4"));

    const auto problems = LintShippedMode(dir_.string(), 0);
    std::string text = Joined(problems);
    EXPECT_EQ(std::string::npos, text.find("'Spread Filter': used by no diagram")) << text;
    // A folder with one filter has no start block, so this problem must appear. It also shows that
    // the definition was read: an empty catalogue gives "no block definitions" instead, and the
    // two checks for absent text would then prove nothing.
    EXPECT_NE(std::string::npos, text.find("ea4: no start block")) << text;
    EXPECT_EQ(std::string::npos, text.find("Shown Differently")) << text;
}

// The shipped catalogues. A failure lists every problem with its mode and block.
class ShippedCatalogue : public ::testing::TestWithParam<int> {};

TEST_P(ShippedCatalogue, PassesTheLint) {
    // The data is read from the source tree, through a path that the build passes in as a macro.
    const auto problems = LintShippedMode(std::string(VEXAN_SOURCE_DIR) + "/data", GetParam());
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems in data/:" << Joined(problems);
}

std::string ModeName(const ::testing::TestParamInfo<int>& info) {
    const char* const tokens[] = {"ea4", "ci4", "ea5", "ci5"};
    // The mode is the index, so the order must match modes 0 to 3 and the values of the
    // instantiation must stay within that range. GoogleTest appends the result to the test's name,
    // which must be unique and free of blanks.
    return tokens[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, ShippedCatalogue, ::testing::Values(0, 1, 2, 3), ModeName);

}  // namespace
}  // namespace vexan_test
