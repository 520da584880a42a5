// The custom indicator import's scan on arbitrary source bytes, in both languages: no
// crash, at most nine names, the line-index description right after them and nothing later.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "indicators/indicator_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool mt5 : {false, true}) {
        const vexan::IndicatorInputs inputs = vexan::ScanIndicatorSource(bytes, mt5);
        if (inputs.count < 0 || inputs.count > 9) std::abort();
        const auto slot = static_cast<std::size_t>(inputs.count);
        if (inputs.descriptions[slot] != vexan::kModeDescription) std::abort();
        for (std::size_t k = slot + 1; k < inputs.descriptions.size(); ++k)
            if (!inputs.descriptions[k].empty()) std::abort();
    }
    return 0;
}
