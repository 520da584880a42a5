#pragma once

// Where the shapes of a diagram are on the canvas, in logical (unscaled) coordinates: boxes,
// arrow paths, handles, hit-testing and grid snapping. The canvas and the painter use these;
// they need no window.

#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram.h"

namespace vexan {

// An axis-aligned box; left/top inclusive, right/bottom exclusive.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    bool Contains(RealPoint p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    friend bool operator==(const Box& a, const Box& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

Box ShapeBox(const Shape& shape);     // blocks, notes and kept shapes with a position
RealPoint BoxCentre(const Box& box);  // integer halves, as the framework anchors lines

// Where the segment from -> to first crosses the box's edges (top, right, bottom, left are
// tried in that order); the box centre when it does not cross them.
RealPoint BorderPoint(const Box& box, RealPoint from, RealPoint to);

// The drawn points of an arrow: its start on the source's border, its control points, its end
// on the target's border. Empty when an end shape is missing.
std::vector<RealPoint> ArrowPath(const Diagram& diagram, const Shape& line);

// A point on a polyline: within 5 pixels of a segment, inside that segment's box enlarged by 2.
bool PathHit(const std::vector<RealPoint>& path, RealPoint point);

// The topmost shape under the point (arrows before other shapes, later before earlier), or
// kNoShape.
ShapeId ShapeAt(const Diagram& diagram, RealPoint point);
// The topmost block or note under the point (arrows ignored): where an arrow can end.
ShapeId NodeAt(const Diagram& diagram, RealPoint point);

// The 8 resize handles of a box, 7 x 7 squares in the order left-top, top, right-top, right,
// right-bottom, bottom, left-bottom, left.
std::vector<Box> HandleBoxes(const Box& box);
int HandleAt(const Box& box, RealPoint point);  // index into HandleBoxes, or -1

// Grid snapping rounds down to the cell; cells below 1 pixel leave the point as it is.
RealPoint SnapToGrid(RealPoint point, int cellWidth, int cellHeight);

// A shape's text split into drawn lines at every "\n" and "\r", empty pieces kept; line i is
// drawn at the shape's position + (7, 7 + i * line height).
std::vector<std::string> TextLines(const std::string& text);
RealPoint TextLineOrigin(const Shape& shape, int line);

// The three corners of a solid arrow head with its tip at tip, pointing away from from:
// 10 pixels long, 8 wide.
std::vector<RealPoint> SolidHead(RealPoint tip, RealPoint from);

// Cuts the segment a-b to the part inside the box; false when none of it is inside. Drawing
// clips to the visible area so far-away shapes never reach the toolkit's coordinate limits.
bool ClipSegment(const Box& box, RealPoint& a, RealPoint& b);
bool Intersects(const Box& a, const Box& b);
Box Intersection(const Box& a, const Box& b);  // assumes Intersects
Box Union(const Box& a, const Box& b);         // the smallest box holding both
Box Grown(const Box& box, double by);          // by more on every side
// The box of the drawn path of an arrow; nothing when an end is missing.
std::optional<Box> ArrowBox(const Diagram& diagram, const Shape& line);

// The drawing's extent from the origin: the right and bottom edge of all shapes, or 500 x 500
// for an empty diagram.
RealPoint DiagramExtent(const Diagram& diagram);
// The smallest box holding every block and note; nothing for a diagram without them.
std::optional<Box> DiagramBounds(const Diagram& diagram);
// The scale at which content fits a view of that size with margin pixels on every side;
// 1 for an empty box.
double FitScale(const Box& content, double viewWidth, double viewHeight, double margin);

// The six alignments of the tool bar. Middle lines up the vertical centres, Centre the
// horizontal ones.
enum class Alignment { Left, Right, Top, Bottom, Middle, Centre };
// Moves the blocks and notes among ids onto the selection's common edge or centre line; fewer
// than two of them: nothing moves and it answers false.
bool CanAlign(const Diagram& diagram, const std::vector<ShapeId>& ids);
bool AlignShapes(Diagram& diagram, const std::vector<ShapeId>& ids, Alignment alignment);

}  // namespace vexan
