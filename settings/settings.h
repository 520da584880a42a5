#pragma once

#include <optional>
#include <string>

namespace vexan {

// The platform's per-user data folder followed by "vexan", without a trailing separator:
// %APPDATA%\vexan on Windows; elsewhere $XDG_DATA_HOME/vexan when that is an absolute
// path, else $HOME/.local/share/vexan. Raises ExceptionCo when none of these is known.
std::string UserDirectory();

// Creates the user directory with its missing parents. Raises ExceptionCo "Unable to open
// User directory to save configuration. Contact technical support." when it cannot.
void EnsureUserDirectory(const std::string& userDirectory);

// userDirectory + config6.ini
std::string SettingsFilePath(const std::string& userDirectory);

// Outer position and size of the main window.
struct FrameGeometry {
    int posx = 0;
    int posy = 0;
    int width = 0;
    int height = 0;
};

// The first-start output folder. Windows shows the template to edit; elsewhere the folder
// lies inside a Wine prefix nobody can guess, so it starts empty.
#ifdef _WIN32
inline const char* const kDefaultOutputRootDir =
    "C:\\Users\\~EDIT THIS~\\AppData\\Roaming\\MetaQuotes\\Terminal\\~EDIT THIS~\\MQL5";
#else
inline const char* const kDefaultOutputRootDir = "";
#endif

// Larger indentation is refused: generation would need memory in proportion to it.
constexpr int kMaxSourceIndent = 16;

// Everything config6.ini holds; the initial values are those of a first start.
struct Settings {
    std::string mqCompiler4;
    std::string mqCompiler5;
    std::string outputRootDir = kDefaultOutputRootDir;  // MetaTrader 4's MQL folder, and 5's when the next is empty
    std::string outputRootDir5;                          // MetaTrader 5's MQL folder
    int sourceIndent = 4;  // 0 to kMaxSourceIndent
    std::string lastCodeLibSelected;
    int genMode = 0;  // always 0 to 3
    bool treeBBSelected = false;
    std::optional<FrameGeometry> frame;  // leave empty while the window is minimised
    std::string auiPerspective;          // empty: keep the default pane layout
};

// The MQL folder generated programs of the mode go into: "outputRootDir5" for the
// MetaTrader 5 modes unless it is empty, else "outputRootDir" (all older files hold).
const std::string& OutputFolderOf(const Settings& settings, int mode);

// Reads config6.ini. A missing or unreadable file gives the first-start values and sets
// *fileRead to false (the window then shows the Options dialog); it is not an error. In an
// existing file a missing text key reads as empty, a missing or empty "sourceIndent" as 4
// and "genMode" as 0; a "genMode" outside 0 to 3 reads as 0, a "sourceIndent" outside 0 to
// kMaxSourceIndent is clamped into it, and "frame.width" 0 means no stored geometry.
Settings LoadSettings(const std::string& path, bool* fileRead = nullptr);

// The same reading and writing on a file's text.
Settings SettingsFromText(const std::string& text);
std::string SettingsText(const Settings& settings);

// Writes a fresh config6.ini atomically, so keys of an older file disappear. The folder
// must exist. Raises ExceptionCo when the file cannot be written.
void SaveSettings(const Settings& settings, const std::string& path);

}  // namespace vexan
