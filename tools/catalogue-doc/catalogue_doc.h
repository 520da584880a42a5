#pragma once

#include <string>

namespace vexan_catalogue {

// The command that rewrites docs/catalogue.md from the shipped definitions.
constexpr const char* kRegenerateCommand = "cmake --build build --target catalogue-doc";

// docs/catalogue.md: per mode and palette category (in palette order) every block with its
// description and a table of its parameters, read from dataDir/current_v7/<mode>/defs.
std::string CatalogueMarkdown(const std::string& dataDir);

}  // namespace vexan_catalogue
