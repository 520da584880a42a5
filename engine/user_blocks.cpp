/*
 * Works on block lists the caller owns, with no state of its own. NewLibraryBlock does not check
 * the name it gets, so NewLibraryBlockProblem has to be asked first. ExportableParameters and
 * ApplyExported are a pair joined by positions: the block list must keep its order and its
 * parameters between the two calls.
 */
#include "engine/user_blocks.h"

#include "ktco/exception_co.h"

namespace ktfx {

BlockList CodeLibraryBlocks(const BlockSchema& library) {
    BlockList blocks;
    library.CopiesOfType(BlockType::CustomUser, blocks);
    library.CopiesOfType(BlockType::CustomUserConnectable, blocks);
    return blocks;
}

Block NewLibraryBlock(const std::string& name, bool connectable, const std::string& developer,
                      const std::string& version, int mode) {
    Block block;
    block.name = name;
    block.id = "User" + name;
    block.developer = developer;
    block.version = version;
    block.genmode = mode;
    block.builtin = 0;
    block.type = connectable ? BlockType::CustomUserConnectable : BlockType::CustomUser;
    block.prebody = {"~InitCode~"};
    block.body = {"~SourceCode~"};
    // Connected by arrows like any block: what follows it runs after its code, as the arrows say.
    if (connectable) block.body.push_back("~next~");
    block.postbody = {"~DeInitCode~"};
    // The ids SourceCode, InitCode and DeInitCode are the placeholders above without their tildes,
    // so a rename has to touch both places. Variables differs: it has the global scope and no
    // placeholder here.
    const struct {
        const char* id;
        const char* name;
        ParamScope scope;
    } params[] = {
        {"SourceCode", "Source Code", ParamScope::FixedCustom},
        {"Variables", "Variables", ParamScope::GlobalCustom},
        {"InitCode", "Init Code", ParamScope::FixedCustom},
        {"DeInitCode", "DeInit Code", ParamScope::FixedCustom},
    };
    for (const auto& p : params) {
        Param param;
        param.id = p.id;
        param.name = p.name;
        param.type = ParamType::String;
        param.scope = p.scope;
        block.params.push_back(std::move(param));
    }
    return block;
}

std::string NewLibraryBlockProblem(const std::string& name, const BlockList& working, const BlockSchema& library) {
    if (name.empty()) return "New block name can not be empty.";
    for (const Block& block : working)
        if (block.name == name) return "Custom block with this name already exists. Use unique name.";
    // Every block is stored as name + ".def" in one folder: an equal name would replace that file.
    for (const Block& block : library.Blocks())
        if (block.name == name) return "Block with this name already exists in the library. Use unique name.";
    try {
        // A bad name is reported by a throw, which the catch turns into this function's answer.
        // Exceptions of other types reach the caller.
        CheckNewBlockName(name);
    } catch (const ktco::ExceptionCo& error) {
        return error.what();
    }
    return "";
}

std::vector<ExportableParameter> ExportableParameters(const BlockList& blocks) {
    std::vector<ExportableParameter> listed;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        for (std::size_t p = 0; p < block.params.size(); ++p) {
            const Param& param = block.params[p];
            if (param.hidden || param.type == ParamType::Function) continue;
            if (param.scope != ParamScope::Fixed && param.scope != ParamScope::External) continue;
            // The positions b and p are the way back to the parameter; the text cannot serve for
            // that, as it need not be unique.
            listed.push_back({"[" + block.name + "] . " + param.name, param.scope == ParamScope::External, b, p});
        }
    }
    return listed;
}

void ApplyExported(BlockList& blocks, const std::vector<ExportableParameter>& listed,
                   const std::vector<bool>& checked) {
    // Stops at the shorter list: with five listed and three checked, the last two keep their
    // scope.
    for (std::size_t i = 0; i < listed.size() && i < checked.size(); ++i) {
        const ExportableParameter& item = listed[i];
        // The block position is tested first, because the second test already reads that block's
        // parameters.
        if (item.block >= blocks.size() || item.param >= blocks[item.block].params.size()) continue;
        blocks[item.block].params[item.param].scope = checked[i] ? ParamScope::External : ParamScope::Fixed;
    }
}

}  // namespace ktfx
