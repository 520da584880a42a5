#include "app/generate_with_ui.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <future>

#include "app/output_panes.h"
#include "app/shell_rules.h"
#include "app/user_prompts.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"

namespace vexan {

void GenerateWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts) {
    output.Clear();
    frame.SetStatusText("", 1);
    frame.Update();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);

    std::string program;
    try {
        const ktfx::GenerationInput input = ktfx::GenerationInputOf(*request.diagram);
        frame.SetStatusText("Compilation in progress.", 3);
        program = ktfx::GenerateModeProgram(input, *request.library, request.mode, request.script,
                                            request.settings->sourceIndent);
    } catch (...) {
        frame.SetStatusText("Generation failed.", 3);
        prompts.Message(&frame, "ERROR. " + DescribeException(std::current_exception()), "Message");
        return;
    }
    output.SetSource(program);

    // The compiler runs beside the window's thread so that the window still repaints; the
    // disabler keeps the user from starting anything else meanwhile.
    ktfx::CompileResult result;
    {
        wxBusyCursor busy;
        wxWindowDisabler disabler;
        auto compiling = std::async(
            std::launch::async, ktfx::WriteAndCompile,
            ktfx::CompileRequestFor(*request.settings, request.mode, request.script, request.diagramPath, program));
        while (compiling.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
        result = compiling.get();
    }
    for (const std::string& message : result.messages) prompts.Message(&frame, message, "Message");
    if (!result.report.empty()) output.SetReport(result.report);
    if (!result.error.empty()) prompts.Message(&frame, "ERROR. " + result.error, "Message");
    const CompileStatus status = StatusAfterCompile(result);
    frame.SetStatusText(wxString::FromUTF8(status.compiledFile), 1);
    frame.SetStatusText(wxString::FromUTF8(status.verdict), 3);
}

}  // namespace vexan
