#pragma once

#include <wx/dialog.h>

#include <string>

#include "engine/block_schema.h"

class wxButton;
class wxChoice;
class wxStyledTextCtrl;
class wxStyledTextEvent;
class wxTextCtrl;

namespace vexan {

class UserPrompts;

// Project > Code Library: the user's own blocks, edited as copies. Additions and edits reach
// the disk through the caller on OK; a deletion removes the block's file at once.
class frmCodeLibrary : public wxDialog {
public:
    enum {
        ID_BLOCK = 1001,
        ID_ADD = 1002,
        ID_DELETE = 1003,
        ID_VARIABLES = 1004,
        ID_SOURCE = 1005,
        ID_INIT = 1006,
        ID_DEINIT = 1007,
        ID_DESCRIPTION = 1008
    };

    frmCodeLibrary(wxWindow* parent, UserPrompts& prompts, const ktfx::BlockSchema& library,
                   const std::string& blockFolder, int mode);

    // Fills the choice from the working list and selects the block of that name (none when
    // empty or not found), then shows it.
    void SelectByName(const std::string& name);
    std::string SelectedName() const;
    const ktfx::BlockList& Working() const { return working_; }
    bool DeletedAny() const { return deletedAny_; }

    wxChoice* Blocks() const { return choice_; }
    wxStyledTextCtrl* Editor(int id) const;  // ID_VARIABLES to ID_DEINIT
    wxTextCtrl* Description() const { return description_; }

private:
    void ShowSelection();
    ktfx::Block* ShownBlock();
    static ktfx::Param* CodeParam(ktfx::Block* block, int index);
    void OnChoice(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnCodeChanged(wxStyledTextEvent& event);
    void OnDescriptionChanged(wxCommandEvent& event);

    UserPrompts& prompts_;
    const ktfx::BlockSchema& library_;
    std::string blockFolder_;
    int mode_;
    ktfx::BlockList working_;
    bool loading_ = false;
    bool deletedAny_ = false;
    wxChoice* choice_ = nullptr;
    wxButton* delete_ = nullptr;
    wxStyledTextCtrl* editors_[4] = {};  // Variables, Source Code, Init Code, DeInit Code
    wxTextCtrl* description_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Asks name, type, developer and version of a new library block; the caller reads them after OK.
class frmNewLibraryBlock : public wxDialog {
public:
    explicit frmNewLibraryBlock(wxWindow* parent);

    std::string BlockName() const;
    bool Connectable() const;  // "Custom Code" rather than "Utility Code"
    std::string Developer() const;
    std::string Version() const;

    wxTextCtrl* NameText() const { return name_; }
    wxChoice* TypeChoice() const { return type_; }

private:
    wxTextCtrl* name_ = nullptr;
    wxChoice* type_ = nullptr;
    wxTextCtrl* developer_ = nullptr;
    wxTextCtrl* version_ = nullptr;
};

}  // namespace vexan
