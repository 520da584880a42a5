#include "diagram/ui/frame_canvas.h"

#include "engine/block_schema.h"

namespace vexan {

FrameCanvas::FrameCanvas(wxWindow* parent, DiagramDocument& document, const ktfx::BlockSchema& library)
    : wxScrolledWindow(parent, wxID_ANY), document_(document), library_(library) {}

FrameCanvas::~FrameCanvas() = default;

void FrameCanvas::SetToolMode(int mode) {
    toolMode_ = mode;
    if (onToolModeChanged) onToolModeChanged(mode);
}
void FrameCanvas::SetScale(double scale) { document_.Edit([&](Diagram& d) { d.Settings().scale = scale; }); }
double FrameCanvas::Scale() const { return document_.Get().Settings().scale; }
void FrameCanvas::SetHoverColour(const Colour&) {}
void FrameCanvas::SetGrid(bool) {}
void FrameCanvas::DiagramReplaced() { selection_.clear(); Refresh(); }
void FrameCanvas::DeleteSelection() {}
void FrameCanvas::CancelTool() { SetToolMode(kToolDesign); }

}  // namespace vexan
