/*
 * Builds block lists directly in memory, with no diagram file and nothing random, so equal counts
 * give equal lists. MakeBlocks first fills the list, taking its parameters from MakeParam, then
 * goes over it again to number the blocks and write each one's call to the next. The program
 * template is a separate constant that MakeBlocks does not use.
 */
#pragma once

// Synthetic diagrams for the benchmarks: a start block followed by a chain of filter blocks.

#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/block_schema.h"

namespace vexan_bench {

using ktfx::Block;
using ktfx::BlockList;
using ktfx::BlockType;
using ktfx::Param;
using ktfx::ParamScope;
using ktfx::ParamType;

// An MQL5 EA template with every placeholder.
inline const char* const kMql5Template =
    "#property copyright \"Vexan\"\n"
    "~properties~\n"
    "#include <Trade\\Trade.mqh>\n"
    "CTrade trade;\n"
    "int current = 0;\n"
    "#define VX_INDEX_COUNT ~globalindex~\n"
    "~globals~\n"
    "~locals~\n"
    "double GetIndicator(int handle, int buffer, int shift)\n"
    "{\n"
    "double value[1];\n"
    "if(CopyBuffer(handle, buffer, shift, 1, value) != 1) return(EMPTY_VALUE);\n"
    "return(value[0]);\n"
    "}\n"
    "int OnInit()\n"
    "{\n"
    "~prebody~\n"
    "return(INIT_SUCCEEDED);\n"
    "}\n"
    "void OnDeinit(const int reason)\n"
    "{\n"
    "~postbody~\n"
    "}\n"
    "void OnTick()\n"
    "{\n"
    "~maincall~\n"
    "}\n"
    "~body~\n";

// The id serves as the name too, and the block bodies below use the same word between tildes, as
// in ~Level~. Fields not set here keep the defaults of Param.
inline Param MakeParam(const std::string& id, ParamType type, ParamScope scope, const std::string& value) {
    Param param;
    param.id = id;
    param.name = id;
    param.type = type;
    param.scope = scope;
    param.value = value;
    return param;
}

// A start block followed by a chain of filter blocks, each with six parameters of mixed
// scopes, about twenty body lines, index placeholders and a uniquely named "^d" marker.
inline BlockList MakeBlocks(int count) {
    // The count includes the start block: 3 gives the start and two filters, and 1 gives the start
    // alone with no successor.
    BlockList blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    Block start;
    start.id = "Start";
    start.type = BlockType::OnEvent;
    start.body = {"if(Bars(_Symbol, _Period) < 100) return;", "~next~"};
    blocks.push_back(start);

    for (int i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        Block block;
        // Every filter has this same id. What tells them apart is the shape number added in the
        // second pass, giving "Check2()", "Check3()" and so on.
        block.id = "Check";
        block.type = BlockType::Filter;
        block.properties = {"// check ~index1~"};
        block.prebody = {"Print(\"init ~index1~\");"};
        block.postbody = {"Print(\"done ~index2~\");"};
        // The body mentions all six parameters set below, so a parameter renamed there must be
        // renamed here as well. The ~next~ mark sits inside the if branch, so the chain goes on
        // only where the condition holds.
        block.body = {
            "double value~index1~ = ~Rsi~;",
            "double limit~index1~ = ~Level~;",
            "double lots~index2~ = ~Lots~;",
            "int shift~index1~ = ~Shift~;",
            "if(value~index1~ == EMPTY_VALUE)",
            "{",
            "Print(\"no data for \", \"~Comment~\");",
            "return;",
            "}",
            "if(value~index1~ > limit~index1~ && shift~index1~ >= 0)",
            "{",
            "~Code~",
            "if(lots~index2~ > 0.0)",
            "{",
            "Comment(\"~Comment~\", \" \", DoubleToString(value~index1~, 2));",
            "}",
            "~next~",
            "}",
            "else",
            "{",
            "Comment(\"\");",
            "}",
        };
        // The block number goes into the marker and the comment text: for i = 3 the first value
        // holds "^dRsiPeriod3=14" and the comment is "block 3". In the last value the doubled
        // backslash leaves a backslash and the letter n in the text, not a line break.
        block.params = {
            MakeParam("Rsi", ParamType::Function, ParamScope::Verbatim,
                      "iRSI(NULL,0,^dRsiPeriod" + n + "=14,PRICE_CLOSE,0,current)"),
            MakeParam("Level", ParamType::Double, ParamScope::External, "70"),
            MakeParam("Lots", ParamType::Double, ParamScope::Global, "0.1"),
            MakeParam("Comment", ParamType::String, ParamScope::External, "block " + n),
            MakeParam("Shift", ParamType::Int, ParamScope::Fixed, "1"),
            MakeParam("Code", ParamType::String, ParamScope::FixedCustom, "Print(\"up\");\\nPrint(\"again\");"),
        };
        blocks.push_back(block);
    }
    // Linking waits until all blocks exist, because each one needs the id of the block after it.
    // The successor's call is put together from that id and i + 2, since its callName is not
    // filled in until the next round. For i = 0 this gives the name "Start1()" and the successor
    // "Check2();", which matches the next block's callName plus a semicolon. The last block gets
    // no successor.
    for (int i = 0; i < count; ++i) {
        Block& block = blocks[static_cast<std::size_t>(i)];
        block.shapeId = i + 1;
        block.callName = block.id + std::to_string(block.shapeId) + "()";
        if (i + 1 < count)
            block.successors = {blocks[static_cast<std::size_t>(i) + 1].id + std::to_string(i + 2) + "();"};
    }
    return blocks;
}

}  // namespace vexan_bench
