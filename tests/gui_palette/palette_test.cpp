/*
 * Checks that the block tree, the tabbed button toolbar and the diagram canvas stay in step in a
 * real window. Choosing a block in either view arms the canvas, a click there places the block,
 * and the canvas reports the change of tool back to the palette through onToolModeChanged. The
 * fixture wires both directions and builds the views from the shipped block definitions with
 * Rebuild(), which must run again after other definitions are loaded. ExpectArmed() and
 * ExpectDesign() compare all parties after a step.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/block_palette.h"
#include "app/custom_toggle_ctrl.h"
#include "app/user_prompts.h"
#include "diagram/ui/block_drop.h"
#include "diagram/ui/frame_canvas.h"
#include "engine/block_schema.h"
#include "gui_test_support.h"

using namespace vexan;

namespace {

const std::string kSource = VEXAN_SOURCE_DIR;
// The hint is compared in full, line break included, so a change of its wording in the palette
// needs the same change here.
const char* const kHint =
    "Use this pane to select building block and then click on canvas of the main diagram.\r\n"
    "Select rounded block first, then use rectangular blocks and connect them using arrows down from the "
    "rounded block.";

// A failed toolkit assertion fails the running test instead of opening a dialog nobody closes.
class AssertsFail : public ::testing::Environment {
    // ADD_FAILURE_AT records the file and line of the toolkit's assertion, so the report points
    // there, and the test carries on afterwards.
    void SetUp() override {
        wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                              const wxString& message) {
            ADD_FAILURE_AT(file.ToStdString().c_str(), line)
                << "wx assertion in " << function << ": " << condition << " " << message;
        });
    }
};
// The initialiser registers the environment before main() runs, and its SetUp() runs inside
// RUN_ALL_TESTS(), after the toolkit has started. The test framework takes ownership of the
// object, so nothing here deletes it.
const auto* const kAssertsFail = ::testing::AddGlobalTestEnvironment(new AssertsFail);

// Keeps each message as one string with the caption first: the caption Message and the text Hello
// become "Message: Hello".
class RecordingPrompts : public UserPrompts {
public:
    void Message(wxWindow*, const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    std::vector<std::string> messages;
};

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The main window's arrangement: the toolbar across the top, the tree left of the canvas.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The definitions are loaded before the palette is built, since Rebuild() below makes the
        // tree items and buttons from them.
        Load("ea4");
        frame_ = new wxFrame(nullptr, wxID_ANY, "palette", wxDefaultPosition, wxSize(1280, 800));
        canvas_ = new FrameCanvas(frame_, document_, library_);
        // Counts the calls and answers with no block, as a user who cancels the picker would, so a
        // click that opens it adds nothing to the diagram.
        canvas_->pickBlock = [this](const std::vector<std::string>&) {
            ++pickerOpened_;
            return std::optional<std::string>();
        };
        // The palette writes through hintShown_ as well as reading it, so the flag has to outlive
        // the palette.
        palette_ = std::make_unique<BlockPalette>(frame_, *canvas_, prompts_, hintShown_);
        // Set only after palette_ exists, because the callback dereferences it.
        canvas_->onToolModeChanged = [this](FrameCanvas::Tool mode) { palette_->ToolModeChanged(mode); };
        auto* below = new wxBoxSizer(wxHORIZONTAL);
        below->Add(palette_->TreePane(), 0, wxEXPAND);
        below->Add(canvas_, 1, wxEXPAND);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(palette_->Toolbar(), 0, wxEXPAND);
        sizer->Add(below, 1, wxEXPAND);
        palette_->TreePane()->SetMinSize(wxSize(250, -1));
        frame_->SetSizer(sizer);
        // The panes are filled before Layout(), so the sizes are worked out with the buttons in
        // place.
        palette_->Rebuild(library_, 0);
        frame_->Layout();
        frame_->Show();
        wxYield();
    }
    void TearDown() override {
        // The palette goes before its windows here; PanesAndPaletteGoInEitherOrder covers the
        // opposite order.
        palette_.reset();
        // A test that has already destroyed the frame sets the pointer to null.
        if (!frame_) return;
        // Destroy() on a top-level window only queues it for deletion; the idle processing that
        // follows deletes it.
        frame_->Destroy();
        wxTheApp->ProcessIdle();  // gone from the screen before the next test's pictures
        wxYield();
    }
    void Load(const std::string& token) { library_.LoadFolder(kSource + "/data/current_v7/" + token + "/defs"); }

    wxTreeCtrl& Tree() { return *palette_->Tree(); }
    // Searches depth first, starting with the given item itself, or with the root if none is
    // given. The first item with exactly this label wins, so a category is found before a block of
    // the same name beneath it; no match gives an invalid id.
    wxTreeItemId Item(const std::string& label, wxTreeItemId from = {}) {
        if (!from.IsOk()) from = Tree().GetRootItem();
        if (Utf8(Tree().GetItemText(from)) == label) return from;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree().GetFirstChild(from, cookie); child.IsOk();
             child = Tree().GetNextChild(from, cookie))
            if (const wxTreeItemId found = Item(label, child); found.IsOk()) return found;
        return {};
    }
    // Lists the direct children only, in the order shown, so tests can compare order as well as
    // content.
    std::vector<std::string> Children(const wxTreeItemId& parent) {
        std::vector<std::string> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree().GetFirstChild(parent, cookie); child.IsOk();
             child = Tree().GetNextChild(parent, cookie))
            labels.push_back(Utf8(Tree().GetItemText(child)));
        return labels;
    }
    std::vector<std::string> Pages() {
        std::vector<std::string> labels;
        for (size_t i = 0; i < palette_->Toolbar()->GetPageCount(); ++i)
            labels.push_back(Utf8(palette_->Toolbar()->GetPageText(i)));
        return labels;
    }
    // Looks through the buttons of all pages by exact label. Tests ask for a button anew each time
    // rather than keep a pointer across a Rebuild().
    wxCustomToggleCtrl* Button(const std::string& label) {
        for (wxCustomToggleCtrl* button : palette_->Buttons())
            if (Utf8(button->GetLabel()) == label) return button;
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    std::vector<std::string> PressedButtons() {
        std::vector<std::string> pressed;
        for (wxCustomToggleCtrl* button : palette_->Buttons())
            if (button->IsPressed()) pressed.push_back(Utf8(button->GetLabel()));
        return pressed;
    }
    // Sends only the mouse-down, without a release, so the button must act as soon as it is
    // pressed.
    void Press(wxCustomToggleCtrl* button) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // The point is in diagram coordinates and is converted to canvas pixels. Down and up go to the
    // same pixel, so the canvas sees a click and not a drag.
    void ClickCanvas(RealPoint at, bool ctrl = false) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
            vexan_test::SendMouse(canvas_, type, canvas_->ToDevice(at), ctrl);
    }
    // The pointers belong to the document, so tests call this again after an edit instead of
    // keeping the result. Tests also rely on the order: a block placed later has a higher index.
    std::vector<const Shape*> Blocks() const {
        std::vector<const Shape*> blocks;
        for (const auto& shape : document_.Get().Shapes())
            if (shape->IsBlock()) blocks.push_back(shape.get());
        return blocks;
    }
    // Armed when the canvas, the toolbar and the chosen button agree on the block.
    void ExpectArmed(const std::string& name, int tool) {
        EXPECT_EQ(canvas_->ArmedBlock(), name);
        EXPECT_EQ(canvas_->ToolMode(), tool);
        // An ASSERT, because the next line dereferences the button.
        ASSERT_NE(palette_->ChosenButton(), nullptr);
        EXPECT_EQ(Utf8(palette_->ChosenButton()->GetLabel()), name);
        // Comparing the whole list also proves that no earlier button has stayed pressed.
        EXPECT_EQ(PressedButtons(), std::vector<std::string>{name});
    }
    // The opposite of ExpectArmed(): the canvas is back in its design tool, and neither the canvas
    // nor the palette remembers a block.
    void ExpectDesign() {
        EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolDesign);
        EXPECT_EQ(canvas_->ArmedBlock(), "");
        EXPECT_EQ(palette_->ChosenButton(), nullptr);
        EXPECT_TRUE(PressedButtons().empty());
    }

    ktfx::BlockSchema library_;
    DiagramDocument document_;
    RecordingPrompts prompts_;
    // Starts as already shown, so the hint does not turn up in tests about other things; the hint
    // test sets it to false.
    bool hintShown_ = true;
    wxFrame* frame_ = nullptr;
    FrameCanvas* canvas_ = nullptr;
    std::unique_ptr<BlockPalette> palette_;
    int pickerOpened_ = 0;
};

// First, while no earlier test's window lingers on the virtual screen.
TEST_F(PaletteTest, PicturesOfThePanes) {
    frame_->Raise();
    palette_->Toolbar()->SetSelection(1);
    Press(Button(library_.NamesOfType(ktfx::BlockType::Signal).at(1)));
    vexan_test::SaveWindowPicture(palette_->Toolbar(), "toolbar.png");
    vexan_test::SaveWindowPicture(palette_->Toolbar()->GetPage(1), "buttons_zoomed.png", 4);
    vexan_test::SaveWindowPicture(palette_->TreePane(), "tree_pane.png");
    // Every shipped category fits the window's width.
    for (size_t i = 0; i < palette_->Toolbar()->GetPageCount(); ++i) {
        const wxWindow* page = palette_->Toolbar()->GetPage(i);
        // An empty page has no last child to measure.
        if (page->GetChildren().empty()) continue;
        // Only the last child is measured, which stands for the whole page as long as its buttons
        // run from left to right.
        EXPECT_LE(page->GetChildren().GetLast()->GetData()->GetRect().GetRight(), page->GetClientSize().x)
            << palette_->Toolbar()->GetPageText(i);
    }
}

TEST_F(PaletteTest, IndicatorModesShowTheirRootAndCategories) {
    // The same order is expected in both views: as children of the tree's root and as pages of the
    // toolbar.
    const std::vector<std::string> categories{
        "Start", "Indicator", "Chart", "Analysis", "Utility", "Custom", "Your Utility Blocks", "Your Custom Blocks"};
    const struct {
        int mode;
        const char* token;
        const char* root;
        const char* firstPage;
    } cases[] = {{1, "ci4", "MT4", "MT4 - Start"}, {3, "ci5", "MT5", "MT5 - Start"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        Load(c.token);
        // The mode has to match the definitions just loaded: 1 goes with ci4 and 3 with ci5.
        palette_->Rebuild(library_, c.mode);
        const wxTreeItemId root = Tree().GetRootItem();
        EXPECT_EQ(Utf8(Tree().GetItemText(root)), c.root);
        EXPECT_EQ(Children(root), categories);
        std::vector<std::string> pages = categories;
        // Only the first page title names the platform, as in "MT4 - Start"; in the tree the root
        // already does so and the category is plain "Start".
        pages.front() = c.firstPage;
        EXPECT_EQ(Pages(), pages);
        // Every block of a category is in both views, and every item shows expanded.
        const wxTreeItemId start = Item("Start");
        ASSERT_TRUE(start.IsOk());
        EXPECT_TRUE(Tree().IsExpanded(start));
        EXPECT_EQ(Children(start), library_.EventBlockNames());
        // A category is expected to carry image 2 and a block image 0.
        EXPECT_EQ(Tree().GetItemImage(start), 2);
        wxTreeItemIdValue cookie;
        EXPECT_EQ(Tree().GetItemImage(Tree().GetFirstChild(start, cookie)), 0);
        // The page holds one child window per event block and nothing besides.
        EXPECT_EQ(palette_->Toolbar()->GetPage(0)->GetChildren().size(), library_.EventBlockNames().size());
    }
}

TEST_F(PaletteTest, StartBlockChosenInTheTreeIsPlacedByTheNextClick) {
    const std::string name = library_.EventBlockNames().at(1);
    Tree().SelectItem(Item(name));
    // An event block arms the start tool, whereas the action blocks below arm the block tool; the
    // kind of the placed shape follows suit, RLogic or Logic.
    ExpectArmed(name, FrameCanvas::kToolStart);

    ClickCanvas({200, 150});
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks()[0]->Kind(), ShapeKind::RLogic);
    EXPECT_EQ(Blocks()[0]->Text(), name);
    EXPECT_EQ(Blocks()[0]->BlockText(), library_.BlockText(name));
    // The block lands exactly on the clicked point, {200, 150}.
    EXPECT_EQ(Blocks()[0]->Position(), (RealPoint{200, 150}));
    EXPECT_EQ(pickerOpened_, 0);
    ExpectDesign();
    // The tree sends no selection event for an item that is already selected, so the selection has
    // to be cleared once the block is placed.
    EXPECT_FALSE(Tree().GetSelection().IsOk()) << "choosing the same item again must arm again";

    // Without an armed block the tool opens the picker as before.
    canvas_->SetToolMode(FrameCanvas::kToolBlock);
    ClickCanvas({200, 300});
    EXPECT_EQ(pickerOpened_, 1);

    // Ctrl held keeps the block armed for the next click, as it keeps a tool.
    const std::string action = library_.ActionBlockNames().front();
    Press(Button(action));
    ClickCanvas({400, 100}, true);
    ClickCanvas({400, 300}, true);
    ExpectArmed(action, FrameCanvas::kToolBlock);
    // The first click without Ctrl still places a block, the third of this action, and only then
    // returns to design.
    ClickCanvas({400, 500});
    ExpectDesign();
    // One start block and three action blocks; the click that opened the picker added none.
    ASSERT_EQ(Blocks().size(), 4u);
    // Index 0 is the start block placed at the beginning of the test.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Blocks()[i]->Text(), action);
        EXPECT_EQ(Blocks()[i]->Kind(), ShapeKind::Logic);
    }
    EXPECT_EQ(pickerOpened_, 1);
}

TEST_F(PaletteTest, ToolbarButtonsArmAndRelease) {
    const std::vector<std::string> actions = library_.NamesOfType(ktfx::BlockType::OrderBuy);
    ASSERT_GE(actions.size(), 1u);
    const std::string start = library_.EventBlockNames().front();

    Press(Button(start));
    ExpectArmed(start, FrameCanvas::kToolStart);
    Press(Button(actions[0]));  // another button takes over
    ExpectArmed(actions[0], FrameCanvas::kToolBlock);
    Press(Button(actions[0]));  // pressed again: released
    ExpectDesign();

    // Escape, another tool and a rebuild all disarm; a rebuild keeps the tool.
    Press(Button(actions[0]));
    canvas_->CancelTool();
    ExpectDesign();
    Press(Button(actions[0]));
    // The armed block already uses kToolBlock, so the mode keeps its value here; the block must be
    // dropped even so.
    canvas_->SetToolMode(FrameCanvas::kToolBlock);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolBlock);
    EXPECT_EQ(canvas_->ArmedBlock(), "");
    EXPECT_EQ(palette_->ChosenButton(), nullptr);
    EXPECT_TRUE(PressedButtons().empty());
    Press(Button(actions[0]));
    // The block is armed again first, so the checks below show what Rebuild() itself clears: the
    // armed block and the chosen button, but not the tool.
    palette_->Rebuild(library_, 0);
    EXPECT_EQ(canvas_->ToolMode(), FrameCanvas::kToolBlock);
    EXPECT_EQ(canvas_->ArmedBlock(), "");
    EXPECT_EQ(palette_->ChosenButton(), nullptr);
    EXPECT_TRUE(PressedButtons().empty());
}

TEST_F(PaletteTest, CategoryItemReturnsToDesign) {
    const std::string name = library_.NamesOfType(ktfx::BlockType::Signal).at(0);
    Tree().SelectItem(Item(name));
    ExpectArmed(name, FrameCanvas::kToolBlock);
    // Choosing a category while a block is armed disarms it, just as CancelTool() does.
    Tree().SelectItem(Item("Buy"));
    ExpectDesign();
    // Unlike a placed block's item, which loses its selection, a category has nothing to arm
    // again.
    EXPECT_EQ(Utf8(Tree().GetItemText(Tree().GetSelection())), "Buy") << "the category stays selected";
    Tree().SelectItem(Tree().GetRootItem());
    ExpectDesign();
}

TEST_F(PaletteTest, HintShowsOnceAndIsRemembered) {
    // Changed after SetUp() has built the palette, so this works only because the palette refers
    // to the flag and does not copy it.
    hintShown_ = false;
    Tree().SelectItem(Item("Sell"));
    Tree().SelectItem(Item(library_.EventBlockNames().front()));
    Tree().SelectItem(Item("Buy"));
    // Three selections, of two categories and a block, give a single message.
    EXPECT_EQ(prompts_.messages, std::vector<std::string>{std::string("Message: ") + kHint});
    EXPECT_TRUE(hintShown_);
    palette_->Rebuild(library_, 0);  // the program's own changes of the tree show nothing
    EXPECT_EQ(prompts_.messages.size(), 1u);
}

TEST_F(PaletteTest, FilterNarrowsTheTreeOnly) {
    // Taken before filtering, to show below that the toolbar keeps all its buttons.
    const size_t buttons = palette_->Buttons().size();
    const std::vector<std::string> all = Children(Tree().GetRootItem());
    // SetValue() sends a text event as typing does, so the filter runs at once. Case is ignored
    // and part of a name is enough: "EVERY tick" finds "On Every Tick". Categories without a match
    // disappear.
    palette_->Filter()->SetValue("EVERY tick");
    EXPECT_EQ(Children(Tree().GetRootItem()), std::vector<std::string>{"Start"});
    EXPECT_EQ(Children(Item("Start")), std::vector<std::string>{"On Every Tick"});
    EXPECT_EQ(palette_->Buttons().size(), buttons);
    vexan_test::SaveWindowPicture(palette_->TreePane(), "tree_filtered.png");

    // A filtered item arms like any other; nothing matching leaves the root alone.
    Tree().SelectItem(Item("On Every Tick"));
    ExpectArmed("On Every Tick", FrameCanvas::kToolStart);
    palette_->Filter()->SetValue("no block is called this");
    EXPECT_TRUE(Children(Tree().GetRootItem()).empty());
    palette_->Filter()->SetValue("");
    EXPECT_EQ(Children(Tree().GetRootItem()), all);
}

TEST_F(PaletteTest, BlockDroppedOnTheCanvasIsPlacedThere) {
    auto* target = dynamic_cast<BlockDropTarget*>(canvas_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // No real drag takes place: the test writes the name into the target's own data object, as a
    // drop would, and then calls PlaceReceived().
    auto* data = static_cast<wxCustomDataObject*>(target->GetDataObject());
    const std::string start = library_.EventBlockNames().front();
    const std::string action = library_.ActionBlockNames().front();
    const struct {
        std::string name;
        RealPoint at;
        ShapeKind kind;
    } cases[] = {{start, {100, 80}, ShapeKind::RLogic}, {action, {300, 250}, ShapeKind::Logic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // NewBlockNameData() hands over a new object, which the test has to delete.
        std::unique_ptr<wxCustomDataObject> dragged(NewBlockNameData(c.name));
        data->SetData(dragged->GetSize(), dragged->GetData());
        ASSERT_TRUE(target->PlaceReceived(canvas_->ToDevice(c.at)));
        // A dropped block becomes the selection, so its id is the first one there.
        const Shape* placed = document_.Get().FindShape(canvas_->Selection().at(0));
        EXPECT_EQ(placed->Text(), c.name);
        EXPECT_EQ(placed->Kind(), c.kind);
        EXPECT_EQ(placed->Position(), c.at);
    }
    EXPECT_EQ(Blocks().size(), 2u);
    // Two drops made two blocks; a single undo must remove the last drop completely and leave one.
    document_.Undo();
    EXPECT_EQ(Blocks().size(), 1u) << "one drop, one edit";

    // A name the library lacks, or none, places nothing.
    for (const std::string& name : {std::string("No Such Block"), std::string()}) {
        std::unique_ptr<wxCustomDataObject> dragged(NewBlockNameData(name));
        data->SetData(dragged->GetSize(), dragged->GetData());
        // Refusal is reported by the return value, and the picker must not open in its place.
        EXPECT_FALSE(target->PlaceReceived(wxPoint(50, 50)));
    }
    EXPECT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(pickerOpened_, 0);
}

TEST_F(PaletteTest, ToolTipsGiveTheDescription) {
    const std::string name = library_.EventBlockNames().front();
    const std::string description = library_.FindByName(name)->desc;
    // Without this check two empty texts would compare equal below and prove nothing.
    ASSERT_FALSE(description.empty());
    // The event is built by hand because no pointer hovers over the item; the handler writes the
    // tip into the event, where the test reads it.
    wxTreeEvent block(wxEVT_TREE_ITEM_GETTOOLTIP, &Tree(), Item(name));
    Tree().GetEventHandler()->ProcessEvent(block);
    EXPECT_EQ(Utf8(block.GetToolTip()), description);
    wxTreeEvent category(wxEVT_TREE_ITEM_GETTOOLTIP, &Tree(), Item("Start"));
    Tree().GetEventHandler()->ProcessEvent(category);
    // A category has no description, so its tip stays empty.
    EXPECT_EQ(Utf8(category.GetToolTip()), "");
    EXPECT_EQ(Utf8(Button(name)->GetToolTipText()), description);
}

TEST_F(PaletteTest, ButtonDrawsItsStateAndSizesToItsLabel) {
    wxCustomToggleCtrl* button = Button(library_.EventBlockNames().front());
    wxClientDC dc(button);
    dc.SetFont(button->GetFont());
    const wxSize text = dc.GetTextExtent(button->GetLabel());
    // The width is the text plus 16 twice, the height the text plus 8: a label measuring 60 by 15
    // gives a button of 92 by 23.
    EXPECT_EQ(button->GetBestSize(), wxSize(text.x + 16 + 16, text.y + 8));
    EXPECT_EQ(button->GetSize(), button->GetBestSize());
    EXPECT_EQ(button->GetId(), 1013);

    // Setting the state repaints but sends nothing.
    int sent = 0;
    // Command events travel up to parent windows, so one sent by the button would be counted here;
    // Skip() lets other handlers still see it.
    palette_->Toolbar()->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        ++sent;
        event.Skip();
    });
    // If this sent an event, a state set by the program would look like a press by the user.
    button->SetPressed(true);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(button->IsPressed());
    button->SetPressed(false);
    button->SetLabel("A much longer label than before");
    // The 32 is the two 16s from above, so the button has really grown with the new text and does
    // not keep its earlier best size.
    EXPECT_GT(button->GetBestSize().x, text.x + 32);
}

// The panes may go first (the frame closes) or the palette may (the main window's members
// go before its children); neither leaves a handler behind that reaches a dead object.
TEST_F(PaletteTest, PanesAndPaletteGoInEitherOrder) {
    // A block is armed first, so the palette holds a chosen button at the moment its windows go.
    Press(Button(library_.EventBlockNames().front()));
    frame_->Destroy();
    // This deletes the frame and its children, while the palette object still exists.
    wxTheApp->ProcessIdle();
    // Keeps TearDown() from destroying the frame a second time.
    frame_ = nullptr;
    // The palette must notice that its windows have gone and give null rather than a stale
    // pointer.
    EXPECT_EQ(palette_->Tree(), nullptr);
    EXPECT_EQ(palette_->Toolbar(), nullptr);
    // Destroying the palette now must not touch the deleted windows, for example to unbind
    // handlers from them.
    palette_.reset();
}

}  // namespace
