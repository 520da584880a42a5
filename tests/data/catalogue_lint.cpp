/*
 * Checks the shipped block definitions of a mode and returns the problems found as lines of text.
 * LintShippedMode drives the rest: it gives the raw text of each definition file to
 * LintDefinitionText, loads the blocks for LintBlock, collects the block names used in the
 * template diagrams, and passes blocks and names to LintMode. The raw text shows what loading
 * hides, such as line ends, keys that are not read and unknown type words; the loaded block shows
 * whether its values and code fragments fit together. Problems are collected and not thrown, so
 * one run reports many.
 */
#include "catalogue_lint.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "diagram/diagram_file.h"
#include "engine/call_arguments.h"
#include "engine/palette.h"
#include "indicator_signatures.h"
#include "ktco/config_file.h"
#include "ktco/exception_co.h"
#include "ktco/list_files.h"
#include "ktco/text.h"
#include "settings/generator_mode.h"

namespace vexan_test {

namespace {

// Empty text counts as blank, so a missing description or category is caught by the same test.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

bool IsIdentifier(const std::string& text) {
    // The cast matters: the character functions are undefined for negative values, which bytes
    // above 0x7f have where char is signed.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// "~word~" runs in the fragment, left to right; a "~" not starting one is skipped.
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    std::string::size_type at = text.find('~');
    while (at != std::string::npos) {
        const auto end = text.find('~', at + 1);
        if (end == std::string::npos) break;
        const std::string word = text.substr(at + 1, end - at - 1);
        if (IsIdentifier(word)) {
            found.push_back(word);
            at = text.find('~', end + 1);
        } else {
            // The closing ~ may itself open a placeholder. In "a ~ b ~id~" the run " b " is no
            // identifier, so the search goes on from its second ~ and finds id. After a match it
            // goes on behind the closing ~ instead.
            at = end;
        }
    }
    return found;
}

// These words may stand in a fragment without a parameter of that id: next, index1 to index4,
// plot1 to plot4, and those eight with plus added, such as index2plus.
bool IsEnginePlaceholder(const std::string& word) {
    if (word == "next") return true;
    for (const char* index : {"index1", "index2", "index3", "index4", "plot1", "plot2", "plot3", "plot4"})
        if (word == index || word == std::string(index) + "plus") return true;
    return false;
}

// Why the name cannot be a file name on Windows or Linux, or "".
std::string FileNameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    // Read as unsigned, since a UTF-8 byte from 0x80 up could otherwise be negative and pass for a
    // control character.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "the name holds a control character";
        if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
            return std::string("the name holds '") + static_cast<char>(c) + "', which a file name cannot have";
    }
    // The name cannot be empty here because of the first check, so back() is valid.
    if (name.back() == '.' || name.back() == ' ') return "the name ends in a dot or a blank";
    // Windows reserves device names with an extension too, so only the part before the first dot
    // counts, without trailing blanks and in capitals: "con .x" is compared as "CON". A name
    // without a dot is taken whole.
    std::string stem = name.substr(0, name.find('.'));
    ktco::TrimRight(stem, ' ');
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    static const std::set<std::string> reserved = [] {
        std::set<std::string> names{"CON", "PRN", "AUX", "NUL"};
        for (char digit = '1'; digit <= '9'; ++digit) {
            names.insert(std::string("COM") + digit);
            names.insert(std::string("LPT") + digit);
        }
        return names;
    }();
    if (reserved.count(stem)) return "'" + stem + "' is a reserved device name on Windows";
    return std::string();
}

std::string ModeToken(int mode) {
    // An unknown mode number still gets a readable prefix, such as "mode 9", so its problems can
    // be reported instead of ending in an exception.
    try {
        return vexan::ModeToken(mode);
    } catch (const ktco::ExceptionCo&) {
        return "mode " + std::to_string(mode);
    }
}

std::string ModePrefix(int mode) { return ModeToken(mode) + ": "; }

std::string BlockPrefix(int mode, const std::string& name) { return ModePrefix(mode) + "block '" + name + "': "; }

}  // namespace

ktfx::Block BlockFromDefinition(const std::string& text) {
    ktco::SerialConfigFile serial;
    serial.Store().ParseText(text);
    // A definition file holds one block, under keys that end in .1. Next has to select that record
    // before Load can read the block from it.
    serial.Next();
    ktfx::Block block;
    block.Load(serial);
    return block;
}

// Checks one loaded block by itself: its name and ids, its flow of control, and whether its
// parameters and fragments match. The mode is that of the folder the block came from, and the
// block must state the same one.
std::vector<std::string> LintBlock(const ktfx::Block& block, int mode) {
    std::vector<std::string> problems;
    const std::string prefix = BlockPrefix(mode, block.name);
    auto problem = [&](const std::string& text) { problems.push_back(prefix + text); };

    const std::string nameProblem = FileNameProblem(block.name);
    if (!nameProblem.empty()) problem("not usable as a file name: " + nameProblem);
    if (!IsIdentifier(block.id)) problem("the id '" + block.id + "' is not an MQL identifier");
    if (block.builtin != 1) problem("builtin is " + std::to_string(block.builtin) + ", shipped blocks need 1");
    if (block.genmode != mode)
        problem("genmode is " + std::to_string(block.genmode) + ", the folder's mode is " + std::to_string(mode));
    if (IsBlank(block.desc)) problem("no description");

    // Blocks of types 35 and 40 are free code, never followed along arrows; every other
    // block passes control on through ~next~ in its body, or the arrows leaving it do nothing.
    const bool freeCode = block.type == ktfx::BlockType::CustomUtility || block.type == ktfx::BlockType::CustomUser;
    // Only the body counts; a ~next~ in another fragment does not pass control on.
    bool bodyHasNext = false;
    for (const std::string& line : block.body) bodyHasNext = bodyHasNext || line.find("~next~") != std::string::npos;
    if (freeCode && bodyHasNext)
        problem("~next~ in a block of type " + ktfx::BlockTypeText(block.type) + ", which no arrow follows");
    if (!freeCode && !bodyHasNext) problem("no ~next~ in the body, so the blocks after it never run");

    // How often each placeholder occurs in the four fragments. It is compared both ways below: a
    // parameter that no fragment uses, and a word that no parameter defines.
    std::map<std::string, int> uses;
    for (const auto* fragment : {&block.properties, &block.prebody, &block.body, &block.postbody})
        for (const std::string& line : *fragment)
            for (const std::string& word : Placeholders(line)) ++uses[word];

    // MQL5 numbers plots apart from buffers: a plot named by a buffer's number goes wrong once
    // a plot before it draws from two buffers.
    if (mode == 3) {
        for (const auto* fragment : {&block.properties, &block.prebody, &block.body, &block.postbody})
            for (const std::string& line : *fragment) {
                const bool plotLine = line.find("PlotIndexSet") != std::string::npos ||
                                      line.find("#property indicator_type") != std::string::npos ||
                                      line.find("#property indicator_color") != std::string::npos ||
                                      line.find("#property indicator_style") != std::string::npos ||
                                      line.find("#property indicator_width") != std::string::npos ||
                                      line.find("#property indicator_label") != std::string::npos;
                // The open start ~index matches the whole family, from ~index1~ to ~index4plus~,
                // so a line such as "#property indicator_color~index2plus~ Red" is reported. Lines
                // that do not set up a plot may use these placeholders.
                if (plotLine && line.find("~index") != std::string::npos)
                    problem("'" + line + "' numbers a plot by a buffer placeholder; use ~plotN~ or ~plotNplus~");
            }
    }

    // Filled while the parameters are checked, so a repeated id is reported at its second use. The
    // loop after this one needs the complete set.
    std::set<std::string> ids;
    for (const ktfx::Param& param : block.params) {
        const std::string which = "parameter '" + param.name + "'";
        if (!IsIdentifier(param.id)) problem(which + ": the id '" + param.id + "' is not an MQL identifier");
        if (!ids.insert(param.id).second) problem(which + ": the id '" + param.id + "' is used twice");
        // A variable is named id + shape id, and so is the block's function: equal ids clash
        // once the parameter is a variable (global, external, or exported by the trader).
        if (param.id == block.id) problem(which + ": the id '" + param.id + "' is the block's id too");
        if (IsBlank(param.category)) problem(which + ": no category");
        // An empty list of accepted values allows every default.
        if (!param.acceptedValues.empty() && std::find(param.acceptedValues.begin(), param.acceptedValues.end(),
                                                       param.value) == param.acceptedValues.end())
            problem(which + ": the default '" + param.value + "' is not among the accepted values " +
                    param.AcceptedValuesText());
        if (param.type == ktfx::ParamType::Function) {
            const bool mt5 = vexan::IsMql5(mode);
            // Only a verbatim value has its indicator calls turned into handles.
            if (mt5 && param.scope != ktfx::ParamScope::Verbatim)
                problem(which + ": a function parameter of MetaTrader 5 must have scope verbatim, not " +
                        ktfx::ParamScopeText(param.scope));
            ktfx::CallArguments call;
            std::string function;
            // A default that is not a call leaves the function name unset. Functions without a
            // known signature are passed over as well, so only calls to listed indicators have
            // their arguments counted.
            if (ktfx::SplitCallArguments(param.value, call)) {
                // The head includes the opening parenthesis: "iRSI(" gives "iRSI", and for "iRSI
                // (" the blank left over is trimmed.
                function = call.head.substr(0, call.head.size() - 1);
                ktco::Trim(function, ' ');
            }
            const auto& signatures = IndicatorArguments(mt5);
            const auto signature = signatures.find(function);
            if (signature != signatures.end()) {
                // The call in an MQL5 definition ends in a buffer and a shift, which the indicator
                // function itself does not take because it returns a handle. A listed count of 6
                // therefore means 8 arguments here, while for MQL4 the listed count is used as it
                // is.
                const std::size_t expected = static_cast<std::size_t>(signature->second + (mt5 ? 2 : 0));
                if (call.arguments.size() != expected)
                    problem(
                        which + ": the default " + param.value + " has " + std::to_string(call.arguments.size()) +
                        " arguments, " + function + " needs " + std::to_string(expected) +
                        (mt5 ? " (symbol, timeframe, inputs, buffer, shift)" : " (symbol, timeframe, inputs, shift)"));
            }
        }
        // A global_custom value goes into the program as it is; nothing refers to it.
        if (param.scope != ktfx::ParamScope::GlobalCustom && !uses.count(param.id))
            problem(which + ": ~" + param.id + "~ is used in no fragment");
    }
    // The map holds each word once, so an undefined placeholder gives one problem however often it
    // occurs.
    for (const auto& [word, count] : uses)
        if (!ids.count(word) && !IsEnginePlaceholder(word))
            problem("~" + word + "~ is used but no parameter has the id '" + word + "'");
    return problems;
}

// Checks the text of a definition file before its details are lost in loading. The text is parsed
// in two ways: store gives the entries one by one, with comments and repeated keys, and serial
// gives values by key as the loader gets them.
std::vector<std::string> LintDefinitionText(const std::string& fileName, const std::string& text, int mode) {
    ktco::ConfigFile store;
    store.ParseText(text);
    ktco::SerialConfigFile serial;
    serial.Store().ParseText(text);
    serial.Next();
    const ktfx::Block block = BlockFromDefinition(text);

    std::vector<std::string> problems;
    // A block without a name is reported under its file name.
    const std::string prefix = BlockPrefix(mode, block.name.empty() ? fileName : block.name);
    auto problem = [&](const std::string& what) { problems.push_back(prefix + what); };

    if (fileName != block.name + ".def")
        problem("the file is named '" + fileName + "', expected '" + block.name + ".def'");

    // Each line must end in CR LF. The loop stops at the first line that does not, so a file saved
    // with LF throughout gives one problem and not one for each line.
    std::string::size_type start = 0;
    int line = 1;
    for (; start < text.size(); ++line) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            problem("line " + std::to_string(line) + " has no line end");
            break;
        }
        // An empty line that ends in LF alone has end equal to start. Testing this first also
        // keeps text[end - 1] from reaching before the text when the file begins with LF.
        if (end == start || text[end - 1] != '\r') {
            problem("line " + std::to_string(line) + " ends in LF alone; definitions use CR LF");
            break;
        }
        start = end + 1;
    }

    // The keys the loader reads, as it numbers them.
    std::set<std::string> read{"block.name",    "block.id",      "block.desc",    "block.developer",
                               "block.version", "block.genmode", "block.builtin", "block.type"};
    // The counts come from the loaded block, so keys behind a gap are left out. If block.1.body
    // and block.3.body exist without a block.2.body, loading ends after one line, and block.3.body
    // is reported below as never read.
    auto lines = [&](const char* fragment, std::size_t count) {
        for (std::size_t n = 1; n <= count; ++n) read.insert("block." + std::to_string(n) + "." + fragment);
    };
    lines("properties", block.properties.size());
    lines("prebody", block.prebody.size());
    lines("body", block.body.size());
    lines("postbody", block.postbody.size());
    for (std::size_t n = 1; n <= block.params.size(); ++n)
        for (const char* field : {"name", "id", "type", "scope", "value", "hidden", "category", "accvalue.list"})
            read.insert("param." + std::to_string(n) + "." + field);

    std::set<std::string> seen;
    for (const ktco::ConfigEntry& entry : store.Entries()) {
        if (entry.comment) continue;
        const std::string& key = entry.key;
        if (key.size() < 2 || key.compare(key.size() - 2, 2, ".1") != 0) {
            problem("the key '" + key + "' lacks the suffix .1");
            // Without the suffix there is no proper key to compare, so the checks for repeated and
            // unread keys are skipped.
            continue;
        }
        // For example, block.name.1 becomes block.name, the form in which the expected keys are
        // listed.
        const std::string bare = key.substr(0, key.size() - 2);
        if (!seen.insert(bare).second) problem("the key '" + key + "' occurs twice; the first one counts");
        if (!read.count(bare))
            problem("the key '" + key + "' is never read (a gap in the numbering or a misspelt key)");
    }

    // The loaded block holds only enum values, which cannot show a misspelt word, so the type and
    // scope words are read from the file again.
    ktfx::BlockType type;
    if (!ktfx::BlockTypeFromText(serial.GetString("block.type"), type))
        problem("unknown block type '" + serial.GetString("block.type") + "'");
    for (std::size_t n = 1; n <= block.params.size(); ++n) {
        // Keys count from 1 and the vector from 0, so param.1.type belongs to params[0].
        const std::string key = "param." + std::to_string(n) + ".";
        ktfx::ParamType paramType;
        ktfx::ParamScope scope;
        const std::string which = "parameter '" + block.params[n - 1].name + "': ";
        if (!ktfx::ParamTypeFromText(serial.GetString(key + "type"), paramType))
            problem(which + "unknown type '" + serial.GetString(key + "type") + "'");
        if (!ktfx::ParamScopeFromText(serial.GetString(key + "scope"), scope))
            problem(which + "unknown scope '" + serial.GetString(key + "scope") + "'");
    }
    return problems;
}

// Checks the blocks of a mode against each other, against the palette and against the diagrams.
// blocksInDiagrams holds block names and is compared both ways: blocks that no diagram shows, and
// names in diagrams that no block has.
std::vector<std::string> LintMode(int mode, const ktfx::BlockList& blocks,
                                  const std::set<std::string>& blocksInDiagrams) {
    std::vector<std::string> problems;
    const std::string prefix = ModePrefix(mode);
    // Without blocks each palette category and each name in a diagram would be reported as well,
    // so this one line replaces them.
    if (blocks.empty()) return {prefix + "no block definitions"};

    // Counts blocks by name to find duplicates, and serves further down as the set of known names.
    std::map<std::string, int> names;
    for (const ktfx::Block& block : blocks) ++names[block.name];
    for (const auto& [name, count] : names)
        if (count > 1)
            problems.push_back(prefix + "the block name '" + name + "' is used by " + std::to_string(count) +
                               " blocks");

    const auto categories = ktfx::PaletteCategories(mode);
    auto countOf = [&](ktfx::BlockType type) {
        return std::count_if(blocks.begin(), blocks.end(), [&](const ktfx::Block& b) { return b.type == type; });
    };
    if (countOf(ktfx::BlockType::OnEvent) == 0) problems.push_back(prefix + "no start block (type onevent)");
    for (const auto& category : categories) {
        // Such a category is not expected to hold a shipped block, so an empty one is no problem.
        if (category.userOnly) continue;
        long count = 0;
        // A category can cover several types and is empty only when none of them has a block.
        for (ktfx::BlockType type : category.types) count += countOf(type);
        if (count == 0) problems.push_back(prefix + "the palette category '" + category.label + "' holds no block");
    }
    for (const ktfx::Block& block : blocks) {
        // Categories marked userOnly count here, unlike in the check for empty ones above.
        bool shown = false;
        for (const auto& category : categories)
            shown =
                shown || std::find(category.types.begin(), category.types.end(), block.type) != category.types.end();
        if (!shown)
            problems.push_back(BlockPrefix(mode, block.name) + "its type '" + ktfx::BlockTypeText(block.type) +
                               "' is in no palette category of this mode");
        if (!blocksInDiagrams.count(block.name))
            problems.push_back(BlockPrefix(mode, block.name) + "used by no diagram in templates/*." + ModeToken(mode));
    }
    // A block that was renamed in the catalogue but not in a template diagram shows up here under
    // its old name.
    for (const std::string& name : blocksInDiagrams)
        if (!names.count(name))
            problems.push_back(prefix + "a diagram uses the block '" + name + "', which the catalogue lacks");
    return problems;
}

// Runs all checks for one mode. dataDir is the folder that holds current_v7 and templates; the
// mode's token names both the definitions folder and the extension of its diagrams.
std::vector<std::string> LintShippedMode(const std::string& dataDir, int mode) {
    std::vector<std::string> problems;
    auto add = [&](std::vector<std::string> more) { problems.insert(problems.end(), more.begin(), more.end()); };
    const std::string token = ModeToken(mode);
    const std::string folder = ktco::PathJoin(ktco::PathJoin(ktco::PathJoin(dataDir, "current_v7"), token), "defs");

    ktfx::BlockList blocks;
    std::vector<std::string> files;
    ktco::ListFiles(folder, "*.def", files);
    for (const std::string& path : files) {
        // Binary mode keeps the CR LF pairs that LintDefinitionText looks for; text mode on
        // Windows would drop the CR.
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole path
        // is taken as the file name.
        const std::string fileName = path.substr(path.find_last_of("/\\") + 1);
        add(LintDefinitionText(fileName, text, mode));
        try {
            // A file that cannot be loaded becomes a problem and the others still run. Its block
            // is then missing from the list, so LintMode also reports the diagrams that use it.
            ktfx::AppendFromFile(blocks, path);
        } catch (const ktco::ExceptionCo& error) {
            problems.push_back(ModePrefix(mode) + fileName + ": " + error.what());
        }
    }
    for (const ktfx::Block& block : blocks) add(LintBlock(block, mode));

    std::set<std::string> inDiagrams;
    std::vector<std::string> diagrams;
    ktco::ListFiles(ktco::PathJoin(dataDir, "templates"), "*." + token, diagrams);
    for (const std::string& path : diagrams) {
        try {
            const vexan::Diagram diagram = vexan::LoadDiagram(path);
            // Shapes can hold other shapes, so a stack is used to reach blocks at any depth. The
            // order of visits does not matter because the names go into a set. The raw pointers
            // stay valid as long as the diagram, which outlives the loop.
            std::vector<const vexan::Shape*> pending;
            for (const auto& shape : diagram.Shapes()) pending.push_back(shape.get());
            while (!pending.empty()) {
                const vexan::Shape* shape = pending.back();
                pending.pop_back();
                // The name is taken from the definition text stored in the shape, the same source
                // that gives the catalogue its names.
                if (shape->IsBlock()) inDiagrams.insert(ktfx::Block::FromText(shape->BlockText()).name);
                for (const auto& child : shape->Children()) pending.push_back(child.get());
            }
        } catch (const ktco::ExceptionCo& error) {
            // The remaining diagrams are still read, and names already collected from this one are
            // kept.
            problems.push_back(ModePrefix(mode) + "the diagram " + path + " cannot be loaded: " + error.what());
        }
    }
    // Comes last because it needs the complete list of blocks and the names from all the diagrams.
    add(LintMode(mode, blocks, inDiagrams));
    return problems;
}

}  // namespace vexan_test
