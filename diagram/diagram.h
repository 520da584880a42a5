#pragma once

// The diagram model without any toolkit: block shapes, start shapes, text notes, arrows and the
// canvas settings, with fonts and colours as plain values. The wx canvas draws it; the generator
// reads it; diagram_file.h reads and writes it as XML.

#include <experimental/propagate_const>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vexan {

using ShapeId = int;
constexpr ShapeId kNoShape = -1;

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;
    friend bool operator==(const Colour& a, const Colour& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
    friend bool operator!=(const Colour& a, const Colour& b) { return !(a == b); }
};

struct RealPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const RealPoint& a, const RealPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const RealPoint& a, const RealPoint& b) { return !(a == b); }
};

// Pen and brush style numbers as stored in files: 100 solid, 106 transparent.
struct Pen {
    Colour colour;
    int width = 1;
    int style = 100;
};

struct Brush {
    Colour colour{255, 255, 255, 255};
    int style = 100;
};

// A font is its toolkit description text ("Sans 12", "'swiss family' 12", "Arial Bold 10")
// kept verbatim, plus the point size read from it; changing the size rewrites only the size.
class Font {
public:
    static constexpr int kNormalPointSize = 10;  // a description without a size means this

    Font();  // the stock Swiss font at 12 points: "Sans 12"
    static Font FromDescription(const std::string& description);

    const std::string& Description() const { return description_; }
    int PointSize() const { return pointSize_; }
    void SetPointSize(int points);

    friend bool operator==(const Font& a, const Font& b) { return a.description_ == b.description_; }
    friend bool operator!=(const Font& a, const Font& b) { return !(a == b); }

private:
    std::string description_;
    int pointSize_ = kNormalPointSize;
};

// A piece of XML kept as read, for data this model does not interpret.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<XmlElement> children;
};

// A stored property the model keeps without a typed member: its value text, or its items or
// embedded objects. Properties of known classes are held normalised; unknown ones verbatim.
struct StoredProperty {
    std::string name;
    std::string type;
    std::string text;
    std::vector<XmlElement> children;
};

// The arrow object drawn at one end of a line ("wxSFCircleArrow", "wxSFSolidArrow", ...);
// an empty class name means no arrow.
struct ArrowHead {
    std::string className;
    std::vector<StoredProperty> properties;  // non-id properties
};

enum class ShapeKind {
    Logic,   // "LogicShape": an ordinary block
    RLogic,  // "RLogicShape": a start block, rounded
    Text,    // "wxSFEditTextShape" (or "wxSFTextShape"): a note
    Line,    // "wxSFLineShape": an arrow from Source() to Target()
    Other,   // any other class: kept and written back verbatim
};

// Text measurement for Fit to text; the wx canvas supplies one that uses its drawing context.
struct TextExtent {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The multi-line extent of text in font; a width or height of -1 leaves the box unchanged.
    virtual TextExtent Measure(const std::string& text, const Font& font) const = 0;
};

class Diagram;
class Shape;
struct PropertyDef;

// The shapes nested in a shape, owned by it; read through a const shape they are const too, so
// a shape shared between copies of a diagram cannot be changed through its parent.
using NestedShapes = std::vector<std::experimental::propagate_const<std::unique_ptr<Shape>>>;

// One object of the diagram: a block, a note, an arrow or a kept unknown shape. A shape copies
// deeply (nested child shapes included). Ids are given by the Diagram it belongs to.
class Shape {
public:
    // A shape with the constructor values of its class (Logic, RLogic, Text, Line); Other raises
    // ExceptionCo: use the class-name constructor.
    explicit Shape(ShapeKind kind);
    explicit Shape(const std::string& otherClassName);  // kind Other
    Shape(const Shape& other);
    Shape& operator=(const Shape& other);
    Shape(Shape&&) noexcept;
    Shape& operator=(Shape&&) noexcept;
    ~Shape();

    // Shapes as the canvas makes them (alignments, borders and accepted classes set).
    static Shape NewBlock(ShapeKind kind, const std::string& text, const std::string& blockText, RealPoint position,
                          const TextMeasurer* measurer = nullptr);
    static Shape NewNote(const std::string& text, RealPoint position, const TextMeasurer* measurer = nullptr);
    // Circle at the source end, solid head at the target end.
    static Shape NewArrow(ShapeId source, ShapeId target);

    ShapeKind Kind() const { return kind_; }
    bool IsBlock() const { return kind_ == ShapeKind::Logic || kind_ == ShapeKind::RLogic; }
    const std::string& ClassName() const { return className_; }
    ShapeId Id() const { return id_; }

    // Geometry of blocks and notes; an arrow's stored position means nothing, and Other shapes
    // keep theirs among Properties().
    RealPoint Position() const { return position_; }
    void SetPosition(RealPoint position);
    RealPoint Size() const { return size_; }
    void SetSize(RealPoint size);

    // Blocks and notes: the displayed text (a block's name) and how it is drawn.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text, const TextMeasurer* measurer = nullptr);  // then Fit to text
    const Font& TextFont() const { return font_; }
    void SetTextFont(const Font& font) { font_ = font; }
    Colour TextColour() const { return textColour_; }
    void SetTextColour(Colour colour) { textColour_ = colour; }
    int LineHeight() const { return lineHeight_; }  // from the last measurement, never stored

    // Blocks: the carried block definition as key-value text; never interpreted here.
    const std::string& BlockText() const { return blockText_; }
    void SetBlockText(const std::string& blockText) { blockText_ = blockText; }

    double Radius() const { return radius_; }  // RLogic corner radius
    void SetRadius(double radius) { radius_ = radius; }

    // Size := text extent + 15 pixels each way (at least 16 x 16). Without a measurer the extent
    // is the current size less the margins, so the size stays as it is.
    void FitToText(const TextMeasurer* measurer);
    // Font scaling of blocks (point size at least 5), then Fit to text; nothing for factors <= 0.
    void Scale(double x, double y, const TextMeasurer* measurer);

    // Arrows.
    ShapeId Source() const { return source_; }
    ShapeId Target() const { return target_; }
    void SetSource(ShapeId id) { source_ = id; }
    void SetTarget(ShapeId id) { target_ = id; }
    const ArrowHead& SourceArrow() const { return sourceArrow_; }
    const ArrowHead& TargetArrow() const { return targetArrow_; }
    void SetSourceArrow(const ArrowHead& arrow) { sourceArrow_ = arrow; }
    void SetTargetArrow(const ArrowHead& arrow) { targetArrow_ = arrow; }

    // Every other stored property (style, alignment, accepted classes, hover colour, ...), in the
    // order read; properties of the class that are absent keep the constructor value.
    const std::vector<StoredProperty>& Properties() const { return properties_; }
    const StoredProperty* FindProperty(const std::string& name) const;
    // Replaces the property of that name, or appends it.
    void SetProperty(const StoredProperty& property);
    bool RemoveProperty(const std::string& name);

    // Shapes nested inside this one (none for the shapes this system makes).
    const NestedShapes& Children() const { return children_; }

private:
    friend class Diagram;
    friend class DiagramReader;
    friend class DiagramWriter;

    void ApplyKnown(const PropertyDef& def, StoredProperty&& property);

    ShapeKind kind_;
    std::string className_;
    ShapeId id_ = kNoShape;
    RealPoint position_;
    RealPoint size_{100, 50};
    std::string text_;
    std::string blockText_;
    Font font_;
    Colour textColour_;
    int lineHeight_ = 12;
    double radius_ = 20.0;
    ShapeId source_ = kNoShape;
    ShapeId target_ = kNoShape;
    ArrowHead sourceArrow_;
    ArrowHead targetArrow_;
    std::vector<StoredProperty> properties_;
    NestedShapes children_;
};

// Canvas style bits.
constexpr long kCanvasGridShow = 4;
constexpr long kCanvasGridUse = 8;

// The canvas settings stored with a diagram. Default construction gives the framework's
// values (what a file leaves out); Diagram() starts from this system's canvas values.
struct CanvasSettings {
    double scale = 1.0;
    double minScale = 0.1;
    double maxScale = 5.0;
    long style = 499;
    Colour backgroundColour{240, 240, 240, 255};
    Colour gradientFrom{240, 240, 240, 255};
    Colour gradientTo{200, 200, 255, 255};
    Colour hoverColour{120, 120, 255, 255};
    int gridWidth = 10;
    int gridHeight = 10;
    int gridLineMult = 1;
    Colour gridColour{200, 200, 200, 255};
    int gridStyle = 100;
    RealPoint shadowOffset{4, 4};
    Brush shadowFill{{150, 150, 150, 128}, 100};
    int printHAlign = 2;
    int printVAlign = 2;
    int printMode = 2;
    std::vector<std::string> acceptedShapes;      // class names; "All" accepts every class
    std::vector<StoredProperty> otherProperties;  // unknown ones, kept verbatim

    bool GridShown() const { return (style & kCanvasGridShow) != 0; }
    void SetGrid(bool on);  // shows and uses the grid: style 1023 <-> 1011
    bool Accepts(const std::string& className) const;
};

// A whole diagram: shapes in canvas order (lines included, as stored), each with an id unique in
// the diagram, and the canvas settings. Copies share their top-level shapes (with what is nested
// in them); a non-const operation gives the diagram its own copy of a shared shape before it
// changes it, so no copy ever sees another's change. The undo history and drag previews copy
// whole diagrams; this way a copy costs pointers, not shapes.
class Diagram {
public:
    Diagram();  // empty; style 1023 (grid shown and used, gradient), accepting "All"
    Diagram(const Diagram& other);
    Diagram& operator=(const Diagram& other);
    Diagram(Diagram&&) noexcept;
    Diagram& operator=(Diagram&&) noexcept;
    ~Diagram();

    const CanvasSettings& Settings() const { return settings_; }
    CanvasSettings& Settings() { return settings_; }

    // Top-level shapes in canvas order (z-order: last on top). Read-only, as they may be shared
    // with copies: changes go through FindShape.
    const std::vector<std::shared_ptr<const Shape>>& Shapes() const { return shapes_; }
    size_t ShapeCount() const { return count_; }  // every shape, nested ones included

    // Any shape (nested ones included) by id; null if none. Const pointers stay valid until that
    // shape is removed or changed. The non-const one first makes the shape (with the top-level
    // shape holding it) this diagram's own; change it through that pointer only until the
    // diagram is next copied.
    const Shape* FindShape(ShapeId id) const;
    Shape* FindShape(ShapeId id);

    // Appends a top-level shape (with its nested shapes) under the smallest free id; shapes of
    // known classes take the canvas hover colour. Raises ExceptionCo, adding nothing, when the
    // diagram does not accept the class of the shape or of one nested in it. The reference is
    // for changes until the diagram is next copied, as with FindShape.
    Shape& AddShape(Shape shape);
    // Removes the shape with its nested shapes and every arrow attached to any of them.
    bool RemoveShape(ShapeId id);
    // Gives the top-level shapes that show a hover colour the canvas's one (a state from the
    // undo history may carry an older one). Shapes that have it already are not touched, so
    // they stay shared with the history.
    void TakeHoverColour();
    void Clear();  // all shapes; settings stay
    // Moves the top-level shapes among ids, in that order, to the end of the canvas order (on top),
    // as selecting them does; answers whether the order changed. Arrows with the same source are
    // followed in this order, so it also orders a block's successors.
    bool BringToFront(const std::vector<ShapeId>& ids);

    // The lines in the diagram's order (nested ones, never made by this system, in place).
    std::vector<const Shape*> Arrows() const;
    // Target ids of the arrows starting at id, in arrow order (a scan of all shapes; use
    // ArrowIndex to look up many sources).
    std::vector<ShapeId> OutgoingTargets(ShapeId id) const;

private:
    friend class DiagramReader;

    struct IndexEntry {
        const Shape* shape = nullptr;
        size_t top = 0;  // the place in shapes_ of the top-level shape holding it
    };

    Shape& Own(size_t top);
    void Register(Shape& shape, size_t top);
    void Unregister(const Shape& shape);
    size_t Index(const Shape& shape, size_t top);
    void RebuildIndex();
    ShapeId TakeFreeId();

    CanvasSettings settings_;
    std::vector<std::shared_ptr<const Shape>> shapes_;  // each made as a non-const Shape
    std::vector<IndexEntry> byId_;                      // index = id
    size_t count_ = 0;
    ShapeId firstFree_ = 1;
};

// For every source shape, the target ids of its arrows in the diagram's arrow order; built in
// one pass. Arrows with a free end (kNoShape) are left out.
class ArrowIndex {
public:
    explicit ArrowIndex(const Diagram& diagram);
    const std::vector<ShapeId>& OutgoingTargets(ShapeId source) const;

private:
    std::unordered_map<ShapeId, std::vector<ShapeId>> targets_;
    std::vector<ShapeId> none_;
};

}  // namespace vexan
