#pragma once

// The compiler runs beside the window: the window stays usable (the diagram may be edited,
// the generated source was taken before), the status bar counts the seconds next to a busy
// indicator, and Stop ends the compiler and everything it started.

#include <wx/event.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/compile.h"
#include "engine/compiler_messages.h"

class wxActivityIndicator;
class wxFrame;

namespace vexan {

class OutputPanes;
class UserPrompts;

class CompileRun : public wxEvtHandler {
public:
    // The widest progress text, for the status field's width.
    static constexpr const char* kLongestProgress = "Compilation in progress.  999 s  (Esc stops it)";

    CompileRun(wxFrame& frame, OutputPanes& output, UserPrompts& prompts);
    ~CompileRun() override;  // stops a running compiler and waits for it
    CompileRun(const CompileRun&) = delete;
    CompileRun& operator=(const CompileRun&) = delete;

    // Starts the compiler on the request; nothing happens while one is running.
    // `before` heads the report (the design checks); the compiler's diagnostics are listed
    // again after it with the block each is about, by the spans of the program's blocks.
    void Start(ktfx::CompileRequest request, std::string before = {}, std::vector<ktfx::SourceSpan> spans = {});
    // Told the blocks with errors when a compilation ends (none: an empty list).
    void OnBlocksInError(std::function<void(std::vector<int>)> told) { blocksInError_ = std::move(told); }
    bool Running() const { return future_.valid(); }
    // Asks the compiler's processes to end; the result ("Compilation stopped.") comes as usual.
    void Stop();
    // Until the running compiler has ended and its result is shown (closing the window, tests).
    void Wait();

private:
    void OnTick(wxTimerEvent& event);
    void ShowProgress();
    void Finish();

    wxFrame& frame_;
    OutputPanes& output_;
    UserPrompts& prompts_;
    std::atomic<bool> stop_{false};
    std::string before_;
    std::vector<ktfx::SourceSpan> spans_;
    std::function<void(std::vector<int>)> blocksInError_;
    std::future<ktfx::CompileResult> future_;
    std::chrono::steady_clock::time_point started_;
    wxTimer timer_;
    wxActivityIndicator* busy_ = nullptr;
};

}  // namespace vexan
