/*
 * Computes where shapes and arrows lie, what is under a point, and how boxes combine, clip, fit a
 * view and line up. Arrow geometry is derived on demand: an anchor in each end shape is joined
 * through the control points and cut at the shapes' borders, and hit-testing and arrow boxes both
 * start from that path. Other shapes are handled through the box made from their position and
 * size. The functions keep no state, and AlignShapes is the one that changes the diagram.
 */
#include "diagram/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include "diagram/value_text.h"

namespace vexan {

namespace {

bool HasBox(const Shape& shape) { return shape.Kind() != ShapeKind::Line; }

// The offset is a fraction of the box: x 100, width 80 and an offset of 0.25 anchor at x 120. A
// missing offset, or the pair -1, -1, means the centre.
RealPoint Anchor(const Shape& shape, const Shape& line, const char* offsetName) {
    const Box box = ShapeBox(shape);
    if (const StoredProperty* offset = line.FindProperty(offsetName)) {
        const RealPoint o = ParseRealPoint(offset->text);
        if (!(o.x == -1 && o.y == -1)) return {box.x + box.width * o.x, box.y + box.height * o.y};
    }
    return BoxCentre(box);
}

// Intersection of segments p1-p2 and p3-p4, if any.
bool Intersect(RealPoint p1, RealPoint p2, RealPoint p3, RealPoint p4, RealPoint& out) {
    // The cross product of the two directions. It is zero for parallel segments and for a segment
    // of no length, so overlapping collinear segments report no crossing.
    const double d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    if (d == 0) return false;
    // t and u are the crossing's fractions along the first and second segment; both must lie in 0
    // to 1, ends included, or just the extended lines meet.
    const double t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
    const double u = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    out = {p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
    return true;
}

std::vector<RealPoint> ControlPoints(const Shape& line) {
    std::vector<RealPoint> points;
    if (const StoredProperty* list = line.FindProperty("control_points"))
        for (const XmlElement& item : list->children) points.push_back(ParseRealPoint(item.text));
    return points;
}

}  // namespace

Box ShapeBox(const Shape& shape) {
    const RealPoint p = shape.Position();
    const RealPoint s = shape.Size();
    return {p.x, p.y, s.x, s.y};
}

RealPoint BoxCentre(const Box& box) {
    // The size is cut to an integer before halving, so a width of 25 puts the centre 12 from the
    // left, not 12.5.
    return {box.x + double(TruncateToInt(box.width) / 2), box.y + double(TruncateToInt(box.height) / 2)};
}

RealPoint BorderPoint(const Box& box, RealPoint from, RealPoint to) {
    const RealPoint lt{box.x, box.y}, rt{box.Right(), box.y}, rb{box.Right(), box.Bottom()}, lb{box.x, box.Bottom()};
    const RealPoint edges[4][2] = {{lt, rt}, {rt, rb}, {rb, lb}, {lb, lt}};
    RealPoint hit;
    for (const auto& edge : edges)
        if (Intersect(from, to, edge[0], edge[1], hit)) return hit;
    // Reached, for example, when both points lie inside the box, as with overlapping shapes.
    return BoxCentre(box);
}

std::vector<RealPoint> ArrowPath(const Diagram& diagram, const Shape& line) {
    const Shape* source = diagram.FindShape(line.Source());
    const Shape* target = diagram.FindShape(line.Target());
    // An arrow cannot end on another arrow, since a line has no box to anchor in.
    if (!source || !target || !HasBox(*source) || !HasBox(*target)) return {};
    const RealPoint from = Anchor(*source, line, "source_offset");
    const RealPoint to = Anchor(*target, line, "target_offset");
    const std::vector<RealPoint> controls = ControlPoints(line);
    std::vector<RealPoint> path;
    // Each end heads for its nearest control point, or for the other anchor when there are none,
    // so a bend next to a shape decides where the border is crossed. A path that is not empty
    // therefore has at least two points.
    path.push_back(BorderPoint(ShapeBox(*source), from, controls.empty() ? to : controls.front()));
    path.insert(path.end(), controls.begin(), controls.end());
    path.push_back(BorderPoint(ShapeBox(*target), to, controls.empty() ? from : controls.back()));
    return path;
}

bool PathHit(const std::vector<RealPoint>& path, RealPoint p) {
    for (size_t i = 1; i < path.size(); ++i) {
        const RealPoint a = path[i - 1], b = path[i];
        // The distance below is to the endless line through a and b, so this box is what stops
        // hits beyond the ends. On a horizontal or vertical segment it is also the tighter limit:
        // 2 pixels to the side, not 5.
        const double left = std::min(a.x, b.x) - 2, right = std::max(a.x, b.x) + 2;
        const double top = std::min(a.y, b.y) - 2, bottom = std::max(a.y, b.y) + 2;
        if (p.x < left || p.x > right || p.y < top || p.y > bottom) continue;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Twice the area of the triangle a, b, p divided by its base gives the height, which is
        // the distance. A segment of no length would divide by zero, so it is measured as a point.
        const double distance = length == 0 ? std::hypot(p.x - a.x, p.y - a.y)
                                            : std::fabs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length;
        // The fraction is dropped first, so a distance of 5.9 still hits.
        if (int(distance) <= 5) return true;
    }
    return false;
}

ShapeId NodeAt(const Diagram& diagram, RealPoint point) {
    const auto& shapes = diagram.Shapes();
    // Walked backwards because later shapes lie on top of earlier ones.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (HasBox(**it) && ShapeBox(**it).Contains(point)) return (*it)->Id();
    return kNoShape;
}

ShapeId ShapeAt(const Diagram& diagram, RealPoint point) {
    const auto& shapes = diagram.Shapes();
    // All arrows are tried before any box, so an arrow wins even over a shape that comes later in
    // the diagram.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if ((*it)->Kind() == ShapeKind::Line && PathHit(ArrowPath(diagram, **it), point)) return (*it)->Id();
    return NodeAt(diagram, point);
}

std::vector<Box> HandleBoxes(const Box& box) {
    // The framework centres the right and bottom handles on the inclusive edge.
    const double l = box.x, t = box.y, r = box.Right() - 1, b = box.Bottom() - 1;
    const double cx = l + double(TruncateToInt(box.width) / 2), cy = t + double(TruncateToInt(box.height) / 2);
    const RealPoint centres[8] = {{l, t}, {cx, t}, {r, t}, {r, cy}, {r, b}, {cx, b}, {l, b}, {l, cy}};
    std::vector<Box> handles;
    for (const RealPoint& c : centres) handles.push_back({c.x - 3, c.y - 3, 7, 7});
    return handles;
}

int HandleAt(const Box& box, RealPoint point) {
    const std::vector<Box> handles = HandleBoxes(box);
    // Where handles of a small box overlap, the lowest index wins, so left-top comes first.
    for (size_t i = 0; i < handles.size(); ++i)
        if (handles[i].Contains(point)) return int(i);
    return -1;
}

RealPoint SnapToGrid(RealPoint point, int cellWidth, int cellHeight) {
    // Floor rather than a cast keeps the direction the same left of the origin: with cells of 10,
    // 27 becomes 20 and -3 becomes -10.
    if (cellWidth >= 1) point.x = std::floor(point.x / cellWidth) * cellWidth;
    if (cellHeight >= 1) point.y = std::floor(point.y / cellHeight) * cellHeight;
    return point;
}

std::vector<std::string> TextLines(const std::string& text) {
    // Starting with one line means empty text still gives one, and "\r\n" gives an empty line
    // between its two characters.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n' || c == '\r')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

RealPoint TextLineOrigin(const Shape& shape, int line) {
    const RealPoint p = shape.Position();
    // The position is cut to whole pixels before the margin is added, so a shape at x 10.8 has its
    // text at 17.
    return {double(TruncateToInt(p.x) + 7), double(TruncateToInt(p.y) + 7 + line * shape.LineHeight())};
}

std::vector<RealPoint> SolidHead(RealPoint tip, RealPoint from) {
    // The angle runs from the tip back along the shaft, and turn rotates corners laid out along
    // the x axis onto it. With the tip at 0, 0 and from at 50, 0 the corners are (0, 0), (10, 4)
    // and (10, -4).
    const double angle = std::atan2(from.y - tip.y, from.x - tip.x);
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](double x, double y) {
        return RealPoint{std::round(tip.x + x * c - y * s), std::round(tip.y + x * s + y * c)};
    };
    return {turn(0, 0), turn(10, 4), turn(10, -4)};
}

bool ClipSegment(const Box& box, RealPoint& a, RealPoint& b) {
    // Liang-Barsky: the segment's parameter range inside each pair of edges.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    // In the order left, right, top, bottom: p is negative where the segment enters past that edge
    // and positive where it leaves; q is negative when a lies outside it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x, box.Right() - a.x, a.y - box.y, box.Bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this pair of edges, so the segment never crosses them and a's side decides.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both ends are computed before a and b are overwritten, and a false return leaves them
    // untouched. From x -50 to 150 against a box from 0 to 100, t0 is 0.25 and t1 is 0.75, giving
    // x 0 and 100.
    const RealPoint start{a.x + t0 * dx, a.y + t0 * dy}, end{a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    b = end;
    return true;
}

bool Intersects(const Box& a, const Box& b) {
    // Boxes that merely touch count as intersecting, although Contains leaves out the right and
    // bottom edges.
    return a.x <= b.Right() && b.x <= a.Right() && a.y <= b.Bottom() && b.y <= a.Bottom();
}

Box Intersection(const Box& a, const Box& b) {
    // For boxes that lie apart the width or height comes out negative, hence the need to test
    // Intersects first.
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.Right(), b.Right()) - x, std::min(a.Bottom(), b.Bottom()) - y};
}

Box Union(const Box& a, const Box& b) {
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

Box Grown(const Box& box, double by) { return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by}; }

std::optional<Box> ArrowBox(const Diagram& diagram, const Shape& line) {
    const std::vector<RealPoint> path = ArrowPath(diagram, line);
    if (path.empty()) return std::nullopt;
    // Begins as a box of no size on the first point, so the origin is not drawn in. A straight
    // horizontal arrow ends with height 0.
    Box box{path.front().x, path.front().y, 0, 0};
    for (const RealPoint& p : path) box = Union(box, {p.x, p.y, 0, 0});
    return box;
}

RealPoint DiagramExtent(const Diagram& diagram) {
    RealPoint extent;
    // Arrows do not set this, so a diagram holding nothing but arrows gets the default size as
    // well.
    bool any = false;
    for (const auto& shape : diagram.Shapes()) {
        if (!HasBox(*shape)) continue;
        const Box box = ShapeBox(*shape);
        extent.x = std::max(extent.x, box.Right());
        extent.y = std::max(extent.y, box.Bottom());
        any = true;
    }
    return any ? extent : RealPoint{500, 500};
}

// Unlike DiagramExtent this keeps the left and top edges, so a drawing far from the origin gets a
// tight box.
std::optional<Box> DiagramBounds(const Diagram& diagram) {
    std::optional<Box> bounds;
    for (const auto& shape : diagram.Shapes()) {
        if (!HasBox(*shape)) continue;
        const Box box = ShapeBox(*shape);
        bounds = bounds ? Union(*bounds, box) : box;
    }
    return bounds;
}

double FitScale(const Box& content, double viewWidth, double viewHeight, double margin) {
    if (!(content.width > 0) || !(content.height > 0)) return 1.0;
    // Held to at least 1 so that margins wider than the view cannot make the scale zero or
    // negative.
    const double width = std::max(viewWidth - 2 * margin, 1.0);
    const double height = std::max(viewHeight - 2 * margin, 1.0);
    // The tighter direction decides: content of 200 x 100 in a 500 x 250 view with margin 50 gives
    // min(400 / 200, 150 / 100) = 1.5.
    return std::min(width / content.width, height / content.height);
}

namespace {

// Blocks and notes, each once; kept shapes hold their position among unparsed properties.
std::vector<ShapeId> Alignable(const Diagram& diagram, const std::vector<ShapeId>& ids) {
    // Duplicates are dropped so that one shape listed twice does not pass for the two that
    // aligning needs; the order of ids is kept.
    std::vector<ShapeId> alignable;
    for (ShapeId id : ids) {
        const Shape* shape = diagram.FindShape(id);
        if (shape && shape->Kind() != ShapeKind::Line && shape->Kind() != ShapeKind::Other &&
            std::find(alignable.begin(), alignable.end(), id) == alignable.end())
            alignable.push_back(id);
    }
    return alignable;
}

}  // namespace

bool CanAlign(const Diagram& diagram, const std::vector<ShapeId>& ids) { return Alignable(diagram, ids).size() >= 2; }

bool AlignShapes(Diagram& diagram, const std::vector<ShapeId>& ids, Alignment alignment) {
    std::vector<Shape*> shapes;
    // Alignable returns ids it has just found in the diagram, so these pointers are not null.
    for (ShapeId id : Alignable(diagram, ids)) shapes.push_back(diagram.FindShape(id));
    if (shapes.size() < 2) return false;
    const Box first = ShapeBox(*shapes.front());
    double left = first.x, top = first.y, right = first.Right(), bottom = first.Bottom();
    // The common edges are settled before anything moves; measuring while moving would let earlier
    // moves shift the target.
    for (const Shape* shape : shapes) {
        const Box b = ShapeBox(*shape);
        left = std::min(left, b.x);
        top = std::min(top, b.y);
        right = std::max(right, b.Right());
        bottom = std::max(bottom, b.Bottom());
    }
    for (Shape* shape : shapes) {
        const Box b = ShapeBox(*shape);
        RealPoint p{b.x, b.y};
        switch (alignment) {
            case Alignment::Left:
                p.x = left;
                break;
            case Alignment::Right:
                p.x = right - b.width;
                break;
            case Alignment::Centre:
                // Between left 0 and right 100 a shape 30 wide goes to x 35; the other coordinate
                // stays as it was.
                p.x = (left + right) / 2 - b.width / 2;
                break;
            case Alignment::Top:
                p.y = top;
                break;
            case Alignment::Bottom:
                p.y = bottom - b.height;
                break;
            case Alignment::Middle:
                p.y = (top + bottom) / 2 - b.height / 2;
                break;
        }
        shape->SetPosition(p);
    }
    // Means there were enough shapes to align, even if they were already in line.
    return true;
}

}  // namespace vexan
