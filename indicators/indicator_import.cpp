/*
 * Turns an MQL source file into a catalogue row, and lists and deletes such rows. An import reads
 * the file, scans it line by line for input declarations up to the first function body, and stores
 * the names found as argument descriptions with the line index after them. Each command that uses
 * the database opens its own Database and catches database errors, handing them back as text in
 * its result.
 */
#include "indicators/indicator_import.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "ktco/exception_co.h"
#include "ktco/text_file.h"
#include "ktco/unicode.h"
#include "sqlite/database.h"

namespace vexan {

const char* const kModeDescription = "mode - Line index. Can be from 0 to 7";

namespace {

constexpr int kMaxInputNames = 9;  // the tenth slot is kept for the line index

const char* const kDuplicateMessage =
    "Indicator with this name already exists. Delete existing one first before importing this new indicator.";
const char* const kImportFailed = "Failed to import indicator.";

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The first function body of an indicator ends the input declarations.
bool EndsScan(const std::string& line, bool mt5) {
    // The blank in front and the parenthesis behind make "int start(" match while "int restart("
    // does not.
    return (!mt5 && Contains(line, " start(")) || Contains(line, " init(") ||
           (mt5 && Contains(line, " OnCalculate(")) || Contains(line, " OnInit(");
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Collects the declarations of one line; false once nine names are collected.
void ScanLine(const std::string& line, bool mt5, IndicatorInputs& inputs) {
    // The trailing blank belongs to the keyword, so the cursor lands on the type right after a
    // match.
    static const std::string input = "input ";
    static const std::string externKeyword = "extern ";
    std::string::size_type cursor = 0;
    while (cursor <= line.size()) {
        // Plain substring search: "sinput " holds "input " and is collected too.
        const auto atInput = line.find(input, cursor);
        const auto atExtern = mt5 ? std::string::npos : line.find(externKeyword, cursor);
        // npos is the largest value of its type, so min gives the nearer keyword, and npos only
        // when neither is found.
        const auto at = std::min(atInput, atExtern);
        if (at == std::string::npos) return;
        const bool isInput = at == atInput;
        cursor = at + (isInput ? input.size() : externKeyword.size());

        // For "input int Period = 14;" the cursor is 6 here, the type ends at 9, the name starts
        // at 10 and '=' stands at 17; the seven characters between are trimmed to "Period".
        const auto typeEnd = line.find(' ', cursor);
        if (typeEnd == std::string::npos) return;
        const std::string type = line.substr(cursor, typeEnd - cursor);
        cursor = typeEnd + 1;

        // input group "Title" is a heading of the inputs dialog; iCustom has no argument for it.
        if (isInput && type == "group") {
            const auto title = line.find_first_not_of(' ', cursor);
            if (title != std::string::npos && line[title] == '"') {
                const auto close = line.find('"', title + 1);
                // Skipping past the closing quote keeps words inside the title from being taken
                // for declarations; without a closing quote the rest of the line is given up.
                cursor = close == std::string::npos ? line.size() : close + 1;
                continue;
            }
        }
        // Later lines still get here once nine names are held, so this check is what keeps count
        // from passing 9 and leaves a slot for the line index.
        if (inputs.count >= kMaxInputNames) return;

        std::string name;
        const auto end = std::min(line.find('=', cursor), line.find(';', cursor));
        if (end != std::string::npos) {
            name = line.substr(cursor, end - cursor);
            // The search resumes behind the name, so a second declaration on the same line is
            // collected as well.
            cursor = end + 1;
        }
        inputs.descriptions[static_cast<std::size_t>(inputs.count++)] = TrimBlanks(name);
    }
}

}  // namespace

IndicatorInputs ScanIndicatorSource(const std::string& bytes, bool mt5) {
    const std::string text = ktco::DecodeByteOrderMark(bytes);
    IndicatorInputs inputs;
    std::string::size_type start = 0;
    // The last line counts even without a line end, so a closing declaration is not lost.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        const auto next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = next;
        // Dropping the CR makes CR LF files scan the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        if (EndsScan(line, mt5)) break;
        const auto comment = line.find("//");
        // A "//" at index 0 to 5 marks the whole line as commented out, so "    // input int X;"
        // is skipped. Further right it counts as a trailing comment and the declaration before it
        // is still scanned.
        if (comment != std::string::npos && comment <= 5) continue;
        ScanLine(line, mt5, inputs);
    }
    // count is also the first free index: two inputs put the line index into slot 2, nine put it
    // into slot 9, the last one.
    inputs.descriptions[static_cast<std::size_t>(inputs.count)] = kModeDescription;
    return inputs;
}

// Only the last extension goes: "Trend.v2.mq4" gives "Trend.v2". The path is read and the name
// returned as UTF-8.
std::string IndicatorNameFromPath(const std::string& path) { return std::filesystem::u8path(path).stem().u8string(); }

IndicatorCommandResult ImportCustomIndicator(const std::string& databasePath, const std::string& sourcePath, bool mt5) {
    IndicatorCommandResult result;
    try {
        std::string bytes;
        try {
            // On failure bytes stays empty, and the scan then yields the line index alone in slot
            // 0.
            bytes = ktco::ReadWholeFile(sourcePath);
        } catch (const ktco::ExceptionCo&) {
            // Imported with no input names, as before.
        }
        const IndicatorInputs inputs = ScanIndicatorSource(bytes, mt5);
        const std::string name = IndicatorNameFromPath(sourcePath);
        // The name becomes the row's key for lookup and deletion, so an empty one is turned away
        // before the database is opened.
        if (name.empty()) {
            result.error = kImportFailed;
            return result;
        }

        ktsl::Database database;
        database.Open(databasePath);
        if (CallSyntaxExists(database, name)) {
            result.message = kDuplicateMessage;
            return result;
        }
        InsertImportedIndicator(database, name, inputs.descriptions, mt5 ? "mq5" : "mq4");
        result.message = name + " indicator imported.";
    } catch (const ktsl::ExceptionSl& exception) {
        // Database failures keep their own text; other standard exceptions get the fixed text
        // below.
        result.error = exception.Text();
    } catch (const std::exception&) {
        result.error = kImportFailed;
    }
    return result;
}

DeleteList FillDeleteList(const std::string& databasePath) {
    DeleteList list;
    try {
        ktsl::Database database;
        database.Open(databasePath);
        list.names = ListImportedIndicators(database);
        // An empty list keeps selected at -1, which the dialog takes as no selection.
        if (!list.names.empty()) list.selected = 0;
    } catch (const ktsl::ExceptionSl& exception) {
        list.names.clear();
        list.error = exception.Text();
    }
    return list;
}

IndicatorCommandResult DeleteCustomIndicator(const std::string& databasePath, const std::string& name) {
    IndicatorCommandResult result;
    if (name.empty()) return result;
    try {
        ktsl::Database database;
        database.Open(databasePath);
        DeleteImportedIndicator(database, name);
        result.message = name + " indicator deleted.";
    } catch (const ktsl::ExceptionSl& exception) {
        result.error = exception.Text();
    }
    return result;
}

}  // namespace vexan
