/*
 * Traces the lines of a generated program back to the diagram blocks that wrote them, so that a
 * compiler diagnostic can name a block. BlockSpans finds the line ranges by searching the finished
 * text for labelled inputs, block functions and section fragments, then sorts and merges them.
 * ParseCompilerMessages turns the log into records that know only a file and a position.
 * TieToBlocks joins the two by line number and has to run before TiedText, which otherwise can
 * give only the line.
 */
#include "engine/compiler_messages.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ktco/text.h"

namespace ktfx {

namespace {

// Keeps the empty piece after a final line end, unlike LineViews: "a\n" gives "a" and "", and an
// empty text gives one empty line. The parser skips such lines because they hold no position.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(std::string text) {
    ktco::Trim(text, ' ');
    ktco::Trim(text, '\t');
    return text;
}

// The last part of a Windows or Unix path.
std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The equal length turns the suffix test into a comparison of whole names, so "test.mq5" does not
// match "mytest.mq5".
bool SameNameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ktco::EndsWithNoCase(a, b);
}

}  // namespace

namespace {

// The lines of a program as views into it, without their line ends.
std::vector<std::string_view> LineViews(const std::string& text) {
    // The views point into text, so they hold only while the caller keeps that string alive and
    // unchanged. Blank lines are kept, so index i stays line i + 1 of the program.
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view TrimmedView(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // A line of blanks becomes an empty view, which is how FindLines and FragmentLines recognise
    // it.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The block id an input's comment ends with: "... // Period (RSI Below #3)" gives 3.
int InputLabelId(std::string_view line) {
    if (!(StartsWith(line, "input ") || StartsWith(line, "extern ") || StartsWith(line, "sinput ")) ||
        line.find("//") == std::string_view::npos || line.size() < 3 || line.back() != ')')
        return 0;
    const auto hash = line.rfind('#');
    // At least one character must stand between the hash and the closing parenthesis. "(#)" gives
    // 0, which BlockSpans takes as no label.
    if (hash == std::string_view::npos || hash + 2 >= line.size()) return 0;
    int id = 0;
    for (std::size_t i = hash + 1; i + 1 < line.size(); ++i) {
        // The bound is tested before the multiplication, so the largest result is 100000000 * 10 +
        // 9, which still fits a 32-bit int.
        if (line[i] < '0' || line[i] > '9' || id > 100000000) return 0;
        id = id * 10 + (line[i] - '0');
    }
    return id;
}

// A section text as it reads in the program: the placeholders expanded after the sections
// went in, then its non-blank lines trimmed.
std::vector<std::string> FragmentLines(std::string text, const OutputSource& output) {
    ktco::ReplaceAll(text, "~next~", "");
    ktco::ReplaceAll(text, "~globalindex~", output.IndexText(0));
    ktco::ReplaceAll(text, "~globalplots~", output.PlotText(0));
    std::vector<std::string> lines;
    for (std::string_view line : LineViews(text)) {
        line = TrimmedView(line);
        // Copied into strings because the views point into the local text, which ends with this
        // call.
        if (!line.empty()) lines.emplace_back(line);
    }
    return lines;
}

// The first place from `from` where the lines follow one another (blank lines between them
// allowed, as indentation folds blank runs): the first and last line index, or none.
std::optional<std::pair<std::size_t, std::size_t>> FindLines(const std::vector<std::string_view>& trimmed,
                                                             const std::vector<std::string>& lines, std::size_t from) {
    // Needs at least one line to look for, since front() is read at once. With the lines "a", "b"
    // and the program "a", "", "b", the result is 0 and 2; a mismatch starts over one line further
    // down.
    for (std::size_t first = from; first < trimmed.size(); ++first) {
        if (trimmed[first] != lines.front()) continue;
        std::size_t at = first, matched = 1;
        while (matched < lines.size()) {
            ++at;
            while (at < trimmed.size() && trimmed[at].empty()) ++at;
            if (at >= trimmed.size() || trimmed[at] != lines[matched]) break;
            ++matched;
        }
        if (matched == lines.size()) return std::make_pair(first, at);
    }
    return std::nullopt;
}

}  // namespace

std::vector<SourceSpan> BlockSpans(const std::string& program, const BlockList& blocks, const OutputSource* output) {
    const std::vector<std::string_view> lines = LineViews(program);
    std::vector<std::string_view> trimmed(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) trimmed[i] = TrimmedView(lines[i]);

    // The keys are views into the callName strings of blocks, which outlive this map. When two
    // blocks share a name or an id, emplace keeps the first.
    std::unordered_map<std::string_view, const Block*> byHead;  // "Rsi3()" of "void Rsi3()"
    std::unordered_map<int, const Block*> byId;
    for (const Block& block : blocks) {
        byId.emplace(block.shapeId, &block);
        if (!block.callName.empty()) byHead.emplace(block.callName, &block);
    }
    std::vector<SourceSpan> spans;
    auto add = [&](const Block& block, std::size_t first, std::size_t last) {
        spans.push_back({block.shapeId, block.name, int(first) + 1, int(last) + 1});
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed[i];
        if (const int id = InputLabelId(line)) {
            const auto block = byId.find(id);
            if (block != byId.end()) add(*block->second, i, i);
            continue;
        }
        if (!StartsWith(line, "void ")) continue;
        // The rest of the line must equal the call name exactly, so a declaration such as "void
        // Rsi3();" is not taken for the function.
        const auto block = byHead.find(line.substr(5));
        if (block == byHead.end()) continue;
        // The function runs to the first closing brace back at the left margin.
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end] != "}") ++end;
        // The brace is looked for in the untrimmed lines, so indented closing braces do not end
        // the function. Without a match, end is one past the last line and is clamped back.
        add(*block->second, i, std::min(end, lines.size() - 1));
    }
    if (output) {
        // Each section's fragments stand in the program in the order they were added.
        std::size_t cursor[5] = {};
        for (const OutputSource::Fragment& fragment : output->Fragments()) {
            const auto block = byId.find(fragment.shapeId);
            if (block == byId.end()) continue;
            const std::vector<std::string> text = FragmentLines(
                output->SectionText(fragment.section).substr(fragment.begin, fragment.end - fragment.begin), *output);
            // A fragment of blanks only has nothing to find, and FindLines must not get an empty
            // list.
            if (text.empty()) continue;
            std::size_t& from = cursor[int(fragment.section)];
            const auto found = FindLines(trimmed, text, from);
            if (!found) continue;
            add(*block->second, found->first, found->second);
            // The next search in this section starts below the match, so two blocks that added the
            // same text get successive places. A fragment that is not found leaves the cursor
            // where it was.
            from = found->second + 1;
        }
    }
    // On a shared first line the longer span comes first, so the merge below meets the enclosing
    // span before the one inside it.
    std::sort(spans.begin(), spans.end(), [](const SourceSpan& a, const SourceSpan& b) {
        return a.first != b.first ? a.first < b.first : a.last > b.last;
    });
    // An input is also in its block's globals: one span for lines already covered.
    std::vector<SourceSpan> merged;
    for (SourceSpan& span : spans) {
        // Touching counts as well as overlapping: 5 to 7 and 8 to 8 of one block become 5 to 8.
        // Only the span just before is compared, so one of another block in between keeps them
        // apart.
        if (!merged.empty() && merged.back().shapeId == span.shapeId && span.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, span.last);
            continue;
        }
        merged.push_back(std::move(span));
    }
    return merged;
}

std::vector<CompilerMessage> ParseCompilerMessages(const std::string& log) {
    std::vector<CompilerMessage> messages;
    for (const std::string& line : Lines(log)) {
        // path(line,col) : error|warning NNN: text
        const auto colon = line.find(") : ");
        if (colon == std::string::npos) continue;
        // Searching backwards from the position's end passes over parentheses in folder names, as
        // in "C:\Data (x86)\a.mq5(12,5) : ".
        const auto open = line.rfind('(', colon);
        if (open == std::string::npos) continue;
        const std::string place = line.substr(open + 1, colon - open - 1);
        const auto comma = place.find(',');
        if (comma == std::string::npos) continue;
        CompilerMessage message;
        message.file = line.substr(0, open);
        // std::stoi throws when a part does not start with a number or does not fit an int; such a
        // line is no diagnostic and is skipped.
        try {
            message.line = std::stoi(place.substr(0, comma));
            message.column = std::stoi(place.substr(comma + 1));
        } catch (...) {
            continue;
        }
        // Skips the four characters of ") : ", leaving for example "error 100: text".
        std::string rest = line.substr(colon + 4);
        if (rest.rfind("error ", 0) == 0) {
            message.error = true;
            rest = rest.substr(6);
        } else if (rest.rfind("warning ", 0) == 0) {
            rest = rest.substr(8);
        } else {
            continue;
        }
        // The first colon ends the code, so colons in the message text itself survive.
        const auto codeEnd = rest.find(':');
        if (codeEnd == std::string::npos) continue;
        message.code = Trimmed(rest.substr(0, codeEnd));
        message.text = Trimmed(rest.substr(codeEnd + 1));
        messages.push_back(std::move(message));
    }
    return messages;
}

// Where spans of different blocks overlap, the first in the list wins. The pointer is into spans
// and lasts only as long as that vector is unchanged.
const SourceSpan* SpanOfLine(const std::vector<SourceSpan>& spans, int line) {
    for (const SourceSpan& span : spans)
        if (line >= span.first && line <= span.last) return &span;
    return nullptr;
}

void TieToBlocks(std::vector<CompilerMessage>& messages, const std::vector<SourceSpan>& spans,
                 const std::string& sourceName) {
    const std::string name = FileName(sourceName);
    for (CompilerMessage& message : messages) {
        // The line numbers of an included file have nothing to do with the program's spans, so its
        // messages keep shapeId 0.
        if (!SameNameNoCase(FileName(message.file), name)) continue;
        if (const SourceSpan* span = SpanOfLine(spans, message.line)) {
            message.shapeId = span->shapeId;
            message.block = span->block;
        }
    }
}

std::string TiedText(const CompilerMessage& message) {
    const std::string where = message.shapeId != 0
                                  ? "block \"" + message.block + "\" (#" + std::to_string(message.shapeId) + ")"
                                  : "line " + std::to_string(message.line);
    return where + ": " + (message.error ? "error " : "warning ") + message.code + ": " + message.text;
}

}  // namespace ktfx
