/*
 * Fills a dialog the caller owns with an empty check list, and later turns the ticked rows into
 * UTF-8 strings.
 */
#include "app/check_list_dialog.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace vexan {

// The caller fills the returned list. It belongs to the dialog, so CheckedTexts must run before
// the dialog is destroyed. Proportion 1 gives the list all spare height; the hint and the buttons
// keep theirs.
wxCheckListBox* BuildCheckListDialog(wxDialog& dialog, const char* boxCaption, const char* hint) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, &dialog, boxCaption);
    auto* list = new wxCheckListBox(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                    wxDefaultValidator, "listBox");
    box->Add(list, 1, wxEXPAND | wxALL, 5);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, hint), 0, wxALL, 5);
    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    dialog.SetSizer(top);
    dialog.Layout();
    return list;
}

std::vector<std::string> CheckedTexts(const wxCheckListBox& list) {
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < list.GetCount(); ++i)
        if (list.IsChecked(i)) texts.push_back(std::string(list.GetString(i).utf8_str()));
    return texts;
}

}  // namespace vexan
