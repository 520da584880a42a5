#pragma once

// A test run beside the window, as a compilation runs: the program taken when it started is
// built and run over bars in the background, the status bar counts the seconds, and the
// report lands in the Test Run tab.

#include <wx/event.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/compiler_messages.h"
#include "runner.h"

class wxFrame;

namespace vexan {

class TestRunPane;

class TestRun : public wxEvtHandler {
public:
    TestRun(wxFrame& frame, TestRunPane& pane);
    ~TestRun() override;  // stops a running test run and waits for it
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // Runs the program (named like the file it would be, .mq4 or .mq5); faults in the lines of
    // the spans name their blocks. Nothing happens while a run is going on.
    void Start(std::string programText, std::string programName, vxrun::RunOptions options,
               std::vector<ktfx::SourceSpan> spans);
    bool Running() const { return future_.valid(); }
    void Stop();
    void Wait();  // until the run has ended and its report is shown (closing the window, tests)

private:
    void OnTick(wxTimerEvent& event);
    void Finish();

    wxFrame& frame_;
    TestRunPane& pane_;
    std::atomic<bool> stop_{false};
    std::vector<ktfx::SourceSpan> spans_;
    std::future<vxrun::RunResult> future_;
    std::chrono::steady_clock::time_point started_;
    wxTimer timer_;
};

}  // namespace vexan
