/*
 * Exercises the block library: definition files are read from a folder into a BlockSchema, looked
 * up by name or type, checked before an import, written back and deleted. The lookups work on what
 * LoadFolder last read, while SaveAllTo, ExportByName and AppendFromFile work on a BlockList
 * without a schema. A block's name doubles as its file name, so the tests watch which files appear
 * or stay as closely as what the blocks hold. Two text forms occur: files number their keys, as in
 * block.name.1, and BlockText leaves that number out.
 */
#include "engine/block_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/block.h"
#include "ktco/exception_co.h"
#include "test_support.h"

using ktfx::Block;
using ktfx::BlockList;
using ktfx::BlockSchema;
using ktfx::BlockType;
using namespace std::string_literals;

namespace {

// Gives one block in the numbered form used by files. The number ends most keys but comes before
// body, as in block.1.body.1. The body prints the name, so a test can tell which definition a
// loaded block came from.
std::string DefText(const std::string& name, const std::string& type, int genmode = 0, int builtin = 0) {
    return "block.name.1=" + name + "\r\nblock.id.1=Id\r\nblock.genmode.1=" + std::to_string(genmode) +
           "\r\nblock.builtin.1=" + std::to_string(builtin) + "\r\nblock.type.1=" + type +
           "\r\nblock.1.body.1=Print(\"" + name + "\");\r\n";
}

Block Named(const std::string& name, int genmode = 0) {
    Block block;
    block.name = name;
    block.id = "Id";
    block.genmode = genmode;
    block.body = {"x();"};
    return block;
}

std::vector<std::string> BlockNames(const BlockList& blocks) {
    std::vector<std::string> names;
    for (const Block& block : blocks) names.push_back(block.name);
    return names;
}

// Turns the outcome into a string, so accepted and refused calls fit one comparison. Exceptions of
// another type pass through and fail the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ktco::ExceptionCo& e) {
        return e.Message();
    }
    return "<no exception>";
}

// A library folder "defs" inside the test's own folder, so that escapes land in a watched place.
class Library : public vexan_test::TempDirTest {
protected:
    // The base runs first because the lines after it already use dir_.
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directory(dir_ / "defs");
        defs_ = Path("defs");
    }

    std::string Def(const std::string& file, const std::string& text) { return WriteBytes("defs/" + file, text); }

    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared. Subfolders are listed as well.
    std::vector<std::string> DefsNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "defs"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string defs_;
};

}  // namespace

// The files are written out of order, yet the blocks come back by file name. Just regular files
// ending in .def count: the .txt, the .bak and the folder sub.def are passed over. A file with no
// known key still yields a block, with an empty name and default fields.
TEST_F(Library, LoadFolderReadsDefFilesSortedByName) {
    Def("b.def", DefText("Buy Order", "orderbuy"));
    Def("a.def", DefText("Start", "onevent", 0, 1));
    Def("c.def", DefText("Buy Order", "orderbuy"));  // duplicate names are all loaded
    Def("d.def", "nothing=known\r\n");               // an empty-named block
    Def("notes.txt", DefText("Ignored", "filter"));
    Def("e.def.bak", DefText("Ignored", "filter"));
    std::filesystem::create_directory(dir_ / "defs" / "sub.def");

    BlockSchema schema;
    schema.LoadFolder(defs_);
    EXPECT_EQ((std::vector<std::string>{"Start", "Buy Order", "Buy Order", ""}), BlockNames(schema.Blocks()));
    EXPECT_EQ(1, schema.Blocks()[0].builtin);
    EXPECT_EQ(std::vector<std::string>{"Print(\"Start\");"}, schema.Blocks()[0].body);
    EXPECT_EQ("not set", schema.Blocks()[3].developer);
}

TEST_F(Library, LoadFolderReplacesAndEmptyFoldersGiveNothing) {
    Def("a.def", DefText("Start", "onevent"));
    BlockSchema schema;
    schema.LoadFolder(defs_);
    ASSERT_EQ(1u, schema.Blocks().size());

    std::filesystem::remove(dir_ / "defs" / "a.def");
    schema.LoadFolder(defs_);
    EXPECT_TRUE(schema.Blocks().empty());
    EXPECT_TRUE(schema.EventBlockNames().empty());
    EXPECT_TRUE(schema.ActionBlockNames().empty());

    // The library is filled again first; otherwise it would be empty already and loading a missing
    // folder would prove nothing. Such a folder clears the list instead of raising.
    Def("a.def", DefText("Start", "onevent"));
    schema.LoadFolder(defs_);
    schema.LoadFolder(Path("missing"));
    EXPECT_TRUE(schema.Blocks().empty());
}

// Type texts are case sensitive: OrderBuy is not orderbuy, so Odd falls back to onevent and is
// listed among the events. Actions keep the library order and are not grouped by type, which puts
// Sell between Buy and Buy Limit.
TEST_F(Library, NamesByTypeInLibraryOrder) {
    Def("1.def", DefText("Tick", "onevent"));
    Def("2.def", DefText("Buy", "orderbuy"));
    Def("3.def", DefText("Timer", "onevent"));
    Def("4.def", DefText("Sell", "ordersell"));
    Def("5.def", DefText("Buy Limit", "orderbuy"));
    Def("6.def", DefText("Odd", "OrderBuy"));  // unknown text: onevent
    BlockSchema schema;
    schema.LoadFolder(defs_);
    EXPECT_EQ((std::vector<std::string>{"Buy", "Buy Limit"}), schema.NamesOfType(BlockType::OrderBuy));
    EXPECT_TRUE(schema.NamesOfType(BlockType::Chart).empty());
    EXPECT_EQ((std::vector<std::string>{"Tick", "Timer", "Odd"}), schema.EventBlockNames());
    EXPECT_EQ((std::vector<std::string>{"Buy", "Sell", "Buy Limit"}), schema.ActionBlockNames());
}

// With two blocks of one name the earlier file decides: Twice is builtin first and cannot be
// deleted, Twice Too is not and can. A name the library lacks counts as deletable.
TEST_F(Library, CanDeleteFollowsTheFirstBlockOfThatName) {
    Def("1.def", DefText("Supplied", "filter", 0, 1));
    Def("2.def", DefText("Mine", "filter", 0, 0));
    Def("3.def", DefText("Twice", "filter", 0, 1));
    Def("4.def", DefText("Twice", "filter", 0, 0));
    Def("5.def", DefText("Twice Too", "filter", 0, 0));
    Def("6.def", DefText("Twice Too", "filter", 0, 1));
    BlockSchema schema;
    schema.LoadFolder(defs_);
    EXPECT_FALSE(schema.CanDelete("Supplied"));
    EXPECT_TRUE(schema.CanDelete("Mine"));
    EXPECT_FALSE(schema.CanDelete("Twice"));
    EXPECT_TRUE(schema.CanDelete("Twice Too"));
    EXPECT_TRUE(schema.CanDelete("Not There"));
}

TEST_F(Library, CopiesAreAppendedDeepCopies) {
    Def("1.def", DefText("Code A", "custom_user"));
    Def("2.def", DefText("Filter", "filter"));
    Def("3.def", DefText("Code B", "custom_user"));
    BlockSchema schema;
    schema.LoadFolder(defs_);

    BlockList list = {Named("Existing")};
    schema.CopiesOfType(BlockType::CustomUser, list);
    // The connectable kind is a type of its own, so this call adds nothing here.
    schema.CopiesOfType(BlockType::CustomUserConnectable, list);
    EXPECT_EQ((std::vector<std::string>{"Existing", "Code A", "Code B"}), BlockNames(list));
    // Index 1 is the copy of Code A, behind the block that was in the list before. Changing its
    // name and body must leave the library's own block as it was.
    list[1].body.push_back("changed();");
    list[1].name = "Renamed";
    EXPECT_EQ("Code A", schema.Blocks()[0].name);
    EXPECT_EQ(1u, schema.Blocks()[0].body.size());

    BlockList all;
    schema.CopiesOfAll(all);
    EXPECT_EQ((std::vector<std::string>{"Code A", "Filter", "Code B"}), BlockNames(all));
}

// The two blocks differ in type and genmode, so reading the text back shows which one was used:
// orderbuy with 2, not filter with 3. An unknown name gives an empty text.
TEST_F(Library, BlockTextIsTheShapeFormOfTheFirstMatch) {
    Def("1.def", DefText("Buy", "orderbuy", 2));
    Def("2.def", DefText("Buy", "filter", 3));
    BlockSchema schema;
    schema.LoadFolder(defs_);
    const std::string text = schema.BlockText("Buy");
    EXPECT_EQ(0u, text.find("block.name=Buy\r\n"));
    EXPECT_EQ(std::string::npos, text.find(".1="));
    Block read = Block::FromText(text);
    EXPECT_EQ(BlockType::OrderBuy, read.type);
    EXPECT_EQ(2, read.genmode);
    EXPECT_EQ(schema.Blocks()[0].ToText(), text);
    EXPECT_EQ("", schema.BlockText("Sell"));

    ASSERT_NE(nullptr, schema.FindByName("Buy"));
    // FindByName points into the schema's own list and makes no copy. Its comparison is case
    // sensitive, so buy finds nothing.
    EXPECT_EQ(&schema.Blocks()[0], schema.FindByName("Buy"));
    EXPECT_EQ(nullptr, schema.FindByName("buy"));
}

TEST_F(Library, CheckImportMessages) {
    Def("1.def", DefText("Start", "onevent", 1));
    Def("2.def", DefText("Buy Order", "orderbuy", 1));
    BlockSchema schema;
    schema.LoadFolder(defs_);

    struct Case {
        const char* label;
        BlockList list;
        int mode;
        const char* message;  // empty: accepted
    };
    // The mode message names the mode the block belongs to, not the current one: genmode 0 against
    // mode 1 reports the EA and Script mode for MT4. In the row with three blocks New passes and
    // Start fails on its name, so the wrong mode of Other is never reported.
    const Case cases[] = {
        {"new name, right mode", {Named("Sell Order", 1)}, 1, ""},
        {"existing name", {Named("Buy Order", 1)}, 1, "Buy Order - block with this name already exists."},
        {"EA block while an indicator mode is current",
         {Named("Sell Order", 0)},
         1,
         "Sell Order - block should be imported into mode:\n[EA and Script for MT4]"},
        {"MT5 mode name",
         {Named("Sell Order", 2)},
         1,
         "Sell Order - block should be imported into mode:\n[EA and Script for MT5]"},
        {"MT5 indicator mode name",
         {Named("Sell Order", 3)},
         0,
         "Sell Order - block should be imported into mode:\n[Custom Indicator for MT5]"},
        // The last library block is compared first: its other name lets the mode test fire.
        {"mode before a later name match",
         {Named("Start", 0)},
         1,
         "Start - block should be imported into mode:\n[EA and Script for MT4]"},
        {"first failing block decides",
         {Named("New", 1), Named("Start", 1), Named("Other", 0)},
         1,
         "Start - block with this name already exists."},
        // One would silently replace the other's file.
        {"a name twice in the list",
         {Named("Twin", 1), Named("Twin", 1)},
         1,
         "Twin - block with this name is imported twice."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty message stands for acceptance and is mapped to the text MessageOf returns when
        // nothing was thrown.
        EXPECT_EQ(*c.message ? c.message : "<no exception>", MessageOf([&] { schema.CheckImport(c.list, c.mode); }));
    }
    // The check itself writes nothing, whether a list is accepted or refused.
    EXPECT_TRUE(DefsNames() == (std::vector<std::string>{"1.def", "2.def"}));
}

// With nothing to compare names with, the mode is still checked: a block of another
// mode must not slip into an empty library.
TEST_F(Library, CheckImportWithEmptyLibraryStillChecksTheMode) {
    BlockSchema schema;
    schema.LoadFolder(defs_);
    EXPECT_EQ("Anything - block should be imported into mode:\n[Custom Indicator for MT5]",
              MessageOf([&] { schema.CheckImport({Named("Anything", 3)}, 0); }));
    EXPECT_NO_THROW(schema.CheckImport({Named("Anything", 0)}, 0));
}

TEST_F(Library, AppendFromFileReadsTheSuffixedForm) {
    BlockList list = {Named("First")};
    ktfx::AppendFromFile(list, Def("x.def", DefText("Second", "chart", 2)));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Second", list[1].name);
    EXPECT_EQ(BlockType::Chart, list[1].type);
    EXPECT_EQ(2, list[1].genmode);
    // One of many block files: the message names it.
    EXPECT_EQ(Path("defs/missing.def") + ": File not found.",
              MessageOf([&] { ktfx::AppendFromFile(list, Path("defs/missing.def")); }));
    // A failed read leaves the list as it was, with no half-read block at its end.
    EXPECT_EQ(2u, list.size());
}

// Each block goes to a file named after it, in list order, so the later Buy overwrites the earlier
// one. Sell.def is replaced as a whole and loses its stale key; Old.def belongs to no block in the
// list and stays.
TEST_F(Library, SaveAllToWritesOneDefFilePerBlock) {
    Def("Old.def", "stale=1\r\n");
    Def("Sell.def", "stale=1\r\n");
    BlockList list = {Named("Buy", 2), Named("Sell", 2), Named("Buy", 3)};
    list[2].desc = "second Buy wins";
    ktfx::SaveAllTo(list, defs_);

    // Replaced in place, the same name twice is one file, no temporary file stays behind.
    EXPECT_EQ((std::vector<std::string>{"Buy.def", "Old.def", "Sell.def"}), DefsNames());
    const std::string text = ReadBytes(Path("defs/Sell.def"));
    EXPECT_EQ(0u, text.find("block.name.1=Sell\r\nblock.id.1=Id\r\n"));
    EXPECT_NE(std::string::npos, text.find("block.genmode.1=2\r\n"));
    EXPECT_EQ(std::string::npos, text.find("stale"));

    BlockList read;
    ktfx::AppendFromFile(read, Path("defs/Buy.def"));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ("second Buy wins", read[0].desc);
    EXPECT_EQ(3, read[0].genmode);
    // Comparing the full texts covers the fields not checked one by one above.
    EXPECT_EQ(list[2].ToText(), read[0].ToText());
}

TEST_F(Library, SaveAllToAnUnwritableFolderRaises) {
    EXPECT_THROW(ktfx::SaveAllTo({Named("Buy")}, Path("missing")), ktco::ExceptionCo);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

// Two blocks share the name and therefore one file. A name that matches nothing is no error and
// leaves the folder unchanged.
TEST_F(Library, ExportByNameWritesOnlyThatName) {
    BlockList list = {Named("Code A"), Named("Code B"), Named("Code A")};
    list[2].desc = "later";
    ktfx::ExportByName(list, defs_, "Code A");
    EXPECT_EQ(std::vector<std::string>{"Code A.def"}, DefsNames());
    ktfx::ExportByName(list, defs_, "Not There");
    EXPECT_EQ(std::vector<std::string>{"Code A.def"}, DefsNames());
}

// The path is built from the block's name alone. Deleting Dup therefore removes Dup.def and leaves
// Other.def, although that file also defines a Dup. A file already gone and an unknown name are
// both accepted quietly, and CanDelete is not consulted.
TEST_F(Library, DeleteByNameRemovesTheFileNamedAfterTheBlock) {
    Def("Start.def", DefText("Start", "onevent", 0, 1));
    Def("Dup.def", DefText("Dup", "filter"));
    Def("Other.def", DefText("Dup", "filter"));  // named after the block, not the file it came from
    Def("Gone.def", DefText("Gone", "filter"));
    BlockSchema schema;
    schema.LoadFolder(defs_);
    std::filesystem::remove(dir_ / "defs" / "Gone.def");

    schema.DeleteByName(defs_, "Start");  // builtin blocks too
    schema.DeleteByName(defs_, "Dup");
    EXPECT_NO_THROW(schema.DeleteByName(defs_, "Gone"));
    EXPECT_NO_THROW(schema.DeleteByName(defs_, "Not There"));
    EXPECT_EQ(std::vector<std::string>{"Other.def"}, DefsNames());
}

TEST_F(Library, BadBlockNamesAreRefusedBeforeAnyFileIsTouched) {
    const std::string badNames[] = {
        "",    ".",   "..",  "../escape", "a/b",  "a\\b", "c:x",   "a*",   "a?",       "a\"b",
        "a<b", "a>b", "a|b", "a\tb",      "a\nb", "a\rb", "a\0b"s, "\x1f", "\x01name",
    };
    // This file lies beside defs, exactly where "../escape" plus .def would lead. Its content and
    // the folder listing are compared at the end.
    WriteBytes("escape.def", "block.name.1=Outside\r\n");
    // An import target whose blocks neither share a name nor a mode problem with the list.
    std::filesystem::create_directory(dir_ / "lib");
    // The library holds one block of mode 0 named Start, so a refusal below can come from the bad
    // name alone.
    WriteBytes("lib/Start.def", DefText("Start", "onevent"));
    BlockSchema importTarget;
    importTarget.LoadFolder(Path("lib"));

    for (const std::string& bad : badNames) {
        SCOPED_TRACE("name '" + bad + "'");
        auto namesTheBlock = [&](const std::string& message) {
            // The message is a C string: a NUL ends it.
            const std::string visible = bad.substr(0, bad.find('\0'));
            if (!visible.empty()) {
                EXPECT_NE(std::string::npos, message.find(visible)) << message;
            }
        };

        EXPECT_THROW(ktfx::CheckBlockFileName(bad), ktco::ExceptionCo);
        namesTheBlock(MessageOf([&] { ktfx::CheckBlockFileName(bad); }));
        EXPECT_THROW(importTarget.CheckImport({Named(bad)}, 0), ktco::ExceptionCo);
        // The bad name stands second here, so the check must go on past a good first block.
        namesTheBlock(MessageOf([&] { importTarget.CheckImport({Named("Fine"), Named(bad)}, 0); }));

        // The whole list is checked first: a good first block is not written either.
        BlockList list = {Named("Good"), Named(bad)};
        EXPECT_THROW(ktfx::SaveAllTo(list, defs_), ktco::ExceptionCo);
        EXPECT_THROW(ktfx::ExportByName(list, defs_, bad), ktco::ExceptionCo);
        EXPECT_TRUE(DefsNames().empty());

        // A library block may carry any name its file held (a line feed cannot be stored).
        if (bad.find('\n') != std::string::npos) continue;
        Def("lib.def", "block.name.1=" + bad + "\r\nblock.genmode.1=0\r\n");
        // A second file inside defs, with the name that would be left if the leading ../ were
        // merely dropped. It has to survive as well.
        Def("escape.def", "block.name.1=Inside\r\n");
        BlockSchema schema;
        schema.LoadFolder(defs_);
        // Makes sure the block is really in the library; otherwise the deletion below could fail
        // or pass for another reason.
        ASSERT_NE(nullptr, schema.FindByName(bad));
        EXPECT_THROW(schema.DeleteByName(defs_, bad), ktco::ExceptionCo);
        EXPECT_TRUE(DefsNames() == (std::vector<std::string>{"escape.def", "lib.def"}));
        // Cleared for the next name, since each round expects defs to be empty after the refused
        // saves.
        std::filesystem::remove(dir_ / "defs" / "lib.def");
        std::filesystem::remove(dir_ / "defs" / "escape.def");
    }
    EXPECT_EQ("block.name.1=Outside\r\n", ReadBytes(Path("escape.def")));
    EXPECT_EQ((std::vector<std::string>{"defs", "escape.def", "lib"}), Names());
}

// Dots, blanks, quotes and a letter outside ASCII are allowed as long as the name is no path.
// Saving and loading again shows that each name survives both as a file name and as a value; equal
// counts mean that no two names shared a file.
TEST_F(Library, OrdinaryNamesAreAccepted) {
    const std::string goodNames[] = {"Buy Order", "RSI 30-70", "My.Block", "a..b", "Käufer", "#1 (fast)", "'x'"};
    BlockList list;
    for (const std::string& good : goodNames) {
        SCOPED_TRACE(good);
        EXPECT_NO_THROW(ktfx::CheckBlockFileName(good));
        list.push_back(Named(good));
    }
    ktfx::SaveAllTo(list, defs_);
    BlockSchema schema;
    schema.LoadFolder(defs_);
    EXPECT_EQ(std::size(goodNames), schema.Blocks().size());
    for (const std::string& good : goodNames) EXPECT_NE(nullptr, schema.FindByName(good)) << good;
}

TEST_F(Library, BrokenDefinitionsLoadWithDefaults) {
    // The fixed seed gives the same garbage on each run, so a failure can be repeated.
    std::mt19937 random(20240601);
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(random() & 0xff);
    const std::string hugeLine(2 * 1024 * 1024, 'x');
    const std::string hugeValue(1024 * 1024, 'v');

    struct Case {
        const char* label;
        std::string bytes;
        std::string name;
        std::size_t params;
        int bodyLines;  // -1: not checked
    };
    // A parameter counts once its name is present: the cut-off Lots gives 1, while an id and a
    // value without a name give 0. Body lines of block 2 and keys without the number are ignored
    // for block 1. A lone carriage return ends no line, so in the last row everything after the
    // first = becomes the name. The s suffix keeps NUL bytes in the literals.
    const Case cases[] = {
        {"binary garbage", garbage, "", 0, 0},
        {"empty file", "", "", 0, 0},
        {"truncated in a value", "block.name.1=Buy Ord", "Buy Ord", 0, 0},
        {"truncated in a parameter", "block.name.1=Buy\r\nparam.1.name.1=Lots\r\nparam.1.id.1=Lo", "Buy", 1, 0},
        {"NUL bytes", "block.name.1=Bu\0y\r\n\0\0\0\r\nblock.1.body.1=a\0b\r\n"s, "Bu\0y"s, 0, 1},
        {"missing keys", "param.1.id.1=Lots\r\nparam.1.value.1=0.1\r\nblock.2.body.1=x\r\n", "", 0, 0},
        {"keys without suffix", "block.name=Plain\r\nparam.1.name=P\r\n", "", 0, 0},
        {"huge line", "block.name.1=Big\r\n" + hugeLine + "\r\nblock.1.body.1=tail\r\n", "Big", 0, -1},
        {"huge value", "block.name.1=Big\r\nblock.1.body.1=" + hugeValue + "\r\n", "Big", 0, 1},
        {"carriage returns only", "block.name.1=A\rblock.id.1=B\r", "A\rblock.id.1=B", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case overwrites the same file, so the folder holds one definition and must yield
        // one block, however damaged it is.
        const std::string path = Def("broken.def", c.bytes);
        BlockSchema schema;
        ASSERT_NO_THROW(schema.LoadFolder(defs_));
        ASSERT_EQ(1u, schema.Blocks().size());
        const Block& block = schema.Blocks()[0];
        EXPECT_EQ(c.name, block.name);
        EXPECT_EQ("not set", block.developer);
        EXPECT_EQ("1.0", block.version);
        EXPECT_EQ(0, block.genmode);
        EXPECT_EQ(BlockType::OnEvent, block.type);
        EXPECT_EQ(c.params, block.params.size());
        if (c.bodyLines >= 0) {
            EXPECT_EQ(static_cast<std::size_t>(c.bodyLines), block.body.size());
        }
        // Reading the file directly must be as tolerant as loading the folder. at() raises if
        // nothing was appended, where [] would read past the end.
        BlockList list;
        ASSERT_NO_THROW(ktfx::AppendFromFile(list, path));
        EXPECT_EQ(c.name, list.at(0).name);
    }
}
