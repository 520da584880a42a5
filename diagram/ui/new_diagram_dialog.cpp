/*
 * Offers the template files found for a pattern and turns the choice into a path. The constructor
 * fills the list and keeps the template folder, TemplatePath joins the two, and Ask wraps the
 * whole exchange in one modal call.
 */
#include "diagram/ui/new_diagram_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "diagram/diagram_templates.h"
#include "diagram/ui/dialog_buttons.h"

namespace vexan {

frmNewDiagram::frmNewDiagram(wxWindow* parent, const std::string& applicationDirectory, const std::string& pattern)
    : wxDialog(parent, wxID_ANY, "New Diagram", wxDefaultPosition, wxSize(493, 299), wxDEFAULT_DIALOG_STYLE, "dialog"),
      folder_(TemplateFolder(applicationDirectory)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "New Diagram");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(box->GetStaticBox(), wxID_ANY, "Select template: ");
    label->SetMinSize(wxSize(120, -1));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    choice_ = new wxChoice(box->GetStaticBox(), wxID_ANY);
    // No entry is selected after filling, so accepting the dialog untouched means an empty
    // diagram.
    for (const std::string& entry : TemplateEntries(applicationDirectory, pattern))
        choice_->Append(wxString::FromUTF8(entry));
    row->Add(choice_, 1, wxEXPAND | wxALL, 5);
    box->Add(row, 0, wxEXPAND);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_ANY, "Choose pre-built template or simply click OK to open empty diagram."), 0,
             wxALL, 5);
    auto* tipBox = new wxStaticBoxSizer(wxVERTICAL, this, "Tip");
    auto* tip = new wxStaticText(tipBox->GetStaticBox(), wxID_ANY,
                                 "You can save your diagram into templates folder under generator installation and "
                                 "it will appear in \"Select template\" list.");
    // Wrapped to 455 pixels so that the long tip fits inside the 493 pixel wide dialog.
    tip->Wrap(455);
    tipBox->Add(tip, 0, wxALL, 5);
    top->Add(tipBox, 0, wxEXPAND | wxALL, 5);
    AddOkCancelRow(*this, *top, kOkId, kCancelId);
    SetSizer(top);
}

std::string frmNewDiagram::TemplatePath() const {
    const int index = choice_->GetSelection();
    // No selection must return here, since GetString needs a valid index.
    if (index == wxNOT_FOUND) return {};
    return TemplatePathOf(folder_, choice_->GetString(index).ToStdString(wxConvUTF8));
}

// The path is read while the dialog still exists. Cancelling and accepting without a template both
// give an empty string, so a caller cannot tell them apart.
std::string frmNewDiagram::Ask(wxWindow* parent, const std::string& applicationDirectory, const std::string& pattern) {
    frmNewDiagram dialog(parent, applicationDirectory, pattern);
    return dialog.ShowModal() == wxID_OK ? dialog.TemplatePath() : std::string();
}

}  // namespace vexan
