#pragma once

// The block palette's categories per generator mode: which block types each mode shows, in
// display order. The reference document and the catalogue lint both follow it.

#include <string>
#include <vector>

#include "engine/block.h"

namespace vexan_catalogue {

struct PaletteCategory {
    std::string label;
    std::vector<ktfx::BlockType> types;  // blocks of the first type, then of the second
    bool userOnly = false;               // holds the user's own blocks; ships empty
};

// Modes 0 (EA MT4), 1 and 3 (indicators), 2 (EA MT5).
inline std::vector<PaletteCategory> PaletteCategories(int mode) {
    using T = ktfx::BlockType;
    const bool indicator = mode == 1 || mode == 3;
    std::vector<PaletteCategory> categories{{"Start", {T::OnEvent}}};
    if (indicator) {
        categories.push_back({"Indicator", {T::Indicator}});
        categories.push_back({"Chart", {T::Chart}});
        categories.push_back({"Analysis", {T::Signal}});
        categories.push_back({"Utility", {T::Utility}});
    } else {
        categories.push_back({"Analysis", {T::Signal}});
        categories.push_back({"Buy", {T::OrderBuy}});
        categories.push_back({"Sell", {T::OrderSell}});
        categories.push_back({"Risk Order", {T::RiskOrder}});
        categories.push_back({"Martingale", {T::Martingale}});
        categories.push_back({"Modify / Close", {T::OrderMod}});
        categories.push_back({"Order Management", {T::OrderMgm}});
        categories.push_back({"Order Management 2", {T::OrderMgm2}});
        categories.push_back({"Filters", {T::Filter}});
        categories.push_back({"Filters 2", {T::Filter2}});
        if (mode == 0) {
            categories.push_back({"History", {T::History}});
            categories.push_back({"Virtual", {T::Virtuals}});
        }
        categories.push_back({"Account", {T::Account}});
        categories.push_back({"Utility", {T::Utility}});
        categories.push_back({"Chart", {T::Chart}});
    }
    categories.push_back({"Custom", {T::Custom, T::CustomUtility}});
    categories.push_back({"Your Utility Blocks", {T::CustomUser}, true});
    categories.push_back({"Your Custom Blocks", {T::CustomUserConnectable}, true});
    return categories;
}

}  // namespace vexan_catalogue
