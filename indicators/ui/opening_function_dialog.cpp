/*
 * Shows an ExpressionDialog state in wxWidgets controls and carries the user's edits back into it.
 * Choosing an expression or clicking a check box makes a round trip: ReadControls copies the
 * controls into state_, a function on the state does the work, ShowControls writes everything
 * back, and ShowError reports a failure last. OK only validates and ends the dialog; the caller
 * then asks Compose for the expression. Which rows are enabled is decided in the state, never in
 * the handlers.
 */
#include "indicators/ui/opening_function_dialog.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

namespace vexan {

namespace {

constexpr int kBorder = 5;
constexpr int kValueWidth = 250;
constexpr int kNameWidth = 160;
constexpr int kShiftLabelWrap = 400;

// Passing the length converts the whole string, even across an embedded null character.
wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }
std::string ToUtf8(const wxString& text) { return text.ToStdString(wxConvUTF8); }

wxArrayString ToArray(const std::vector<std::string>& texts) {
    wxArrayString array;
    for (const std::string& text : texts) array.Add(FromUtf8(text));
    return array;
}

void AddLine(wxWindow* parent, wxSizer& sizer) {
    sizer.Add(new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
              wxEXPAND | wxALL, kBorder);
}

}  // namespace

frmOpeningFunction::frmOpeningFunction(wxWindow* parent, bool mt5, const wxString& caption, const wxSize& size)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE),
      state_(NewExpressionDialog(mt5)) {
    // Message boxes go through this replaceable function, so a caller can redirect them without a
    // box opening.
    showMessage = [this](const std::string& text, const std::string& title) {
        wxMessageBox(FromUtf8(text), FromUtf8(title), wxOK | wxCENTRE, this);
    };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Indicator or fixed value");
    // The controls are children of the static box itself, as wxWidgets recommends for windows laid
    // out inside a wxStaticBoxSizer.
    wxWindow* panel = box->GetStaticBox();

    // The two list labels share a width so the lists line up.
    auto* expressionLabel = new wxStaticText(panel, wxID_ANY, "Expression :");
    timeframeLabel_ = new wxStaticText(panel, wxID_ANY, "Timeframe :");
    wxSize labelSize = expressionLabel->GetBestSize();
    labelSize.IncTo(timeframeLabel_->GetBestSize());
    expressionLabel->SetMinSize(labelSize);
    timeframeLabel_->SetMinSize(labelSize);

    expressionList_ = new wxChoice(panel, kExpressionListId, wxDefaultPosition, wxSize(550, -1));
    auto* expressionRow = new wxBoxSizer(wxHORIZONTAL);
    expressionRow->Add(expressionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    expressionRow->Add(expressionList_, 0, wxALL, kBorder);
    box->Add(expressionRow);

    timeframeList_ = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(200, -1));
    auto* timeframeRow = new wxBoxSizer(wxHORIZONTAL);
    timeframeRow->Add(timeframeLabel_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    timeframeRow->Add(timeframeList_, 0, wxALL, kBorder);
    box->Add(timeframeRow);
    AddLine(panel, *box);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* valueHeader = new wxStaticText(panel, wxID_ANY, "Value" + wxString(' ', 33));
    auto* exportedHeader = new wxStaticText(panel, wxID_ANY, "Exported variable  ");
    // Proportion 1 matches the row labels in BuildRow: both take up the spare width, which keeps
    // the fixed columns to their right aligned.
    header->Add(new wxStaticText(panel, wxID_ANY, "Field description"), 1, wxALL, kBorder);
    header->Add(valueHeader, 0, wxALL, kBorder);
    header->Add(exportedHeader, 0, wxALL, kBorder);
    box->Add(header, 0, wxEXPAND);

    for (int k = 0; k < kArgumentRows; ++k) {
        BuildRow(panel, *box, rows_[static_cast<std::size_t>(k)], "");
        // The line sets row 0 apart, since it also holds the fixed value when no indicator is
        // selected.
        if (k == 0) AddLine(panel, *box);
    }
    AddLine(panel, *box);
    RowControls& shift = rows_[kShiftRow];
    BuildRow(panel, *box, shift, FromUtf8(kShiftLabel));
    // Wrapping at 400 pixels stops the long fixed text from widening the whole dialog.
    shift.label->Wrap(kShiftLabelWrap);

    // The headers stand over their columns whatever the font makes of the padding.
    valueHeader->SetMinSize(wxSize(kValueWidth, -1));
    // This header covers two columns. With a check box 20 pixels wide it gets 20 + 2 * 5 + 160 =
    // 190, the 10 being the borders between the check box and the name field.
    exportedHeader->SetMinSize(wxSize(shift.exported->GetBestSize().x + 2 * kBorder + kNameWidth, -1));

    top->Add(box, 1, wxEXPAND | wxALL, kBorder);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
    // The size asked for is kept unless the toolkit's controls need more room.
    SetSizer(top);
    // SetSizeHints shrinks the window to its minimum, so the requested size has to be brought back
    // afterwards: a fit of 900 by 500 with 883 by 549 asked for ends as 900 by 549.
    top->SetSizeHints(this);
    wxSize fitted = GetSize();
    fitted.IncTo(size);
    SetSize(fitted);

    timeframeList_->Set(ToArray(state_.timeframes));
    // Both lists need their entries before ShowControls, which can only select an entry that
    // exists.
    expressionList_->Set(ToArray(state_.expressions));
    ShowControls();

    // Bound by identifier, so the timeframe list does not trigger it; its selection is simply
    // picked up by the next ReadControls.
    Bind(wxEVT_CHOICE, &frmOpeningFunction::OnExpressionChanged, this, kExpressionListId);
    Bind(wxEVT_CHECKBOX, &frmOpeningFunction::OnExportedClicked, this, kExportedId);
    Bind(wxEVT_BUTTON, &frmOpeningFunction::OnOk, this, wxID_OK);
}

void frmOpeningFunction::BuildRow(wxWindow* parent, wxSizer& sizer, RowControls& row, const wxString& label) {
    // Argument descriptions come from the database: a long one is cut short, not the row.
    const long labelStyle = label.empty() ? wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE : 0;
    row.label = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, labelStyle);
    if (label.empty()) row.label->SetMinSize(wxSize(100, -1));
    row.value = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(kValueWidth, -1));
    // All check boxes share one identifier, so a single binding serves every row and the handler
    // tells them apart by event object.
    row.exported = new wxCheckBox(parent, kExportedId, "");
    row.name = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(kNameWidth, -1));
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(row.label, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    line->Add(row.value, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    line->Add(row.exported, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    line->Add(row.name, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    sizer.Add(line, 0, wxEXPAND);
}

std::string frmOpeningFunction::Fill(const std::string& databasePath, const std::string& expression) {
    const std::string error = FillExpressionDialog(state_, databasePath, expression);
    // Set discards the old entries along with the selection, so ShowControls has to follow to
    // select the state's entry again.
    expressionList_->Set(ToArray(state_.expressions));
    ShowControls();
    // Reported last, so the rows already show the fallback state behind the message box.
    ShowError(error);
    return error;
}

std::string frmOpeningFunction::Compose() {
    // Picks up edits made since the last event, because typing in a text field does not update
    // state_ by itself.
    ReadControls();
    const ComposedExpression composed = ComposeExpression(state_);
    ShowError(composed.error);
    return composed.expression;
}

void frmOpeningFunction::OnExpressionChanged(wxCommandEvent&) {
    ReadControls();
    // With nothing selected GetSelection gives wxNOT_FOUND, which is -1 and outside the list, so
    // entry 0 gets selected.
    const std::string error = ChooseExpression(state_, expressionList_->GetSelection());
    ShowControls();
    ShowError(error);
}

void frmOpeningFunction::OnExportedClicked(wxCommandEvent& event) {
    for (int k = 0; k <= kShiftRow; ++k) {
        if (event.GetEventObject() != rows_[static_cast<std::size_t>(k)].exported) continue;
        // ShowControls overwrites every field below, so text typed in any row must reach the state
        // first or it would be lost.
        ReadControls();
        const std::string error = SetExported(state_, k, rows_[static_cast<std::size_t>(k)].exported->GetValue());
        ShowControls();
        ShowError(error);
        return;
    }
}

void frmOpeningFunction::OnOk(wxCommandEvent&) {
    ReadControls();
    const std::string message = ValidateExpressionDialog(state_);
    if (!message.empty()) {
        showMessage(message, "Message");
        // The event is not skipped, so wxDialog's own OK handling does not run and returning here
        // keeps the dialog open with its contents.
        return;
    }
    // EndModal is valid only while ShowModal is running; a dialog shown with Show is hidden
    // instead and keeps the return code for its caller.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

// Copies only what the user can edit. Labels and enabled flags flow the other way, from the state
// to the controls.
void frmOpeningFunction::ReadControls() {
    state_.expression = expressionList_->GetSelection();
    state_.timeframe = timeframeList_->GetSelection();
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        ExpressionRow& row = state_.rows[k];
        row.value = ToUtf8(rows_[k].value->GetValue());
        row.name = ToUtf8(rows_[k].name->GetValue());
        row.checked = rows_[k].exported->GetValue();
    }
}

void frmOpeningFunction::ShowControls() {
    expressionList_->SetSelection(state_.expression);
    timeframeList_->SetSelection(state_.timeframe);
    timeframeLabel_->Enable(state_.timeframeEnabled);
    timeframeList_->Enable(state_.timeframeEnabled);
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const ExpressionRow& row = state_.rows[k];
        RowControls& controls = rows_[k];
        // The shift row's label always reads the same and stays enabled.
        if (k != kShiftRow) {
            // SetLabelText shows an ampersand literally, whereas SetLabel would take it as a
            // mnemonic mark: "High & Low" keeps its sign.
            controls.label->SetLabelText(FromUtf8(row.label));
            // The tooltip gives the full description when the label is cut short.
            controls.label->SetToolTip(FromUtf8(row.label));
            controls.label->Enable(row.enabled);
        }
        // ChangeValue, unlike SetValue, sends no text event, so refreshing the fields does not
        // look like typing.
        controls.value->ChangeValue(FromUtf8(row.value));
        controls.value->Enable(row.enabled);
        // Setting a check box from code raises no click event, so this cannot lead back into
        // OnExportedClicked.
        controls.exported->SetValue(row.checked);
        controls.exported->Enable(row.enabled);
        controls.name->ChangeValue(FromUtf8(row.name));
        // The name field has its own flag because it also depends on the check mark, not just on
        // the row being in use.
        controls.name->Enable(row.nameEnabled);
    }
}

void frmOpeningFunction::ShowError(const std::string& error) {
    if (!error.empty()) showMessage("ERROR. " + error, "Message");
}

}  // namespace vexan
