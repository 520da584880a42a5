#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "engine/block_schema.h"

class wxCheckListBox;

namespace vexan {

// Export Blocks and Delete Blocks: the blocks offered, each unchecked at first.
class frmExportBlocks : public wxDialog {
public:
    frmExportBlocks(wxWindow* parent, const wxString& title, const wxSize& size);

    void Fill(const ktfx::BlockList& blocks);
    std::vector<std::string> CheckedNames() const;
    wxCheckListBox* List() const { return list_; }

private:
    wxCheckListBox* list_ = nullptr;
};

}  // namespace vexan
