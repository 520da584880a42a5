#pragma once

#include <array>
#include <string>
#include <vector>

#include "indicators/indicator_database.h"

namespace vexan {

extern const char* const kModeDescription;  // describes iCustom's line-index argument

// The argument descriptions found in an MQL source: up to nine input names in order, then
// kModeDescription; the remaining slots stay empty.
struct IndicatorInputs {
    std::array<std::string, kIndicatorArguments> descriptions;
    int count = 0;  // input names collected, 0 to 9
};

// Scans the source bytes as the import does. A byte order mark (UTF-16LE/BE, UTF-8) is
// decoded to UTF-8 first; other bytes are taken as they are. Lines end at LF or CR LF.
// MetaTrader 4 collects "extern " and "input " declarations, MetaTrader 5 "input " only;
// an MQL5 `input group "..."` heading takes no slot.
IndicatorInputs ScanIndicatorSource(const std::string& bytes, bool mt5);

// The file name without folder and extension: the indicator's name in the database.
std::string IndicatorNameFromPath(const std::string& path);

// What a command hands back to be shown: message for a "Message" box with an OK button,
// error for the error message box ("ERROR. " + error). At most one is set.
struct IndicatorCommandResult {
    std::string message;
    std::string error;
};

// Imports one MQL source into the database of the current mode. A source that cannot be
// read is imported with the line-index description only; a database failure is returned
// as the ExceptionSl text, anything else as "Failed to import indicator.".
IndicatorCommandResult ImportCustomIndicator(const std::string& databasePath, const std::string& sourcePath, bool mt5);

// The delete dialog's list: inddescr of every imported indicator, the first selected.
struct DeleteList {
    std::vector<std::string> names;
    int selected = -1;
    std::string error;  // ExceptionSl text
};
DeleteList FillDeleteList(const std::string& databasePath);

// Deletes the imported indicator of that display name; an empty name does nothing.
IndicatorCommandResult DeleteCustomIndicator(const std::string& databasePath, const std::string& name);

}  // namespace vexan
