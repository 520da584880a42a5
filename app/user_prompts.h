#pragma once

// Every question and message of the main window goes through UserPrompts, so that the GUI
// tests can answer them and read what the user would have seen.

#include <string>
#include <vector>

class wxDialog;
class wxWindow;

namespace vexan {

class UserPrompts {
public:
    enum class SaveChoice { Save, DontSave, Cancel };

    virtual ~UserPrompts() = default;

    // Modal dialogs built by the window (Options, New Diagram); returns wxID_OK or another id.
    virtual int ShowModal(wxDialog& dialog);
    // An OK box, centred; "ERROR. " is part of text when it reports an error.
    virtual void Message(wxWindow* parent, const std::string& text, const std::string& caption);
    // OK and Cancel (or Yes and No when yesNo); true for OK / Yes.
    virtual bool Ask(wxWindow* parent, const std::string& text, const std::string& caption, bool yesNo = false);
    // Save, Don't Save and Cancel, for changes that would otherwise be lost.
    virtual SaveChoice AskToSave(wxWindow* parent, const std::string& text, const std::string& caption);
    // File dialogs with a filter "Label|*.ext"; empty when cancelled.
    virtual std::string OpenFileName(wxWindow* parent, const std::string& message, const std::string& filter);
    virtual std::string SaveFileName(wxWindow* parent, const std::string& message, const std::string& filter);
    // Several files at once; empty when cancelled.
    virtual std::vector<std::string> OpenFileNames(wxWindow* parent, const std::string& message,
                                                   const std::string& filter);
    // A folder picker starting at start; empty when cancelled.
    virtual std::string FolderName(wxWindow* parent, const std::string& message, const std::string& start);
    // One of several items; -1 when cancelled.
    virtual int Choose(wxWindow* parent, const std::string& message, const std::string& caption,
                       const std::vector<std::string>& items);
};

}  // namespace vexan
