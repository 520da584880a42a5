#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/scrolwin.h>

#include "diagram/diagram.h"
#include "diagram/diagram_document.h"

namespace ktfx {
class BlockSchema;
}

namespace vexan {

class ShapePainter;

// The diagram canvas: draws the document's diagram through ShapePainter and turns mouse and
// key input into edits through DiagramDocument::Edit. Geometry lives in shape_geometry.h.
class FrameCanvas : public wxScrolledWindow {
public:
    // Tool mode codes of the main window.
    static constexpr int kToolDesign = 0;
    static constexpr int kToolBlock = 1;  // Rectangle: a block picked from the actions
    static constexpr int kToolStart = 3;  // RoundRect: a start block picked from the events
    static constexpr int kToolArrow = 4;  // Polyline: press on a shape, release on another
    static constexpr int kToolNote = 8;   // Editable text

    FrameCanvas(wxWindow* parent, DiagramDocument& document, const ktfx::BlockSchema& library);
    ~FrameCanvas() override;

    // A placement clicks once and returns to design mode.
    void SetToolMode(int mode);
    int ToolMode() const { return toolMode_; }
    std::function<void(int)> onToolModeChanged;  // the frame updates its toolbar/menu checks

    void SetScale(double scale);  // from the scale slider (slider value / 50)
    double Scale() const;
    void SetHoverColour(const Colour& colour);
    void SetGrid(bool shown);  // show and snap together
    void DiagramReplaced();    // after New/Open/Close: refresh, scroll to top
    void DeleteSelection();    // Delete key and Edit > Delete
    void CancelTool();         // Escape
    std::vector<ShapeId> Selection() const { return selection_; }

private:
    DiagramDocument& document_;
    const ktfx::BlockSchema& library_;
    int toolMode_ = kToolDesign;
    std::vector<ShapeId> selection_;
};

}  // namespace vexan
