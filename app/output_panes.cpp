/*
 * Fills the notebook tabs for the compiler's report, the generated source and the test run, and
 * links them to blocks of the diagram. A double click in the report is parsed into a block id and
 * goes to the callback that the test run tab also receives; in the other direction, line ranges
 * are marked in the source. The source stays read-only except while its text is being replaced.
 */
#include "app/output_panes.h"

#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/mql_editor.h"
#include "app/test_run_pane.h"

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
    source_->MarkerDefine(1, wxSTC_MARK_BACKGROUND, wxNullColour, wxColour(255, 244, 190));
    source_->SetReadOnly(true);
    // The handler captures this, so the object must live as long as the control can receive
    // clicks. Skip lets the control's usual double-click handling go on.
    compilation_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        long column = 0, line = 0;
        if (compilation_->HitTest(event.GetPosition(), &column, &line) != wxTE_HT_UNKNOWN) ChooseBlockOfLine(line);
        event.Skip();
    });
    testRun_ = new TestRunPane(book_);
    book_->AddPage(compilation_, "Compilation");
    book_->AddPage(source_, "Source Code");
    book_->AddPage(testRun_, "Test Run");
}

void OutputPanes::OnBlockChosen(std::function<void(int shapeId)> chosen) {
    // Copied before the move below; the other way round, the report would be left without its
    // callback.
    chosen_ = chosen;
    testRun_->OnBlockChosen(std::move(chosen));
}

void OutputPanes::ShowTestRun() { book_->SetSelection(book_->FindPage(testRun_)); }

void OutputPanes::SetSource(const std::string& text) {
    // Scintilla refuses changes from code as well while read-only is set.
    source_->SetReadOnly(false);
    source_->SetText(wxString::FromUTF8(text));
    source_->SetReadOnly(true);
}

int OutputPanes::BlockOfLine(const std::string& line) {
    const auto block = line.find("block \"");
    if (block == std::string::npos) return 0;
    const auto mark = line.find("\" (#", block);
    if (mark == std::string::npos) return 0;
    // For block "Buy" (#12) the mark is at the closing quote, and four characters on the digits
    // give 12. The bound on id stops after nine digits at most for a number without leading zeros,
    // so the int cannot overflow. No digits give 0, which means no block.
    int id = 0;
    for (std::size_t i = mark + 4; i < line.size() && line[i] >= '0' && line[i] <= '9' && id < 100000000; ++i)
        id = id * 10 + (line[i] - '0');
    return id;
}

void OutputPanes::ChooseBlockOfLine(long line) {
    const int id = BlockOfLine(std::string(compilation_->GetLineText(line).utf8_str()));
    if (id > 0 && chosen_) chosen_(id);
}

namespace {
constexpr int kBlockMarker = 1;  // a background marker on the selected block's lines
}  // namespace

void OutputPanes::HighlightSource(const std::vector<std::pair<int, int>>& ranges) {
    source_->MarkerDeleteAll(kBlockMarker);
    // Ranges count lines from 1 and Scintilla from 0, so 5 to 7 marks 4 to 6. A first line of 0
    // ends the loop at once.
    for (const auto& [first, last] : ranges)
        for (int line = first; line <= last && line > 0; ++line) source_->MarkerAdd(line - 1, kBlockMarker);
    if (!ranges.empty() && ranges.front().first > 0) {
        // The function, not an input or an initialisation line, is what the reader wants in
        // view: the block's longest range.
        const auto longest = std::max_element(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) {
            return a.second - a.first < b.second - b.first;
        });
        const int show = longest->first - 1;
        if (show < source_->GetFirstVisibleLine() || show >= source_->GetFirstVisibleLine() + source_->LinesOnScreen())
            source_->SetFirstVisibleLine(std::max(0, show - 2));
    }
}

void OutputPanes::FollowSource(const std::string& text) {
    const wxString shown = wxString::FromUTF8(text);
    // Unchanged text returns early, so the caret and scroll position are not disturbed.
    if (source_->GetText() == shown) return;
    const int firstLine = source_->GetFirstVisibleLine();
    const int caret = source_->GetCurrentPos();
    source_->SetReadOnly(false);
    source_->SetText(shown);
    source_->SetReadOnly(true);
    // The new text may be shorter, hence the limit. GotoPos can scroll to the caret, so the first
    // visible line is restored after it.
    source_->GotoPos(std::min(caret, source_->GetLength()));
    source_->SetFirstVisibleLine(firstLine);
}

void OutputPanes::SetReport(const std::string& text) { compilation_->SetValue(wxString::FromUTF8(text)); }

void OutputPanes::Clear() {
    compilation_->Clear();
    SetSource("");
}

}  // namespace vexan
