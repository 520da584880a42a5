/*
 * Reads the text form of a sample diagram and lays it out as shapes. The parser goes line by line
 * into a plain list of blocks, checking form and repeated labels; whether arrow targets, block
 * names and parameters exist is settled when the diagram is built. Building ranks the blocks by
 * distance from the first one, creates the shapes, places them on a grid once their sizes are
 * known, then adds the arrows and the note. Errors leave as exceptions.
 */
#include "sample_source.h"

#include <algorithm>
#include <map>
#include <queue>

#include "engine/block.h"
#include "ktco/exception_co.h"

namespace vexan {

namespace {

std::string Trim(const std::string& text) {
    // The \r is in the set so that lines ending in \r\n parse like those ending in \n.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Without a window there are no font metrics: an average glyph of 0.6 em and lines of 1.5 em
// give boxes close to what the canvas fits, so the layout holds when a window refits them.
class EstimatedMeasurer : public TextMeasurer {
public:
    TextExtent Measure(const std::string& text, const Font& font) const override {
        // Points become pixels at 96 to the inch: 12 points give an em of 16, so "ab\nabcd"
        // measures int(0.6 * 16 * 4) = 38 wide and int(1.5 * 16 * 2) = 48 high.
        const double em = font.PointSize() * 96.0 / 72.0;
        size_t longest = 0, lines = 1, current = 0;
        for (const char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one per UTF-8 character
                longest = std::max(longest, ++current);
            }
        }
        return {int(0.6 * em * double(longest)), int(1.5 * em * double(lines)), int(1.5 * em)};
    }
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw ktco::ExceptionCo("line " + std::to_string(line) + ": " + what);
}

}  // namespace

SampleSource ParseSampleSource(const std::string& text) {
    SampleSource source;
    bool inDescription = true;
    int lineNumber = 0;
    size_t start = 0;
    // The <= lets empty text, or what follows a final newline, count as one empty line. After the
    // last line start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            // Blank lines above the first comment do not end the description; the first one after
            // it does.
            if (!source.description.empty()) inDescription = false;
            continue;
        }
        if (line[0] == '#') {
            if (inDescription) {
                const std::string words = Trim(line.substr(1));
                if (!source.description.empty()) source.description += ' ';
                source.description += words;
            }
            continue;
        }
        inDescription = false;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) Fail(lineNumber, "a block line needs \"[label] Block name\"");
            SampleBlock block;
            block.label = Trim(line.substr(1, close - 1));
            block.blockName = Trim(line.substr(close + 1));
            block.line = lineNumber;
            if (block.label.empty() || block.blockName.empty())
                Fail(lineNumber, "a block line needs \"[label] Block name\"");
            // Labels must be unique: arrows find their block by label alone, and a map built from
            // repeated ones would keep just the last.
            for (const SampleBlock& other : source.blocks)
                if (other.label == block.label) Fail(lineNumber, "the label \"" + block.label + "\" is used twice");
            source.blocks.push_back(std::move(block));
            continue;
        }
        if (source.blocks.empty()) Fail(lineNumber, "values and arrows belong after a \"[label] Block name\" line");
        SampleBlock& block = source.blocks.back();
        // Tested before the '=' search, so an arrow to a label containing '=' is not read as a
        // value.
        if (line.rfind("->", 0) == 0) {
            const std::string target = Trim(line.substr(2));
            if (target.empty()) Fail(lineNumber, "an arrow needs a label");
            block.arrows.push_back(target);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) Fail(lineNumber, "expected \"Parameter = value\", \"-> label\" or \"[label] Block\"");
        // The first '=' splits the line, so "Note = a=b" keeps "a=b" as the value. An empty value
        // is accepted.
        block.values.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    if (source.blocks.empty()) throw ktco::ExceptionCo("the source has no blocks");
    return source;
}

// The source needs at least one block, since layer[0] is set unconditionally. Errors in arrows and
// values name the block's line, the only one kept.
Diagram BuildSampleDiagram(const SampleSource& source, const ktfx::BlockSchema& library) {
    std::map<std::string, size_t> byLabel;
    for (size_t i = 0; i < source.blocks.size(); ++i) byLabel[source.blocks[i].label] = i;
    // Every arrow, also those of blocks the start does not reach.
    for (const SampleBlock& block : source.blocks)
        for (const std::string& target : block.arrows)
            if (byLabel.count(target) == 0) Fail(block.line, "no block has the label \"" + target + "\"");

    // Layers by the shortest arrow path from the start; blocks no arrow reaches (free custom
    // code) go into a last layer.
    std::vector<int> layer(source.blocks.size(), -1);
    std::queue<size_t> pending;
    layer[0] = 0;
    pending.push(0);
    int deepest = 0;
    while (!pending.empty()) {
        const size_t i = pending.front();
        pending.pop();
        for (const std::string& target : source.blocks[i].arrows) {
            const auto found = byLabel.find(target);
            // A negative layer means not reached yet. The first visit comes by a shortest path and
            // is final, so cycles end: with start -> a, start -> b, a -> b, b stays in layer 1.
            if (layer[found->second] < 0) {
                layer[found->second] = layer[i] + 1;
                deepest = std::max(deepest, layer[i] + 1);
                pending.push(found->second);
            }
        }
    }
    for (int& l : layer)
        if (l < 0) l = deepest + 1;

    constexpr double kLeft = 40, kTop = 40, kRow = 100;
    std::map<int, int> used;  // blocks placed per layer so far
    const EstimatedMeasurer measurer;
    Diagram diagram;
    std::vector<ShapeId> ids(source.blocks.size());
    std::vector<Shape> shapes;
    for (size_t i = 0; i < source.blocks.size(); ++i) {
        const SampleBlock& sample = source.blocks[i];
        const ktfx::Block* found = library.FindByName(sample.blockName);
        if (!found) Fail(sample.line, "no block is named \"" + sample.blockName + "\"");
        const bool start = i == 0;
        if (start != (found->type == ktfx::BlockType::OnEvent))
            Fail(sample.line, start ? "the first block must be a start block" : "only the first block may be a start block");
        ktfx::Block block = *found;
        for (const auto& value : sample.values) {
            const bool known = std::any_of(block.params.begin(), block.params.end(),
                                           [&](const ktfx::Param& p) { return p.name == value.first; });
            if (!known) Fail(sample.line, "\"" + sample.blockName + "\" has no parameter \"" + value.first + "\"");
            block.SetParamValue(value.first, value.second);
        }
        // Shapes start at {0, 0} because the column width depends on the widest of them, known
        // only after this loop.
        shapes.push_back(
            Shape::NewBlock(start ? ShapeKind::RLogic : ShapeKind::Logic, block.name, block.ToText(), {0, 0}, &measurer));
    }
    // Columns as wide as the widest block and a gap, so long names never reach the next one.
    double column = 230;
    for (const Shape& shape : shapes) column = std::max(column, shape.Size().x + 60);
    // A layer with many blocks wraps into rows of kPerRow, so the diagram stays about a screen wide.
    constexpr int kPerRow = 4;
    std::map<int, int> inLayer;
    for (int l : layer) ++inLayer[l];
    std::map<int, int> firstRow;  // the row each layer starts at
    int rows = 0;
    // The map runs through the layers in ascending order, so rows add up downwards: layers of 1, 5
    // and 2 blocks take 1, 2 and 1 rows and start at rows 0, 1 and 3.
    for (const auto& [l, count] : inLayer) {
        firstRow[l] = rows;
        rows += (count + kPerRow - 1) / kPerRow;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const int place = used[layer[i]]++;
        // A wrapped row sits half a column over, so no arrow into it seems to come from the box above.
        const int wrap = place / kPerRow;
        // With columns of 230, place 5 is column 1 of wrapped row 1: x = 40 + 230 * 1.5 = 385.
        shapes[i].SetPosition(
            {kLeft + column * (place % kPerRow + (wrap % 2) * 0.5), kTop + kRow * (firstRow[layer[i]] + wrap)});
        ids[i] = diagram.AddShape(std::move(shapes[i])).Id();
    }
    // Arrows wait until every block has its id, since they may point to blocks further down. The
    // check at the top ensures that at() finds each label.
    for (size_t i = 0; i < source.blocks.size(); ++i)
        for (const std::string& target : source.blocks[i].arrows)
            diagram.AddShape(Shape::NewArrow(ids[i], ids[byLabel.at(target)]));
    if (!source.description.empty()) {
        // The note wraps at about forty characters.
        std::string note, line;
        size_t from = 0;
        while (from < source.description.size()) {
            size_t to = source.description.find(' ', from);
            if (to == std::string::npos) to = source.description.size();
            const std::string word = source.description.substr(from, to - from);
            from = to + 1;
            // The 1 is the joining space: 35 characters and a word of 4 make 40 and stay together,
            // a word of 5 starts a new line. A longer word than 40 is never split.
            if (!line.empty() && line.size() + 1 + word.size() > 40) {
                note += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        note += line;
        int widest = 0;
        // The extra column leaves room for wrapped rows, which reach half a column further right.
        // If the fullest layer has 2 blocks, widest is 3 and the note starts at 40 + 230 * 3 + 40
        // = 770.
        for (const auto& entry : used) widest = std::max(widest, std::min(entry.second, kPerRow) + 1);
        diagram.AddShape(Shape::NewNote(note, {kLeft + column * widest + 40, kTop}, &measurer));
    }
    return diagram;
}

}  // namespace vexan
