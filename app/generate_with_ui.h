#pragma once

// Generate (F7) and Generate Script (F5) as the window runs them: the plain generation and
// compilation of the core, with the panes cleared first, the compiler run while the window
// keeps repainting, and every outcome shown.

#include <functional>
#include <string>

#include "engine/block_schema.h"
#include "settings/settings.h"

class wxFrame;

namespace vexan {

class Diagram;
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

// Status fields 1 (the compiled file) and 3 (the verdict) go to the frame's status bar.
void GenerateWithUI(const GenerateRequest& request, wxFrame& frame, OutputPanes& output, UserPrompts& prompts);

}  // namespace vexan
