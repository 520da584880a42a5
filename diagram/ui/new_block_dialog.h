#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

namespace vexan {

// The block picker: a list of block names; the first is selected at once and a double click
// picks an entry.
class frmNewBlock : public wxDialog {
public:
    static constexpr int kListId = 1001;
    static constexpr int kOkId = 5100;
    static constexpr int kCancelId = 5101;

    frmNewBlock(wxWindow* parent, const wxString& title, const wxSize& size);

    void Fill(const std::vector<std::string>& names);
    std::string Selected() const;  // empty when nothing is selected
    wxListBox* List() const { return list_; }

private:
    wxListBox* list_ = nullptr;
};

}  // namespace vexan
