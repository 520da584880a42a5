// The settings file on arbitrary bytes: no crash, every value within its range, and what
// is written reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vexan::Settings settings = vexan::SettingsFromText(std::string(reinterpret_cast<const char*>(data), size));
    if (settings.genMode < 0 || settings.genMode > 3) std::abort();
    if (settings.sourceIndent < 0 || settings.sourceIndent > vexan::kMaxSourceIndent) std::abort();
    const std::string written = vexan::SettingsText(settings);
    if (vexan::SettingsText(vexan::SettingsFromText(written)) != written) std::abort();
    return 0;
}
