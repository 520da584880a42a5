#pragma once

// The check-list layout two Project dialogs share: a titled box holding the list and a hint
// below it, then OK and Cancel.

#include <string>
#include <vector>

class wxCheckListBox;
class wxDialog;

namespace vexan {

wxCheckListBox* BuildCheckListDialog(wxDialog& dialog, const char* boxCaption, const char* hint);

// The texts of the checked items, in list order.
std::vector<std::string> CheckedTexts(const wxCheckListBox& list);

}  // namespace vexan
