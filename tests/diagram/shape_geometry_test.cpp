/*
 * Checks the geometry that drawing and mouse handling share: where arrows meet block borders,
 * which shape or handle lies under a point, how text lines and arrow heads are placed, and how a
 * view is fitted, clipped or aligned. Most cases are tables of hand-computed coordinates run
 * against small diagrams. Boxes are half-open, so the right and bottom edges no longer belong to a
 * block when it is hit, yet arrows end exactly on them.
 */
#include "diagram/shape_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram.h"

#include "diagram/test_shapes.h"

using namespace vexan;

// For the 45 degree case the segment runs 100 right and 100 down from 130,120. The bottom is 20
// away and the right edge 30, so the bottom is reached first, at 150,140.
TEST(ShapeGeometryTest, BorderPointIsWhereTheSegmentFromTheAnchorLeavesTheBox) {
    const Box box{100, 100, 60, 40};  // centre 130,120
    struct Case {
        RealPoint to;
        RealPoint expected;
    } cases[] = {
        {{130, 0}, {130, 100}},    // straight up: top edge
        {{300, 120}, {160, 120}},  // right: the exclusive right edge
        {{130, 400}, {130, 140}},  // down: bottom
        {{0, 120}, {100, 120}},    // left
        {{230, 220}, {150, 140}},  // 45 degrees down-right leaves through the bottom
        {{140, 125}, {130, 120}},  // both inside: the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to " << c.to.x << "," << c.to.y);
        const RealPoint p = BorderPoint(box, BoxCentre(box), c.to);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x);
        EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    }
}

// The line joins the centres 50,25 and 350,25 but is cut at both borders, leaving 100 to 300. That
// is why a point inside the source block finds the block and not the arrow.
TEST(ShapeGeometryTest, ArrowRunsBorderToBorderAndIsHitNearItsLineOnly) {
    Diagram diagram;
    const ShapeId a = diagram.AddShape(BlockAt(0, 0, 100, 50)).Id();
    const ShapeId b = diagram.AddShape(BlockAt(300, 0, 100, 50)).Id();
    const ShapeId arrow = diagram.AddShape(Shape::NewArrow(a, b)).Id();
    const std::vector<RealPoint> path = ArrowPath(diagram, *diagram.FindShape(arrow));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], (RealPoint{100, 25}));
    EXPECT_EQ(path[1], (RealPoint{300, 25}));

    struct Case {
        RealPoint point;
        ShapeId expected;
    } cases[] = {
        {{200, 25}, arrow},                            // on the line
        {{200, 27}, arrow},                            // 2 px off, inside the segment's enlarged box
        {{200, 28}, kNoShape},                         // beyond it
        {{50, 25}, a},                                 // inside the source block
        {{350, 49}, b},        {{350, 50}, kNoShape},  // bottom edge is exclusive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(ShapeAt(diagram, c.point), c.expected);
    }

    // A dangling arrow has no path and is never hit.
    diagram.FindShape(arrow)->SetTarget(99);
    EXPECT_TRUE(ArrowPath(diagram, *diagram.FindShape(arrow)).empty());
}

TEST(ShapeGeometryTest, TheLaterOfOverlappingShapesIsOnTop) {
    Diagram diagram;
    diagram.AddShape(BlockAt(0, 0, 100, 100));
    const ShapeId top = diagram.AddShape(BlockAt(50, 50, 100, 100)).Id();
    // 75,75 lies in both blocks, and the one added last is found.
    EXPECT_EQ(ShapeAt(diagram, {75, 75}), top);
}

TEST(ShapeGeometryTest, ControlPointsBendTheArrowAndTheirEndsAimAtThem) {
    Diagram diagram;
    const ShapeId a = diagram.AddShape(BlockAt(0, 0, 100, 50)).Id();
    const ShapeId b = diagram.AddShape(BlockAt(300, 200, 100, 50)).Id();
    Shape line = Shape::NewArrow(a, b);
    StoredProperty points{"control_points", "listrealpoint", "", {}};
    // Each end aims at its neighbouring point, not at the other block: from 50,25 the arrow leaves
    // a to the right, and from 350,25 it drops onto the top edge of b at 350,200.
    points.children.push_back(XmlElement{"item", {}, "350.000000,25.000000", {}});
    line.SetProperty(points);
    const ShapeId arrow = diagram.AddShape(line).Id();
    const std::vector<RealPoint> path = ArrowPath(diagram, *diagram.FindShape(arrow));
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], (RealPoint{100, 25}));
    EXPECT_EQ(path[1], (RealPoint{350, 25}));
    EXPECT_EQ(path[2], (RealPoint{350, 200}));
    // A straight arrow would be near x 162 at this height, so the hit shows that the bent segments
    // are tested.
    EXPECT_EQ(ShapeAt(diagram, {350, 100}), arrow);
}

// Handles run clockwise from 0 at the left-top corner to 7 at the left middle. They sit on the
// last pixel inside the box, so the right ones are at 10 + 101 - 1 = 110 and the bottom ones at 20
// + 51 - 1 = 70. Points on no handle give -1.
TEST(ShapeGeometryTest, HandlesSitOnCornersAndEdgeMiddles) {
    const Box box{10, 20, 101, 51};
    struct Case {
        RealPoint point;
        int handle;
    } cases[] = {
        {{10, 20}, 0}, {{60, 20}, 1}, {{110, 20}, 2}, {{110, 45}, 3}, {{110, 70}, 4}, {{60, 70}, 5},
        {{10, 70}, 6}, {{10, 45}, 7}, {{7, 17}, 0},   {{60, 45}, -1}, {{14, 20}, -1},  // 7 px squares: 4 px right of a
                                                                                       // centre is outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(HandleAt(box, c.point), c.handle);
    }
}

TEST(ShapeGeometryTest, GridSnapRoundsDownAndTextSplitsAtEveryLineBreak) {
    EXPECT_EQ(SnapToGrid({19.9, 20}, 10, 10), (RealPoint{10, 20}));
    // Rounding goes towards minus infinity; truncation would send -1 to 0 and make the cells
    // around the origin twice as wide.
    EXPECT_EQ(SnapToGrid({-1, 5}, 10, 10), (RealPoint{-10, 0}));
    // A zero cell leaves the point alone, as there is nothing to divide by.
    EXPECT_EQ(SnapToGrid({17, 23}, 0, 0), (RealPoint{17, 23}));

    // Text always yields at least one line, and a break at the end opens an empty last line.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},           {"Buy", {"Buy"}},
        {"a\nb", {"a", "b"}}, {"a\r\nb", {"a", "", "b"}},  // each of \r and \n breaks, as the drawing does
        {"a\n", {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLines(c.text), c.lines);
    }
}

TEST(ShapeGeometryTest, TextLinesStartSevenPixelsInsideAtTheLineHeight) {
    Shape shape = BlockAt(10.7, 20.2, 80, 60);
    // The fractions of 10.7 and 20.2 are dropped, so text starts on whole pixels.
    EXPECT_EQ(TextLineOrigin(shape, 0), (RealPoint{17, 27}));
    EXPECT_EQ(TextLineOrigin(shape, 2), (RealPoint{17, 27 + 2.0 * shape.LineHeight()}));
}

// The head is the tip followed by two base corners, 10 back along the line and 4 to either side.
// The corners turn with the direction: the first is above an arrow pointing right and to the right
// of one pointing down.
TEST(ShapeGeometryTest, SolidHeadPointsAtTheTargetAndRubberBandTakesWholeBoxes) {
    const std::vector<RealPoint> head = SolidHead({100, 0}, {0, 0});
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(head[0], (RealPoint{100, 0}));
    EXPECT_EQ(head[1], (RealPoint{90, -4}));
    EXPECT_EQ(head[2], (RealPoint{90, 4}));
    const std::vector<RealPoint> down = SolidHead({0, 100}, {0, 0});
    EXPECT_EQ(down[1], (RealPoint{4, 90}));

    Diagram diagram;
    diagram.AddShape(BlockAt(10, 10, 50, 50));
    diagram.AddShape(BlockAt(90, 10, 50, 50));
    // The extent is the far right and bottom edge, 90 + 50 and 10 + 50, measured from the origin;
    // an empty diagram gets a default of 500 by 500.
    EXPECT_EQ(DiagramExtent(diagram), (RealPoint{140, 60}));
    EXPECT_EQ(DiagramExtent(Diagram()), (RealPoint{500, 500}));
}

// Zoom to fit: the whole diagram, margins kept, the tighter side decides.
TEST(ShapeGeometryTest, BoundsAndFitScale) {
    Diagram diagram;
    EXPECT_FALSE(DiagramBounds(diagram).has_value());
    diagram.AddShape(BlockAt(100, 40, 50, 50));
    diagram.AddShape(BlockAt(300, 200, 100, 40));
    EXPECT_EQ(DiagramBounds(diagram), (Box{100, 40, 300, 200}));

    // The margin is taken off both sides before dividing: (620 - 20) / 300 and (420 - 20) / 200
    // both give 2. When the margins use up the view the result is 0.01, so the scale never becomes
    // zero or negative here.
    const struct {
        Box content;
        double width, height, margin, scale;
    } cases[] = {
        {{0, 0, 300, 200}, 620, 420, 10, 2.0},   // room on both sides: zooms in
        {{0, 0, 600, 100}, 320, 1000, 10, 0.5},  // too wide
        {{0, 0, 100, 800}, 1000, 220, 10, 0.25},  // too tall
        {{0, 0, 0, 0}, 500, 500, 10, 1.0},        // nothing to fit
        {{0, 0, 100, 100}, 5, 5, 10, 0.01},       // a view smaller than its margins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.width);
        EXPECT_DOUBLE_EQ(FitScale(c.content, c.width, c.height, c.margin), c.scale);
    }
}

// The last row needs real clipping: the segment's own bounding box touches the corner 0,0, but the
// line passes outside it.
TEST(ShapeGeometryTest, SegmentsAreClippedToTheBox) {
    const Box box{0, 0, 100, 100};
    struct Case {
        RealPoint a, b;
        bool inside;
        RealPoint clippedA, clippedB;
    } cases[] = {
        {{10, 10}, {90, 90}, true, {10, 10}, {90, 90}},     // wholly inside
        {{50, 50}, {50, 1e9}, true, {50, 50}, {50, 100}},   // runs far away
        {{-1e9, 50}, {1e9, 50}, true, {0, 50}, {100, 50}},  // crosses
        {{200, 0}, {200, 100}, false, {}, {}},              // beside
        {{-50, 0}, {0, -50}, false, {}, {}},                // passes the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
        // ClipSegment changes its end points in place, so it works on copies; they are compared
        // only when some part is inside.
        RealPoint a = c.a, b = c.b;
        ASSERT_EQ(ClipSegment(box, a, b), c.inside);
        if (!c.inside) continue;
        EXPECT_EQ(a, c.clippedA);
        EXPECT_EQ(b, c.clippedB);
    }
}

TEST(ShapeGeometryTest, AlignmentsLineUpTheBlocksAndNotesOfTheSelection) {
    // Boxes (x, y, w, h): (10,100,40,20) (30,20,100,60) (200,50,20,10); an arrow joins 1 and 2.
    Diagram base;
    base.AddShape(BlockAt(10, 100, 40, 20));
    base.AddShape(BlockAt(30, 20, 100, 60));
    Shape note = Shape::NewNote("n", {200, 50});
    note.SetSize({20, 10});
    base.AddShape(note);
    base.AddShape(Shape::NewArrow(1, 2));

    // The targets come from the box around all three, x 10 to 220 and y 20 to 120. For Right,
    // shape 1 moves to 220 - 40 = 180; for Centre, to 115 - 20 = 95.
    const struct {
        Alignment alignment;
        std::vector<RealPoint> positions;  // of shapes 1, 2, 3 afterwards
    } cases[] = {
        {Alignment::Left, {{10, 100}, {10, 20}, {10, 50}}},    {Alignment::Right, {{180, 100}, {120, 20}, {200, 50}}},
        {Alignment::Centre, {{95, 100}, {65, 20}, {105, 50}}},  // centre line x = 115
        {Alignment::Top, {{10, 20}, {30, 20}, {200, 20}}},     {Alignment::Bottom, {{10, 100}, {30, 60}, {200, 110}}},
        {Alignment::Middle, {{10, 60}, {30, 40}, {200, 65}}},  // centre line y = 70
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        // Each row starts from a fresh copy, so one alignment does not feed the next.
        Diagram diagram = base;
        EXPECT_TRUE(CanAlign(diagram, {1, 2, 3, 4}));
        EXPECT_TRUE(AlignShapes(diagram, {3, 4, 1, 2}, c.alignment));  // the arrow is passed over
        // Ids follow the order of adding, starting at 1, which lets id - 1 index the expected
        // positions; the arrow is 4.
        for (ShapeId id = 1; id <= 3; ++id) {
            EXPECT_EQ(diagram.FindShape(id)->Position(), c.positions[size_t(id - 1)]) << id;
            EXPECT_EQ(diagram.FindShape(id)->Size(), base.FindShape(id)->Size()) << id;
        }
    }
    // Fewer than two shapes to align: nothing moves.
    for (const std::vector<ShapeId>& ids : {std::vector<ShapeId>{1}, {1, 4}, {2, 2, 99}, {}}) {
        Diagram diagram = base;
        // Arrows and unknown ids do not count, and a repeated id counts once, so {1, 4} and {2, 2,
        // 99} each leave a single shape.
        EXPECT_FALSE(CanAlign(diagram, ids));
        EXPECT_FALSE(AlignShapes(diagram, ids, Alignment::Left));
        EXPECT_EQ(diagram.FindShape(2)->Position(), (RealPoint{30, 20}));
    }
}
