#pragma once

// The Project menu's library, parameter and indicator commands. Each runs its dialog and hands
// the result to the core; the main window only routes to them.

#include <functional>
#include <string>

#include "settings/generator_mode.h"

class wxWindow;

namespace ktfx {
class BlockSchema;
}

namespace vexan {

class DiagramDocument;
class UserPrompts;
struct Settings;

struct ProjectContext {
    wxWindow* parent = nullptr;
    UserPrompts* prompts = nullptr;
    const ktfx::BlockSchema* library = nullptr;
    DiagramDocument* document = nullptr;
    Settings* settings = nullptr;
    int mode = 0;
    ModePaths paths;
    std::function<void()> libraryChanged;  // reload the mode's blocks, rebuild the palette
    std::function<void()> saveSettings;
};

void RunCodeLibrary(const ProjectContext& context);
void RunExportBlocks(const ProjectContext& context);
void RunImportBlocks(const ProjectContext& context);
void RunDeleteBlocks(const ProjectContext& context);
void RunExportedParameters(const ProjectContext& context);
void RunImportIndicator(const ProjectContext& context);
void RunDeleteIndicator(const ProjectContext& context);

}  // namespace vexan
