#pragma once

#include <wx/dc.h>

#include <array>
#include <deque>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/shape_geometry.h"

namespace vexan {

// What the view adds to the model when drawing: selection, hover, an arrow being drawn, a
// rubber band. Bitmaps and print pages draw with an empty view.
struct PaintView {
    std::vector<ShapeId> selection;
    ShapeId hover = kNoShape;
    bool background = true;  // gradient or colour and grid; white without
    bool pendingArrow = false;
    RealPoint arrowFrom, arrowTo;
    bool rubberBand = false;
    Box band;
    bool handleHovered = false;  // the handle under the mouse, filled in the hover colour
    Box hoveredHandle;
    std::vector<ShapeId> flagged;  // blocks the last compilation found errors in: a red outline
};

// Draws a diagram onto any wx drawing context in logical (unscaled) coordinates; the caller
// sets the scale and scrolling. The canvas, bitmap export and printing share it.
class ShapePainter {
public:
    explicit ShapePainter(wxDC& dc) : dc_(dc) {}
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;

    // Background over the logical area, then blocks and notes, then arrows on top, then the
    // view's marks.
    void Draw(const Diagram& diagram, const PaintView& view, const Box& area);

    void DrawBackground(const CanvasSettings& settings, const Box& area, bool withBackground);
    void DrawShape(const Diagram& diagram, const Shape& shape, bool hover);
    void DrawArrow(const Diagram& diagram, const Shape& line, bool hover);
    void DrawArrows(const Diagram& diagram, const std::vector<const Shape*>& lines, ShapeId hover = kNoShape);
    void DrawHandles(const Box& box);

private:
    struct FontUse {
        Font font;
        wxFont wx;
        int lineHeight = 0;
    };
    // The toolkit font and its line height on this context, made once per font of a paint.
    const FontUse& Use(const Font& font);
    void DrawText(const Shape& shape, bool note);
    void DrawStrokes();
    void UsePen(const wxPen& pen);
    void UseBrush(const wxBrush& brush);
    void Line(RealPoint a, RealPoint b);
    void Rectangle(const Box& box, double radius = 0);

    wxDC& dc_;
    // Only this part is drawn; outside it coordinates may exceed what the toolkit takes.
    Box clip_{-100000, -100000, 200000, 200000};
    std::deque<FontUse> fonts_;      // references stay valid as it grows
    const FontUse* font_ = nullptr;  // selected in the context
    wxPen pen_;
    wxBrush brush_;
    struct Segment {
        wxPoint from, to;
    };
    void StrokeSegments(const std::vector<Segment>& segments, const wxPen& pen);
    void DrawHeads(const std::vector<wxPoint>& circles, const std::vector<std::array<wxPoint, 3>>& triangles,
                   const wxBrush& brush);
    // Strokes standing in for unreadably small text, drawn together after the shapes.
    std::vector<Segment> strokes_;
    bool batching_ = false;
};

// Text extents from a wx drawing context, so Fit to text uses the real font metrics.
class WxTextMeasurer : public TextMeasurer {
public:
    WxTextMeasurer() = default;
    explicit WxTextMeasurer(wxDC* dc) : dc_(dc) {}
    TextExtent Measure(const std::string& text, const Font& font) const override;

private:
    wxDC* dc_ = nullptr;  // null: a memory context of its own
};

wxFont ToWxFont(const Font& font);
wxColour ToWxColour(const Colour& colour);

// The whole diagram drawn into a bitmap at the scale, from the origin to one grid cell beyond
// the shapes, as the canvas shows it (without selection); at most 4096 pixels a side, drawn
// smaller when the diagram would not fit.
wxBitmap DrawDiagramBitmap(const Diagram& diagram, double scale);

}  // namespace vexan
