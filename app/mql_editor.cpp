/*
 * Sets up Scintilla editors for MQL source: one function builds the whole style table, the other
 * repaints backgrounds later without touching the token colours. The first has to run before the
 * second, since it clears the styles and would replace a background set earlier.
 */
#include "app/mql_editor.h"

#include <wx/stc/stc.h>

namespace vexan {

void StyleMqlEditor(wxStyledTextCtrl& editor, const wxColour& background, bool lineNumbers) {
    editor.SetLexer(wxSTC_LEX_CPP);
    const wxFont mono(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    editor.StyleSetFont(wxSTC_STYLE_DEFAULT, mono);
    editor.StyleSetBackground(wxSTC_STYLE_DEFAULT, background);
    // Copies the default style to every other style, so the font and background must be set before
    // it and the token colours after it, or they would be lost.
    editor.StyleClearAll();
    editor.SetKeyWords(0,
                       "bool char class const continue datetime default delete do double else enum extern false "
                       "for if input int long new return short sinput static string struct switch true uchar "
                       "uint ulong ushort void while color break case");
    editor.StyleSetForeground(wxSTC_C_COMMENT, wxColour(0, 128, 0));
    editor.StyleSetForeground(wxSTC_C_COMMENTLINE, wxColour(0, 128, 0));
    editor.StyleSetForeground(wxSTC_C_WORD, wxColour(0, 0, 180));
    editor.StyleSetBold(wxSTC_C_WORD, true);
    editor.StyleSetForeground(wxSTC_C_STRING, wxColour(160, 30, 30));
    editor.StyleSetForeground(wxSTC_C_NUMBER, wxColour(120, 60, 0));
    editor.StyleSetForeground(wxSTC_C_PREPROCESSOR, wxColour(120, 0, 140));
    if (lineNumbers) {
        editor.SetMarginType(0, wxSTC_MARGIN_NUMBER);
        // Measured in the line number style's own font, which leaves room for five digits.
        editor.SetMarginWidth(0, editor.TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    } else {
        editor.SetMarginWidth(0, 0);
    }
    editor.SetMarginWidth(1, 0);
    editor.SetMarginLeft(4);
    editor.SetWrapMode(wxSTC_WRAP_WORD);
}

void SetEditorBackground(wxStyledTextCtrl& editor, const wxColour& background) {
    for (int style = 0; style <= wxSTC_STYLE_DEFAULT; ++style) editor.StyleSetBackground(style, background);
}

}  // namespace vexan
