#pragma once

// "Test Run": where the bars come from, the account and the broker's transient errors.

#include <wx/dialog.h>

#include "runner.h"

class wxChoice;
class wxFilePickerCtrl;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxTextCtrl;

namespace vexan {

class TestRunDialog : public wxDialog {
public:
    // mql5: the account kind can be chosen (MetaTrader 4 accounts hedge).
    TestRunDialog(wxWindow* parent, bool mql5);

    wxChoice* Bars() const { return bars_; }
    wxFilePickerCtrl* BarsFile() const { return barsFile_; }
    wxChoice* Account() const { return account_; }
    wxTextCtrl* Deposit() const { return deposit_; }
    wxSpinCtrlDouble* Faults() const { return faults_; }
    wxSpinCtrl* Seed() const { return seed_; }

    // The options as chosen; "" or why they cannot be used (shown before the dialog closes).
    std::string Check() const;
    vxrun::RunOptions Options() const;

private:
    void UpdateControls();

    wxChoice* bars_ = nullptr;
    wxFilePickerCtrl* barsFile_ = nullptr;
    wxChoice* account_ = nullptr;
    wxTextCtrl* deposit_ = nullptr;
    wxSpinCtrlDouble* faults_ = nullptr;
    wxSpinCtrl* seed_ = nullptr;
};

}  // namespace vexan
