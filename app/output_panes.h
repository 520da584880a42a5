#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxNotebook;
namespace vexan {
class TestRunPane;
}
class wxStyledTextCtrl;
class wxTextCtrl;
class wxWindow;

namespace vexan {

// The "Output" pane: the compiler's report ("Compilation") and the generated program with MQL
// colouring ("Source Code", read-only).
class OutputPanes {
public:
    explicit OutputPanes(wxWindow* parent);

    wxNotebook* Pane() const { return book_; }
    wxTextCtrl* Compilation() const { return compilation_; }
    wxStyledTextCtrl* Source() const { return source_; }
    TestRunPane* TestRun() const { return testRun_; }
    // Brings the Test Run tab forward.
    void ShowTestRun();

    void SetSource(const std::string& text);
    // The same, keeping what the reader looks at: the first visible line and the caret stay.
    void FollowSource(const std::string& text);
    // Marks lines of the source (1-based, inclusive; none when first is 0) and brings the first
    // into view: the lines the selected block wrote.
    void HighlightSource(const std::vector<std::pair<int, int>>& ranges);
    void SetReport(const std::string& text);
    void Clear();

    // A double click on a line naming a block ("block "Name" (#id)") chooses that block.
    void OnBlockChosen(std::function<void(int shapeId)> chosen);
    // The block a line of the Compilation pane names, or 0.
    static int BlockOfLine(const std::string& line);
    void ChooseBlockOfLine(long line);

private:
    wxNotebook* book_ = nullptr;
    wxTextCtrl* compilation_ = nullptr;
    wxStyledTextCtrl* source_ = nullptr;
    TestRunPane* testRun_ = nullptr;
    std::function<void(int)> chosen_;
};

}  // namespace vexan
