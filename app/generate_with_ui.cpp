#include "app/generate_with_ui.h"

#include <wx/frame.h>

#include "app/compile_run.h"
#include "app/output_panes.h"
#include "app/shell_rules.h"
#include "app/user_prompts.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"

namespace vexan {

void GenerateWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts,
                    CompileRun& run) {
    if (run.Running()) return;
    output.Clear();
    frame.SetStatusText("", 1);
    frame.Update();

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
    run.Start(ktfx::CompileRequestFor(*request.settings, request.mode, request.script, request.diagramPath, program));
}

}  // namespace vexan
