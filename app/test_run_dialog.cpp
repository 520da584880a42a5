/*
 * Lets the user set up a test run and turns the state of the controls into run options. Pressing
 * OK first goes through Check, and the dialog closes only when that returns an empty text. Options
 * reads the same controls without checking them again, so it belongs after an accepted OK.
 */
#include "app/test_run_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace vexan {

TestRunDialog::TestRunDialog(wxWindow* parent, bool mql5)
    : wxDialog(parent, wxID_ANY, "Test Run", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // The sizer fills its two columns in the order of the Add calls, so each label must be
    // followed by exactly one control. A missing or extra Add would shift all the rows below.
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };

    label("Price bars :");
    bars_ = new wxChoice(this, wxID_ANY);
    bars_->Append("Two years of synthetic H1 bars");
    bars_->Append("Bars exported from MetaTrader (CSV)");
    bars_->SetSelection(0);
    grid->Add(bars_, 1, wxEXPAND);
    label("CSV file :");
    barsFile_ = new wxFilePickerCtrl(this, wxID_ANY, "", "Bars exported from MetaTrader",
                                     "CSV files (*.csv)|*.csv|All files|*", wxDefaultPosition, wxSize(320, -1),
                                     wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    grid->Add(barsFile_, 1, wxEXPAND);
    label("Account :");
    account_ = new wxChoice(this, wxID_ANY);
    account_->Append("Hedging");
    account_->Append("Netting");
    account_->SetSelection(0);
    // For MQL4 the choice stays on its first item, Hedging, and greyed out. Options also tests
    // IsEnabled, so netting cannot be reported there.
    account_->Enable(mql5);
    grid->Add(account_, 1, wxEXPAND);
    label("Deposit :");
    deposit_ = new wxTextCtrl(this, wxID_ANY, "10000");
    grid->Add(deposit_, 1, wxEXPAND);
    label("Transient trade errors (%) :");
    // A percentage from 0 to 100 in steps of 5, starting at 0.
    faults_ = new wxSpinCtrlDouble(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0, 5);
    grid->Add(faults_, 1, wxEXPAND);
    label("Seed :");
    seed_ = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 1000000, 1);
    grid->Add(seed_, 1, wxEXPAND);

    auto* note = new wxStaticText(this, wxID_ANY,
                                  "The program is built with g++ and run over the bars with a simulated broker.\n"
                                  "Transient errors (requotes, a busy server) test the program's retries.");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(note, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    bars_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControls(); });
    // Handlers bound at run time are tried before the dialog's built-in ones. Returning without
    // Skip therefore keeps the dialog open after the warning, while Skip passes the event on to
    // the standard OK handling that closes it.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            const std::string problem = Check();
            if (!problem.empty()) {
                wxMessageBox(wxString::FromUTF8(problem), "Message", wxOK | wxICON_WARNING, this);
                return;
            }
            event.Skip();
        },
        wxID_OK);
    // SetSelection sends no event, so the file picker's first state has to be set by hand:
    // disabled, as item 0 is selected.
    UpdateControls();
}

// Item 1 is the CSV choice. Check and Options test the same index, so the order of the Append
// calls must change together with all three.
void TestRunDialog::UpdateControls() { barsFile_->Enable(bars_->GetSelection() == 1); }

std::string TestRunDialog::Check() const {
    double deposit = 0;
    // ToCDouble expects a decimal point whatever the user's locale. Writing !(deposit > 0) instead
    // of deposit <= 0 also refuses a NaN.
    if (!deposit_->GetValue().ToCDouble(&deposit) || !(deposit > 0)) return "The deposit must be a number above 0.";
    if (bars_->GetSelection() == 1) {
        const std::string path(barsFile_->GetPath().utf8_str());
        std::error_code error;
        // The overload with an error code answers false for a path that cannot be examined, where
        // the other one would throw.
        if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::u8path(path), error))
            return "Choose the CSV file of the bars.";
    }
    return "";
}

vxrun::RunOptions TestRunDialog::Options() const {
    vxrun::RunOptions options;
    if (bars_->GetSelection() == 1) options.barsFile = std::string(barsFile_->GetPath().utf8_str());
    options.netting = account_->IsEnabled() && account_->GetSelection() == 1;
    deposit_->GetValue().ToCDouble(&options.deposit);
    // The control holds a percentage and the options a fraction: 5 becomes 0.05.
    options.faultRate = faults_->GetValue() / 100.0;
    options.seed = static_cast<std::uint64_t>(seed_->GetValue());
    return options;
}

}  // namespace vexan
