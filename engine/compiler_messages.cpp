#include "engine/compiler_messages.h"

#include <algorithm>
#include <cctype>

#include "ktco/text.h"

namespace ktfx {

namespace {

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

bool SameNameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ktco::EndsWithNoCase(a, b);
}

}  // namespace

std::vector<SourceSpan> BlockSpans(const std::string& program, const BlockList& blocks) {
    const std::vector<std::string> lines = Lines(program);
    std::vector<SourceSpan> spans;
    for (const Block& block : blocks) {
        if (block.callName.empty()) continue;
        const std::string head = "void " + block.callName;
        const std::string label = "#" + std::to_string(block.shapeId) + ")";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line = Trimmed(lines[i]);
            // An input labelled with the block: "... // Name (Block #id)".
            const auto comment = line.find("//");
            if (comment != std::string::npos && ktco::EndsWithNoCase(line, label) &&
                (line.rfind("input ", 0) == 0 || line.rfind("extern ", 0) == 0 || line.rfind("sinput ", 0) == 0))
                spans.push_back({block.shapeId, block.name, int(i) + 1, int(i) + 1});
            if (line != head) continue;
            // The function runs to the first closing brace back at the left margin.
            std::size_t end = i + 1;
            while (end < lines.size() && lines[end] != "}") ++end;
            spans.push_back({block.shapeId, block.name, int(i) + 1, int(std::min(end, lines.size() - 1)) + 1});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const SourceSpan& a, const SourceSpan& b) { return a.first < b.first; });
    return spans;
}

std::vector<CompilerMessage> ParseCompilerMessages(const std::string& log) {
    std::vector<CompilerMessage> messages;
    for (const std::string& line : Lines(log)) {
        // path(line,col) : error|warning NNN: text
        const auto colon = line.find(") : ");
        if (colon == std::string::npos) continue;
        const auto open = line.rfind('(', colon);
        if (open == std::string::npos) continue;
        const std::string place = line.substr(open + 1, colon - open - 1);
        const auto comma = place.find(',');
        if (comma == std::string::npos) continue;
        CompilerMessage message;
        message.file = line.substr(0, open);
        try {
            message.line = std::stoi(place.substr(0, comma));
            message.column = std::stoi(place.substr(comma + 1));
        } catch (...) {
            continue;
        }
        std::string rest = line.substr(colon + 4);
        if (rest.rfind("error ", 0) == 0) {
            message.error = true;
            rest = rest.substr(6);
        } else if (rest.rfind("warning ", 0) == 0) {
            rest = rest.substr(8);
        } else {
            continue;
        }
        const auto codeEnd = rest.find(':');
        if (codeEnd == std::string::npos) continue;
        message.code = Trimmed(rest.substr(0, codeEnd));
        message.text = Trimmed(rest.substr(codeEnd + 1));
        messages.push_back(std::move(message));
    }
    return messages;
}

void TieToBlocks(std::vector<CompilerMessage>& messages, const std::vector<SourceSpan>& spans,
                 const std::string& sourceName) {
    const std::string name = FileName(sourceName);
    for (CompilerMessage& message : messages) {
        if (!SameNameNoCase(FileName(message.file), name)) continue;
        for (const SourceSpan& span : spans) {
            if (message.line < span.first || message.line > span.last) continue;
            message.shapeId = span.shapeId;
            message.block = span.block;
            break;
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
