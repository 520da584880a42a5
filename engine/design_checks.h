#pragma once

// What can be told of a diagram before it is compiled: parts that never run, loops without
// end, values the block does not accept, trading without a stop or a guard, and anything the
// generation itself refuses. Each finding names its block.

#include <string>
#include <vector>

#include "engine/generation.h"

namespace ktfx {

struct DesignFinding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Warning;
    int shapeId = 0;  // 0: the diagram as a whole
    std::string block;
    std::string text;
};

// The findings of a diagram in one generator mode, errors first, each group in canvas order.
// Without `generate`, what a generation tells (the start blocks among it) is left to the
// generation that follows.
std::vector<DesignFinding> CheckDesign(const GenerationInput& diagram, const std::string& templateText, bool mql5,
                                       bool script, bool generate = true);

// "error: block "Name" (#id): text", or without the block part for the diagram as a whole.
std::string FindingText(const DesignFinding& finding);

}  // namespace ktfx
