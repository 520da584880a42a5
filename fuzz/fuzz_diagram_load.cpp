// Diagram loading on arbitrary bytes: no crash, a clear error or a diagram, and what a loaded
// diagram writes reads back to the same text. A loaded diagram then goes through block
// collection and the walk along its arrows, as generation does. Whenever the skeleton read
// takes a file, it must give generation exactly what the full load gives, however the file
// arrives in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagram/diagram_file.h"
#include "engine/generation.h"
#include "ktco/exception_co.h"

namespace {

bool SameInput(const ktfx::GenerationInput& a, const ktfx::GenerationInput& b) {
    if (a.shapes.size() != b.shapes.size() || a.arrows.size() != b.arrows.size()) return false;
    for (std::size_t i = 0; i < a.shapes.size(); ++i) {
        const auto& x = a.shapes[i];
        const auto& y = b.shapes[i];
        if (x.role != y.role || x.id != y.id || !x.blockText != !y.blockText) return false;
        if (x.blockText && *x.blockText != *y.blockText) return false;
    }
    for (std::size_t i = 0; i < a.arrows.size(); ++i)
        if (a.arrows[i].source != b.arrows[i].source || a.arrows[i].target != b.arrows[i].target) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vexan::DiagramSkeleton skeleton;
    const bool plain = vexan::ReadDiagramSkeletonFromText(text, skeleton);
    // Read in pieces as from a file, the same.
    vexan::DiagramSkeleton pieces;
    const std::size_t piece = 1 + (size ? data[size - 1] % 13 : 0);
    if (vexan::ReadDiagramSkeletonFromText(text, pieces, piece) != plain) std::abort();
    if (plain && !SameInput(ktfx::GenerationInputOf(pieces), ktfx::GenerationInputOf(skeleton))) std::abort();
    std::string written;
    try {
        const vexan::Diagram diagram = vexan::LoadDiagramFromText(text);
        if (plain && !SameInput(ktfx::GenerationInputOf(skeleton), ktfx::GenerationInputOf(diagram))) std::abort();
        written = vexan::SaveDiagramToText(diagram);
        try {
            ktfx::BlockList blocks;
            ktfx::CollectBlocks(ktfx::GenerationInputOf(diagram), blocks);
        } catch (const ktco::ExceptionCo&) {
            // no start shape, or more than one
        }
    } catch (const ktco::ExceptionCo&) {
        if (plain) std::abort();  // the skeleton took a file that does not load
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
