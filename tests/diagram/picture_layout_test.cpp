/*
 * Checks the steps from a diagram to a picture or a printed page: the area its shapes cover, the
 * pixel size of that area with margins and scale, the path and type of the output file, and the
 * offset of the content on a page. LayoutPicture reports success or failure through its
 * PictureProblem argument, so the cases read that before or instead of the layout.
 */
#include "diagram/picture_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "diagram/diagram.h"

using namespace vexan;

namespace {

ShapeId AddBlock(Diagram& diagram, double x, double y, double w, double h) {
    Shape shape(ShapeKind::Logic);
    shape.SetPosition({x, y});
    shape.SetSize({w, h});
    return diagram.AddShape(std::move(shape)).Id();
}

// Two blocks and an arrow whose control point reaches left of and below both.
Diagram TwoBlocksAndABend() {
    Diagram diagram;
    const ShapeId a = AddBlock(diagram, 100, 50, 80, 40);
    const ShapeId b = AddBlock(diagram, 300, 200, 60, 30);
    Shape arrow = Shape::NewArrow(a, b);
    // A control point is stored as an item child whose text is "x,y"; the property goes on before
    // the arrow is moved into the diagram.
    StoredProperty points{"control_points", "listrealpoint", "", {}};
    points.children.push_back(XmlElement{"item", {}, "40.000000,400.000000", {}});
    arrow.SetProperty(points);
    diagram.AddShape(std::move(arrow));
    return diagram;
}

}  // namespace

TEST(PictureLayoutTest, BoundsUniteBlocksAndArrowPaths) {
    Diagram diagram;
    EXPECT_FALSE(ShapesBounds(diagram));
    AddBlock(diagram, 100, 50, 80, 40);
    EXPECT_EQ(*ShapesBounds(diagram), (Box{100, 50, 80, 40}));

    const Diagram bent = TwoBlocksAndABend();
    ASSERT_EQ(bent.Arrows().size(), 1u);
    // The blocks alone span x 100 to 360 and y 50 to 230. The control point at 40,400 moves the
    // left edge to 40 and the bottom to 400, hence 320 by 350.
    EXPECT_EQ(*ShapesBounds(bent), (Box{40, 50, 320, 350}));
}

// A 10 px cell turns the block 100,50,80,40 into the area 90,40,100,60. In doubles 100 * 1.1 lies
// slightly above 110, so plainly rounding up would give 111. A zero cell adds no margin.
TEST(PictureLayoutTest, PictureIsTheBoundsPlusOneGridCellEachSideTimesTheScale) {
    struct Case {
        double scale;
        int gridWidth, gridHeight;
        Box area;
        int width, height;
    } cases[] = {
        {1.0, 10, 10, {90, 40, 100, 60}, 100, 60},
        {2.0, 10, 10, {90, 40, 100, 60}, 200, 120},
        {1.1, 10, 10, {90, 40, 100, 60}, 110, 66},  // no pixel added by rounding
        {0.25, 10, 10, {90, 40, 100, 60}, 25, 15},
        {1.0, 20, 5, {80, 45, 120, 50}, 120, 50},  // each direction its own cell
        {1.0, 0, 0, {100, 50, 80, 40}, 80, 40},
        {0.0, 10, 10, {90, 40, 100, 60}, 100, 60},  // a broken scale draws at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " cell " + std::to_string(c.gridWidth));
        Diagram diagram;
        diagram.Settings().gridWidth = c.gridWidth;
        diagram.Settings().gridHeight = c.gridHeight;
        AddBlock(diagram, 100, 50, 80, 40);
        // Starts at a value the call must overwrite, so None can only come from LayoutPicture.
        PictureProblem problem = PictureProblem::Empty;
        const PictureLayout layout = LayoutPicture(diagram, c.scale, problem);
        EXPECT_EQ(problem, PictureProblem::None);
        EXPECT_EQ(layout.area, c.area);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
    }
}

TEST(PictureLayoutTest, NoPictureForAnEmptyDiagramOrBeyondTheToolkitsSide) {
    PictureProblem problem = PictureProblem::None;
    Diagram diagram;
    LayoutPicture(diagram, 1, problem);
    EXPECT_EQ(problem, PictureProblem::Empty);

    // An arrow whose ends are gone draws nothing either.
    diagram.AddShape(Shape::NewArrow(7, 8));
    LayoutPicture(diagram, 1, problem);
    EXPECT_EQ(problem, PictureProblem::Empty);

    // The 20 pixels left free take up the margins at scale 1; one percent more crosses the limit.
    AddBlock(diagram, 0, 0, kMaxPictureSide - 20, 10);
    LayoutPicture(diagram, 1, problem);
    EXPECT_EQ(problem, PictureProblem::None);
    LayoutPicture(diagram, 1.01, problem);
    EXPECT_EQ(problem, PictureProblem::TooLarge);

    Diagram far;
    AddBlock(far, 0, 0, 10, 10);
    // Converting a double outside int's range is undefined, so the size must be compared with the
    // limit while it is still a double.
    AddBlock(far, 1e300, 1e300, 10, 10);  // a stored coordinate no int holds
    LayoutPicture(far, 1, problem);
    EXPECT_EQ(problem, PictureProblem::TooLarge);
}

// A known extension wins over the filter in either letter case and the path stays as typed. An
// unknown one such as .v2 counts as part of the name, and so does a name like "png" without a dot.
TEST(PictureLayoutTest, ExtensionDecidesTheTypeOtherwiseTheFilterAddsIt) {
    struct Case {
        const char* chosen;
        int filter;
        const char* path;
        PictureType type;
    } cases[] = {
        {"/tmp/chart", 0, "/tmp/chart.bmp", PictureType::Bmp},
        {"/tmp/chart", 1, "/tmp/chart.png", PictureType::Png},
        {"/tmp/chart.png", 0, "/tmp/chart.png", PictureType::Png},
        {"/tmp/chart.PNG", 0, "/tmp/chart.PNG", PictureType::Png},
        {"/tmp/chart.bmp", 1, "/tmp/chart.bmp", PictureType::Bmp},
        {"/tmp/chart.v2", 1, "/tmp/chart.v2.png", PictureType::Png},
        {"/tmp/png", 0, "/tmp/png.bmp", PictureType::Bmp},
        {"/tmp/chart", 2, "/tmp/chart.svg", PictureType::Svg},
        {"/tmp/chart.SVG", 0, "/tmp/chart.SVG", PictureType::Svg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        PictureType type = PictureType::Bmp;
        EXPECT_EQ(PicturePath(c.chosen, c.filter, type), c.path);
        EXPECT_EQ(type, c.type);
    }
}

// The spare length is 100 - 40 = 60: alignment 2 takes half of it, 3 takes all, and other values
// start at 0.
TEST(PictureLayoutTest, PrintAlignmentPlacesTheExtentInTheAvailableLength) {
    struct Case {
        int alignment;
        double offset;
    } cases[] = {{0, 0}, {1, 0}, {2, 30}, {3, 60}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(AlignedOffset(c.alignment, 100, 40), c.offset);
    }
}
