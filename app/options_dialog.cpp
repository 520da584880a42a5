#include "app/options_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/shell_rules.h"
#include "app/user_prompts.h"

namespace vexan {

namespace {

wxStaticText* Label(wxWindow* parent, const wxString& text, int width) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(width);  // a long hint takes two lines instead of being cut
    label->SetMinSize(wxSize(width, label->GetBestSize().y));
    return label;
}

wxBoxSizer* Row(wxSizer* outer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row, 0, wxEXPAND);
    return row;
}

const int kControl = wxALL | wxALIGN_CENTER_VERTICAL;
// Wide enough for "MetaTrader4 compiler : " on one line in GTK's default font.
const int kLabelWidth = 170;

}  // namespace

frmOptions::frmOptions(wxWindow* parent, UserPrompts& prompts)
    : wxDialog(parent, wxID_ANY, "Options", wxDefaultPosition, wxSize(820, 395), wxDEFAULT_DIALOG_STYLE, "dialog"),
      prompts_(prompts) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    wxWindow* panel = box->GetStaticBox();

    auto* intro = new wxStaticText(panel, wxID_ANY,
                                   "Without MetaTrader compiler setup below Generator will not be able to compile EA. "
                                   "You can still create models but functions that generate final EA will not work.");
    intro->Wrap(740);
    Row(box)->Add(intro, 0, kControl, 5);

    wxBoxSizer* row = Row(box);
    row->Add(Label(panel, "Generator mode : ", kLabelWidth), 0, kControl, 5);
    mode_ = new wxChoice(panel, ID_MODE);
    mode_->Append("EA and Script Generator for MetaTrader4 (MQL4)");
    mode_->Append("Custom Indicator Generator for MetaTrader4 (MQL4)");
    mode_->Append("EA and Script Generator for MetaTrader5 (MQL5)");
    mode_->SetSelection(0);
    mode_->SetMinSize(wxSize(550, -1));
    row->Add(mode_, 0, kControl, 5);

    row = Row(box);
    row->Add(Label(panel, "MetaTrader4 compiler : ", kLabelWidth), 0, kControl, 5);
    mt4_ = new wxTextCtrl(panel, ID_MT4_COMPILER);
    mt4_->SetMinSize(wxSize(550, -1));
    row->Add(mt4_, 0, kControl, 5);
    mt4Browse_ = new wxButton(panel, ID_MT4_COMPILER, "...", wxDefaultPosition, wxSize(40, -1));
    row->Add(mt4Browse_, 0, kControl, 5);
    row = Row(box);
    row->Add(Label(panel, "", kLabelWidth), 0, kControl, 5);
    row->Add(Label(panel,
                   "path to metaeditor.exe or metaeditor64.exe file under MT4 Forex terminal installation folder", 540),
             0, kControl, 5);

    row = Row(box);
    row->Add(Label(panel, "MetaTrader5 compiler : ", kLabelWidth), 0, kControl, 5);
    mt5_ = new wxTextCtrl(panel, ID_MT5_COMPILER);
    mt5_->SetMinSize(wxSize(550, -1));
    row->Add(mt5_, 0, kControl, 5);
    mt5Browse_ = new wxButton(panel, ID_MT5_COMPILER, "...", wxDefaultPosition, wxSize(40, -1));
    row->Add(mt5Browse_, 0, kControl, 5);
    row = Row(box);
    row->Add(Label(panel, "", kLabelWidth), 0, kControl, 5);
    row->Add(Label(panel,
                   "path to metaeditor.exe or metaeditor64.exe file under MT5 Forex terminal installation folder", 540),
             0, kControl, 5);

    row = Row(box);
    row->Add(Label(panel, "Output path : ", kLabelWidth), 0, kControl, 5);
    output_ = new wxTextCtrl(panel, ID_OUTPUT);
    output_->SetMinSize(wxSize(550, -1));
    row->Add(output_, 0, kControl, 5);
    row = Row(box);
    row->Add(Label(panel, "", kLabelWidth), 0, kControl, 5);
    row->Add(Label(panel,
                   "path to MQL folder: C:\\Users\\your_name\\AppData\\Roaming\\MetaQuotes\\Terminal\\####\\MQL4 or "
                   "...\\MQL5",
                   540),
             0, kControl, 5);

    box->Add(new wxStaticLine(panel), 0, wxEXPAND | wxALL, 5);

    row = Row(box);
    row->Add(Label(panel, "Source code indentation :", kLabelWidth), 0, kControl, 5);
    indent_ = new wxChoice(panel, wxID_ANY);
    for (int item = 0; item < kIndentItemCount; ++item) indent_->Append(IndentItemText(item));
    indent_->SetSelection(0);
    row->Add(indent_, 0, kControl, 5);
    row->Add(new wxStaticText(panel, wxID_ANY, "(spaces)"), 0, kControl, 5);

    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    // 820 by 395 unless the theme's controls need more room.
    const wxSize needed = top->GetMinSize() + (GetSize() - GetClientSize());
    SetSize(wxSize(std::max(820, needed.x), std::max(395, needed.y)));
    Layout();
    Centre(wxBOTH);
}

void frmOptions::SetMt4Compiler(const std::string& path) { mt4_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::Mt4Compiler() const { return std::string(mt4_->GetValue().utf8_str()); }
void frmOptions::SetMt5Compiler(const std::string& path) { mt5_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::Mt5Compiler() const { return std::string(mt5_->GetValue().utf8_str()); }
void frmOptions::SetOutputFolder(const std::string& path) { output_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::OutputFolder() const { return std::string(output_->GetValue().utf8_str()); }

void frmOptions::SetIndentation(int width) {
    if (const auto item = IndentItemOf(width)) indent_->SetSelection(*item);
}

int frmOptions::Indentation() const { return IndentOfItem(indent_->GetSelection()); }

void frmOptions::SetMode(int mode) {
    openingMode_ = mode;
    mode_->SetSelection(mode >= 0 && mode < static_cast<int>(mode_->GetCount()) ? mode : wxNOT_FOUND);
    UpdateEnabling();
}

int frmOptions::ChosenItem() const { return mode_->GetSelection(); }

void frmOptions::UpdateEnabling() {
    const int chosen = mode_->GetSelection() == wxNOT_FOUND ? openingMode_ : mode_->GetSelection();
    const bool mt5 = UsesMt5Compiler(chosen);
    mt4_->Enable(!mt5);
    mt4Browse_->Enable(!mt5);
    mt5_->Enable(mt5);
    mt5Browse_->Enable(mt5);
}

void frmOptions::OnModeChosen(wxCommandEvent&) {
    UpdateEnabling();
    if (mode_->GetSelection() != openingMode_)
        prompts_.Message(this, "Changing of Generator mode will close current diagram.", "Information");
}

void frmOptions::OnBrowse(wxCommandEvent& event) {
    const bool mt5 = event.GetId() == ID_MT5_COMPILER;
    std::string filter = "Metaeditor (metaeditor.exe)|metaeditor.exe|Metaeditor64 (metaeditor64.exe)|metaeditor64.exe";
    if (mt5)
        filter += "|Metaeditor5 (metaeditor5.exe)|metaeditor5.exe|Metaeditor564 (metaeditor564.exe)|metaeditor564.exe";
    const std::string path = prompts_.OpenFileName(this, "Compiler File", filter);
    if (path.empty()) return;
    (mt5 ? mt5_ : mt4_)->SetValue(wxString::FromUTF8(path));
}

// clang-format off
wxBEGIN_EVENT_TABLE(frmOptions, wxDialog)
    EVT_CHOICE(frmOptions::ID_MODE, frmOptions::OnModeChosen)
    EVT_BUTTON(frmOptions::ID_MT4_COMPILER, frmOptions::OnBrowse)
    EVT_BUTTON(frmOptions::ID_MT5_COMPILER, frmOptions::OnBrowse)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace vexan
