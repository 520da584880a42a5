#pragma once

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <functional>
#include <string>

#include "indicators/expression_dialog.h"

namespace vexan {

// "Indicator or fixed value": edits one indicator expression. A thin view over
// ExpressionDialog: every handler copies the widgets into the struct, calls its function
// and copies the result back.
class frmOpeningFunction : public wxDialog {
public:
    static constexpr int kExpressionListId = 1001;
    static constexpr int kExportedId = 1002;  // all eleven check boxes

    // The widgets of one argument row, or of the shift row (kShiftRow).
    struct RowControls {
        wxStaticText* label = nullptr;
        wxTextCtrl* value = nullptr;
        wxCheckBox* exported = nullptr;
        wxTextCtrl* name = nullptr;
    };

    frmOpeningFunction(wxWindow* parent, bool mt5, const wxString& caption, const wxSize& size);

    // Lists the indicators of the database and reads the expression back into the controls.
    // A database failure is shown in the error box and returned; the dialog then edits the
    // expression as a fixed value.
    std::string Fill(const std::string& databasePath, const std::string& expression);

    // The expression the controls make; the one the dialog was filled with when the database
    // fails (shown in the error box) or the selected entry is unknown.
    std::string Compose();

    // Every message box of the dialog goes through here, so tests can read and answer them.
    std::function<void(const std::string& text, const std::string& caption)> showMessage;

    wxChoice* ExpressionList() const { return expressionList_; }
    wxChoice* TimeframeList() const { return timeframeList_; }
    wxStaticText* TimeframeLabel() const { return timeframeLabel_; }
    const RowControls& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

    void OnExpressionChanged(wxCommandEvent& event);
    void OnExportedClicked(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

private:
    void BuildRow(wxWindow* parent, wxSizer& sizer, RowControls& row, const wxString& label);
    void ReadControls();
    void ShowControls();
    void ShowError(const std::string& error);

    ExpressionDialog state_;
    wxChoice* expressionList_ = nullptr;
    wxStaticText* timeframeLabel_ = nullptr;
    wxChoice* timeframeList_ = nullptr;
    std::array<RowControls, kArgumentRows + 1> rows_;
};

}  // namespace vexan
