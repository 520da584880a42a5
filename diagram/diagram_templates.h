#pragma once

// The diagram templates offered by "New Diagram": files of the mode's extension in the
// "templates" folder of the application directory.

#include <string>
#include <vector>

namespace vexan {

std::string TemplateFolder(const std::string& applicationDirectory);
// The entries shown, in the lister's order: each path with the folder and its separator
// removed, so a template directly in the folder shows as its file name. Empty when the folder
// cannot be read or holds no template.
std::vector<std::string> TemplateEntries(const std::string& applicationDirectory, const std::string& pattern);
// The file an entry stands for.
std::string TemplatePathOf(const std::string& folder, const std::string& entry);

}  // namespace vexan
