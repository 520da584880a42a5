/*
 * Shows a list of block names and gives back the chosen one as UTF-8. The caller fills the list,
 * runs the dialog and then reads the selection.
 */
#include "diagram/ui/new_block_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "diagram/ui/dialog_buttons.h"

namespace vexan {

frmNewBlock::frmNewBlock(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "New Block");
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Select block: "), 0, wxALL, 5);
    list_ = new wxListBox(box->GetStaticBox(), kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                          wxDefaultValidator, "listBox");
    list_->SetMinSize(wxSize(400, 350));
    box->Add(list_, 1, wxEXPAND | wxALL, 5);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    AddOkCancelRow(*this, *top, kOkId, kCancelId);
    SetSizer(top);
    // The OK button has its own id, so the dialog must be told that it is the accepting one.
    SetAffirmativeId(kOkId);
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
}

void frmNewBlock::Fill(const std::vector<std::string>& names) {
    for (const std::string& name : names) list_->Append(wxString::FromUTF8(name));
    // With an entry preselected, OK gives a name at once; an empty list has no index 0 to select.
    if (list_->GetCount() > 0) list_->SetSelection(0);
}

std::string frmNewBlock::Selected() const {
    const int index = list_->GetSelection();
    return index == wxNOT_FOUND ? std::string() : list_->GetString(index).ToStdString(wxConvUTF8);
}

}  // namespace vexan
