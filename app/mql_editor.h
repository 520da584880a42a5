#pragma once

class wxStyledTextCtrl;
class wxColour;

namespace vexan {

// MQL colouring in a monospaced font on the given background: the generated source and the
// code library's texts look alike.
void StyleMqlEditor(wxStyledTextCtrl& editor, const wxColour& background, bool lineNumbers);

// The background of every style, for an editor that turns read-only and grey or editable.
void SetEditorBackground(wxStyledTextCtrl& editor, const wxColour& background);

}  // namespace vexan
