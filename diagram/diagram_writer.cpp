/*
 * Turns a diagram into XML text, appended piece by piece to one buffer, out_. SaveDiagramToText
 * gives the whole canvas, settings before shapes, and replaces control characters; SaveChartToText
 * gives the shapes alone and keeps those characters as references. Both walk the shapes through
 * Object, which calls itself for child shapes and lets the class tables of property_tables decide
 * which properties go out and in what order. Text and attribute values pass through Escaped, while
 * element and attribute names are written as they stand. SaveDiagram hands the finished text to
 * ktco::WriteFileAtomic.
 */
#include "diagram/diagram_file.h"
#include "diagram/property_tables.h"
#include "diagram/value_text.h"
#include "ktco/text_file.h"

namespace vexan {

// Writes the document the way the wxWidgets 3.x XML writer does: UTF-8 declaration, 2 spaces
// per level, text inline, "<x/>" for empty elements, LF line ends.
class DiagramWriter {
public:
    std::string Write(const Diagram& diagram);
    std::string WriteChart(const Diagram& diagram);

private:
    // The level must not be negative: the cast would turn it into a huge count.
    void Indent(int level) { out_.append(size_t(level) * 2, ' '); }
    void Escaped(const std::string& text, bool attribute);
    // Leaves the tag unfinished, so that the caller can add attributes and then close it, as an
    // empty element or with content to follow.
    void OpenTag(const char* name, int level) {
        Indent(level);
        out_ += '<';
        out_ += name;
    }
    // Valid only between OpenTag and the closing bracket. The value is escaped for double quotes;
    // the name is not checked.
    void Attribute(const char* name, const std::string& value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        Escaped(value, true);
        out_ += '"';
    }
    void SimpleProperty(const std::string& name, const std::string& type, const std::string& text, int level);
    void Property(const std::string& name, const std::string& type, const std::string& text,
                  const std::vector<XmlElement>& children, int level);
    void Property(const StoredProperty& p, int level) { Property(p.name, p.type, p.text, p.children, level); }
    void Element(const XmlElement& element, int level);
    void CompactElement(const XmlElement& element);
    void Properties(const ClassTable& table, const std::vector<StoredProperty>& properties, int level,
                    const Shape* shape);
    void Arrow(const std::string& name, const ArrowHead& arrow, int level);
    void Settings(const CanvasSettings& settings, int level);
    void Object(const Shape& shape, int level);

    std::string out_;
    bool replaceControls_ = false;  // files: XML 1.0 has no place for them, even as references
    // Counts over the whole life of the writer, as Write does not reset it. SaveDiagramToText
    // makes a new writer per call, so its warning counts one document.
    size_t replaced_ = 0;

    // Sets replaceControls_ before the write and reads replaced_ after it; neither has a public
    // accessor.
    friend std::string SaveDiagramToText(const Diagram&, std::vector<std::string>*);
};

// Appends runs of plain bytes in one go and stops only at a byte that needs replacing. Bytes from
// 0x80 up are plain, so UTF-8 sequences stay whole.
void DiagramWriter::Escaped(const std::string& text, bool attribute) {
    const char* p = text.data();
    const char* end = p + text.size();
    // Only the first blank is replaced: a space and a line feed come out as one reference and a
    // plain line feed. A carriage return is not in the set because the loop below turns it into a
    // reference anyway.
    if (!attribute && !text.empty() && text.find_first_not_of(" \t\n") == std::string::npos) {
        // A parser drops a text of blanks alone; one reference keeps it.
        out_ += *p == ' ' ? "&#x20;" : *p == '\t' ? "&#x9;" : "&#xA;";
        ++p;
    }
    while (p < end) {
        const char* run = p;
        while (p < end) {
            // With a signed char, UTF-8 bytes would be negative and pass for control characters
            // below 0x20.
            const unsigned char c = static_cast<unsigned char>(*p);
            // XML parsers turn a bare carriage return into a line feed, and in attribute values
            // also tabs and line feeds into spaces. As references they survive, hence the stricter
            // test for attributes.
            if (c == '&' || c == '<' || c == '>' || c == '\r' || (attribute && (c == '"' || c == '\t' || c == '\n')) ||
                (c < 0x20 && c != '\t' && c != '\n'))
                break;
            ++p;
        }
        out_.append(run, size_t(p - run));
        if (p == end) break;
        switch (*p) {
            case '&':
                out_ += "&amp;";
                break;
            case '<':
                out_ += "&lt;";
                break;
            case '>':
                out_ += "&gt;";
                break;
            case '"':
                out_ += "&quot;";
                break;
            // Gets the control characters, the carriage return and, in attribute values, tab and
            // line feed.
            default: {
                const unsigned char c = static_cast<unsigned char>(*p);
                // Tab, line feed and carriage return are allowed in XML 1.0, so they become
                // references even when the other controls are replaced.
                if (replaceControls_ && c != '\r' && c != '\t' && c != '\n') {
                    out_ += "\xEF\xBF\xBD";  // U+FFFD
                    ++replaced_;
                    break;
                }
                // Else as references, so nothing is lost for our own reader (the clipboard).
                static const char digits[] = "0123456789ABCDEF";
                out_ += "&#x";
                // Values here are below 0x20, so two hex digits are enough, the first left out
                // when it is zero: 0x0D gives "D", 0x1F gives "1F".
                if (c >= 16) out_ += digits[c >> 4];
                out_ += digits[c & 15];
                out_ += ';';
            }
        }
        ++p;
    }
}

// An empty text gives a self-closed element, any other stays on the line of its tags, since a line
// break added there would become part of the value.
void DiagramWriter::SimpleProperty(const std::string& name, const std::string& type, const std::string& text,
                                   int level) {
    OpenTag("property", level);
    Attribute("name", name);
    Attribute("type", type);
    if (text.empty()) {
        out_ += "/>\n";
        return;
    }
    out_ += '>';
    Escaped(text, false);
    out_ += "</property>\n";
}

// Chooses among three layouts: text alone goes to SimpleProperty, text with children stays on one
// line, children alone are indented one level deeper.
void DiagramWriter::Property(const std::string& name, const std::string& type, const std::string& text,
                             const std::vector<XmlElement>& children, int level) {
    if (children.empty()) {
        SimpleProperty(name, type, text, level);
        return;
    }
    OpenTag("property", level);
    Attribute("name", name);
    Attribute("type", type);
    if (!text.empty()) {
        // Mixed content: no indentation, so the text reads back unchanged.
        out_ += '>';
        Escaped(text, false);
        for (const XmlElement& child : children) CompactElement(child);
        out_ += "</property>\n";
        return;
    }
    out_ += ">\n";
    // With no text beside them the children can be indented: blanks alone between elements are
    // dropped on reading.
    for (const XmlElement& child : children) Element(child, level + 1);
    Indent(level);
    out_ += "</property>\n";
}

void DiagramWriter::Element(const XmlElement& element, int level) {
    // Line breaks and indentation between the children would mix with the element's text, so an
    // element with both is written on one line.
    if (!element.text.empty() && !element.children.empty()) {
        Indent(level);
        CompactElement(element);
        out_ += '\n';
        return;
    }
    OpenTag(element.name.c_str(), level);
    for (const auto& attribute : element.attributes) Attribute(attribute.first.c_str(), attribute.second);
    if (element.children.empty()) {
        if (element.text.empty()) {
            out_ += "/>\n";
        } else {
            out_ += '>';
            Escaped(element.text, false);
            out_ += "</" + element.name + ">\n";
        }
        return;
    }
    out_ += ">\n";
    for (const XmlElement& child : element.children) Element(child, level + 1);
    Indent(level);
    out_ += "</" + element.name + ">\n";
}

// Adds no blanks or line end of its own, at any depth; the caller ends the line. The text goes out
// ahead of the children.
void DiagramWriter::CompactElement(const XmlElement& element) {
    out_ += '<';
    out_ += element.name;
    for (const auto& attribute : element.attributes) Attribute(attribute.first.c_str(), attribute.second);
    if (element.children.empty() && element.text.empty()) {
        out_ += "/>";
        return;
    }
    out_ += '>';
    Escaped(element.text, false);
    for (const XmlElement& child : element.children) CompactElement(child);
    out_ += "</" + element.name + ">";
}

// The arrow becomes an object nested in its property, so its own properties sit two levels below.
// A class with a table gets the table's order and default rules; for any other class the stored
// properties are written as they stand.
void DiagramWriter::Arrow(const std::string& name, const ArrowHead& arrow, int level) {
    OpenTag("property", level);
    Attribute("name", name);
    Attribute("type", "serializabledynamic");
    out_ += ">\n";
    OpenTag("object", level + 1);
    Attribute("type", arrow.className);
    out_ += ">\n";
    // Written here because Properties skips the id entry of a table.
    SimpleProperty("id", "long", "-1", level + 2);
    if (const ClassTable* table = ArrowTable(arrow.className))
        Properties(*table, arrow.properties, level + 2, nullptr);
    else
        for (const StoredProperty& property : arrow.properties) Property(property, level + 2);
    Indent(level + 1);
    out_ += "</object>\n";
    Indent(level);
    out_ += "</property>\n";
}

// The registered properties in registration order, each unless it is at its default; then
// the unknown ones as read. Typed members of the shape stand in for their properties.
void DiagramWriter::Properties(const ClassTable& table, const std::vector<StoredProperty>& properties, int level,
                               const Shape* shape) {
    // Slot i points to the stored property for table entry i; if a name is stored twice, the later
    // one wins. The pointers lead into the caller's vector, which must stay unchanged during the
    // call.
    std::vector<const StoredProperty*> slots(table.properties.size(), nullptr);
    std::vector<const StoredProperty*> unknown;
    for (const StoredProperty& property : properties) {
        const int i = table.IndexOf(property.name);
        if (i < 0)
            unknown.push_back(&property);
        else
            slots[size_t(i)] = &property;
    }
    std::string text;
    for (size_t i = 0; i < table.properties.size(); ++i) {
        const PropertyDef& def = table.properties[i];
        if (def.member == Member::Id) continue;  // written by the caller, always first
        // Without a typed member, or without a shape to ask, the stored property decides. If none
        // is stored, only an entry marked writtenAtDefault still goes out: a missing
        // custom_dock_point is written as "-3", a missing hover_color is left out.
        if (def.member == Member::None || !shape) {
            if (slots[i] && ShouldWrite(def, *slots[i]))
                Property(def.name, def.type, slots[i]->text, slots[i]->children, level);
            else if (!slots[i] && def.writtenAtDefault)
                SimpleProperty(def.name, def.type, def.defaultText, level);
            continue;
        }
        // Points either to the local text, filled anew by a case below, or straight to a string
        // reached through the shape, which saves copying a long block text.
        const std::string* value = &text;
        switch (def.member) {
            case Member::Position:
                text = FormatRealPoint(shape->Position());
                break;
            case Member::Size:
                text = FormatRealPoint(shape->Size());
                break;
            case Member::Font:
                value = &shape->TextFont().Description();
                break;
            case Member::TextColour:
                text = FormatColour(shape->TextColour());
                break;
            case Member::Text:
                value = &shape->Text();
                break;
            case Member::BlockText:
                value = &shape->BlockText();
                break;
            case Member::Radius:
                text = FormatDouble(shape->Radius());
                break;
            case Member::Source:
                text = FormatLong(shape->Source());
                break;
            case Member::Target:
                text = FormatLong(shape->Target());
                break;
            case Member::SourceArrow:
            case Member::TargetArrow: {
                const ArrowHead& arrow =
                    def.member == Member::SourceArrow ? shape->SourceArrow() : shape->TargetArrow();
                // An arrow without a class name is left out. Arrow writes the whole property
                // itself, so the loop goes on with the next entry, past the comparison below.
                if (!arrow.className.empty()) Arrow(def.name, arrow, level);
                continue;
            }
            default:
                continue;
        }
        if (def.alwaysWritten || def.constructorDiffers || *value != def.defaultText)
            SimpleProperty(def.name, def.type, *value, level);
    }
    for (const StoredProperty* property : unknown) Property(*property, level);
}

// Turns the settings into stored properties, so that they follow the same table and default rules
// as shapes. otherProperties are added last: one with a name from the table would take the slot of
// the typed value, the rest are written at the end.
void DiagramWriter::Settings(const CanvasSettings& settings, int level) {
    OpenTag("object", level);
    Attribute("type", "wxSFCanvasSettings");
    out_ += ">\n";
    SimpleProperty("id", "long", "-1", level + 1);
    std::vector<StoredProperty> properties = SettingsToProperties(settings);
    properties.insert(properties.end(), settings.otherProperties.begin(), settings.otherProperties.end());
    Properties(SettingsTable(), properties, level + 1, nullptr);
    Indent(level);
    out_ += "</object>\n";
}

// Child shapes are nested inside the object of their parent, after its properties, each one level
// deeper.
void DiagramWriter::Object(const Shape& shape, int level) {
    OpenTag("object", level);
    Attribute("type", shape.ClassName());
    out_ += ">\n";
    SimpleProperty("id", "long", FormatLong(shape.Id()), level + 1);
    // Shapes of kind Other, or of a class without a table, keep all their stored properties in
    // stored order, without any comparison with defaults.
    if (const ClassTable* table = shape.Kind() == ShapeKind::Other ? nullptr : ShapeTable(shape.ClassName()))
        Properties(*table, shape.Properties(), level + 1, &shape);
    else
        for (const StoredProperty& property : shape.Properties()) Property(property, level + 1);
    for (const auto& child : shape.Children()) Object(*child, level + 1);
    Indent(level);
    out_ += "</object>\n";
}

std::string DiagramWriter::Write(const Diagram& diagram) {
    out_.clear();
    // Only a guess that saves reallocations: 1500 bytes per top-level shape plus its block text
    // and a tenth for escapes. A block text of 1000 bytes counts as 2600. Child shapes are not
    // counted, and the buffer grows if the guess is too low.
    size_t estimate = 1024;
    for (const auto& shape : diagram.Shapes()) estimate += 1500 + shape->BlockText().size() * 11 / 10;
    out_.reserve(estimate);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<canvas>\n  <settings>\n";
    Settings(diagram.Settings(), 2);
    out_ += "  </settings>\n";
    if (diagram.Shapes().empty()) {
        out_ += "  <chart/>\n";
    } else {
        out_ += "  <chart>\n";
        for (const auto& shape : diagram.Shapes()) Object(*shape, 2);
        out_ += "  </chart>\n";
    }
    out_ += "</canvas>\n";
    // A member is not moved by a plain return. The move leaves out_ with unspecified content,
    // which is why Write and WriteChart both begin by clearing it.
    return std::move(out_);
}

// Here the chart is the root element, so shapes start at level 1 instead of the 2 used by Write.
std::string DiagramWriter::WriteChart(const Diagram& diagram) {
    out_.clear();
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (diagram.Shapes().empty()) {
        out_ += "<chart/>\n";
    } else {
        out_ += "<chart>\n";
        for (const auto& shape : diagram.Shapes()) Object(*shape, 1);
        out_ += "</chart>\n";
    }
    return std::move(out_);
}

// The warnings pointer may be null; the characters are then replaced without notice. Otherwise one
// message at most is added, with the total count.
std::string SaveDiagramToText(const Diagram& diagram, std::vector<std::string>* warnings) {
    DiagramWriter writer;
    writer.replaceControls_ = true;
    std::string text = writer.Write(diagram);
    if (writer.replaced_ > 0 && warnings)
        warnings->push_back(std::to_string(writer.replaced_) +
                            (writer.replaced_ == 1 ? " control character was" : " control characters were") +
                            " saved as \"\xEF\xBF\xBD\": XML files cannot hold them.");
    return text;
}

// Leaves replaceControls_ off, so a byte 0x01 goes out as a reference and not as U+FFFD.
std::string SaveChartToText(const Diagram& diagram) { return DiagramWriter().WriteChart(diagram); }

// The whole text is built before the file is touched.
void SaveDiagram(const Diagram& diagram, const std::string& path, std::vector<std::string>* warnings) {
    ktco::WriteFileAtomic(path, SaveDiagramToText(diagram, warnings));
}

}  // namespace vexan
