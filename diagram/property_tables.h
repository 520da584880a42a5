#pragma once

// The registered properties of every class the diagram files hold, in the order the original
// writes them, with the default texts that suppress writing. Internal to the diagram module.

#include <string>
#include <unordered_map>
#include <vector>

#include "diagram/diagram.h"

namespace vexan {

enum class ValueType { Long, Int, Bool, Double, RealPoint, IntPair, Colour, Pen, Brush, String, Font, Items, Object };

// Properties held by typed members of Shape rather than in its property list.
enum class Member {
    None,
    Id,
    Position,
    Size,
    Font,
    TextColour,
    Text,
    BlockText,
    Radius,
    Source,
    Target,
    SourceArrow,
    TargetArrow
};

struct PropertyDef {
    std::string name;
    std::string type;
    ValueType valueType = ValueType::String;
    bool alwaysWritten = false;  // no default text
    std::string defaultText;
    bool constructorDiffers = false;  // written even at its default text, or a reload would change it
    bool lowWord = false;             // upper 32 bits are garbage in files from 64-bit Linux
    bool writtenAtDefault = false;    // written even when the shape holds no value: its default
    Member member = Member::None;
};

struct ClassTable {
    std::string className;
    ShapeKind kind = ShapeKind::Other;
    std::vector<PropertyDef> properties;
    std::unordered_map<std::string, int> index;

    const PropertyDef* Find(const std::string& name) const;
    int IndexOf(const std::string& name) const;  // -1 when not registered
};

// Null for classes without a table (kept verbatim).
const ClassTable* ShapeTable(const std::string& className);
const ClassTable& ShapeTable(ShapeKind kind);  // Logic, RLogic, Text (edit text) or Line
const ClassTable* ArrowTable(const std::string& className);
const ClassTable& SettingsTable();

// Known classes that are not shapes, so a chart cannot hold them.
bool IsNonShapeClass(const std::string& className);

// The property as this class stores it: value text normalised for simple types, items kept
// for containers, the registered type name.
void NormaliseProperty(const PropertyDef& def, StoredProperty& property);
bool ShouldWrite(const PropertyDef& def, const StoredProperty& property);

// Replaces the property of the same name, or appends it.
void PutProperty(std::vector<StoredProperty>& properties, StoredProperty property);

// An arrow object read from a "serializabledynamic" property's embedded object element.
ArrowHead ArrowFromObject(const XmlElement& object);

// The settings as stored properties (id and unknown ones excluded), and back.
std::vector<StoredProperty> SettingsToProperties(const CanvasSettings& settings);
void ApplySettingsProperty(CanvasSettings& settings, const PropertyDef& def, const StoredProperty& property);

}  // namespace vexan
