#pragma once

#include <string>

class wxNotebook;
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

    void SetSource(const std::string& text);
    // The same, keeping what the reader looks at: the first visible line and the caret stay.
    void FollowSource(const std::string& text);
    void SetReport(const std::string& text);
    void Clear();

private:
    wxNotebook* book_ = nullptr;
    wxTextCtrl* compilation_ = nullptr;
    wxStyledTextCtrl* source_ = nullptr;
};

}  // namespace vexan
