/*
 * Collects one folder's regular file names that match a wildcard, sorts them as bytes and joins
 * them to the folder only at the end, so a failed read leaves the caller's list untouched.
 */
#include "ktco/list_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "ktco/text.h"

namespace fs = std::filesystem;

namespace ktco {

namespace {

bool SameCharacter(char a, char b) {
#ifdef _WIN32
    // Windows file names ignore case, and so does its own wildcard matching.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
#else
    return a == b;
#endif
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // Greedy matching with one backtrack point: linear enough for file names.
    std::string::size_type p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && SameCharacter(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; mark keeps the name position it stands at. A later
            // star replaces both, as widening the earlier one could gain nothing.
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // The star takes one more character and the rest is retried: for "a*bc" on "abbc", c
            // fails at index 2, so mark becomes 2 and "bc" matches there.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out) {
    std::error_code error;
    fs::directory_iterator it(fs::u8path(folder), error);
    if (error) return false;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return false;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().u8string();
        if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
    }
    // A failed increment makes the iterator equal to the end, so its error shows only here.
    if (error) return false;
    if (names.empty()) return false;
    std::sort(names.begin(), names.end());
    for (const auto& name : names) out.push_back(PathJoin(folder, name));
    return true;
}

}  // namespace ktco
