#pragma once

// The user's own blocks (the code library) and the exported-parameters list: the rules the
// Project dialogs follow, without a window.

#include <string>
#include <vector>

#include "engine/block_schema.h"

namespace ktfx {

// The code library's working list: copies of the Utility Code blocks, then of the Custom Code blocks.
BlockList CodeLibraryBlocks(const BlockSchema& library);

// A new library block: id "User" + name, the four code parameters empty, placeholders in the
// prebody, body and postbody.
Block NewLibraryBlock(const std::string& name, bool connectable, const std::string& developer,
                      const std::string& version, int mode);

// Why a new library block may not have this name, or empty when it may: empty, taken in the
// working list, taken by any block of the library (its file would be replaced), or not
// usable as a file name.
std::string NewLibraryBlockProblem(const std::string& name, const BlockList& working, const BlockSchema& library);

// The parameters the exported-parameters list offers, over all blocks in order: not hidden,
// not a function, scope fixed or external.
struct ExportableParameter {
    std::string text;  // "[block] . parameter"
    bool exported = false;
    std::size_t block = 0;
    std::size_t param = 0;
};
std::vector<ExportableParameter> ExportableParameters(const BlockList& blocks);

// Sets each listed parameter external when checked, fixed when not; checked follows the list.
void ApplyExported(BlockList& blocks, const std::vector<ExportableParameter>& listed, const std::vector<bool>& checked);

}  // namespace ktfx
