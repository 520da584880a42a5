/*
 * Lays out the settings form, fills its paths from file dialogs or a search through Wine prefixes,
 * and gives the values back as plain strings and numbers. The controls themselves hold the edited
 * values: setters write to them and getters read them. Only the mode the dialog was opened with is
 * kept apart, to notice a change and to stand in when no item is selected. Both SetMode and a
 * choice by the user go through UpdateEnabling, which leaves one terminal's compiler row usable.
 */
#include "app/options_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "app/shell_rules.h"
#include "app/user_prompts.h"
#include "settings/metatrader_search.h"

namespace vexan {

namespace {

// Every row is a sizer of its own, so the fixed minimum width is what lines the columns up. The
// height is read after wrapping; read before, it would reserve one line for a hint that takes two.
wxStaticText* Label(wxWindow* parent, const wxString& text, int width) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(width);  // a long hint takes two lines instead of being cut
    label->SetMinSize(wxSize(width, label->GetBestSize().y));
    return label;
}

// The outer sizer owns the row from here on; callers only fill it.
wxBoxSizer* Row(wxSizer* outer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row, 0, wxEXPAND);
    return row;
}

const int kControl = wxALL | wxALIGN_CENTER_VERTICAL;
// Wide enough for "MetaTrader4 MQL folder : " on one line in GTK's default font.
const int kLabelWidth = 190;
const int kFieldWidth = 550;

#ifdef _WIN32
const char* const kFolderHint4 =
    "path to MQL4 folder: C:\\Users\\your_name\\AppData\\Roaming\\MetaQuotes\\Terminal\\####\\MQL4";
const char* const kFolderHint5 =
    "path to MQL5 folder: C:\\Users\\your_name\\AppData\\Roaming\\MetaQuotes\\Terminal\\####\\MQL5 "
    "(empty: the MetaTrader4 folder)";
#else
const char* const kFolderHint4 =
    "path to MQL4 folder, under Wine: ~/.wine/drive_c/users/your_name/AppData/Roaming/MetaQuotes/Terminal/####/MQL4";
const char* const kFolderHint5 =
    "path to MQL5 folder, under Wine: ~/.wine/drive_c/users/your_name/AppData/Roaming/MetaQuotes/Terminal/####/MQL5 "
    "(empty: the MetaTrader4 folder)";
#endif

// A path field with its label, its "..." button and the hint line under it.
wxTextCtrl* PathRows(wxSizer* box, wxWindow* panel, const wxString& label, int textId, int buttonId,
                     const wxString& hint, wxButton** button = nullptr) {
    wxBoxSizer* row = Row(box);
    row->Add(Label(panel, label, kLabelWidth), 0, kControl, 5);
    auto* text = new wxTextCtrl(panel, textId);
    text->SetMinSize(wxSize(kFieldWidth, -1));
    row->Add(text, 1, kControl, 5);
    // The compiler rows give the field and the button the same id. That works because the event
    // table binds those ids with EVT_BUTTON only, so typing in the field does not open the file
    // dialog.
    auto* browse = new wxButton(panel, buttonId, "...", wxDefaultPosition, wxSize(40, -1));
    row->Add(browse, 0, kControl, 5);
    // Only the compiler rows ask for the button, because UpdateEnabling switches it together with
    // its field.
    if (button) *button = browse;
    row = Row(box);
    // An empty label as wide as the one above pushes the hint under the text field.
    row->Add(Label(panel, "", kLabelWidth), 0, kControl, 5);
    row->Add(Label(panel, hint, kFieldWidth), 0, kControl, 5);
    return text;
}

std::string Utf8(const wxTextCtrl* text) { return std::string(text->GetValue().utf8_str()); }

// How a found terminal is offered: compiler and folder, saying which one is missing.
std::string FoundText(const MetaTraderFound& found) {
    return (found.compiler.empty() ? std::string("(no compiler found)") : found.compiler) + "   \u2192   " +
           (found.mqlFolder.empty() ? std::string("(no MQL folder found)") : found.mqlFolder);
}

}  // namespace

// The prompts are kept by reference, so they must outlive the dialog.
frmOptions::frmOptions(wxWindow* parent, UserPrompts& prompts)
    : wxDialog(parent, wxID_ANY, "Options", wxDefaultPosition, wxSize(820, 395),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      prompts_(prompts) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    // The controls are children of the static box, not of the dialog. Their command events still
    // reach the dialog's event table, because such events travel up through the parents.
    wxWindow* panel = box->GetStaticBox();

    auto* intro = new wxStaticText(panel, wxID_ANY,
                                   "Without MetaTrader compiler setup below Generator will not be able to compile EA. "
                                   "You can still create models but functions that generate final EA will not work.");
    intro->Wrap(740);
    Row(box)->Add(intro, 0, kControl, 5);

    wxBoxSizer* row = Row(box);
    row->Add(Label(panel, "Generator mode : ", kLabelWidth), 0, kControl, 5);
    mode_ = new wxChoice(panel, ID_MODE);
    // The position of an item is its mode number: SetMode selects by it and UpdateEnabling passes
    // it on as the mode. Reordering the items or inserting one in between would change what a
    // choice means.
    mode_->Append("EA and Script Generator for MetaTrader4 (MQL4)");
    mode_->Append("Custom Indicator Generator for MetaTrader4 (MQL4)");
    mode_->Append("EA and Script Generator for MetaTrader5 (MQL5)");
    mode_->SetSelection(0);
    mode_->SetMinSize(wxSize(kFieldWidth, -1));
    row->Add(mode_, 0, kControl, 5);

    // Each terminal's folder sits beside its compiler: MetaTrader 4 and 5 have folders of their own.
    mt4_ = PathRows(box, panel, "MetaTrader4 compiler : ", ID_MT4_COMPILER, ID_MT4_COMPILER,
                    "path to metaeditor.exe or metaeditor64.exe file under MT4 Forex terminal installation folder",
                    &mt4Browse_);
    output_ = PathRows(box, panel, "MetaTrader4 MQL folder : ", ID_OUTPUT, ID_BROWSE_OUTPUT, kFolderHint4);
    mt5_ = PathRows(box, panel, "MetaTrader5 compiler : ", ID_MT5_COMPILER, ID_MT5_COMPILER,
                    "path to metaeditor.exe or metaeditor64.exe file under MT5 Forex terminal installation folder",
                    &mt5Browse_);
    output5_ = PathRows(box, panel, "MetaTrader5 MQL folder : ", ID_OUTPUT5, ID_BROWSE_OUTPUT5, kFolderHint5);

#ifndef _WIN32
    row = Row(box);
    row->Add(Label(panel, "", kLabelWidth), 0, kControl, 5);
    row->Add(new wxButton(panel, ID_DETECT, "Detect"), 0, kControl, 5);
    row->Add(Label(panel, "Looks for MetaTrader in the Wine prefixes of this user (~/.wine, $WINEPREFIX, ~/.*)", 480),
             0, kControl, 5);
#endif

    box->Add(new wxStaticLine(panel), 0, wxEXPAND | wxALL, 5);

    row = Row(box);
    row->Add(Label(panel, "Source code indentation :", kLabelWidth), 0, kControl, 5);
    indent_ = new wxChoice(panel, wxID_ANY);
    // Appended in index order, because SetIndentation and Indentation translate between widths and
    // these positions.
    for (int item = 0; item < kIndentItemCount; ++item) indent_->Append(IndentItemText(item));
    indent_->SetSelection(0);
    row->Add(indent_, 0, kControl, 5);
    row->Add(new wxStaticText(panel, wxID_ANY, "(spaces)"), 0, kControl, 5);

    top->Add(box, 1, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    // The content decides the least size, so no row is ever cut off; 820 by 395 at the least.
    SetSizerAndFit(top);
    // The fitted size only grows here: content that needs 900 by 380 gives a dialog of 900 by 395.
    SetSize(wxSize(std::max(820, GetSize().x), std::max(395, GetSize().y)));
    Layout();
    Centre(wxBOTH);
}

void frmOptions::SetMt4Compiler(const std::string& path) { mt4_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::Mt4Compiler() const { return Utf8(mt4_); }
void frmOptions::SetMt5Compiler(const std::string& path) { mt5_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::Mt5Compiler() const { return Utf8(mt5_); }
void frmOptions::SetOutputFolder(const std::string& path) { output_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::OutputFolder() const { return Utf8(output_); }
void frmOptions::SetOutputFolder5(const std::string& path) { output5_->SetValue(wxString::FromUTF8(path)); }
std::string frmOptions::OutputFolder5() const { return Utf8(output5_); }

void frmOptions::SetIndentation(int width) {
    if (const auto item = IndentItemOf(width)) indent_->SetSelection(*item);
}

int frmOptions::Indentation() const { return IndentOfItem(indent_->GetSelection()); }

// With three items, mode 3 selects nothing, yet it is remembered and UpdateEnabling falls back on
// it. Selecting from code sends no choice event, so the warning in OnModeChosen does not appear
// and the enabling has to be updated by hand.
void frmOptions::SetMode(int mode) {
    openingMode_ = mode;
    mode_->SetSelection(mode >= 0 && mode < static_cast<int>(mode_->GetCount()) ? mode : wxNOT_FOUND);
    UpdateEnabling();
}

int frmOptions::ChosenItem() const { return mode_->GetSelection(); }

void frmOptions::UpdateEnabling() {
    const int chosen = mode_->GetSelection() == wxNOT_FOUND ? openingMode_ : mode_->GetSelection();
    const bool mt5 = UsesMt5Compiler(chosen);
    // Only the compiler rows are switched; both MQL folders stay editable in each mode. A disabled
    // field keeps its text, so the getters still return the other terminal's path and switching
    // back loses nothing.
    mt4_->Enable(!mt5);
    mt4Browse_->Enable(!mt5);
    mt5_->Enable(mt5);
    mt5Browse_->Enable(mt5);
}

void frmOptions::OnModeChosen(wxCommandEvent&) {
    UpdateEnabling();
    // Compared with the opening mode, not with the previous choice. Opened in mode 0, choosing 2
    // and then 1 warns twice, while going back to 0 is silent. The message only informs: the
    // selection stays as chosen.
    if (mode_->GetSelection() != openingMode_)
        prompts_.Message(this, "Changing of Generator mode will close current diagram.", "Information");
}

void frmOptions::OnBrowse(wxCommandEvent& event) {
    const bool mt5 = event.GetId() == ID_MT5_COMPILER;
    // The filter is a list of description and pattern pairs separated by bars, so anything added
    // must be a whole pair. MetaTrader 4 offers two entries; MetaTrader 5 offers the same two and
    // two more.
    std::string filter = "Metaeditor (metaeditor.exe)|metaeditor.exe|Metaeditor64 (metaeditor64.exe)|metaeditor64.exe";
    if (mt5)
        filter += "|Metaeditor5 (metaeditor5.exe)|metaeditor5.exe|Metaeditor564 (metaeditor564.exe)|metaeditor564.exe";
    const std::string path = prompts_.OpenFileName(this, "Compiler File", filter);
    // An empty answer means no file was picked, and the path already in the field stays.
    if (path.empty()) return;
    (mt5 ? mt5_ : mt4_)->SetValue(wxString::FromUTF8(path));
}

void frmOptions::OnBrowseFolder(wxCommandEvent& event) {
    wxTextCtrl* field = event.GetId() == ID_BROWSE_OUTPUT5 ? output5_ : output_;
    const std::string path = prompts_.FolderName(this, "MQL Folder", Utf8(field));
    if (!path.empty()) field->SetValue(wxString::FromUTF8(path));
}

void frmOptions::OnDetect(wxCommandEvent&) { Detect(false); }

void frmOptions::Detect(bool quiet) {
    const char* home = std::getenv("HOME");
    const char* winePrefix = std::getenv("WINEPREFIX");
    // Either variable may be unset, and a std::string must not be built from a null pointer, so an
    // empty string stands for a missing one.
    const std::vector<std::string> prefixes = WinePrefixes(home ? home : "", winePrefix ? winePrefix : "");
    const std::vector<MetaTraderFound> found = FindMetaTrader(prefixes);
    // Each terminal is settled on its own, and a continue moves on to the next. With two
    // MetaTrader 4 and one MetaTrader 5 found, the user is asked about the first; cancelling
    // leaves its fields alone, and the MetaTrader 5 fields are still filled without a question.
    for (const int terminal : {4, 5}) {
        std::vector<MetaTraderFound> offered;
        std::copy_if(found.begin(), found.end(), std::back_inserter(offered),
                     [terminal](const MetaTraderFound& f) { return f.terminal == terminal; });
        if (offered.empty()) continue;
        int chosen = 0;
        if (offered.size() > 1) {
            std::vector<std::string> items;
            for (const MetaTraderFound& f : offered) items.push_back(FoundText(f));
            chosen = prompts_.Choose(this,
                                     "MetaTrader " + std::to_string(terminal) +
                                         " was found more than once. Which one should programs be compiled with?",
                                     "Detect MetaTrader", items);
            if (chosen < 0) continue;
        }
        const MetaTraderFound& use = offered[static_cast<std::size_t>(chosen)];
        // Compiler and folder are written separately, and only when found, so a half-complete
        // installation does not wipe a path entered earlier.
        if (!use.compiler.empty()) (terminal == 4 ? mt4_ : mt5_)->SetValue(wxString::FromUTF8(use.compiler));
        if (!use.mqlFolder.empty()) (terminal == 4 ? output_ : output5_)->SetValue(wxString::FromUTF8(use.mqlFolder));
    }
    // Reported only when neither terminal turned up; finding one of them is enough to stay silent
    // about the other. The quiet flag holds back just this message: the question about several
    // installations is asked either way.
    if (found.empty() && !quiet) {
        std::string where;
        for (const std::string& prefix : prefixes) where += "\n" + prefix;
        prompts_.Message(this,
                         prefixes.empty()
                             ? "No Wine prefix was found in your home folder. Install MetaTrader with Wine, or set "
                               "the compiler and MQL folder paths by hand."
                             : "No MetaTrader was found in these Wine prefixes:" + where +
                                   "\n\nInstall MetaTrader with Wine, or set the compiler and MQL folder paths by hand.",
                         "Vexan");
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(frmOptions, wxDialog)
    EVT_CHOICE(frmOptions::ID_MODE, frmOptions::OnModeChosen)
    EVT_BUTTON(frmOptions::ID_MT4_COMPILER, frmOptions::OnBrowse)
    EVT_BUTTON(frmOptions::ID_MT5_COMPILER, frmOptions::OnBrowse)
    EVT_BUTTON(frmOptions::ID_BROWSE_OUTPUT, frmOptions::OnBrowseFolder)
    EVT_BUTTON(frmOptions::ID_BROWSE_OUTPUT5, frmOptions::OnBrowseFolder)
    EVT_BUTTON(frmOptions::ID_DETECT, frmOptions::OnDetect)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace vexan
