/*
 * Sends synthetic mouse and key events to the diagram canvas and checks the document, selection,
 * tool and pixels that result. The fixture's canvas edits one shared document: points are given in
 * diagram coordinates, converted to window pixels for the event, and the outcome is read back from
 * the document. A click that opens a modal dialog blocks, so the code that answers the dialog is
 * queued before the click. Other tests draw diagrams straight to bitmaps or run the template
 * dialog. The function at the end is the work of a second process, which the clipboard test starts
 * from this same binary.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/process.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagram/diagram_file.h"
#include "diagram/selection.h"
#include "diagram/shape_geometry.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/new_block_dialog.h"
#include "diagram/ui/new_diagram_dialog.h"
#include "diagram/ui/shape_painter.h"
#include "engine/block_schema.h"
#include "gui_test_support.h"

namespace fs = std::filesystem;
using namespace vexan;

namespace {

const std::string kSource = VEXAN_SOURCE_DIR;

// While the next modal dialog runs, finds it among the top-level windows and hands it to
// drive, which ends it. The modal loop processes the queued call once the dialog is up.
void WhenModalShows(std::function<void(wxDialog&)> drive, int tries = 200) {
    // CallAfter only queues the work, so this returns at once and the caller can go on to open the
    // dialog. The lambda holds copies because the arguments are gone by the time it runs.
    wxTheApp->CallAfter([drive, tries]() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                drive(*dialog);
                // Leaves the loop right after driving the dialog, as ending it may change the
                // window list being walked.
                return;
            }
        // Not up yet: wait 5 ms and queue another look, which lets the event loop work in between.
        // With 200 tries that makes 201 looks over about one second, after which the search stops.
        if (tries > 0) {
            wxMilliSleep(5);
            WhenModalShows(drive, tries - 1);
        }
    });
}

// Picks name in the next block picker; records what it listed.
void PickInNextPicker(const std::string& name, std::vector<std::string>* listed = nullptr) {
    // The list pointer is used later, from inside the modal loop, so the caller's vector must live
    // until the click that opens the picker has returned.
    WhenModalShows([name, listed](wxDialog& dialog) {
        auto* picker = dynamic_cast<frmNewBlock*>(&dialog);
        ASSERT_NE(picker, nullptr) << "the open dialog is not the block picker";
        if (listed)
            for (unsigned i = 0; i < picker->List()->GetCount(); ++i)
                listed->push_back(picker->List()->GetString(i).ToStdString());
        // A picker given no name is cancelled, after its entries have been recorded.
        if (name.empty()) {
            picker->EndModal(wxID_CANCEL);
            return;
        }
        // A name missing from the list fails the test without leaving the lambda, so the dialog is
        // still ended and the blocked click can return.
        EXPECT_TRUE(picker->List()->SetStringSelection(wxString::FromUTF8(name))) << name;
        picker->EndModal(wxID_OK);
    });
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_.LoadFolder(kSource + "/data/current_v7/ea4/defs");
        frame_ = new wxFrame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(900, 700));
        // The canvas is a child of the frame and goes with it. It works on the fixture's document
        // and library, which therefore have to outlive the frame.
        canvas_ = new FrameCanvas(frame_, document_, library_);
        canvas_->onToolModeChanged = [this](FrameCanvas::Tool mode) { toolChanges_.push_back(mode); };
        frame_->Show();
        // Gives the window a chance to be shown and laid out before the first event reaches the
        // canvas.
        wxYield();
    }
    void TearDown() override {
        frame_->Destroy();
        wxTheApp->ProcessIdle();  // deleted now, while the document it edits still exists
        wxYield();
    }

    void Mouse(wxEventType type, RealPoint at, bool ctrl = false) {
        vexan_test::SendMouse(canvas_, type, canvas_->ToDevice(at), ctrl);
    }
    void Click(RealPoint at, bool ctrl = false) {
        Mouse(wxEVT_LEFT_DOWN, at, ctrl);
        Mouse(wxEVT_LEFT_UP, at, ctrl);
    }
    // The event goes straight to the canvas's handler, so the canvas need not have the keyboard
    // focus.
    void Key(int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(canvas_);
        canvas_->GetEventHandler()->ProcessEvent(event);
    }
    // Reads the box as it is now, so a call after a move or a resize gives the new centre. The id
    // must exist in the document.
    RealPoint CentreOf(ShapeId id) { return BoxCentre(ShapeBox(*document_.Get().FindShape(id))); }

    ShapeId PlaceThroughPicker(FrameCanvas::Tool tool, RealPoint at, const std::string& name) {
        canvas_->SetToolMode(tool);
        // Has to precede the click, which does not return until the picker has been answered.
        PickInNextPicker(name);
        Click(at);
        // A newly placed block is selected, so its id is at the front of the selection. With an
        // empty selection the result is kNoShape.
        return canvas_->Selection().empty() ? kNoShape : canvas_->Selection().front();
    }
    // Draws the arrow in one press, drag and release. The click-click way of drawing is tried
    // separately in the first test.
    void Connect(ShapeId from, ShapeId to) {
        canvas_->SetToolMode(FrameCanvas::kToolArrow);
        Mouse(wxEVT_LEFT_DOWN, CentreOf(from));
        Mouse(wxEVT_MOTION, CentreOf(to));
        Mouse(wxEVT_LEFT_UP, CentreOf(to));
    }

    // Blocks come in the order the document holds them, which changes when a shape is selected and
    // brought to the front. The pointers are borrowed from the document.
    std::vector<const Shape*> Blocks() const {
        std::vector<const Shape*> blocks;
        for (const auto& shape : document_.Get().Shapes())
            if (shape->IsBlock()) blocks.push_back(shape.get());
        return blocks;
    }

    ktfx::BlockSchema library_;
    DiagramDocument document_;
    wxFrame* frame_ = nullptr;
    FrameCanvas* canvas_ = nullptr;
    // Tools reported by the canvas callback, in the order they came, stored as plain integers.
    std::vector<int> toolChanges_;
    // Measures text with the real font. Tests that compare box sizes pass it when they create
    // blocks, so the boxes fit their text from the start.
    WxTextMeasurer measurer_;
};

TEST_F(CanvasTest, StartBlockAndTwoBlocksPlacedThroughThePickerAndJoinedByArrows) {
    const std::vector<std::string> events = library_.EventBlockNames();
    const std::vector<std::string> actions = library_.ActionBlockNames();
    ASSERT_FALSE(events.empty());
    // Two different actions are needed: the second is placed first, so that a picker ignoring the
    // name and taking its first entry would be noticed.
    ASSERT_GE(actions.size(), 2u);

    // The start tool lists only start blocks; OK without touching the list takes the first.
    std::vector<std::string> listed;
    canvas_->SetToolMode(FrameCanvas::kToolStart);
    WhenModalShows([&listed](wxDialog& dialog) {
        auto* picker = dynamic_cast<frmNewBlock*>(&dialog);
        ASSERT_NE(picker, nullptr);
        for (unsigned i = 0; i < picker->List()->GetCount(); ++i)
            listed.push_back(picker->List()->GetString(i).ToStdString());
        picker->EndModal(wxID_OK);
    });
    // The point is chosen to show how the grid works: (43, 37) ends up at (40, 30), so coordinates
    // go down to the grid line. Rounding to the nearest one would have given 40 for the second.
    Click({43, 37});
    EXPECT_EQ(listed, events);
    // Stops here unless exactly one block exists, as the next line reads the first selected id.
    ASSERT_EQ(Blocks().size(), 1u);
    const ShapeId start = canvas_->Selection().at(0);
    EXPECT_EQ(document_.Get().FindShape(start)->Kind(), ShapeKind::RLogic);
    EXPECT_EQ(document_.Get().FindShape(start)->Text(), events.front());
    EXPECT_EQ(document_.Get().FindShape(start)->Position(), (RealPoint{40, 30})) << "placed on the grid";
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
    EXPECT_TRUE(document_.Modified());

    // A cancelled picker places nothing and keeps the tool; the block tool lists the actions.
    listed.clear();
    canvas_->SetToolMode(FrameCanvas::kToolBlock);
    PickInNextPicker("", &listed);
    Click({300, 40});
    EXPECT_EQ(listed, actions);
    EXPECT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolBlock);

    const ShapeId first = PlaceThroughPicker(FrameCanvas::kToolBlock, {40, 200}, actions[1]);
    const ShapeId second = PlaceThroughPicker(FrameCanvas::kToolBlock, {40, 380}, actions[0]);
    ASSERT_EQ(Blocks().size(), 3u);
    EXPECT_EQ(document_.Get().FindShape(first)->Kind(), ShapeKind::Logic);
    EXPECT_EQ(document_.Get().FindShape(first)->BlockText(), library_.BlockText(actions[1]));
    EXPECT_EQ(document_.Get().FindShape(second)->Text(), actions[0]);

    Connect(start, first);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
    // Click-click: released on the source, the arrow waits for a click on the target.
    canvas_->SetToolMode(FrameCanvas::kToolArrow);
    Click(CentreOf(first));
    // The second click completes the arrow begun by the first one, with the source taken from the
    // first click and the target from this one.
    Click(CentreOf(second));

    // Arrows are expected in the order they were drawn: start to first, then first to second.
    const std::vector<const Shape*> arrows = document_.Get().Arrows();
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0]->Source(), start);
    EXPECT_EQ(arrows[0]->Target(), first);
    EXPECT_EQ(arrows[1]->Source(), first);
    EXPECT_EQ(arrows[1]->Target(), second);
    EXPECT_EQ(arrows[0]->SourceArrow().className, "wxSFCircleArrow");
    EXPECT_EQ(arrows[0]->TargetArrow().className, "wxSFSolidArrow");
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
    EXPECT_NE(std::count(toolChanges_.begin(), toolChanges_.end(), FrameCanvas::kToolDesign), 0);

    // A shape is no target of its own arrow; a click on empty canvas drops the arrow and the
    // tool stays for another try, as after a cancelled picker.
    canvas_->SetToolMode(FrameCanvas::kToolArrow);
    Click(CentreOf(second));
    Click(CentreOf(second));
    Click({800, 600});
    EXPECT_EQ(document_.Get().Arrows().size(), 2u);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolArrow);
    // Joins the last block back to the start, closing a loop, which the canvas accepts. The arrow
    // is deleted again below, so the successors checked at the end form a plain chain.
    Click(CentreOf(second));
    Click(CentreOf(start));
    ASSERT_EQ(document_.Get().Arrows().size(), 3u);
    EXPECT_EQ(document_.Get().Arrows()[2]->Source(), second);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
    canvas_->Select({document_.Get().Arrows()[2]->Id()});
    canvas_->DeleteSelection();
    ASSERT_EQ(document_.Get().Arrows().size(), 2u);

    // The window as the trader sees it, kept as an artefact.
    canvas_->Select({first});
    canvas_->Refresh();
    canvas_->Update();
    wxYield();
    vexan_test::SaveWindowPicture(canvas_, "canvas-window.png");

    // The diagram round-trips with its arrows, as the generator reads it (ids are renumbered in
    // canvas order, which selecting changed, so the blocks are found by name).
    const Diagram reloaded = LoadDiagramFromText(SaveDiagramToText(document_.Get()));
    // Gathers the names of the blocks that the named block's arrows lead to. Names serve as keys
    // here, which works because the three blocks have different ones.
    const auto successors = [&reloaded](const std::string& name) {
        std::vector<std::string> names;
        for (const auto& shape : reloaded.Shapes())
            if (shape->IsBlock() && shape->Text() == name)
                for (ShapeId id : reloaded.OutgoingTargets(shape->Id()))
                    names.push_back(reloaded.FindShape(id)->Text());
        return names;
    };
    EXPECT_EQ(successors(events.front()), std::vector<std::string>{actions[1]});
    EXPECT_EQ(successors(actions[1]), std::vector<std::string>{actions[0]});
}

TEST_F(CanvasTest, WithCtrlHeldTheToolStaysForAnotherCopy) {
    const std::string name = library_.ActionBlockNames().at(0);
    canvas_->SetToolMode(FrameCanvas::kToolBlock);
    PickInNextPicker(name);
    // Ctrl is held for both the press and the release. The next click comes without it and puts
    // the canvas back into the design tool.
    Click({50, 50}, true);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolBlock);
    PickInNextPicker(name);
    Click({50, 200});
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
    ASSERT_EQ(Blocks().size(), 2u);
    EXPECT_EQ(Blocks()[0]->Text(), name);
    EXPECT_EQ(Blocks()[1]->Text(), name);
    EXPECT_EQ(canvas_->Selection(), std::vector<ShapeId>{Blocks()[1]->Id()}) << "the new block alone is selected";
}

TEST_F(CanvasTest, DeleteRemovesTheSelectedBlockWithItsArrowsAndEscapeEndsATool) {
    ShapeId ids[3];
    // The three blocks stand at (50, 50), (50, 200) and (50, 350), joined in a chain, so both
    // arrows touch the middle one.
    document_.Edit([&](Diagram& d) {
        for (int i = 0; i < 3; ++i)
            ids[i] =
                d.AddShape(Shape::NewBlock(ShapeKind::Logic, "B" + std::to_string(i), "", {50, 50.0 + 150 * i})).Id();
        d.AddShape(Shape::NewArrow(ids[0], ids[1]));
        d.AddShape(Shape::NewArrow(ids[1], ids[2]));
    });
    // Marks the set-up as saved, so that a modified document later on can be put down to the
    // action under test.
    document_.Saved(document_.Path());
    // The document was filled without the canvas taking part, so the canvas is told to start over
    // from its contents.
    canvas_->DiagramReplaced();

    int selectionChanges = 0;
    canvas_->SharedSelection().Subscribe([&](const std::vector<ShapeId>&) { ++selectionChanges; });
    Click(CentreOf(ids[1]));
    ASSERT_EQ(canvas_->Selection(), std::vector<ShapeId>{ids[1]});
    EXPECT_EQ(selectionChanges, 1);
    // Arrow keys move by a grid cell when the grid is used, each press one edit.
    Key(WXK_RIGHT);
    Key(WXK_DOWN);
    // The middle block began at (50, 200). One step of 10 to the right and one of 10 down give
    // (60, 210).
    EXPECT_EQ(document_.Get().FindShape(ids[1])->Position(), (RealPoint{60, 210}));
    EXPECT_TRUE(document_.Modified());
    // Moving has just modified the document. Saving again here makes the later check speak for the
    // deletion alone.
    document_.Saved(document_.Path());
    Key(WXK_DELETE);
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_EQ(document_.Get().FindShape(ids[1]), nullptr);
    EXPECT_NE(document_.Get().FindShape(ids[0]), nullptr);
    EXPECT_NE(document_.Get().FindShape(ids[2]), nullptr);
    // Both arrows had an end at the deleted block, so neither may remain, although their other
    // ends still exist.
    EXPECT_TRUE(document_.Get().Arrows().empty());
    EXPECT_TRUE(document_.Modified());
    EXPECT_TRUE(canvas_->Selection().empty());

    // Delete with nothing selected changes nothing.
    document_.Saved(document_.Path());
    Key(WXK_DELETE);
    EXPECT_FALSE(document_.Modified());

    // Escape leaves a placement tool and a half-drawn arrow.
    for (FrameCanvas::Tool tool : {FrameCanvas::kToolBlock, FrameCanvas::kToolStart, FrameCanvas::kToolNote}) {
        canvas_->SetToolMode(tool);
        Key(WXK_ESCAPE);
        EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign) << tool;
    }
    canvas_->SetToolMode(FrameCanvas::kToolArrow);
    Mouse(wxEVT_LEFT_DOWN, CentreOf(ids[0]));
    Key(WXK_ESCAPE);
    // If Escape had left the arrow pending, this click on another block would have completed it as
    // the second half of a click-click arrow.
    Click(CentreOf(ids[2]));
    EXPECT_TRUE(document_.Get().Arrows().empty());
    EXPECT_FALSE(document_.Modified());
}

TEST_F(CanvasTest, DraggingMovesInWholeGridStepsAsOneEditAndViewSettingsLeaveTheFileUnmodified) {
    ShapeId a = kNoShape, b = kNoShape;
    document_.Edit([&](Diagram& d) {
        a = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "A", "", {100, 100})).Id();
        b = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "", {400, 100})).Id();
    });
    document_.Saved(document_.Path());
    canvas_->DiagramReplaced();
    // Taken before the drag and kept, because the later points are offsets from where the mouse
    // went down.
    const RealPoint grab = CentreOf(a);
    Click(grab);  // selecting brings it to the front, which is no edit
    EXPECT_FALSE(document_.Modified());
    int edits = 0;
    // Counts edits and leaves out other kinds of change, such as saving. The comparison adds 1 or
    // 0.
    document_.Subscribe([&](const DocumentChange& change) { edits += change.kind == DocumentChange::Kind::Edited; });

    Mouse(wxEVT_LEFT_DOWN, grab);
    Mouse(wxEVT_MOTION, {grab.x + 13, grab.y + 4});
    Mouse(wxEVT_MOTION, {grab.x + 27, grab.y + 36});
    EXPECT_EQ(document_.Get().FindShape(a)->Position(), (RealPoint{100, 100})) << "unchanged until release";
    Mouse(wxEVT_LEFT_UP, {grab.x + 27, grab.y + 36});
    // The mouse moved by (27, 36) in all. Whole steps of 10 make that (20, 30), so the block goes
    // from (100, 100) to (120, 130). The two motions together count as one edit.
    EXPECT_EQ(document_.Get().FindShape(a)->Position(), (RealPoint{120, 130}));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(document_.Modified());

    // Shift-click adds to the selection; a rubber band from empty canvas takes whole boxes.
    Mouse(wxEVT_LEFT_DOWN, {5, 5});
    Mouse(wxEVT_MOTION, {300, 300});
    Mouse(wxEVT_LEFT_UP, {300, 300});
    // The band runs from (5, 5) to (300, 300). A now starts at (120, 130) and lies inside it,
    // while B starts at x = 400.
    EXPECT_EQ(canvas_->Selection(), std::vector<ShapeId>{a});

    // Saved first, so the check after the view changes shows that scale, grid and hover colour do
    // not mark the document as modified.
    document_.Saved(document_.Path());
    canvas_->SetScale(1.5);
    canvas_->SetGrid(false);
    canvas_->SetHoverColour({255, 0, 0, 255});
    EXPECT_FALSE(document_.Modified());
    EXPECT_DOUBLE_EQ(document_.Get().Settings().scale, 1.5);
    EXPECT_EQ(document_.Get().Settings().style, 1011);
    EXPECT_EQ(document_.Get().Settings().hoverColour, (Colour{255, 0, 0, 255}));

    // At scale 1.5 without the grid, clicks map back to diagram coordinates exactly.
    Click(CentreOf(b));
    EXPECT_EQ(canvas_->Selection(), std::vector<ShapeId>{b});
    Mouse(wxEVT_LEFT_DOWN, CentreOf(b));
    // The centre is read again for each event, yet it stays the same point, because the document
    // keeps the old position until the button is released.
    Mouse(wxEVT_MOTION, {CentreOf(b).x + 7, CentreOf(b).y + 3});
    Mouse(wxEVT_LEFT_UP, {CentreOf(b).x + 7, CentreOf(b).y + 3});
    const RealPoint moved = document_.Get().FindShape(b)->Position();
    // Without the grid the block follows the mouse: 400 + 7 = 407. The tolerance is needed because
    // the mouse sits on whole pixels, and at scale 1.5 one pixel is about 0.67 diagram units.
    EXPECT_NEAR(moved.x, 407, 1);
    EXPECT_NEAR(moved.y, 103, 1);

    // Undo brings the shapes back but keeps the view: scale, grid and the hover colour.
    canvas_->Undo();
    canvas_->Undo();  // back before both drags, to a state made before the view changed
    EXPECT_EQ(document_.Get().FindShape(a)->Position(), (RealPoint{100, 100}));
    EXPECT_EQ(document_.Get().FindShape(b)->Position(), (RealPoint{400, 100}));
    EXPECT_DOUBLE_EQ(document_.Get().Settings().scale, 1.5);
    EXPECT_EQ(document_.Get().Settings().style, 1011);
    ASSERT_NE(document_.Get().FindShape(a)->FindProperty("hover_color"), nullptr);
    // Shapes carry the hover colour as text of their own. Undo brings back shapes from before the
    // colour changed, so the current colour has to be put into them again.
    EXPECT_EQ(document_.Get().FindShape(a)->FindProperty("hover_color")->text, "255,0,0,255");
}

TEST_F(CanvasTest, DraggingAnEdgeHandleScalesTheTextAndKeepsTheOppositeEdge) {
    canvas_->SetGrid(false);
    struct Case {
        // The edges have the odd numbers, clockwise from the top: 1 top, 3 right, 5 bottom, 7
        // left.
        int handle;  // as HandleBoxes orders them
        RealPoint drag;
        // Whether the font is expected to get larger. The corner case ends before this is looked
        // at.
        bool grows;
    } cases[] = {
        {3, {60, 0}, true},    // right
        {5, {0, 30}, true},    // bottom
        {7, {-60, 0}, true},   // left: the right edge stays
        {1, {0, -30}, true},   // top: the bottom edge stays
        {3, {-40, 0}, false},  // right, narrower
        {4, {60, 60}, false},  // a corner changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        ShapeId id = kNoShape;
        // Each case begins with an empty diagram, so a size left by one drag cannot influence the
        // next.
        document_.Reset(Diagram(), "");
        document_.Edit([&](Diagram& d) {
            id = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "Resize Me", "", {200, 200}, &measurer_)).Id();
        });
        // The new diagram brings its own settings, so the grid has to be turned off again for each
        // case.
        document_.Edit([&](Diagram& d) { d.Settings().SetGrid(false); });
        canvas_->DiagramReplaced();
        // A copy, since the drag changes the shape in the document and the old box and font are
        // needed for comparison.
        const Shape before = *document_.Get().FindShape(id);
        canvas_->Select({id});
        const Box handle = HandleBoxes(ShapeBox(before))[c.handle];
        // Three units in from the handle's top left corner, to press inside the handle and not on
        // its rim.
        const RealPoint grab{handle.x + 3, handle.y + 3};
        Mouse(wxEVT_LEFT_DOWN, grab);
        Mouse(wxEVT_MOTION, {grab.x + c.drag.x, grab.y + c.drag.y});
        Mouse(wxEVT_LEFT_UP, {grab.x + c.drag.x, grab.y + c.drag.y});
        const Shape& after = *document_.Get().FindShape(id);
        const int points = after.TextFont().PointSize();
        if (c.handle == 4) {
            EXPECT_EQ(points, before.TextFont().PointSize());
            EXPECT_EQ(after.Size(), before.Size());
            continue;
        }
        if (c.grows) {
            EXPECT_GT(points, before.TextFont().PointSize());
        } else {
            EXPECT_LT(points, before.TextFont().PointSize());
        }
        // The box is fitted to the rescaled text, and the edge opposite the handle stays.
        EXPECT_EQ(after.Size().x, measurer_.Measure(after.Text(), after.TextFont()).width + 15);
        // From here on, a is the box after the drag and b the one before it. A left or top drag
        // has to move the position to keep the far edge, while a right or bottom drag leaves the
        // position alone.
        const Box a = ShapeBox(after), b = ShapeBox(before);
        if (c.handle == 7) {
            EXPECT_DOUBLE_EQ(a.Right(), b.Right());
        }
        if (c.handle == 1) {
            EXPECT_DOUBLE_EQ(a.Bottom(), b.Bottom());
        }
        if (c.handle == 3 || c.handle == 5) {
            EXPECT_EQ(after.Position(), before.Position());
        }
    }
}

TEST_F(CanvasTest, RubberBandTakesWholeShapesWithTheirArrowsAndTheFrameScalesThemAsOneEdit) {
    canvas_->SetGrid(false);
    ShapeId a = kNoShape, b = kNoShape, c = kNoShape, ab = kNoShape, bc = kNoShape;
    document_.Edit([&](Diagram& d) {
        a = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "A", "", {100, 100}, &measurer_)).Id();
        b = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "", {100, 250}, &measurer_)).Id();
        c = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "C", "", {400, 250}, &measurer_)).Id();
        ab = d.AddShape(Shape::NewArrow(a, b)).Id();
        bc = d.AddShape(Shape::NewArrow(b, c)).Id();  // leaves the band with C
    });
    canvas_->DiagramReplaced();
    document_.Saved(document_.Path());

    // A click brings the block to the front, which is no edit.
    Click(CentreOf(a));
    // The end of the shape list is the front of the canvas, so a block brought forward becomes the
    // last entry.
    EXPECT_EQ(document_.Get().Shapes().back()->Id(), a);
    EXPECT_FALSE(document_.Modified());

    // From empty canvas around A and B only: both blocks and the arrow between them.
    Mouse(wxEVT_LEFT_DOWN, {60, 60});
    Mouse(wxEVT_MOTION, {300, 330});
    Mouse(wxEVT_LEFT_UP, {300, 330});
    // The shapes were added as a, b, c, ab, bc. The click moved a to the end, giving b, c, ab, bc,
    // a. C starts at x = 400, outside the band, so c and its arrow bc drop out and b, ab, a
    // remain.
    EXPECT_EQ(canvas_->Selection(), (std::vector<ShapeId>{b, ab, a}));  // in the order the canvas holds them

    // The frame 5 pixels around them; its right handle stretches both blocks' text by the
    // frame's factor, the left edge stays, and it is one edit.
    const std::optional<Box> frame = SelectionFrame(document_.Get(), canvas_->Selection());
    ASSERT_TRUE(frame);
    // Both blocks start at x = 100 and the frame lies 5 further out, hence 95.
    EXPECT_DOUBLE_EQ(frame->x, 95);
    EXPECT_DOUBLE_EQ(frame->y, 95);
    // Copies, because the drag rewrites both shapes and the factor is checked against the old
    // values.
    const Shape beforeA = *document_.Get().FindShape(a), beforeB = *document_.Get().FindShape(b);
    const Box handle = HandleBoxes(*frame)[3];
    const RealPoint grab{handle.x + 3, handle.y + 3};

    // The handle under the mouse is filled in the hover colour.
    const auto handleColour = [&] {
        // Draws the canvas afresh and reads the pixel at the same point that the mouse uses, so
        // calls before and after the motion can be compared.
        const wxImage picture = canvas_->Picture().ConvertToImage();
        const wxPoint p = canvas_->ToDevice(grab);
        return Colour{picture.GetRed(p.x, p.y), picture.GetGreen(p.x, p.y), picture.GetBlue(p.x, p.y), 255};
    };
    EXPECT_EQ(handleColour(), (Colour{0, 0, 0, 255}));
    Mouse(wxEVT_MOTION, grab);
    EXPECT_EQ(handleColour(), document_.Get().Settings().hoverColour);
    int edits = 0;
    document_.Subscribe([&](const DocumentChange& change) { edits += change.kind == DocumentChange::Kind::Edited; });
    Mouse(wxEVT_LEFT_DOWN, grab);
    // The right handle moves by the frame's own width while the left edge stays, so the factor is
    // exactly 2.
    Mouse(wxEVT_MOTION, {grab.x + frame->width, grab.y});  // twice as wide
    Mouse(wxEVT_LEFT_UP, {grab.x + frame->width, grab.y});
    EXPECT_EQ(edits, 1);
    for (const auto& [id, before] : {std::pair{a, beforeA}, std::pair{b, beforeB}}) {
        const Shape& after = *document_.Get().FindShape(id);
        EXPECT_EQ(after.TextFont().PointSize(), before.TextFont().PointSize() * 2);
        // The box follows the text: its width is the measured text width plus 15, so text 40 wide
        // gives a box of 55. It is therefore not simply twice the old width.
        EXPECT_EQ(after.Size().x, measurer_.Measure(after.Text(), after.TextFont()).width + 15);
        // Positions are scaled from the frame's left edge: a block at 100 goes to 95 + (100 - 95)
        // * 2 = 105.
        EXPECT_DOUBLE_EQ(after.Position().x, 95 + (before.Position().x - 95) * 2);
    }
    EXPECT_EQ(document_.Get().FindShape(c)->Position(), (RealPoint{400, 250}));
    canvas_->Undo();
    EXPECT_EQ(document_.Get().FindShape(a)->TextFont(), beforeA.TextFont());
    EXPECT_EQ(document_.Get().FindShape(bc)->Source(), b);
}

TEST_F(CanvasTest, CopiedShapesPasteSelectedHereAndIntoAnotherRunningProgram) {
    const ShapeId start = PlaceThroughPicker(FrameCanvas::kToolStart, {100, 100}, library_.EventBlockNames().front());
    const ShapeId block = PlaceThroughPicker(FrameCanvas::kToolBlock, {100, 250}, library_.ActionBlockNames().front());
    Connect(start, block);
    // Only the two blocks are selected. The arrow between them is expected to come along in the
    // copy, as both its ends do.
    canvas_->Select({start, block});
    canvas_->Copy();
    const std::string blockText = document_.Get().FindShape(block)->BlockText();

    // The other program is this test binary started again; the clipboard is served from here
    // while it runs.
    const fs::path out = fs::temp_directory_path() / ("vexan-paste-" + std::to_string(wxGetProcessId()) + ".ea4");
    // Removes a leftover of the same name, so that a file found later was written by this run. The
    // process id in the name keeps parallel runs apart.
    fs::remove(out);
    // The object lives on the stack. The inherited OnTerminate deletes the object when nobody
    // handles its event, so the override just notes the end and the exit status.
    struct Child : wxProcess {
        bool ended = false;
        int status = -1;
        void OnTerminate(int, int code) override {
            ended = true;
            status = code;
        }
    } child;
    // On Linux this link leads to the running binary, so the child is the same build as the test.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string option = "--paste-into=" + out.string();
    const char* argv[] = {exe.c_str(), option.c_str(), nullptr};
    // Started without waiting, because this process has to keep handling events: the child gets
    // the clipboard's contents from it.
    const long pid = wxExecute(argv, wxEXEC_ASYNC, &child);
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 6000 && !child.ended; ++i) {
        // Yielding both answers the child's clipboard requests and delivers the notice that it has
        // ended. With 5 ms a round, the loop allows at least 30 seconds.
        wxYield();
        wxMilliSleep(5);
    }
    if (!child.ended) {
        wxProcess::Kill(int(pid), wxSIGKILL);
        for (int i = 0; i < 200 && !child.ended; ++i) wxYield(), wxMilliSleep(5);
        if (!child.ended) child.Detach();
        FAIL() << "the pasting program did not finish";
    }
    ASSERT_EQ(child.status, 0);
    const Diagram pasted = LoadDiagram(out.string());
    fs::remove(out);
    std::vector<const Shape*> blocks, arrows;
    // Sorts the shapes into two lists and keeps their order within each, so the start block is
    // expected first and the action second.
    for (const auto& shape : pasted.Shapes()) (shape->IsBlock() ? blocks : arrows).push_back(shape.get());
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(blocks[1]->BlockText(), blockText);
    EXPECT_EQ(arrows[0]->Source(), blocks[0]->Id());
    EXPECT_EQ(arrows[0]->Target(), blocks[1]->Id());

    // Here the copies come selected, under new ids.
    EXPECT_EQ(canvas_->Paste(), "");
    // Two blocks and the arrow between them make three.
    EXPECT_EQ(canvas_->Selection().size(), 3u);
    for (ShapeId id : canvas_->Selection()) EXPECT_TRUE(id != start && id != block) << id;
}

TEST_F(CanvasTest, ASelectedArrowsEndDraggedToAnotherBlockMovesThereAsOneEdit) {
    canvas_->SetGrid(false);
    ShapeId a = kNoShape, b = kNoShape, c = kNoShape, arrow = kNoShape;
    document_.Edit([&](Diagram& d) {
        a = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "A", "", {100, 100}, &measurer_)).Id();
        b = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "", {100, 300}, &measurer_)).Id();
        c = d.AddShape(Shape::NewBlock(ShapeKind::Logic, "C", "", {400, 300}, &measurer_)).Id();
        arrow = d.AddShape(Shape::NewArrow(a, b)).Id();
    });
    canvas_->DiagramReplaced();
    const auto dragEnd = [&](bool target, RealPoint to) {
        canvas_->Select({arrow});
        // The path is worked out anew for each drag, since the previous one may have moved an end.
        // Its first point is at the source and its last at the target.
        const std::vector<RealPoint> path = ArrowPath(document_.Get(), *document_.Get().FindShape(arrow));
        const RealPoint from = target ? path.back() : path.front();
        Mouse(wxEVT_LEFT_DOWN, from);
        Mouse(wxEVT_MOTION, to);
        Mouse(wxEVT_LEFT_UP, to);
    };
    int edits = 0;
    document_.Subscribe([&](const DocumentChange& change) { edits += change.kind == DocumentChange::Kind::Edited; });
    dragEnd(true, CentreOf(c));
    EXPECT_EQ(document_.Get().FindShape(arrow)->Target(), c);
    EXPECT_EQ(edits, 1);
    dragEnd(true, {700, 600});    // empty canvas
    // Accepting this would leave the arrow with the same block at both ends. Like the drop on
    // empty canvas it is refused, and the edit count stays at 1.
    dragEnd(false, CentreOf(c));  // onto its own target
    EXPECT_EQ(document_.Get().FindShape(arrow)->Source(), a);
    EXPECT_EQ(document_.Get().FindShape(arrow)->Target(), c);
    EXPECT_EQ(edits, 1);
    dragEnd(false, CentreOf(b));
    EXPECT_EQ(document_.Get().FindShape(arrow)->Source(), b);
    // Two drags succeeded, so two steps back are enough: the first returns the source to a, the
    // second returns the target to b. The refused drags left no steps of their own.
    canvas_->Undo();
    canvas_->Undo();
    EXPECT_EQ(document_.Get().FindShape(arrow)->Source(), a);
    EXPECT_EQ(document_.Get().FindShape(arrow)->Target(), b);
    EXPECT_EQ(document_.Get().FindShape(a)->Position(), (RealPoint{100, 100})) << "no block moved";
}

TEST_F(CanvasTest, ALargeDiagramZoomedOutStillHitsTheRightBlockAndSelectsByBand) {
    const std::vector<std::string> names = library_.ActionBlockNames();
    std::vector<ShapeId> ids;
    document_.Edit([&](Diagram& d) {
        for (int i = 0; i < 1000; ++i) {
            const std::string& name = names[size_t(i) % names.size()];
            // 25 columns, 220 apart, by 40 rows, 110 apart. The block with index 132 is in column
            // 7 of row 5 and starts at (1560, 570).
            const RealPoint at{20.0 + (i % 25) * 220, 20.0 + (i / 25) * 110};
            ids.push_back(
                d.AddShape(Shape::NewBlock(ShapeKind::Logic, name, library_.BlockText(name), at, &measurer_)).Id());
        }
        // Chains all blocks with 999 arrows, including the long ones from the end of a row to the
        // start of the next. Writing i + 1 < size avoids subtracting from an unsigned zero.
        for (size_t i = 0; i + 1 < ids.size(); ++i) d.AddShape(Shape::NewArrow(ids[i], ids[i + 1]));
    });
    canvas_->DiagramReplaced();
    // At this scale one pixel covers more than three diagram units, so a small error in converting
    // the point would show. The block clicked below starts near pixel (468, 171), inside the
    // window.
    canvas_->SetScale(0.3);
    const ShapeId target = ids[5 * 25 + 7];
    Click(CentreOf(target));
    EXPECT_EQ(canvas_->Selection(), std::vector<ShapeId>{target});
    canvas_->Refresh();
    canvas_->Update();
    wxYield();
    EXPECT_TRUE(canvas_->Picture().SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/canvas-large.png", wxBITMAP_TYPE_PNG));

    // A band over two rows of three blocks takes them and the arrows within each row, and the
    // arrow from the third block of the second row onwards when it ends inside too.
    canvas_->SetScale(1.0);
    // Starts as an empty box at (10, 10), outside the first block, and grows until it reaches one
    // unit past the right and bottom edges of the six blocks. Each of them then lies wholly
    // inside.
    Box reach{10, 10, 0, 0};
    for (size_t i : {0, 1, 2, 25, 26, 27}) {
        const Box box = ShapeBox(*document_.Get().FindShape(ids[i]));
        reach.width = std::max(reach.width, box.Right() + 1 - reach.x);
        reach.height = std::max(reach.height, box.Bottom() + 1 - reach.y);
    }
    Mouse(wxEVT_LEFT_DOWN, {reach.x, reach.y});
    Mouse(wxEVT_MOTION, {reach.Right(), reach.Bottom()});
    Mouse(wxEVT_LEFT_UP, {reach.Right(), reach.Bottom()});
    // The mouse must select the same shapes, in the same order, as the geometry function does for
    // this box. The counts below check the contents independently of that function.
    EXPECT_EQ(canvas_->Selection(), BandSelection(document_.Get(), reach));
    size_t blocks = 0;
    for (ShapeId id : canvas_->Selection()) blocks += document_.Get().FindShape(id)->IsBlock() ? 1 : 0;
    EXPECT_EQ(blocks, 6u);
    // Four arrows lie within the rows: 0 to 1, 1 to 2, 25 to 26 and 26 to 27. Those from 2 to 3
    // and from 27 to 28 end outside the band.
    EXPECT_GE(canvas_->Selection().size(), 6u + 4u);
    canvas_->Refresh();
    canvas_->Update();
    wxYield();
    EXPECT_TRUE(
        canvas_->Picture().SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/canvas-selection.png", wxBITMAP_TYPE_PNG));
}

TEST_F(CanvasTest, OddStoredScalesAndFarAwayShapesStillDrawAndRespond) {
    // Zero, a negative number, not-a-number, a huge and a tiny scale: whatever is stored, the
    // canvas must work with a finite scale above zero.
    for (double stored : {0.0, -2.0, std::nan(""), 1e9, 0.001}) {
        SCOPED_TRACE(stored);
        Diagram diagram;
        diagram.Settings().scale = stored;
        // A block this far out would make a bitmap that covers the whole diagram enormous, which
        // is what the limit of 4096 pixels on each side is tested against.
        diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "Far", "", {9e8, 9e8}));
        const ShapeId near = diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "Near", "", {20, 20})).Id();
        document_.Reset(diagram, "");
        canvas_->DiagramReplaced();
        canvas_->Refresh();
        canvas_->Update();
        EXPECT_TRUE(std::isfinite(canvas_->Scale()));
        EXPECT_GT(canvas_->Scale(), 0);
        // The centre is converted with the scale the canvas really uses, so the nearby block must
        // be hit even when the stored scale was useless.
        Click(CentreOf(near));
        EXPECT_EQ(canvas_->Selection(), std::vector<ShapeId>{near});
        const wxBitmap bitmap = DrawDiagramBitmap(document_.Get(), canvas_->Scale());
        EXPECT_TRUE(bitmap.IsOk());
        EXPECT_LE(bitmap.GetWidth(), 4096);
        EXPECT_LE(bitmap.GetHeight(), 4096);
    }
}

TEST_F(CanvasTest, ATextNoteIsPlacedWithTheEnteredText) {
    canvas_->SetToolMode(FrameCanvas::kToolNote);
    WhenModalShows([](wxDialog& dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetValue(), "Your text here");
        entry->SetValue("Buy only\nin the London session");
        entry->EndModal(wxID_OK);
    });
    Click({200, 200});
    ASSERT_EQ(document_.Get().Shapes().size(), 1u);
    const Shape& note = *document_.Get().Shapes().front();
    EXPECT_EQ(note.Kind(), ShapeKind::Text);
    EXPECT_EQ(note.Text(), "Buy only\nin the London session");
    EXPECT_GT(note.Size().x, 100) << "fitted with the real font";
    EXPECT_TRUE(document_.Modified());

    // A double click on the note edits its text, starting from it, as one edit; Cancel keeps it.
    const ShapeId id = note.Id();
    // A copy taken now, because the size before the edit is compared with the refitted one
    // afterwards.
    const Shape placed = note;
    std::vector<std::string> offered;
    // Replaces the text dialog, so the double clicks below do not block. The first call returns a
    // new text, and the second returns nothing, which stands for Cancel.
    canvas_->askNoteText = [&](const std::string& initial) -> std::optional<std::string> {
        offered.push_back(initial);
        return offered.size() == 1 ? std::optional<std::string>("Sell only") : std::nullopt;
    };
    // A double click arrives as GTK reports it: press, release, a second press, then the double
    // click itself and the last release. The second round is the one that gets cancelled.
    for (int i = 0; i < 2; ++i) {
        // Worked out again in each round, because the note is narrower after its text has been
        // shortened.
        const RealPoint at = CentreOf(id);
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_UP, at);
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_DCLICK, at);
        Mouse(wxEVT_LEFT_UP, at);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Buy only\nin the London session", "Sell only"}));
    EXPECT_EQ(document_.Get().FindShape(id)->Text(), "Sell only");
    EXPECT_LT(document_.Get().FindShape(id)->Size().x, placed.Size().x) << "refitted";
    // One step back restores the first text, so the change was a single edit and the cancelled
    // round added none.
    canvas_->Undo();
    EXPECT_EQ(document_.Get().FindShape(id)->Text(), "Buy only\nin the London session");
}

// Fraction of pixels in the box that differ from the colour.
double Differing(const wxImage& image, wxRect box, wxColour colour) {
    // Clipped to the picture first, as reading a pixel outside it is not allowed.
    box.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    int differing = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (image.GetRed(x, y) != colour.Red() || image.GetGreen(x, y) != colour.Green() ||
                image.GetBlue(x, y) != colour.Blue())
                ++differing;
    // A pixel counts as soon as one channel is off, so 8 such pixels in a box of 200 give 0.04. A
    // box that is empty after clipping gives 0, which also avoids dividing by zero.
    return box.IsEmpty() ? 0 : double(differing) / (box.width * box.height);
}

TEST(PainterTest, EveryFixtureAndSampleDiagramLoadsAndDrawsItsBlocks) {
    WxTextMeasurer measurer;
    std::vector<fs::path> files;
    for (const char* folder : {"/tests/fixtures/diagrams", "/data/templates"})
        for (const auto& entry : fs::directory_iterator(kSource + folder)) files.push_back(entry.path());
    // A directory listing has no fixed order. Sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 3u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        LoadOptions options;
        // With a real measurer the loader can fit boxes to the fonts used for drawing, on which
        // the overflow check below depends.
        options.measurer = &measurer;
        Diagram diagram;
        ASSERT_NO_THROW(diagram = LoadDiagram(file.string(), options));
        const wxImage image = DrawDiagramBitmap(diagram, 1.0).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        fs::create_directories(std::string(VEXAN_ARTEFACT_DIR) + "/drawn");
        image.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/drawn/" + file.filename().string() + ".png",
                       wxBITMAP_TYPE_PNG);
        for (const auto& shape : diagram.Shapes()) {
            if (!shape->IsBlock()) continue;
            const Box box = ShapeBox(*shape);
            // The box is white inside, its name drawn in it, its border on the edge.
            const wxRect inner(int(box.x) + 2, int(box.y) + 2, int(box.width) - 4, int(box.height) - 4);
            // Leaving out two pixels on each side keeps the border from being counted as text.
            // Between 2 and 70 percent of the inside must differ from white: less means no name
            // was drawn, more means no white filling.
            EXPECT_GT(Differing(image, inner, *wxWHITE), 0.02) << shape->Text() << ": no text drawn";
            EXPECT_LT(Differing(image, inner, *wxWHITE), 0.7) << shape->Text() << ": not filled white";
            // An arrow may end on the left edge's middle: of three points there, the darkest.
            const int mid = int(box.y + box.height / 2);
            // The sum of the three channels, from 0 for black to 765 for white. It starts at
            // white, so any darker pixel replaces it.
            int darkest = 3 * 255;
            for (int y : {mid - 7, mid, mid + 7})
                darkest = std::min(darkest, image.GetRed(int(box.x), y) + image.GetGreen(int(box.x), y) +
                                                image.GetBlue(int(box.x), y));
            EXPECT_LT(darkest, 200) << shape->Text() << ": no border";
            // The text stays inside: no white text background beyond the right border.
            const wxRect beyond(int(box.Right()) + 6, int(box.y) + 7, 4, int(box.height) - 15);
            // The strip is 4 pixels wide and starts 6 past the right edge. Text is drawn on white
            // and the surroundings are not white, so a single white pixel there means that text
            // ran over.
            EXPECT_EQ(Differing(image, beyond, *wxWHITE), 1.0) << shape->Text() << ": text overflows its box";
        }
    }
}

TEST(PainterTest, MeasurementFollowsTheShapesFont) {
    const WxTextMeasurer measurer;
    const TextExtent small = measurer.Measure("Trailing Stop", Font::FromDescription("Sans 10"));
    const TextExtent large = measurer.Measure("Trailing Stop", Font::FromDescription("Sans 20"));
    const TextExtent twoLines = measurer.Measure("Trailing\nStop", Font::FromDescription("Sans 10"));
    EXPECT_GT(small.width, 40);
    // Multiplying before dividing keeps the factor of 1.5 in whole numbers. The bound stays below
    // the doubling of the font size because widths need not grow exactly in step.
    EXPECT_GT(large.width, small.width * 3 / 2);
    EXPECT_GT(large.lineHeight, small.lineHeight);
    EXPECT_EQ(twoLines.height, 2 * twoLines.lineHeight);
    // The width of several lines is that of the longest one, so either word alone is narrower than
    // both on one line.
    EXPECT_LT(twoLines.width, small.width);
}

TEST(PainterTest, SampleDiagramScreenshotIsKeptAsAnArtefact) {
    WxTextMeasurer measurer;
    LoadOptions options;
    options.measurer = &measurer;
    const Diagram diagram = LoadDiagram(kSource + "/data/templates/MA Cross With Risk And Trailing.ea4", options);
    const wxBitmap bitmap = DrawDiagramBitmap(diagram, 1.0);
    const std::string path = std::string(VEXAN_ARTEFACT_DIR) + "/sample-diagram.png";
    ASSERT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG));
    // Arrows: the solid head at each target is black, the circle at each source white inside.
    const wxImage image = bitmap.ConvertToImage();
    for (const Shape* line : diagram.Arrows()) {
        const std::vector<RealPoint> path = ArrowPath(diagram, *line);
        // The head's direction comes from the last two points, so a path with fewer could not be
        // indexed below.
        ASSERT_GE(path.size(), 2u);
        const std::vector<RealPoint> head = SolidHead(path.back(), path[path.size() - 2]);
        // The average of the three corners lies inside the triangle whichever way the arrow
        // points. Corners (100, 100), (94, 90) and (106, 90) give pixel (100, 93).
        const int x = int((head[0].x + head[1].x + head[2].x) / 3), y = int((head[0].y + head[1].y + head[2].y) / 3);
        EXPECT_LT(image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y), 150) << "no solid head";
    }
}

TEST(NewDiagramDialogTest, ListsTheModesTemplatesAndGivesTheChosenPathOrNothing) {
    const std::string app = kSource + "/data";
    struct Case {
        int pick;  // -1: OK without a choice
        bool cancel;
        // Three outcomes are tried: a choice with OK gives a path, while OK without a choice and a
        // choice that is cancelled both give nothing.
        bool expectPath;
    } cases[] = {{0, false, true}, {-1, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        std::vector<std::string> listed;
        // Capturing by reference works here because Ask blocks until this code has ended the
        // dialog, so the locals are still there.
        WhenModalShows([&](wxDialog& dialog) {
            auto* newDiagram = dynamic_cast<frmNewDiagram*>(&dialog);
            ASSERT_NE(newDiagram, nullptr);
            EXPECT_EQ(newDiagram->Choice()->GetSelection(), wxNOT_FOUND) << "starts with no selection";
            for (unsigned i = 0; i < newDiagram->Choice()->GetCount(); ++i)
                listed.push_back(newDiagram->Choice()->GetString(i).ToStdString());
            if (c.pick >= 0) newDiagram->Choice()->SetSelection(c.pick);
            newDiagram->EndModal(c.cancel ? wxID_CANCEL : wxID_OK);
        });
        const std::string path = frmNewDiagram::Ask(nullptr, app, "*.ci5");
        // Checked before the first entry is used to build the expected path.
        ASSERT_FALSE(listed.empty());
        for (const std::string& entry : listed) EXPECT_EQ(fs::path(entry).extension(), ".ci5") << entry;
        if (c.expectPath) {
            EXPECT_EQ(path, app + "/templates/" + listed[c.pick]);
            EXPECT_TRUE(fs::exists(path));
        } else {
            EXPECT_EQ(path, "");
        }
    }
}

}  // namespace

// The second program of the two-program paste: its own window pastes what the clipboard holds
// and writes the diagram it got.
int PasteIntoFile(const std::string& path) {
    // The library stays empty on purpose for the check: pasted blocks have to bring their own
    // text, since no definitions are loaded here.
    ktfx::BlockSchema library;
    DiagramDocument document;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paste");
    auto* canvas = new FrameCanvas(frame, document, library);
    frame->Show();
    wxYield();
    const std::string problem = canvas->Paste();
    // The file is written only after a paste without a problem, so the parent process does not
    // mistake a failed one for a result.
    if (problem.empty()) SaveDiagram(document.Get(), path);
    frame->Destroy();
    wxTheApp->ProcessIdle();  // the canvas goes before the document it follows
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    // Becomes the child's result: 0 after a paste, 1 when Paste returned a message. The message
    // itself goes to the error output.
    return problem.empty() ? 0 : 1;
}
