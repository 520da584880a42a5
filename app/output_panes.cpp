#include "app/output_panes.h"

#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

namespace vexan {

namespace {
const wxColour kPaneBackground(240, 240, 240);
}

OutputPanes::OutputPanes(wxWindow* parent) {
    book_ = new wxNotebook(parent, wxID_ANY);
    compilation_ = new wxTextCtrl(book_, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    compilation_->SetBackgroundColour(kPaneBackground);
    source_ = new wxStyledTextCtrl(book_, wxID_ANY);
    source_->SetLexer(wxSTC_LEX_CPP);
    const wxFont mono(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    source_->StyleSetFont(wxSTC_STYLE_DEFAULT, mono);
    source_->StyleSetBackground(wxSTC_STYLE_DEFAULT, kPaneBackground);
    source_->StyleClearAll();
    source_->SetKeyWords(0,
                         "bool char class const continue datetime default delete do double else enum extern false "
                         "for if input int long new return short sinput static string struct switch true uchar "
                         "uint ulong ushort void while color break case");
    source_->StyleSetForeground(wxSTC_C_COMMENT, wxColour(0, 128, 0));
    source_->StyleSetForeground(wxSTC_C_COMMENTLINE, wxColour(0, 128, 0));
    source_->StyleSetForeground(wxSTC_C_WORD, wxColour(0, 0, 180));
    source_->StyleSetBold(wxSTC_C_WORD, true);
    source_->StyleSetForeground(wxSTC_C_STRING, wxColour(160, 30, 30));
    source_->StyleSetForeground(wxSTC_C_NUMBER, wxColour(120, 60, 0));
    source_->StyleSetForeground(wxSTC_C_PREPROCESSOR, wxColour(120, 0, 140));
    source_->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    source_->SetMarginWidth(0, source_->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    source_->SetWrapMode(wxSTC_WRAP_WORD);
    source_->SetReadOnly(true);
    book_->AddPage(compilation_, "Compilation");
    book_->AddPage(source_, "Source Code");
}

void OutputPanes::SetSource(const std::string& text) {
    source_->SetReadOnly(false);
    source_->SetText(wxString::FromUTF8(text));
    source_->SetReadOnly(true);
}

void OutputPanes::SetReport(const std::string& text) { compilation_->SetValue(wxString::FromUTF8(text)); }

void OutputPanes::Clear() {
    compilation_->Clear();
    SetSource("");
}

}  // namespace vexan
