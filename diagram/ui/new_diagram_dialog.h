#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

namespace vexan {

// "New Diagram": the diagram templates of the mode, or nothing for an empty diagram.
class frmNewDiagram : public wxDialog {
public:
    static constexpr int kOkId = 5100;
    static constexpr int kCancelId = 5101;

    // applicationDirectory holds the "templates" folder; pattern is the mode's "*.ea4" etc.
    frmNewDiagram(wxWindow* parent, const std::string& applicationDirectory, const std::string& pattern);

    // After OK: the chosen template's path, or empty for an empty diagram.
    std::string TemplatePath() const;
    wxChoice* Choice() const { return choice_; }

    // Shows the dialog; the template path to open, or empty (empty diagram or cancelled).
    static std::string Ask(wxWindow* parent, const std::string& applicationDirectory, const std::string& pattern);

private:
    std::string folder_;
    wxChoice* choice_ = nullptr;
};

}  // namespace vexan
