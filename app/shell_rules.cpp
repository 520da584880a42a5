/*
 * Holds decisions of the main window as plain functions that touch no window: titles and status
 * texts, the mode that follows from a file name or an option, indent widths, file names and
 * messages. They work from their arguments and keep no state, so they can be called in any order.
 * Where a result is optional, an empty one means there is no match or nothing to do.
 */
#include "app/shell_rules.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "settings/generator_mode.h"

namespace vexan {

namespace {
// The position is the item index, and the widths are not sorted: item 0 is 4 and item 3 is 8.
// IndentItemOf() and IndentOfItem() both read this table, so they remain inverses of each other
// when it changes.
const char* const kIndentItems[kIndentItemCount] = {"4", "3", "2", "8", "6"};
}

std::string WindowTitle(const std::string& path, bool modified) {
    // A saved path a.ea4 with changes adds " - [ a.ea4 * ]", a changed diagram without a path adds
    // " - *", and an unchanged one without a path adds nothing.
    std::string title = "Morvane Vexan 7";
    if (!path.empty())
        title += " - [ " + path + (modified ? " *" : "") + " ]";
    else if (modified)
        title += " - *";
    return title;
}

std::string ModeStatusText(int mode) {
    return std::string("Mode: ") + (IsIndicatorMode(mode) ? "Custom Indicator" : "EA and Script") + " - " +
           (IsMql5(mode) ? "MT5" : "MT4");
}

std::optional<int> ModeAfterOpen(const std::string& path, int currentMode) {
    std::string extension = std::filesystem::u8path(path).extension().u8string();
    // The extension comes with its point, which is not part of the mode token.
    if (!extension.empty()) extension.erase(0, 1);
    const auto mode = ModeFromToken(extension);
    // An unknown extension and the mode already in use both mean that no switch is needed.
    if (!mode || *mode == currentMode) return std::nullopt;
    return static_cast<int>(*mode);
}

int ModeAfterOptions(int chosenItem, int currentMode) {
    // Items serve directly as mode values, so this relies on the modes from kModeEa4 to kModeEa5
    // being consecutive. An item outside that range keeps the current mode.
    return chosenItem >= kModeEa4 && chosenItem <= kModeEa5 ? chosenItem : currentMode;
}

std::optional<int> IndentItemOf(int width) {
    for (int item = 0; item < kIndentItemCount; ++item)
        if (std::to_string(width) == kIndentItems[item]) return item;
    return std::nullopt;
}

// An item outside the table gives 0, which is none of the offered widths.
int IndentOfItem(int item) { return item >= 0 && item < kIndentItemCount ? std::stoi(kIndentItems[item]) : 0; }

const char* IndentItemText(int item) { return item >= 0 && item < kIndentItemCount ? kIndentItems[item] : ""; }

bool UsesMt5Compiler(int mode) { return IsMql5(mode); }

CompileStatus StatusAfterCompile(const ktfx::CompileResult& result) {
    return {result.compiledFile, ktfx::CompileStateText(result.state)};
}

std::string RepairsMessage(const std::vector<std::string>& repairs) {
    std::string text = "The diagram was opened with these repairs; saving it keeps them:";
    // At most ten repairs are listed: with 12 the text ends in "... and 2 more.", and with exactly
    // ten that line is left out.
    const std::size_t shown = std::min<std::size_t>(repairs.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) text += "\n- " + repairs[i];
    if (repairs.size() > shown) text += "\n... and " + std::to_string(repairs.size() - shown) + " more.";
    return text;
}

std::optional<std::string> HelpOpenMessage(bool fileExists, bool launched) {
    // A missing file is reported first, whatever launched says.
    if (!fileExists) return std::string("Unable to open help file vexan.PDF. File not found.");
    if (!launched) return std::string("Unable to open help file vexan.PDF. Do you have Acrobat Reader installed?");
    return std::nullopt;
}

std::string DiagramFileFilter(int mode) {
    return GetFilter(mode) + "|All diagram files (*.ea4;*.ci4;*.ea5;*.ci5)|*.ea4;*.ci4;*.ea5;*.ci5|All files (*)|*";
}

std::string WithModeExtension(const std::string& path, int mode) {
    if (path.empty()) return path;
    const std::string extension = "." + ModeToken(mode);
    // Only the part after the last slash or backslash is tested, so a folder name cannot pass for
    // an extension. With the token ea4, "x/a.ea4" stays as it is and "x/a.mq4" becomes
    // "x/a.mq4.ea4"; the comparison is case-sensitive.
    const auto name = path.find_last_of("/\\");
    const std::string file = name == std::string::npos ? path : path.substr(name + 1);
    // The name must be longer than the extension, so a file called just ".ea4" still gets one
    // appended.
    if (file.size() > extension.size() && file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
        return path;
    return path + extension;
}

std::string DescribeException(std::exception_ptr error) {
    try {
        // Rethrowing is how the stored exception's type is found. The order of the handlers
        // matters, since std::bad_alloc derives from std::exception. A null pointer, an empty
        // what() and a foreign type all end at the general message.
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to finish the command.";
    } catch (const std::exception& exception) {
        const std::string text = exception.what();
        if (!text.empty()) return text;
    } catch (...) {
    }
    return "The command failed for an unknown reason.";
}

// Rounds to the nearest whole percent: 0.666 gives "67 %".
std::string ZoomText(double scale) { return std::to_string(static_cast<long>(std::lround(scale * 100))) + " %"; }

bool TextPaneKeepsKey(int flags, int key) {
    // The flags must equal this value exactly, so a further modifier held with Ctrl fails the
    // test. Ctrl+C stays with the text pane, while Ctrl+S does not.
    const int ctrlOnly = 2;
    // Only letters: a function key's code would alias a letter once cast to char.
    return flags == ctrlOnly && key >= 'A' && key <= 'Z' &&
           std::string("ACVXYZ").find(static_cast<char>(key)) != std::string::npos;
}

AboutFacts About() {
    AboutFacts facts;
    facts.name = "Vexan";
    facts.version = VEXAN_VERSION;
    facts.description =
        "Visual strategy builder for MetaTrader 4 and 5: draw a flow diagram, get the MQL source of an Expert "
        "Advisor, Script or Custom Indicator, compiled by MetaEditor.";
    facts.copyright = "Copyright (c) 2026 the Vexan developers";
    facts.licence = VEXAN_LICENCE;
    // Asks the library itself, so the text names the SQLite in use at run time and not the header
    // compiled against.
    facts.libraries.push_back(std::string("SQLite ") + sqlite3_libversion());
    return facts;
}

}  // namespace vexan
