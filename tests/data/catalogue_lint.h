#pragma once

// Checks of the shipped block catalogues that the loader itself never makes: each returns
// one readable line per problem, naming the mode, the block and what to fix.

#include <set>
#include <string>
#include <vector>

#include "engine/block_schema.h"

namespace vexan_test {

// The block of a .def file's text, read as the library reads it.
ktfx::Block BlockFromDefinition(const std::string& text);

// One block of mode (0..3): placeholders against parameters, names, builtin and genmode,
// descriptions, categories and accepted values.
std::vector<std::string> LintBlock(const ktfx::Block& block, int mode);

// The raw text of a .def file named fileName: CR LF line ends, the ".1" key suffix, keys
// the loader skips (a gap in the numbering, a misspelt key), unknown type and scope texts,
// and the file name against the block name.
std::vector<std::string> LintDefinitionText(const std::string& fileName, const std::string& text, int mode);

// The blocks of one mode together: duplicate names, a start block, every palette category
// filled, every block shown by the palette, every block used by a diagram of the mode and
// every diagram block known to the catalogue.
std::vector<std::string> LintMode(int mode, const ktfx::BlockList& blocks,
                                  const std::set<std::string>& blocksInDiagrams);

// Everything above over dataDir/current_v7/<mode>/defs/*.def and the mode's diagrams in
// dataDir/templates.
std::vector<std::string> LintShippedMode(const std::string& dataDir, int mode);

}  // namespace vexan_test
