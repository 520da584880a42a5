// Code generation from arbitrary block texts, in both languages: no crash, no hang;
// the only error allowed is the engine's own exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/block.h"
#include "engine/block_schema.h"
#include "engine/code_emission.h"
#include "engine/indicator_calls.h"
#include "engine/output_source.h"
#include "ktco/exception_co.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ktfx::Block block = ktfx::Block::FromText(text);
    block.shapeId = 7;
    block.callName = block.id + "7()";
    block.successors = {"Next8();"};

    for (bool mql5 : {false, true}) {
        ktfx::OutputSource output;
        output.SetLimits(std::size_t(64) << 10, std::size_t(256) << 10);  // reached quickly, still far above a block
        ktfx::VariableRegistry registry;
        try {
            block.Generate(output, mql5, registry);
            block.Generate(output, mql5, registry);  // a second copy repeats every exported name
        } catch (const ktco::ExceptionCo&) {
        }
        try {  // a program past its size limit is refused with the engine's exception too
            ktfx::BlockSchema::Assemble(output,
                                        "~globals~\r\n~locals~\r\nvoid OnTick()\r\n{\r\n~maincall~\r\n}\r\n~body~\r\n");
            ktfx::BlockSchema::Indent(3, output);
        } catch (const ktco::ExceptionCo&) {
        }

        std::vector<std::string> declarations;
        try {
            ktfx::ProcessValue(text, declarations, registry);
        } catch (const ktco::ExceptionCo&) {
        }
        std::string value = text;
        std::string failedCall;
        ktfx::ConvertIndicatorCalls(value, output, failedCall);
    }
    return 0;
}
