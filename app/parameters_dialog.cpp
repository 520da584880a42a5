/*
 * Shows parameters as a check list and hands the marks back by position. Checked() reads the rows
 * in list order, and RunExportedParameters compares the result index by index with the vector it
 * gave to Fill().
 */
#include "app/parameters_dialog.h"

#include <wx/checklst.h>

#include "app/check_list_dialog.h"

namespace vexan {

frmParameters::frmParameters(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Parameters", wxDefaultPosition, wxSize(502, 528),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog") {
    list_ = BuildCheckListDialog(*this, "All Exported Parameters",
                                 "Check parameters you want to have accessible via terminal windows.");
}

void frmParameters::Fill(const std::vector<ktfx::ExportableParameter>& listed) {
    for (const ktfx::ExportableParameter& item : listed) {
        // Append returns the position of the new row, so the mark lands on that row.
        const unsigned int at = static_cast<unsigned int>(list_->Append(wxString::FromUTF8(item.text)));
        list_->Check(at, item.exported);
    }
}

std::vector<bool> frmParameters::Checked() const {
    std::vector<bool> checked;
    for (unsigned int i = 0; i < list_->GetCount(); ++i) checked.push_back(list_->IsChecked(i));
    return checked;
}

}  // namespace vexan
