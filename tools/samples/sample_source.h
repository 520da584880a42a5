#pragma once

#include <string>
#include <utility>
#include <vector>

#include "diagram/diagram.h"
#include "engine/block_schema.h"

namespace vexan {

// One block of a sample source: "[label] Block name", "Parameter = value" lines, "-> label".
struct SampleBlock {
    std::string label;
    std::string blockName;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> arrows;
    int line = 0;
};

struct SampleSource {
    std::string description;  // the first paragraph of comments
    std::vector<SampleBlock> blocks;
};

// ExceptionCo naming the line on a malformed source.
SampleSource ParseSampleSource(const std::string& text);

// The diagram of a source: the first block is the rounded start shape, the others follow
// the arrows in layers; the description becomes a note. ExceptionCo on an unknown block,
// parameter or label.
Diagram BuildSampleDiagram(const SampleSource& source, const ktfx::BlockSchema& library);

}  // namespace vexan
