/*
 * Paints a diagram onto a device context, for the screen or for a bitmap. Draw sets the clip box
 * and then layers background, blocks and notes, arrows, error outlines, selection handles and drag
 * feedback, so later layers cover earlier ones. The painter remembers the pen, brush and font it
 * last selected; drawing code must go through UsePen, UseBrush and the font cache, or that memory
 * no longer matches the context. Coordinates are diagram units, which the context's user scale
 * turns into pixels. Small text and arrow lines are collected and stroked together to save toolkit
 * calls.
 */
#include "diagram/ui/shape_painter.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "diagram/selection.h"
#include "diagram/value_text.h"

namespace vexan {

namespace {

constexpr long kCanvasGradient = 512;
// The longest side, in pixels, of a bitmap from DrawDiagramBitmap. At 24 bits a pixel, 4096 by
// 4096 takes about 48 MB.
constexpr double kMaxBitmapSide = 4096;

// Style 106 draws nothing; every other style becomes a solid pen. A stored width of 0 or less is
// raised to 1.
wxPen ToWxPen(const Pen& pen) {
    if (pen.style == 106) return *wxTRANSPARENT_PEN;
    wxPen result(ToWxColour(pen.colour), std::max(pen.width, 1));
    return result;
}

wxBrush ToWxBrush(const Brush& brush) {
    if (brush.style == 106) return *wxTRANSPARENT_BRUSH;
    return wxBrush(ToWxColour(brush.colour));
}

// Lines keep their pen under another property name than the other shapes. A shape without the
// property gets the default Pen.
Pen BorderOf(const Shape& shape) {
    const StoredProperty* p = shape.FindProperty(shape.Kind() == ShapeKind::Line ? "line_style" : "border");
    return p ? ParsePen(p->text) : Pen{};
}

Brush FillOf(const Shape& shape) {
    const StoredProperty* p = shape.FindProperty("fill");
    return p ? ParseBrush(p->text) : Brush{};
}

// A shape's own hover colour wins over the diagram's setting.
Colour HoverOf(const Diagram& diagram, const Shape& shape) {
    const StoredProperty* p = shape.FindProperty("hover_color");
    return p ? ParseColour(p->text) : diagram.Settings().hoverColour;
}

// Truncates as Rectangle does, so that lines and boxes on the same coordinate meet.
wxPoint Pt(RealPoint p) { return wxPoint(TruncateToInt(p.x), TruncateToInt(p.y)); }

bool Selected(const PaintView& view, ShapeId id) {
    return std::find(view.selection.begin(), view.selection.end(), id) != view.selection.end();
}

}  // namespace

wxColour ToWxColour(const Colour& colour) { return wxColour(colour.red, colour.green, colour.blue, colour.alpha); }

// The stored description is tried first; when it is empty or the platform cannot read it, a
// sans-serif font stands in. The point size is set in both cases, so it overrides a size inside
// the description.
wxFont ToWxFont(const Font& font) {
    wxFont result;
    const wxString description = wxString::FromUTF8(font.Description());
    if (description.empty() || !result.SetNativeFontInfoUserDesc(description) || !result.IsOk())
        result = wxFont(wxFontInfo(font.PointSize()).Family(wxFONTFAMILY_SWISS));
    result.SetPointSize(std::max(font.PointSize(), 1));
    return result;
}

// Measures with the given context when there is one, and puts its font back afterwards. Otherwise
// a one-pixel bitmap serves, because a memory context needs a bitmap selected before it can
// measure.
TextExtent WxTextMeasurer::Measure(const std::string& text, const Font& font) const {
    wxCoord w = 0, h = 0, lineHeight = 0;
    const wxFont wxfont = ToWxFont(font);
    const wxString wxtext = wxString::FromUTF8(text);
    // The font is selected rather than passed: a passed font is not used by every context.
    auto measure = [&](wxDC& dc) {
        const wxFont previous = dc.GetFont();
        dc.SetFont(wxfont);
        dc.GetMultiLineTextExtent(wxtext, &w, &h, &lineHeight);
        dc.SetFont(previous.IsOk() ? previous : wxNullFont);
    };
    if (dc_) {
        measure(*dc_);
    } else {
        wxBitmap bitmap(1, 1, 24);
        wxMemoryDC dc(bitmap);
        measure(dc);
    }
    return {int(w), int(h), int(lineHeight)};
}

// Leaves the context as it found it: no pen, brush or font of ours selected.
ShapePainter::~ShapePainter() {
    dc_.SetPen(wxNullPen);
    dc_.SetBrush(wxNullBrush);
    dc_.SetFont(wxNullFont);
}

// Each selection costs the context a new toolkit object, so an unchanged one is not selected again.
void ShapePainter::UsePen(const wxPen& pen) {
    // Unset pens are never treated as equal, so the first call always reaches the context. The
    // comparison holds only while nobody else calls SetPen on the context.
    if (pen_.IsOk() && pen.IsOk() && pen == pen_) return;
    pen_ = pen;
    dc_.SetPen(pen);
}

void ShapePainter::UseBrush(const wxBrush& brush) {
    if (brush_.IsOk() && brush.IsOk() && brush == brush_) return;
    brush_ = brush;
    dc_.SetBrush(brush);
}

// The parameters are copies, so clipping them leaves the caller's points alone. A segment wholly
// outside the clip box is not drawn.
void ShapePainter::Line(RealPoint a, RealPoint b) {
    if (ClipSegment(clip_, a, b)) dc_.DrawLine(Pt(a), Pt(b));
}

// The box is cut to the clip box before drawing, which keeps the integer coordinates small even
// for a huge shape. The cut side gets a border too, but Draw puts the clip up to 50 units outside
// the painted area, where it is not seen.
void ShapePainter::Rectangle(const Box& box, double radius) {
    if (!Intersects(box, clip_)) return;
    const Box b = Intersection(box, clip_);
    const int x = TruncateToInt(b.x), y = TruncateToInt(b.y), w = TruncateToInt(b.width), h = TruncateToInt(b.height);
    if (radius > 0)
        dc_.DrawRoundedRectangle(x, y, w, h, radius);
    else
        dc_.DrawRectangle(x, y, w, h);
}

void ShapePainter::Draw(const Diagram& diagram, const PaintView& view, const Box& area) {
    const Box margin = Grown(area, 50);
    // The clip box is narrowed and not widened again, so a painter should serve one area.
    if (Intersects(margin, clip_)) clip_ = Intersection(margin, clip_);
    DrawBackground(diagram.Settings(), area, view.background);
    // While this is set, DrawText only collects the strokes for tiny text. They are drawn in one
    // go after the loop, so they lie above all the blocks, even where blocks overlap.
    batching_ = true;
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() != ShapeKind::Line) DrawShape(diagram, *shape, shape->Id() == view.hover);
    DrawStrokes();
    batching_ = false;
    // Arrows come in a second pass, so they lie above blocks whatever the stored order.
    std::vector<const Shape*> lines;
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() == ShapeKind::Line) lines.push_back(shape.get());
    DrawArrows(diagram, lines, view.hover);

    for (ShapeId id : view.flagged) {
        const Shape* shape = diagram.FindShape(id);
        // A flagged id may belong to a shape that has since been deleted; it is skipped.
        if (!shape || shape->Kind() == ShapeKind::Line) continue;
        UsePen(wxPen(wxColour(220, 30, 30), 3));
        UseBrush(*wxTRANSPARENT_BRUSH);
        Rectangle(Grown(ShapeBox(*shape), 3));
    }

    // A selection frame takes the handles for the whole selection; only without one does a single
    // selected shape show handles on its own box.
    if (const std::optional<Box> frame = SelectionFrame(diagram, view.selection)) {
        wxPen runPen;

        UsePen(wxPen(wxColour(100, 100, 100), 1, wxPENSTYLE_DOT));
        UseBrush(*wxTRANSPARENT_BRUSH);
        Rectangle(*frame);
        DrawHandles(*frame);
    } else if (view.selection.size() == 1) {
        const Shape* shape = diagram.FindShape(view.selection.front());
        if (shape && shape->Kind() != ShapeKind::Line) DrawHandles(ShapeBox(*shape));
    }
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() == ShapeKind::Line && view.selection.size() == 1 && Selected(view, shape->Id())) {
            // A selected arrow has no box to resize, so each point of its path gets a handle. The
            // 1 by 1 box makes DrawHandles centre a square on the point.
            const std::vector<RealPoint> path = ArrowPath(diagram, *shape);
            for (const RealPoint& p : path) DrawHandles({p.x, p.y, 1, 1});
        }

    // Drawn after the ordinary handles, so the hover colour covers the black one.
    if (view.handleHovered && Intersects(view.hoveredHandle, clip_)) {
        UsePen(*wxBLACK_PEN);
        UseBrush(wxBrush(ToWxColour(diagram.Settings().hoverColour)));
        Rectangle(view.hoveredHandle);
    }
    if (view.pendingArrow) {
        UsePen(wxPen(ToWxColour(diagram.Settings().hoverColour), 1, wxPENSTYLE_SHORT_DASH));
        Line(view.arrowFrom, view.arrowTo);
    }
    if (view.rubberBand) {
        UsePen(wxPen(wxColour(100, 100, 100), 1, wxPENSTYLE_DOT));
        UseBrush(*wxTRANSPARENT_BRUSH);
        Rectangle(view.band);
    }
}

void ShapePainter::DrawBackground(const CanvasSettings& settings, const Box& area, bool withBackground) {
    // Truncation could leave an uncovered strip at the far edge, so one unit is added: a width of
    // 100.7 becomes 101.
    const wxRect rect(TruncateToInt(area.x), TruncateToInt(area.y), TruncateToInt(area.width) + 1,
                      TruncateToInt(area.height) + 1);
    // Without a background the area is plain white, and the return also leaves out the grid.
    if (!withBackground) {
        UsePen(*wxTRANSPARENT_PEN);
        UseBrush(*wxWHITE_BRUSH);
        dc_.DrawRectangle(rect);
        return;
    }
    if (settings.style & kCanvasGradient) {
        // As many solid bands as the gradient has colours: the same picture as a true gradient
        // at 8 bits a channel, at the cost of a few fills instead of a colour per pixel.
        const Colour from = settings.gradientFrom, to = settings.gradientTo;
        const int steps = 1 + std::max({std::abs(to.red - from.red), std::abs(to.green - from.green),
                                        std::abs(to.blue - from.blue), 1});
        // More bands than rows would be wasted. From 0 to 255 there are 256 steps, but a rectangle
        // 100 high gets 100 bands.
        const int bands = std::max(1, std::min(steps, rect.height));
        UsePen(*wxTRANSPARENT_PEN);
        for (int i = 0; i < bands; ++i) {
            // One band's bottom and the next band's top come from the same formula, so rounding
            // leaves neither gap nor overlap. A height of 10 in 3 bands has edges at 0, 3, 7 and
            // 10.
            const int top = rect.y + int(std::lround(double(rect.height) * i / bands));
            const int bottom = rect.y + int(std::lround(double(rect.height) * (i + 1) / bands));
            // Dividing by bands - 1 gives the first band exactly the start colour and the last
            // exactly the end colour; a single band would divide by zero, so it takes the start
            // colour.
            const double t = bands == 1 ? 0 : double(i) / (bands - 1);
            const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
            UseBrush(wxBrush(wxColour(mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue))));
            dc_.DrawRectangle(rect.x, top, rect.width, bottom - top);
        }
    } else {
        UsePen(*wxTRANSPARENT_PEN);
        UseBrush(wxBrush(ToWxColour(settings.backgroundColour)));
        dc_.DrawRectangle(rect);
    }
    if (!settings.GridShown()) return;
    // The x cell serves both directions; a grid finer than 3 screen pixels is not drawn.
    const int step = settings.gridWidth * std::max(settings.gridLineMult, 1);
    double scale = 1, scaleY = 1;
    dc_.GetUserScale(&scale, &scaleY);
    // A step of 0 would divide by zero in floorStep and keep the loops below from ending. At scale
    // 0.3 a step of 10 is 3 pixels and is already left out.
    if (step <= 0 || step * scale <= 3) return;
    UsePen(wxPen(ToWxColour(settings.gridColour), 1));
    // Lines on multiples of the step, also left of and above the origin.
    const auto floorStep = [step](int v) { return v >= 0 ? v - v % step : v - ((v % step) + step) % step; };
    // With a step of 10, a left edge of 7 starts at 0 and one of -7 at -10, so the grid stays in
    // place while scrolling.
    const int left = floorStep(rect.x), top = floorStep(rect.y);
    // GetRight and GetBottom are the last pixels inside, and DrawLine leaves out its end point,
    // hence the + 1.
    for (int x = left; x <= rect.GetRight(); x += step) dc_.DrawLine(x, rect.y, x, rect.GetBottom() + 1);
    for (int y = top; y <= rect.GetBottom(); y += step) dc_.DrawLine(rect.x, y, rect.GetRight() + 1, y);
}

// Finds the toolkit font and line height for a font, creating them on first use. The returned
// reference is good only until the next call that adds a font, since adding can clear or move the
// entries.
const ShapePainter::FontUse& ShapePainter::Use(const Font& font) {
    for (const FontUse& use : fonts_)
        if (use.font == font) return use;
    FontUse use{font, ToWxFont(font), 0};
    // The line height comes from this context's metrics, as Fit to text measured it.
    wxCoord w = 0, h = 0, lineHeight = 0;
    dc_.SetFont(use.wx);  // selected, not passed: a passed font is not used by every context
    dc_.GetMultiLineTextExtent("X", &w, &h, &lineHeight);
    use.lineHeight = int(lineHeight);
    if (fonts_.size() >= 64) fonts_.clear();  // a diagram of many sizes: the scan stays short
    fonts_.push_back(std::move(use));
    // The new font was selected above for measuring, so DrawText need not select it again. This
    // also replaces a pointer that clearing the list has just made stale.
    font_ = &fonts_.back();
    return fonts_.back();
}

// Draws the text line by line from the shape's top left corner, inset by 7 for blocks and not at
// all for notes.
void ShapePainter::DrawText(const Shape& shape, bool note) {
    const FontUse& font = Use(shape.TextFont());
    const int lineHeight = font.lineHeight;
    const std::vector<std::string> lines = TextLines(shape.Text());
    const RealPoint p = shape.Position();
    // Only a line's starting point is tested, because its width is not known without measuring.
    // The margin of 5000 keeps a long line that starts outside the clip box but runs into it.
    const Box reach{clip_.x - 5000, clip_.y - 5000, clip_.width + 10000, clip_.height + 10000};
    const auto origin = [&](size_t i) {
        return wxPoint(TruncateToInt(p.x) + (note ? 0 : 7), TruncateToInt(p.y) + (note ? 0 : 7) + int(i) * lineHeight);
    };
    // Text too small to read is drawn as a grey stroke per line: far cheaper than laying it out.
    double scaleX = 1, scaleY = 1;
    dc_.GetUserScale(&scaleX, &scaleY);
    // The test is on screen size: a line height of 16 at scale 0.3 is 4.8 pixels, so strokes are
    // used.
    if (lineHeight * scaleY < 5) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const wxPoint at = origin(i);
            // The length is estimated from the byte count: 10 bytes at line height 16 give 72,
            // limited to the shape's width less 7 on both sides. Empty lines give less than 1 and
            // no stroke.
            const double width = std::min(shape.Size().x - 14, lines[i].size() * lineHeight * 0.45);
            if (width >= 1 && reach.Contains({double(at.x), double(at.y)}))
                strokes_.push_back({{at.x, at.y + lineHeight / 2}, {at.x + int(width), at.y + lineHeight / 2}});
        }
        // Outside a batch nobody else would draw the collected strokes, so they go out now.
        if (!batching_) DrawStrokes();
        return;
    }
    // A block's text lies on its own fill, which is the text background; only a note, which
    // draws no fill, paints one of its own. Measuring each line for a background rectangle
    // would cost more than drawing the text.
    const Brush fill = FillOf(shape);
    if (fill.style == 106 || !note) {
        dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    } else {
        dc_.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc_.SetTextBackground(ToWxColour(fill.colour));
    }
    dc_.SetTextForeground(ToWxColour(shape.TextColour()));
    // Compares cache entries by address, which works because each distinct font has one entry.
    if (&font != font_) {
        dc_.SetFont(font.wx);
        font_ = &font;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const wxPoint at = origin(i);
        if (reach.Contains({double(at.x), double(at.y)})) dc_.DrawText(wxString::FromUTF8(lines[i]), at);
    }
    // The background mode belongs to the context, so a note's solid background must not carry over
    // to later text.
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void ShapePainter::DrawStrokes() {
    StrokeSegments(strokes_, wxPen(wxColour(150, 150, 150), 1));
    // Emptied after drawing, or the next flush would draw the same strokes again.
    strokes_.clear();
}

// Many lines as one path where the context draws through a graphics context: each separate
// line costs the toolkit a stroke of its own.
void ShapePainter::StrokeSegments(const std::vector<Segment>& segments, const wxPen& pen) {
    // Also covers an arrow pass without visible lines, where the pen may never have been set.
    if (segments.empty()) return;
    UsePen(pen);
    wxGraphicsContext* gc = dc_.GetGraphicsContext();
    if (!gc) {
        for (const Segment& s : segments) dc_.DrawLine(s.from, s.to);
        return;
    }
    wxGraphicsPath path = gc->CreatePath();
    for (const Segment& s : segments) {
        path.MoveToPoint(s.from.x, s.from.y);
        path.AddLineToPoint(s.to.x, s.to.y);
    }
    gc->StrokePath(path);
}

// Arrow heads in black outline filled with brush: circles of radius 4 and triangles.
void ShapePainter::DrawHeads(const std::vector<wxPoint>& circles, const std::vector<std::array<wxPoint, 3>>& triangles,
                             const wxBrush& brush) {
    if (circles.empty() && triangles.empty()) return;
    UsePen(wxPen(*wxBLACK, 1));
    UseBrush(brush);
    wxGraphicsContext* gc = dc_.GetGraphicsContext();
    if (!gc) {
        for (const wxPoint& c : circles) dc_.DrawCircle(c, 4);
        for (const auto& t : triangles) dc_.DrawPolygon(3, t.data());
        return;
    }
    wxGraphicsPath path = gc->CreatePath();
    for (const wxPoint& c : circles) {
        // Starts a new figure at the circle's rightmost point, so no line joins it to the previous
        // circle.
        path.MoveToPoint(c.x + 4, c.y);
        path.AddCircle(c.x, c.y, 4);
    }
    for (const auto& t : triangles) {
        path.MoveToPoint(t[0].x, t[0].y);
        path.AddLineToPoint(t[1].x, t[1].y);
        path.AddLineToPoint(t[2].x, t[2].y);
        path.CloseSubpath();
    }
    // Fills and outlines all the heads in one call, with the pen and brush selected above.
    gc->DrawPath(path);
}

void ShapePainter::DrawShape(const Diagram& diagram, const Shape& shape, bool hover) {
    const Box box = ShapeBox(shape);
    // Lines are exempt from the box test; DrawArrows clips them segment by segment.
    if (shape.Kind() != ShapeKind::Line && !Intersects(box, clip_)) return;
    switch (shape.Kind()) {
        case ShapeKind::Logic:
            // Under the mouse the stored border gives way to a one unit wide line in the hover
            // colour; the fill stays.
            UsePen(hover ? wxPen(ToWxColour(HoverOf(diagram, shape)), 1) : ToWxPen(BorderOf(shape)));
            UseBrush(ToWxBrush(FillOf(shape)));
            Rectangle(box);
            DrawText(shape, false);
            break;
        case ShapeKind::RLogic:
            // Start blocks keep their look under the mouse.
            UsePen(ToWxPen(BorderOf(shape)));
            UseBrush(ToWxBrush(FillOf(shape)));
            Rectangle(box, shape.Radius());
            DrawText(shape, false);
            break;
        // A note has no outline of its own and shows a box only under the mouse.
        case ShapeKind::Text:
            if (hover) {
                UsePen(wxPen(ToWxColour(HoverOf(diagram, shape)), 1));
                UseBrush(*wxTRANSPARENT_BRUSH);
                Rectangle(box);
            }
            DrawText(shape, true);
            break;
        case ShapeKind::Other:
            // Kept shapes of other classes show as a light outline, so they can be found and deleted.
            UsePen(wxPen(wxColour(160, 160, 160), 1, wxPENSTYLE_SHORT_DASH));
            UseBrush(*wxTRANSPARENT_BRUSH);
            if (box.width > 0 && box.height > 0) Rectangle(box);
            break;
        case ShapeKind::Line:
            DrawArrow(diagram, shape, hover);
            break;
    }
}

void ShapePainter::DrawArrow(const Diagram& diagram, const Shape& line, bool hover) {
    // A single arrow takes the same path as a batch, so both look alike.
    DrawArrows(diagram, {&line}, hover ? line.Id() : kNoShape);
}

// All the lines, then all the heads: each pen and brush is selected once, not per arrow.
void ShapePainter::DrawArrows(const Diagram& diagram, const std::vector<const Shape*>& lines, ShapeId hover) {
    // Consecutive lines with equal pens form a run, which is stroked when the pen changes. Pens A,
    // A, B, A make three strokes; lines are not sorted by pen, so their stacking order is kept.
    std::vector<Segment> run;
    wxPen runPen;
    std::vector<wxPoint> circles;
    std::vector<std::array<wxPoint, 3>> solid, open;
    // Sorts a head into one of three groups by its class name: circle, solid triangle, or open
    // triangle for any other name. The neighbouring path point gives the triangle its direction.
    // An empty name means no head, and a head whose tip is outside the clip box is dropped.
    const auto head = [&](const ArrowHead& arrow, RealPoint tip, RealPoint from) {
        if (arrow.className.empty() || !clip_.Contains(tip)) return;
        if (arrow.className == "wxSFCircleArrow") {
            circles.push_back(Pt(tip));
            return;
        }
        const std::vector<RealPoint> c = SolidHead(tip, from);
        (arrow.className == "wxSFSolidArrow" ? solid : open).push_back({Pt(c[0]), Pt(c[1]), Pt(c[2])});
    };
    for (const Shape* line : lines) {
        const std::vector<RealPoint> path = ArrowPath(diagram, *line);
        // A path needs two points, since the heads below read the second and the last but one.
        if (path.size() < 2) continue;
        const wxPen pen =
            line->Id() == hover ? wxPen(ToWxColour(HoverOf(diagram, *line)), 1) : ToWxPen(BorderOf(*line));
        if (!run.empty() && !(pen == runPen)) {
            StrokeSegments(run, runPen);
            run.clear();
        }
        runPen = pen;
        for (size_t i = 1; i < path.size(); ++i) {
            // Copies are clipped, so the heads still get the true path points.
            RealPoint a = path[i - 1], b = path[i];
            if (ClipSegment(clip_, a, b)) run.push_back({Pt(a), Pt(b)});
        }
        head(line->TargetArrow(), path.back(), path[path.size() - 2]);
        head(line->SourceArrow(), path.front(), path[1]);
    }
    // The last run has no pen change after it and must be stroked here.
    StrokeSegments(run, runPen);
    DrawHeads(circles, {}, *wxWHITE_BRUSH);
    DrawHeads({}, solid, *wxBLACK_BRUSH);
    DrawHeads({}, open, *wxWHITE_BRUSH);
}

void ShapePainter::DrawHandles(const Box& box) {
    UsePen(*wxBLACK_PEN);
    UseBrush(*wxBLACK_BRUSH);
    // A box of at most 1 by 1 stands for a point and gets a 7 by 7 square around it: x = 50 covers
    // 47 to 53. Larger boxes get the handles that HandleBoxes lays out.
    if (box.width <= 1 && box.height <= 1) {
        if (clip_.Contains({box.x, box.y})) dc_.DrawRectangle(TruncateToInt(box.x) - 3, TruncateToInt(box.y) - 3, 7, 7);
    } else {
        for (const Box& h : HandleBoxes(box))
            if (clip_.Contains({h.x, h.y}))
                dc_.DrawRectangle(TruncateToInt(h.x), TruncateToInt(h.y), TruncateToInt(h.width),
                                  TruncateToInt(h.height));
    }
}

wxBitmap DrawDiagramBitmap(const Diagram& diagram, double scale) {
    // Written as a negation so that NaN, like zero and negative scales, falls back to 1.
    if (!(scale > 0)) scale = 1;
    const RealPoint extent = DiagramExtent(diagram);
    // One grid cell is added to the right and below as a margin; a negative width counts as none.
    const int cell = std::max(diagram.Settings().gridWidth, 0);
    // A picture larger than the limit is drawn smaller, so a shape stored far away cannot ask
    // for gigabytes.
    const double side = std::max(extent.x + cell, extent.y + cell) * scale;
    // With a longer side of 10000 at scale 1, the scale becomes 0.4096 and that side exactly 4096.
    // Both directions shrink alike, so the proportions stay.
    if (side > kMaxBitmapSide) scale *= kMaxBitmapSide / side;
    // The lower limit gives an empty diagram a valid bitmap of at least one pixel; the upper one
    // catches rounding at the limit.
    const int width = std::clamp(TruncateToInt((extent.x + cell) * scale), 1, int(kMaxBitmapSide));
    const int height = std::clamp(TruncateToInt((extent.y + cell) * scale), 1, int(kMaxBitmapSide));
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetUserScale(scale, scale);
    // The area is in diagram units, so the pixel size is divided by the scale. The temporary
    // painter is destroyed at the end of this statement, while the context still exists for its
    // destructor to reset.
    ShapePainter(dc).Draw(diagram, PaintView{}, Box{0, 0, width / scale, height / scale});
    // The bitmap must be released from the context before others can use it.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace vexan
