#include "engine/generation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ktco/exception_co.h"

namespace ktfx {
namespace {

using Role = GenerationShape::Role;

std::string BlockTextOf(const std::string& id, const std::string& type) {
    return "block.name=" + id + "\r\nblock.id=" + id + "\r\nblock.type=" + type + "\r\nblock.1.body=~next~\r\n";
}

// A diagram described as shapes (id, role, block id, block type) and arrows.
class DiagramBuilder {
public:
    DiagramBuilder& Shape(int id, Role role, const std::string& blockId = "", const std::string& type = "filter") {
        texts_[id] = BlockTextOf(blockId.empty() ? "B" : blockId, role == Role::Start ? "onevent" : type);
        order_.push_back({id, role});
        return *this;
    }
    DiagramBuilder& Arrow(int source, int target) {
        arrows_.push_back({source, target});
        return *this;
    }
    GenerationInput Build() const {
        GenerationInput input;
        for (const auto& [id, role] : order_) input.shapes.push_back({role, id, &texts_.at(id)});
        input.arrows = arrows_;
        return input;
    }
    // As a diagram's reader hands it over with its blocks already read: the texts are gone.
    GenerationInput BuildRead(std::vector<Block>& blocks) const {
        static const std::string kGone;
        GenerationInput input = Build();
        blocks.clear();
        blocks.reserve(input.shapes.size());
        for (auto& shape : input.shapes) {
            if (shape.role == Role::Other) continue;
            blocks.push_back(Block::FromText(*shape.blockText));
            shape.blockText = &kGone;
            shape.block = &blocks.back();
        }
        return input;
    }

private:
    std::map<int, std::string> texts_;
    std::vector<std::pair<int, Role>> order_;
    std::vector<GenerationArrow> arrows_;
};

struct Collected {
    std::string order;                              // call names in list order
    std::map<std::string, std::string> successors;  // call name -> its successors joined
};

Collected Collect(const GenerationInput& input) {
    BlockList blocks;
    CollectBlocks(input, blocks);
    Collected result;
    for (const Block& block : blocks) {
        result.order += block.callName + " ";
        std::string calls;
        for (const auto& call : block.successors) calls += call;
        result.successors[block.callName] = calls;
    }
    return result;
}

std::string MessageOf(const GenerationInput& input) {
    try {
        Collect(input);
    } catch (const ktco::ExceptionCo& error) {
        return error.what();
    }
    return "<no exception>";
}

TEST(CollectBlocks, NeedsExactlyOneStartShape) {
    EXPECT_EQ("Diagram has to have at least one rounded shape where all other shapes start from.",
              MessageOf(DiagramBuilder().Shape(1, Role::Block, "A").Build()));
    EXPECT_EQ("Diagram needs to have only one rounded shape.",
              MessageOf(DiagramBuilder().Shape(1, Role::Start, "S").Shape(2, Role::Start, "T").Build()));
}

TEST(CollectBlocks, OrderAndCallsFollowTheArrows) {
    const struct {
        const char* name;
        DiagramBuilder diagram;
        const char* order;
        std::map<std::string, std::string> successors;
    } cases[] = {
        {"unconnected rectangles are left out, free custom blocks kept in canvas order",
         DiagramBuilder()
             .Shape(1, Role::Block, "A")
             .Shape(2, Role::Block, "U", "custom_user")
             .Shape(3, Role::Start, "S")
             .Shape(4, Role::Block, "V", "custom_utility"),
         "U2() S3() V4() ",
         {{"S3()", ""}}},
        {"depth-first pre-order",
         DiagramBuilder()
             .Shape(1, Role::Start, "S")
             .Shape(2, Role::Block, "A")
             .Shape(3, Role::Block, "B")
             .Shape(4, Role::Block, "C")
             .Arrow(1, 2)
             .Arrow(1, 3)
             .Arrow(2, 4),
         "S1() A2() C4() B3() ",
         {{"S1()", "A2();B3();"}, {"A2()", "C4();"}, {"C4()", ""}, {"B3()", ""}}},
        {"two arrows to the same block call it once",
         DiagramBuilder().Shape(1, Role::Start, "S").Shape(2, Role::Block, "A").Arrow(1, 2).Arrow(1, 2),
         "S1() A2() ",
         {{"S1()", "A2();"}}},
        {"a block reached twice is generated once and called from both",
         DiagramBuilder()
             .Shape(1, Role::Start, "S")
             .Shape(2, Role::Block, "A")
             .Shape(3, Role::Block, "C")
             .Shape(4, Role::Block, "B")
             .Arrow(1, 2)
             .Arrow(1, 3)
             .Arrow(2, 4)
             .Arrow(3, 4),
         "S1() A2() B4() C3() ",
         {{"A2()", "B4();"}, {"C3()", "B4();"}}},
        {"a cycle calls back without generating twice; self arrows and arrows into the start are ignored",
         DiagramBuilder()
             .Shape(1, Role::Start, "S")
             .Shape(2, Role::Block, "A")
             .Shape(3, Role::Block, "B")
             .Arrow(1, 2)
             .Arrow(2, 3)
             .Arrow(3, 2)
             .Arrow(3, 3)
             .Arrow(3, 1),
         "S1() A2() B3() ",
         {{"A2()", "B3();"}, {"B3()", "A2();"}}},
        {"a connected free custom block is neither called nor walked",
         DiagramBuilder()
             .Shape(1, Role::Start, "S")
             .Shape(2, Role::Block, "U", "custom_utility")
             .Shape(3, Role::Block, "A")
             .Arrow(1, 2)
             .Arrow(2, 3),
         "S1() U2() ",
         {{"S1()", ""}}},
        {"shapes of other kinds are ignored",
         DiagramBuilder().Shape(1, Role::Start, "S").Shape(2, Role::Other).Arrow(1, 2),
         "S1() ",
         {{"S1()", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool alreadyRead : {false, true}) {
            SCOPED_TRACE(alreadyRead ? "blocks already read" : "from the texts");
            std::vector<Block> blocks;
            const Collected collected = Collect(alreadyRead ? c.diagram.BuildRead(blocks) : c.diagram.Build());
            EXPECT_EQ(c.order, collected.order);
            for (const auto& [call, successors] : c.successors)
                EXPECT_EQ(successors, collected.successors.at(call)) << call;
        }
    }
}

// The walk keeps its own stack: a chain far longer than the call stack allows generates.
TEST(CollectBlocks, LongChainDoesNotExhaustTheStack) {
    const int length = 100000;
    DiagramBuilder diagram;
    diagram.Shape(1, Role::Start, "S");
    for (int id = 2; id <= length; ++id) diagram.Shape(id, Role::Block, "A").Arrow(id - 1, id);
    BlockList blocks;
    CollectBlocks(diagram.Build(), blocks);
    ASSERT_EQ(static_cast<std::size_t>(length), blocks.size());
    EXPECT_EQ("A100000()", blocks.back().callName);
    EXPECT_EQ(std::vector<std::string>{"A3();"}, blocks[1].successors);
}

TEST(WriteBlocksBack, PutsEditedBlocksIntoTheirShapes) {
    DiagramBuilder diagram;  // owns the block texts the input points to
    diagram.Shape(1, Role::Start, "S").Shape(2, Role::Block, "A").Shape(3, Role::Block, "Z").Arrow(1, 2);
    const GenerationInput input = diagram.Build();
    BlockList blocks;
    CollectBlocks(input, blocks);
    blocks[1].desc = "edited";
    const auto texts = WriteBlocksBack(input, blocks);
    ASSERT_EQ(2u, texts.size());  // shape 3 was not collected, so nothing goes back to it
    EXPECT_EQ(1, texts[0].first);
    EXPECT_EQ(2, texts[1].first);
    EXPECT_EQ("edited", Block::FromText(texts[1].second).desc);
    EXPECT_EQ(blocks[0].ToText(), texts[0].second);
}

}  // namespace
}  // namespace ktfx
