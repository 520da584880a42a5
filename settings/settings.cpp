/*
 * Finds the per-user folder and converts Settings to and from the text of config6.ini. Reading and
 * writing both pass through a ConfigFile: SettingsOf turns its keys into fields and StoreOf does
 * the reverse, so a new setting needs the same key in both. Range checks happen only in
 * SettingsOf; StoreOf writes the numbers as they are. EnsureUserDirectory should succeed before
 * SaveSettings is called with a path in that folder, since saving does not create it.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ktco/config_file.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"
#include "settings/generator_mode.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace vexan {

namespace {

const char* const kAppName = "vexan";

// An unset variable and an empty one both come back as empty text, so callers need a single test.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

#ifndef _WIN32
// The password database knows the home folder when HOME is unset (services, sudo -i).
std::string HomeFromPasswordDatabase() {
    const passwd* entry = ::getpwuid(::getuid());
    // getpwuid returns null for a user without an entry, and otherwise points to storage that
    // later calls may overwrite; returning a string copies the path out.
    return entry && entry->pw_dir ? entry->pw_dir : "";
}
#endif

}  // namespace

std::string UserDirectory() {
#ifdef _WIN32
    const std::string appData = Environment("APPDATA");
    if (appData.empty()) throw ktco::ExceptionCo("Cannot find the user data folder: APPDATA is not set.");
    return ktco::PathJoin(appData, kAppName);
#else
    // Relative values are invalid by the XDG rules and are ignored.
    const std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome[0] == '/') return ktco::PathJoin(dataHome, kAppName);
    std::string home = Environment("HOME");
    if (home.empty()) home = HomeFromPasswordDatabase();
    if (home.empty()) throw ktco::ExceptionCo("Cannot find the user data folder: HOME is not set.");
    return ktco::PathJoin(ktco::PathJoin(ktco::PathJoin(home, ".local"), "share"), kAppName);
#endif
}

void EnsureUserDirectory(const std::string& userDirectory) {
    std::error_code error;
    if (!userDirectory.empty()) std::filesystem::create_directories(std::filesystem::u8path(userDirectory), error);
    // The outcome is judged by whether the folder exists now, not by the error code, so a folder
    // that was already there passes. Empty input skips the creation and goes straight to this
    // check.
    if (!ktco::FolderExists(userDirectory))
        throw ktco::ExceptionCo("Unable to open User directory to save configuration. Contact technical support.");
}

std::string SettingsFilePath(const std::string& userDirectory) { return ktco::PathJoin(userDirectory, "config6.ini"); }

const std::string& OutputFolderOf(const Settings& settings, int mode) {
    // Returns a reference into settings, so the caller must keep that object alive. Mode 3 with an
    // empty outputRootDir5 gives outputRootDir, as does any mode other than 2 and 3.
    return IsMql5(mode) && !settings.outputRootDir5.empty() ? settings.outputRootDir5 : settings.outputRootDir;
}

namespace {

Settings SettingsOf(const ktco::ConfigFile& store) {
    Settings settings;
    settings.mqCompiler4 = store.GetString("mqCompiler4");
    settings.mqCompiler5 = store.GetString("mqCompiler5");
    settings.outputRootDir = store.GetString("outputRootDir");
    settings.outputRootDir5 = store.GetString("outputRootDir5");
    // A stored 40 becomes 16 and a stored -3 becomes 0, while an unknown genMode below falls back
    // to 0 instead of the nearest valid mode.
    settings.sourceIndent = std::clamp(store.GetInt("sourceIndent", 4), 0, kMaxSourceIndent);
    settings.lastCodeLibSelected = store.GetString("lastCodeLibSelected");
    const int mode = store.GetInt("genMode", 0);
    settings.genMode = IsValidMode(mode) ? mode : 0;
    // Only the exact text "true" counts as set; anything else reads as false.
    settings.treeBBSelected = store.GetString("treeBBSelected") == "true";
    // Width alone decides whether a geometry is stored; a position of 0, 0 is valid and could not
    // serve as the marker.
    if (store.GetInt("frame.width") != 0) {
        FrameGeometry frame;
        frame.posx = store.GetInt("frame.posx");
        frame.posy = store.GetInt("frame.posy");
        frame.width = store.GetInt("frame.width");
        frame.height = store.GetInt("frame.height");
        settings.frame = frame;
    }
    settings.auiPerspective = store.GetString("auiPerspective");
    return settings;
}

ktco::ConfigFile StoreOf(const Settings& settings) {
    ktco::ConfigFile store;
    store.SetString("mqCompiler4", settings.mqCompiler4);
    store.SetString("mqCompiler5", settings.mqCompiler5);
    store.SetString("outputRootDir", settings.outputRootDir);
    store.SetString("outputRootDir5", settings.outputRootDir5);
    store.SetInt("sourceIndent", settings.sourceIndent);
    store.SetString("lastCodeLibSelected", settings.lastCodeLibSelected);
    store.SetInt("genMode", settings.genMode);
    store.SetBool("treeBBSelected", settings.treeBBSelected);
    // Without a geometry the four keys are left out altogether, so saving drops any position
    // stored earlier.
    if (settings.frame) {
        store.SetInt("frame.posx", settings.frame->posx);
        store.SetInt("frame.posy", settings.frame->posy);
        store.SetInt("frame.width", settings.frame->width);
        store.SetInt("frame.height", settings.frame->height);
    }
    store.SetString("auiPerspective", settings.auiPerspective);
    return store;
}

}  // namespace

Settings LoadSettings(const std::string& path, bool* fileRead) {
    ktco::ConfigFile store;
    try {
        store.LoadFile(path);
    } catch (const ktco::ExceptionCo&) {
        if (fileRead) *fileRead = false;
        // Returns a default object instead of running SettingsOf on the empty store, which would
        // replace the default outputRootDir with the store's value. Only ExceptionCo is treated as
        // an unreadable file; other exceptions pass through.
        return Settings();
    }
    if (fileRead) *fileRead = true;
    return SettingsOf(store);
}

Settings SettingsFromText(const std::string& text) {
    ktco::ConfigFile store;
    store.ParseText(text);
    return SettingsOf(store);
}

std::string SettingsText(const Settings& settings) { return StoreOf(settings).ToText(); }

void SaveSettings(const Settings& settings, const std::string& path) { StoreOf(settings).SaveFile(path); }

}  // namespace vexan
