#include "engine/block.h"

#include <utility>

#include "ktco/config_file.h"
#include "ktco/text.h"

namespace ktfx {

namespace {

template <typename Code>
struct CodeText {
    Code code;
    const char* text;
};

const CodeText<BlockType> kBlockTypes[] = {
    {BlockType::OnEvent, "onevent"},
    {BlockType::Filter, "filter"},
    {BlockType::Filter2, "filter2"},
    {BlockType::Account, "account"},
    {BlockType::Signal, "signal"},
    {BlockType::History, "history"},
    {BlockType::Virtuals, "virtuals"},
    {BlockType::Order, "order"},
    {BlockType::OrderMod, "ordermod"},
    {BlockType::OrderBuy, "orderbuy"},
    {BlockType::OrderSell, "ordersell"},
    {BlockType::OrderMgm, "ordermgm"},
    {BlockType::OrderMgm2, "ordermgm2"},
    {BlockType::RiskOrder, "riskorder"},
    {BlockType::Martingale, "martingale"},
    {BlockType::Utility, "utility"},
    {BlockType::Chart, "chart"},
    {BlockType::Custom, "custom"},
    {BlockType::CustomUtility, "custom_utility"},
    {BlockType::CustomUser, "custom_user"},
    {BlockType::CustomUserConnectable, "custom_user_connectable"},
    {BlockType::Indicator, "indicator"},
};

const CodeText<ParamType> kParamTypes[] = {
    {ParamType::Int, "int"},       {ParamType::Long, "long"},         {ParamType::Double, "double"},
    {ParamType::DoubleArray, "doublearray"}, {ParamType::String, "string"}, {ParamType::DateTime, "datetime"},
    {ParamType::Function, "function"},       {ParamType::Bool, "bool"},
};

const CodeText<ParamScope> kParamScopes[] = {
    {ParamScope::Fixed, "fixed"},
    {ParamScope::Global, "global"},
    {ParamScope::External, "external"},
    {ParamScope::FixedCustom, "fixed_custom"},
    {ParamScope::GlobalCustom, "global_custom"},
    {ParamScope::Verbatim, "verbatim"},
};

template <typename Code, std::size_t N>
std::string TextOf(const CodeText<Code> (&table)[N], Code code) {
    for (const auto& row : table)
        if (row.code == code) return row.text;
    return std::string();
}

template <typename Code, std::size_t N>
bool CodeOf(const CodeText<Code> (&table)[N], const std::string& text, Code& code) {
    for (const auto& row : table) {
        if (text == row.text) {
            code = row.code;
            return true;
        }
    }
    return false;
}

// Reads name.1, name.2, ... until the first missing number.
template <typename Store>
void LoadLines(const Store& store, const char* fragment, std::vector<std::string>& lines) {
    for (int n = 1;; ++n) {
        std::string key = "block." + ktco::IntToText(n) + "." + fragment;
        if (!store.Exists(key)) break;
        lines.push_back(store.GetString(key));
    }
}

void SaveLines(ktco::SerialConfigFile& store, const char* fragment, const std::vector<std::string>& lines) {
    for (std::size_t n = 0; n < lines.size(); ++n)
        store.SetString("block." + ktco::IntToText(static_cast<long long>(n + 1)) + "." + fragment, lines[n]);
}

}  // namespace

std::string BlockTypeText(BlockType type) { return TextOf(kBlockTypes, type); }
bool BlockTypeFromText(const std::string& text, BlockType& type) { return CodeOf(kBlockTypes, text, type); }
std::string ParamTypeText(ParamType type) { return TextOf(kParamTypes, type); }
bool ParamTypeFromText(const std::string& text, ParamType& type) { return CodeOf(kParamTypes, text, type); }
std::string ParamScopeText(ParamScope scope) { return TextOf(kParamScopes, scope); }
bool ParamScopeFromText(const std::string& text, ParamScope& scope) { return CodeOf(kParamScopes, text, scope); }

const std::vector<BlockType>& AllBlockTypes() {
    static const std::vector<BlockType> types = [] {
        std::vector<BlockType> all;
        for (const auto& row : kBlockTypes) all.push_back(row.code);
        return all;
    }();
    return types;
}

void Param::AddAcceptedValue(const std::string& accepted) { acceptedValues.push_back(accepted); }

std::string Param::AcceptedValuesText() const {
    std::string text;
    for (std::size_t i = 0; i < acceptedValues.size(); ++i) {
        if (i > 0) text += ',';
        text += acceptedValues[i];
    }
    return text;
}

namespace {

// The same reads from a serial store (files, with their key suffix) and from a plain view
// of a shape's block text.
template <typename Store>
void LoadBlock(Block& block, const Store& store) {
    block.properties.clear();
    block.body.clear();
    block.prebody.clear();
    block.postbody.clear();
    block.params.clear();
    block.type = BlockType::OnEvent;
    block.name = store.GetString("block.name");
    block.id = store.GetString("block.id");
    block.desc = store.GetString("block.desc");
    block.developer = store.GetString("block.developer", "not set");
    block.version = store.GetString("block.version", "1.0");
    block.genmode = store.GetInt("block.genmode", 0);
    block.builtin = store.GetInt("block.builtin", 0);
    BlockTypeFromText(store.GetString("block.type"), block.type);

    LoadLines(store, "properties", block.properties);
    LoadLines(store, "prebody", block.prebody);
    LoadLines(store, "body", block.body);
    LoadLines(store, "postbody", block.postbody);

    for (int n = 1;; ++n) {
        const std::string prefix = "param." + ktco::IntToText(n) + ".";
        if (!store.Exists(prefix + "name")) break;
        Param param;
        param.name = store.GetString(prefix + "name");
        param.id = store.GetString(prefix + "id");
        ParamTypeFromText(store.GetString(prefix + "type"), param.type);
        ParamScopeFromText(store.GetString(prefix + "scope"), param.scope);
        param.value = store.GetString(prefix + "value");
        param.hidden = store.GetInt(prefix + "hidden") == 1;
        param.category = store.GetString(prefix + "category");
        std::vector<std::string> pieces;
        ktco::Split(store.GetString(prefix + "accvalue.list"), ",", pieces);
        if (pieces.size() >= 2) param.acceptedValues = std::move(pieces);
        block.params.push_back(std::move(param));
    }
}

}  // namespace

void Block::Load(const ktco::SerialConfigFile& store) { LoadBlock(*this, store); }

void Block::Save(ktco::SerialConfigFile& store) const {
    store.SetString("block.name", name);
    store.SetString("block.id", id);
    store.SetString("block.desc", desc);
    store.SetString("block.developer", developer);
    store.SetString("block.version", version);
    store.SetInt("block.genmode", genmode);
    store.SetInt("block.builtin", builtin);
    store.SetString("block.type", BlockTypeText(type));

    SaveLines(store, "properties", properties);
    SaveLines(store, "prebody", prebody);
    SaveLines(store, "body", body);
    SaveLines(store, "postbody", postbody);

    for (std::size_t n = 0; n < params.size(); ++n) {
        const Param& param = params[n];
        const std::string prefix = "param." + ktco::IntToText(static_cast<long long>(n + 1)) + ".";
        store.SetString(prefix + "name", param.name);
        store.SetString(prefix + "id", param.id);
        std::string typeText = ParamTypeText(param.type);
        if (!typeText.empty()) store.SetString(prefix + "type", typeText);
        std::string scopeText = ParamScopeText(param.scope);
        if (!scopeText.empty()) store.SetString(prefix + "scope", scopeText);
        store.SetString(prefix + "value", param.value);
        store.SetString(prefix + "hidden", param.hidden ? "1" : "0");
        store.SetString(prefix + "category", param.category);
        store.SetString(prefix + "accvalue.list", param.AcceptedValuesText());
    }
}

Block Block::FromText(const std::string& text) {
    Block block;
    LoadBlock(block, ktco::ConfigView(text));
    return block;
}

std::string Block::ToText() const {
    ktco::SerialConfigFile store;
    Save(store);
    return store.ToText();
}

std::string Block::ModeName(int mode) {
    switch (mode) {
        case 1: return "Custom Indicator for MT4";
        case 2: return "EA and Script for MT5";
        case 3: return "Custom Indicator for MT5";
        default: return "EA and Script for MT4";
    }
}

std::string Block::ModeName() const { return ModeName(genmode); }

void Block::SetParamValue(const std::string& paramName, const std::string& newValue) {
    for (auto& param : params) {
        if (param.name == paramName) {
            param.value = newValue;
            return;
        }
    }
}

void Block::SetParamExported(const std::string& paramName, bool exported) {
    for (auto& param : params) {
        if (param.type == ParamType::Function) continue;
        if (param.scope != ParamScope::Fixed && param.scope != ParamScope::External) continue;
        if (param.name != paramName) continue;
        param.scope = exported ? ParamScope::External : ParamScope::Fixed;
        return;
    }
}

}  // namespace ktfx
