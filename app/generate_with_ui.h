#pragma once

// Generate (F7) and Generate Script (F5) as the window runs them: the plain generation of the
// core, with the panes cleared first, then the compiler started beside the window.

#include <functional>
#include <string>

#include "engine/block_schema.h"
#include "settings/settings.h"

class wxFrame;

namespace vexan {

class Diagram;
class CompileRun;
class TestRun;
class OutputPanes;
class UserPrompts;

struct GenerateRequest {
    const Diagram* diagram = nullptr;
    const ktfx::BlockSchema* library = nullptr;
    const Settings* settings = nullptr;
    int mode = 0;
    bool script = false;
    std::string diagramPath;
};

// Status fields 1 (the compiled file) and 3 (the verdict) go to the frame's status bar; nothing
// happens while run is compiling.
void GenerateWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts,
                    CompileRun& run);

// Project > Test Run...: the options asked, then the program generated and run over bars
// beside the window; the report goes to the Test Run tab. Nothing happens while run is busy.
void TestRunWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts,
                   TestRun& run);

// Project > Check Diagram: the design checks listed in the Compilation tab, a count in the status bar.
void CheckDiagramWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts);

}  // namespace vexan
