#pragma once

#include <set>
#include <string>
#include <vector>

namespace ktco {
class SerialConfigFile;
}

namespace ktfx {

class OutputSource;

// Names created by "^d" markers during one program generation; a name may occur once.
using VariableRegistry = std::set<std::string>;

enum class BlockType {
    OnEvent = 0,
    Filter = 5,
    Filter2 = 6,
    Account = 8,
    Signal = 10,
    History = 11,
    Virtuals = 12,
    Order = 15,
    OrderMod = 17,
    OrderBuy = 18,
    OrderSell = 19,
    OrderMgm = 20,
    OrderMgm2 = 21,
    RiskOrder = 23,
    Martingale = 24,
    Utility = 25,
    Chart = 28,
    Custom = 30,
    CustomUtility = 35,
    CustomUser = 40,
    CustomUserConnectable = 42,
    Indicator = 50,
};

enum class ParamType { Int = 0, Long = 1, Double = 5, DoubleArray = 6, String = 10, DateTime = 15, Function = 20, Bool = 25 };

enum class ParamScope { Fixed = 0, Global = 5, External = 10, FixedCustom = 15, GlobalCustom = 20, Verbatim = 30 };

// The texts stored in definitions. FromText gives false (and leaves the code) for a text
// outside the table; ToText gives the empty text for a code outside it.
std::string BlockTypeText(BlockType type);
bool BlockTypeFromText(const std::string& text, BlockType& type);
std::string ParamTypeText(ParamType type);
bool ParamTypeFromText(const std::string& text, ParamType& type);
std::string ParamScopeText(ParamScope scope);
bool ParamScopeFromText(const std::string& text, ParamScope& scope);

// All block types, in code order (the palette groups by them).
const std::vector<BlockType>& AllBlockTypes();

// One typed, scoped parameter; fragments refer to it as "~" + id + "~".
class Param {
public:
    std::string id;
    std::string name;
    ParamType type = ParamType::Int;
    ParamScope scope = ParamScope::Fixed;
    std::vector<std::string> acceptedValues;
    std::string value;
    bool hidden = false;
    std::string category;

    void AddAcceptedValue(const std::string& value);
    std::string AcceptedValuesText() const;  // joined with ","
};

// One building block: identity, parameters and four code fragments with placeholders.
// Its persistent form is the definition text; a copy is a deep copy.
class Block {
public:
    std::string name;
    std::string id;
    std::string desc;
    std::string developer;
    std::string version;
    int genmode = 0;
    int builtin = 0;
    BlockType type = BlockType::OnEvent;
    std::vector<std::string> properties;
    std::vector<std::string> body;
    std::vector<std::string> prebody;
    std::vector<std::string> postbody;
    std::vector<Param> params;

    // Set for one generation only, never stored.
    std::vector<std::string> successors;  // call name + ";" of each following block
    std::string callName;                 // id + shape id + "()"
    int shapeId = 0;

    Block() = default;
    Block(const Block&) = default;
    Block(Block&&) noexcept = default;
    Block& operator=(const Block&) = default;
    Block& operator=(Block&&) noexcept = default;
    virtual ~Block() = default;

    // Emits this block into the program's sections; ExceptionCo on a duplicate exported name
    // or, in MQL5, an indicator call that cannot become a handle.
    virtual void Generate(OutputSource& output, bool mql5, VariableRegistry& registry) const;
    // Reads the definition; the caller decides the key suffix (Next or not). Never fails on content.
    virtual void Load(const ktco::SerialConfigFile& store);
    // Writes the definition into an empty store.
    virtual void Save(ktco::SerialConfigFile& store) const;

    // The shape form: definition text without key suffixes.
    static Block FromText(const std::string& text);
    std::string ToText() const;

    std::string ModeName() const;
    static std::string ModeName(int genmode);

    void AddPropertiesLine(const std::string& line) { properties.push_back(line); }
    void AddBodyLine(const std::string& line) { body.push_back(line); }
    void AddPrebodyLine(const std::string& line) { prebody.push_back(line); }
    void AddPostbodyLine(const std::string& line) { postbody.push_back(line); }

    // Addresses the first parameter with that display name; no change when none matches.
    void SetParamValue(const std::string& paramName, const std::string& value);
    // Among non-function parameters of fixed or external scope: external when set, else fixed.
    void SetParamExported(const std::string& paramName, bool exported);
};

}  // namespace ktfx
