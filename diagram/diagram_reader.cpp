/*
 * Turns diagram XML into a Diagram, raising an exception instead of returning a partial one. The
 * load functions fill a buffer, note where its lines start and have pugixml parse it in place;
 * DiagramReader then reads the settings and walks the objects recursively. Arrow ends are set
 * aside during that walk because they may name shapes further down. ResolveLines settles them once
 * all shapes are known, drops arrows that cannot be placed and gives out the new ids.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>

#include "diagram/diagram_file.h"
#include "diagram/property_tables.h"
#include "diagram/value_text.h"
#include "ktco/exception_co.h"
#include "ktco/text_file.h"

namespace vexan {

namespace {

// Deeper documents are refused: the model and the writer recurse once per level.
constexpr int kMaxDepth = 100;

// An element's leading text is kept in the element rather than in a node of its own: a smaller
// tree, read the same way (the text before any child, then each text child in order).
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

}  // namespace

// Builds a Diagram from a parsed document; raises ExceptionCo and builds nothing on failure.
class DiagramReader {
public:
    DiagramReader(const LoadOptions& options, const std::string& sourceName, const std::vector<std::uint32_t>& lines)
        : options_(options), sourceName_(sourceName), lineStarts_(lines) {}

    Diagram Read(const pugi::xml_node& root);

    // pugixml gives the node's offset in the parsed buffer, which the other overload turns into a
    // line number.
    std::string Where(const pugi::xml_node& node) const { return Where(size_t(node.offset_debug())); }
    std::string Where(size_t offset) const;

private:
    // An arrow with its ends as the file numbers them, kept until ResolveLines. The pointer stays
    // good while the lists grow, because they hold pointers to separately allocated shapes.
    struct PendingLine {
        Shape* line;
        pugi::xml_node node;
        std::int64_t source = kNoShape, target = kNoShape;
    };

    void ReadSettings(const pugi::xml_node& object);
    void ReadObject(const pugi::xml_node& node, int depth, bool insideLine, NestedShapes& into);
    StoredProperty ReadProperty(const pugi::xml_node& node, int depth) const;
    XmlElement ReadElement(const pugi::xml_node& node, int depth) const;
    void ResolveLines();
    [[noreturn]] void Fail(const std::string& what, const pugi::xml_node& node) const;
    void Warn(const std::string& text) {
        if (options_.warnings) options_.warnings->push_back(text);
    }

    // These three are references, so the caller's options, name and line starts must outlive the
    // reader.
    const LoadOptions& options_;
    const std::string& sourceName_;
    const std::vector<std::uint32_t>& lineStarts_;
    CanvasSettings settings_;
    NestedShapes shapes_;  // top-level, shared once read
    // Keyed by the ids in the file, which may repeat or be absent; they are unrelated to the ids
    // ResolveLines gives out.
    std::unordered_map<std::int64_t, Shape*> byStoredId_;
    std::unordered_set<std::int64_t> reportedDuplicates_;
    std::unordered_set<const Shape*> endsNotAllowed_;  // arrows and what is nested in them
    std::vector<PendingLine> lines_;
};

namespace {

// A null node has another type and gives false, so callers may pass the result of a search that
// found nothing.
bool Named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

}  // namespace

std::string DiagramReader::Where(size_t offset) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::uint32_t(offset));
    const size_t line = size_t(after - lineStarts_.begin());
    std::string where = "line " + std::to_string(line == 0 ? 1 : line);
    if (!sourceName_.empty()) where += " of '" + sourceName_ + "'";
    return where;
}

void DiagramReader::Fail(const std::string& what, const pugi::xml_node& node) const {
    throw ktco::ExceptionCo("The diagram cannot be loaded: " + what + " (" + Where(node) + ").");
}

// Text around children is joined and its place among them is not kept: an element holding "a", a
// child and "c" gets the text "ac" and one child.
XmlElement DiagramReader::ReadElement(const pugi::xml_node& node, int depth) const {
    if (depth > kMaxDepth) Fail("elements are nested more than " + std::to_string(kMaxDepth) + " levels deep", node);
    XmlElement element;
    element.name = node.name();
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        element.attributes.emplace_back(attribute.name(), attribute.value());
    element.text = node.value();  // the text before any child, embedded by the parser
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            element.text += child.value();
        else if (child.type() == pugi::node_element)
            element.children.push_back(ReadElement(child, depth + 1));
    }
    return element;
}

// An absent attribute reads as an empty string, so a property without a name or type is not
// refused here. The depth is that of the enclosing object, and children count on from it towards
// the same limit.
StoredProperty DiagramReader::ReadProperty(const pugi::xml_node& node, int depth) const {
    StoredProperty property;
    property.name = node.attribute("name").value();
    property.type = node.attribute("type").value();
    property.text = node.value();  // the text before any child, embedded by the parser
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            property.text += child.value();
        else if (child.type() == pugi::node_element)
            property.children.push_back(ReadElement(child, depth + 1));
    }
    return property;
}

void DiagramReader::ReadSettings(const pugi::xml_node& object) {
    const ClassTable& table = SettingsTable();
    for (pugi::xml_node node = object.first_child(); node; node = node.next_sibling()) {
        if (!Named(node, "property")) continue;
        StoredProperty property = ReadProperty(node, 3);
        const PropertyDef* def = table.Find(property.name);
        // A property the table does not know is kept as read, while a stored id of the settings
        // object is passed over.
        if (!def) {
            settings_.otherProperties.push_back(std::move(property));
        } else if (def->member != Member::Id) {
            NormaliseProperty(*def, property);
            ApplySettingsProperty(settings_, *def, property);
        }
    }
    // The negated comparison catches zero, negative values and NaN; the second test catches
    // infinity.
    if (!(settings_.scale > 0) || !std::isfinite(settings_.scale)) {
        Warn("The stored zoom " + FormatDouble(settings_.scale) + " was replaced by 1.");
        settings_.scale = 1;
    }
}

// Reads one object and what is nested in it, appending to the given list. The settings must be
// final by now, as they decide which classes are accepted and which hover colour is passed on.
void DiagramReader::ReadObject(const pugi::xml_node& node, int depth, bool insideLine, NestedShapes& into) {
    // Top-level shapes have depth 1, so level 100 still loads and level 101 is refused.
    if (depth > kMaxDepth) Fail("shapes are nested more than " + std::to_string(kMaxDepth) + " levels deep", node);
    const std::string className = node.attribute("type").value();
    if (className.empty()) Fail("an object has no class name", node);
    if (IsNonShapeClass(className)) Fail("an object of the class \"" + className + "\" is not a shape", node);
    if (!settings_.Accepts(className))
        Fail("the diagram does not accept shapes of the class \"" + className + "\"", node);

    // A class without a table still becomes a shape; its properties other than the id are then
    // kept as read.
    const ClassTable* table = ShapeTable(className);
    into.push_back(table ? std::make_unique<Shape>(table->kind) : std::make_unique<Shape>(className));
    Shape& shape = *into.back();
    shape.className_ = className;
    // The flag is handed down at each level, so a shape nested at any depth inside an arrow is
    // barred as an end too.
    if (insideLine || shape.kind_ == ShapeKind::Line) endsNotAllowed_.insert(&shape);

    PendingLine pending{&shape, node};
    bool hasId = false;
    std::int64_t storedId = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (Named(child, "object")) {
            ReadObject(child, depth + 1, insideLine || shape.kind_ == ShapeKind::Line, shape.children_);
            continue;
        }
        if (!Named(child, "property")) continue;
        StoredProperty property = ReadProperty(child, depth);
        const PropertyDef* def = table ? table->Find(property.name) : nullptr;
        // Tested before the table lookup result, so shapes of classes without a table can be arrow
        // ends as well.
        if (property.name == "id") {
            hasId = true;
            storedId = ParseLong(property.text);
        } else if (!def) {
            shape.properties_.push_back(std::move(property));
        } else {
            // Kept as file ids only; the shape gets its ends in ResolveLines, when the new ids
            // exist.
            if (def->member == Member::Source || def->member == Member::Target) {
                (def->member == Member::Source ? pending.source : pending.target) = ParseLong(property.text);
            } else if (def->member == Member::None) {
                // Known to the table but without a member of its own, so it stays in the property
                // list in its normal form.
                NormaliseProperty(*def, property);
                PutProperty(shape.properties_, std::move(property));
            } else {
                if (def->member == Member::Position || def->member == Member::Size) {
                    // This parsed point serves the warning alone; the property is passed on with
                    // its text as read.
                    RealPoint point = ParseRealPoint(property.text);
                    if (ClampPoint(point)) Warn("A " + def->name + " out of range was limited (" + Where(child) + ").");
                }
                shape.ApplyKnown(*def, std::move(property));
            }
        }
    }

    // Runs after all properties are in, since both steps depend on what the file gave. A shape
    // without its own hover colour takes the canvas's when that differs from the default.
    if (shape.kind_ != ShapeKind::Other) {
        if (!shape.FindProperty("hover_color") && settings_.hoverColour != CanvasSettings().hoverColour)
            shape.properties_.push_back(
                StoredProperty{"hover_color", "colour", FormatColour(settings_.hoverColour), {}});
        shape.FitToText(options_.measurer);
    }
    // Copied into the list only here, when the source and target have been read.
    if (shape.kind_ == ShapeKind::Line) lines_.push_back(pending);
    // Nested shapes register during the loop above, so a parent sharing an id with one of them
    // comes later and takes the id.
    if (hasId) {
        auto inserted = byStoredId_.emplace(storedId, &shape);
        if (!inserted.second) {
            inserted.first->second = &shape;  // the last one wins, as in the original
            if (reportedDuplicates_.insert(storedId).second)
                Warn("Several shapes have the id " + std::to_string(storedId) + "; arrows to it go to the last one.");
        }
    }
}

// The order matters: ends are resolved to pointers, bad arrows are removed, the remaining shapes
// are numbered, and only then are the ends written as ids. Numbering after the removal leaves no
// gaps.
void DiagramReader::ResolveLines() {
    // An end must name a loaded shape that is not an arrow (nor nested in one); the stored -1
    // of a free end stays free.
    std::unordered_set<const Shape*> dropped;
    // Parallel to lines_ by index. Pointers are held because the final ids are not known yet.
    std::vector<std::pair<Shape*, Shape*>> ends(lines_.size(), {nullptr, nullptr});
    for (size_t i = 0; i < lines_.size(); ++i) {
        const PendingLine& line = lines_[i];
        std::string problem;
        // The map is asked before -1 is taken as free, so a shape really stored under -1 can be an
        // end. Null without a problem text means a free end; null with one condemns the arrow.
        auto resolve = [&](std::int64_t stored, const char* which) -> Shape* {
            const auto found = byStoredId_.find(stored);
            if (found != byStoredId_.end() && !endsNotAllowed_.count(found->second)) return found->second;
            if (found == byStoredId_.end() && stored == kNoShape) return nullptr;
            // The first problem is kept, so an arrow with two bad ends is reported for its source.
            if (problem.empty())
                problem = std::string(which) + " " + std::to_string(stored) +
                          (found == byStoredId_.end() ? " names no shape" : " is an arrow");
            return nullptr;
        };
        ends[i].first = resolve(line.source, "its source");
        ends[i].second = resolve(line.target, "its target");
        if (!problem.empty()) {
            dropped.insert(line.line);
            Warn("An arrow was dropped: " + problem + " (" + Where(line.node) + ").");
        }
    }
    if (!dropped.empty()) {
        // Whatever a dropped arrow holds goes with it, nested arrows included, so none of
        // them may be touched below.
        std::function<void(const Shape&)> dropChildren = [&](const Shape& shape) {
            for (const auto& child : shape.children_) {
                dropped.insert(child.get());
                dropChildren(*child);
            }
        };
        // Must finish before prune, which destroys the shapes these pointers lead to.
        for (const PendingLine& line : lines_)
            if (dropped.count(line.line)) dropChildren(*line.line);
        // Removes from a list first and then descends into the survivors, so nothing inside a
        // dropped arrow is visited.
        std::function<void(NestedShapes&)> prune = [&](NestedShapes& list) {
            list.erase(
                std::remove_if(list.begin(), list.end(), [&](const auto& shape) { return dropped.count(shape.get()); }),
                list.end());
            for (auto& shape : list) prune(shape->children_);
        };
        prune(shapes_);
    }

    // Ids 1..N in document order, then the arrow ends follow their shapes.
    ShapeId next = 1;
    // A parent is numbered before what it holds: A containing B, followed by C, gives 1, 2 and 3.
    std::function<void(NestedShapes&)> number = [&](NestedShapes& list) {
        for (auto& shape : list) {
            shape->id_ = next++;
            number(shape->children_);
        }
    };
    number(shapes_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The pointer may belong to a destroyed arrow, so it is looked up in the set before
        // anything follows it.
        if (dropped.count(lines_[i].line)) continue;
        lines_[i].line->source_ = ends[i].first ? ends[i].first->id_ : kNoShape;
        lines_[i].line->target_ = ends[i].second ? ends[i].second->id_ : kNoShape;
    }
}

Diagram DiagramReader::Read(const pugi::xml_node& root) {
    const bool canvasRoot = std::strcmp(root.name(), "canvas") == 0;
    if (!canvasRoot && std::strcmp(root.name(), "chart") != 0) throw ktco::ExceptionCo("Unknown file format.");
    Diagram diagram;
    // The starting point for both roots: settings in a canvas file are laid over these, and a
    // property the file leaves out keeps the value from here.
    settings_ = options_.currentSettings ? *options_.currentSettings : diagram.Settings();

    pugi::xml_node chart = root;
    if (canvasRoot) {
        // A null node stands for no chart found yet; a canvas without one loads as an empty
        // diagram with its settings.
        chart = pugi::xml_node();
        for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
            if (Named(node, "settings")) {
                // Only the first child element counts, and it must be an object; otherwise the
                // settings are left as they are.
                pugi::xml_node object = node.first_child();
                while (object && object.type() != pugi::node_element) object = object.next_sibling();
                if (Named(object, "object")) ReadSettings(object);
            } else if (Named(node, "chart")) {
                if (!chart)
                    chart = node;
                else
                    Warn("A second chart in the file was ignored (" + Where(node) + ").");
            }
        }
    }
    // Done after the loop above, so settings that stand after the chart in the file still apply to
    // its shapes.
    if (chart) {
        for (pugi::xml_node node = chart.first_child(); node; node = node.next_sibling())
            if (Named(node, "object")) ReadObject(node, 1, false, shapes_);
    }
    ResolveLines();

    diagram.settings_ = std::move(settings_);
    diagram.shapes_.reserve(shapes_.size());
    // The list elements wrap their pointers in propagate_const, so the pointer inside is taken out
    // to be moved into the diagram's own list.
    for (auto& shape : shapes_) diagram.shapes_.emplace_back(std::move(std::experimental::get_underlying(shape)));
    // The shapes and ids were written directly, so the index is built once they are all in place.
    diagram.RebuildIndex();
    return diagram;
}

namespace {

// Line starts, taken before the parser rewrites the buffer in place, for messages.
void AddLineStarts(const char* data, size_t from, size_t to, std::vector<std::uint32_t>& lineStarts) {
    // Offsets count from the start of the buffer even when a later piece is scanned: "ab", a line
    // feed and "cd" record 3. Files within kMaxDiagramBytes keep them inside 32 bits.
    for (const char* p = data + from; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(data + to - p))));) {
        ++p;
        lineStarts.push_back(std::uint32_t(p - data));
    }
}

Diagram LoadFromBuffer(char* data, size_t size, const std::vector<std::uint32_t>& lineStarts,
                       const LoadOptions& options, const std::string& sourceName) {
    pugi::xml_document document;
    // The parser writes into the buffer and its tree points there, so the buffer must stay alive
    // and untouched until Read returns.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(data, size, kParseOptions, pugi::encoding_auto);
    // Made before the parse result is tested, because the error message needs its Where.
    DiagramReader reader(options, sourceName, lineStarts);
    if (!parsed)
        throw ktco::ExceptionCo("XML parsing error: '" + std::string(parsed.description()) + "' at " +
                                reader.Where(size_t(std::max<std::ptrdiff_t>(parsed.offset, 0))) + ".");
    return reader.Read(document.document_element());
}

// A regular file into a buffer left uninitialised (zero-filling it first costs a pass over the
// whole file), read in pieces whose line starts are taken while they are still in the cache.
// False, reading nothing, for anything else.
bool ReadRegularFile(const std::string& path, std::unique_ptr<char[]>& data, size_t& size,
                     std::vector<std::uint32_t>& lineStarts) {
    // With an error code the file system calls report failure instead of throwing, which here
    // means false.
    std::error_code error;
    const std::filesystem::path name = std::filesystem::u8path(path);
    if (!std::filesystem::is_regular_file(name, error) || error) return false;
    const auto expected = std::filesystem::file_size(name, error);
    if (error || expected == 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    data.reset(new char[size_t(expected)]);
    lineStarts.reserve(size_t(expected) / 32 + 1);  // a guess from typical line lengths
    constexpr size_t kPiece = 256 * 1024;
    size = 0;
    // Reads at most the expected size, so a file that grows meanwhile cannot run past the buffer.
    // One that shrinks gives a read of 0 and ends the loop early.
    while (size < size_t(expected)) {
        const size_t read = std::fread(data.get() + size, 1, std::min(kPiece, size_t(expected) - size), file);
        if (read == 0) break;
        AddLineStarts(data.get(), size, size + read, lineStarts);
        size += read;
    }
    // The extra character read notices a file that grew, and ferror tells a real end from a read
    // error.
    const bool whole = size == size_t(expected) && std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    // The line starts of a partial read stay in the vector; LoadDiagram resets them before it
    // reads again.
    if (!whole) data.reset();
    return whole;
}

}  // namespace

Diagram LoadDiagramFromText(std::string xml, const LoadOptions& options) {
    // The first line starts at offset 0 without a line feed before it, so the list begins with
    // that entry.
    std::vector<std::uint32_t> lineStarts{0};
    AddLineStarts(xml.data(), 0, xml.size(), lineStarts);
    // The text was taken by value because parsing rewrites it. The empty name leaves the file out
    // of messages.
    return LoadFromBuffer(xml.data(), xml.size(), lineStarts, options, std::string());
}

Diagram LoadDiagram(const std::string& path, const LoadOptions& options) {
    // Comes first so that an oversized file is refused before a buffer is allocated for it.
    ktco::CheckFileToRead(path, kMaxDiagramBytes);
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::vector<std::uint32_t> lineStarts{0};
    if (ReadRegularFile(path, data, size, lineStarts))
        return LoadFromBuffer(data.get(), size, lineStarts, options, path);
    // A file that changed while it was read is read once more.
    lineStarts.assign(1, 0);
    // Also reached for empty files and for paths that are not regular files, which the fast way
    // turns down.
    std::string buffer = ktco::ReadWholeFile(path);
    AddLineStarts(buffer.data(), 0, buffer.size(), lineStarts);
    return LoadFromBuffer(buffer.data(), buffer.size(), lineStarts, options, path);
}

}  // namespace vexan
