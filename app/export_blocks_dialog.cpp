/*
 * Shows block names in a check list and returns the ticked ones as strings.
 */
#include "app/export_blocks_dialog.h"

#include <wx/checklst.h>

#include "app/check_list_dialog.h"

namespace vexan {

frmExportBlocks::frmExportBlocks(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog") {
    list_ = BuildCheckListDialog(*this, "Your Blocks", "Check blocks you want to perform action.");
}

void frmExportBlocks::Fill(const ktfx::BlockList& blocks) {
    // Names are appended to what the list already holds, so a second call adds to the first
    // instead of replacing it.
    for (const ktfx::Block& block : blocks) list_->Append(wxString::FromUTF8(block.name));
}

std::vector<std::string> frmExportBlocks::CheckedNames() const { return CheckedTexts(*list_); }

}  // namespace vexan
