#pragma once

// Shapes on the clipboard: a chart document (the "chart" root, no settings) holding the copied
// shapes and the arrows among them, so that another window, or a file reader, takes it as is.

#include <string>
#include <vector>

#include "diagram/diagram.h"

namespace vexan {

// The shapes with these ids (nested shapes come with their parents) and every arrow whose two
// ends are among them, as chart XML. Ids naming nothing, and arrows, are passed over.
std::string CopyShapesToText(const Diagram& diagram, const std::vector<ShapeId>& ids);

// Adds the shapes of chart (or canvas) XML to diagram under new ids, the smallest free ones,
// with the arrows among them re-pointed to the copies; positions stay. Gives the new top-level
// ids. Raises ExceptionCo, adding nothing, for XML that does not parse or a shape class the
// diagram does not accept.
std::vector<ShapeId> PasteShapesFromText(Diagram& diagram, const std::string& xml,
                                         const TextMeasurer* measurer = nullptr);

// Moves the pasted shapes on by step in both directions, as many times as needed, until none of
// their blocks and notes lies exactly where another shape of the diagram is, so that a paste
// into the window it was copied from shows beside the originals (and beside earlier pastes).
void MovePastedOffOthers(Diagram& diagram, const std::vector<ShapeId>& pasted, double step);

}  // namespace vexan
