#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/block_schema.h"
#include "engine/compiler_messages.h"

namespace vexan {
class Diagram;
struct DiagramSkeleton;
}  // namespace vexan

namespace ktfx {

class OutputSource;

// What generation needs of a diagram: the block-carrying shapes in canvas order and the
// arrows in the diagram's order. The diagram module builds it; tests build it by hand.
struct GenerationShape {
    enum class Role { Start, Block, Other };
    Role role = Role::Other;
    int id = 0;
    const std::string* blockText = nullptr;  // owned by the diagram; unused for Other
    // The block already read from that text, when the diagram's reader did so: collecting
    // takes it instead of reading the text again.
    Block* block = nullptr;
};

struct GenerationArrow {
    int source = 0;
    int target = 0;
};

struct GenerationInput {
    std::vector<GenerationShape> shapes;
    std::vector<GenerationArrow> arrows;
};

// The start block and the free custom blocks in canvas order, then every block reachable
// along the arrows in depth-first pre-order, with call names, shape ids and successors set.
// ExceptionCo when the diagram has no start shape or more than one.
void CollectBlocks(const GenerationInput& diagram, BlockList& blocks);

// The block texts to put back into their shapes after the blocks were edited: for every
// start and block shape in canvas order, the text of each block carrying its shape id.
std::vector<std::pair<int, std::string>> WriteBlocksBack(const GenerationInput& diagram, const BlockList& blocks);

// The generation view of a diagram: its shapes (nested ones after their parent) and arrows.
// It points into the diagram, which must outlive it.
GenerationInput GenerationInputOf(const vexan::Diagram& diagram);

// The same view of a diagram file read without its model; it points into the skeleton and,
// when given, into `blocks`: the blocks read from the start and block shapes' texts, in order.
GenerationInput GenerationInputOf(const vexan::DiagramSkeleton& skeleton, std::vector<Block>* blocks = nullptr);

// Puts the texts of WriteBlocksBack into the diagram's shapes.
void ApplyBlockTexts(vexan::Diagram& diagram, const std::vector<std::pair<int, std::string>>& texts);

// Collect, generate from the template text and indent: the exact program text of the Source
// Code pane. Reads no file. The collected blocks go into blocks when given (the caller decides
// when they are freed), and the lines each block wrote into spans.
std::string GenerateSource(const GenerationInput& diagram, const std::string& templateText, bool mql5, bool script,
                           int indentWidth, BlockList* blocks = nullptr, std::vector<SourceSpan>* spans = nullptr);

}  // namespace ktfx
