#pragma once

// Finding MetaTrader on a machine where it runs under Wine: its compilers in the Program Files
// folders of the user's Wine prefixes and its MQL data folders under the users' profiles.

#include <string>
#include <vector>

namespace vexan {

// One MetaTrader found: its compiler and the MQL folder programs go into. Either may be empty
// when only the one was found.
struct MetaTraderFound {
    int terminal = 4;  // 4 or 5
    std::string compiler;
    std::string mqlFolder;

    bool operator==(const MetaTraderFound& other) const {
        return terminal == other.terminal && compiler == other.compiler && mqlFolder == other.mqlFolder;
    }
};

// The Wine prefixes of a user: home/.wine, winePrefix (the WINEPREFIX variable, may be empty)
// and every other hidden folder of home that holds a drive_c folder. Each once, sorted.
std::vector<std::string> WinePrefixes(const std::string& home, const std::string& winePrefix);

// The MetaTrader installations of the prefixes: every metaeditor*.exe a few folders deep in
// drive_c/Program Files* (MetaTrader 5 where the folder holds terminal64.exe or the compiler
// is metaeditor64.exe), paired with the data folders users/*/AppData/Roaming/MetaQuotes/
// Terminal/*/MQL4 or MQL5 whose origin.txt names that installation, or with its own MQL folder
// when it runs portable. Data folders of no installation found come alone. Sorted by terminal,
// compiler and folder; never throws.
std::vector<MetaTraderFound> FindMetaTrader(const std::vector<std::string>& prefixes);

}  // namespace vexan
