/*
 * Shows one list of palette contents in two views, a filtered tree and a notebook of toggle
 * buttons, and arms the canvas with the block chosen in either. Rebuild fetches the contents and
 * fills both views, while an edit of the filter refills the tree alone. A tree choice is turned
 * into a button by matching its text to the button labels, so both views end in Arm, and chosen_
 * points to the pressed button. Canvas calls can come back as ToolModeChanged, and tree changes as
 * selection events; arming_ and suppress_ mark the ones the palette causes itself.
 */
#include "app/block_palette.h"

#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/treectrl.h>

#include <memory>

#include "app/custom_toggle_ctrl.h"
#include "app/tool_pictures.h"
#include "app/user_prompts.h"
#include "diagram/ui/block_drop.h"
#include "diagram/ui/frame_canvas.h"

namespace vexan {

namespace {

constexpr int kGroupCode = 1;  // item data of the root and the categories; no block type has it
// Positions in the tree's image list, in the order the constructor adds the pictures: TreeStart is
// 0 and TreeUserBlock is 3. Reorder both together.
enum TreeImage { kStartImage, kBlockImage, kCategoryImage, kUserImage };

constexpr const char* kTreeHint =
    "Use this pane to select building block and then click on canvas of the main diagram.\r\n"
    "Select rounded block first, then use rectangular blocks and connect them using arrows down from the "
    "rounded block.";

// The tree deletes this data along with its item, so a pointer from DataOf is dead after
// DeleteAllItems.
class TreeItemData : public wxTreeItemData {
public:
    TreeItemData(int code, std::string description) : code(code), description(std::move(description)) {}
    const int code;  // kGroupCode, or the type code the block is listed under
    const std::string description;
};

// The cast holds because RebuildTree gives every item a TreeItemData, the root included. An
// invalid item, such as an empty selection, gives null.
const TreeItemData* DataOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<const TreeItemData*>(tree.GetItemData(item)) : nullptr;
}

bool IsBlockItem(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    const TreeItemData* data = DataOf(tree, item);
    return data && data->code != kGroupCode;
}

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The toolbar's main pictures are 16 by 15; the palette's are square.
wxBitmap PalettePicture(ToolPicture picture) {
    // wxImage::Size pads without scaling: a 16 by 15 picture placed at (0, 0) gains one row at the
    // bottom.
    return wxBitmap(DrawToolPicture(picture).ConvertToImage().Size(wxSize(16, 16), wxPoint(0, 0)));
}

// With no default label, a compiler can warn about a kind added later; until it is handled, such a
// kind gets the built-in picture.
ToolPicture PictureOf(ktfx::PaletteKind kind) {
    switch (kind) {
        case ktfx::PaletteKind::Start:
            return ToolPicture::TreeStart;
        case ktfx::PaletteKind::User:
            return ToolPicture::TreeUserBlock;
        case ktfx::PaletteKind::BuiltIn:
            break;
    }
    return ToolPicture::TreeBlock;
}

// A kind's own number can't serve as the image index, because the category picture sits between:
// user blocks are 3 here but 2 in RebuildToolbar's array.
int ImageOf(ktfx::PaletteKind kind) {
    switch (kind) {
        case ktfx::PaletteKind::Start:
            return kStartImage;
        case ktfx::PaletteKind::User:
            return kUserImage;
        case ktfx::PaletteKind::BuiltIn:
            break;
    }
    return kBlockImage;
}

}  // namespace

// The parent window owns the panes; the members are weak references that turn null when wx
// destroys them, hence the null checks throughout. Both views stay empty until Rebuild.
BlockPalette::BlockPalette(wxWindow* parent, FrameCanvas& canvas, UserPrompts& prompts, bool& treeHintShown)
    : canvas_(canvas), prompts_(prompts), treeHintShown_(treeHintShown) {
    treePane_ = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    filter_ = new wxSearchCtrl(treePane_, wxID_ANY);
    filter_->SetDescriptiveText("Filter blocks");
    filter_->ShowCancelButton(true);
    tree_ = new wxTreeCtrl(treePane_, kTreeId, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_SINGLE);
    auto* images = new wxImageList(16, 16);
    for (ToolPicture picture :
         {ToolPicture::TreeStart, ToolPicture::TreeBlock, ToolPicture::TreeCategory, ToolPicture::TreeUserBlock})
        images->Add(PalettePicture(picture));
    // AssignImageList hands the list to the tree, which deletes it; SetImageList would leave that
    // to the palette.
    tree_->AssignImageList(images);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(filter_, 0, wxEXPAND | wxALL, 2);
    sizer->Add(tree_, 1, wxEXPAND);
    treePane_->SetSizer(sizer);

    toolbar_ = new wxNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE);

    // Command events travel up from a button through its page to the notebook, so this one binding
    // also serves buttons made by later rebuilds.
    toolbar_->Bind(wxEVT_BUTTON, &BlockPalette::OnButton, this, wxCustomToggleCtrl::kId);
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &BlockPalette::OnTreeSelection, this, kTreeId);
    tree_->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &BlockPalette::OnTreeToolTip, this, kTreeId);
    tree_->Bind(wxEVT_TREE_BEGIN_DRAG, &BlockPalette::OnTreeDrag, this, kTreeId);
    filter_->Bind(wxEVT_TEXT, &BlockPalette::OnFilter, this);
    filter_->Bind(wxEVT_SEARCH_CANCEL, &BlockPalette::OnFilterCancel, this);
}

// The palette is no wxEvtHandler, so wx can't drop these bindings by itself and a surviving pane
// would call a dead object. Unbind finds a binding by its arguments, so each call must match its
// Bind.
BlockPalette::~BlockPalette() {
    if (toolbar_) toolbar_->Unbind(wxEVT_BUTTON, &BlockPalette::OnButton, this, wxCustomToggleCtrl::kId);
    if (tree_) {
        tree_->Unbind(wxEVT_TREE_SEL_CHANGED, &BlockPalette::OnTreeSelection, this, kTreeId);
        tree_->Unbind(wxEVT_TREE_ITEM_GETTOOLTIP, &BlockPalette::OnTreeToolTip, this, kTreeId);
        tree_->Unbind(wxEVT_TREE_BEGIN_DRAG, &BlockPalette::OnTreeDrag, this, kTreeId);
    }
    if (filter_) {
        filter_->Unbind(wxEVT_TEXT, &BlockPalette::OnFilter, this);
        filter_->Unbind(wxEVT_SEARCH_CANCEL, &BlockPalette::OnFilterCancel, this);
    }
}

wxWindow* BlockPalette::TreePane() const { return treePane_; }

void BlockPalette::Rebuild(const ktfx::BlockSchema& library, int mode) {
    // Keep the tool but drop the armed block while its button still exists.
    if (!canvas_.ArmedBlock().empty()) canvas_.SetToolMode(canvas_.ToolMode());
    ReleaseChosen();
    mode_ = mode;
    // Kept unfiltered: a filter edit can refill the tree without the library, and the toolbar has
    // a button for each block whatever the filter says.
    contents_ = ktfx::PaletteContents(library, mode);
    RebuildTree();
    RebuildToolbar();
}

// Emptying and filling the tree can raise selection events, which suppress_ makes OnTreeSelection
// ignore. A block armed before a filter edit therefore stays armed and its button stays pressed.
void BlockPalette::RebuildTree() {
    if (!tree_ || !filter_) return;
    suppress_ = true;
    tree_->Freeze();
    tree_->DeleteAllItems();
    const wxTreeItemId root =
        tree_->AddRoot(Utf8(ktfx::PaletteRootLabel(mode_)), -1, -1, new TreeItemData(kGroupCode, ""));
    for (const ktfx::PaletteGroup& group : ktfx::FilterPalette(contents_, Utf8(filter_->GetValue()))) {
        const wxTreeItemId category =
            tree_->AppendItem(root, Utf8(group.category.label), kCategoryImage, -1, new TreeItemData(kGroupCode, ""));
        for (const ktfx::PaletteEntry& entry : group.entries)
            tree_->AppendItem(category, Utf8(entry.name), ImageOf(entry.kind), -1,
                              new TreeItemData(entry.type, entry.description));
    }
    tree_->ExpandAll();
    tree_->Thaw();
    // Must follow Thaw, since ScrollTo has no effect on a frozen tree.
    tree_->ScrollTo(root);
    suppress_ = false;
}

// No Freeze here: a frozen wxNotebook on GTK stops redrawing its tabs for good.
void BlockPalette::RebuildToolbar() {
    if (!toolbar_) return;
    // Deleting the pages destroys their buttons, so the plain pointers in buttons_ and chosen_
    // have to go with them.
    toolbar_->DeleteAllPages();
    buttons_.clear();
    chosen_ = nullptr;
    // Indexed by the number of the PaletteKind, so the order here must stay Start, BuiltIn, User.
    // Drawn once and shared by all buttons.
    const wxBitmap pictures[] = {PalettePicture(PictureOf(ktfx::PaletteKind::Start)),
                                 PalettePicture(PictureOf(ktfx::PaletteKind::BuiltIn)),
                                 PalettePicture(PictureOf(ktfx::PaletteKind::User))};
    for (const ktfx::PaletteGroup& group : contents_) {
        // A plain panel: a scrolled page per category would make the rebuild four times slower.
        auto* page =
            new wxPanel(toolbar_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (const ktfx::PaletteEntry& entry : group.entries) {
            auto* button = new wxCustomToggleCtrl(page, Utf8(entry.name), pictures[static_cast<int>(entry.kind)]);
            if (!entry.description.empty()) button->SetToolTip(Utf8(entry.description));
            sizer->Add(button, 0);
            buttons_.push_back(button);
        }
        page->SetSizer(sizer);
        toolbar_->AddPage(page, Utf8(group.category.pageLabel), false);
        page->Layout();
    }
}

// Also reached from inside Arm, when the canvas reports the change Arm asked for; releasing then
// would let go of the button just pressed.
void BlockPalette::ToolModeChanged(int) {
    if (arming_) return;
    ReleaseChosen();
    // A placed tree block is unselected, so that choosing it again is a selection change.
    if (tree_ && IsBlockItem(*tree_, tree_->GetSelection())) {
        suppress_ = true;
        tree_->Unselect();
        suppress_ = false;
    }
}

// An event value other than 1 counts as the button being let go, which puts the canvas back in
// design mode.
void BlockPalette::OnButton(wxCommandEvent& event) {
    auto* button = dynamic_cast<wxCustomToggleCtrl*>(event.GetEventObject());
    if (event.GetInt() != 1 || !button) {
        ReturnToDesign();
        return;
    }
    // Release comes before Arm: if this is already the chosen button, the other order would leave
    // it up and chosen_ null.
    ReleaseChosen();
    Arm(button);
}

void BlockPalette::OnTreeSelection(wxTreeEvent&) {
    if (suppress_ || !tree_ || tree_->IsBeingDeleted()) return;
    if (!treeHintShown_) {
        // Set before the message box opens, so a selection made while it is up doesn't show the
        // hint again.
        treeHintShown_ = true;
        prompts_.Message(tree_, kTreeHint, "Message");
    }
    const wxTreeItemId item = tree_->GetSelection();
    if (!item.IsOk()) return;
    if (!IsBlockItem(*tree_, item)) {
        ReturnToDesign();
        return;
    }
    ReleaseChosen();
    const wxString name = tree_->GetItemText(item);
    // The first button with the name wins. If two categories list the same name, either button
    // arms the same thing, because Arm passes the canvas nothing but the label.
    for (wxCustomToggleCtrl* button : buttons_)
        if (button->GetLabel() == name) {
            Arm(button);
            return;
        }
    // No button has this name, so a block armed by an earlier choice must not stay armed.
    ReturnToDesign();
}

void BlockPalette::OnTreeToolTip(wxTreeEvent& event) {
    const TreeItemData* data = tree_ ? DataOf(*tree_, event.GetItem()) : nullptr;
    event.SetToolTip(data ? Utf8(data->description) : wxString());
}

// The event is not allowed with Allow(), which would start the tree's own item dragging;
// DoDragDrop runs the whole drag and returns after the drop.
void BlockPalette::OnTreeDrag(wxTreeEvent& event) {
    if (!tree_ || !IsBlockItem(*tree_, event.GetItem())) return;
    const std::string name = Utf8(tree_->GetItemText(event.GetItem()));
    // wxDropSource doesn't own the data object, so it has to live until DoDragDrop has returned.
    std::unique_ptr<wxCustomDataObject> data(NewBlockNameData(name));
    wxDropSource source(*data, tree_);
    // Pressing the item armed the canvas with it; the drop was its placement.
    if (source.DoDragDrop(wxDrag_CopyOnly) == wxDragCopy && canvas_.ArmedBlock() == name) ReturnToDesign();
}

void BlockPalette::OnFilter(wxCommandEvent&) { RebuildTree(); }

void BlockPalette::OnFilterCancel(wxCommandEvent&) {
    if (filter_) filter_->Clear();  // sends wxEVT_TEXT
}

// Overwrites chosen_ without releasing the old button, so callers run ReleaseChosen first.
void BlockPalette::Arm(wxCustomToggleCtrl* button) {
    button->SetPressed(true);
    chosen_ = button;
    arming_ = true;
    canvas_.ArmBlock(Utf8(button->GetLabel()));
    arming_ = false;
}

void BlockPalette::ReturnToDesign() {
    canvas_.SetToolMode(FrameCanvas::kToolDesign);
    // Needed even though a tool change releases the button through ToolModeChanged: the canvas may
    // report none. A second release does nothing.
    ReleaseChosen();
}

void BlockPalette::ReleaseChosen() {
    if (chosen_) chosen_->SetPressed(false);
    chosen_ = nullptr;
}

}  // namespace vexan
