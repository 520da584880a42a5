/*
 * Runs a compile on a worker thread and reports on it from the window's thread. Start launches the
 * worker and a timer; each tick polls the future and shows the elapsed time until the result is
 * ready. Finish then takes the result and passes it to the status bar, the report pane and message
 * boxes. The worker sees stop_ through a pointer in its request.
 */
#include "app/compile_run.h"

#include <wx/activityindicator.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <string>

#include "app/output_panes.h"
#include "app/shell_rules.h"
#include "app/user_prompts.h"

namespace vexan {

namespace {

constexpr int kVerdictField = 3;

}  // namespace

CompileRun::CompileRun(wxFrame& frame, OutputPanes& output, UserPrompts& prompts)
    : frame_(frame), output_(output), prompts_(prompts), timer_(this) {
    Bind(wxEVT_TIMER, &CompileRun::OnTick, this);
}

// The worker holds a pointer to stop_, so this object must not go before the worker ends. The
// result is dropped.
CompileRun::~CompileRun() {
    timer_.Stop();
    if (future_.valid()) {
        stop_ = true;
        future_.wait();
    }
}

void CompileRun::Start(ktfx::CompileRequest request, std::string before, std::vector<ktfx::SourceSpan> spans) {
    if (Running()) return;
    before_ = std::move(before);
    spans_ = std::move(spans);
    // A stopped run leaves the flag set, so it is cleared before the next worker can read it.
    stop_ = false;
    request.stop = &stop_;
    started_ = std::chrono::steady_clock::now();
    // launch::async forces a thread; a deferred task would never become ready for the polling in
    // OnTick.
    future_ = std::async(std::launch::async, ktfx::WriteAndCompile, std::move(request));
    if (wxStatusBar* bar = frame_.GetStatusBar()) {
        if (!busy_) busy_ = new wxActivityIndicator(bar, wxID_ANY);
        busy_->Show();
        busy_->Start();
    }
    ShowProgress();
    timer_.Start(200);
}

// Only a request: the run ends when the worker returns, and its result is still shown.
void CompileRun::Stop() {
    if (Running()) stop_ = true;
}

void CompileRun::Wait() {
    if (!Running()) return;
    future_.wait();
    Finish();
}

void CompileRun::OnTick(wxTimerEvent&) {
    if (!Running()) return;
    if (future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        Finish();
    else
        ShowProgress();
}

void CompileRun::ShowProgress() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    std::string text = "Compilation in progress.";
    text += stop_ ? " Stopping..." : "  " + std::to_string(seconds) + " s  (Esc stops it)";
    frame_.SetStatusText(wxString::FromUTF8(text), kVerdictField);
    // The indicator sits at the right end of the verdict field, which moves with the window.
    if (wxStatusBar* bar = frame_.GetStatusBar(); bar && busy_) {
        wxRect field;
        if (bar->GetFieldRect(kVerdictField, field)) {
            // For a field 23 high, side is min(21, 18) = 18 and the top margin is (23 - 18) / 2 =
            // 2.
            const int side = std::min(field.height - 2, 18);
            busy_->SetSize(field.GetRight() - side - 2, field.y + (field.height - side) / 2, side, side);
        }
    }
}

void CompileRun::Finish() {
    // Stopped first, because the message boxes below run an event loop in which ticks would
    // arrive.
    timer_.Stop();
    const ktfx::CompileResult result = future_.get();
    if (busy_) {
        busy_->Stop();
        busy_->Hide();
    }
    // The window shows the outcome before a message box waits for the user.
    const CompileStatus status = StatusAfterCompile(result);
    frame_.SetStatusText(wxString::FromUTF8(status.compiledFile), 1);
    frame_.SetStatusText(wxString::FromUTF8(status.verdict), kVerdictField);
    if (!result.report.empty()) {
        std::string report = before_ + result.report;
        if (report.back() != '\n') report += '\n';
        std::vector<ktfx::CompilerMessage> messages = ktfx::ParseCompilerMessages(result.report);
        ktfx::TieToBlocks(messages, spans_, result.sourceFile);
        // Double-clicking one of these lines chooses its block on the canvas.
        std::vector<int> inError;
        for (const auto& message : messages) {
            if (message.shapeId == 0) continue;
            report += ktfx::TiedText(message) + "\n";
            if (message.error && std::find(inError.begin(), inError.end(), message.shapeId) == inError.end())
                inError.push_back(message.shapeId);
        }
        output_.SetReport(report);
        if (blocksInError_) blocksInError_(inError);
    }
    for (const std::string& message : result.messages) prompts_.Message(&frame_, message, "Message");
    if (!result.error.empty()) prompts_.Message(&frame_, "ERROR. " + result.error, "Message");
}

}  // namespace vexan
