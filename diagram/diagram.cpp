/*
 * Keeps a diagram in memory as an ordered list of shared top-level shapes plus an id table that
 * leads from an id to its shape and to the place of the top-level shape holding it. Values reach a
 * shape through SetProperty, which sends them either to typed members or to the stored property
 * list. Changes to a shape go through Own, which copies a shape still shared with another diagram
 * and points the id table at the copy. Code that adds, removes or reorders shapes must therefore
 * keep list, table, count and lowest free id in step. ArrowIndex is a separate snapshot of the
 * arrows for repeated lookups.
 */
#include "diagram/diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

#include "diagram/property_tables.h"
#include "diagram/value_text.h"
#include "ktco/exception_co.h"

namespace vexan {

namespace {

// Upper limit for point sizes, applied before each narrowing to int so that a huge number in a
// description or a large scale factor cannot overflow.
constexpr int kMaxPointSize = 100000;

bool IsFontSeparator(char c) { return c == ' ' || c == ',' || c == ';'; }

// Where the point size sits in a font description: the last token made only of digits
// (quoted face names are skipped). False when there is none.
bool FindSizeToken(const std::string& text, size_t& start, size_t& length) {
    // The scan runs to the end and overwrites its result, so the last number wins: in "Arial 10
    // Bold 12" it reports start 14 and length 2. When nothing is found, start and length are left
    // untouched.
    bool found = false;
    size_t i = 0;
    while (i < text.size()) {
        if (IsFontSeparator(text[i])) {
            ++i;
            continue;
        }
        // A quote counts only at the start of a token. With no closing quote the rest of the text
        // is taken as the face name and the scan ends.
        if (text[i] == '\'') {
            const size_t close = text.find('\'', i + 1);
            i = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        const size_t tokenStart = i;
        while (i < text.size() && !IsFontSeparator(text[i])) ++i;
        // The token has at least one character here, because separators were skipped above, so
        // all_of cannot succeed on an empty range.
        const bool digits = std::all_of(text.begin() + long(tokenStart), text.begin() + long(i),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (digits) {
            found = true;
            start = tokenStart;
            length = i - tokenStart;
        }
    }
    return found;
}

// The shape and everything nested in it, parents first.
template <typename Visit>
void VisitShape(const Shape& shape, const Visit& visit) {
    // The visitor sees const shapes and must not change the nesting while the walk runs.
    visit(shape);
    for (const auto& child : shape.Children()) VisitShape(*child, visit);
}

template <typename Visit>
void VisitShapes(const std::vector<std::shared_ptr<const Shape>>& shapes, const Visit& visit) {
    for (const auto& shape : shapes) VisitShape(*shape, visit);
}

XmlElement Item(const std::string& text) { return XmlElement{"item", {}, text, {}}; }

StoredProperty Simple(const std::string& name, const std::string& text) { return StoredProperty{name, "", text, {}}; }

StoredProperty ItemList(const std::string& name, std::initializer_list<const char*> items) {
    StoredProperty property{name, "", "", {}};
    for (const char* item : items) property.children.push_back(Item(item));
    return property;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Font

Font::Font() : description_("Sans 12"), pointSize_(12) {}

// The description is kept as given even when the size read from it is capped: "Sans 200000" keeps
// its text but reports 100000 points. "Arial Bold" has no number and reports 10.
Font Font::FromDescription(const std::string& description) {
    Font font;
    font.description_ = description;
    font.pointSize_ = kNormalPointSize;
    size_t start = 0, length = 0;
    if (FindSizeToken(description, start, length)) {
        const std::int64_t size = ParseLong(description.substr(start, length));
        font.pointSize_ = int(std::min<std::int64_t>(size, kMaxPointSize));
    }
    return font;
}

// Text and number change together, since equality compares only the description. Setting 14 turns
// "Sans 12" into "Sans 14", "Arial Bold" into "Arial Bold 14" and an empty description into "14".
void Font::SetPointSize(int points) {
    points = std::clamp(points, 1, kMaxPointSize);
    size_t start = 0, length = 0;
    if (FindSizeToken(description_, start, length))
        description_.replace(start, length, std::to_string(points));
    else
        description_ += (description_.empty() ? "" : " ") + std::to_string(points);
    pointSize_ = points;
}

// ---------------------------------------------------------------------------------------------
// Shape

Shape::Shape(ShapeKind kind) : kind_(kind) {
    // The other kinds find their class name in the table by kind; Other has no such entry to take
    // it from.
    if (kind == ShapeKind::Other) throw ktco::ExceptionCo("A shape of an unknown class needs its class name.");
    className_ = ShapeTable(kind_).className;
    if (kind_ == ShapeKind::Logic || kind_ == ShapeKind::RLogic || kind_ == ShapeKind::Text) text_ = "Text";
    if (kind_ == ShapeKind::Text) {
        // The text shape's constructor makes it transparent.
        SetProperty(Simple("border", "0,0,0,255 1 106"));
        SetProperty(Simple("fill", "0,0,0,255 106"));
    }
    // Starting from a zero box, the fit without a measurer raises each extent to 1 and adds the
    // margin of 15, so a fresh block is 16 x 16 and not the 100 x 50 of the member default.
    if (IsBlock()) {
        size_ = RealPoint{0, 0};
        FitToText(nullptr);
    }
}

Shape::Shape(const std::string& otherClassName) : kind_(ShapeKind::Other), className_(otherClassName) {}

Shape::Shape(const Shape& other)
    : kind_(other.kind_),
      className_(other.className_),
      id_(other.id_),
      position_(other.position_),
      size_(other.size_),
      text_(other.text_),
      blockText_(other.blockText_),
      font_(other.font_),
      textColour_(other.textColour_),
      lineHeight_(other.lineHeight_),
      radius_(other.radius_),
      source_(other.source_),
      target_(other.target_),
      sourceArrow_(other.sourceArrow_),
      targetArrow_(other.targetArrow_),
      properties_(other.properties_) {
    // Nested shapes are held by unique pointers, so each is cloned through this same constructor,
    // level by level. Ids are copied too, which lets Own put a copy in place of the original under
    // the same ids.
    children_.reserve(other.children_.size());
    for (const auto& child : other.children_) children_.push_back(std::make_unique<Shape>(*child));
}

Shape& Shape::operator=(const Shape& other) {
    if (this != &other) {
        // The copy is complete before anything here is replaced. If copying throws, this shape is
        // unchanged, and other may even be a shape nested in this one.
        Shape copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Shape::Shape(Shape&&) noexcept = default;
Shape& Shape::operator=(Shape&&) noexcept = default;
Shape::~Shape() = default;

Shape Shape::NewBlock(ShapeKind kind, const std::string& text, const std::string& blockText, RealPoint position,
                      const TextMeasurer* measurer) {
    // Any kind but RLogic gives an ordinary block, so this cannot run into the exception for
    // Other.
    Shape shape(kind == ShapeKind::RLogic ? ShapeKind::RLogic : ShapeKind::Logic);
    shape.SetPosition(position);
    shape.SetBlockText(blockText);
    shape.SetProperty(ItemList("accepted_connections", {"All"}));
    shape.SetProperty(ItemList("accepted_src_neighbours", {"All"}));
    shape.SetProperty(ItemList("accepted_trg_neighbours", {"All"}));
    shape.SetProperty(Simple("halign", "2"));
    shape.SetProperty(Simple("valign", "1"));
    shape.SetProperty(Simple("vborder", "20"));
    shape.SetText(text, measurer);
    return shape;
}

// Without a measurer the note keeps the default box of 100 x 50, because FitToText returns early
// for notes.
Shape Shape::NewNote(const std::string& text, RealPoint position, const TextMeasurer* measurer) {
    Shape shape(ShapeKind::Text);
    shape.SetPosition(position);
    shape.SetProperty(ItemList("accepted_connections", {"All"}));
    shape.SetProperty(ItemList("accepted_src_neighbours", {"All"}));
    shape.SetProperty(ItemList("accepted_trg_neighbours", {"wxSFTextShape", "wxSFEditTextShape"}));
    shape.SetProperty(Simple("halign", "2"));
    shape.SetProperty(Simple("valign", "1"));
    shape.SetProperty(Simple("vborder", "20"));
    shape.SetText(text, measurer);
    return shape;
}

// The ids are stored as given, without looking up the shapes. The end classes are set here because
// a plain Line shape starts with empty ones, which mean no arrow head.
Shape Shape::NewArrow(ShapeId source, ShapeId target) {
    Shape shape(ShapeKind::Line);
    shape.source_ = source;
    shape.target_ = target;
    shape.sourceArrow_.className = "wxSFCircleArrow";
    shape.targetArrow_.className = "wxSFSolidArrow";
    shape.SetProperty(ItemList("accepted_connections", {"All"}));
    shape.SetProperty(ItemList("accepted_src_neighbours", {"wxSFShapeBase"}));
    shape.SetProperty(ItemList("accepted_trg_neighbours", {"wxSFShapeBase"}));
    return shape;
}

void Shape::SetPosition(RealPoint position) {
    ClampPoint(position);
    position_ = position;
}

void Shape::SetSize(RealPoint size) {
    ClampPoint(size);
    size_ = size;
}

void Shape::SetText(const std::string& text, const TextMeasurer* measurer) {
    text_ = text;
    FitToText(measurer);
}

void Shape::FitToText(const TextMeasurer* measurer) {
    // Arrows and shapes of other classes have no text box to fit.
    if (!IsBlock() && kind_ != ShapeKind::Text) return;
    std::int64_t width = 0, height = 0;
    if (measurer) {
        const TextExtent extent = measurer->Measure(text_, font_);
        // Returning before any assignment keeps the old line height along with the old box.
        if (extent.width == -1 || extent.height == -1) return;
        width = extent.width;
        height = extent.height;
        lineHeight_ = extent.lineHeight;
    } else {
        if (kind_ == ShapeKind::Text) return;  // a note keeps its stored size without a canvas
        // Headless: the extent that reproduces the current box, so loading never grows a shape.
        const std::int64_t lines =
            1 + std::count_if(text_.begin(), text_.end(), [](char c) { return c == '\n' || c == '\r'; });
        // For a 100 x 50 box with two lines of text this gives a line height of 25 and an extent
        // of 85 x 35; adding the margin below leads back to 100 x 50. Fractions of a size are
        // dropped on the way.
        lineHeight_ = TruncateToInt(size_.y / double(lines));
        width = std::int64_t(TruncateToInt(size_.x)) - 15;
        height = std::int64_t(TruncateToInt(size_.y)) - 15;
    }
    const std::int64_t margin = kind_ == ShapeKind::Text ? 0 : 15;
    // Empty text or a tiny box still gets an extent of 1, so a block is at least 16 on each side
    // and a note, which has no margin, at least 1.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    SetSize(RealPoint{double(width + margin), double(height + margin)});
}

void Shape::Scale(double x, double y, const TextMeasurer* measurer) {
    // Writing the test as a negated comparison also turns away NaN, which an ordinary x <= 0 would
    // let through. Nested shapes are skipped too in that case.
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    // Takes the larger factor, except that a factor of exactly 1 gives way to the other: (2, 3)
    // gives 3, (0.5, 0.8) gives 0.8, and both (1, 0.5) and (0.5, 1) give 0.5.
    const double factor = x == 1 ? y : (y != 1 && x < y ? y : x);
    if (IsBlock() || kind_ == ShapeKind::Text) {
        // Rounds down to whole points: 12 points times 1.2 is 14.4 and becomes 14, while 12 times
        // 0.3 is 3.6 and ends at the minimum of 5. The clamp works on the double, so the
        // conversion to int stays in range.
        const double points = std::floor(double(font_.PointSize()) * factor);
        font_.SetPointSize(int(std::clamp(points, 5.0, double(kMaxPointSize))));
        FitToText(measurer);
    }
    // Nested shapes get the original factors, and each scales from its own font size, even when
    // the parent itself has no text to scale.
    for (auto& child : children_) child->Scale(x, y, measurer);
}

// Searches only the stored list; values held in typed members, such as position or text, are not
// found here. The pointer is good until the list next changes.
const StoredProperty* Shape::FindProperty(const std::string& name) const {
    for (const StoredProperty& property : properties_)
        if (property.name == name) return &property;
    return nullptr;
}

// A property takes one of three ways: unknown to the class, it is stored as it is; known but
// without a typed member, it is normalised and stored; known with a member, it is parsed into that
// member by ApplyKnown and not listed.
void Shape::SetProperty(const StoredProperty& property) {
    StoredProperty copy = property;
    // Looked up by class name and not by kind, because the Text kind stands for more than one
    // class. A class without a table is treated like one with no known properties.
    const ClassTable* table = kind_ == ShapeKind::Other ? nullptr : ShapeTable(className_);
    const PropertyDef* def = table ? table->Find(copy.name) : nullptr;
    if (!def) {
        // An id is dropped, so that a property can never compete with the id given by the diagram.
        if (copy.name != "id") PutProperty(properties_, std::move(copy));
        return;
    }
    if (def->member == Member::None) {
        NormaliseProperty(*def, copy);
        PutProperty(properties_, std::move(copy));
    } else {
        ApplyKnown(*def, std::move(copy));
    }
}

// Reaches only the stored list. For a property with a typed member it answers false and the member
// keeps its value.
bool Shape::RemoveProperty(const std::string& name) {
    const auto found = std::find_if(properties_.begin(), properties_.end(),
                                    [&](const StoredProperty& property) { return property.name == name; });
    if (found == properties_.end()) return false;
    properties_.erase(found);
    return true;
}

void Shape::ApplyKnown(const PropertyDef& def, StoredProperty&& property) {
    std::string& text = property.text;
    switch (def.member) {
        case Member::None:
        // Setting an id this way has no effect, because the diagram's id table would no longer
        // match the shape.
        case Member::Id:
            break;
        case Member::Position:
            SetPosition(ParseRealPoint(text));
            break;
        case Member::Size:
            SetSize(ParseRealPoint(text));
            break;
        case Member::Font:
            font_ = Font::FromDescription(text);
            break;
        case Member::TextColour:
            textColour_ = ParseColour(text);
            break;
        case Member::Text:
            // Assigned without a fit to text, so the box does not depend on whether the size or
            // the text is applied first.
            text_ = std::move(text);
            break;
        case Member::BlockText:
            blockText_ = std::move(text);
            break;
        case Member::Radius:
            radius_ = ParseDouble(text);
            break;
        case Member::Source:
        case Member::Target: {
            // Parsed in 64 bits and checked before narrowing: 3000000000 does not fit a ShapeId
            // and gives a free end, where a plain cast could yield the id of some unrelated shape.
            const std::int64_t id = ParseLong(text);
            const ShapeId value = id < std::numeric_limits<ShapeId>::min() || id > std::numeric_limits<ShapeId>::max()
                                      ? kNoShape
                                      : ShapeId(id);
            (def.member == Member::Source ? source_ : target_) = value;
            break;
        }
        case Member::SourceArrow:
        case Member::TargetArrow: {
            // Starts as no arrow, so a property without an object element clears the head at that
            // end. With several object elements the last one counts.
            ArrowHead arrow;
            for (const XmlElement& element : property.children)
                if (element.name == "object") arrow = ArrowFromObject(element);
            (def.member == Member::SourceArrow ? sourceArrow_ : targetArrow_) = std::move(arrow);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CanvasSettings

void CanvasSettings::SetGrid(bool on) {
    if (on)
        style |= kCanvasGridShow | kCanvasGridUse;
    else
        style &= ~(kCanvasGridShow | kCanvasGridUse);
}

// An empty list accepts nothing; accepting every class takes an explicit "All".
bool CanvasSettings::Accepts(const std::string& className) const {
    return std::any_of(acceptedShapes.begin(), acceptedShapes.end(),
                       [&](const std::string& name) { return name == "All" || name == className; });
}

// ---------------------------------------------------------------------------------------------
// Diagram

Diagram::Diagram() {
    settings_.style = 1023;
    settings_.acceptedShapes = {"All"};
}

// Copies the raw pointers of the id table as well. They stay valid because the copied shared
// pointers keep the same shapes alive, until Own replaces one and updates the table.
Diagram::Diagram(const Diagram& other) = default;
Diagram& Diagram::operator=(const Diagram& other) = default;
Diagram::Diagram(Diagram&&) noexcept = default;
Diagram& Diagram::operator=(Diagram&&) noexcept = default;
Diagram::~Diagram() = default;

const Shape* Diagram::FindShape(ShapeId id) const {
    // Turns away kNoShape and the unused slot 0. An id inside the table may still give null, as
    // removed shapes leave an empty slot behind.
    if (id <= 0 || size_t(id) >= byId_.size()) return nullptr;
    return byId_[size_t(id)].shape;
}

Shape* Diagram::FindShape(ShapeId id) {
    // The const overload only looks, so asking for a missing id copies nothing.
    if (!std::as_const(*this).FindShape(id)) return nullptr;
    // The table must be read again after this call, since Own may have put a copy in place of the
    // shape found before.
    Own(byId_[size_t(id)].top);
    // Every shape is made non-const and this diagram now holds it alone.
    return const_cast<Shape*>(byId_[size_t(id)].shape);
}

Shape& Diagram::Own(size_t top) {
    // A use count of 1 means no other diagram holds the shape, and it can be changed in place.
    // Otherwise the whole top-level shape is copied, even if the change concerns one nested shape.
    if (shapes_[top].use_count() > 1) {
        auto own = std::make_shared<Shape>(*shapes_[top]);
        shapes_[top] = own;
        // Without this the ids would still lead to the shape that the other diagrams hold, and a
        // change made through them would show up there.
        Index(*own, top);
    }
    return const_cast<Shape&>(*shapes_[top]);
}

Shape& Diagram::AddShape(Shape shape) {
    std::function<void(const Shape&)> check = [&](const Shape& s) {
        if (!settings_.Accepts(s.ClassName()))
            throw ktco::ExceptionCo("The diagram does not accept shapes of the class \"" + s.ClassName() + "\".");
        for (const auto& child : s.Children()) check(*child);
    };
    // Checks the whole tree before anything is registered, so a refused nested shape leaves the
    // diagram as it was.
    check(shape);
    auto added = std::make_shared<Shape>(std::move(shape));
    std::function<void(Shape&)> takeHover = [&](Shape& s) {
        if (s.Kind() != ShapeKind::Other)
            s.SetProperty(StoredProperty{"hover_color", "", FormatColour(settings_.hoverColour), {}});
        for (auto& child : s.children_) takeHover(*child);
    };
    takeHover(*added);
    // The shape is registered under the place it is about to take, so nothing may be added to the
    // list between this and the push_back.
    Register(*added, shapes_.size());
    shapes_.push_back(added);
    return *added;
}

bool Diagram::RemoveShape(ShapeId id) {
    const Shape* shape = std::as_const(*this).FindShape(id);
    if (!shape) return false;
    // Ids are collected up front because the shape itself may be destroyed while the loops below
    // still have to recognise its arrows.
    std::unordered_set<ShapeId> removed;
    VisitShape(*shape, [&](const Shape& s) { removed.insert(s.Id()); });
    // With blocks 1 and 2 and arrow 3 from 1 to 2, removing 1 also removes 3, as one end is among
    // the removed ids, and keeps 2.
    const auto doomed = [&](const Shape& s) {
        return s.Id() == id ||
               (s.Kind() == ShapeKind::Line && (removed.count(s.Source()) != 0 || removed.count(s.Target()) != 0));
    };
    // A read-only trial of prune, so that a shared shape is not copied when nothing inside it will
    // go.
    std::function<bool(const Shape&)> holdsDoomed = [&](const Shape& s) {
        return std::any_of(s.Children().begin(), s.Children().end(),
                           [&](const auto& child) { return doomed(*child) || holdsDoomed(*child); });
    };
    std::function<void(Shape&)> prune = [&](Shape& s) {
        for (auto it = s.children_.begin(); it != s.children_.end();) {
            if (doomed(**it)) {
                // Must come before the erase, which destroys the shape that Unregister walks
                // through.
                Unregister(**it);
                it = s.children_.erase(it);
            } else {
                prune(**it);
                ++it;
            }
        }
    };
    // Only a top-level shape that loses nested shapes is changed, so only that one is copied
    // if shared; the others keep their place in order and move up.
    size_t kept = 0;
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (doomed(*shapes_[i])) {
            Unregister(*shapes_[i]);
            continue;
        }
        // Own comes first so that the table points at this diagram's copy; Unregister clears an
        // entry only if it holds the address of the very shape it is given.
        if (holdsDoomed(*shapes_[i])) prune(Own(i));
        // Closes the gaps in one pass: if the second of three shapes goes, the third moves from
        // place 2 to place 1 and its ids must be pointed there.
        if (kept != i) {
            shapes_[kept] = std::move(shapes_[i]);
            Index(*shapes_[kept], kept);
        }
        ++kept;
    }
    // The places from kept on hold removed or moved-from pointers and are cut off together.
    shapes_.erase(shapes_.begin() + long(kept), shapes_.end());
    return true;
}

void Diagram::TakeHoverColour() {
    const Colour colour = settings_.hoverColour;
    for (size_t top = 0; top < shapes_.size(); ++top) {
        const Shape& shape = *shapes_[top];
        const StoredProperty* hover = shape.FindProperty("hover_color");
        // Colours are compared after parsing, so a mere difference in spelling causes no copy. A
        // shape without the property is not given one.
        if (shape.Kind() != ShapeKind::Other && hover && ParseColour(hover->text) != colour)
            Own(top).SetProperty(StoredProperty{"hover_color", "colour", FormatColour(colour), {}});
    }
}

void Diagram::Clear() {
    shapes_.clear();
    // The table holds raw pointers to the shapes just released, so it has to be emptied with them.
    // Numbering starts again at 1.
    byId_.clear();
    count_ = 0;
    firstFree_ = 1;
}

// Lists arrows with free ends too, unlike OutgoingTargets.
std::vector<const Shape*> Diagram::Arrows() const {
    std::vector<const Shape*> arrows;
    VisitShapes(shapes_, [&](const Shape& shape) {
        if (shape.Kind() == ShapeKind::Line) arrows.push_back(&shape);
    });
    return arrows;
}

// Two arrows to the same target give its id twice; arrows without a target are left out.
std::vector<ShapeId> Diagram::OutgoingTargets(ShapeId id) const {
    std::vector<ShapeId> targets;
    VisitShapes(shapes_, [&](const Shape& shape) {
        if (shape.Kind() == ShapeKind::Line && shape.Source() == id && shape.Target() != kNoShape)
            targets.push_back(shape.Target());
    });
    return targets;
}

// No id below firstFree_ is free, so the search can start there. With ids 1 to 4 in use and 2
// removed, the next calls give 2 and then 5. The slot returned is still empty; Register fills it.
ShapeId Diagram::TakeFreeId() {
    if (byId_.empty()) byId_.emplace_back();  // id 0 is never used
    while (size_t(firstFree_) < byId_.size() && byId_[size_t(firstFree_)].shape) ++firstFree_;
    if (size_t(firstFree_) == byId_.size()) byId_.emplace_back();
    return firstFree_++;
}

void Diagram::Register(Shape& shape, size_t top) {
    // Replaces any id the shape brought along, for instance from being a copy of a shape in this
    // or another diagram.
    shape.id_ = TakeFreeId();
    byId_[size_t(shape.id_)] = IndexEntry{&shape, top};
    ++count_;
    for (auto& child : shape.children_) Register(*child, top);
}

void Diagram::Unregister(const Shape& shape) {
    // Comparing the address, and not just the id, keeps the entry of a different shape that goes
    // by the same id.
    if (shape.id_ > 0 && size_t(shape.id_) < byId_.size() && byId_[size_t(shape.id_)].shape == &shape) {
        byId_[size_t(shape.id_)] = IndexEntry{};
        // Keeps the search in TakeFreeId complete, so that the smallest free id is used again
        // first.
        firstFree_ = std::min(firstFree_, shape.id_);
        --count_;
    }
    for (const auto& child : shape.children_) Unregister(*child);
}

// With shapes 1, 2, 3, 4 in canvas order, the ids {3, 1} give 2, 4, 3, 1. Unknown ids are passed
// over.
bool Diagram::BringToFront(const std::vector<ShapeId>& ids) {
    std::vector<size_t> raised;  // places in shapes_, in the order of ids
    std::vector<bool> isRaised(shapes_.size(), false);
    for (ShapeId id : ids) {
        const Shape* shape = std::as_const(*this).FindShape(id);
        if (!shape) continue;
        const size_t top = byId_[size_t(id)].top;
        if (shapes_[top].get() != shape || isRaised[top]) continue;  // nested, or named twice
        isRaised[top] = true;
        raised.push_back(top);
    }
    // Only pointers are rearranged. The shapes do not change, so none needs to be copied even when
    // shared with another diagram.
    std::vector<std::shared_ptr<const Shape>> order;
    order.reserve(shapes_.size());
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (!isRaised[i]) order.push_back(shapes_[i]);
    for (size_t top : raised) order.push_back(shapes_[top]);
    bool changed = false;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != shapes_[i]) {
            // Only places whose shape differs are written and indexed again; if the raised shapes
            // were already on top in that order, the answer is false.
            shapes_[i] = std::move(order[i]);
            Index(*shapes_[i], i);
            changed = true;
        }
    return changed;
}

// Points the ids of shape and its nested shapes at them, held at top; gives how many there are.
size_t Diagram::Index(const Shape& shape, size_t top) {
    size_t count = 0;
    VisitShape(shape, [&](const Shape& s) {
        // A shape without an id is left out of the table but still counted.
        if (s.id_ > 0) {
            // Ids may have gaps or come in any order, so the table grows to fit the id at hand;
            // skipped slots stay empty and count as free.
            if (size_t(s.id_) >= byId_.size()) byId_.resize(size_t(s.id_) + 1);
            byId_[size_t(s.id_)] = IndexEntry{&s, top};
        }
        ++count;
    });
    return count;
}

void Diagram::RebuildIndex() {
    // Slot 0 is created here because ids start at 1.
    byId_.assign(1, IndexEntry{});
    count_ = 0;
    for (size_t top = 0; top < shapes_.size(); ++top) count_ += Index(*shapes_[top], top);
    // A low start is enough, as TakeFreeId steps over the ids in use.
    firstFree_ = 1;
}

// ---------------------------------------------------------------------------------------------
// ArrowIndex

ArrowIndex::ArrowIndex(const Diagram& diagram) {
    // The targets are copied out, so later changes to the diagram do not show here and the index
    // has to be built anew.
    VisitShapes(diagram.Shapes(), [&](const Shape& shape) {
        if (shape.Kind() == ShapeKind::Line && shape.Source() != kNoShape && shape.Target() != kNoShape)
            targets_[shape.Source()].push_back(shape.Target());
    });
}

const std::vector<ShapeId>& ArrowIndex::OutgoingTargets(ShapeId source) const {
    const auto found = targets_.find(source);
    // An unknown source gives the empty member list, so the returned reference is valid as long as
    // this index exists.
    return found == targets_.end() ? none_ : found->second;
}

}  // namespace vexan
