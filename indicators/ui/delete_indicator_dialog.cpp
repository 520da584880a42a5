/*
 * Builds the dialog that offers the imported indicators in a drop-down list and gives back the
 * chosen name. It does not touch the database: the caller passes the names to Fill before showing
 * it and reads Selected afterwards.
 */
#include "indicators/ui/delete_indicator_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace vexan {

frmDeleteIndicator::frmDeleteIndicator(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Delete Imported Indicator", wxDefaultPosition, wxSize(412, 163),
               wxDEFAULT_DIALOG_STYLE, "dialog") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Indicators");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Imported indicators :"), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    choice_ = new wxChoice(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(250, -1));
    row->Add(choice_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(row, 0, wxEXPAND);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    // The given size is a lower bound for each dimension on its own: a best size of 430 by 120
    // becomes 430 by 163.
    wxSize size = GetBestSize();
    size.IncTo(wxSize(412, 163));
    SetSize(size);
}

void frmDeleteIndicator::Fill(const std::vector<std::string>& names, int selected) {
    choice_->Clear();
    for (const std::string& name : names) choice_->Append(wxString::FromUTF8(name));
    // An index outside the list, such as -1, leaves nothing selected, and Selected then returns an
    // empty text.
    if (selected >= 0 && selected < static_cast<int>(names.size())) choice_->SetSelection(selected);
}

std::string frmDeleteIndicator::Selected() const {
    return choice_->GetSelection() == wxNOT_FOUND ? std::string()
                                                  : std::string(choice_->GetStringSelection().utf8_str());
}

}  // namespace vexan
