/*
 * Turns blocks into .def files and back, one block per file, with the block's name as the file
 * name. Because the name becomes part of a path, SaveAllTo and ExportByName check it before
 * SaveBlock builds that path. Names new to the library meet the stricter CheckNewBlockName, which
 * starts with the same basic check. Bad names raise ExceptionCo, but DeleteBlockFile returns
 * quietly.
 */
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/block_schema.h"
#include "ktco/config_file.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"

namespace ktfx {

namespace {

// Does not check the name itself: callers run CheckBlockFileName first, or a name with a separator
// would lead out of the folder.
void SaveBlock(const Block& block, const std::string& folder) {
    ktco::SerialConfigFile store;
    // AppendFromFile also calls Next once before Load, so the two must change together.
    store.Next();
    block.Save(store);
    store.Store().SaveFile(ktco::PathJoin(folder, block.name + ".def"));
}

}  // namespace

void CheckBlockFileName(const std::string& name) {
    bool usable = !name.empty() && name != "." && name != "..";
    // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) do not compare as negative and
    // count as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || std::string("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
            usable = false;
    if (!usable)
        throw ktco::ExceptionCo("Block '" + name +
                                "' cannot be saved: its name is empty or holds a character that a file name cannot "
                                "have (/ \\ : * ? \" < > | or a control character).");
}

void CheckNewBlockName(const std::string& name) {
    CheckBlockFileName(name);
    auto refuse = [&](const std::string& why) {
        throw ktco::ExceptionCo("Block name '" + name + "' cannot be used: " + why);
    };
    if (name.size() > 100) refuse("it is longer than 100 characters.");
    // back() needs a non-empty name, which CheckBlockFileName has ensured above.
    if (name.back() == '.' || name.back() == ' ') refuse("a file name cannot end in a dot or a space on Windows.");
    std::string upper;
    for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool device = upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" ||
                        (upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) &&
                         upper[3] >= '1' && upper[3] <= '9');
    if (device) refuse("it is the name of a device on Windows.");
}

void AppendFromFile(BlockList& list, const std::string& filePath) {
    ktco::SerialConfigFile store;
    try {
        store.Store().LoadFile(filePath);
    } catch (const ktco::ExceptionCo& e) {
        throw ktco::ExceptionCo(filePath + ": " + e.Message());  // one of many block files
    }
    store.Next();
    Block block;
    block.Load(store);
    // Appended only after a full load, so a file that raises leaves the list as it was.
    list.push_back(std::move(block));
}

void SaveAllTo(const BlockList& list, const std::string& folder) {
    for (const Block& block : list) CheckBlockFileName(block.name);
    for (const Block& block : list) SaveBlock(block, folder);
}

void ExportByName(const BlockList& list, const std::string& folder, const std::string& name) {
    for (const Block& block : list) {
        // Without a match nothing is written and nothing is raised.
        if (block.name != name) continue;
        CheckBlockFileName(block.name);
        SaveBlock(block, folder);
    }
}

void DeleteBlockFile(const std::string& folder, const std::string& name) {
    try {
        CheckBlockFileName(name);
    } catch (const ktco::ExceptionCo&) {
        return;  // such a name never had a file of its own in the folder
    }
    std::error_code ignored;
    const auto path = std::filesystem::u8path(ktco::PathJoin(folder, name + ".def"));
    // remove would also delete an empty folder called name.def, hence the test for a regular file.
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
}

void BlockSchema::DeleteByName(const std::string& folder, const std::string& name) const {
    CheckBlockFileName(name);
    // Only the file goes; blocks_ keeps the block until LoadFolder runs again.
    if (FindByName(name)) DeleteBlockFile(folder, name);
}

}  // namespace ktfx
