/*
 * Writes a description of the current diagram to a file the user names. The extension picks the
 * format, the program is generated to obtain its text and block list, and the diagram is drawn as
 * SVG. HTML takes the drawing inline, while Markdown refers to a separate file. The description
 * itself is written last, so a failure before that leaves no new description behind.
 */
#include "app/description_export.h"

#include <filesystem>

#include "app/user_prompts.h"
#include "diagram/ui/canvas_output.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "engine/strategy_description.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"
#include "settings/generator_mode.h"

namespace vexan {

namespace fs = std::filesystem;

namespace {

const char* const kDescriptionFilter = "HTML Files (*.html)|*.html|Markdown Files (*.md)|*.md";

// The SVG document without its XML prologue, to sit inside an HTML page.
std::string InlineSvg(const std::string& svg) {
    // Text without an svg element gives an empty string, so the page gets no broken fragment.
    const auto start = svg.find("<svg");
    return start == std::string::npos ? std::string() : svg.substr(start);
}

}  // namespace

void ExportDescriptionWithUI(const DescriptionRequest& request, UserPrompts& prompts, wxWindow* parent) {
    std::string path = prompts.SaveFileName(parent, "Export description...", kDescriptionFilter);
    if (path.empty()) return;
    const bool html = ktco::EndsWithNoCase(path, ".html") || ktco::EndsWithNoCase(path, ".htm");
    // Any other ending is kept and extended: "plan" becomes "plan.md" and "plan.txt" becomes
    // "plan.txt.md".
    if (!html && !ktco::EndsWithNoCase(path, ".md")) path += ".md";

    ktfx::StrategyDescription description;
    description.title = request.diagramPath.empty() ? "Untitled" : fs::u8path(request.diagramPath).stem().u8string();
    description.mode = ktfx::ProgramKindText(request.mode, false);
    ktfx::BlockList blocks;
    try {
        description.program = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(*request.diagram), *request.library,
                                                        request.mode, false, request.indent, &blocks);
        // The description holds a pointer to the list, so blocks must outlive the DescribeStrategy
        // call below.
        description.blocks = &blocks;

        // The picture: inside the page, or a file beside the Markdown named by it.
        const std::string svgPath = fs::u8path(path).replace_extension(".svg").u8string();
        // For "plan.html" the drawing passes through "plan.html.picture.tmp", which is removed
        // once read; for "plan.md" it stays as "plan.svg".
        const std::string picturePath = html ? path + ".picture.tmp" : svgPath;
        if (WritePicture(*request.diagram, 1.0, picturePath, PictureType::Svg)) {
            if (html) {
                description.picture = InlineSvg(ktco::ReadWholeFile(picturePath));
                std::error_code ignored;
                fs::remove(fs::u8path(picturePath), ignored);
            } else {
                description.picture = fs::u8path(svgPath).filename().u8string();
            }
        }
        ktco::WriteFileAtomic(path, ktfx::DescribeStrategy(description, html ? ktfx::DescriptionFormat::Html
                                                                             : ktfx::DescriptionFormat::Markdown));
    } catch (const ktco::ExceptionCo& error) {
        // Only ExceptionCo is reported here; other exception types travel on to the caller.
        prompts.Message(parent, "ERROR. " + std::string(error.what()), "Message");
        return;
    }
    prompts.Message(parent, "The description has been saved to '" + path + "'.", "Vexan");
}

}  // namespace vexan
