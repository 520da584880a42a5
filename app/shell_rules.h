#pragma once

// The main window's decisions as plain functions: its title, status texts, which mode a
// command leads to, what Generate asks of the compiler and what it shows afterwards. The
// window only copies these into its widgets, so they are tested without a display.

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/compile.h"
#include "settings/settings.h"

namespace vexan {

// "Morvane Vexan 7", then " - [ path ]" with " *" before the bracket when modified, or
// " - *" for a modified diagram without a file.
std::string WindowTitle(const std::string& path, bool modified);

// Status field 2: "Mode: EA and Script - MT4" and so on.
std::string ModeStatusText(int mode);

// The mode a loaded diagram file leads to: the mode its extension names exactly ("ea4",
// "ci4", "ea5", "ci5"), when that differs from the current one; nothing otherwise.
std::optional<int> ModeAfterOpen(const std::string& path, int currentMode);

// The mode after the Options dialog's OK: the chosen item (0 to 2), or the current mode when
// no item is chosen (the dialog has no item for mode 3).
int ModeAfterOptions(int chosenItem, int currentMode);

// Options dialog: the item of the indentation choice ("4", "3", "2", "8", "6") showing the
// width, or nothing when it is not offered; and the width of an item.
std::optional<int> IndentItemOf(int width);
int IndentOfItem(int item);
constexpr int kIndentItemCount = 5;
const char* IndentItemText(int item);

// The MT5 compiler controls are the active ones in modes 2 and 3.
bool UsesMt5Compiler(int mode);

// Status fields 1 (the compiled file) and 3 (the verdict) after a compilation.
struct CompileStatus {
    std::string compiledFile;
    std::string verdict;
};
CompileStatus StatusAfterCompile(const ktfx::CompileResult& result);

// Help → Documentation: the message for the error box, or nothing when the viewer started.
// What a user is told after a diagram opened with repairs (arrows dropped, ids shared, ...):
// the first ten, then how many more.
std::string RepairsMessage(const std::vector<std::string>& repairs);

std::optional<std::string> HelpOpenMessage(bool fileExists, bool launched);

// Open and Save dialogs: the mode's own files first, then every diagram file, then all files.
std::string DiagramFileFilter(int mode);
// A name typed into the Save dialog without the mode's extension gets it, so Open lists the file.
std::string WithModeExtension(const std::string& path, int mode);

// The text the error box shows for an exception that reached a command or the event loop:
// its message, or a plain sentence for one without (out of memory, not a standard exception).
std::string DescribeException(std::exception_ptr error);

// The zoom shown beside the scale slider: "100 %".
std::string ZoomText(double scale);

// Menu shortcuts work whatever pane has the focus, except the editing keys a text pane keeps
// for itself (Ctrl with A, C, V, X, Y or Z). Flags are the accelerator flags (Alt 1, Ctrl 2,
// Shift 4); key is the key code, capital letters for letters.
bool TextPaneKeepsKey(int flags, int key);

// Help > About.
struct AboutFacts {
    std::string name;
    std::string version;
    std::string description;
    std::string copyright;
    std::string licence;
    std::vector<std::string> libraries;  // "SQLite 3.40.1" and so on; the window adds its toolkit's
};
AboutFacts About();

// The File menu lists at most this many recent files.
inline constexpr int kRecentFileCount = 9;

}  // namespace vexan
