#pragma once

// What the block palette offers in a generator mode: its categories in display order and,
// for a library, the blocks of each category. The window's tree and toolbar, the catalogue
// reference and the catalogue lint all read the same table.

#include <string>
#include <vector>

#include "engine/block.h"

namespace ktfx {

class BlockSchema;

struct PaletteCategory {
    std::string label;             // tree label
    std::string pageLabel;         // toolbar page label
    std::vector<BlockType> types;  // blocks of the first type, then of the second
    bool userOnly = false;         // holds the user's own blocks; ships empty
};

// Modes 0 (EA MT4), 1 and 3 (indicators), 2 (EA MT5); no category for any other mode.
std::vector<PaletteCategory> PaletteCategories(int mode);
// The tree's root: "MT5" in modes 2 and 3, else "MT4".
std::string PaletteRootLabel(int mode);

enum class PaletteKind { Start, BuiltIn, User };

struct PaletteEntry {
    std::string name;
    int type = 0;  // the category's type code the block is listed under
    PaletteKind kind = PaletteKind::BuiltIn;
    std::string description;
};

struct PaletteGroup {
    PaletteCategory category;
    std::vector<PaletteEntry> entries;  // library order within each type code
};

// Every category of the mode, empty ones included, with the library's blocks.
std::vector<PaletteGroup> PaletteContents(const BlockSchema& library, int mode);
// The entries whose names contain filter, ignoring ASCII case; groups left empty are dropped.
// An empty filter keeps everything.
std::vector<PaletteGroup> FilterPalette(const std::vector<PaletteGroup>& groups, const std::string& filter);

}  // namespace ktfx
