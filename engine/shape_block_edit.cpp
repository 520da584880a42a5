#include "engine/shape_block_edit.h"

namespace ktfx {

bool EditShapeBlock(vexan::Diagram& diagram, vexan::ShapeId id, const BlockChange& change,
                    const vexan::TextMeasurer* measurer) {
    // Read through the const view: only a real change may give the diagram its own copy of the shape.
    const vexan::Shape* current = static_cast<const vexan::Diagram&>(diagram).FindShape(id);
    if (!current || !current->IsBlock()) return false;
    Block block = Block::FromText(current->BlockText());
    const std::string before = block.ToText();
    const std::string oldName = block.name;
    change(block);
    std::string after = block.ToText();
    if (after == before) return false;
    vexan::Shape& shape = *diagram.FindShape(id);
    shape.SetBlockText(after);
    if (block.name != oldName) shape.SetText(block.name, measurer);
    return true;
}

bool EditShapeBlock(vexan::DiagramDocument& document, vexan::ShapeId id, const BlockChange& change,
                    const vexan::TextMeasurer* measurer) {
    // Tried on a copy first (it shares the shapes), so a change that changes nothing records nothing.
    vexan::Diagram probe = document.Get();
    if (!EditShapeBlock(probe, id, change, measurer)) return false;
    document.Edit([&](vexan::Diagram& diagram) { diagram = std::move(probe); }, {id});
    return true;
}

}  // namespace ktfx
