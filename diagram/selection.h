#pragma once

// What a selection covers and how the multi-selection frame resizes it, in logical coordinates.
// The canvas and the painter use these; they need no window.

#include <optional>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/shape_geometry.h"

namespace vexan {

// Every shape whose box lies completely inside band, arrows included (by the box of their
// drawn path), in the diagram's order.
std::vector<ShapeId> BandSelection(const Diagram& diagram, const Box& band);

// The frame drawn around a selection of two or more shapes: 5 pixels around the union of
// their boxes. Nothing when fewer than two of the ids are in the diagram.
std::optional<Box> SelectionFrame(const Diagram& diagram, const std::vector<ShapeId>& ids);

// The frame after its handle was dragged by delta; a move that would flip it is not applied.
Box ResizedBox(Box box, int handle, RealPoint delta);

// Scales the blocks and notes among ids from the frame from to the frame to: positions keep
// their place relative to the frame, texts scale (at least 5 points) and boxes refit to them.
void ScaleSelection(Diagram& diagram, const std::vector<ShapeId>& ids, const Box& from, const Box& to,
                    const TextMeasurer* measurer);

}  // namespace vexan
