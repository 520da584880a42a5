/*
 * Builds the path of the template folder, lists its files through ktco::ListFiles and shortens
 * each path to an entry that TemplatePathOf can join to the same folder again.
 */
#include "diagram/diagram_templates.h"

#include "ktco/list_files.h"

namespace vexan {

namespace {
const std::string kSeparator = "/";

void RemoveAll(std::string& text, const std::string& part) {
    // An empty part is found at every position and erases nothing, so the loop below would never
    // end.
    if (part.empty()) return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

std::string TemplateFolder(const std::string& applicationDirectory) {
    if (applicationDirectory.empty()) return "templates";
    // "/opt/app" and "/opt/app/" both give "/opt/app/templates".
    const bool separated = applicationDirectory.back() == '/';
    return applicationDirectory + (separated ? "" : kSeparator) + "templates";
}

std::vector<std::string> TemplateEntries(const std::string& applicationDirectory, const std::string& pattern) {
    const std::string folder = TemplateFolder(applicationDirectory);
    std::vector<std::string> paths;
    if (!ktco::ListFiles(folder, pattern, paths)) return {};
    for (std::string& path : paths) RemoveAll(path, folder + kSeparator);
    return paths;
}

std::string TemplatePathOf(const std::string& folder, const std::string& entry) { return folder + kSeparator + entry; }

}  // namespace vexan
