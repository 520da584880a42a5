/*
 * Snaps prices to the nearest tick and volumes down to a whole step, keeping no state between
 * calls.
 */
#include "sim/market.h"

#include <cmath>

namespace vxsim {

double NormalizePrice(const SymbolSpec& symbol, double price) {
    const double tick = symbol.tickSize > 0 ? symbol.tickSize : symbol.point;
    const double ticks = std::round(price / tick);
    const double scale = std::pow(10.0, symbol.digits);
    // Rounding again to the symbol's digits strips binary error: 3 ticks of 0.1 give 0.3, not
    // 0.30000000000000004.
    return std::round(ticks * tick * scale) / scale;
}

double NormalizeVolume(const SymbolSpec& symbol, double volume) {
    if (symbol.volumeStep <= 0) return volume;
    // A small allowance so 0.3 / 0.01 stays 30 steps despite binary fractions.
    const double steps = std::floor(volume / symbol.volumeStep + 1e-7);
    const double normalized = std::round(steps * symbol.volumeStep * 1e8) / 1e8;
    // Too small a volume becomes 0 rather than being raised to the minimum, so callers must handle
    // 0.
    return normalized + 1e-12 < symbol.volumeMin ? 0 : normalized;
}

}  // namespace vxsim
