#pragma once

#include "diagram/diagram.h"

namespace vexan {

// A plain block shape with the given box, no text measurement involved.
inline Shape BlockAt(double x, double y, double w, double h) {
    Shape shape(ShapeKind::Logic);
    shape.SetPosition({x, y});
    shape.SetSize({w, h});
    return shape;
}

}  // namespace vexan
