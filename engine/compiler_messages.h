#pragma once

// MetaEditor's messages tied to the blocks they come from: the lines of the generated program
// each block wrote, and the log's "file(line,col) : error NNN:
// text" lines read against them.

#include <string>
#include <vector>

#include "engine/block_schema.h"
#include "engine/output_source.h"

namespace ktfx {

// Lines of a program (1-based, inclusive) one block wrote.
struct SourceSpan {
    int shapeId = 0;
    std::string block;
    int first = 0;
    int last = 0;
};

// The function of every block that has one, the input declarations labelled with the block's
// "#id" and, given the generation's output, the lines each block added to the properties,
// globals, locals, initialisation and de-initialisation; in the program's order.
std::vector<SourceSpan> BlockSpans(const std::string& program, const BlockList& blocks,
                                   const OutputSource* output = nullptr);

// The span that holds a line of the program, or none.
const SourceSpan* SpanOfLine(const std::vector<SourceSpan>& spans, int line);

struct CompilerMessage {
    std::string file;
    int line = 0;
    int column = 0;
    bool error = false;
    std::string code;
    std::string text;
    int shapeId = 0;  // 0: no block wrote that line (a template helper, an included file)
    std::string block;
};

// The diagnostics of a decoded log, in order; information and summary lines are left out.
std::vector<CompilerMessage> ParseCompilerMessages(const std::string& log);

// Ties the messages about sourceName (the generated file's name, any folder) to the spans.
void TieToBlocks(std::vector<CompilerMessage>& messages, const std::vector<SourceSpan>& spans,
                 const std::string& sourceName);

// "block "Name" (#id): error NNN: text", or "line N: error NNN: text" for a line no block wrote.
std::string TiedText(const CompilerMessage& message);

}  // namespace ktfx
