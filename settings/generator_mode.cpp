/*
 * Maps the four mode numbers to file tokens, folder paths and file-dialog strings. The mode value
 * doubles as the index into kTokens and kTemplates, so both tables must keep the order of the
 * enum. Functions that build text from a mode go through Token, which checks the range before
 * indexing and puts the caller's name into the exception. The plain predicates accept any int and
 * answer false outside 0 to 3.
 */
#include "settings/generator_mode.h"

#include "ktco/exception_co.h"
#include "ktco/text.h"

namespace vexan {

namespace {

const char* const kTokens[] = {"ea4", "ci4", "ea5", "ci5"};

// Each mode's own folder holds its definitions and template.
const char* const kTemplates[] = {"init_mq4.txt", "init_ci4.txt", "init_mq5.txt", "init_ci5.txt"};

const char* Token(int mode, const char* caller) {
    if (!IsValidMode(mode)) throw ktco::ExceptionCo(std::string("Unknown mode in ") + caller);
    return kTokens[mode];
}

std::string Join(const std::string& folder, std::initializer_list<const char*> names) {
    std::string path = folder;
    for (const char* name : names) path = ktco::PathJoin(path, name);
    return path;
}

}  // namespace

bool IsValidMode(int mode) { return mode >= kModeEa4 && mode <= kModeCi5; }
bool IsMql5(int mode) { return mode == kModeEa5 || mode == kModeCi5; }
bool IsIndicatorMode(int mode) { return mode == kModeCi4 || mode == kModeCi5; }

std::string ModeToken(int mode) { return Token(mode, "ModeToken"); }

std::optional<GeneratorMode> ModeFromToken(const std::string& token) {
    for (int mode = kModeEa4; mode <= kModeCi5; ++mode)
        if (token == kTokens[mode]) return static_cast<GeneratorMode>(mode);
    return std::nullopt;
}

ModePaths GetModePaths(const std::string& userDirectory, int mode) {
    // Token throws for a bad mode, so it must run before kTemplates is indexed below.
    const char* token = Token(mode, "GetModePaths");
    // Indicator modes borrow the EA token here: mode 3 reads its definitions from
    // current_v7/ci5/defs but its database from current_v7/ea5/vexan.db.
    const char* databaseToken = IsMql5(mode) ? kTokens[kModeEa5] : kTokens[kModeEa4];
    ModePaths paths;
    paths.blockDefinitions = Join(userDirectory, {"current_v7", token, "defs"});
    paths.programTemplate = Join(userDirectory, {"current_v7", token, kTemplates[mode]});
    paths.indicatorDatabase = Join(userDirectory, {"current_v7", databaseToken, "vexan.db"});
    return paths;
}

std::string GetFilter(int mode) {
    const std::string token = Token(mode, "GetFilter");
    const std::string kind = IsIndicatorMode(mode) ? "CI" : "EA";
    return kind + " Files (*." + token + ")|*." + token;
}

std::string GetDefaultExtension(int mode) { return std::string("*.") + Token(mode, "GetDefaultExtension"); }

}  // namespace vexan
