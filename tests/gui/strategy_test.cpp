// A trader's first strategy, built only with the palette, the canvas and the property panel:
// the sample "MA Cross With Risk And Trailing" again from an empty diagram.

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/block_palette.h"
#include "app/property_panel.h"
#include "diagram/shape_geometry.h"
#include "diagram/ui/frame_canvas.h"
#include "engine/generation.h"
#include "gui_test_support.h"
#include "sample_source.h"
#include "window_fixture.h"

namespace vexan {
namespace {

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

class StrategyTest : public vexan_test::WindowTest {
protected:
    // Searches the tree depth first and returns the first item with this label. An unset start
    // item means the root, whose own text is never a match. When nothing fits, the result is an
    // invalid id, which Place reports.
    wxTreeItemId Item(const std::string& label, wxTreeItemId from = {}) {
        wxTreeCtrl& tree = *frame_->Palette().Tree();
        if (!from.IsOk()) from = tree.GetRootItem();
        if (Utf8(tree.GetItemText(from)) == label && from != tree.GetRootItem()) return from;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk();
             child = tree.GetNextChild(from, cookie))
            if (const wxTreeItemId found = Item(label, child); found.IsOk()) return found;
        return {};
    }

    void Mouse(wxEventType type, RealPoint at) {
        vexan_test::SendMouse(frame_->Canvas(), type, frame_->Canvas()->ToDevice(at));
    }

    // What the user does for one block: choose it in the tree, click the canvas, type its values.
    ShapeId Place(const SampleBlock& block, RealPoint at) {
        const wxTreeItemId item = Item(block.blockName);
        EXPECT_TRUE(item.IsOk()) << block.blockName;
        // The selection has to come before the click, because the chosen tree item decides which
        // block the click on the canvas puts down.
        frame_->Palette().Tree()->SelectItem(item);
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_UP, at);
        // The new block is expected to be the sole selection afterwards, which gives its id and
        // also fills the property grid that the next lines type into.
        const ShapeId placed = frame_->Selection().Single();
        EXPECT_NE(placed, kNoShape) << block.blockName;
        wxPropertyGrid* grid = frame_->Properties().Parameters();
        for (const auto& [label, text] : block.values) {
            wxPGProperty* row = grid->GetPropertyByLabel(wxString::FromUTF8(label));
            EXPECT_NE(row, nullptr) << block.blockName << ": " << label;
            // The checks here are the non-fatal kind, since a function that returns a value cannot
            // use ASSERT. A missing row therefore has to be skipped by hand.
            if (!row) continue;
            // The current value is the starting point, so the text is parsed into the type the row
            // already holds. StringToValue answers false when the text leaves the value as it was,
            // and then no change is sent. ChangePropertyValue validates and raises the change
            // event like an edit by hand.
            wxVariant value = row->GetValue();
            if (row->StringToValue(value, wxString::FromUTF8(text), wxPG_FULL_VALUE))
                grid->ChangePropertyValue(row, value);
        }
        return placed;
    }

    void Connect(ShapeId from, ShapeId to) {
        Command(MainFrm::ID_TOOL_LINE);
        const Diagram& diagram = frame_->Document().Get();
        // Both centres are taken from the boxes in the document, so the press and the release land
        // on the blocks wherever they were placed.
        const RealPoint source = BoxCentre(ShapeBox(*diagram.FindShape(from)));
        const RealPoint target = BoxCentre(ShapeBox(*diagram.FindShape(to)));
        Mouse(wxEVT_LEFT_DOWN, source);
        Mouse(wxEVT_LEFT_UP, target);
    }
};

// The blocks as generation collects them: order, block, every parameter and the successors.
std::vector<std::string> Collected(const Diagram& diagram) {
    ktfx::BlockList blocks;
    ktfx::CollectBlocks(ktfx::GenerationInputOf(diagram), blocks);
    std::vector<std::string> lines;
    for (const ktfx::Block& block : blocks) {
        // Each block becomes one line of the form "id name | param=value@scope | next: successor",
        // so a failed comparison shows readable text.
        std::string line = block.id + " " + block.name + " |";
        for (const ktfx::Param& param : block.params)
            line += " " + param.name + "=" + param.value + "@" + ktfx::ParamScopeText(param.scope);
        line += " | next:";
        // Taken by value, so trimming leaves the block itself alone. A successor such as
        // "Step_12();" loses everything after its last letter and becomes "Step".
        for (std::string successor : block.successors) {
            while (!successor.empty() && !std::isalpha(static_cast<unsigned char>(successor.back())))
                successor.pop_back();  // the shape id and "();" differ between the diagrams
            line += " " + successor;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(StrategyTest, TheMaCrossSampleRebuiltWithPaletteCanvasAndPropertiesGeneratesTheSameBlocks) {
    MainFrm& frame = Start();
    std::ifstream file(std::string(VEXAN_SOURCE_DIR) + "/samples/MA Cross With Risk And Trailing.ea4.txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const SampleSource sample = ParseSampleSource(text.str());
    // If the sample cannot be read there is nothing to rebuild, and two empty diagrams would
    // compare as equal further down.
    ASSERT_FALSE(sample.blocks.empty());

    std::map<std::string, ShapeId> placed;
    for (std::size_t i = 0; i < sample.blocks.size(); ++i) {
        const SampleBlock& block = sample.blocks[i];
        SCOPED_TRACE(block.label);
        // Four blocks to a row, 280 apart, with rows 150 apart. Block 5 is in column 1 of row 1,
        // so it goes to (340, 210). The integer division in i / 4 gives the row.
        placed[block.label] = Place(block, {60.0 + double(i % 4) * 280, 60.0 + double(i / 4) * 150});
    }
    // Arrows need a second pass, since a block may point to one that comes later in the sample and
    // has no shape id until everything is placed.
    for (const SampleBlock& block : sample.blocks)
        for (const std::string& next : block.arrows) Connect(placed[block.label], placed[next]);
    vexan_test::KeepScreenshot(&frame, "rebuilt-sample.png");

    // The start block is rounded, and the one-time hint was the only message.
    EXPECT_EQ(frame.Document().Get().FindShape(placed[sample.blocks[0].label])->Kind(), ShapeKind::RLogic);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find("Use this pane to select building block"), std::string::npos);

    const Diagram original = BuildSampleDiagram(sample, frame.Library());
    EXPECT_EQ(Collected(frame.Document().Get()), Collected(original));

    Command(MainFrm::ID_GENERATE);
    const std::string source = SourceText();
    EXPECT_NE(source.find("void OnTick()"), std::string::npos);
    EXPECT_NE(source.find("iMA(NULL, 0, 30, 0, MODE_EMA, PRICE_CLOSE, current + 1)"), std::string::npos);
    for (const std::string& message : shown_) EXPECT_EQ(message.find("ERROR."), std::string::npos) << message;
}

}  // namespace
}  // namespace vexan
