#pragma once

// Wine prefixes as MetaTrader leaves them, for the search of compilers and MQL folders.

#include <filesystem>
#include <fstream>
#include <string>

namespace vexan_test {

struct FakeWine {
    std::filesystem::path home;
    std::filesystem::path otherPrefix;  // what WINEPREFIX names, outside home

    std::filesystem::path In(const std::string& relative) const { return home / relative; }
};

inline void TouchFile(const std::filesystem::path& path, const std::string& bytes = "MZ") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// origin.txt as the terminal writes it: UTF-16LE with a byte order mark.
inline std::string Utf16Origin(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// ~/.wine: MetaTrader 4 with its data folder, and a data folder whose installation is gone;
// ~/.mt5: MetaTrader 5 with its data folder (origin.txt in other letter case);
// another prefix: a portable MetaTrader 4 deeper in Program Files (x86); ~/.cache: no prefix.
inline FakeWine MakeFakeWine(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    FakeWine wine{root / "home", root / "other prefix"};
    const fs::path users4 = wine.home / ".wine/drive_c/users/trader/AppData/Roaming/MetaQuotes/Terminal";
    TouchFile(wine.home / ".wine/drive_c/Program Files/MetaTrader 4/terminal.exe");
    TouchFile(wine.home / ".wine/drive_c/Program Files/MetaTrader 4/metaeditor.exe");
    TouchFile(users4 / "ABC123/origin.txt", Utf16Origin("C:\\Program Files\\MetaTrader 4"));
    fs::create_directories(users4 / "ABC123/MQL4/Experts");
    TouchFile(users4 / "OLD999/origin.txt", Utf16Origin("C:\\Program Files\\Gone"));
    fs::create_directories(users4 / "OLD999/MQL4");
    fs::create_directories(users4 / "Common/Files");

    const fs::path users5 = wine.home / ".mt5/drive_c/users/trader/AppData/Roaming/MetaQuotes/Terminal";
    TouchFile(wine.home / ".mt5/drive_c/Program Files/MetaTrader 5/terminal64.exe");
    TouchFile(wine.home / ".mt5/drive_c/Program Files/MetaTrader 5/MetaEditor64.exe");
    TouchFile(users5 / "DEF456/origin.txt", Utf16Origin("c:\\program files\\metatrader 5\r\n"));
    fs::create_directories(users5 / "DEF456/MQL5");

    TouchFile(wine.otherPrefix / "drive_c/Program Files (x86)/Broker/MetaTrader 4 Portable/metaeditor.exe");
    TouchFile(wine.otherPrefix / "drive_c/Program Files (x86)/Broker/MetaTrader 4 Portable/terminal.exe");
    fs::create_directories(wine.otherPrefix / "drive_c/Program Files (x86)/Broker/MetaTrader 4 Portable/MQL4");
    fs::create_directories(wine.home / ".cache/fontconfig");
    return wine;
}

}  // namespace vexan_test
