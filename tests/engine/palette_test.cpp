/*
 * Tests the block palette: which categories each mode offers, which library blocks are listed
 * under them, and how a text filter narrows the result. The category tests need no library, while
 * the others write a small set of .def files to a temporary folder, load them and compare
 * PaletteContents or FilterPalette with expected names. The helpers reduce categories, groups and
 * entries to plain lists of strings, so that order is compared along with content.
 */
#include "engine/palette.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/block_schema.h"
#include "test_support.h"

using ktfx::PaletteEntry;
using ktfx::PaletteGroup;
using ktfx::PaletteKind;

namespace {

// With pages set, the page labels are collected in place of the category labels.
std::vector<std::string> Labels(const std::vector<ktfx::PaletteCategory>& categories, bool pages = false) {
    std::vector<std::string> labels;
    for (const auto& category : categories) labels.push_back(pages ? category.pageLabel : category.label);
    return labels;
}

std::vector<std::string> GroupLabels(const std::vector<PaletteGroup>& groups) {
    std::vector<std::string> labels;
    for (const PaletteGroup& group : groups) labels.push_back(group.category.label);
    return labels;
}

std::vector<std::string> EntryNames(const PaletteGroup& group) {
    std::vector<std::string> names;
    for (const PaletteEntry& entry : group.entries) names.push_back(entry.name);
    return names;
}

// The result refers into the passed groups, so the caller has to keep them alive. An unknown label
// throws, which ends the test with the missing name instead of reading a wrong group.
const PaletteGroup& Group(const std::vector<PaletteGroup>& groups, const std::string& label) {
    for (const PaletteGroup& group : groups)
        if (group.category.label == label) return group;
    throw std::runtime_error("no category " + label);
}

TEST(PaletteCategories, PerMode) {
    const std::vector<std::string> ea4{"Start",
                                       "Analysis",
                                       "Buy",
                                       "Sell",
                                       "Risk Order",
                                       "Martingale",
                                       "Modify / Close",
                                       "Order Management",
                                       "Order Management 2",
                                       "Filters",
                                       "Filters 2",
                                       "History",
                                       "Virtual",
                                       "Account",
                                       "Utility",
                                       "Chart",
                                       "Custom",
                                       "Your Utility Blocks",
                                       "Your Custom Blocks"};
    std::vector<std::string> ea5 = ea4;
    // Removes indexes 11 and 12, "History" and "Virtual", the only difference between the two
    // lists. Adding a category to ea4 before them shifts these positions.
    ea5.erase(ea5.begin() + 11, ea5.begin() + 13);
    const std::vector<std::string> indicator{
        "Start", "Indicator", "Chart", "Analysis", "Utility", "Custom", "Your Utility Blocks", "Your Custom Blocks"};
    const struct {
        int mode;
        std::string root;
        std::string firstPage;
        std::vector<std::string> labels;
    } cases[] = {
        {0, "MT4", "MT4 - Start", ea4},
        {1, "MT4", "MT4 - Start", indicator},
        {2, "MT5", "MT5 - Start", ea5},
        {3, "MT5", "MT5 - Start", indicator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        const auto categories = ktfx::PaletteCategories(c.mode);
        EXPECT_EQ(c.root, ktfx::PaletteRootLabel(c.mode));
        EXPECT_EQ(c.labels, Labels(categories));
        std::vector<std::string> pages = c.labels;
        // Page labels equal the category labels except for the first, which carries the platform
        // in front.
        pages.front() = c.firstPage;
        EXPECT_EQ(pages, Labels(categories, true));
        // "Custom" is third from the end in every mode, before the two categories for the user's
        // own blocks. It covers two block types, and their order decides the order of its entries.
        EXPECT_EQ((std::vector<ktfx::BlockType>{ktfx::BlockType::Custom, ktfx::BlockType::CustomUtility}),
                  categories[categories.size() - 3].types);
    }
    // -1 and 4 lie just outside the valid modes 0 to 3 and must give an empty list.
    EXPECT_TRUE(ktfx::PaletteCategories(-1).empty());
    EXPECT_TRUE(ktfx::PaletteCategories(4).empty());
}

// A small library: two start blocks, built-in and user blocks, both custom codes, a user
// block shadowed by a built-in namesake, and a type no mode-1 category shows.
class PaletteLibrary : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        // The base has to run first because Def writes into dir_, and the folder is loaded only
        // after all files exist.
        TempDirTest::SetUp();
        Def("a1", "On Tick", "onevent", 1, "Runs on every tick.");
        Def("a2", "On Timer", "onevent", 0, "");
        Def("b1", "Moving Average Cross", "signal", 1, "Two averages cross.");
        Def("b2", "my cross", "signal", 0, "Mine.");
        Def("c1", "Plain Custom", "custom", 1, "");
        Def("c2", "Custom Helper", "custom_utility", 1, "Helper.");
        Def("c3", "First Custom", "custom", 0, "");
        Def("d1", "Buy Now", "orderbuy", 1, "");
        // Has to load after the built-in d1, since the test expects the first block of a name to
        // decide the kind for both.
        Def("d2", "Buy Now", "orderbuy", 0, "Namesake.");
        library_.LoadFolder(dir_.string());
    }
    void Def(const std::string& file, const std::string& name, const std::string& type, int builtin,
             const std::string& desc) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the folder is loaded. Binary mode keeps the "\r\n" line ends as
        // written.
        std::ofstream(dir_ / (file + ".def"), std::ios::binary)
            << "block.name.1=" << name << "\r\nblock.id.1=Id\r\nblock.desc.1=" << desc
            << "\r\nblock.builtin.1=" << builtin << "\r\nblock.type.1=" << type << "\r\nblock.1.body.1=x();\r\n";
    }
    ktfx::BlockSchema library_;
};

TEST_F(PaletteLibrary, EntriesPerCategory) {
    // Mode 0 has the longest category list, so nearly all of it is empty with this small library.
    const auto groups = ktfx::PaletteContents(library_, 0);
    EXPECT_EQ(Labels(ktfx::PaletteCategories(0)), GroupLabels(groups));  // empty categories stay

    const PaletteGroup& start = Group(groups, "Start");
    ASSERT_EQ(2u, start.entries.size());
    EXPECT_EQ("On Tick", start.entries[0].name);
    EXPECT_EQ(0, start.entries[0].type);
    // A start block gets its own kind whether or not it is built-in: "On Tick" is and "On Timer"
    // is not.
    EXPECT_EQ(PaletteKind::Start, start.entries[0].kind);
    EXPECT_EQ("Runs on every tick.", start.entries[0].description);
    EXPECT_EQ(PaletteKind::Start, start.entries[1].kind);  // user-made, still a start block

    const PaletteGroup& analysis = Group(groups, "Analysis");
    ASSERT_EQ(2u, analysis.entries.size());
    EXPECT_EQ(PaletteKind::BuiltIn, analysis.entries[0].kind);
    // "my cross" has the builtin flag 0 and no built-in namesake, so it counts as the user's.
    EXPECT_EQ(PaletteKind::User, analysis.entries[1].kind);
    EXPECT_EQ(10, analysis.entries[1].type);
    EXPECT_EQ("Mine.", analysis.entries[1].description);

    // The first code's blocks in library order, then the second's, listed under 35.
    const PaletteGroup& custom = Group(groups, "Custom");
    // The files load as c1, c2, c3, yet c3 comes before c2: both "custom" blocks are listed ahead
    // of the "custom_utility" one.
    EXPECT_EQ((std::vector<std::string>{"Plain Custom", "First Custom", "Custom Helper"}), EntryNames(custom));
    EXPECT_EQ(30, custom.entries[1].type);
    EXPECT_EQ(35, custom.entries[2].type);
    EXPECT_EQ(PaletteKind::User, custom.entries[1].kind);

    // Both namesakes are listed; the kind follows the first, which is built-in.
    const PaletteGroup& buy = Group(groups, "Buy");
    ASSERT_EQ(2u, buy.entries.size());
    // Entry 1 is the user's own block from d2, shown as built-in because of d1. Its description is
    // still its own.
    EXPECT_EQ(PaletteKind::BuiltIn, buy.entries[1].kind);
    EXPECT_EQ("Namesake.", buy.entries[1].description);

    // Indicator modes have no Buy category: its blocks are not offered.
    for (const PaletteGroup& group : ktfx::PaletteContents(library_, 1))
        for (const PaletteEntry& entry : group.entries) EXPECT_NE("Buy Now", entry.name);
}

// Matching ignores case and finds parts of names: "CROSS" keeps "my cross", whose description
// lacks the word. Categories left without a matching entry are dropped, so "custom" keeps "Custom"
// but not "Your Custom Blocks", although that label contains the word.
TEST_F(PaletteLibrary, Filter) {
    const auto groups = ktfx::PaletteContents(library_, 0);
    const struct {
        std::string filter;
        std::vector<std::string> labels;
        std::vector<std::string> firstNames;  // of the first kept category
    } cases[] = {
        {"CROSS", {"Analysis"}, {"Moving Average Cross", "my cross"}},
        {"on t", {"Start"}, {"On Tick", "On Timer"}},
        {"custom", {"Custom"}, {"Plain Custom", "First Custom", "Custom Helper"}},
        {"nothing like it", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto kept = ktfx::FilterPalette(groups, c.filter);
        EXPECT_EQ(c.labels, GroupLabels(kept));
        // The last case keeps nothing, and front() must not be called on an empty list.
        if (!kept.empty()) {
            EXPECT_EQ(c.firstNames, EntryNames(kept.front()));
        }
    }
    // An empty filter returns the palette whole, including the empty categories that any of the
    // filters above would drop.
    const auto all = ktfx::FilterPalette(groups, "");
    EXPECT_EQ(GroupLabels(groups), GroupLabels(all));
    EXPECT_EQ(EntryNames(Group(groups, "Custom")), EntryNames(Group(all, "Custom")));
}

}  // namespace
