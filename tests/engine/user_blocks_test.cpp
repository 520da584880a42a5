/*
 * Checks the user's own library blocks from creation to use. The fixture writes a small library to
 * a temporary folder and loads it, and the tests then store, read back, name and import blocks
 * against it. NewLibraryBlock makes the blocks, SaveAllTo and LoadFolder carry them through files,
 * and CodeLibraryBlocks picks the ones a user may edit. The last test needs no library: it lists
 * parameters that can be exported and applies a set of check marks to them.
 */
#include "engine/user_blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/code_emission.h"
#include "engine/output_source.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "test_support.h"

namespace ktfx {
namespace {

class CodeLibraryTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directory(dir_ / "defs");
        // A built-in block is made from an ordinary library block by changing its type and its
        // builtin mark. The tests need one to see that its name is taken although it is not in the
        // working list.
        Block builtin = NewLibraryBlock("Buy Order", false, "", "", 0);
        builtin.type = BlockType::OrderBuy;
        builtin.builtin = 1;
        SaveAllTo({builtin, NewLibraryBlock("Trail", false, "me", "1", 0), NewLibraryBlock("Hook", true, "", "", 0)},
                  Path("defs"));
        library_.LoadFolder(Path("defs"));
    }
    BlockSchema library_;
};

// A new block survives its file: OK writes it, the library reads it back with the same fields.
TEST_F(CodeLibraryTest, NewBlocksAreStoredAndReadBackAsTheirType) {
    // The second argument chooses the kind: true gives a Custom Code block, read back as
    // CustomUserConnectable, and false a Utility Code block.
    Block block = NewLibraryBlock("Grid Step", true, "Anna", "2.0", 2);
    // The code goes into the file with its line breaks escaped; the check further down unescapes
    // it before comparing.
    block.params[0].value = ktco::EscapeLineBreaks("step = 10;\nPrint(step);");
    SaveAllTo({block}, Path("defs"));
    library_.LoadFolder(Path("defs"));
    const Block* read = library_.FindByName("Grid Step");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->id, "UserGrid Step");
    EXPECT_EQ(read->type, BlockType::CustomUserConnectable);
    EXPECT_EQ(read->genmode, 2);
    EXPECT_EQ(read->developer, "Anna");
    // The body ends in ~next~, the place where the calls of the following blocks are put. The
    // Utility Code block checked below has only ~SourceCode~.
    EXPECT_EQ(read->body, (std::vector<std::string>{"~SourceCode~", "~next~"}));
    EXPECT_EQ(read->prebody, std::vector<std::string>{"~InitCode~"});
    EXPECT_EQ(read->postbody, std::vector<std::string>{"~DeInitCode~"});
    ASSERT_EQ(read->params.size(), 4u);
    const char* ids[] = {"SourceCode", "Variables", "InitCode", "DeInitCode"};
    const ParamScope scopes[] = {ParamScope::FixedCustom, ParamScope::GlobalCustom, ParamScope::FixedCustom,
                                 ParamScope::FixedCustom};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read->params[i].id, ids[i]);
        EXPECT_EQ(read->params[i].scope, scopes[i]);
        EXPECT_EQ(read->params[i].type, ParamType::String);
    }
    EXPECT_EQ(ktco::UnescapeLineBreaks(read->params[0].value), "step = 10;\nPrint(step);");

    // Arrows from a Custom Code block lead somewhere: its successors run after its code. A
    // Utility Code block is called, never connected.
    Block placed = *read;
    // FindByName gives a pointer to a const block of the library, so the shape id, call name and
    // successors are set on a copy.
    placed.shapeId = 4;
    placed.callName = "UserGridStep4()";
    placed.successors = {"Next5();"};
    ktfx::OutputSource out;
    ktfx::VariableRegistry registry;
    placed.Generate(out, true, registry);
    // The unescaped "\n" must come out as "\r\n", with the successor's call on the line right
    // after the code.
    EXPECT_NE(out.Body().find("step = 10;\r\nPrint(step);\r\nNext5();"), std::string::npos) << out.Body();
    EXPECT_EQ(NewLibraryBlock("Util", false, "", "", 0).body, std::vector<std::string>{"~SourceCode~"});

    // The working list holds the Utility Code blocks, then the Custom Code ones.
    std::vector<std::string> names;
    for (const Block& b : CodeLibraryBlocks(library_)) names.push_back(b.name);
    // Buy Order is missing from the list because it is built in.
    EXPECT_EQ(names, (std::vector<std::string>{"Trail", "Grid Step", "Hook"}));
}

TEST_F(CodeLibraryTest, NewNamesMustBeFreeAndUsableAsFileNamesEverywhere) {
    // The working list lacks built-in blocks, so the name check needs the library as well. That is
    // why "Trail" and "Buy Order" are refused with different messages.
    const BlockList working = CodeLibraryBlocks(library_);
    const std::string taken = "Custom block with this name already exists. Use unique name.";
    const std::string builtin = "Block with this name already exists in the library. Use unique name.";
    // The cases sit on both sides of each limit: COM9 is a Windows device name and COM10 is not,
    // CON is one and Console is not, 100 characters pass and 101 do not.
    const struct {
        std::string name;
        std::string problem;  // "" accepted; "*" any message
    } cases[] = {
        {"", "New block name can not be empty."},
        {"Trail", taken},
        {"trail", ""},  // names compare exactly
        {"Buy Order", builtin},
        {"Grid Step 2", ""},
        {"a/b", "*"},
        {"a:b", "*"},
        {"CON", "*"},
        {"lpt1", "*"},
        {"COM9", "*"},
        {"COM10", ""},
        {"Console", ""},
        {"Ends in dot.", "*"},
        {"Ends in space ", "*"},
        {std::string(101, 'x'), "*"},
        {std::string(100, 'x'), ""},
    };
    for (const auto& c : cases) {
        const std::string problem = NewLibraryBlockProblem(c.name, working, library_);
        // Only the first 20 characters of the name are looked for, so a message may shorten the
        // name of 101 characters.
        if (c.problem == "*")
            EXPECT_NE(problem.find(c.name.substr(0, 20)), std::string::npos) << "'" << c.name << "': " << problem;
        else
            EXPECT_EQ(problem, c.problem) << "'" << c.name << "'";
    }
}

TEST_F(CodeLibraryTest, ImportRefusesNamesTakenTwiceOrUnportable) {
    // The two blocks called New differ in kind, yet they still clash: the name alone decides.
    const struct {
        BlockList list;
        const char* message;
    } cases[] = {
        {{NewLibraryBlock("New", false, "", "", 0), NewLibraryBlock("New", true, "", "", 0)},
         "New - block with this name is imported twice."},
        {{NewLibraryBlock("Trail", false, "", "", 0)}, "Trail - block with this name already exists."},
        {{NewLibraryBlock("NUL", false, "", "", 0)},
         "Block name 'NUL' cannot be used: it is the name of a device on Windows."},
    };
    for (const auto& c : cases) {
        try {
            library_.CheckImport(c.list, 0);
            // Reached only when CheckImport did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ktco::ExceptionCo& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    EXPECT_NO_THROW(library_.CheckImport({NewLibraryBlock("Fresh", true, "", "", 0)}, 0));
}

// The list offers fixed and external parameters that are neither hidden nor functions, over
// every block; each item changes only its own parameter, also between blocks of one name.
TEST(ExportedParametersTest, ListsExportableParametersAndAppliesTheChecks) {
    auto param = [](const char* name, ParamScope scope, ParamType type = ParamType::Int, bool hidden = false) {
        Param p;
        p.id = name;
        p.name = name;
        p.scope = scope;
        p.type = type;
        p.hidden = hidden;
        return p;
    };
    Block buy;
    buy.name = "Buy Order";
    // Only the first two parameters can be listed. The other four each fail for one reason: global
    // scope, hidden, function type, and custom fixed scope.
    buy.params = {param("Lots", ParamScope::External),
                  param("Slippage", ParamScope::Fixed),
                  param("Magic", ParamScope::Global),
                  param("Secret", ParamScope::External, ParamType::Int, true),
                  param("Signal", ParamScope::External, ParamType::Function),
                  param("Code", ParamScope::FixedCustom)};
    // The twin has the same block name and parameters, so the texts in the list repeat. An item
    // must therefore find its parameter by something other than its text.
    Block twin = buy;
    BlockList blocks = {buy, twin};
    const std::vector<ExportableParameter> listed = ExportableParameters(blocks);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].text, "[Buy Order] . Lots");
    EXPECT_TRUE(listed[0].exported);
    EXPECT_EQ(listed[1].text, "[Buy Order] . Slippage");
    EXPECT_FALSE(listed[1].exported);
    EXPECT_EQ(listed[2].text, "[Buy Order] . Lots");

    // The flags run parallel to the list: Lots and Slippage of the first block, then of the twin.
    // The first block swaps its two scopes, while the twin is given the values it already had.
    ApplyExported(blocks, listed, {false, true, true, false});
    EXPECT_EQ(blocks[0].params[0].scope, ParamScope::Fixed);
    EXPECT_EQ(blocks[0].params[1].scope, ParamScope::External);
    EXPECT_EQ(blocks[1].params[0].scope, ParamScope::External);
    EXPECT_EQ(blocks[1].params[1].scope, ParamScope::Fixed);
    for (const Block& block : blocks) {
        EXPECT_EQ(block.params[2].scope, ParamScope::Global);
        EXPECT_EQ(block.params[3].scope, ParamScope::External);
        EXPECT_EQ(block.params[4].scope, ParamScope::External);
        EXPECT_EQ(block.params[5].scope, ParamScope::FixedCustom);
    }
    EXPECT_TRUE(ExportableParameters({}).empty());
}

}  // namespace
}  // namespace ktfx
