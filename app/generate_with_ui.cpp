/*
 * Runs the generate, test run and design check commands for the window. Generating checks the
 * design first, stops on errors, then builds the program text, shows it and hands it to the
 * compiler run together with the findings and the source spans. A test run asks for its options
 * before generating, and a plain check only lists findings. Generation happens on the calling
 * thread, while the compile and the test run go on beside the window and are refused while one of
 * their kind is busy.
 */
#include "app/generate_with_ui.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/compile_run.h"
#include "app/output_panes.h"
#include "app/test_run.h"
#include "app/test_run_dialog.h"
#include "app/shell_rules.h"
#include "app/user_prompts.h"
#include "engine/compiler_messages.h"
#include "engine/design_checks.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "settings/generator_mode.h"

#include <filesystem>

namespace vexan {

void GenerateWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts,
                    CompileRun& run) {
    // Checked before the panes are cleared, so a second request leaves the running compilation's
    // output and status alone.
    if (run.Running()) return;
    output.Clear();
    frame.SetStatusText("", 1);
    // Repaints now, because the generation below keeps the event loop from doing it.
    frame.Update();

    std::string program, before;
    ktfx::BlockList blocks;
    std::vector<ktfx::SourceSpan> spans;
    try {
        const ktfx::GenerationInput input = ktfx::GenerationInputOf(*request.diagram);
        // The design is checked first: its warnings stay in the Compilation tab above the
        // compiler's messages, its errors stop here.
        const bool mql5 = IsMql5(request.mode);
        const auto findings =
            ktfx::CheckDesign(input, ktfx::ReadProgramTemplate(request.library->TemplatePath(), mql5, request.script),
                              mql5, request.script, false);
        bool errors = false;
        for (const auto& finding : findings) {
            before += ktfx::FindingText(finding) + "\n";
            // All findings are gathered before stopping, so the user sees the whole list and not
            // just the first error.
            errors = errors || finding.severity == ktfx::DesignFinding::Severity::Error;
        }
        output.Compilation()->AppendText(wxString::FromUTF8(before));
        if (errors) {
            frame.SetStatusText("Generation failed.", 3);
            prompts.Message(&frame, "ERROR. The diagram has design errors; the Compilation tab lists them.", "Message");
            return;
        }
        frame.SetStatusText("Compilation in progress.", 3);
        // Fills blocks and spans along with the text; the spans later let compiler messages be
        // traced to the block that produced the code.
        program = ktfx::GenerateModeProgram(input, *request.library, request.mode, request.script,
                                            request.settings->sourceIndent, &blocks, &spans);
    } catch (...) {
        // Any exception type ends here with a message, and the compiler is not started.
        frame.SetStatusText("Generation failed.", 3);
        prompts.Message(&frame, "ERROR. " + DescribeException(std::current_exception()), "Message");
        return;
    }
    output.SetSource(program);
    // The findings go along as the heading of the compiler's report, so they stay above its
    // messages.
    run.Start(ktfx::CompileRequestFor(*request.settings, request.mode, request.script, request.diagramPath, program),
              std::move(before), std::move(spans));
}

void TestRunWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts,
                   TestRun& run) {
    if (run.Running()) return;
    const bool mql5 = IsMql5(request.mode);
    TestRunDialog dialog(&frame, mql5);
    // Cancelling the options leaves the panes and the status bar untouched.
    if (prompts.ShowModal(dialog) != wxID_OK) return;
    std::string program;
    std::vector<ktfx::SourceSpan> spans;
    try {
        // The block list is not needed here, hence the null; the spans are kept to relate faults
        // to blocks.
        program = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(*request.diagram), *request.library, request.mode,
                                            request.script, request.settings->sourceIndent, nullptr, &spans);
    } catch (...) {
        frame.SetStatusText("Generation failed.", 3);
        prompts.Message(&frame, "ERROR. " + DescribeException(std::current_exception()), "Message");
        return;
    }
    // The program is named as its file in the terminal folder would be, so faults read alike.
    const std::string stem = request.diagramPath.empty()
                                 ? std::string("Untitled")
                                 : std::filesystem::u8path(request.diagramPath).stem().u8string();
    output.ShowTestRun();
    // A diagram saved as Trend with any extension gives Trend.mq5 in an MT5 mode and Trend.mq4
    // otherwise; an unsaved one gives Untitled.
    run.Start(std::move(program), stem + (mql5 ? ".mq5" : ".mq4"), dialog.Options(), std::move(spans));
}

void CheckDiagramWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts) {
    output.Clear();
    try {
        const bool mql5 = IsMql5(request.mode);
        const auto findings = ktfx::CheckDesign(
            ktfx::GenerationInputOf(*request.diagram),
            ktfx::ReadProgramTemplate(request.library->TemplatePath(), mql5, request.script), mql5, request.script);
        int errors = 0;
        for (const auto& finding : findings) {
            output.Compilation()->AppendText(wxString::FromUTF8(ktfx::FindingText(finding) + "\n"));
            // The comparison adds 1 for an error and 0 otherwise, and whatever is not an error
            // counts as a warning: 5 findings with 2 errors read "2 error(s), 3 warning(s)".
            errors += finding.severity == ktfx::DesignFinding::Severity::Error;
        }
        if (findings.empty()) output.Compilation()->AppendText("No problems found.\n");
        frame.SetStatusText(findings.empty() ? "Design checked: no problems found."
                            : errors > 0     ? wxString::Format("Design checked: %d error(s), %d warning(s).", errors,
                                                                int(findings.size()) - errors)
                                             : wxString::Format("Design checked: %d warning(s).", int(findings.size())),
                            3);
    } catch (...) {
        prompts.Message(&frame, "ERROR. " + DescribeException(std::current_exception()), "Message");
    }
}

}  // namespace vexan
