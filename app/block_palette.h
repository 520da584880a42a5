#pragma once

// The block palette: the library's blocks as a filterable tree and as a notebook of toggle
// buttons, one page per category. Choosing a block in either view arms the canvas to place
// it at the next click; a block dragged from the tree is placed where it is dropped.
//
// Not a window: it creates its two panes under the parent given, and the main window docks
// TreePane() and Toolbar(). The main window calls Rebuild after loading a library and
// ToolModeChanged from FrameCanvas::onToolModeChanged. The canvas and the prompts must
// outlive it; it unbinds itself from panes that are still alive when it goes.

#include <wx/panel.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "engine/palette.h"

class wxCommandEvent;
class wxCustomToggleCtrl;
class wxNotebook;
class wxSearchCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class wxWindow;

namespace ktfx {
class BlockSchema;
}

namespace vexan {

class FrameCanvas;
class UserPrompts;

class BlockPalette {
public:
    static constexpr int kTreeId = 1003;

    // treeHintShown is the setting "treeBBSelected": the first tree selection shows a hint
    // through prompts and sets it.
    BlockPalette(wxWindow* parent, FrameCanvas& canvas, UserPrompts& prompts, bool& treeHintShown);
    ~BlockPalette();
    BlockPalette(const BlockPalette&) = delete;
    BlockPalette& operator=(const BlockPalette&) = delete;

    wxWindow* TreePane() const;  // the filter field above the tree
    wxTreeCtrl* Tree() const { return tree_; }
    wxSearchCtrl* Filter() const { return filter_; }
    wxNotebook* Toolbar() const { return toolbar_; }
    const std::vector<wxCustomToggleCtrl*>& Buttons() const { return buttons_; }
    wxCustomToggleCtrl* ChosenButton() const { return chosen_; }

    // Both views anew from the library; no button stays chosen, the canvas keeps its tool
    // but forgets an armed block. The filter stays.
    void Rebuild(const ktfx::BlockSchema& library, int mode);
    // The canvas changed its tool or dropped its armed block (placed, Escape, another tool):
    // the chosen button is released.
    void ToolModeChanged(int toolMode);

private:
    void RebuildTree();
    void RebuildToolbar();
    void OnButton(wxCommandEvent& event);
    void OnTreeSelection(wxTreeEvent& event);
    void OnTreeToolTip(wxTreeEvent& event);
    void OnTreeDrag(wxTreeEvent& event);
    void OnFilter(wxCommandEvent& event);
    void OnFilterCancel(wxCommandEvent& event);
    void Arm(wxCustomToggleCtrl* button);
    void ReturnToDesign();
    void ReleaseChosen();

    FrameCanvas& canvas_;
    UserPrompts& prompts_;
    bool& treeHintShown_;
    wxWeakRef<wxPanel> treePane_;
    wxWeakRef<wxTreeCtrl> tree_;
    wxWeakRef<wxSearchCtrl> filter_;
    wxWeakRef<wxNotebook> toolbar_;
    std::vector<wxCustomToggleCtrl*> buttons_;  // creation order
    wxCustomToggleCtrl* chosen_ = nullptr;
    std::vector<ktfx::PaletteGroup> contents_;
    int mode_ = 0;
    bool suppress_ = false;  // the program changes the tree's selection
    bool arming_ = false;    // the canvas changes its tool at the palette's request
};

}  // namespace vexan
