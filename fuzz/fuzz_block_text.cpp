// Key=value parsing and block loading on arbitrary bytes: no crash, and what a block
// writes reads back to the same text; the shape form's one-pass reader agrees with the
// key-by-key reader of the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/block.h"
#include "ktco/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    ktco::ConfigFile store;
    store.ParseText(text);
    const std::string written = store.ToText();
    ktco::ConfigFile reread;
    reread.ParseText(written);
    if (reread.ToText() != written) std::abort();  // writing is stable after one round

    for (bool serial : {false, true}) {
        ktco::SerialConfigFile blockStore;
        if (serial) blockStore.Next();
        blockStore.Store().ParseText(text);
        ktfx::Block block;
        block.Load(blockStore);
        const std::string blockText = block.ToText();
        if (ktfx::Block::FromText(blockText).ToText() != blockText) std::abort();
        // The one-pass reader of the shape form reads what the key lookups read.
        if (!serial && ktfx::Block::FromText(text).ToText() != blockText) std::abort();
    }
    return 0;
}
