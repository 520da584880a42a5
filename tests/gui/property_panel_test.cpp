// The property panel in the main window: it follows the selection and the document, and each
// committed value is one undoable edit of the block text.

#include "app/property_panel.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <string>

#include "app/property_sheet.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/shape_painter.h"
#include "engine/block.h"
#include "screen_grab.h"
#include "window_fixture.h"

namespace vexan {
namespace {

class PropertyPanelTest : public vexan_test::WindowTest {
protected:
    // A start block and Max Trades Per Day joined by an arrow; the latter selected.
    void PlaceBlocks() {
        MainFrm& frame = *frame_;
        WxTextMeasurer measurer;
        frame.Document().Edit([&](Diagram& diagram) {
            start_ = diagram
                         .AddShape(Shape::NewBlock(ShapeKind::RLogic, "On Every Tick",
                                                   frame.Library().BlockText("On Every Tick"), {60, 40}, &measurer))
                         .Id();
            block_ =
                diagram
                    .AddShape(Shape::NewBlock(ShapeKind::Logic, "Max Trades Per Day",
                                              frame.Library().BlockText("Max Trades Per Day"), {60, 160}, &measurer))
                    .Id();
            diagram.AddShape(Shape::NewArrow(start_, block_));
        });
        frame.Canvas()->Select({block_});
        vexan_test::Settle();
    }

    wxPGProperty* Row(const std::string& label) {
        return frame_->Properties().Parameters()->GetPropertyByLabel(wxString::FromUTF8(label));
    }
    wxPGProperty* ExportedRow(const std::string& label) {
        return frame_->Properties().Exported()->GetPropertyByLabel(wxString::FromUTF8(label));
    }
    ktfx::Block BlockOnCanvas() const {
        return ktfx::Block::FromText(frame_->Document().Get().FindShape(block_)->BlockText());
    }
    std::string ValueOf(const std::string& param) const {
        for (const auto& p : BlockOnCanvas().params)
            if (p.name == param) return p.value;
        return "(none)";
    }

    ShapeId start_ = kNoShape;
    ShapeId block_ = kNoShape;
};

TEST_F(PropertyPanelTest, FollowsTheSelectionAndEachEditIsOneUndoableEdit) {
    MainFrm& frame = Start();
    PlaceBlocks();
    PropertyPanel& panel = frame.Properties();
    ASSERT_NE(Row("Name"), nullptr);
    EXPECT_EQ(Row("Name")->GetValueAsString(), "Max Trades Per Day");
    ASSERT_NE(Row("Maximum trades"), nullptr);
    EXPECT_EQ(Row("Maximum trades")->GetValue().GetLong(), 3);
    EXPECT_NE(std::string(panel.Comments()->GetValue().utf8_str()).find("Block developer: "), std::string::npos);
    vexan_test::KeepScreenshot(frame.Properties().Pane(), "property_panel.png");

    // An int edited to 7 is stored as "7" and marks the diagram modified.
    frame.Document().Saved(frame.Document().Path());
    frame.Properties().Parameters()->ChangePropertyValue(Row("Maximum trades"), 7);
    EXPECT_EQ(ValueOf("Maximum trades"), "7");
    EXPECT_TRUE(frame.Document().Modified());
    EXPECT_EQ(Row("Maximum trades")->GetValue().GetLong(), 7);

    // Undo brings the old value back, in the block and in the panel, also while the row is
    // selected (its editor shown, nothing typed).
    frame.Properties().Parameters()->SelectProperty(Row("Maximum trades"), true);
    frame.Canvas()->Undo();
    vexan_test::Settle();
    EXPECT_EQ(ValueOf("Maximum trades"), "3");
    ASSERT_NE(Row("Maximum trades"), nullptr);
    EXPECT_EQ(Row("Maximum trades")->GetValue().GetLong(), 3);
    EXPECT_EQ(frame.Properties().Parameters()->GetSelection(), Row("Maximum trades")) << "the row stays selected";
    EXPECT_FALSE(frame.Document().Modified()) << "back at the saved state";

    // Unchecking an exported parameter makes it fixed.
    ASSERT_NE(ExportedRow("Maximum trades"), nullptr);
    EXPECT_TRUE(ExportedRow("Maximum trades")->GetValue().GetBool());
    frame.Properties().Exported()->ChangePropertyValue(ExportedRow("Maximum trades"), false);
    for (const auto& p : BlockOnCanvas().params) {
        if (p.name == "Maximum trades") {
            EXPECT_EQ(p.scope, ktfx::ParamScope::Fixed);
        }
    }

    // Selecting the start block shows it; an arrow or nothing clears the panel.
    frame.Canvas()->Select({start_});
    EXPECT_EQ(Row("Name")->GetValueAsString(), "On Every Tick");
    frame.Canvas()->Select({});
    EXPECT_EQ(Row("Name"), nullptr);
    EXPECT_EQ(panel.Comments()->GetValue(), "");
}

TEST_F(PropertyPanelTest, RenamingTheBlockRenamesAndRefitsItsShape) {
    MainFrm& frame = Start();
    PlaceBlocks();
    const double width = frame.Document().Get().FindShape(block_)->Size().x;
    frame.Properties().Parameters()->ChangePropertyValue(Row("Name"), "Daily trade cap for the London session");
    const Shape& shape = *frame.Document().Get().FindShape(block_);
    EXPECT_EQ(shape.Text(), "Daily trade cap for the London session");
    EXPECT_EQ(BlockOnCanvas().name, "Daily trade cap for the London session");
    EXPECT_GT(shape.Size().x, width);
    // An empty name is refused: the block keeps the one it has.
    frame.Properties().Parameters()->ChangePropertyValue(Row("Name"), "   ");
    EXPECT_EQ(BlockOnCanvas().name, "Daily trade cap for the London session");
    frame.Canvas()->Undo();
    EXPECT_EQ(frame.Document().Get().FindShape(block_)->Text(), "Max Trades Per Day");
    EXPECT_EQ(frame.Document().Get().FindShape(block_)->Size().x, width);
}

// The panel is rebuilt on selection and document changes only: a repaint or a timer tick
// while the user types must leave the editor and its text alone.
TEST_F(PropertyPanelTest, AnEditInProgressSurvivesRepaintsAndTimers) {
    MainFrm& frame = Start();
    PlaceBlocks();
    wxPropertyGrid* grid = frame.Properties().Parameters();
    grid->SelectProperty(Row("Maximum trades"), true);
    vexan_test::Settle();
    auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue("12");  // as typed: the grid hears of it
    frame.Canvas()->Refresh();
    frame.Canvas()->Update();
    wxTimer timer;
    timer.StartOnce(10);
    wxMilliSleep(30);
    vexan_test::Settle(5);
    ASSERT_EQ(grid->GetEditorControl(), editor) << "the editor was destroyed";
    EXPECT_EQ(editor->GetValue(), "12");
    // Selecting another block commits the typed value to the block it was typed for.
    frame.Canvas()->Select({start_});
    EXPECT_EQ(ValueOf("Maximum trades"), "12");
}

TEST_F(PropertyPanelTest, ChangesMadeElsewhereShowAndGenerateUsesTheEditedValue) {
    MainFrm& frame = Start();
    PlaceBlocks();
    // A change of the block text outside the panel (as the exported-parameters dialog makes).
    ktfx::EditShapeBlock(frame.Document(), block_, SetParameter(0, "5"), nullptr);
    vexan_test::Settle();
    EXPECT_EQ(Row("Maximum trades")->GetValue().GetLong(), 5);

    frame.Properties().Parameters()->ChangePropertyValue(Row("Maximum trades"), 9);
    Command(MainFrm::ID_GENERATE);
    EXPECT_NE(SourceText().find("= 9;"), std::string::npos) << SourceText().substr(0, 2000);
}

}  // namespace
}  // namespace vexan
