#pragma once

// The set-up of one generation that the window and vexan-gen share: the block library and
// template of a mode, the program of a diagram in that mode, and what the compiler is asked.

#include <optional>
#include <string>

#include "engine/block_schema.h"
#include "engine/compile.h"
#include "engine/generation.h"
#include "settings/settings.h"

namespace ktfx {

// Loads the mode's block definitions from the user directory and names its program template.
// ExceptionCo for a mode outside 0 to 3 or a definition that cannot be read.
void LoadModeLibrary(BlockSchema& library, const std::string& userDirectory, int mode);

// Reads the library's template as the mode and command need it and generates the program.
std::string GenerateModeProgram(const GenerationInput& diagram, const BlockSchema& library, int mode, bool script,
                                int indentWidth, BlockList* blocks = nullptr, std::vector<SourceSpan>* spans = nullptr);

// What the command line may set instead of the settings.
struct CompileOverrides {
    std::optional<std::string> compilerPath;
    std::optional<std::string> outputRootDir;
};

// What the compiler is asked, from the settings (the compiler of the mode's terminal), the
// overrides and the diagram's file.
CompileRequest CompileRequestFor(const vexan::Settings& settings, int mode, bool script, const std::string& diagramPath,
                                 std::string programText, const CompileOverrides& overrides = {});

}  // namespace ktfx
