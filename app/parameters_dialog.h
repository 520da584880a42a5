#pragma once

#include <wx/dialog.h>

#include <vector>

#include "engine/user_blocks.h"

class wxCheckListBox;

namespace vexan {

// Project > Exported Parameters: every parameter of the diagram that may be an input of the
// program, checked when it is one.
class frmParameters : public wxDialog {
public:
    explicit frmParameters(wxWindow* parent);

    void Fill(const std::vector<ktfx::ExportableParameter>& listed);
    std::vector<bool> Checked() const;  // one per listed parameter
    wxCheckListBox* List() const { return list_; }

private:
    wxCheckListBox* list_ = nullptr;
};

}  // namespace vexan
