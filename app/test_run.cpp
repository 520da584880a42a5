/*
 * Runs one program at a time on a background thread and brings its result back to the window's
 * thread. Start launches the work and a timer, OnTick polls the future from the event loop, and
 * both OnTick and Wait end in Finish. Whether future_ is valid is the only record of a run going
 * on, and stop_ is the flag the worker is given to watch.
 */
#include "app/test_run.h"

#include <wx/frame.h>

#include "app/test_run_pane.h"

namespace vexan {

namespace {
constexpr int kVerdictField = 3;
}  // namespace

TestRun::TestRun(wxFrame& frame, TestRunPane& pane) : frame_(frame), pane_(pane), timer_(this) {
    Bind(wxEVT_TIMER, &TestRun::OnTick, this);
}

TestRun::~TestRun() {
    // The worker holds a pointer to stop_, so it must have ended before the members are destroyed.
    // Its result is dropped.
    timer_.Stop();
    if (future_.valid()) {
        stop_ = true;
        future_.wait();
    }
}

void TestRun::Start(std::string programText, std::string programName, vxrun::RunOptions options,
                    std::vector<ktfx::SourceSpan> spans) {
    if (Running()) return;
    spans_ = std::move(spans);
    // Lowered before the launch, or a Stop meant for the previous run would still be set for this
    // one.
    stop_ = false;
    options.stop = &stop_;
    started_ = std::chrono::steady_clock::now();
    future_ = std::async(std::launch::async, [text = std::move(programText), name = std::move(programName), options] {
        return vxrun::RunProgram(text, name, options);
    });
    pane_.Clear();
    pane_.ShowProgress("Test run in progress: building the program and replaying the bars...");
    frame_.SetStatusText("Test run in progress.", kVerdictField);
    timer_.Start(200);
}

void TestRun::Stop() {
    if (Running()) stop_ = true;
}

void TestRun::Wait() {
    if (!Running()) return;
    future_.wait();
    Finish();
}

void TestRun::OnTick(wxTimerEvent&) {
    if (!Running()) return;
    if (future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Finish();
        return;
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    frame_.SetStatusText(wxString::Format("Test run in progress.  %lld s", static_cast<long long>(seconds)),
                         kVerdictField);
}

void TestRun::Finish() {
    timer_.Stop();
    // get() leaves future_ invalid, so Running() is false from here and Start accepts the next
    // run.
    vxrun::RunResult result = future_.get();
    for (vxrun::RunFault& fault : result.faults)
        if (const ktfx::SourceSpan* span = ktfx::SpanOfLine(spans_, fault.line))
            fault.shapeId = span->shapeId, fault.block = span->block;
    // ShowResult comes first because it fills the summary read on the next line.
    pane_.ShowResult(result);
    frame_.SetStatusText(wxString::FromUTF8("Test run: " + pane_.Summary()), kVerdictField);
}

}  // namespace vexan
