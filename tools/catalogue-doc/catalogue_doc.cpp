#include "catalogue_doc.h"

#include <set>
#include <sstream>

#include "engine/block_schema.h"
#include "engine/palette.h"
#include "ktco/text.h"
#include "settings/generator_mode.h"

namespace vexan_catalogue {

namespace {

const char* const kModeTitles[] = {
    "Expert Advisors and Scripts, MetaTrader 4 (ea4)",
    "Custom Indicators, MetaTrader 4 (ci4)",
    "Expert Advisors and Scripts, MetaTrader 5 (ea5)",
    "Custom Indicators, MetaTrader 5 (ci5)",
};

// One table cell: a pipe would end the cell and a line end the row.
std::string Cell(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\r')
            continue;
        else if (c == '\n')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

void WriteBlock(std::ostringstream& out, const ktfx::Block& block) {
    out << "#### " << block.name << "\n\n";
    const bool blank = block.desc.find_first_not_of(" \t") == std::string::npos;
    out << (blank ? "(no description)" : block.desc) << "\n\n";
    if (block.params.empty()) {
        out << "No parameters.\n\n";
        return;
    }
    out << "| Parameter | Type | Default | Accepted values | Category |\n";
    out << "|---|---|---|---|---|\n";
    for (const ktfx::Param& param : block.params) {
        std::string accepted;
        for (std::size_t i = 0; i < param.acceptedValues.size(); ++i)
            accepted += (i ? ", " : "") + param.acceptedValues[i];
        out << "| " << Cell(param.name) << " | " << ktfx::ParamTypeText(param.type) << " | " << Cell(param.value)
            << " | " << Cell(accepted) << " | " << Cell(param.category) << " |\n";
    }
    out << "\n";
}

}  // namespace

std::string CatalogueMarkdown(const std::string& dataDir) {
    std::ostringstream out;
    out << "# Block catalogue\n\n"
        << "The blocks shipped with Vexan, per generator mode and palette category. Generated from\n"
        << "`data/current_v7/<mode>/defs/*.def`; do not edit by hand, run `" << kRegenerateCommand << "`.\n\n";
    for (int mode = 0; mode < 4; ++mode) {
        const std::string token = vexan::ModeToken(mode);
        ktfx::BlockSchema schema;
        schema.LoadFolder(ktco::PathJoin(ktco::PathJoin(ktco::PathJoin(dataDir, "current_v7"), token), "defs"));
        out << "## " << kModeTitles[mode] << "\n\n";

        std::set<ktfx::BlockType> shown;
        for (const ktfx::PaletteGroup& group : ktfx::PaletteContents(schema, mode)) {
            out << "### " << group.category.label << "\n\n";
            shown.insert(group.category.types.begin(), group.category.types.end());
            std::set<std::string> written;
            for (const ktfx::PaletteEntry& entry : group.entries) {
                if (!written.insert(entry.name).second) continue;
                if (const ktfx::Block* block = schema.FindByName(entry.name)) WriteBlock(out, *block);
            }
            if (written.empty())
                out << (group.category.userOnly ? "The user's own blocks; none ship.\n\n" : "No blocks yet.\n\n");
        }
        bool heading = false;
        for (const ktfx::Block& block : schema.Blocks()) {
            if (shown.count(block.type)) continue;
            if (!heading) out << "### Not shown in the palette of this mode\n\n";
            heading = true;
            WriteBlock(out, block);
        }
    }
    std::string text = out.str();
    while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
    return text;
}

}  // namespace vexan_catalogue
