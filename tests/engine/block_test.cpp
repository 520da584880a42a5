/*
 * Checks how a Block is turned into key=value text and back, in two forms. The shape form goes
 * through ToText and FromText with plain keys; the def form goes through a SerialConfigFile, where
 * Next must come before Load or Save so that keys end in ".1". FullBlock, kFullShapeText and
 * ExpectSamePersisted describe one filled block as an object, as text and as a field comparison,
 * and the round-trip tests play them against one another. Later tests pin the type and scope
 * tables, the editing helpers, the mode names and copying, and finally that FromText agrees with
 * loading through a store.
 */
#include "engine/block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ktco/config_file.h"

using ktfx::Block;
using ktfx::BlockType;
using ktfx::Param;
using ktfx::ParamScope;
using ktfx::ParamType;

namespace {

// A block read from .def text: the keys carry the ".1" suffix.
Block LoadDef(const std::string& text) {
    ktco::SerialConfigFile store;
    store.Store().ParseText(text);
    // Next moves the store on to serial 1, so that Load looks up "block.name.1" rather than
    // "block.name". Without this call the store would read the unsuffixed keys, which is how the
    // last test in this file uses it.
    store.Next();
    Block block;
    block.Load(store);
    return block;
}

// Writes a block in the def form. Next is called on the empty store before Save for the same
// reason as in LoadDef: it selects serial 1, so the text that comes out can be fed straight back
// to LoadDef.
std::string SaveDef(const Block& block) {
    ktco::SerialConfigFile store;
    store.Next();
    block.Save(store);
    return store.ToText();
}

// Uses one string for both id and name. The fields not set here keep the defaults of Param, so a
// test that depends on value, category, hidden or a differing id has to set it afterwards.
Param MakeParam(const std::string& name, ParamType type, ParamScope scope) {
    Param param;
    param.id = name;
    param.name = name;
    param.type = type;
    param.scope = scope;
    return param;
}

// A block with every persisted field set to something other than its default.
Block FullBlock() {
    Block block;
    block.name = "Buy Order";
    block.id = "Buy";
    block.desc = "Opens a buy position";
    block.developer = "Vexan";
    block.version = "2.1";
    block.genmode = 2;
    block.builtin = 1;
    block.type = BlockType::OrderBuy;
    block.properties = {"#property strict"};
    block.prebody = {"trade.SetExpertMagicNumber(~Magic~);"};
    block.body = {"if(Count() == 0)", "{", "trade.Buy(~Lots~);", "~next~", "}"};
    block.postbody = {"Print(\"done\");"};
    Param lots = MakeParam("Lots", ParamType::Double, ParamScope::External);
    lots.value = "0.1";
    lots.category = "Money";
    // The two parameters complement each other. Lots has a category but keeps the default hidden
    // flag and accepted values, while Mode sets those two and leaves the category empty, so the
    // expected text shows both the filled and the empty form of these keys.
    Param mode = MakeParam("Mode", ParamType::String, ParamScope::Global);
    mode.value = "fast";
    mode.hidden = true;
    // At least two entries are needed here, because a shorter list is read back as empty and the
    // round-trip tests would then fail.
    mode.acceptedValues = {"fast", "slow", "off"};
    block.params = {lots, mode};
    return block;
}

// Compares just the fields that are written to text. successors, callName and shapeId are left out
// on purpose, since they do not survive a save; a test that cares about them must check them
// itself. A new persisted field has to be added here, in FullBlock and in kFullShapeText.
void ExpectSamePersisted(const Block& expected, const Block& actual) {
    EXPECT_EQ(expected.name, actual.name);
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.desc, actual.desc);
    EXPECT_EQ(expected.developer, actual.developer);
    EXPECT_EQ(expected.version, actual.version);
    EXPECT_EQ(expected.genmode, actual.genmode);
    EXPECT_EQ(expected.builtin, actual.builtin);
    EXPECT_EQ(expected.type, actual.type);
    EXPECT_EQ(expected.properties, actual.properties);
    EXPECT_EQ(expected.prebody, actual.prebody);
    EXPECT_EQ(expected.body, actual.body);
    EXPECT_EQ(expected.postbody, actual.postbody);
    // The loop below indexes both lists by the expected size, so a differing count must stop here.
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(expected.params.size(), actual.params.size());
    for (std::size_t i = 0; i < expected.params.size(); ++i) {
        // Counted from 1 so that the trace matches the number in the "param.N." keys.
        SCOPED_TRACE("param " + std::to_string(i + 1));
        const Param& e = expected.params[i];
        const Param& a = actual.params[i];
        EXPECT_EQ(e.id, a.id);
        EXPECT_EQ(e.name, a.name);
        EXPECT_EQ(e.type, a.type);
        EXPECT_EQ(e.scope, a.scope);
        EXPECT_EQ(e.acceptedValues, a.acceptedValues);
        EXPECT_EQ(e.value, a.value);
        EXPECT_EQ(e.hidden, a.hidden);
        EXPECT_EQ(e.category, a.category);
    }
}

// The exact text of FullBlock in the shape form. Block fields come first, then the numbered lines
// of the four fragments, then the parameters, with CRLF after each line. Numbers start at 1,
// hidden is written as 0 or 1, and an empty category or accepted-value list still gets its key.
// The order matters, because tests compare this text as a whole.
const char* const kFullShapeText =
    "block.name=Buy Order\r\n"
    "block.id=Buy\r\n"
    "block.desc=Opens a buy position\r\n"
    "block.developer=Vexan\r\n"
    "block.version=2.1\r\n"
    "block.genmode=2\r\n"
    "block.builtin=1\r\n"
    "block.type=orderbuy\r\n"
    "block.1.properties=#property strict\r\n"
    "block.1.prebody=trade.SetExpertMagicNumber(~Magic~);\r\n"
    "block.1.body=if(Count() == 0)\r\n"
    "block.2.body={\r\n"
    "block.3.body=trade.Buy(~Lots~);\r\n"
    "block.4.body=~next~\r\n"
    "block.5.body=}\r\n"
    "block.1.postbody=Print(\"done\");\r\n"
    "param.1.name=Lots\r\n"
    "param.1.id=Lots\r\n"
    "param.1.type=double\r\n"
    "param.1.scope=external\r\n"
    "param.1.value=0.1\r\n"
    "param.1.hidden=0\r\n"
    "param.1.category=Money\r\n"
    "param.1.accvalue.list=\r\n"
    "param.2.name=Mode\r\n"
    "param.2.id=Mode\r\n"
    "param.2.type=string\r\n"
    "param.2.scope=global\r\n"
    "param.2.value=fast\r\n"
    "param.2.hidden=1\r\n"
    "param.2.category=\r\n"
    "param.2.accvalue.list=fast,slow,off\r\n";

}  // namespace

// A whole-text comparison, so a moved key, a changed line ending or an extra line fails just as a
// wrong value does.
TEST(BlockText, ShapeFormWritesEveryKeyInOrderWithoutSuffix) { EXPECT_EQ(kFullShapeText, FullBlock().ToText()); }

TEST(BlockText, DefFormCarriesTheSuffixOnEveryKey) {
    std::string expected = kFullShapeText;
    // Every key gains ".1" just before its "=".
    std::string withSuffix;
    // Derives the def form from the shape text instead of keeping a second literal, so the two
    // expectations cannot drift apart. The text ends in CRLF, so the search for a line end
    // succeeds on each pass, and stepping over its two characters brings start to the text size
    // after the last line.
    std::string::size_type start = 0;
    while (start < expected.size()) {
        auto end = expected.find("\r\n", start);
        std::string line = expected.substr(start, end - start);
        // Only the first "=" separates key and value. In "block.1.body=if(Count() == 0)" the
        // suffix goes in after "body", giving "block.1.body.1=if(Count() == 0)", and the "==" in
        // the value stays as it is.
        auto equals = line.find('=');
        withSuffix += line.substr(0, equals) + ".1" + line.substr(equals) + "\r\n";
        start = end + 2;
    }
    EXPECT_EQ(withSuffix, SaveDef(FullBlock()));
}

TEST(BlockText, BothFormsReadBackEveryPersistedField) {
    const Block original = FullBlock();
    {
        // The helper reports failures at its own lines, so the trace is what tells the two forms
        // apart.
        SCOPED_TRACE("shape form");
        ExpectSamePersisted(original, Block::FromText(original.ToText()));
    }
    {
        SCOPED_TRACE("def form");
        ExpectSamePersisted(original, LoadDef(SaveDef(original)));
    }
}

TEST(BlockText, UnsavedFieldsAreNeverWritten) {
    // Fills the three fields that belong to a block in memory only. The text must equal the one
    // written without them, and a block read from that text must have them at their empty or zero
    // defaults again.
    Block block = FullBlock();
    block.successors = {"Next7();"};
    block.callName = "Buy3()";
    block.shapeId = 3;
    EXPECT_EQ(kFullShapeText, block.ToText());
    Block read = Block::FromText(block.ToText());
    EXPECT_TRUE(read.successors.empty());
    EXPECT_EQ("", read.callName);
    EXPECT_EQ(0, read.shapeId);
}

TEST(BlockText, MissingKeysTakeDefaults) {
    // Two things are compared in this test: what a newly constructed Block holds, and what Load
    // puts in place of keys that are not in the text.
    Block fresh;
    EXPECT_EQ("", fresh.name);
    EXPECT_EQ(0, fresh.genmode);
    EXPECT_EQ(0, fresh.builtin);
    EXPECT_EQ(BlockType::OnEvent, fresh.type);

    // With a single key present, the other fields fall back. Most become empty or zero, but a
    // missing developer reads as "not set" and a missing version as "1.0".
    Block block = LoadDef("block.name.1=Bare\r\n");
    EXPECT_EQ("Bare", block.name);
    EXPECT_EQ("", block.id);
    EXPECT_EQ("", block.desc);
    EXPECT_EQ("not set", block.developer);
    EXPECT_EQ("1.0", block.version);
    EXPECT_EQ(0, block.genmode);
    EXPECT_EQ(0, block.builtin);
    EXPECT_EQ(BlockType::OnEvent, block.type);
    EXPECT_TRUE(block.properties.empty());
    EXPECT_TRUE(block.body.empty());
    EXPECT_TRUE(block.params.empty());

    // Present but empty texts are kept empty, not defaulted.
    Block empty = LoadDef("block.developer.1=\r\nblock.version.1=\r\nblock.genmode.1=\r\n");
    EXPECT_EQ("", empty.developer);
    EXPECT_EQ("", empty.version);
    // An empty number is not an error; it reads as 0, the same as a missing key.
    EXPECT_EQ(0, empty.genmode);
}

TEST(BlockText, DefFileWithoutSuffixLoadsAsEmptyBlock) {
    // LoadDef reads at serial 1 and there is no fallback to plain keys. The 1 in "param.1.name" is
    // the parameter number, not the serial, so that key does not match "param.1.name.1" and no
    // parameter is created.
    Block block = LoadDef("block.name=Buy Order\r\nblock.genmode=2\r\nparam.1.name=Lots\r\n");
    EXPECT_EQ("", block.name);
    EXPECT_EQ(0, block.genmode);
    EXPECT_TRUE(block.params.empty());
}

TEST(BlockText, NumberingStopsAtTheFirstGap) {
    Block block = LoadDef(
        "block.1.body.1=first\r\n"
        "block.3.body.1=third\r\n"
        "block.1.prebody.1=p1\r\n"
        "block.2.prebody.1=p2\r\n"
        "block.2.postbody.1=orphan\r\n"
        "param.1.name.1=A\r\n"
        "param.3.name.1=C\r\n"
        "param.2.id.1=B-without-name\r\n");
    EXPECT_EQ(std::vector<std::string>{"first"}, block.body);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"p1", "p2"}), block.prebody);
    EXPECT_TRUE(block.postbody.empty());
    ASSERT_EQ(1u, block.params.size());
    EXPECT_EQ("A", block.params[0].name);
}

TEST(BlockText, FragmentsKeepTheirOwnNumberingAndLineOrder) {
    Block block = LoadDef(
        "block.2.body.1=b2\r\n"
        "block.1.properties.1=p1\r\n"
        "block.1.body.1=b1\r\n"
        "block.1.postbody.1=q1\r\n");
    EXPECT_EQ((std::vector<std::string>{"b1", "b2"}), block.body);
    EXPECT_EQ(std::vector<std::string>{"p1"}, block.properties);
    EXPECT_EQ(std::vector<std::string>{"q1"}, block.postbody);
}

TEST(BlockText, AcceptedValuesNeedTwoPieces) {
    struct Case {
        const char* list;
        std::vector<std::string> expected;
        const char* saved;
    };
    // The list is split at commas and empty pieces are dropped before counting. "a,,b" leaves two
    // pieces and is saved as "a,b", while ",only," leaves one, which is too few, so the parameter
    // ends up with no accepted values and an empty list is saved.
    const Case cases[] = {
        {"MODE_SMA,MODE_EMA,MODE_SMMA", {"MODE_SMA", "MODE_EMA", "MODE_SMMA"}, "MODE_SMA,MODE_EMA,MODE_SMMA"},
        {"single", {}, ""},
        {"", {}, ""},
        {",only,", {}, ""},
        {"a,,b", {"a", "b"}, "a,b"},
        {",a,b,", {"a", "b"}, "a,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Block block = LoadDef(std::string("param.1.name.1=P\r\nparam.1.accvalue.list.1=") + c.list + "\r\n");
        ASSERT_EQ(1u, block.params.size());
        EXPECT_EQ(c.expected, block.params[0].acceptedValues);
        EXPECT_EQ(c.saved, block.params[0].AcceptedValuesText());
        // The search text includes the line end. Without it, the cases that save an empty list
        // would also match a line that still has values after the "=".
        EXPECT_NE(std::string::npos, block.ToText().find(std::string("param.1.accvalue.list=") + c.saved + "\r\n"));
    }
}

TEST(BlockText, HiddenOnlyForOne) {
    struct Case {
        const char* text;
        bool hidden;
    };
    // The text has to read as the number 1. A leading blank is tolerated, but "2" and "true" do
    // not count as hidden.
    const Case cases[] = {{"1", true}, {"2", false}, {"0", false}, {"", false}, {"true", false}, {" 1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("hidden=") + c.text);
        Block block = LoadDef(std::string("param.1.name.1=P\r\nparam.1.hidden.1=") + c.text + "\r\n");
        ASSERT_EQ(1u, block.params.size());
        EXPECT_EQ(c.hidden, block.params[0].hidden);
        // Saving normalises the flag: a parameter loaded with "2" is written back as 0, and one
        // loaded with " 1" as a plain 1.
        EXPECT_NE(std::string::npos,
                  block.ToText().find(std::string("param.1.hidden=") + (c.hidden ? "1" : "0") + "\r\n"));
    }
}

TEST(BlockText, SingleAcceptedValueIsTheOnlyRoundTripLoss) {
    Block block = FullBlock();
    // One entry cannot come back, because reading needs two pieces to accept a list. Putting the
    // entry back by hand after the check lets the full comparison show that the other persisted
    // fields came through unchanged.
    block.params[1].acceptedValues = {"only"};
    Block read = Block::FromText(block.ToText());
    EXPECT_TRUE(read.params[1].acceptedValues.empty());
    read.params[1].acceptedValues = {"only"};
    ExpectSamePersisted(block, read);
}

TEST(BlockTables, BlockTypeTexts) {
    struct Row {
        const char* text;
        BlockType type;
    };
    // Row order is part of the test, since the collected types are compared with AllBlockTypes at
    // the end. A new block type needs a row at the same position as in that list.
    const Row rows[] = {
        {"onevent", BlockType::OnEvent},
        {"filter", BlockType::Filter},
        {"filter2", BlockType::Filter2},
        {"account", BlockType::Account},
        {"signal", BlockType::Signal},
        {"history", BlockType::History},
        {"virtuals", BlockType::Virtuals},
        {"order", BlockType::Order},
        {"ordermod", BlockType::OrderMod},
        {"orderbuy", BlockType::OrderBuy},
        {"ordersell", BlockType::OrderSell},
        {"ordermgm", BlockType::OrderMgm},
        {"ordermgm2", BlockType::OrderMgm2},
        {"riskorder", BlockType::RiskOrder},
        {"martingale", BlockType::Martingale},
        {"utility", BlockType::Utility},
        {"chart", BlockType::Chart},
        {"custom", BlockType::Custom},
        {"custom_utility", BlockType::CustomUtility},
        {"custom_user", BlockType::CustomUser},
        {"custom_user_connectable", BlockType::CustomUserConnectable},
        {"indicator", BlockType::Indicator},
    };
    std::vector<BlockType> inTable;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.text, ktfx::BlockTypeText(row.type));
        // Starts from a fixed value so that, for the rows other than Chart, a parse that reports
        // success without setting its output is noticed.
        BlockType parsed = BlockType::Chart;
        EXPECT_TRUE(ktfx::BlockTypeFromText(row.text, parsed));
        EXPECT_EQ(row.type, parsed);
        // Checks the same text through Load as well, which ties the table to the "block.type" key
        // and not just to the lookup function.
        EXPECT_EQ(row.type, LoadDef(std::string("block.type.1=") + row.text + "\r\n").type);
        inTable.push_back(row.type);
    }
    EXPECT_EQ(inTable, ktfx::AllBlockTypes());
}

TEST(BlockTables, UnknownBlockTypeReadsAsOnEvent) {
    // Matching is exact: upper case and a blank before or after the word are enough to miss. The
    // quotes in the trace make such blanks visible in a failure message.
    for (const char* text : {"Indicator", "ORDERBUY", " filter", "filter ", "unknown", ""}) {
        SCOPED_TRACE(std::string("'") + text + "'");
        BlockType type = BlockType::Chart;
        EXPECT_FALSE(ktfx::BlockTypeFromText(text, type));
        // A failed lookup leaves the output as it was. The OnEvent seen after loading is therefore
        // a fallback outside the lookup, and a direct caller has to check the returned bool.
        EXPECT_EQ(BlockType::Chart, type);
        EXPECT_EQ(BlockType::OnEvent, LoadDef(std::string("block.type.1=") + text + "\r\n").type);
    }
    // A value with no entry in the table gives an empty text rather than the name of some default
    // type.
    EXPECT_EQ("", ktfx::BlockTypeText(static_cast<BlockType>(7)));
}

TEST(BlockTables, ParamTypeAndScopeTexts) {
    const std::pair<const char*, ParamType> types[] = {
        {"int", ParamType::Int},           {"long", ParamType::Long},
        {"double", ParamType::Double},     {"doublearray", ParamType::DoubleArray},
        {"string", ParamType::String},     {"datetime", ParamType::DateTime},
        {"function", ParamType::Function}, {"bool", ParamType::Bool},
    };
    // Goes through three paths for each type: value to text, text to value, and loading a
    // parameter that has the text in its type key. The name key is included because a parameter
    // without one is not read at all.
    for (const auto& row : types) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.first, ktfx::ParamTypeText(row.second));
        ParamType parsed = ParamType::Bool;
        EXPECT_TRUE(ktfx::ParamTypeFromText(row.first, parsed));
        EXPECT_EQ(row.second, parsed);
        Block block = LoadDef(std::string("param.1.name.1=P\r\nparam.1.type.1=") + row.first + "\r\n");
        // at(0) throws if no parameter was loaded, where plain indexing into the empty list would
        // be undefined.
        EXPECT_EQ(row.second, block.params.at(0).type);
    }
    const std::pair<const char*, ParamScope> scopes[] = {
        {"fixed", ParamScope::Fixed},
        {"global", ParamScope::Global},
        {"external", ParamScope::External},
        {"fixed_custom", ParamScope::FixedCustom},
        {"global_custom", ParamScope::GlobalCustom},
        {"verbatim", ParamScope::Verbatim},
    };
    // The same three paths as for the types, this time with the scope key.
    for (const auto& row : scopes) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.first, ktfx::ParamScopeText(row.second));
        ParamScope parsed = ParamScope::Verbatim;
        EXPECT_TRUE(ktfx::ParamScopeFromText(row.first, parsed));
        EXPECT_EQ(row.second, parsed);
        Block block = LoadDef(std::string("param.1.name.1=P\r\nparam.1.scope.1=") + row.first + "\r\n");
        EXPECT_EQ(row.second, block.params.at(0).scope);
    }
}

TEST(BlockTables, MissingOrUnknownParamTypeAndScopeAreIntAndFixed) {
    struct Case {
        const char* lines;
    };
    // The first row leaves both keys out, the next two use words that are not in the tables or
    // differ only in case, and the last has keys with nothing after the "=". The outcome is the
    // same for the four: Int and Fixed.
    const Case cases[] = {
        {""},
        {"param.1.type.1=float\r\nparam.1.scope.1=Global\r\n"},
        {"param.1.type.1=Double\r\nparam.1.scope.1=extern\r\n"},
        {"param.1.type.1=\r\nparam.1.scope.1=\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Block block = LoadDef(std::string("param.1.name.1=P\r\n") + c.lines);
        ASSERT_EQ(1u, block.params.size());
        EXPECT_EQ(ParamType::Int, block.params[0].type);
        EXPECT_EQ(ParamScope::Fixed, block.params[0].scope);
    }
    // The lookup functions leave their output alone on failure, so the Int and Fixed above do not
    // come from them.
    ParamType type = ParamType::Bool;
    EXPECT_FALSE(ktfx::ParamTypeFromText("float", type));
    EXPECT_EQ(ParamType::Bool, type);
    ParamScope scope = ParamScope::Verbatim;
    EXPECT_FALSE(ktfx::ParamScopeFromText("Global", scope));
    EXPECT_EQ(ParamScope::Verbatim, scope);
}

TEST(BlockTables, CodesOutsideTheTablesAreNotWritten) {
    Block block;
    // Neither number has an entry in its table, so there is no text to write for either.
    Param param = MakeParam("P", static_cast<ParamType>(3), static_cast<ParamScope>(99));
    block.params = {param};
    EXPECT_EQ("", ktfx::ParamTypeText(param.type));
    EXPECT_EQ("", ktfx::ParamScopeText(param.scope));
    const std::string text = block.ToText();
    EXPECT_EQ(std::string::npos, text.find("param.1.type"));
    EXPECT_EQ(std::string::npos, text.find("param.1.scope"));
    // The two lines are left out entirely instead of being written with an empty value, so the
    // value line follows directly after the id. Reading such text back gives Int and Fixed, as for
    // other missing keys.
    EXPECT_NE(std::string::npos, text.find("param.1.name=P\r\nparam.1.id=P\r\nparam.1.value=\r\n"));
}

TEST(BlockEdit, SetParamValueChangesTheFirstMatchOnly) {
    Block block;
    // Both parameters carry the name "Lots". Setting 0.5 must stop at the first one and leave the
    // value of the second empty.
    block.params = {MakeParam("Lots", ParamType::Double, ParamScope::External),
                    MakeParam("Lots", ParamType::Double, ParamScope::Global)};
    block.params[1].id = "Lots2";
    block.SetParamValue("Lots", "0.5");
    EXPECT_EQ("0.5", block.params[0].value);
    EXPECT_EQ("", block.params[1].value);

    // Comparing the whole text before and after shows that a name without a match changes no
    // persisted field and adds no parameter.
    const std::string before = block.ToText();
    block.SetParamValue("lots", "9");  // names are case-sensitive
    block.SetParamValue("Missing", "9");
    EXPECT_EQ(before, block.ToText());
}

TEST(BlockEdit, SetParamExportedTouchesFirstEligibleParameter) {
    struct P {
        ParamType type;
        ParamScope scope;
    };
    struct Case {
        const char* label;
        std::vector<P> params;  // all named "X"
        bool exported;
        std::vector<ParamScope> expected;
    };
    // A parameter is eligible when its name matches, its type is not Function and its scope is
    // Fixed or External. Exporting makes it External, and the reverse makes it Fixed. In "global
    // skipped" the first X stays Global and the search goes on to the second, which turns
    // External; in "only the first eligible" the second X stays Fixed because the first has
    // already been taken.
    const Case cases[] = {
        {"fixed becomes external", {{ParamType::Int, ParamScope::Fixed}}, true, {ParamScope::External}},
        {"external becomes fixed", {{ParamType::Double, ParamScope::External}}, false, {ParamScope::Fixed}},
        {"external stays external", {{ParamType::Double, ParamScope::External}}, true, {ParamScope::External}},
        {"function skipped",
         {{ParamType::Function, ParamScope::Fixed}, {ParamType::Int, ParamScope::Fixed}},
         true,
         {ParamScope::Fixed, ParamScope::External}},
        {"global skipped",
         {{ParamType::Int, ParamScope::Global}, {ParamType::Int, ParamScope::Fixed}},
         true,
         {ParamScope::Global, ParamScope::External}},
        {"verbatim and custom scopes untouched",
         {{ParamType::Int, ParamScope::Verbatim},
          {ParamType::Int, ParamScope::FixedCustom},
          {ParamType::Int, ParamScope::GlobalCustom}},
         true,
         {ParamScope::Verbatim, ParamScope::FixedCustom, ParamScope::GlobalCustom}},
        {"only the first eligible",
         {{ParamType::String, ParamScope::Fixed}, {ParamType::String, ParamScope::Fixed}},
         true,
         {ParamScope::External, ParamScope::Fixed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Block block;
        for (const P& p : c.params) block.params.push_back(MakeParam("X", p.type, p.scope));
        // Eligible in everything but its name, so it would reveal a change that ignores the name.
        // It is added last to keep the indexes of the expected scopes unchanged.
        block.params.push_back(MakeParam("Other", ParamType::Int, ParamScope::Fixed));
        block.SetParamExported("X", c.exported);
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.expected[i], block.params[i].scope) << i;
        EXPECT_EQ(ParamScope::Fixed, block.params.back().scope);
    }
}

TEST(BlockEdit, AddLineAppendsToTheRightFragment) {
    Block block;
    // A different text for each fragment shows up a helper that appends to the wrong list, and the
    // two body lines show that new lines go to the end.
    block.AddPropertiesLine("p");
    block.AddPrebodyLine("r");
    block.AddBodyLine("b1");
    block.AddBodyLine("b2");
    block.AddPostbodyLine("q");
    EXPECT_EQ(std::vector<std::string>{"p"}, block.properties);
    EXPECT_EQ(std::vector<std::string>{"r"}, block.prebody);
    EXPECT_EQ((std::vector<std::string>{"b1", "b2"}), block.body);
    EXPECT_EQ(std::vector<std::string>{"q"}, block.postbody);
}

TEST(BlockMode, ModeNames) {
    // Only 0 to 3 have names of their own in this table. The values 4, -1 and 100 lie outside that
    // range and give the same name as 0, so an odd genmode read from a file still yields a usable
    // name.
    const std::pair<int, const char*> rows[] = {
        {0, "EA and Script for MT4"},    {1, "Custom Indicator for MT4"}, {2, "EA and Script for MT5"},
        {3, "Custom Indicator for MT5"}, {4, "EA and Script for MT4"},    {-1, "EA and Script for MT4"},
        {100, "EA and Script for MT4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, Block::ModeName(row.first));
        Block block;
        block.genmode = row.first;
        // The overload without an argument takes the number from genmode and must agree with the
        // static one.
        EXPECT_EQ(row.second, block.ModeName());
    }
}

TEST(BlockCopy, CopyIsIndependentOfTheOriginal) {
    Block original = FullBlock();
    original.successors = {"Next4();"};
    original.callName = "Buy3()";
    original.shapeId = 3;

    Block copy = original;
    ExpectSamePersisted(original, copy);
    // Copying carries over the fields that saving drops. They are checked separately because
    // ExpectSamePersisted does not look at them.
    EXPECT_EQ(original.successors, copy.successors);
    EXPECT_EQ("Buy3()", copy.callName);
    EXPECT_EQ(3, copy.shapeId);

    // Changes the copy at several depths, including a list inside a parameter, and then checks
    // that the original still has its old value and its counts of 3, 5 and 1.
    copy.params[0].value = "9";
    copy.params[1].acceptedValues.push_back("extra");
    copy.body.push_back("extra();");
    copy.successors.clear();
    EXPECT_EQ("0.1", original.params[0].value);
    EXPECT_EQ(3u, original.params[1].acceptedValues.size());
    EXPECT_EQ(5u, original.body.size());
    EXPECT_EQ(1u, original.successors.size());
}

// A shape's block text is read without a store; it must read exactly as through one.
TEST(BlockFromText, ReadsAsASerialStoreWould) {
    // Hand-written awkward input: repeated keys, a line starting with "#", a doubled "=", a
    // numbering gap, lines without a key or without "=", and mixed or stray line ends. No result
    // is spelled out; the test only demands that both readers agree.
    std::vector<std::string> texts = {
        "block.name=A\r\nblock.name=B\r\n#block.id=C\r\nblock.id==x\r\nblock.1.body=a\nblock.3.body=c\r\n",
        "param.1.name=P\nparam.1.hidden=1\nparam.1.accvalue.list=a,,b\nparam.2.id=x\nblock.genmode=\nblock.builtin= 7z\n",
        "=x\nnoequals\n\r\n\rblock.type=filter\r\r\nblock.type=order\n",
    };
    // A fixed seed gives the same 300 texts on every run, so a failure can be repeated. The
    // multiplication relies on unsigned overflow, which wraps by definition.
    unsigned seed = 7;
    const char* pieces[] = {"block.", "param.", "1.", "2.", "name", "body", "id", "=", "\n", "\r\n", "#", "x", "\r"};
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (int j = 0; j < 40; ++j) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of this kind of generator repeat
            // quickly. The 13 is the number of entries in pieces and has to change with it.
            text += pieces[(seed >> 16) % 13];
        }
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        ktco::SerialConfigFile store;
        store.Store().ParseText(text);
        ktfx::Block viaStore;
        // Next is not called here, so the store looks up plain keys, just as FromText does.
        viaStore.Load(store);
        // Comparing through ToText covers the persisted fields in one step, and the trace prints
        // the text that caused a difference.
        EXPECT_EQ(viaStore.ToText(), ktfx::Block::FromText(text).ToText());
    }
}
