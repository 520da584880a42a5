/*
 * Describes the stored properties of the known shape, arrow and settings classes: their order,
 * types, default texts and the flags that decide whether a value is written. The tables are built
 * once, on first use, and then shared read-only through ShapeTable, ArrowTable and SettingsTable.
 * NormaliseProperty brings a text read from a file into the form of the defaults, so that
 * ShouldWrite can later compare the two as plain strings. The settings travel both ways, to
 * properties through SettingsToProperties and back through ApplySettingsProperty.
 */
#include "diagram/property_tables.h"

#include <unordered_set>

#include "diagram/value_text.h"

namespace vexan {

namespace {

// A null defaultText means that there is no default and the value is always written. An empty
// string is a real default, so an empty value is then left out.
PropertyDef Def(const char* name, const char* type, ValueType valueType, const char* defaultText,
                Member member = Member::None) {
    PropertyDef def;
    def.name = name;
    def.type = type;
    def.valueType = valueType;
    def.alwaysWritten = defaultText == nullptr;
    def.defaultText = defaultText ? defaultText : "";
    def.member = member;
    return def;
}

// For values without a usable default. The default text stays empty, but ShouldWrite and the
// writer look at alwaysWritten first.
PropertyDef Always(const char* name, const char* type, ValueType valueType, Member member = Member::None) {
    return Def(name, type, valueType, nullptr, member);
}

// The content of such a list is in the child elements, so ShouldWrite asks whether there are any
// and ignores the default text.
PropertyDef Items(const char* name, const char* type) { return Def(name, type, ValueType::Items, ""); }

// A long of which NormaliseProperty keeps only what LowWord returns, where a plain long keeps its
// 64 bits.
PropertyDef LowWordDef(const char* name) {
    PropertyDef def = Def(name, "long", ValueType::Long, "0");
    def.lowWord = true;
    return def;
}

// Takes and returns the definition by value, so it can wrap a Def inside an initialiser list. The
// writer puts out such a property even when the object has none stored, with the default text.
PropertyDef WrittenAtDefault(PropertyDef def) {
    def.writtenAtDefault = true;
    return def;
}

// Makes a value go out even when it equals the default. Unlike writtenAtDefault, it does not add a
// property that is neither stored nor held by a typed member.
PropertyDef ConstructorDiffers(PropertyDef def) {
    def.constructorDiffers = true;
    return def;
}

// The index maps a name to its position in properties, so entries must not be inserted or
// reordered afterwards. Positions, unlike pointers, stay right when the table is copied. If a name
// occurs twice, emplace keeps the first.
ClassTable MakeTable(const std::string& className, ShapeKind kind, std::vector<PropertyDef> properties) {
    ClassTable table;
    table.className = className;
    table.kind = kind;
    table.properties = std::move(properties);
    for (size_t i = 0; i < table.properties.size(); ++i) table.index.emplace(table.properties[i].name, int(i));
    return table;
}

// The properties shared by the shape classes. Their order here is the order in the file, and the
// derived tables append their own after them, so moving an entry changes the output of every shape
// table.
std::vector<PropertyDef> ShapeBase() {
    return {
        Always("id", "long", ValueType::Long, Member::Id),
        Def("active", "bool", ValueType::Bool, "1"),
        Def("visibility", "bool", ValueType::Bool, "1"),
        Def("style", "long", ValueType::Long, "383"),
        Items("accepted_children", "arraystring"),
        Items("accepted_connections", "arraystring"),
        Items("accepted_src_neighbours", "arraystring"),
        Items("accepted_trg_neighbours", "arraystring"),
        Def("hover_color", "colour", ValueType::Colour, "120,120,255,255"),
        Always("relative_position", "realpoint", ValueType::RealPoint, Member::Position),
        // The library on 64-bit Linux reads these three over their neighbours in memory: in this
        // order, and the dock point always, each ends with the value written.
        LowWordDef("valign"),
        LowWordDef("halign"),
        Def("hborder", "double", ValueType::Double, "0.000000"),
        Def("vborder", "double", ValueType::Double, "0.000000"),
        WrittenAtDefault(Def("custom_dock_point", "int", ValueType::Int, "-3")),
        Items("connection_points", "listserializable"),
        Def("user_data", "serializabledynamic", ValueType::Object, ""),
    };
}

// The rectangle's own properties; the box of a text-carrying shape follows its text, so its
// stored size is always written.
void AddRect(std::vector<PropertyDef>& properties, bool transparentConstructor) {
    properties.push_back(Always("size", "realpoint", ValueType::RealPoint, Member::Size));
    PropertyDef border = Def("border", "pen", ValueType::Pen, "0,0,0,255 1 100");
    PropertyDef fill = Def("fill", "brush", ValueType::Brush, "255,255,255,255 100");
    // The text classes pass true: their border and fill are written whenever they are stored, even
    // at the default pen and brush. The logic classes leave them out in that case.
    if (transparentConstructor) {
        border = ConstructorDiffers(border);
        fill = ConstructorDiffers(fill);
    }
    properties.push_back(border);
    properties.push_back(fill);
}

// The font is always written: its default text is a platform string we cannot reproduce.
void AddTextProperties(std::vector<PropertyDef>& properties) {
    properties.push_back(Always("font", "font", ValueType::Font, Member::Font));
    properties.push_back(Def("color", "colour", ValueType::Colour, "0,0,0,255", Member::TextColour));
    // An empty text is written too, as a self-closed property, so it can be told from a missing
    // one.
    properties.push_back(ConstructorDiffers(Def("text", "string", ValueType::String, "", Member::Text)));
}

// Serves both logic classes; they differ only in the radius, which RLogicShape has between the
// text properties and "string".
ClassTable LogicTable(const std::string& className, ShapeKind kind) {
    std::vector<PropertyDef> properties = ShapeBase();
    AddRect(properties, false);
    AddTextProperties(properties);
    if (kind == ShapeKind::RLogic)
        properties.push_back(Def("radius", "double", ValueType::Double, "20.000000", Member::Radius));
    // The block text is written even when it is just "block", the default.
    properties.push_back(ConstructorDiffers(Def("string", "string", ValueType::String, "block", Member::BlockText)));
    return MakeTable(className, kind, properties);
}

// Both text classes have the same kind and differ in the two editing properties. For wxSFTextShape
// these are not in the table, so the writer would treat stored ones as unknown and put them at the
// end.
ClassTable TextTable(const std::string& className, bool editable) {
    std::vector<PropertyDef> properties = ShapeBase();
    AddRect(properties, true);
    AddTextProperties(properties);
    if (editable) {
        properties.push_back(Def("multiline", "bool", ValueType::Bool, "0"));
        properties.push_back(Def("edittype", "int", ValueType::Int, "0"));
    }
    return MakeTable(className, ShapeKind::Text, properties);
}

// The order of the entries matters here beyond looks, as dock_point has to come before the source.
ClassTable LineTable() {
    std::vector<PropertyDef> properties = ShapeBase();
    // Read after the source, a non-zero dock point overwrites it in the library on 64-bit Linux.
    properties.push_back(LowWordDef("dock_point"));
    // A line end without a shape has the id -1, which is the default and is therefore left out.
    properties.push_back(Def("source", "long", ValueType::Long, "-1", Member::Source));
    properties.push_back(Def("target", "long", ValueType::Long, "-1", Member::Target));
    properties.push_back(Def("source_point", "realpoint", ValueType::RealPoint, "0.000000,0.000000"));
    properties.push_back(Def("target_point", "realpoint", ValueType::RealPoint, "0.000000,0.000000"));
    properties.push_back(Def("standalone", "bool", ValueType::Bool, "0"));
    // Both arrows have typed members, so for a line shape the writer takes them from SourceArrow
    // and TargetArrow and ignores stored properties of these names.
    properties.push_back(Def("source_arrow", "serializabledynamic", ValueType::Object, "", Member::SourceArrow));
    properties.push_back(Def("target_arrow", "serializabledynamic", ValueType::Object, "", Member::TargetArrow));
    properties.push_back(Def("source_offset", "realpoint", ValueType::RealPoint, "-1.000000,-1.000000"));
    properties.push_back(Def("target_offset", "realpoint", ValueType::RealPoint, "-1.000000,-1.000000"));
    properties.push_back(Def("line_style", "pen", ValueType::Pen, "0,0,0,255 1 100"));
    properties.push_back(Items("control_points", "listrealpoint"));
    return MakeTable("wxSFLineShape", ShapeKind::Line, properties);
}

// The complete set of tables. The shape tables come from member initialisers, while arrows and
// settings are filled in the constructor, where they can share the definitions of id, fill and
// border.
struct Tables {
    ClassTable logic = LogicTable("LogicShape", ShapeKind::Logic);
    ClassTable rlogic = LogicTable("RLogicShape", ShapeKind::RLogic);
    ClassTable editText = TextTable("wxSFEditTextShape", true);
    ClassTable text = TextTable("wxSFTextShape", false);
    ClassTable line = LineTable();
    std::vector<ClassTable> arrows;
    ClassTable settings;

    Tables() {
        // Marked Member::Id so that the writer skips it in the table loop; the functions that
        // write arrows and settings put out "-1" themselves, ahead of the other properties.
        const PropertyDef id = Always("id", "long", ValueType::Long, Member::Id);
        const PropertyDef fill = Def("fill", "brush", ValueType::Brush, "255,255,255,255 100");
        const PropertyDef border = Def("border", "pen", ValueType::Pen, "0,0,0,255 1 100");
        // ShapeKind::Other only fills the field for arrows and settings: ShapeTable does not
        // search these tables.
        arrows.push_back(MakeTable("wxSFArrowBase", ShapeKind::Other, {id}));
        arrows.push_back(MakeTable("wxSFSolidArrow", ShapeKind::Other, {id, fill, border}));
        // This radius is an int with the default "4", whereas that of RLogicShape is a double with
        // "20.000000". The texts are compared as strings, so each default has to be in the format
        // of its type.
        arrows.push_back(MakeTable("wxSFCircleArrow", ShapeKind::Other,
                                   {id, fill, border, Def("radius", "int", ValueType::Int, "4")}));
        arrows.push_back(MakeTable("wxSFDiamondArrow", ShapeKind::Other, {id, fill, border}));
        arrows.push_back(MakeTable("wxSFOpenArrow", ShapeKind::Other,
                                   {id, Def("arrow_style", "pen", ValueType::Pen, "0,0,0,255 1 100")}));
        // The entries have to agree by name with SettingsToProperties and ApplySettingsProperty. A
        // name missing here would be written as an unknown property, after the others and without
        // a check against a default.
        settings = MakeTable("wxSFCanvasSettings", ShapeKind::Other,
                             {
                                 id,
                                 Always("scale", "double", ValueType::Double),
                                 Def("min_scale", "double", ValueType::Double, "0.100000"),
                                 Def("max_scale", "double", ValueType::Double, "5.000000"),
                                 Def("style", "long", ValueType::Long, "499"),
                                 Def("background_color", "colour", ValueType::Colour, "240,240,240,255"),
                                 Def("gradient_from", "colour", ValueType::Colour, "240,240,240,255"),
                                 Def("gradient_to", "colour", ValueType::Colour, "200,200,255,255"),
                                 Def("hover_color", "colour", ValueType::Colour, "120,120,255,255"),
                                 Def("grid_size", "size", ValueType::IntPair, "10,10"),
                                 Def("grid_line_mult", "int", ValueType::Int, "1"),
                                 Def("grid_color", "colour", ValueType::Colour, "200,200,200,255"),
                                 Def("grid_style", "int", ValueType::Int, "100"),
                                 Def("shadow_offset", "realpoint", ValueType::RealPoint, "4.000000,4.000000"),
                                 Def("shadow_fill", "brush", ValueType::Brush, "150,150,150,128 100"),
                                 Def("print_halign", "int", ValueType::Int, "2"),
                                 Def("print_valign", "int", ValueType::Int, "2"),
                                 Def("print_mode", "int", ValueType::Int, "2"),
                                 Items("accepted_shapes", "arraystring"),
                             });
    }
};

const Tables& AllTables() {
    // A local static is built on the first call, also when several threads arrive together, and
    // lives until the program ends. Pointers and references from the look-up functions therefore
    // stay valid.
    static const Tables tables;
    return tables;
}

}  // namespace

// The pointer leads into the table itself, so the caller must not free it; null means that the
// class has no such property.
const PropertyDef* ClassTable::Find(const std::string& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &properties[size_t(i)];
}

// Gives -1 for an unknown name, which callers have to test before using the result as an index.
int ClassTable::IndexOf(const std::string& name) const {
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

// Compares the whole name, with case. Arrow and settings classes give null here although they have
// tables of their own.
const ClassTable* ShapeTable(const std::string& className) {
    const Tables& tables = AllTables();
    for (const ClassTable* table : {&tables.logic, &tables.rlogic, &tables.editText, &tables.text, &tables.line})
        if (table->className == className) return table;
    return nullptr;
}

// Kind alone cannot tell the two text classes apart: Text gives the table of wxSFEditTextShape,
// and that of wxSFTextShape is reached only by class name. The default branch also takes
// ShapeKind::Other, so a caller that needs to detect it must check the kind first, as the writer
// does.
const ClassTable& ShapeTable(ShapeKind kind) {
    const Tables& tables = AllTables();
    switch (kind) {
        case ShapeKind::Logic:
            return tables.logic;
        case ShapeKind::RLogic:
            return tables.rlogic;
        case ShapeKind::Text:
            return tables.editText;
        default:
            return tables.line;
    }
}

// Null for an unknown arrow class; ArrowFromObject and the writer then keep its properties just as
// they were read.
const ClassTable* ArrowTable(const std::string& className) {
    for (const ClassTable& table : AllTables().arrows)
        if (table.className == className) return &table;
    return nullptr;
}

const ClassTable& SettingsTable() { return AllTables().settings; }

// The arrow and settings classes with tables are in this set as well, so a name can have a table
// and still not be a shape. The set is built once, on the first call.
bool IsNonShapeClass(const std::string& className) {
    static const std::unordered_set<std::string> names = {
        "wxSFCanvasSettings", "wxSFArrowBase",       "wxSFSolidArrow",     "wxSFCircleArrow", "wxSFDiamondArrow",
        "wxSFOpenArrow",      "wxSFConnectionPoint", "wxSFDiagramManager", "xsSerializable",  "wxSFShapeCanvas",
    };
    return names.count(className) != 0;
}

// Parses the text and formats it again, so that equal values have equal texts. An hborder stored
// as "0" becomes "0.000000", matches its default and is left out by ShouldWrite.
void NormaliseProperty(const PropertyDef& def, StoredProperty& property) {
    // The type from the table replaces whatever type was stored.
    property.type = def.type;
    std::string& text = property.text;
    switch (def.valueType) {
        case ValueType::Long: {
            const std::int64_t value = ParseLong(text);
            text = FormatLong(def.lowWord ? LowWord(value) : value);
            break;
        }
        case ValueType::Int:
            // An int is always cut to the low word, a long only when its definition asks for it.
            text = FormatLong(LowWord(ParseLong(text)));
            break;
        case ValueType::Bool:
            text = ParseBool(text) ? "1" : "0";
            break;
        case ValueType::Double:
            text = FormatDouble(ParseDouble(text));
            break;
        case ValueType::RealPoint:
            text = FormatRealPoint(ParseRealPoint(text));
            break;
        case ValueType::IntPair: {
            // Start values for a text from which ParseIntPair gets no numbers.
            int first = 0, second = 0;
            ParseIntPair(text, first, second);
            text = FormatIntPair(first, second);
            break;
        }
        case ValueType::Colour:
            text = FormatColour(ParseColour(text));
            break;
        case ValueType::Pen:
            text = FormatPen(ParsePen(text));
            break;
        case ValueType::Brush:
            text = FormatBrush(ParseBrush(text));
            break;
        // Any text is a valid value here, so it stays untouched.
        case ValueType::String:
        case ValueType::Font:
            break;
        // Lists and objects are held in their children and any text beside them is dropped. The
        // return is needed to get past the clearing of the children below.
        case ValueType::Items:
        case ValueType::Object:
            text.clear();
            return;
    }
    // A plain value is its text alone; leftover children would make the writer choose the mixed
    // layout.
    property.children.clear();
}

// For plain values this is a string comparison, so the text should have gone through
// NormaliseProperty or a Format function first. A list or object without children is not written,
// whatever its flags say.
bool ShouldWrite(const PropertyDef& def, const StoredProperty& property) {
    if (def.valueType == ValueType::Items || def.valueType == ValueType::Object) return !property.children.empty();
    return def.alwaysWritten || def.constructorDiffers || def.writtenAtDefault || property.text != def.defaultText;
}

// A repeated name keeps the place of the first and takes the value of the last, so the list has no
// duplicates as long as it is filled only through here.
void PutProperty(std::vector<StoredProperty>& properties, StoredProperty property) {
    for (StoredProperty& existing : properties) {
        if (existing.name == property.name) {
            existing = std::move(property);
            return;
        }
    }
    properties.push_back(std::move(property));
}

// Reads the object nested in an arrow property, the counterpart of the writer's Arrow. Without a
// type attribute the class name stays empty, and the writer then leaves the arrow out.
ArrowHead ArrowFromObject(const XmlElement& object) {
    ArrowHead arrow;
    for (const auto& attribute : object.attributes)
        if (attribute.first == "type") arrow.className = attribute.second;
    const ClassTable* table = ArrowTable(arrow.className);
    for (const XmlElement& element : object.children) {
        // Child elements under other names are ignored.
        if (element.name != "property") continue;
        StoredProperty property;
        for (const auto& attribute : element.attributes) {
            if (attribute.first == "name")
                property.name = attribute.second;
            else if (attribute.first == "type")
                property.type = attribute.second;
        }
        property.text = element.text;
        property.children = element.children;
        const PropertyDef* def = table ? table->Find(property.name) : nullptr;
        if (property.name == "id") continue;  // arrows are not tree items: always -1
        if (def) {
            // Known properties are normalised and stored once; unknown ones, in the branch below,
            // are kept as read, repeats included, so that they can be written back.
            NormaliseProperty(*def, property);
            PutProperty(arrow.properties, std::move(property));
        } else {
            arrow.properties.push_back(std::move(property));
        }
    }
    return arrow;
}

// Lists every setting, also those at their defaults; the writer drops these later through
// ShouldWrite. It also restores the table's order, so the order here does not matter, but the
// names must match the table.
std::vector<StoredProperty> SettingsToProperties(const CanvasSettings& s) {
    auto simple = [](const char* name, const char* type, std::string text) {
        return StoredProperty{name, type, std::move(text), {}};
    };
    std::vector<StoredProperty> properties = {
        simple("scale", "double", FormatDouble(s.scale)),
        simple("min_scale", "double", FormatDouble(s.minScale)),
        simple("max_scale", "double", FormatDouble(s.maxScale)),
        simple("style", "long", FormatLong(s.style)),
        simple("background_color", "colour", FormatColour(s.backgroundColour)),
        simple("gradient_from", "colour", FormatColour(s.gradientFrom)),
        simple("gradient_to", "colour", FormatColour(s.gradientTo)),
        simple("hover_color", "colour", FormatColour(s.hoverColour)),
        simple("grid_size", "size", FormatIntPair(s.gridWidth, s.gridHeight)),
        simple("grid_line_mult", "int", FormatLong(s.gridLineMult)),
        simple("grid_color", "colour", FormatColour(s.gridColour)),
        simple("grid_style", "int", FormatLong(s.gridStyle)),
        simple("shadow_offset", "realpoint", FormatRealPoint(s.shadowOffset)),
        simple("shadow_fill", "brush", FormatBrush(s.shadowFill)),
        simple("print_halign", "int", FormatLong(s.printHAlign)),
        simple("print_valign", "int", FormatLong(s.printVAlign)),
        simple("print_mode", "int", FormatLong(s.printMode)),
    };
    // Each accepted shape becomes an "item" child with the class name as its text. An empty list
    // gives no children and so is not written.
    StoredProperty accepted{"accepted_shapes", "arraystring", "", {}};
    for (const std::string& name : s.acceptedShapes) accepted.children.push_back(XmlElement{"item", {}, name, {}});
    properties.push_back(std::move(accepted));
    return properties;
}

// The reverse of SettingsToProperties, for one property. A new setting needs an entry in the
// table, in that function and in this chain; a name without a branch, such as "id", changes
// nothing.
void ApplySettingsProperty(CanvasSettings& s, const PropertyDef& def, const StoredProperty& property) {
    // The name comes from the definition, so the property's own name is not looked at.
    const std::string& name = def.name;
    const std::string& text = property.text;
    if (name == "scale")
        s.scale = ParseDouble(text);
    else if (name == "min_scale")
        s.minScale = ParseDouble(text);
    else if (name == "max_scale")
        s.maxScale = ParseDouble(text);
    else if (name == "style")
        s.style = long(ParseLong(text));
    else if (name == "background_color")
        s.backgroundColour = ParseColour(text);
    else if (name == "gradient_from")
        s.gradientFrom = ParseColour(text);
    else if (name == "gradient_to")
        s.gradientTo = ParseColour(text);
    else if (name == "hover_color")
        s.hoverColour = ParseColour(text);
    else if (name == "grid_size")
        ParseIntPair(text, s.gridWidth, s.gridHeight);
    else if (name == "grid_line_mult")
        s.gridLineMult = LowWord(ParseLong(text));
    else if (name == "grid_color")
        s.gridColour = ParseColour(text);
    else if (name == "grid_style")
        s.gridStyle = LowWord(ParseLong(text));
    else if (name == "shadow_offset")
        s.shadowOffset = ParseRealPoint(text);
    else if (name == "shadow_fill")
        s.shadowFill = ParseBrush(text);
    else if (name == "print_halign")
        s.printHAlign = LowWord(ParseLong(text));
    else if (name == "print_valign")
        s.printVAlign = LowWord(ParseLong(text));
    else if (name == "print_mode")
        s.printMode = LowWord(ParseLong(text));
    else if (name == "accepted_shapes") {
        // An empty list is never written, so it reads as a missing one: the list stays.
        std::vector<std::string> accepted;
        // Collected apart first, so the items read replace the present list as a whole and are not
        // added to it.
        for (const XmlElement& item : property.children)
            if (item.name == "item") accepted.push_back(item.text);
        if (!accepted.empty()) s.acceptedShapes = std::move(accepted);
    }
}

}  // namespace vexan
