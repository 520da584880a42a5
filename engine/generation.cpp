/*
 * Turns a diagram into the text of its program. A diagram, or a skeleton read from file, is first
 * reduced to a GenerationInput of shapes and arrows, and collecting makes a block list from it:
 * one pass over the shapes reads the blocks, then a walk along the arrows adds the reachable ones
 * and records whom each block calls. GenerateSource hands that list and the template to
 * BlockSchema and indents the result. For edits, texts go the other way, from the block list back
 * into the shapes. Blocks and shapes are matched by shape id throughout.
 */
#include "engine/generation.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "diagram/diagram.h"
#include "diagram/diagram_file.h"
#include "engine/output_source.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"

namespace ktfx {

namespace {

bool IsFreeCustom(const Block& block) {
    return block.type == BlockType::CustomUtility || block.type == BlockType::CustomUser;
}

// The shape id makes the call name distinct for blocks that share an id text: id "Buy" on shape 12
// gives "Buy12()". It has to run before the name is copied into a caller's successors.
void Name(Block& block, int shapeId) {
    block.shapeId = shapeId;
    block.callName = block.id + ktco::IntToText(shapeId) + "()";
}

// Targets of the arrows leaving each shape, each target once, in arrow order; only block
// shapes, never the shape itself.
std::unordered_map<int, std::vector<int>> OutgoingBlockShapes(const GenerationInput& diagram) {
    std::unordered_set<int> blockShapes;
    for (const auto& shape : diagram.shapes)
        if (shape.role == GenerationShape::Role::Block) blockShapes.insert(shape.id);

    std::unordered_map<int, std::vector<int>> outgoing;
    std::unordered_set<long long> seen;
    for (const auto& arrow : diagram.arrows) {
        // The set holds ids with the Block role only, so an arrow that leads back to the start
        // shape is dropped here too.
        if (arrow.source == arrow.target || blockShapes.count(arrow.target) == 0) continue;
        // Packs both ids into one key, source in the upper 32 bits: 3 to 7 gives 3 * 2^32 + 7. The
        // unsigned cast keeps a negative target from spreading its sign bits over the source half.
        const long long pair = (static_cast<long long>(arrow.source) << 32) ^ static_cast<unsigned>(arrow.target);
        if (seen.insert(pair).second) outgoing[arrow.source].push_back(arrow.target);
    }
    return outgoing;
}

// A block that was already read is moved out through the pointer although the shape is const, so
// an input carrying such blocks serves for one collection.
Block ReadBlock(const GenerationShape& shape, const std::string& text) {
    return shape.block ? std::move(*shape.block) : Block::FromText(text);
}

// What the first pass learnt of each block shape, by id (a later shape with the same id counts):
// the index of its block among those read, or kFreeCustom when it is a free custom block,
// which is already among the collected blocks and never walked into.
constexpr std::size_t kFreeCustom = std::size_t(-1);
using ReadBlocks = std::unordered_map<int, std::size_t>;

// Depth-first pre-order along the arrows from the start block, with an explicit stack so
// that a long chain cannot exhaust the call stack. `visited` maps a shape id to its block.
void WalkSuccessors(int startShape, std::size_t startBlock, const std::unordered_map<int, std::vector<int>>& outgoing,
                    const ReadBlocks& byShape, std::vector<Block>& read, std::unordered_map<int, std::size_t>& visited,
                    BlockList& blocks) {
    struct Frame {
        std::size_t block;
        const std::vector<int>* targets;
        std::size_t next;
    };
    // Shared by shapes without outgoing arrows; static, so the pointers kept in the frames stay
    // good.
    static const std::vector<int> kNone;
    auto targetsOf = [&](int shape) {
        auto found = outgoing.find(shape);
        return found == outgoing.end() ? &kNone : &found->second;
    };

    std::vector<Frame> stack{{startBlock, targetsOf(startShape), 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.targets->size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before the target is entered, so the walk goes on with the
        // following arrow when this frame is on top again.
        const int target = (*frame.targets)[frame.next++];
        const std::size_t parent = frame.block;
        auto known = visited.find(target);
        // A block reached before, by a second path or a loop, is still called from this parent but
        // not entered again. This ends the walk on cyclic diagrams and keeps a block from being
        // moved out of read twice.
        if (known != visited.end()) {
            blocks[parent].successors.push_back(blocks[known->second].callName + ";");
            continue;
        }
        const auto found = byShape.find(target);
        if (found == byShape.end() || found->second == kFreeCustom) continue;
        Block& block = read[found->second];
        Name(block, target);
        // The size before the push is the index the block is about to get. Indexes are kept rather
        // than pointers because blocks may reallocate as it grows.
        visited.emplace(target, blocks.size());
        blocks[parent].successors.push_back(block.callName + ";");
        blocks.push_back(std::move(block));
        stack.push_back({blocks.size() - 1, targetsOf(target), 0});  // frame is invalid from here
    }
}

}  // namespace

// Appends to blocks without clearing it, so what the caller left there stays in front. Blocks the
// walk does not reach remain in read and are dropped on return. When an exception leaves, blocks
// keeps what had been added up to then.
void CollectBlocks(const GenerationInput& diagram, BlockList& blocks) {
    std::unordered_map<int, std::size_t> visited;
    const GenerationShape* start = nullptr;
    std::size_t startBlock = 0;
    static const std::string kEmpty;
    std::size_t blockShapes = 0;
    for (const auto& shape : diagram.shapes) blockShapes += shape.role != GenerationShape::Role::Other;
    std::vector<Block> read;
    ReadBlocks byShape;
    read.reserve(blockShapes);
    byShape.reserve(blockShapes);
    visited.reserve(blockShapes);
    blocks.reserve(blocks.size() + blockShapes);

    for (const auto& shape : diagram.shapes) {
        if (shape.role == GenerationShape::Role::Other) continue;
        const std::string& text = shape.blockText ? *shape.blockText : kEmpty;
        if (shape.role == GenerationShape::Role::Start) {
            if (start) throw ktco::ExceptionCo("Diagram needs to have only one rounded shape.");
            Block block = ReadBlock(shape, text);
            Name(block, shape.id);
            // The start block need not be at index 0: with an empty list and two free custom
            // blocks earlier on the canvas, it lands at 2.
            visited.emplace(shape.id, blocks.size());
            start = &shape;
            startBlock = blocks.size();
            blocks.push_back(std::move(block));
            continue;
        }
        Block block = ReadBlock(shape, text);
        if (!IsFreeCustom(block)) {
            // Held back until the walk finds an arrow path to it; only then is it named and given
            // a place in the list.
            byShape[shape.id] = read.size();
            read.push_back(std::move(block));
            continue;
        }
        byShape[shape.id] = kFreeCustom;
        Name(block, shape.id);
        blocks.push_back(std::move(block));
    }
    if (!start)
        throw ktco::ExceptionCo("Diagram has to have at least one rounded shape where all other shapes start from.");

    WalkSuccessors(start->id, startBlock, OutgoingBlockShapes(diagram), byShape, read, visited, blocks);
}

// A shape without a collected block, such as one the walk never reached, yields no entry, so its
// text stays as it was. The map points into blocks, which must not change during the call.
std::vector<std::pair<int, std::string>> WriteBlocksBack(const GenerationInput& diagram, const BlockList& blocks) {
    std::unordered_map<int, std::vector<const Block*>> byShape;
    for (const Block& block : blocks) byShape[block.shapeId].push_back(&block);
    std::vector<std::pair<int, std::string>> texts;
    for (const auto& shape : diagram.shapes) {
        if (shape.role == GenerationShape::Role::Other) continue;
        auto found = byShape.find(shape.id);
        if (found == byShape.end()) continue;
        for (const Block* block : found->second) texts.emplace_back(shape.id, block->ToText());
    }
    return texts;
}

GenerationInput GenerationInputOf(const vexan::Diagram& diagram) {
    GenerationInput input;
    std::vector<const vexan::Shape*> pending;
    // Pushed in reverse because the stack gives back the last entry first. With A holding child C,
    // followed by B, the stack starts as B, A; A is taken, C goes on top, and the order becomes A,
    // C, B.
    for (auto it = diagram.Shapes().rbegin(); it != diagram.Shapes().rend(); ++it) pending.push_back(it->get());
    while (!pending.empty()) {
        const vexan::Shape* shape = pending.back();
        pending.pop_back();
        GenerationShape view;
        view.id = shape->Id();
        switch (shape->Kind()) {
            case vexan::ShapeKind::RLogic:
                view.role = GenerationShape::Role::Start;
                break;
            case vexan::ShapeKind::Logic:
                view.role = GenerationShape::Role::Block;
                break;
            default:
                view.role = GenerationShape::Role::Other;
                break;
        }
        if (shape->IsBlock()) view.blockText = &shape->BlockText();
        input.shapes.push_back(view);
        // A line with a loose end gives no arrow, though it is still listed as a shape with the
        // Other role.
        if (shape->Kind() == vexan::ShapeKind::Line && shape->Source() != vexan::kNoShape &&
            shape->Target() != vexan::kNoShape)
            input.arrows.push_back({shape->Source(), shape->Target()});
        const auto& children = shape->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(child->get());
    }
    return input;
}

GenerationInput GenerationInputOf(const vexan::DiagramSkeleton& skeleton, std::vector<Block>* blocks) {
    GenerationInput input;
    input.shapes.reserve(skeleton.shapes.size());
    std::size_t blockShapes = 0;
    for (const auto& shape : skeleton.shapes) blockShapes += shape.role != vexan::DiagramSkeleton::Role::Other;
    if (blocks && blocks->size() != blockShapes) blocks = nullptr;  // not read along with these shapes
    std::size_t nextBlock = 0;
    for (const auto& shape : skeleton.shapes) {
        GenerationShape view;
        view.id = shape.id;
        switch (shape.role) {
            case vexan::DiagramSkeleton::Role::Start:
                view.role = GenerationShape::Role::Start;
                break;
            case vexan::DiagramSkeleton::Role::Block:
                view.role = GenerationShape::Role::Block;
                break;
            default:
                view.role = GenerationShape::Role::Other;
                break;
        }
        if (view.role != GenerationShape::Role::Other) {
            view.blockText = &shape.blockText;
            // The index moves on for start and block shapes only: the roles Other, Start, Block
            // take no block, block 0 and block 1. The size check above keeps it in range.
            if (blocks) view.block = &(*blocks)[nextBlock++];
        }
        input.shapes.push_back(view);
    }
    input.arrows.reserve(skeleton.arrows.size());
    for (const auto& [source, target] : skeleton.arrows) input.arrows.push_back({source, target});
    return input;
}

void ApplyBlockTexts(vexan::Diagram& diagram, const std::vector<std::pair<int, std::string>>& texts) {
    // Ids no longer in the diagram are skipped; when an id occurs more than once, the last text
    // stays.
    for (const auto& [id, text] : texts)
        if (vexan::Shape* shape = diagram.FindShape(id)) shape->SetBlockText(text);
}

std::string GenerateSource(const GenerationInput& diagram, const std::string& templateText, bool mql5, bool script,
                           int indentWidth, BlockList* blocks, std::vector<SourceSpan>* spans) {
    BlockList local;
    // Without a list from the caller the blocks live in local and are freed on return.
    BlockList& collected = blocks ? *blocks : local;
    CollectBlocks(diagram, collected);
    OutputSource output;
    BlockSchema::GenerateProgram(collected, output, mql5, script, templateText);
    std::string program = BlockSchema::Indent(indentWidth, output);
    // Spans are looked up in the indented text, the one returned, and while the output with its
    // fragments still exists.
    if (spans) *spans = BlockSpans(program, collected, &output);
    return program;
}

}  // namespace ktfx
