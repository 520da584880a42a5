#include "engine/block_schema.h"

#include "engine/output_source.h"
#include "ktco/config_file.h"
#include "ktco/exception_co.h"
#include "ktco/list_files.h"
#include "ktco/text.h"
#include "ktco/text_file.h"

namespace ktfx {

void BlockSchema::LoadFolder(const std::string& folder) {
    blocks_.clear();
    std::vector<std::string> files;
    if (!ktco::ListFiles(folder, "*.def", files)) return;
    for (const auto& file : files) AppendFromFile(blocks_, file);
}

void BlockSchema::LoadTemplate(bool mql5, bool script) {
    ktco::TextFile file;
    file.OpenRead(templatePath_);
    std::string text;
    std::string line;
    while (file.ReadLine(line)) {
        text += line;
        text += "\r\n";
    }
    if (mql5 && script) ktco::ReplaceAll(text, "void OnTick(", "void OnStart(");
    templateText_ = std::move(text);
}

void BlockSchema::GenerateProgram(const BlockList& blocks, OutputSource& output, bool mql5, bool script) {
    LoadTemplate(mql5, script);
    VariableRegistry registry;
    for (const Block& block : blocks) block.Generate(output, mql5, registry);
    Assemble(output, templateText_);
}

void BlockSchema::Assemble(OutputSource& output, const std::string& templateText) {
    std::string text = templateText;
    // The order matters: a section holding a later placeholder is expanded too.
    ktco::ReplaceAll(text, "~globals~", output.Globals());
    ktco::ReplaceAll(text, "~locals~", output.Locals());
    ktco::ReplaceAll(text, "~maincall~", output.MainCall());
    ktco::ReplaceAll(text, "~body~", output.Body());
    ktco::ReplaceAll(text, "~properties~", output.Properties());
    ktco::ReplaceAll(text, "~prebody~", output.Prebody());
    ktco::ReplaceAll(text, "~postbody~", output.Postbody());
    ktco::ReplaceAll(text, "~next~", "");
    ktco::ReplaceAll(text, "~globalindex~", output.IndexText(0));
    output.SetText(std::move(text));
}

const std::string& BlockSchema::Indent(int width, OutputSource& output) {
    const std::string unit(width > 0 ? static_cast<std::size_t>(width) : 0, ' ');
    const std::string& text = output.Text();
    std::string indented;
    indented.reserve(text.size() + text.size() / 4);
    int level = 0;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) break;  // an unterminated last line is dropped
        auto first = text.find_first_not_of(' ', start);
        if (first == std::string::npos || first > end) first = end;
        const auto open = text.find('{', first);
        const auto close = text.find('}', first);
        const bool opens = open < end;
        const bool closes = close < end;
        if (closes && !opens) --level;
        for (int i = 0; i < level; ++i) indented += unit;
        indented.append(text, first, end - first);
        indented += "\r\n";
        if (opens && !closes) ++level;
        start = end + 2;
    }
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

std::vector<std::string> BlockSchema::ActionBlockNames() const {
    std::vector<std::string> names;
    for (const Block& block : blocks_)
        if (block.type != BlockType::OnEvent) names.push_back(block.name);
    return names;
}

const Block* BlockSchema::FindByName(const std::string& name) const {
    for (const Block& block : blocks_)
        if (block.name == name) return &block;
    return nullptr;
}

bool BlockSchema::CanDelete(const std::string& name) const {
    const Block* block = FindByName(name);
    return !block || block->builtin != 1;
}

void BlockSchema::CopiesOfType(BlockType type, BlockList& target) const {
    for (const Block& block : blocks_)
        if (block.type == type) target.push_back(block);
}

void BlockSchema::CopiesOfAll(BlockList& target) const { target.insert(target.end(), blocks_.begin(), blocks_.end()); }

std::string BlockSchema::BlockText(const std::string& name) const {
    const Block* block = FindByName(name);
    return block ? block->ToText() : std::string();
}

void BlockSchema::CheckImport(const BlockList& list, int mode) const {
    for (const Block& block : list) {
        CheckBlockFileName(block.name);
        for (auto library = blocks_.rbegin(); library != blocks_.rend(); ++library)
            if (library->name == block.name)
                throw ktco::ExceptionCo(library->name + " - block with this name already exists.");
        if (block.genmode != mode)
            throw ktco::ExceptionCo(block.name + " - block should be imported into mode:\n[" + block.ModeName() + "]");
    }
}

}  // namespace ktfx
