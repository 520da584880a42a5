#pragma once

#include <wx/dialog.h>

#include <string>

class wxChoice;
class wxTextCtrl;
class wxButton;

namespace vexan {

class UserPrompts;

// The Options dialog: generator mode, the compiler and MQL folder of each MetaTrader, and the
// indentation of generated source. It only edits; the main window applies the result.
class frmOptions : public wxDialog {
public:
    enum {
        ID_MT4_COMPILER = 1001,
        ID_MT5_COMPILER = 1002,
        ID_OUTPUT = 1003,
        ID_MODE = 1004,
        ID_OUTPUT5 = 1005,
        ID_DETECT = 1006,
        ID_BROWSE_OUTPUT = 1007,
        ID_BROWSE_OUTPUT5 = 1008
    };

    frmOptions(wxWindow* parent, UserPrompts& prompts);

    void SetMt4Compiler(const std::string& path);
    std::string Mt4Compiler() const;
    void SetMt5Compiler(const std::string& path);
    std::string Mt5Compiler() const;
    void SetOutputFolder(const std::string& path);
    std::string OutputFolder() const;
    void SetOutputFolder5(const std::string& path);
    std::string OutputFolder5() const;
    void SetIndentation(int width);  // a width not offered keeps the selection
    int Indentation() const;         // 0 when nothing is selected
    // The opening mode is remembered; mode 3 has no item and shows no selection.
    void SetMode(int mode);
    int ChosenItem() const;  // -1 when no item is selected
    void UpdateEnabling();
    // Looks for MetaTrader in the user's Wine prefixes and fills in what it finds, asking which
    // one when a terminal was found more than once. Quietly finds nothing at the first start.
    void Detect(bool quiet);

    wxChoice* ModeChoice() const { return mode_; }

private:
    void OnModeChosen(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnBrowseFolder(wxCommandEvent& event);
    void OnDetect(wxCommandEvent& event);

    UserPrompts& prompts_;
    int openingMode_ = 0;
    wxChoice* mode_ = nullptr;
    wxChoice* indent_ = nullptr;
    wxTextCtrl* mt4_ = nullptr;
    wxTextCtrl* mt5_ = nullptr;
    wxTextCtrl* output_ = nullptr;
    wxTextCtrl* output5_ = nullptr;
    wxButton* mt4Browse_ = nullptr;
    wxButton* mt5Browse_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vexan
