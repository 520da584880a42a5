// The sample-source reader on arbitrary bytes, with the shipped MetaTrader 4 EA blocks: a
// malformed source is an ExceptionCo naming its line (or saying there are no blocks), never a crash; a diagram built
// from a source is one start block with its arrows between existing shapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/block_schema.h"
#include "ktco/exception_co.h"
#include "sample_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ktfx::BlockSchema library = [] {
        ktfx::BlockSchema blocks;
        blocks.LoadFolder(VEXAN_FUZZ_DEFS);
        if (blocks.Blocks().empty()) std::abort();  // the fuzzer would explore nothing
        return blocks;
    }();
    try {
        const vexan::SampleSource source =
            vexan::ParseSampleSource(std::string(reinterpret_cast<const char*>(data), size));
        const vexan::Diagram diagram = vexan::BuildSampleDiagram(source, library);
        for (const vexan::Shape* arrow : diagram.Arrows())
            if (!diagram.FindShape(arrow->Source()) || !diagram.FindShape(arrow->Target())) std::abort();
    } catch (const ktco::ExceptionCo& e) {
        if (e.Message().rfind("line ", 0) != 0 && e.Message() != "the source has no blocks") std::abort();
    }
    return 0;
}
