/*
 * Writes a small library of three blocks to a temporary folder, then turns sample sources into
 * diagrams with ParseSampleSource followed by BuildSampleDiagram. The first test checks a good
 * source through the blocks collected from the diagram and through its shapes. The second feeds
 * faulty sources through the same two calls and compares the error texts. Both rely on the library
 * that SetUp loads anew for each test.
 */
#include "sample_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/generation.h"
#include "ktco/exception_co.h"
#include "test_support.h"

namespace {

using vexan::BuildSampleDiagram;
using vexan::ParseSampleSource;

// The id is the first three letters of the name, so "Filter" gets "Fil"; the expected successor
// calls below are built on it. Each block has one parameter, Level, with default "30", which a
// source can override.
ktfx::Block MakeBlock(const std::string& name, ktfx::BlockType type) {
    ktfx::Block block;
    block.name = name;
    block.id = name.substr(0, 3);
    block.type = type;
    block.body = {"~next~"};
    ktfx::Param level;
    level.name = "Level";
    level.id = "Level";
    level.value = "30";
    block.params.push_back(level);
    return block;
}

class SampleSourceTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const ktfx::BlockList blocks = {MakeBlock("Start", ktfx::BlockType::OnEvent),
                                        MakeBlock("Filter", ktfx::BlockType::Filter),
                                        MakeBlock("Order", ktfx::BlockType::OrderBuy)};
        // Saving and loading again makes the tests use a library read from block files, not the
        // objects built above.
        ktfx::SaveAllTo(blocks, Path(""));
        library_.LoadFolder(Path(""));
    }
    const ktfx::BlockSchema& Library() const { return library_; }

private:
    ktfx::BlockSchema library_;
};

TEST_F(SampleSourceTest, ASourceBecomesADiagramWithValuesArrowsAndItsDescription) {
    // The two leading # lines join into one description, and the blank line ends it. The blank
    // after 70 is deliberate: the value must come out trimmed.
    const std::string text =
        "# Buys when the filter passes,\n# twice.\n\n# Not part of the description.\n"
        "[s] Start\n-> f\n-> o\n\n[f] Filter\nLevel = 70 \n-> o\n[o] Order\n";
    const vexan::Diagram diagram = BuildSampleDiagram(ParseSampleSource(text), Library());
    ktfx::BlockList blocks;
    ktfx::CollectBlocks(ktfx::GenerationInputOf(diagram), blocks);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].name, "Start");
    // A successor is the block's id, its shape number and "();": Filter is shape 2, hence
    // "Fil2();".
    EXPECT_EQ(blocks[0].successors, (std::vector<std::string>{"Fil2();", "Ord3();"}));
    EXPECT_EQ(blocks[1].params[0].value, "70");
    EXPECT_EQ(blocks[1].successors, (std::vector<std::string>{"Ord3();"}));
    EXPECT_EQ(diagram.FindShape(1)->Kind(), vexan::ShapeKind::RLogic);
    // The order's shortest path from the start is one arrow, so it shares the filter's row.
    EXPECT_EQ(diagram.FindShape(3)->Position().y, diagram.FindShape(2)->Position().y);
    // Stays false if the diagram has no Text shape, so a lost description fails too.
    bool noted = false;
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() == vexan::ShapeKind::Text) noted = shape->Text() == "Buys when the filter passes, twice.";
    EXPECT_TRUE(noted);
}

TEST_F(SampleSourceTest, MistakesAreReportedWithTheirLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the source has no blocks"},
        {"Level = 3\n", "line 1: values and arrows belong after"},
        {"[s Start\n", "line 1: a block line needs"},
        {"[s] Start\n[s] Filter\n", "line 2: the label \"s\" is used twice"},
        {"[s] Start\n-> nowhere\n", "line 1: no block has the label \"nowhere\""},
        {"[s] Start\n[f] Filter\n-> nowhere\n", "line 2: no block has the label \"nowhere\""},  // f is not reached
        {"[s] Start\n-> f\n[f] Nothing\n", "line 3: no block is named \"Nothing\""},
        {"[s] Start\n-> f\n[f] Filter\nLevels = 3\n", "line 3: \"Filter\" has no parameter \"Levels\""},
        {"[f] Filter\n", "line 1: the first block must be a start block"},
        {"[s] Start\n-> t\n[t] Start\n", "line 3: only the first block may be a start block"},
        {"[s] Start\njust words\n", "line 2: expected \"Parameter = value\""},
    };
    // Either call may report the mistake, so both stand inside the try. ADD_FAILURE doesn't stop
    // the loop, and the trace names the source at fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            BuildSampleDiagram(ParseSampleSource(c.text), Library());
            ADD_FAILURE() << "accepted";
        } catch (const ktco::ExceptionCo& e) {
            // Compares a part of the message, so wording after the quoted text may change freely.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
