/*
 * Binds generation and compiling to a generator mode. The mode picks the folder of block
 * definitions, the template and the language; the language in turn picks the compiler.
 * LoadModeLibrary has to come first, because GenerateModeProgram takes the template path from the
 * library.
 */
#include "engine/mode_generation.h"

#include "settings/generator_mode.h"

namespace ktfx {

void LoadModeLibrary(BlockSchema& library, const std::string& userDirectory, int mode) {
    const vexan::ModePaths paths = vexan::GetModePaths(userDirectory, mode);
    library.SetTemplatePath(paths.programTemplate);
    library.LoadFolder(paths.blockDefinitions);
}

// The mode serves here only to tell MQL5 from MQL4, so it should be the one the library was loaded
// for.
std::string GenerateModeProgram(const GenerationInput& diagram, const BlockSchema& library, int mode, bool script,
                                int indentWidth, BlockList* blocks, std::vector<SourceSpan>* spans) {
    const bool mql5 = vexan::IsMql5(mode);
    return GenerateSource(diagram, ReadProgramTemplate(library.TemplatePath(), mql5, script), mql5, script, indentWidth,
                          blocks, spans);
}

CompileRequest CompileRequestFor(const vexan::Settings& settings, int mode, bool script, const std::string& diagramPath,
                                 std::string programText, const CompileOverrides& overrides) {
    CompileRequest request;
    request.programText = std::move(programText);
    request.script = script;
    request.mode = mode;
    // An override counts as soon as it is set, even to an empty string.
    request.compilerPath = overrides.compilerPath ? *overrides.compilerPath
                                                  : (vexan::IsMql5(mode) ? settings.mqCompiler5 : settings.mqCompiler4);
    request.outputRootDir = overrides.outputRootDir ? *overrides.outputRootDir : vexan::OutputFolderOf(settings, mode);
    request.diagramPath = diagramPath;
    return request;
}

}  // namespace ktfx
