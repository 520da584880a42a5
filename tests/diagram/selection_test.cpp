#include "diagram/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "diagram/test_shapes.h"

using namespace vexan;

TEST(SelectionTest, BandTakesWholeShapesAndArrowsWhosePathIsInside) {
    Diagram diagram;
    const ShapeId a = diagram.AddShape(BlockAt(10, 10, 40, 20)).Id();
    const ShapeId b = diagram.AddShape(BlockAt(10, 100, 40, 20)).Id();
    const ShapeId c = diagram.AddShape(BlockAt(10, 190, 40, 20)).Id();  // below the band
    const ShapeId ab = diagram.AddShape(Shape::NewArrow(a, b)).Id();
    diagram.AddShape(Shape::NewArrow(b, c));
    EXPECT_EQ(BandSelection(diagram, {0, 0, 100, 180}), (std::vector<ShapeId>{a, b, ab}));
    EXPECT_EQ(BandSelection(diagram, {0, 0, 100, 250}).size(), 5u);
    EXPECT_TRUE(BandSelection(diagram, {20, 20, 10, 10}).empty());
}

TEST(SelectionTest, FrameSurroundsTwoOrMoreShapesAndScalesThemFromItsOwnCorner) {
    Diagram diagram;
    const ShapeId a = diagram.AddShape(BlockAt(100, 100, 50, 30)).Id();
    const ShapeId b = diagram.AddShape(BlockAt(200, 150, 50, 30)).Id();
    Shape kept("wxSFCircleShape");
    const ShapeId other = diagram.AddShape(kept).Id();
    EXPECT_FALSE(SelectionFrame(diagram, {a}));
    EXPECT_FALSE(SelectionFrame(diagram, {a, 99}));
    const std::optional<Box> frame = SelectionFrame(diagram, {a, b});
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (Box{95, 95, 160, 90}));

    // Without a measurer a box keeps its size through fitting, so only the positions and the
    // fonts show the scaling; the kept shape of another class is left alone.
    ScaleSelection(diagram, {a, b, other}, *frame, {95, 95, 320, 180}, nullptr);
    EXPECT_EQ(diagram.FindShape(a)->Position(), (RealPoint{105, 105}));
    EXPECT_EQ(diagram.FindShape(b)->Position(), (RealPoint{305, 205}));
    EXPECT_EQ(diagram.FindShape(a)->TextFont().PointSize(), 24);
    const Shape before = *diagram.FindShape(a);
    ScaleSelection(diagram, {a, b}, *frame, {95, 95, 0, 90}, nullptr);  // a degenerate frame
    EXPECT_EQ(diagram.FindShape(a)->Position(), before.Position());
    EXPECT_EQ(diagram.FindShape(a)->TextFont(), before.TextFont());
}

TEST(SelectionTest, AHandleMovesOnlyItsEdgesAndNeverFlipsTheBox) {
    const Box box{100, 100, 50, 40};
    struct Case {
        int handle;
        RealPoint delta;
        Box expected;
    } cases[] = {
        {0, {10, 5}, {110, 105, 40, 35}},   // left-top
        {1, {10, 5}, {100, 105, 50, 35}},   // top: x ignored
        {3, {-20, 9}, {100, 100, 30, 40}},  // right: y ignored
        {4, {5, 5}, {100, 100, 55, 45}},    // right-bottom
        {7, {60, 0}, box},                  // left past the right edge: not applied
        {5, {0, -45}, box},                 // bottom above the top: not applied
        {6, {-10, 10}, {90, 100, 60, 50}},  // left-bottom
        {11, {10, 10}, box},                // no such handle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(ResizedBox(box, c.handle, c.delta), c.expected);
    }
}

TEST(SelectionTest, SelectedShapesComeToTheFrontInSelectionOrderAndCopiesKeepTheirOrder) {
    Diagram diagram;
    const ShapeId a = diagram.AddShape(BlockAt(0, 0, 10, 10)).Id();
    const ShapeId b = diagram.AddShape(BlockAt(0, 50, 10, 10)).Id();
    const ShapeId c = diagram.AddShape(BlockAt(0, 100, 10, 10)).Id();
    const ShapeId ab = diagram.AddShape(Shape::NewArrow(a, b)).Id();
    const ShapeId ac = diagram.AddShape(Shape::NewArrow(a, c)).Id();
    const auto order = [](const Diagram& d) {
        std::vector<ShapeId> ids;
        for (const auto& shape : d.Shapes()) ids.push_back(shape->Id());
        return ids;
    };
    const Diagram before = diagram;
    EXPECT_TRUE(diagram.BringToFront({ab, 99, b, ab}));  // unknown and repeated ids are passed over
    EXPECT_EQ(order(diagram), (std::vector<ShapeId>{a, c, ac, ab, b}));
    EXPECT_EQ(ArrowIndex(diagram).OutgoingTargets(a), (std::vector<ShapeId>{c, b}));  // successors follow
    EXPECT_FALSE(diagram.BringToFront({ab, b}));
    EXPECT_EQ(order(before), (std::vector<ShapeId>{a, b, c, ab, ac}));
    diagram.FindShape(b)->SetPosition({5, 5});  // the index still finds every shape where it now is
    EXPECT_EQ(diagram.FindShape(b)->Position(), (RealPoint{5, 5}));
    EXPECT_TRUE(diagram.RemoveShape(a));
    EXPECT_EQ(order(diagram), (std::vector<ShapeId>{c, b}));
}
