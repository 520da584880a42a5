#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace vexan {

// The OK and Cancel row at the foot of the picker dialogs: OK is the default button, Escape
// cancels, and each button ends the dialog with wxID_OK or wxID_CANCEL.
inline void AddOkCancelRow(wxDialog& dialog, wxSizer& top, int okId, int cancelId) {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(&dialog, okId, "OK");
    auto* cancel = new wxButton(&dialog, cancelId, "Cancel");
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    top.Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    ok->SetDefault();
    dialog.SetEscapeId(cancelId);
    ok->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
    cancel->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_CANCEL); });
}

}  // namespace vexan
