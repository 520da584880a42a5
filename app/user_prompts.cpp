/*
 * Wraps the toolkit's modal boxes and file dialogs so that callers deal only in UTF-8 strings and
 * simple values. Each function blocks until the user has answered, converting text to wxString on
 * the way in and back on the way out. Backing out is an ordinary return value and not an error: an
 * empty string, an empty list, -1, false or SaveChoice::Cancel, depending on the function.
 */
#include "app/user_prompts.h"

#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

namespace vexan {

// Returns the dialog's own result code unchanged. The functions below run their dialogs directly
// and do not pass through here.
int UserPrompts::ShowModal(wxDialog& dialog) { return dialog.ShowModal(); }

void UserPrompts::Message(wxWindow* parent, const std::string& text, const std::string& caption) {
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxCENTRE, parent);
}

bool UserPrompts::Ask(wxWindow* parent, const std::string& text, const std::string& caption, bool yesNo) {
    const long style = yesNo ? (wxYES_NO | wxICON_QUESTION) : (wxOK | wxCANCEL);
    const int answer = wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style | wxCENTRE, parent);
    // wxMessageBox answers with wxOK or wxYES, not with the wxID_ values of ShowModal. A box has
    // just one of the two buttons, so one test serves both styles, and No or Cancel gives false.
    return answer == wxOK || answer == wxYES;
}

UserPrompts::SaveChoice UserPrompts::AskToSave(wxWindow* parent, const std::string& text, const std::string& caption) {
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption),
                           wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE);
    // Only the captions change; the buttons still return wxID_YES, wxID_NO and wxID_CANCEL.
    dialog.SetYesNoCancelLabels("Save", "Don't Save", "Cancel");
    switch (dialog.ShowModal()) {
        case wxID_YES:
            return SaveChoice::Save;
        case wxID_NO:
            return SaveChoice::DontSave;
        // Anything other than a clear Save or Don't Save counts as Cancel, so closing the box
        // never discards a diagram.
        default:
            return SaveChoice::Cancel;
    }
}

std::string UserPrompts::OpenFileName(wxWindow* parent, const std::string& message, const std::string& filter) {
    // Starts in the process's current directory, so a change of that directory moves the dialog
    // too.
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxGetCwd(), wxEmptyString, wxString::FromUTF8(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? std::string(dialog.GetPath().utf8_str()) : std::string();
}

std::string UserPrompts::SaveFileName(wxWindow* parent, const std::string& message, const std::string& filter) {
    // The dialog itself asks before an existing file is chosen. That question covers the path
    // returned here, so a caller that alters it afterwards, for instance by adding an extension,
    // must check the new name itself.
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxGetCwd(), wxEmptyString, wxString::FromUTF8(filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? std::string(dialog.GetPath().utf8_str()) : std::string();
}

std::vector<std::string> UserPrompts::OpenFileNames(wxWindow* parent, const std::string& message,
                                                    const std::string& filter) {
    // Unlike the single-file dialogs this one names no starting folder and leaves the choice to
    // the toolkit.
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxEmptyString, wxEmptyString, wxString::FromUTF8(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE, wxDefaultPosition, wxDefaultSize, "filedlg");
    std::vector<std::string> names;
    if (dialog.ShowModal() != wxID_OK) return names;
    wxArrayString paths;
    // With wxFD_MULTIPLE the selection has to be read through GetPaths, as GetPath is for a single
    // file.
    dialog.GetPaths(paths);
    for (const wxString& path : paths) names.push_back(std::string(path.utf8_str()));
    return names;
}

std::string UserPrompts::FolderName(wxWindow* parent, const std::string& message, const std::string& start) {
    // The style does not insist on an existing folder, so the platform's dialog may offer to
    // create one.
    wxDirDialog dialog(parent, wxString::FromUTF8(message), wxString::FromUTF8(start), wxDD_DEFAULT_STYLE);
    return dialog.ShowModal() == wxID_OK ? std::string(dialog.GetPath().utf8_str()) : std::string();
}

int UserPrompts::Choose(wxWindow* parent, const std::string& message, const std::string& caption,
                        const std::vector<std::string>& items) {
    wxArrayString choices;
    for (const std::string& item : items) choices.Add(wxString::FromUTF8(item));
    wxSingleChoiceDialog dialog(parent, wxString::FromUTF8(message), wxString::FromUTF8(caption), choices);
    // The result is an index into items counted from 0: the second of three gives 1. As 0 is a
    // valid choice, callers must compare with -1 to notice a cancelled dialog.
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}

}  // namespace vexan
