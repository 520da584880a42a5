/*
 * Converts blocks and their parameters to and from numbered key and value lines, and edits
 * parameters by name. Single fields have "block." keys, code lines "block.N.<fragment>" and
 * parameters "param.N.<field>", with N counted from 1 without gaps. Save writes the keys, directly
 * or for ToText. There are two ways back: Load looks up each key in a store, while FromText
 * collects the keys in one pass and then fills the block. Both must accept the same keys and
 * defaults, so a new key belongs in Save, LoadBlock and BlockTextReader alike.
 */
#include "engine/block.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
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

// These texts are what Save writes, so changing one makes blocks already saved with it fall back
// to the default type. The row order is also the order AllBlockTypes returns.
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
    {ParamType::Int, "int"},           {ParamType::Long, "long"},
    {ParamType::Double, "double"},     {ParamType::DoubleArray, "doublearray"},
    {ParamType::String, "string"},     {ParamType::DateTime, "datetime"},
    {ParamType::Function, "function"}, {ParamType::Bool, "bool"},
};

const CodeText<ParamScope> kParamScopes[] = {
    {ParamScope::Fixed, "fixed"},
    {ParamScope::Global, "global"},
    {ParamScope::External, "external"},
    {ParamScope::FixedCustom, "fixed_custom"},
    {ParamScope::GlobalCustom, "global_custom"},
    {ParamScope::Verbatim, "verbatim"},
};

// A code without a row gives an empty text, which Save takes as a sign to leave out a parameter's
// type or scope key.
template <typename Code, std::size_t N>
std::string TextOf(const CodeText<Code> (&table)[N], Code code) {
    for (const auto& row : table)
        if (row.code == code) return row.text;
    return std::string();
}

// An unknown text leaves code as it was, so callers set their default first and may ignore the
// result.
template <typename Code, std::size_t N>
bool CodeOf(const CodeText<Code> (&table)[N], std::string_view text, Code& code) {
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
        // The key's existence ends the run, not an empty value, so blank code lines inside a
        // fragment are kept.
        if (!store.Exists(key)) break;
        lines.push_back(store.GetString(key));
    }
}

// Numbers start at 1, where LoadLines begins: lines[0] goes to "block.1.<fragment>".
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

// The list is built from the table on the first call and the same object is returned afterwards,
// so the reference stays valid.
const std::vector<BlockType>& AllBlockTypes() {
    static const std::vector<BlockType> types = [] {
        std::vector<BlockType> all;
        for (const auto& row : kBlockTypes) all.push_back(row.code);
        return all;
    }();
    return types;
}

void Param::AddAcceptedValue(const std::string& accepted) { acceptedValues.push_back(accepted); }

// Both readers split this text at commas, so a value must not contain one itself.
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
    // The block may already hold data, and LoadLines and the parameter loop only append, so the
    // lists are emptied first.
    block.properties.clear();
    block.body.clear();
    block.prebody.clear();
    block.postbody.clear();
    block.params.clear();
    // Stands when the type text below is missing or unknown.
    block.type = BlockType::OnEvent;
    block.name = store.GetString("block.name");
    block.id = store.GetString("block.id");
    block.desc = store.GetString("block.desc");
    // The defaults here and for the version are repeated in BlockTextReader::Fill and must stay
    // equal.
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
        // The name decides whether a parameter exists. If param.2.name is missing, param.3 is not
        // read either.
        if (!store.Exists(prefix + "name")) break;
        // A new Param each round, so an unreadable type or scope leaves the struct's own default
        // and not the previous parameter's.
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
        // One piece is not taken as a choice, so a single accepted value written by Save does not
        // come back.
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
        // A type without a text is not written; on reading, the parameter then keeps its default
        // type.
        if (!typeText.empty()) store.SetString(prefix + "type", typeText);
        std::string scopeText = ParamScopeText(param.scope);
        if (!scopeText.empty()) store.SetString(prefix + "scope", scopeText);
        store.SetString(prefix + "value", param.value);
        store.SetString(prefix + "hidden", param.hidden ? "1" : "0");
        store.SetString(prefix + "category", param.category);
        store.SetString(prefix + "accvalue.list", param.AcceptedValuesText());
    }
}

namespace {

// The shape form read in one pass over its lines: each key is taken apart once and its value
// put in its slot (the first of equal keys wins, as in a lookup), instead of a lookup per
// possible key. Generation reads every block of a diagram this way.
class BlockTextReader {
public:
    // The slots hold views into text, not copies, so the text must outlive the reader and stay
    // unchanged until Fill is done.
    explicit BlockTextReader(std::string_view text) {
        numbered_.reserve(64);  // room for a usual block at once
        ktco::ForEachConfigLine(text, [this](std::string_view line) {
            std::string_view key, value;
            bool comment = false;
            if (ktco::ParseConfigLine(line, key, value, comment) && !comment) Take(key, value);
        });
    }

    // Overwrites the whole block, copying the views into strings, so the result no longer depends
    // on the text.
    void Fill(Block& block) const {
        block.name = Text(fields_[kName]);
        block.id = Text(fields_[kId]);
        block.desc = Text(fields_[kDesc]);
        // Only a missing key gives the default; a key with an empty value leaves the developer
        // empty.
        block.developer = fields_[kDeveloper] ? std::string(*fields_[kDeveloper]) : "not set";
        block.version = fields_[kVersion] ? std::string(*fields_[kVersion]) : "1.0";
        block.genmode = Int(fields_[kGenmode], 0);
        block.builtin = Int(fields_[kBuiltin], 0);
        block.type = BlockType::OnEvent;
        CodeOf(kBlockTypes, View(fields_[kType]), block.type);
        // The numbered keys by number. A run from 1 cannot be longer than the keys read, so
        // memory follows the text however large the numbers written in it.
        std::size_t largest[kNumberedKinds] = {};
        std::size_t keys[kNumberedKinds] = {};
        // The first pass only measures: the highest number and the count of keys of each kind,
        // from which the tables below get their size.
        for (const Numbered& key : numbered_) {
            largest[key.kind] = std::max<std::size_t>(largest[key.kind], key.n);
            ++keys[key.kind];
        }
        std::vector<std::array<Slot, kParamFieldCount>> params(std::min(largest[kParam], keys[kParam]) + 1);
        std::vector<Slot> fragments[4];
        for (int f = 0; f < 4; ++f) fragments[f].resize(std::min(largest[f], keys[f]) + 1);
        // The second pass puts the values in their slots, so keys may come in any order in the
        // text.
        for (const Numbered& key : numbered_) {
            if (key.kind == kParam) {
                if (key.n < params.size()) Put(params[key.n][key.field], key.value);
            } else if (key.n < fragments[key.kind].size()) {
                Put(fragments[key.kind][key.n], key.value);
            }
        }
        Lines(fragments[0], block.properties);
        Lines(fragments[1], block.prebody);
        Lines(fragments[2], block.body);
        Lines(fragments[3], block.postbody);
        block.params.clear();
        // Ends one past the last parameter of the run: names at 1 and 2 give count 3 and two
        // parameters.
        std::size_t count = 1;
        while (count < params.size() && params[count][kParamName]) ++count;
        block.params.reserve(count - 1);
        for (std::size_t n = 1; n < count; ++n) {
            const auto& fields = params[n];
            Param param;
            param.name = Text(fields[kParamName]);
            param.id = Text(fields[kParamId]);
            CodeOf(kParamTypes, View(fields[kParamType]), param.type);
            CodeOf(kParamScopes, View(fields[kParamScope]), param.scope);
            param.value = Text(fields[kParamValue]);
            param.hidden = Int(fields[kParamHidden], 0) == 1;
            param.category = Text(fields[kParamCategory]);
            // Fewer than two values is no list.
            const std::string_view accepted = View(fields[kParamAccepted]);
            // Without a comma there cannot be two values, so the split and its allocations are
            // saved.
            if (accepted.find(',') != std::string_view::npos) {
                std::vector<std::string> pieces;
                ktco::Split(accepted, ",", pieces);
                if (pieces.size() >= 2) param.acceptedValues = std::move(pieces);
            }
            block.params.push_back(std::move(param));
        }
    }

private:
    using Slot = std::optional<std::string_view>;
    // The values index fields_, and kFieldCount gives its size, so a new field goes before it.
    enum { kName, kId, kDesc, kDeveloper, kVersion, kGenmode, kBuiltin, kType, kFieldCount };
    // Columns of the parameter table in Fill; kParamFieldCount must stay last, as it sets the row
    // width.
    enum {
        kParamName,
        kParamId,
        kParamType,
        kParamScope,
        kParamValue,
        kParamHidden,
        kParamCategory,
        kParamAccepted,
        kParamFieldCount
    };

    static std::string Text(const Slot& slot) { return slot ? std::string(*slot) : std::string(); }
    static std::string_view View(const Slot& slot) { return slot ? *slot : std::string_view(); }
    static int Int(const Slot& slot, int defaultValue) {
        if (!slot || slot->empty()) return defaultValue;
        // A single digit, the usual case for flags and modes, is read without building a string.
        if (slot->size() == 1 && (*slot)[0] >= '0' && (*slot)[0] <= '9') return (*slot)[0] - '0';
        return ktco::ToInt(std::string(*slot));
    }
    // A slot already filled is kept, which makes the first of equal keys win.
    static void Put(Slot& slot, std::string_view value) {
        if (!slot) slot = value;
    }
    static void Lines(const std::vector<Slot>& slots, std::vector<std::string>& lines) {
        lines.clear();
        // Starts at 1 because slot 0 is unused, and stops at the first gap as LoadLines does.
        for (std::size_t n = 1; n < slots.size() && slots[n]; ++n) lines.emplace_back(*slots[n]);
    }

    // "N." with N written as IntToText writes it, up to nine digits.
    static bool Number(std::string_view& rest, std::size_t& n) {
        std::size_t digits = 0;
        n = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
            // A tenth digit refuses the key, so n is at most 999999999 and fits the 32 bits it is
            // stored in.
            if (digits == 9) return false;
            n = n * 10 + std::size_t(rest[digits] - '0');
            ++digits;
        }
        // The store reader looks up only numbers without leading zeros, from 1 on, so "0." and
        // "01." are refused here too. The test for no digits comes first and keeps rest[0] from
        // being read on an empty rest.
        if (digits == 0 || rest[0] == '0' || digits == rest.size() || rest[digits] != '.') return false;
        // "12.body" leaves n at 12 and rest at "body". A refused key leaves rest as it was.
        rest.remove_prefix(digits + 1);
        return true;
    }

    // Equal to a literal, compared inline.
    template <std::size_t N>
    static bool Is(std::string_view text, const char (&literal)[N]) {
        // N counts the literal's closing null character, hence N - 1. The sizes are compared
        // first, so memcmp stays inside the text.
        return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
    }

    // The slot a "block." key names, by the rest of the key; -1 for none.
    static int BlockField(std::string_view key) {
        // The length picks the few candidates to compare, so a new key must go under the case of
        // its exact length or it is not found.
        switch (key.size()) {
            case 2:
                return Is(key, "id") ? kId : -1;
            case 4:
                return Is(key, "name") ? kName : Is(key, "desc") ? kDesc : Is(key, "type") ? kType : -1;
            case 7:
                return Is(key, "version")   ? kVersion
                       : Is(key, "genmode") ? kGenmode
                       : Is(key, "builtin") ? kBuiltin
                                            : -1;
            case 9:
                return Is(key, "developer") ? kDeveloper : -1;
            default:
                return -1;
        }
    }
    // The result is both the kind of the numbered key and its index in the fragments of Fill: 0
    // properties, 1 prebody, 2 body, 3 postbody.
    static int Fragment(std::string_view key) {
        switch (key.size()) {
            case 4:
                return Is(key, "body") ? 2 : -1;
            case 7:
                return Is(key, "prebody") ? 1 : -1;
            case 8:
                return Is(key, "postbody") ? 3 : -1;
            case 10:
                return Is(key, "properties") ? 0 : -1;
            default:
                return -1;
        }
    }
    static int ParamField(std::string_view key) {
        switch (key.size()) {
            case 2:
                return Is(key, "id") ? kParamId : -1;
            case 4:
                return Is(key, "name") ? kParamName : Is(key, "type") ? kParamType : -1;
            case 5:
                return Is(key, "scope") ? kParamScope : Is(key, "value") ? kParamValue : -1;
            case 6:
                return Is(key, "hidden") ? kParamHidden : -1;
            case 8:
                return Is(key, "category") ? kParamCategory : -1;
            case 13:
                return Is(key, "accvalue.list") ? kParamAccepted : -1;
            default:
                return -1;
        }
    }

    // Sorts one key: "block.id" goes straight to its slot, "block.3.body" is noted as kind 2 with
    // number 3, and "param.2.value" as kParam with its field. Keys that fit neither form are
    // dropped silently.
    void Take(std::string_view key, std::string_view value) {
        std::size_t n = 0;
        if (key.size() > 6 && std::memcmp(key.data(), "block.", 6) == 0) {
            key.remove_prefix(6);
            const int field = BlockField(key);
            // Field names come before numbers; they do not start with a digit, so the two forms
            // cannot be confused.
            if (field >= 0) return Put(fields_[field], value);
            if (!Number(key, n)) return;
            const int fragment = Fragment(key);
            if (fragment >= 0)
                numbered_.push_back({static_cast<std::uint32_t>(n), static_cast<std::uint8_t>(fragment), 0, value});
        } else if (key.size() > 6 && std::memcmp(key.data(), "param.", 6) == 0) {
            key.remove_prefix(6);
            if (!Number(key, n)) return;
            const int field = ParamField(key);
            if (field >= 0)
                numbered_.push_back({static_cast<std::uint32_t>(n), kParam, static_cast<std::uint8_t>(field), value});
        }
    }

    // A "block.N.<fragment>" (kind 0 to 3) or "param.N.<field>" key, in the order read.
    enum : std::uint8_t { kParam = 4, kNumberedKinds };
    // The field counts only for kParam and is 0 for code lines. The kinds 0 to 3 and kParam index
    // the counters in Fill directly, so they must stay without gaps.
    struct Numbered {
        std::uint32_t n;
        std::uint8_t kind;
        std::uint8_t field;
        std::string_view value;
    };

    Slot fields_[kFieldCount];
    std::vector<Numbered> numbered_;
};

}  // namespace

// The reader lives only for this statement, while text is still valid, and Fill has copied
// everything by its end.
Block Block::FromText(const std::string& text) {
    Block block;
    BlockTextReader(text).Fill(block);
    return block;
}

// A new store is used, so the text holds this block's keys alone.
std::string Block::ToText() const {
    ktco::SerialConfigFile store;
    Save(store);
    return store.ToText();
}

std::string Block::ModeName(int mode) {
    switch (mode) {
        case 1:
            return "Custom Indicator for MT4";
        case 2:
            return "EA and Script for MT5";
        case 3:
            return "Custom Indicator for MT5";
        // Mode 0, the value read when genmode is missing, and any unknown mode end here.
        default:
            return "EA and Script for MT4";
    }
}

std::string Block::ModeName() const { return ModeName(genmode); }

// Changes the first parameter of that name and does nothing when there is none. The value is
// stored as given, without a check against the parameter's type.
void Block::SetParamValue(const std::string& paramName, const std::string& newValue) {
    for (auto& param : params) {
        if (param.name == paramName) {
            param.value = newValue;
            return;
        }
    }
}

// Switches a parameter between Fixed and External. Functions and parameters of other scopes are
// passed over before the name is compared, so a later parameter of the same name that can be
// switched is still found. Only the first such one changes.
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
