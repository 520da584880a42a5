/*
 * Works out what the block palette shows in a generator mode. A fixed table gives the categories
 * in display order, the library's blocks are then sorted into them by type code, and a filter can
 * narrow the result by block name. No state is kept between calls: the contents are built afresh
 * from the table and the library, and filtering copies out of groups the caller holds, so another
 * filter can be applied to the same full set.
 */
#include "engine/palette.h"

#include <algorithm>
#include <cctype>

#include "engine/block_schema.h"

namespace ktfx {

namespace {

// std::tolower is undefined for negative values other than EOF, and a plain char may be negative,
// hence the cast to unsigned char first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

}  // namespace

std::vector<PaletteCategory> PaletteCategories(int mode) {
    if (mode < 0 || mode > 3) return {};
    using T = BlockType;
    const bool indicator = mode == 1 || mode == 3;
    const bool mql5 = mode >= 2;
    std::vector<PaletteCategory> categories{{"Start", mql5 ? "MT5 - Start" : "MT4 - Start", {T::OnEvent}}};
    auto add = [&](const char* label, std::vector<T> types, bool userOnly = false) {
        categories.push_back({label, label, std::move(types), userOnly});
    };
    if (indicator) {
        add("Indicator", {T::Indicator});
        add("Chart", {T::Chart});
        add("Analysis", {T::Signal});
        add("Utility", {T::Utility});
    } else {
        add("Analysis", {T::Signal});
        add("Buy", {T::OrderBuy});
        add("Sell", {T::OrderSell});
        add("Risk Order", {T::RiskOrder});
        add("Martingale", {T::Martingale});
        add("Modify / Close", {T::OrderMod});
        add("Order Management", {T::OrderMgm});
        add("Order Management 2", {T::OrderMgm2});
        add("Filters", {T::Filter});
        add("Filters 2", {T::Filter2});
        // Mode 2 takes this branch too but gets neither of these; apart from the Start page label,
        // that is all that sets the two modes' categories apart.
        if (mode == 0) {
            add("History", {T::History});
            add("Virtual", {T::Virtuals});
        }
        add("Account", {T::Account});
        add("Utility", {T::Utility});
        add("Chart", {T::Chart});
    }
    add("Custom", {T::Custom, T::CustomUtility});
    add("Your Utility Blocks", {T::CustomUser}, true);
    add("Your Custom Blocks", {T::CustomUserConnectable}, true);
    return categories;
}

std::string PaletteRootLabel(int mode) { return mode == 2 || mode == 3 ? "MT5" : "MT4"; }

std::vector<PaletteGroup> PaletteContents(const BlockSchema& library, int mode) {
    std::vector<PaletteGroup> groups;
    for (PaletteCategory& category : PaletteCategories(mode)) {
        // The category is moved into the group here, so its types must be read through the group
        // from now on, not through the loop variable.
        PaletteGroup group{std::move(category), {}};
        for (BlockType type : group.category.types)
            for (const Block& block : library.Blocks()) {
                if (block.type != type) continue;
                // The start type is tested first, so an event block counts as Start even if the
                // library would let the user delete it.
                const PaletteKind kind = type == BlockType::OnEvent      ? PaletteKind::Start
                                         : library.CanDelete(block.name) ? PaletteKind::User
                                                                         : PaletteKind::BuiltIn;
                group.entries.push_back({block.name, static_cast<int>(type), kind, block.desc});
            }
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<PaletteGroup> FilterPalette(const std::vector<PaletteGroup>& groups, const std::string& filter) {
    if (filter.empty()) return groups;
    std::vector<PaletteGroup> kept;
    for (const PaletteGroup& group : groups) {
        PaletteGroup narrowed{group.category, {}};
        for (const PaletteEntry& entry : group.entries)
            if (ContainsIgnoringCase(entry.name, filter)) narrowed.entries.push_back(entry);
        if (!narrowed.entries.empty()) kept.push_back(std::move(narrowed));
    }
    return kept;
}

}  // namespace ktfx
