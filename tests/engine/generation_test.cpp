/*
 * Tests the steps from a drawn diagram to a compile request: collecting a diagram's blocks into an
 * ordered list, writing edited blocks back to their shapes, choosing compiler and folder by mode,
 * and editing one shape's block in a document. The diagram tests describe shapes and arrows with
 * DiagramBuilder, turn them into a GenerationInput and run CollectBlocks; Collect then flattens
 * the list into strings that a table can compare. The input only points at the builder's texts, so
 * a builder has to live until the collecting is done.
 */
#include "engine/generation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/mode_generation.h"
#include "engine/shape_block_edit.h"
#include "ktco/exception_co.h"

namespace ktfx {
namespace {

using Role = GenerationShape::Role;

// The id serves as the name too. Expected call names are this id, the shape id and "()", so "A" on
// shape 2 is expected as "A2()".
std::string BlockTextOf(const std::string& id, const std::string& type) {
    return "block.name=" + id + "\r\nblock.id=" + id + "\r\nblock.type=" + type + "\r\nblock.1.body=~next~\r\n";
}

// A diagram described as shapes (id, role, block id, block type) and arrows.
class DiagramBuilder {
public:
    DiagramBuilder& Shape(int id, Role role, const std::string& blockId = "", const std::string& type = "filter") {
        // A start shape gets the type "onevent" whatever the caller passes, and an empty block id
        // becomes "B". Shapes of role Other get a text as well, so their being ignored does not
        // depend on a missing one.
        texts_[id] = BlockTextOf(blockId.empty() ? "B" : blockId, role == Role::Start ? "onevent" : type);
        order_.push_back({id, role});
        return *this;
    }
    DiagramBuilder& Arrow(int source, int target) {
        arrows_.push_back({source, target});
        return *this;
    }
    // The shapes point into texts_, so the result is valid only while this builder lives and its
    // texts are unchanged.
    GenerationInput Build() const {
        GenerationInput input;
        for (const auto& [id, role] : order_) input.shapes.push_back({role, id, &texts_.at(id)});
        input.arrows = arrows_;
        return input;
    }
    // As a diagram's reader hands it over with its blocks already read: the texts are gone.
    GenerationInput BuildRead(std::vector<Block>& blocks) const {
        // Static because the shapes keep its address after this function has returned.
        static const std::string kGone;
        GenerationInput input = Build();
        blocks.clear();
        // The shapes keep pointers to the elements, so the vector must not reallocate while it
        // fills. The number of shapes is enough room, since each shape adds at most one block.
        blocks.reserve(input.shapes.size());
        for (auto& shape : input.shapes) {
            if (shape.role == Role::Other) continue;
            // Parse before the pointer is replaced below, as the text is reached through it.
            blocks.push_back(Block::FromText(*shape.blockText));
            shape.blockText = &kGone;
            shape.block = &blocks.back();
        }
        return input;
    }

private:
    std::map<int, std::string> texts_;
    // Kept apart from texts_, which sorts by id, so that shapes reach the input in the order they
    // were added.
    std::vector<std::pair<int, Role>> order_;
    std::vector<GenerationArrow> arrows_;
};

struct Collected {
    std::string order;                              // call names in list order
    std::map<std::string, std::string> successors;  // call name -> its successors joined
};

// Each name is followed by a space and successors are joined without a separator, because every
// call brings its own ";". A start calling shapes 2 and 3 gives "A2();B3();".
Collected Collect(const GenerationInput& input) {
    BlockList blocks;
    CollectBlocks(input, blocks);
    Collected result;
    for (const Block& block : blocks) {
        result.order += block.callName + " ";
        std::string calls;
        for (const auto& call : block.successors) calls += call;
        // A call name collected twice would overwrite its entry here, but it would still show up
        // twice in the order string.
        result.successors[block.callName] = calls;
    }
    return result;
}

// Returns a marker when nothing is thrown, so a missing exception shows up as an ordinary text
// mismatch. Other exception types pass through and fail the test.
std::string MessageOf(const GenerationInput& input) {
    try {
        Collect(input);
    } catch (const ktco::ExceptionCo& error) {
        return error.what();
    }
    return "<no exception>";
}

// The two inputs have no start shape and two of them, the counts on either side of the one that is
// allowed.
TEST(CollectBlocks, NeedsExactlyOneStartShape) {
    EXPECT_EQ("Diagram has to have at least one rounded shape where all other shapes start from.",
              MessageOf(DiagramBuilder().Shape(1, Role::Block, "A").Build()));
    EXPECT_EQ("Diagram needs to have only one rounded shape.",
              MessageOf(DiagramBuilder().Shape(1, Role::Start, "S").Shape(2, Role::Start, "T").Build()));
}

// Expected orders are pre-order walks from the start shape. With arrows 1-2, 1-3 and 2-4, block 4
// follows block 2 directly and comes before block 3, giving "S1() A2() C4() B3() ".
TEST(CollectBlocks, OrderAndCallsFollowTheArrows) {
    const struct {
        const char* name;
        DiagramBuilder diagram;
        const char* order;
        // Only the calls named here are compared; a collected block left out of the map is checked
        // by its place in the order alone.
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
        // Both ways of handing over the blocks must give the same list, so every case runs once
        // with texts and once with parsed blocks.
        for (const bool alreadyRead : {false, true}) {
            SCOPED_TRACE(alreadyRead ? "blocks already read" : "from the texts");
            // Declared outside the call because the input from BuildRead points into it while
            // Collect runs.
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
    // Each shape is linked to the one before it, starting with the arrow from 1 to 2, so the whole
    // chain hangs on the start shape.
    for (int id = 2; id <= length; ++id) diagram.Shape(id, Role::Block, "A").Arrow(id - 1, id);
    BlockList blocks;
    CollectBlocks(diagram.Build(), blocks);
    ASSERT_EQ(static_cast<std::size_t>(length), blocks.size());
    EXPECT_EQ("A100000()", blocks.back().callName);
    // Shape ids start at 1 and indexes at 0, so blocks[1] is shape 2 and has to call shape 3.
    EXPECT_EQ(std::vector<std::string>{"A3();"}, blocks[1].successors);
}

TEST(WriteBlocksBack, PutsEditedBlocksIntoTheirShapes) {
    DiagramBuilder diagram;  // owns the block texts the input points to
    diagram.Shape(1, Role::Start, "S").Shape(2, Role::Block, "A").Shape(3, Role::Block, "Z").Arrow(1, 2);
    const GenerationInput input = diagram.Build();
    BlockList blocks;
    CollectBlocks(input, blocks);
    // The walk gives S and then A, so index 1 is the block of shape 2.
    blocks[1].desc = "edited";
    const auto texts = WriteBlocksBack(input, blocks);
    ASSERT_EQ(2u, texts.size());  // shape 3 was not collected, so nothing goes back to it
    // Each pair holds a shape id and the new block text, in the order of the block list.
    EXPECT_EQ(1, texts[0].first);
    EXPECT_EQ(2, texts[1].first);
    EXPECT_EQ("edited", Block::FromText(texts[1].second).desc);
    // The start block was not edited, yet it is returned too, with the text its collected block
    // writes.
    EXPECT_EQ(blocks[0].ToText(), texts[0].second);
}

}  // namespace
}  // namespace ktfx

namespace ktfx {
namespace {

// The window and vexan-gen ask the compiler the same way; the command line may override.
// MetaTrader 5's folder falls back on the one folder older settings files hold.
TEST(CompileRequestFor, TakesTheCompilerAndFolderOfTheModesTerminalUnlessOverridden) {
    // Modes 0 and 1 stay with the MetaTrader 4 compiler and folder even when folder5 is set; modes
    // 2 and 3 use folder5 unless it is empty. The last row sets both overrides, and they win over
    // a filled folder5.
    const struct {
        int mode;
        const char* folder5;
        CompileOverrides overrides;
        const char* compiler;
        const char* root;
    } cases[] = {
        {0, "", {}, "/mt4/metaeditor.exe", "/mql"},
        {1, "", {}, "/mt4/metaeditor.exe", "/mql"},
        {2, "", {}, "/mt5/metaeditor64.exe", "/mql"},
        {3, "", {}, "/mt5/metaeditor64.exe", "/mql"},
        {0, "/mql5", {}, "/mt4/metaeditor.exe", "/mql"},
        {1, "/mql5", {}, "/mt4/metaeditor.exe", "/mql"},
        {2, "/mql5", {}, "/mt5/metaeditor64.exe", "/mql5"},
        {3, "/mql5", {}, "/mt5/metaeditor64.exe", "/mql5"},
        {2, "/mql5", {std::string("/other/me.exe"), std::string("/out")}, "/other/me.exe", "/out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.folder5);
        vexan::Settings settings;
        settings.mqCompiler4 = "/mt4/metaeditor.exe";
        settings.mqCompiler5 = "/mt5/metaeditor64.exe";
        settings.outputRootDir = "/mql";
        settings.outputRootDir5 = c.folder5;
        // The script flag, diagram path and program text should come through unchanged in every
        // mode.
        const CompileRequest request = CompileRequestFor(settings, c.mode, true, "/d/a.ea4", "text", c.overrides);
        EXPECT_EQ(request.compilerPath, c.compiler);
        EXPECT_EQ(request.outputRootDir, c.root);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_TRUE(request.script);
        EXPECT_EQ(request.diagramPath, "/d/a.ea4");
        EXPECT_EQ(request.programText, "text");
    }
}

}  // namespace
}  // namespace ktfx

namespace ktfx {
namespace {

TEST(EditShapeBlock, ChangesTheCarriedBlockAsOneEditAndRecordsNothingWhenNothingChanges) {
    vexan::DiagramDocument document;
    const std::string text = BlockTextOf("B", "filter") +
                             "param.1.name=Count\r\nparam.1.id=C\r\nparam.1.type=int\r\n"
                             "param.1.scope=external\r\nparam.1.value=3\r\n";
    // Filled in by the edit below, since a shape's id is known only once the diagram has added it.
    vexan::ShapeId block = 0, note = 0;
    document.Edit([&](vexan::Diagram& diagram) {
        block = diagram.AddShape(vexan::Shape::NewBlock(vexan::ShapeKind::Logic, "B", text, {0, 0})).Id();
        note = diagram.AddShape(vexan::Shape::NewNote("n", {0, 100})).Id();
    });
    // Saving and subscribing come after the set-up edit, so Modified() and the heard changes
    // reflect only what the calls under test do.
    document.Saved("");
    std::vector<vexan::DocumentChange> heard;
    document.Subscribe([&](const vexan::DocumentChange& change) { heard.push_back(change); });
    const auto setCount = [](const std::string& value) {
        // The value is captured by copy because the returned edit outlives the call that made it.
        return [value](Block& b) { b.SetParamValue("Count", value); };
    };

    // Three edits without effect: Count already is 3, a note carries no block, and no shape has
    // the id 99. Each must return false and leave neither a modification nor a notification.
    EXPECT_FALSE(EditShapeBlock(document, block, setCount("3"), nullptr));
    EXPECT_FALSE(EditShapeBlock(document, note, setCount("4"), nullptr));
    EXPECT_FALSE(EditShapeBlock(document, 99, setCount("4"), nullptr));
    EXPECT_FALSE(document.Modified());
    EXPECT_TRUE(heard.empty());

    EXPECT_TRUE(EditShapeBlock(document, block, setCount("7"), nullptr));
    EXPECT_EQ(Block::FromText(document.Get().FindShape(block)->BlockText()).params.at(0).value, "7");
    EXPECT_TRUE(document.Modified());
    // One edit gives one notification, naming just the edited shape. The assertion stops the test
    // before heard[0] is read from an empty list.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].shapes, std::vector<vexan::ShapeId>{block});

    EXPECT_TRUE(EditShapeBlock(
        document, block, [](Block& b) { b.name = "Renamed"; }, nullptr));
    // Changing the block's name must also change the text shown on its shape.
    EXPECT_EQ(document.Get().FindShape(block)->Text(), "Renamed");
    // One undo for the rename and one for the value. Together they restore the original text byte
    // for byte, and the document counts as unmodified again.
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.Get().FindShape(block)->BlockText(), text);
    EXPECT_FALSE(document.Modified());
}

}  // namespace
}  // namespace ktfx
