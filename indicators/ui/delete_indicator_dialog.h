#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxChoice;

namespace vexan {

// Project > Delete Custom Indicator: one of the imported indicators.
class frmDeleteIndicator : public wxDialog {
public:
    explicit frmDeleteIndicator(wxWindow* parent);

    void Fill(const std::vector<std::string>& names, int selected);
    std::string Selected() const;  // empty when nothing is selected
    wxChoice* Indicators() const { return choice_; }

private:
    wxChoice* choice_ = nullptr;
};

}  // namespace vexan
