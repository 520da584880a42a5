#pragma once

// Drives frmOpeningFunction the way a user does: each helper changes a control and sends the
// event the toolkit would send, so the dialog's own handlers run.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "indicators/ui/opening_function_dialog.h"

namespace vexan_test {

inline void Send(wxWindow* control, wxEventType type, int selection = 0) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(selection);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void SelectExpression(vexan::frmOpeningFunction& dialog, const std::string& entry) {
    wxChoice* list = dialog.ExpressionList();
    const int index = list->FindString(wxString::FromUTF8(entry));
    ASSERT_NE(wxNOT_FOUND, index) << entry;
    list->SetSelection(index);
    Send(list, wxEVT_CHOICE, index);
}

inline void SelectTimeframe(vexan::frmOpeningFunction& dialog, const std::string& timeframe) {
    EXPECT_TRUE(dialog.TimeframeList()->SetStringSelection(timeframe)) << timeframe;
}

inline void Type(wxTextCtrl* field, const std::string& text) { field->SetValue(wxString::FromUTF8(text)); }

inline void Export(vexan::frmOpeningFunction& dialog, int row, const std::string& name) {
    wxCheckBox* box = dialog.Row(row).exported;
    box->SetValue(true);
    Send(box, wxEVT_CHECKBOX, 1);
    Type(dialog.Row(row).name, name);
}

inline void PressOk(vexan::frmOpeningFunction& dialog) { Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON); }

// Shows the dialog modally and runs drive inside its modal loop; a dialog drive leaves open
// is cancelled, so a failing test never hangs.
inline int RunModal(vexan::frmOpeningFunction& dialog, std::function<void()> drive) {
    wxTheApp->CallAfter([&dialog, drive]() {
        drive();
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

// Collects the dialog's message boxes instead of showing them.
struct Messages {
    std::vector<std::pair<std::string, std::string>> shown;  // text, caption

    void Capture(vexan::frmOpeningFunction& dialog) {
        dialog.showMessage = [this](const std::string& text, const std::string& caption) {
            shown.emplace_back(text, caption);
        };
    }
};

}  // namespace vexan_test
