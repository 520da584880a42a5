/*
 * Locates the data shipped with the program and copies absent mode folders from it into the user's
 * folder. The location is worked out from the path of the running executable, with a configured
 * folder as the last resort. Copying reports failures as messages instead of throwing filesystem
 * errors, and one mode's failure does not stop the next.
 */
#include "settings/installed_data.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "settings/generator_mode.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace vexan {

namespace {

fs::path ExecutablePath() {
    std::error_code error;
#if defined(_WIN32)
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
    return length ? fs::path(std::wstring(buffer, length)) : fs::path();
#else
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
#endif
}

// Compares whole path components, so /src/build2 is not inside /src/build although the text begins
// alike. The folder counts as inside itself.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const auto mismatch = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch.first == folder.end();
}

}  // namespace

std::string ApplicationDirectory() {
    std::error_code error;
    const fs::path buildTree = fs::weakly_canonical(fs::u8path(VEXAN_BUILD_DATA_DIR), error);
    const fs::path executable = fs::weakly_canonical(ExecutablePath(), error);
    if (!executable.empty() && IsInside(executable, buildTree)) return buildTree.u8string();
    if (!executable.empty()) {
        // Normalising folds any ".." in the relative part by text alone; the current_v7 check then
        // decides whether this really is a data folder.
        const fs::path beside = (executable.parent_path() / fs::u8path(VEXAN_DATA_FROM_BIN)).lexically_normal();
        if (fs::is_directory(beside / "current_v7", error)) return beside.u8string();
    }
    return fs::u8path(VEXAN_INSTALLED_DATA_DIR).u8string();
}

std::vector<std::string> InstallMissingModeFolders(const std::string& userDirectory,
                                                   const std::string& applicationDirectory) {
    std::vector<std::string> problems;
    const fs::path source = fs::u8path(applicationDirectory) / "current_v7";
    const fs::path target = fs::u8path(userDirectory) / "current_v7";
    std::random_device random;
    for (int mode = kModeEa4; mode <= kModeCi5; ++mode) {
        const std::string token = ModeToken(mode);
        std::error_code error;
        // A mode that the application folder lacks is skipped without a message.
        if (fs::exists(target / token, error) || !fs::is_directory(source / token, error)) continue;
        // The temporary folder is a sibling of the final one, so the rename does not have to cross
        // file systems. The random part keeps it apart from leftovers of an interrupted run.
        const fs::path temporary = target / ("." + token + "." + std::to_string(random()) + ".tmp");
        fs::create_directories(target, error);
        if (!error) fs::copy(source / token, temporary, fs::copy_options::recursive, error);
        if (!error) fs::rename(temporary, target / token, error);
        if (error) {
            // Cleanup gets its own error code because the message below still needs the first one.
            std::error_code ignored;
            fs::remove_all(temporary, ignored);
            problems.push_back("Could not copy the data of mode " + token + " into '" + (target / token).u8string() +
                               "': " + error.message());
        }
    }
    return problems;
}

}  // namespace vexan
