/*
 * Edits copies of the user's blocks, held in working_, and asks for the details of a new one in a
 * second dialog. The name picked in the choice links view and data: ShownBlock looks it up in
 * working_, ShowSelection loads that block into the code editors and the description, and each
 * change of text is written straight back to it. Blocks store text with line breaks escaped, so it
 * is unescaped on loading and escaped on storing. After an addition or deletion in working_,
 * SelectByName refills the choice to match.
 */
#include "app/code_library_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/mql_editor.h"
#include "app/user_prompts.h"
#include "engine/user_blocks.h"
#include "ktco/text.h"

namespace vexan {

namespace {

const wxColour kReadOnlyBackground(240, 240, 240);
// Parameter ids by editor slot: entry i belongs to editors_[i], so the order must match the one in
// which the constructor fills that array.
const char* const kParamIds[] = {"Variables", "SourceCode", "InitCode", "DeInitCode"};

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

// The library is kept by reference for the name check in OnAdd and must outlive the dialog, as
// must prompts; the folder is copied. The choice starts empty, so the caller runs SelectByName to
// list the blocks.
frmCodeLibrary::frmCodeLibrary(wxWindow* parent, UserPrompts& prompts, const ktfx::BlockSchema& library,
                               const std::string& blockFolder, int mode)
    : wxDialog(parent, wxID_ANY, "Code Library", wxDefaultPosition, wxSize(603, 566),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      prompts_(prompts),
      library_(library),
      blockFolder_(blockFolder),
      mode_(mode),
      working_(ktfx::CodeLibraryBlocks(library)) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* blocks = new wxStaticBoxSizer(wxVERTICAL, this, "Your Blocks");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(blocks->GetStaticBox(), wxID_ANY, "Block name : "), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             5);
    choice_ = new wxChoice(blocks->GetStaticBox(), ID_BLOCK);
    row->Add(choice_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(blocks->GetStaticBox(), ID_ADD, "Add New"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    delete_ = new wxButton(blocks->GetStaticBox(), ID_DELETE, "Delete");
    row->Add(delete_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    blocks->Add(row, 0, wxEXPAND);
    blocks->Add(new wxStaticLine(blocks->GetStaticBox()), 0, wxEXPAND | wxALL, 5);
    auto* hint = new wxStaticText(blocks->GetStaticBox(), wxID_ANY,
                                  "Block name has to be unique within the library. Do not connect Your Blocks with "
                                  "lines in the diagram. Instead call them from Custom Code blocks.");
    hint->Wrap(560);
    blocks->Add(hint, 0, wxALL, 5);
    top->Add(blocks, 0, wxEXPAND | wxALL, 5);

    auto* code = new wxStaticBoxSizer(wxVERTICAL, this, "Selected Block Code");
    wxWindow* box = code->GetStaticBox();
    code->Add(new wxStaticText(box, wxID_ANY, "Variables :"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    editors_[0] = new wxStyledTextCtrl(box, ID_VARIABLES, wxDefaultPosition, wxSize(-1, 70));
    code->Add(editors_[0], 0, wxEXPAND | wxALL, 5);
    code->Add(new wxStaticText(box, wxID_ANY, "Source code :"), 0, wxLEFT | wxRIGHT, 5);
    auto* pages = new wxNotebook(box, wxID_ANY);
    const struct {
        int id;
        const char* title;
    } codePages[] = {{ID_SOURCE, "Source Code"}, {ID_INIT, "Init Code"}, {ID_DEINIT, "DeInit Code"}};
    for (int i = 0; i < 3; ++i) {
        // Slot 0 is the Variables editor, hence i + 1: with i = 2, ID_DEINIT lands in slot 3,
        // where kParamIds has DeInitCode.
        editors_[i + 1] = new wxStyledTextCtrl(pages, codePages[i].id);
        pages->AddPage(editors_[i + 1], codePages[i].title);
    }
    description_ =
        new wxTextCtrl(pages, ID_DESCRIPTION, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_WORDWRAP);
    pages->AddPage(description_, "Description");
    for (wxStyledTextCtrl* editor : editors_) StyleMqlEditor(*editor, kReadOnlyBackground, editor != editors_[0]);
    code->Add(pages, 1, wxEXPAND | wxALL, 5);
    top->Add(code, 1, wxEXPAND | wxALL, 5);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    SetMinSize(wxSize(480, 420));
    Layout();
    // Nothing is selected yet, so this blanks and locks the editors and disables Delete.
    ShowSelection();
}

// Null for an id that no code editor has, ID_DESCRIPTION included.
wxStyledTextCtrl* frmCodeLibrary::Editor(int id) const {
    for (wxStyledTextCtrl* editor : editors_)
        if (editor->GetId() == id) return editor;
    return nullptr;
}

void frmCodeLibrary::SelectByName(const std::string& name) {
    choice_->Clear();
    for (const ktfx::Block& block : working_) choice_->Append(Utf8(block.name));
    if (!name.empty()) choice_->SetStringSelection(Utf8(name));
    // Setting the selection from code sends no choice event, so OnChoice doesn't run and the block
    // has to be shown here.
    ShowSelection();
}

std::string frmCodeLibrary::SelectedName() const {
    return choice_->GetSelection() == wxNOT_FOUND ? std::string() : Utf8(choice_->GetStringSelection());
}

// The result points into working_, and adding or erasing a block can invalidate it, so callers
// look it up afresh instead of keeping it. The lookup goes by name and takes the first match,
// which is why names must be unique.
ktfx::Block* frmCodeLibrary::ShownBlock() {
    if (choice_->GetSelection() == wxNOT_FOUND) return nullptr;
    const std::string name = Utf8(choice_->GetStringSelection());
    const auto found =
        std::find_if(working_.begin(), working_.end(), [&](const ktfx::Block& block) { return block.name == name; });
    return found == working_.end() ? nullptr : &*found;
}

void frmCodeLibrary::ShowSelection() {
    ktfx::Block* block = ShownBlock();
    const bool shown = block != nullptr;
    delete_->Enable(shown);
    const wxColour background = shown ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : kReadOnlyBackground;
    // SetText raises the editor's change event; with loading_ set, OnCodeChanged ignores it and
    // showing a block doesn't write to it.
    loading_ = true;
    for (int i = 0; i < 4; ++i) {
        wxStyledTextCtrl* editor = editors_[i];
        // A read-only editor ignores SetText too, so it is unlocked for the load and locked again
        // afterwards if no block is shown.
        editor->SetReadOnly(false);
        const ktfx::Param* param = CodeParam(block, i);
        editor->SetText(param ? Utf8(ktco::UnescapeLineBreaks(param->value)) : wxString());
        editor->SetReadOnly(!shown);
        SetEditorBackground(*editor, background);
        // Without this, Undo could bring the previous block's text back, and it would be stored in
        // this one.
        editor->EmptyUndoBuffer();
    }
    // ChangeValue sends no text event, unlike SetValue.
    description_->ChangeValue(block ? Utf8(ktco::UnescapeLineBreaks(block->desc)) : wxString());
    description_->SetEditable(shown);
    description_->SetBackgroundColour(background);
    description_->Refresh();
    loading_ = false;
}

// The parameter editor `index` shows; none when the block lacks it (its editor stores nothing).
ktfx::Param* frmCodeLibrary::CodeParam(ktfx::Block* block, int index) {
    if (!block) return nullptr;
    for (ktfx::Param& param : block->params)
        if (param.id == kParamIds[index]) return &param;
    return nullptr;
}

void frmCodeLibrary::OnChoice(wxCommandEvent&) { ShowSelection(); }

void frmCodeLibrary::OnAdd(wxCommandEvent&) {
    frmNewLibraryBlock dialog(this);
    if (prompts_.ShowModal(dialog) != wxID_OK) return;
    const std::string name = dialog.BlockName();
    // An empty result means the name can be used. The working list is passed besides the library
    // because it holds additions the library doesn't have yet. After a refusal the entries are
    // gone and the user starts again with Add New.
    const std::string problem = ktfx::NewLibraryBlockProblem(name, working_, library_);
    if (!problem.empty()) {
        prompts_.Message(this, problem, "Message");
        return;
    }
    working_.push_back(ktfx::NewLibraryBlock(name, dialog.Connectable(), dialog.Developer(), dialog.Version(), mode_));
    SelectByName(name);
}

void frmCodeLibrary::OnDelete(wxCommandEvent&) {
    const ktfx::Block* block = ShownBlock();
    if (!block) return;
    // Copied first, because block points into the list and is invalid after the erase.
    const std::string name = block->name;
    // The pointer's distance from the start of the list is its index: for the third block it is 2,
    // so begin() + 2 is erased.
    working_.erase(working_.begin() + (block - working_.data()));
    ktfx::DeleteBlockFile(blockFolder_, name);
    // Lets the caller learn of the deletion even when the dialog ends with Cancel, which doesn't
    // bring the file back.
    deletedAny_ = true;
    SelectByName("");
}

// Finds which editor sent the event and uses its slot as the parameter index: the Init Code editor
// is slot 2, so its text goes to InitCode. The whole text is stored on each change, so there is
// nothing left to collect on OK.
void frmCodeLibrary::OnCodeChanged(wxStyledTextEvent& event) {
    if (loading_) return;
    const auto at = std::find(std::begin(editors_), std::end(editors_), event.GetEventObject());
    if (at == std::end(editors_)) return;
    if (ktfx::Param* param = CodeParam(ShownBlock(), static_cast<int>(at - std::begin(editors_))))
        param->value = ktco::EscapeLineBreaks(Utf8((*at)->GetText()));
}

// The description is a field of the block itself and not one of its parameters, so it has its own
// handler. With no block selected nothing is stored.
void frmCodeLibrary::OnDescriptionChanged(wxCommandEvent&) {
    if (loading_) return;
    if (ktfx::Block* block = ShownBlock()) block->desc = ktco::EscapeLineBreaks(Utf8(description_->GetValue()));
}

// clang-format off
wxBEGIN_EVENT_TABLE(frmCodeLibrary, wxDialog)
    EVT_CHOICE(frmCodeLibrary::ID_BLOCK, frmCodeLibrary::OnChoice)
    EVT_BUTTON(frmCodeLibrary::ID_ADD, frmCodeLibrary::OnAdd)
    EVT_BUTTON(frmCodeLibrary::ID_DELETE, frmCodeLibrary::OnDelete)
    EVT_STC_CHANGE(frmCodeLibrary::ID_VARIABLES, frmCodeLibrary::OnCodeChanged)
    EVT_STC_CHANGE(frmCodeLibrary::ID_SOURCE, frmCodeLibrary::OnCodeChanged)
    EVT_STC_CHANGE(frmCodeLibrary::ID_INIT, frmCodeLibrary::OnCodeChanged)
    EVT_STC_CHANGE(frmCodeLibrary::ID_DEINIT, frmCodeLibrary::OnCodeChanged)
    EVT_TEXT(frmCodeLibrary::ID_DESCRIPTION, frmCodeLibrary::OnDescriptionChanged)
wxEND_EVENT_TABLE()
    // clang-format on

    frmNewLibraryBlock::frmNewLibraryBlock(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add New Library Block", wxDefaultPosition, wxSize(429, 252), wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "New Block");
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    wxWindow* panel = box->GetStaticBox();
    // Fills the left cell of a row. The two-column grid takes items in order, so each call must be
    // followed by adding exactly one control.
    const auto label = [&](const char* text) {
        grid->Add(new wxStaticText(panel, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("New block name : ");
    name_ = new wxTextCtrl(panel, wxID_ANY);
    grid->Add(name_, 1, wxEXPAND);
    label("New block type :");
    type_ = new wxChoice(panel, wxID_ANY);
    // Connectable() tests for index 1, so "Custom Code" must stay the second entry.
    type_->Append("Utility Code");
    type_->Append("Custom Code");
    type_->SetSelection(0);
    grid->Add(type_, 1, wxEXPAND);
    label("Block developer : ");
    developer_ = new wxTextCtrl(panel, wxID_ANY);
    grid->Add(developer_, 1, wxEXPAND);
    label("Version : ");
    version_ = new wxTextCtrl(panel, wxID_ANY);
    grid->Add(version_, 1, wxEXPAND);
    box->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    wxSize size = GetBestSize();
    // Raises each dimension to its minimum separately: a best size of 380 by 270 becomes 429 by
    // 270, so larger fonts still fit.
    size.IncTo(wxSize(429, 252));
    SetSize(size);
    name_->SetFocus();
}

// The name is returned as typed, spaces included; OnAdd has it checked.
std::string frmNewLibraryBlock::BlockName() const { return Utf8(name_->GetValue()); }
bool frmNewLibraryBlock::Connectable() const { return type_->GetSelection() == 1; }
std::string frmNewLibraryBlock::Developer() const { return Utf8(developer_->GetValue()); }
std::string frmNewLibraryBlock::Version() const { return Utf8(version_->GetValue()); }

}  // namespace vexan
