/*
 * Finds the shapes a rubber band takes in, frames a multiple selection, and resizes it. Arrows are
 * measured by their drawn path and other shapes by position and size, so the same box tests serve
 * both. Resizing takes two steps: ResizedBox turns a handle drag into a new frame, then
 * ScaleSelection maps the shapes from the old frame onto the new one. Nothing is remembered
 * between calls; what changes is the diagram passed in.
 */
#include "diagram/selection.h"

#include <algorithm>

namespace vexan {

namespace {

std::optional<Box> BoxOf(const Diagram& diagram, const Shape& shape) {
    if (shape.Kind() == ShapeKind::Line) return ArrowBox(diagram, shape);
    return ShapeBox(shape);
}

}  // namespace

std::vector<ShapeId> BandSelection(const Diagram& diagram, const Box& band) {
    std::vector<ShapeId> ids;
    for (const auto& shape : diagram.Shapes()) {
        const std::optional<Box> b = BoxOf(diagram, *shape);
        // Edges that coincide with the band's still count as inside. An arrow without a drawable
        // path has no box and is passed over.
        if (b && b->x >= band.x && b->y >= band.y && b->Right() <= band.Right() && b->Bottom() <= band.Bottom())
            ids.push_back(shape->Id());
    }
    return ids;
}

std::optional<Box> SelectionFrame(const Diagram& diagram, const std::vector<ShapeId>& ids) {
    std::optional<Box> all;
    int count = 0;
    for (ShapeId id : ids) {
        const Shape* shape = diagram.FindShape(id);
        if (!shape) continue;
        // Counted before the box is known, so an arrow without a path counts towards the two but
        // adds nothing to the union.
        ++count;
        if (const std::optional<Box> b = BoxOf(diagram, *shape)) all = all ? Union(*all, *b) : *b;
    }
    if (count < 2 || !all) return std::nullopt;
    return Grown(*all, 5);
}

Box ResizedBox(Box box, int handle, RealPoint delta) {
    // Handles are numbered as in HandleBoxes, clockwise from left-top, so a corner sets two flags
    // and a side one; -1 sets none and leaves the box alone.
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    // Position and width change together to hold the right edge still: x 10, width 50, dragged by
    // 20 gives x 30, width 30. Each axis is checked separately, so a refused width can go with an
    // accepted height.
    if (left && box.width - delta.x > 1) box.x += delta.x, box.width -= delta.x;
    if (right && box.width + delta.x > 1) box.width += delta.x;
    if (top && box.height - delta.y > 1) box.y += delta.y, box.height -= delta.y;
    if (bottom && box.height + delta.y > 1) box.height += delta.y;
    return box;
}

void ScaleSelection(Diagram& diagram, const std::vector<ShapeId>& ids, const Box& from, const Box& to,
                    const TextMeasurer* measurer) {
    // Written as negated comparisons so that NaN is turned away too; from's sizes are divisors
    // below.
    if (!(from.width > 0) || !(from.height > 0) || !(to.width > 0) || !(to.height > 0)) return;
    const double sx = to.width / from.width, sy = to.height / from.height;
    for (ShapeId id : ids) {
        Shape* shape = diagram.FindShape(id);
        // An arrow's ends are worked out from the shapes it joins, so they follow once those have
        // moved.
        if (!shape || shape->Kind() == ShapeKind::Line || shape->Kind() == ShapeKind::Other) continue;
        const RealPoint p = shape->Position();
        // With from at x 100, width 200 and to at x 100, width 300, a shape at x 150 goes to 100 +
        // 50 * 1.5 = 175.
        shape->SetPosition({to.x + (p.x - from.x) * sx, to.y + (p.y - from.y) * sy});
        shape->Scale(sx, sy, measurer);
    }
}

}  // namespace vexan
