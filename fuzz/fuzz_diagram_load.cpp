// Diagram loading on arbitrary bytes: no crash, a clear error or a diagram, and what a loaded
// diagram writes reads back to the same text. A loaded diagram then goes through block
// collection and the walk along its arrows, as generation does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagram/diagram_file.h"
#include "engine/generation.h"
#include "ktco/exception_co.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        const vexan::Diagram diagram = vexan::LoadDiagramFromText(text);
        written = vexan::SaveDiagramToText(diagram);
        try {
            ktfx::BlockList blocks;
            ktfx::CollectBlocks(ktfx::GenerationInputOf(diagram), blocks);
        } catch (const ktco::ExceptionCo&) {
            // no start shape, or more than one
        }
    } catch (const ktco::ExceptionCo&) {
        return 0;
    }
    try {
        // Writing is stable after one round.
        if (vexan::SaveDiagramToText(vexan::LoadDiagramFromText(written)) != written) std::abort();
    } catch (const ktco::ExceptionCo&) {
        std::abort();  // our own output must load
    }
    return 0;
}
