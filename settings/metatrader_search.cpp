/*
 * Searches Wine prefixes for MetaTrader compilers and MQL data folders and joins the two into one
 * sorted list. For each prefix, CollectInstalls walks the Program Files folders and
 * CollectDataFolders walks the user profiles. The two sides meet through a text key: FolderKey
 * makes it from an installation's real path, PrefixFolderKey from the Windows path in origin.txt.
 * Whatever finds no partner is still reported, with the other half empty or taken from the
 * installation's own MQL folder. Directory checks use error codes, so an unreadable folder counts
 * as absent.
 */
#include "settings/metatrader_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "ktco/text_file.h"
#include "ktco/unicode.h"

namespace vexan {

namespace fs = std::filesystem;

namespace {

// Deep enough for Program Files/Broker/MetaTrader 4/metaeditor.exe, shallow enough to stay quick.
constexpr int kInstallDepth = 3;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A text shorter than start simply compares unequal, because compare cuts the range at the end of
// the text.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first, or the unsigned subtraction would wrap round for a short
    // text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The entries of a folder, none on any error.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Directory order is unspecified; sorting makes the choice of editors.front() in
    // CollectInstalls repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A case-blind key for comparing a folder in a prefix with a Windows path naming it.
std::string FolderKey(const fs::path& path) {
    // Normalisation is purely textual and does not touch the disk, so a path that no longer exists
    // still gets a key.
    std::string key = Lower(path.lexically_normal().generic_u8string());
    while (EndsWith(key, "/")) key.pop_back();
    return key;
}

// The folder of the prefix a Windows path such as "C:\Program Files\MetaTrader 5" names.
std::string PrefixFolderKey(const fs::path& prefix, std::string windowsPath) {
    while (!windowsPath.empty() && std::isspace(static_cast<unsigned char>(windowsPath.back()))) windowsPath.pop_back();
    // Anything without a drive letter gives an empty key, which matches no installation, so that
    // data folder is later listed alone.
    if (windowsPath.size() < 3 || windowsPath[1] != ':') return std::string();
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    const std::string drive = "drive_" + Lower(windowsPath.substr(0, 1));
    // Skipping the first three characters drops "C:/"; a leading slash left in place would make
    // the path join discard the prefix. "C:\Program Files\MetaTrader 5" thus becomes the
    // lower-case form of prefix/drive_c/Program Files/MetaTrader 5.
    return FolderKey(prefix / drive / fs::u8path(windowsPath.substr(3)));
}

// origin.txt holds the installation folder, in UTF-16 as the terminal writes it.
std::string ReadOrigin(const fs::path& file) {
    std::string bytes;
    try {
        bytes = ktco::ReadWholeFile(file.u8string());
    } catch (...) {
        return std::string();
    }
    // A file above 4096 bytes is not taken for a folder name. Below, the byte order mark is tested
    // first, then a zero byte reveals UTF-16 without a mark; other text is returned as it is,
    // minus a UTF-8 mark.
    if (bytes.size() > 4096) return std::string();
    if (StartsWith(bytes, "\xFF\xFE")) return ktco::Utf16ToUtf8(bytes, 2, false);
    if (bytes.find('\0') != std::string::npos) return ktco::Utf16ToUtf8(bytes, 0, false);
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    return bytes;
}

struct Install {
    int terminal = 4;
    fs::path folder;
    fs::path compiler;
};

// Depth-first search that adds at most one installation per folder and does not look below a
// folder that has one. The Program Files folder itself is depth 0, so in Program
// Files/Broker/MetaTrader 4 the last folder is depth 2; folders at depth 3 are still examined but
// not descended into.
void CollectInstalls(const fs::path& folder, int depth, std::vector<Install>& installs) {
    const std::vector<fs::path> entries = Entries(folder);
    std::vector<fs::path> editors;
    bool terminal64 = false;
    for (const fs::path& entry : entries) {
        const std::string name = Lower(entry.filename().u8string());
        if (StartsWith(name, "metaeditor") && EndsWith(name, ".exe") && IsFile(entry)) editors.push_back(entry);
        if (name == "terminal64.exe") terminal64 = true;
    }
    if (!editors.empty()) {
        Install install;
        install.folder = folder;
        const auto named = [&](const char* wanted) {
            return std::find_if(editors.begin(), editors.end(),
                                [&](const fs::path& p) { return Lower(p.filename().u8string()) == wanted; });
        };
        const auto editor64 = named("metaeditor64.exe");
        // Either 64-bit file name is enough for 5. With terminal64.exe beside only metaeditor.exe
        // the result is 5, the preferred editor is missing, and the first editor in sorted order
        // is used.
        install.terminal = terminal64 || editor64 != editors.end() ? 5 : 4;
        const auto preferred = install.terminal == 5 ? editor64 : named("metaeditor.exe");
        install.compiler = preferred != editors.end() ? *preferred : editors.front();
        installs.push_back(install);
        return;
    }
    if (depth >= kInstallDepth) return;
    for (const fs::path& entry : entries) {
        std::error_code error;
        // is_directory follows links, so links are excluded explicitly; a link to a parent folder
        // would otherwise be walked repeatedly.
        if (fs::is_directory(entry, error) && !fs::is_symlink(entry, error)) CollectInstalls(entry, depth + 1, installs);
    }
}

struct DataFolder {
    int terminal = 4;
    fs::path mql;
    std::string originKey;
};

void CollectDataFolders(const fs::path& prefix, std::vector<DataFolder>& folders) {
    for (const fs::path& user : Entries(prefix / "drive_c" / "users")) {
        for (const char* roaming : {"AppData/Roaming", "Application Data"}) {
            for (const fs::path& terminal : Entries(user / fs::u8path(roaming) / "MetaQuotes" / "Terminal")) {
                for (const int number : {4, 5}) {
                    const fs::path mql = terminal / (number == 4 ? "MQL4" : "MQL5");
                    if (!IsFolder(mql)) continue;
                    // A terminal folder with both MQL4 and MQL5 gives two records that share one
                    // origin key, which is why pairing also compares the terminal number.
                    folders.push_back({number, mql, PrefixFolderKey(prefix, ReadOrigin(terminal / "origin.txt"))});
                }
            }
        }
    }
}

}  // namespace

std::vector<std::string> WinePrefixes(const std::string& home, const std::string& winePrefix) {
    std::set<std::string> prefixes;
    // The set keeps the result sorted and free of equal paths. The scan of home also meets .wine,
    // so that folder needs no case of its own.
    auto consider = [&](const fs::path& folder) {
        if (IsFolder(folder / "drive_c")) prefixes.insert(folder.lexically_normal().u8string());
    };
    if (!winePrefix.empty()) consider(fs::u8path(winePrefix));
    if (!home.empty()) {
        for (const fs::path& entry : Entries(fs::u8path(home)))
            if (StartsWith(entry.filename().u8string(), ".")) consider(entry);
    }
    return std::vector<std::string>(prefixes.begin(), prefixes.end());
}

std::vector<MetaTraderFound> FindMetaTrader(const std::vector<std::string>& prefixes) {
    std::vector<MetaTraderFound> found;
    for (const std::string& text : prefixes) {
        const fs::path prefix = fs::u8path(text);
        std::vector<Install> installs;
        for (const fs::path& entry : Entries(prefix / "drive_c"))
            if (StartsWith(Lower(entry.filename().u8string()), "program files") && IsFolder(entry))
                CollectInstalls(entry, 0, installs);
        std::vector<DataFolder> dataFolders;
        CollectDataFolders(prefix, dataFolders);

        // Marks data folders already reported with an installation, so the last loop adds just the
        // rest. One installation may match several data folders, for example one per user, and
        // gives an entry for each.
        std::vector<bool> paired(dataFolders.size(), false);
        for (const Install& install : installs) {
            const std::string key = FolderKey(install.folder);
            bool any = false;
            for (std::size_t i = 0; i < dataFolders.size(); ++i) {
                if (dataFolders[i].originKey != key || dataFolders[i].terminal != install.terminal) continue;
                found.push_back({install.terminal, install.compiler.u8string(), dataFolders[i].mql.u8string()});
                paired[i] = any = true;
            }
            if (any) continue;
            // Reached only when no data folder names this installation; without an MQL folder of
            // its own the entry carries the compiler alone.
            const fs::path portable = install.folder / (install.terminal == 4 ? "MQL4" : "MQL5");
            found.push_back({install.terminal, install.compiler.u8string(),
                             IsFolder(portable) ? portable.u8string() : std::string()});
        }
        for (std::size_t i = 0; i < dataFolders.size(); ++i)
            if (!paired[i]) found.push_back({dataFolders[i].terminal, std::string(), dataFolders[i].mql.u8string()});
    }
    std::sort(found.begin(), found.end(), [](const MetaTraderFound& a, const MetaTraderFound& b) {
        return std::tie(a.terminal, a.compiler, a.mqlFolder) < std::tie(b.terminal, b.compiler, b.mqlFolder);
    });
    // unique removes only neighbouring equals, so it relies on the sort above using the same three
    // fields as operator==. Equal entries arise when a prefix is passed twice.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace vexan
