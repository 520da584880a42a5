#pragma once

// Changes of the block a diagram shape carries: the one way the panes change block texts.

#include <functional>

#include "diagram/diagram.h"
#include "diagram/diagram_document.h"
#include "engine/block.h"

namespace ktfx {

using BlockChange = std::function<void(Block&)>;

// Reads the block of the block or start shape id from its text, lets change modify it and
// writes it back; a new block name becomes the shape's text, refitted with measurer. False,
// changing nothing, when there is no such block shape or the block comes out the same.
bool EditShapeBlock(vexan::Diagram& diagram, vexan::ShapeId id, const BlockChange& change,
                    const vexan::TextMeasurer* measurer);

// The same as one undoable edit of the document; nothing is recorded when nothing changes.
bool EditShapeBlock(vexan::DiagramDocument& document, vexan::ShapeId id, const BlockChange& change,
                    const vexan::TextMeasurer* measurer);

}  // namespace ktfx
