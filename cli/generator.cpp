#include "cli/generator.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/generator_options.h"
#include "diagram/diagram_file.h"
#include "engine/block_schema.h"
#include "engine/compile.h"
#include "engine/generation.h"
#include "engine/compiler_messages.h"
#include "engine/design_checks.h"
#include "engine/mode_generation.h"
#include "engine/strategy_description.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"
#include "settings/generator_mode.h"
#include "settings/installed_data.h"
#include "settings/settings.h"

namespace vexan {

namespace {

// The mode named by the diagram's extension, compared exactly.
std::optional<GeneratorMode> ModeOfDiagram(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return ModeFromToken(path.substr(dot + 1));
}

int Compile(const GeneratorOptions& options, const Settings& settings, int mode, const std::string& program,
            const std::vector<ktfx::SourceSpan>& spans, std::ostream& out, std::ostream& err) {
    const ktfx::CompileResult result = ktfx::WriteAndCompile(ktfx::CompileRequestFor(
        settings, mode, options.script, options.diagram, program, {options.compiler, options.outputRoot}));

    for (const auto& message : result.messages) err << message << "\n";
    if (!result.error.empty()) err << "ERROR. " << result.error << "\n";
    out << result.report;
    if (!result.report.empty() && result.report.back() != '\n') out << "\n";
    // Each diagnostic again, with the block whose lines it is about.
    std::vector<ktfx::CompilerMessage> messages = ktfx::ParseCompilerMessages(result.report);
    ktfx::TieToBlocks(messages, spans, result.sourceFile);
    for (const auto& message : messages) out << ktfx::TiedText(message) << "\n";
    const ktfx::CompileResult::State state = result.state;
    out << ktfx::CompileStateText(state) << "\n";
    const bool compiled =
        state == ktfx::CompileResult::State::Succeeded || state == ktfx::CompileResult::State::Warnings;
    return compiled ? kGenerated : kCompilationFailed;
}

// What a run builds from the diagram, kept together so an exiting process can leave it.
struct RunData {
    DiagramSkeleton skeleton;
    std::vector<ktfx::Block> read;  // from the skeleton's block texts, as they were read
    Diagram diagram;
    ktfx::BlockList blocks;
    std::vector<ktfx::SourceSpan> spans;  // the program's lines each block wrote
};

// Reachable to the end, so leak checkers do not count it.
RunData* leftForExit = nullptr;

}  // namespace

int RunGenerator(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool processExits) {
    std::string usageError;
    const GeneratorOptions options = ParseGeneratorOptions(arguments, usageError);
    if (options.help) {
        out << GeneratorUsage();
        return kGenerated;
    }
    if (!usageError.empty()) {
        err << "vexan-gen: " << usageError << "\n\n" << GeneratorUsage();
        return kUsageError;
    }

    std::string userDirectory;
    Settings settings;
    std::unique_ptr<RunData> run = std::make_unique<RunData>();
    struct Leave {
        std::unique_ptr<RunData>& run;
        bool processExits;
        ~Leave() {
            if (processExits) leftForExit = run.release();
        }
    } leave{run, processExits};
    Diagram& diagram = run->diagram;
    try {
        if (options.userDir) {
            userDirectory = *options.userDir;  // a folder given by hand is used as it is
            if (!ktco::FolderExists(userDirectory))
                throw ktco::ExceptionCo("the user folder '" + userDirectory + "' does not exist or is not a folder.");
        } else {
            userDirectory = UserDirectory();
            for (const auto& problem : InstallMissingModeFolders(userDirectory, ApplicationDirectory()))
                err << "vexan-gen: " << problem << "\n";
        }
        settings = LoadSettings(SettingsFilePath(userDirectory));
    } catch (const ktco::ExceptionCo& error) {
        err << "vexan-gen: " << error.what() << "\n";
        return kUsageError;
    }
    // Generation needs only the blocks and arrows: a plain file is read without building the
    // diagram's model; anything unusual takes the full load with its messages.
    DiagramSkeleton& skeleton = run->skeleton;
    std::vector<ktfx::Block>& read = run->read;
    // Each block text is read into its block at once, while it is in the cache, and its memory
    // goes to the next one.
    const bool plain = ReadDiagramSkeleton(options.diagram, skeleton, [&read](DiagramSkeleton::Shape& shape) {
        if (shape.role == DiagramSkeleton::Role::Other) return;
        read.push_back(ktfx::Block::FromText(shape.blockText));
        std::string().swap(shape.blockText);
    });
    if (!plain) std::vector<ktfx::Block>().swap(read);  // what a read that gave up saw is void
    try {
        if (!plain) diagram = LoadDiagram(options.diagram);
    } catch (const ktco::ExceptionCo& error) {
        err << "vexan-gen: cannot read the diagram '" << options.diagram << "': " << error.what() << "\n";
        return kUsageError;
    }

    int mode = settings.genMode;
    if (options.mode)
        mode = *options.mode;
    else if (auto fromExtension = ModeOfDiagram(options.diagram))
        mode = *fromExtension;
    const int indent = options.indent ? *options.indent : settings.sourceIndent;
    if (options.script && IsIndicatorMode(mode)) {
        err << "vexan-gen: --script goes with the ea4 and ea5 modes; a custom indicator is no script.\n";
        return kUsageError;
    }

    std::string program;
    try {
        ktfx::BlockSchema library;
        ktfx::LoadModeLibrary(library, userDirectory, mode);
        if (options.check) {
            // Every finding, one a line; errors make the exit code a generation error.
            const ktfx::GenerationInput input =
                plain ? ktfx::GenerationInputOf(skeleton, &read) : ktfx::GenerationInputOf(diagram);
            const auto findings = ktfx::CheckDesign(
                input, ktfx::ReadProgramTemplate(library.TemplatePath(), IsMql5(mode), options.script), IsMql5(mode),
                options.script);
            bool errors = false;
            for (const auto& finding : findings) {
                out << ktfx::FindingText(finding) << "\n";
                errors = errors || finding.severity == ktfx::DesignFinding::Severity::Error;
            }
            if (findings.empty()) out << "No problems found.\n";
            return errors ? kGenerationError : kGenerated;
        }
        program = ktfx::GenerateModeProgram(
            plain ? ktfx::GenerationInputOf(skeleton, &read) : ktfx::GenerationInputOf(diagram), library, mode,
            options.script, indent, &run->blocks, &run->spans);
    } catch (const ktco::ExceptionCo& error) {
        err << "ERROR. " << error.what() << "\n";
        return kGenerationError;
    }

    if (options.describe) {
        ktfx::StrategyDescription description;
        description.title = std::filesystem::u8path(options.diagram).stem().u8string();
        description.mode = ktfx::ProgramKindText(mode, options.script);
        description.blocks = &run->blocks;
        description.program = program;
        const bool html = options.outputFile && (ktco::EndsWithNoCase(*options.outputFile, ".html") ||
                                                 ktco::EndsWithNoCase(*options.outputFile, ".htm"));
        program = ktfx::DescribeStrategy(description,
                                         html ? ktfx::DescriptionFormat::Html : ktfx::DescriptionFormat::Markdown);
    }

    if (options.outputFile) {
        // The output must never replace the diagram it was made from, also through a link.
        std::error_code same;
        if (std::filesystem::equivalent(std::filesystem::u8path(*options.outputFile),
                                        std::filesystem::u8path(options.diagram), same)) {
            err << "vexan-gen: the output file '" << *options.outputFile
                << "' is the diagram itself; choose another name.\n";
            return kUsageError;
        }
        try {
            ktco::WriteFileAtomic(*options.outputFile, program);
        } catch (const ktco::ExceptionCo& error) {
            err << "vexan-gen: " << error.what() << "\n";
            return kUsageError;
        }
    } else if (!options.run) {
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
    }

    if (options.run) {
        // The run names the program after the diagram, as the terminal folder would.
        const std::string name = std::filesystem::u8path(options.diagram).stem().u8string() + (IsMql5(mode) ? ".mq5" : ".mq4");
        // A fault in a block's lines names the block, as a compiler message does.
        auto nameBlocks = [&](vxrun::RunResult& result) {
            for (vxrun::RunFault& fault : result.faults)
                if (const ktfx::SourceSpan* span = ktfx::SpanOfLine(run->spans, fault.line))
                    fault.shapeId = span->shapeId, fault.block = span->block;
        };
        switch (vxrun::RunAndReport(program, name, options.runOptions, out, err, nameBlocks)) {
            case vxrun::kRunClean: return kGenerated;
            case vxrun::kRunFaults: return kRunFaultsFound;
            case vxrun::kRunUsage: return kUsageError;
            default: return kCompilationFailed;
        }
    }
    if (!options.compile) return kGenerated;
    return Compile(options, settings, mode, program, run->spans, out, err);
}

}  // namespace vexan
