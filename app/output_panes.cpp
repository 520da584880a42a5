#include "app/output_panes.h"

#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/mql_editor.h"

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
    StyleMqlEditor(*source_, kPaneBackground, true);
    source_->SetReadOnly(true);
    book_->AddPage(compilation_, "Compilation");
    book_->AddPage(source_, "Source Code");
}

void OutputPanes::SetSource(const std::string& text) {
    source_->SetReadOnly(false);
    source_->SetText(wxString::FromUTF8(text));
    source_->SetReadOnly(true);
}

void OutputPanes::FollowSource(const std::string& text) {
    const wxString shown = wxString::FromUTF8(text);
    if (source_->GetText() == shown) return;
    const int firstLine = source_->GetFirstVisibleLine();
    const int caret = source_->GetCurrentPos();
    source_->SetReadOnly(false);
    source_->SetText(shown);
    source_->SetReadOnly(true);
    source_->GotoPos(std::min(caret, source_->GetLength()));
    source_->SetFirstVisibleLine(firstLine);
}

void OutputPanes::SetReport(const std::string& text) { compilation_->SetValue(wxString::FromUTF8(text)); }

void OutputPanes::Clear() {
    compilation_->Clear();
    SetSource("");
}

}  // namespace vexan
