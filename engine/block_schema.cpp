/*
 * Keeps a mode's block library and turns a list of blocks into program text. Generation runs in a
 * fixed order: the template is read and checked, each block adds its code to the sections of the
 * OutputSource, Assemble puts those sections in place of the template's placeholders, and unused
 * helpers are dropped. Indent is a separate step on the finished text and relies on its "\r\n"
 * line ends. The remaining methods look up, copy or check blocks by name and type and leave the
 * library unchanged.
 */
#include "engine/block_schema.h"

#include <algorithm>
#include <cstring>

#include "engine/output_source.h"
#include "engine/unused_helpers.h"
#include "ktco/config_file.h"
#include "ktco/exception_co.h"
#include "ktco/list_files.h"
#include "ktco/text.h"
#include "ktco/text_file.h"

namespace ktfx {

void BlockSchema::LoadFolder(const std::string& folder) {
    // Cleared before the folder is listed, so a failed listing leaves an empty library, not the
    // blocks of the previous folder. If a file raises, the blocks read before it stay.
    blocks_.clear();
    std::vector<std::string> files;
    if (!ktco::ListFiles(folder, "*.def", files)) return;
    for (const auto& file : files) AppendFromFile(blocks_, file);
}

void BlockSchema::LoadTemplate(bool mql5, bool script) {
    // Assigned only when reading succeeds: after an exception the previous template text is still
    // there.
    templateText_ = ReadProgramTemplate(templatePath_, mql5, script);
}

std::string ReadProgramTemplate(const std::string& path, bool mql5, bool script) {
    ktco::TextFile file;
    file.OpenRead(path);
    std::string text;
    std::string line;
    while (file.ReadLine(line)) {
        text += line;
        // Every line gets its end, the last one too, because Indent drops a last line without
        // "\r\n".
        text += "\r\n";
    }
    // Done before the placeholders are checked, so one that stands only in the removed handler
    // counts as missing.
    text = ProgramTemplateFor(std::move(text), mql5, script);
    // A truncated or foreign file would give a program without the blocks' code.
    std::string missing;
    for (const char* placeholder :
         {"~properties~", "~globals~", "~locals~", "~prebody~", "~maincall~", "~body~", "~postbody~"}) {
        if (text.find(placeholder) == std::string::npos)
            missing += std::string(missing.empty() ? "" : ", ") + placeholder;
    }
    if (!missing.empty())
        throw ktco::ExceptionCo("The program template '" + path + "' lacks " + missing +
                                ", so the blocks' code would be left out. Restore the template of this mode.");
    return text;
}

namespace {

// Removes the function whose definition starts with signature at the start of a line, with the
// comment lines right above it and one blank line after it; the text stays as it is without one.
void RemoveFunction(std::string& text, const std::string& signature) {
    // Only a match at the start of the text or right after "\n" counts; a mention such as "// void
    // OnTick(" is passed over and the search goes on one character later.
    std::size_t at = 0;
    while ((at = text.find(signature, at)) != std::string::npos && at > 0 && text[at - 1] != '\n') ++at;
    if (at == std::string::npos) return;
    const std::size_t open = text.find('{', at);
    if (open == std::string::npos) return;
    // Braces are counted as plain characters, so those in strings and comments of the handler have
    // to balance as well.
    int depth = 0;
    std::size_t close = open;
    for (; close < text.size(); ++close) {
        if (text[close] == '{') ++depth;
        if (text[close] == '}' && --depth == 0) break;
    }
    // The closing brace was not found: nothing is erased, as the end of the function is unknown.
    if (close >= text.size()) return;
    const auto [begin, end] = FunctionSpan(text, at, close + 1);
    text.erase(begin, end - begin);
}

// Decides whether a script asks for confirmation. A new block type that trades must be added here,
// since the default is false.
bool Trades(const Block& block) {
    switch (block.type) {
        case BlockType::Order:
        case BlockType::OrderMod:
        case BlockType::OrderBuy:
        case BlockType::OrderSell:
        case BlockType::OrderMgm:
        case BlockType::OrderMgm2:
        case BlockType::RiskOrder:
        case BlockType::Martingale:
            return true;
        default:
            return false;
    }
}

// An input of the program: a declaration starting a line with the platform's input keyword.
bool DeclaresInput(const std::string& text, bool mql5) {
    const std::string keyword = mql5 ? "input " : "extern ";
    for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1))
        if (at == 0 || text[at - 1] == '\n') return true;
    // "sinput " contains "input " one character in, but the "s" before it makes the loop reject
    // that match, so it needs a search of its own.
    return mql5 && text.find("\nsinput ") != std::string::npos;
}

}  // namespace

namespace {

ktco::ExceptionCo ProgramTooLarge(const OutputSource& output) {
    return ktco::ExceptionCo("The generated program would pass " + ktco::MegabytesText(output.MaxProgramBytes()) +
                             ". Check block texts that repeat a section's placeholder (~body~, ~globals~, ...) or "
                             "nest braces very deeply.");
}

}  // namespace

std::string ProgramTemplateFor(std::string text, bool mql5, bool script) {
    // In MQL5 one handler serves both kinds and only its name changes; an Expert Advisor gets the
    // template as it is.
    if (mql5) {
        if (script) ktco::ReplaceAll(text, "void OnTick(", "void OnStart(");
    } else {
        RemoveFunction(text, script ? "void OnTick(" : "void OnStart(");
    }
    return text;
}

namespace {

// A generous guess of each section's size: the fragments, a quarter more for substituted
// values, and the function wrapper of every block.
void ReserveSections(const BlockList& blocks, OutputSource& output) {
    // Two bytes a line for "\r\n" and two more for the section: lines of 2 and 3 characters give 2
    // + 4 + 5 = 11.
    auto bytes = [](const std::vector<std::string>& lines) {
        std::size_t total = 2;
        for (const auto& line : lines) total += line.size() + 2;
        return total;
    };
    std::size_t properties = 0, prebody = 0, body = 0, postbody = 0;
    for (const Block& block : blocks) {
        properties += bytes(block.properties);
        prebody += bytes(block.prebody);
        body += bytes(block.body) + 2 * block.callName.size() + 16;
        for (const auto& successor : block.successors) body += successor.size() + 2;
        postbody += bytes(block.postbody);
    }
    auto withRoom = [](std::size_t size) { return size + size / 4; };
    output.Reserve(withRoom(properties), withRoom(prebody), withRoom(body), withRoom(postbody));
}

}  // namespace

void BlockSchema::GenerateProgram(const BlockList& blocks, OutputSource& output, bool mql5, bool script) {
    // Read again for each program, so an edited template file takes effect without reloading the
    // library.
    LoadTemplate(mql5, script);
    GenerateProgram(blocks, output, mql5, script, templateText_);
}

void BlockSchema::GenerateProgram(const BlockList& blocks, OutputSource& output, bool mql5, bool script,
                                  const std::string& templateText) {
    ReserveSections(blocks, output);
    // Shared by all blocks of the program, so a variable name registered by one block is known to
    // those after it.
    VariableRegistry registry;
    for (const Block& block : blocks) {
        // Must be taken before Generate: it marks where this block's code begins in the sections,
        // which RecordFragments needs afterwards.
        const OutputSource::Mark mark = output.MarkSections();
        block.Generate(output, mql5, registry);
        output.RecordFragments(mark, block.shapeId);
    }
    // Placed between the blocks and Assemble on purpose: the globals must be complete to be
    // searched for inputs, and the properties must be added before they are put into the template.
    if (script) {
        if (DeclaresInput(output.Globals(), mql5) || DeclaresInput(templateText, mql5))
            output.AddProperties("#property script_show_inputs");
        if (std::any_of(blocks.begin(), blocks.end(), Trades)) output.AddProperties("#property script_show_confirm");
    }
    Assemble(output, templateText);
    // Works on the assembled text, where the template's functions and the blocks' code stand
    // together.
    output.SetText(DropUnusedHelpers(output.Text(), templateText));
}

void BlockSchema::Assemble(OutputSource& output, const std::string& templateText) {
    // One allocation for the whole program: the sections go in place.
    std::string text;
    text.reserve(templateText.size() + output.Globals().size() + output.Locals().size() + output.MainCall().size() +
                 output.Body().size() + output.Properties().size() + output.Prebody().size() +
                 output.Postbody().size() + 64);
    text = templateText;
    // The order matters: a section holding a later placeholder is expanded too, so a
    // block text that names one many times could multiply the program.
    const std::string nothing, globalIndex = output.IndexText(0), globalPlots = output.PlotText(0);
    // The reverse does not hold: a "~body~" inside the globals is expanded, but a "~globals~"
    // inside a body stays as written, because its turn is over. The pointers refer to strings of
    // output and to the locals above, so output must not change before the loop ends.
    const std::pair<const char*, const std::string*> sections[] = {
        {"~globals~", &output.Globals()},       {"~locals~", &output.Locals()},
        {"~maincall~", &output.MainCall()},     {"~body~", &output.Body()},
        {"~properties~", &output.Properties()}, {"~prebody~", &output.Prebody()},
        {"~postbody~", &output.Postbody()},     {"~next~", &nothing},
        {"~globalindex~", &globalIndex},        {"~globalplots~", &globalPlots}};
    for (const auto& section : sections)
        if (!ktco::ReplaceAll(text, section.first, *section.second, output.MaxProgramBytes()))
            throw ProgramTooLarge(output);
    // Stored only after every replacement succeeded; when the size limit raises, output keeps its
    // former text.
    output.SetText(std::move(text));
}

const std::string& BlockSchema::Indent(int width, OutputSource& output) {
    // A width of zero or less still strips the leading blanks but adds none.
    const std::size_t unit = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::string& text = output.Text();
    std::string indented;
    indented.reserve(text.size() + text.size() / 4);
    std::string blanks;  // the indentation of the deepest level so far
    int level = 0;
    bool lastBlank = false;
    const char* const begin = text.data();
    const char* const finish = begin + text.size();
    const char* line = begin;
    for (;;) {
        // A line ends at "\r\n"; a lone "\n" belongs to the line, and an unterminated
        // last line is dropped.
        const char* end = line;
        for (;;) {
            end = static_cast<const char*>(std::memchr(end, '\n', static_cast<std::size_t>(finish - end)));
            // In "a\nb\r\n" the first "\n" has no "\r" before it, so the search goes on and the
            // line is "a\nb".
            if (!end || (end > line && end[-1] == '\r')) break;
            ++end;
        }
        if (!end) break;
        const char* lineEnd = end - 1;  // the "\r"
        const char* first = line;
        while (first < lineEnd && *first == ' ') ++first;
        const std::size_t length = static_cast<std::size_t>(lineEnd - first);
        // A run of blank lines (empty sections of the template) reads as one.
        const bool blank = length == 0;
        if (blank && lastBlank) {
            line = end + 1;
            continue;
        }
        lastBlank = blank;
        // A line counts once, however many braces it holds, and one with both kinds, such as "}
        // else {", leaves the level alone.
        const bool opens = std::memchr(first, '{', length) != nullptr;
        const bool closes = std::memchr(first, '}', length) != nullptr;
        // Lowered before the line is written and raised after it, so both brace lines stand at the
        // outer level. With width 4, "if (a) {", "b();" and "}" get 0, 4 and 0 blanks.
        if (closes && !opens) --level;
        // Surplus closing braces can take the level below zero; such lines get no blanks, and the
        // test keeps the cast below from wrapping around.
        if (level > 0 && unit > 0) {
            const std::size_t depth = static_cast<std::size_t>(level) * unit;
            if (blanks.size() < depth) blanks.resize(depth, ' ');
            indented.append(blanks, 0, depth);
        }
        indented.append(first, length);
        indented += "\r\n";
        // Deep nesting indents every line further: bounded like the substitutions.
        if (indented.size() > output.MaxProgramBytes()) throw ProgramTooLarge(output);
        if (opens && !closes) ++level;
        line = end + 1;
    }
    // Comes last, since text, begin and line all point into the string that is replaced here.
    output.SetText(std::move(indented));
    return output.Text();
}

std::vector<std::string> BlockSchema::NamesOfType(BlockType type) const {
    std::vector<std::string> names;
    for (const Block& block : blocks_)
        if (block.type == type) names.push_back(block.name);
    return names;
}

std::vector<std::string> BlockSchema::EventBlockNames() const { return NamesOfType(BlockType::OnEvent); }

// The counterpart of EventBlockNames: each library block is in exactly one of the two lists.
std::vector<std::string> BlockSchema::ActionBlockNames() const {
    std::vector<std::string> names;
    for (const Block& block : blocks_)
        if (block.type != BlockType::OnEvent) names.push_back(block.name);
    return names;
}

// Gives the first match in list order, or null. The pointer leads into blocks_, so it must not be
// kept across LoadFolder.
const Block* BlockSchema::FindByName(const std::string& name) const {
    for (const Block& block : blocks_)
        if (block.name == name) return &block;
    return nullptr;
}

bool BlockSchema::CanDelete(const std::string& name) const {
    const Block* block = FindByName(name);
    // A name that is not in the library counts as deletable.
    return !block || block->builtin != 1;
}

// Appends to what target already holds; callers wanting only these blocks pass an empty list.
void BlockSchema::CopiesOfType(BlockType type, BlockList& target) const {
    for (const Block& block : blocks_)
        if (block.type == type) target.push_back(block);
}

void BlockSchema::CopiesOfAll(BlockList& target) const { target.insert(target.end(), blocks_.begin(), blocks_.end()); }

std::string BlockSchema::BlockText(const std::string& name) const {
    const Block* block = FindByName(name);
    // An unknown name gives an empty text, not an exception.
    return block ? block->ToText() : std::string();
}

void BlockSchema::CheckImport(const BlockList& list, int mode) const {
    auto wrongMode = [](const Block& block) {
        return ktco::ExceptionCo(block.name + " - block should be imported into mode:\n[" + block.ModeName() + "]");
    };
    // The list is checked by itself first, so a bad or repeated name is reported before any clash
    // with the library or a wrong mode.
    for (auto block = list.begin(); block != list.end(); ++block) {
        CheckNewBlockName(block->name);
        for (auto earlier = list.begin(); earlier != block; ++earlier)
            if (earlier->name == block->name)
                throw ktco::ExceptionCo(block->name + " - block with this name is imported twice.");
    }
    for (const Block& block : list) {
        // Goes from the last library block back, and the mode is tested after the first name
        // comparison. With library A, B and an import A of another mode, B does not match and the
        // mode is reported; an import B of another mode is reported as a taken name.
        for (auto library = blocks_.rbegin(); library != blocks_.rend(); ++library) {
            if (library->name == block.name)
                throw ktco::ExceptionCo(library->name + " - block with this name already exists.");
            if (block.genmode != mode) throw wrongMode(block);
        }
        // An empty library has nothing to compare names with, but the mode still matters.
        if (blocks_.empty() && block.genmode != mode) throw wrongMode(block);
    }
}

}  // namespace ktfx
