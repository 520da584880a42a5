#include "diagram/ui/new_block_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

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
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kOkId, "OK");
    auto* cancel = new wxButton(this, kCancelId, "Cancel");
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    ok->SetDefault();
    SetEscapeId(kCancelId);
    SetAffirmativeId(kOkId);
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
}

void frmNewBlock::Fill(const std::vector<std::string>& names) {
    for (const std::string& name : names) list_->Append(wxString::FromUTF8(name));
    if (list_->GetCount() > 0) list_->SetSelection(0);
}

std::string frmNewBlock::Selected() const {
    const int index = list_->GetSelection();
    return index == wxNOT_FOUND ? std::string() : list_->GetString(index).ToStdString(wxConvUTF8);
}

}  // namespace vexan
