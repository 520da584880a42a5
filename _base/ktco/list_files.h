#pragma once

#include <string>
#include <vector>

namespace ktco {

// Appends folder + separator + name for every file of one folder whose name matches the
// wildcard pattern ("*" any run, "?" one character), sorted by name. False when the
// folder cannot be read or nothing matches; callers then use nothing from the list.
bool ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& out);

bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace ktco
