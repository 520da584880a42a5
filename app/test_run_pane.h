#pragma once

// The "Test Run" tab of the Output pane: the last test run's summary, its equity curve and
// its report. Double-clicking a fault that names a block chooses the block.

#include <wx/panel.h>

#include <functional>
#include <string>

#include "runner.h"

class wxStaticText;
class wxTextCtrl;

namespace vexan {

class EquityCurve;

class TestRunPane : public wxPanel {
public:
    explicit TestRunPane(wxWindow* parent);

    void ShowResult(const vxrun::RunResult& result);
    void ShowProgress(const std::string& text);
    void Clear();

    void OnBlockChosen(std::function<void(int shapeId)> chosen) { chosen_ = std::move(chosen); }
    wxTextCtrl* Report() const { return report_; }
    const std::string& Summary() const { return summary_; }

private:
    wxStaticText* heading_ = nullptr;
    EquityCurve* curve_ = nullptr;
    wxTextCtrl* report_ = nullptr;
    std::string summary_;
    std::function<void(int)> chosen_;
};

}  // namespace vexan
