/*
 * Tests the diagram library headless, without a canvas or real fonts: shapes and fonts, value
 * texts, id handling in diagrams, sharing between copies, the document's history and
 * notifications, and the selection. Text sizes come from a fixed-grid measurer, so expected boxes
 * can be worked out by hand. Sharing is checked by saving diagrams to text and comparing shape
 * addresses, over one loaded fixture and one table of changes. The history test runs the same
 * table in sequence on a single document, so the order of its rows matters and each row must still
 * work after those before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/diagram_clipboard.h"
#include "diagram/diagram_document.h"
#include "diagram/diagram_file.h"
#include "diagram/selection_model.h"
#include "diagram/shape_geometry.h"
#include "diagram/value_text.h"
#include "ktco/exception_co.h"

using vexan::Diagram;
using vexan::Font;
using vexan::RealPoint;
using vexan::SaveDiagramToText;
using vexan::Shape;
using vexan::ShapeId;
using vexan::ShapeKind;

namespace {

// 8 pixels a character, 14 a line: easy to predict.
class GridMeasurer : public vexan::TextMeasurer {
public:
    // The width comes from the longest line and the height from the number of lines, so
    // "Two\nlines" gives 8 * 5 = 40 by 14 * 2 = 28. A carriage return and a line feed each start a
    // line, so "\r\n" counts as two, and a trailing break adds an empty line to the height.
    vexan::TextExtent Measure(const std::string& text, const Font&) const override {
        if (text.empty()) return {0, 0, 0};
        int lines = 1, longest = 0, current = 0;
        for (char c : text) {
            if (c == '\n' || c == '\r') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        return {8 * longest, 14 * lines, 14};
    }
};

// Both block kinds must start out alike apart from the class name. "Text" has 4 characters, so
// fitting it with the measurer gives 32 + 15 = 47 by 14 + 15 = 29, the 15 being the margin the box
// adds in each direction. A shape of kind Other cannot be made from the kind alone and throws.
TEST(ShapeTest, AFreshBlockShowsTextInTwelvePointBlackWithAFittedBox) {
    for (ShapeKind kind : {ShapeKind::Logic, ShapeKind::RLogic}) {
        SCOPED_TRACE(int(kind));
        const Shape shape(kind);
        EXPECT_EQ(shape.ClassName(), kind == ShapeKind::Logic ? "LogicShape" : "RLogicShape");
        EXPECT_EQ(shape.Text(), "Text");
        EXPECT_EQ(shape.BlockText(), "");
        EXPECT_EQ(shape.TextFont().PointSize(), 12);
        EXPECT_EQ(shape.TextFont().Description(), "Sans 12");
        EXPECT_EQ(shape.TextColour(), (vexan::Colour{0, 0, 0, 255}));
        EXPECT_DOUBLE_EQ(shape.Radius(), 20.0);
        EXPECT_EQ(shape.Size(), (RealPoint{16, 16}));  // headless: a 0 x 0 box becomes the smallest box
    }
    GridMeasurer measurer;
    Shape shape(ShapeKind::Logic);
    shape.FitToText(&measurer);
    EXPECT_EQ(shape.Size(), (RealPoint{8 * 4 + 15, 14 + 15}));
    EXPECT_THROW(Shape{ShapeKind::Other}, ktco::ExceptionCo);
}

// Without a measurer the box keeps its size, cut to whole pixels and raised to at least 16 x 16;
// with one, the old size is ignored and the box is the text extent plus 15 each way. "Two\nlines"
// therefore turns a 1 x 1 box into 55 x 43.
TEST(ShapeTest, FitToTextKeepsTheBoxHeadlessAndFollowsTheMeasurerOtherwise) {
    struct Row {
        std::string text;
        RealPoint size;
        bool measured;
        RealPoint expected;
    };
    const std::vector<Row> rows = {
        {"Buy", {100, 40}, false, {100, 40}},      // headless: stays, so loading never grows a shape
        {"Buy", {100.9, 40.2}, false, {100, 40}},  // truncated as the extent is in whole pixels
        {"Buy", {0, 0}, false, {16, 16}},
        {"Buy", {-30, 5}, false, {16, 16}},
        {"Buy", {100, 40}, true, {8 * 3 + 15, 14 + 15}},
        {"Two\nlines", {1, 1}, true, {8 * 5 + 15, 28 + 15}},
        {"", {100, 40}, true, {16, 16}},  // empty text still gets a 16 x 16 box
    };
    GridMeasurer measurer;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + (row.measured ? " measured" : " headless"));
        Shape shape(ShapeKind::Logic);
        shape.SetSize(row.size);
        // The size is set before the text because SetText does the fitting; the other way round,
        // the row's starting size would simply overwrite the result.
        shape.SetText(row.text, row.measured ? &measurer : nullptr);
        EXPECT_EQ(shape.Size(), row.expected);
    }
}

// The larger factor multiplies the point size: 0.5 and 0.25 turn 12 into 6. A factor that is zero,
// negative or not a number leaves the shape as it was, even when the other one is usable. The
// result is held between 5 and 100000 points, so 6 * 0.5 = 3 becomes 5.
TEST(ShapeTest, ScaleUsesTheLargerChangeAndKeepsFontsReadable) {
    struct Row {
        double x, y;
        int points, expectedPoints;
    };
    const std::vector<Row> rows = {
        {1, 2, 12, 24},  {2, 1, 12, 24},   {0.5, 0.25, 12, 6}, {0, 3, 12, 12},
        {3, -1, 12, 12}, {NAN, 2, 12, 12}, {0.5, 0.5, 6, 5},   {1e300, 1e300, 12, 100000},
    };
    GridMeasurer measurer;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + " x " + std::to_string(row.y));
        Shape shape = Shape::NewBlock(ShapeKind::Logic, "Scaled", "", {0, 0}, &measurer);
        Font font = shape.TextFont();
        font.SetPointSize(row.points);
        shape.SetTextFont(font);
        // 77 x 33 is a size that fitting "Scaled" would not produce, as its 6 characters give 63 x
        // 29. The box afterwards therefore tells whether Scale refitted it or left it alone.
        shape.SetSize({77, 33});
        shape.Scale(row.x, row.y, &measurer);
        EXPECT_EQ(shape.TextFont().PointSize(), row.expectedPoints);
        if (row.points != row.expectedPoints)
            EXPECT_EQ(shape.Size(), (RealPoint{8 * 6 + 15, 14 + 15}));  // the box follows the text
        else
            EXPECT_EQ(shape.Size(), (RealPoint{77, 33}));
    }
}

// The size is a number standing outside the quotes: the 9 in 'segoe 9 ui' belongs to the family
// name, and the digits of iso-8859-1 are not taken either. Resizing replaces just that number and
// keeps the rest, including the comma of "arial,10". A description without a size reads as the
// normal size and gets the number appended, without a leading space if it was empty.
TEST(FontTest, ThePointSizeIsReadFromAndWrittenIntoTheDescription) {
    struct Row {
        std::string description;
        int points;
        std::string resized;  // after SetPointSize(16)
    };
    const std::vector<Row> rows = {
        {"Sans 12", 12, "Sans 16"},
        {"'swiss family' 12", 12, "'swiss family' 16"},
        {"bold 'segoe 9 ui' 11 iso-8859-1", 11, "bold 'segoe 9 ui' 16 iso-8859-1"},
        {"Arial Bold Italic 14", 14, "Arial Bold Italic 16"},
        {"arial,10", 10, "arial,16"},
        {"Sans", Font::kNormalPointSize, "Sans 16"},
        {"", Font::kNormalPointSize, "16"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        Font font = Font::FromDescription(row.description);
        EXPECT_EQ(font.Description(), row.description);
        EXPECT_EQ(font.PointSize(), row.points);
        font.SetPointSize(16);
        EXPECT_EQ(font.Description(), row.resized);
        EXPECT_EQ(Font::FromDescription(font.Description()).PointSize(), 16);
    }
}

TEST(ValueTextTest, ValuesReadAsTheOriginalReaderReadsThemAndWriteInItsForm) {
    using namespace vexan;
    struct Row {
        std::string type, text, written;
    };
    // Each text is parsed and written again, so a row pins both directions. Colour parts wrap to a
    // byte: 256 becomes 0 and -1 becomes 255; the x is no number, so that row has only two usable
    // parts and ends with alpha 0. Empty parts of a point are skipped, and an infinite double
    // loses its sign. A long stops at its largest value, while a low word wraps: -12884901886 is
    // -3 * 4294967296 + 2, which leaves 2.
    const std::vector<Row> rows = {
        {"colour", "10,200,30,255", "10,200,30,255"},
        {"colour", "10,200,30", "10,200,30,255"},  // three parts: opaque
        {"colour", "10,200", "10,200,0,0"},        // fewer: the rest 0
        {"colour", "256,-1,x", "0,255,0,0"},
        {"double", "0.8", "0.800000"},
        {"double", " +1e2", "100.000000"},
        {"double", "NAN", "NAN"},
        {"double", "INF", "INF"},
        {"double", "-1e999", "INF"},
        {"double", "1e-999", "0.000000"},
        {"double", "abc", "0.000000"},
        {"realpoint", "60,,40", "60.000000,40.000000"},
        {"realpoint", "7", "7.000000,0.000000"},
        {"pen", "0,0,0,255  1 106", "0,0,0,255 1 106"},
        {"brush", "255,255,255,255 100", "255,255,255,255 100"},
        {"long", "-12884901886", "-12884901886"},
        {"long", "99999999999999999999", "9223372036854775807"},
        {"long", " 12abc", "12"},
        {"low", "-12884901886", "2"},
        {"low", "8589934593", "1"},
        {"low", "4294967296", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type + " " + row.text);
        // Stays empty if no branch below matches the row's type, so a new row with a mistyped type
        // fails instead of passing unnoticed.
        std::string written;
        if (row.type == "colour") written = FormatColour(ParseColour(row.text));
        if (row.type == "double") written = FormatDouble(ParseDouble(row.text));
        if (row.type == "realpoint") written = FormatRealPoint(ParseRealPoint(row.text));
        if (row.type == "pen") written = FormatPen(ParsePen(row.text));
        if (row.type == "brush") written = FormatBrush(ParseBrush(row.text));
        if (row.type == "long") written = FormatLong(ParseLong(row.text));
        if (row.type == "low") written = FormatLong(LowWord(ParseLong(row.text)));
        EXPECT_EQ(written, row.written);
    }
    EXPECT_FALSE(ParseBool("true"));
    EXPECT_TRUE(ParseBool("1"));
}

// Ids are reused but positions are not. Removing block 2 also removes arrows 4 and 5, which end or
// start there, and leaves 1, 3 and 6. The next four shapes fill the gaps as 2, 4 and 5 and then
// take 7, yet each is appended at the end of the canvas order.
TEST(DiagramTest, ShapesTakeTheSmallestFreeIdAndRemovingTakesTheirArrows) {
    Diagram diagram;
    for (const char* name : {"A", "B", "C"}) diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, name, "", {0, 0}));
    diagram.AddShape(Shape::NewArrow(1, 2));  // 4
    diagram.AddShape(Shape::NewArrow(2, 3));  // 5
    diagram.AddShape(Shape::NewArrow(1, 3));  // 6
    EXPECT_EQ(diagram.ShapeCount(), 6u);

    EXPECT_TRUE(diagram.RemoveShape(2));
    EXPECT_FALSE(diagram.RemoveShape(2));
    EXPECT_EQ(diagram.ShapeCount(), 3u);
    EXPECT_EQ(diagram.FindShape(2), nullptr);
    EXPECT_EQ(diagram.FindShape(4), nullptr);
    EXPECT_EQ(diagram.FindShape(5), nullptr);
    ASSERT_EQ(diagram.Arrows().size(), 1u);
    EXPECT_EQ(diagram.Arrows()[0]->Id(), 6);

    EXPECT_EQ(diagram.AddShape(Shape::NewNote("n", {0, 0})).Id(), 2);
    EXPECT_EQ(diagram.AddShape(Shape::NewArrow(2, 3)).Id(), 4);
    EXPECT_EQ(diagram.AddShape(Shape::NewArrow(1, 2)).Id(), 5);
    EXPECT_EQ(diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "D", "", {0, 0})).Id(), 7);
    std::vector<ShapeId> order;
    for (const auto& shape : diagram.Shapes()) order.push_back(shape->Id());
    EXPECT_EQ(order, (std::vector<ShapeId>{1, 3, 6, 2, 4, 5, 7}));  // canvas order is the order of adding
}

// Ids 1 to 4 are blocks and the arrows follow from 5. Targets come in the order the arrows were
// added, not by id, and the arrow from 1 that joins nothing is left out, so block 1 gives 3, 2, 4.
TEST(DiagramTest, OutgoingTargetsFollowTheArrowOrder) {
    Diagram diagram;
    for (int i = 0; i < 4; ++i) diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "", {0, 0}));
    for (auto ends : std::vector<std::pair<ShapeId, ShapeId>>{{1, 3}, {2, 3}, {1, 2}, {1, vexan::kNoShape}, {1, 4}})
        diagram.AddShape(Shape::NewArrow(ends.first, ends.second));
    const vexan::ArrowIndex index(diagram);
    // ArrowIndex has to agree with the diagram's own lookup for each id, including 5, which is an
    // arrow and not a block.
    for (ShapeId id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(index.OutgoingTargets(id), diagram.OutgoingTargets(id));
    }
    EXPECT_EQ(index.OutgoingTargets(1), (std::vector<ShapeId>{3, 2, 4}));
    EXPECT_EQ(index.OutgoingTargets(2), (std::vector<ShapeId>{3}));
    EXPECT_TRUE(index.OutgoingTargets(3).empty());
}

// AddShape writes the diagram's hover colour into the added shape as a stored property, so the
// colour must be set before the shape is added. A class missing from the accepted list throws, and
// the count shows that the refused shape was not kept.
TEST(DiagramTest, AddedShapesTakeTheHoverColourAndAddingChecksTheAcceptedClasses) {
    Diagram original;
    original.Settings().hoverColour = {9, 9, 9, 255};
    Shape& added = original.AddShape(Shape::NewBlock(ShapeKind::RLogic, "Start", "block.name=Start", {1, 2}));
    ASSERT_NE(added.FindProperty("hover_color"), nullptr);
    EXPECT_EQ(added.FindProperty("hover_color")->text, "9,9,9,255");

    Diagram picky;
    picky.Settings().acceptedShapes = {"LogicShape"};
    EXPECT_NO_THROW(picky.AddShape(Shape(ShapeKind::Logic)));
    try {
        picky.AddShape(Shape(ShapeKind::RLogic));
        // Reached only if AddShape does not throw; without it the test would pass when the class
        // was wrongly accepted, since the check on the message sits in the handler.
        ADD_FAILURE() << "accepted";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(std::string(e.what()), "The diagram does not accept shapes of the class \"RLogicShape\".");
    }
    EXPECT_EQ(picky.ShapeCount(), 1u);
}

// Blocks 1 and 2 (with block texts), a kept shape 3 of an unknown class holding block 4 and
// an arrow 4->2 (5), and an arrow 1->2 (6).
Diagram SharingFixture() {
    // Each block differs in id, text and x, so a change to one of them shows up in the saved text.
    auto block = [](int id, int x) {
        return "<object type=\"LogicShape\"><property name=\"id\" type=\"long\">" + std::to_string(id) +
               "</property><property name=\"text\" type=\"string\">B" + std::to_string(id) +
               "</property><property name=\"string\" type=\"string\">block.name=B" + std::to_string(id) +
               "</property><property name=\"relative_position\" type=\"realpoint\">" + std::to_string(x) +
               ",50</property></object>";
    };
    auto arrow = [](int id, int source, int target) {
        return "<object type=\"wxSFLineShape\"><property name=\"id\" type=\"long\">" + std::to_string(id) +
               "</property><property name=\"source\" type=\"long\">" + std::to_string(source) +
               "</property><property name=\"target\" type=\"long\">" + std::to_string(target) + "</property></object>";
    };
    // The top level is 1, 2, 3 and 6, in that order; 4 and 5 are reachable only as children of 3.
    // Arrow 5 runs from inside the kept shape to block 2 outside it, so removing block 2 has to
    // reach into shape 3. The ids are written out because the sharing cases refer to them by
    // number.
    const std::string chart = "<chart>" + block(1, 10) + block(2, 200) +
                              "<object type=\"MyShape\"><property name=\"id\" type=\"long\">3</property>" +
                              block(4, 400) + arrow(5, 4, 2) + "</object>" + arrow(6, 1, 2) + "</chart>";
    return vexan::LoadDiagramFromText(chart);
}

// A shape that must exist, without crashing the test when it does not.
Shape& Existing(Diagram& diagram, ShapeId id) {
    // Lookup through a mutable diagram is the point where a shape still shared with a copy is
    // replaced by one of its own, so the reference returned here may be written to. Code that only
    // wants to look must go through a const diagram, or it would unshare the shape by looking.
    Shape* shape = diagram.FindShape(id);
    if (!shape) throw std::runtime_error("no shape " + std::to_string(id));
    return *shape;
}

struct SharingCase {
    std::string name;
    // For a nested shape this names its top-level parent, as sharing is judged by whole top-level
    // shapes: changing block 4 gives the diagram its own shape 3.
    std::vector<ShapeId> ownCopies;  // top-level shapes the change must not share any more
    std::function<void(Diagram&)> change;
};

// Every way of changing a diagram, as the canvas, the clipboard and the alignments use them;
// they also apply one after another.
std::vector<SharingCase> SharingCases() {
    // Order matters when the rows run in sequence: blocks 1 and 2 must exist until the rows that
    // remove them, and clearing comes last. Each row must also alter the saved text after all
    // earlier ones. Renaming block 2 a second time would not, but that row removes block 1 as
    // well.
    return {
        {"position",
         {1},
         [](Diagram& d) {
             Existing(d, 1).SetPosition({300, 400});
         }},
        {"text", {2}, [](Diagram& d) { Existing(d, 2).SetText("renamed"); }},
        {"block text", {1}, [](Diagram& d) { Existing(d, 1).SetBlockText("block.name=Other"); }},
        {"property",
         {2},
         [](Diagram& d) {
             Existing(d, 2).SetProperty({"my_tag", "string", "x", {}});
         }},
        {"nested child", {3}, [](Diagram& d) { Existing(d, 4).SetText("inner"); }},
        {"align",
         {1, 2},
         [](Diagram& d) {
             // Both blocks are expected to become own copies, although they start at x 10 and 200
             // and the one at 10 may have no need to move.
             vexan::AlignShapes(d, {1, 2}, vexan::Alignment::Left);
         }},
        {"add",
         {},
         [](Diagram& d) {
             d.AddShape(Shape::NewNote("new", {5, 5}));
         }},
        {"paste",
         {},
         [](Diagram& d) {
             // Copying to text only reads, and pasting only adds, so neither may unshare blocks 1
             // and 2; the list of own copies is empty for that reason.
             vexan::PasteShapesFromText(d, vexan::CopyShapesToText(d, {1, 2}));
         }},
        // Shapes after a removed one move up in canvas order and must still be found there.
        {"remove, then rename a later shape",
         {2},
         [](Diagram& d) {
             // Arrow 6 goes along with block 1, so the top level shrinks to 2 and 3. Shape 3 stays
             // shared, because its arrow 5 joins 4 and 2 and is not affected.
             d.RemoveShape(1);
             Existing(d, 2).SetText("renamed");
         }},
        // Takes arrow 6 and arrow 5 out of the kept shape 3.
        {"remove", {3}, [](Diagram& d) { d.RemoveShape(2); }},
        {"clear", {}, [](Diagram& d) { d.Clear(); }},
    };
}

// Every shape reachable through Shapes() is found by its id, and nothing else is counted.
void ExpectIndexMatchesShapes(const Diagram& diagram) {
    // Counting the shapes reached and comparing with ShapeCount finds index entries left behind by
    // removed shapes, which the lookups alone would miss.
    size_t reachable = 0;
    // A std::function because the lambda calls itself for the children; it captures itself by
    // reference, so it must not outlive this call.
    std::function<void(const Shape&)> check = [&](const Shape& shape) {
        ++reachable;
        // Compares addresses, not contents: after a shape has been replaced by an own copy, the
        // index must lead to that copy and not to the one another diagram still holds.
        EXPECT_EQ(diagram.FindShape(shape.Id()), &shape) << "id " << shape.Id();
        for (const auto& child : shape.Children()) check(*child);
    };
    for (const auto& shape : diagram.Shapes()) check(*shape);
    EXPECT_EQ(diagram.ShapeCount(), reachable);
}

const Shape* TopLevel(const Diagram& diagram, ShapeId id) {
    // Goes through a const diagram, so looking does not unshare anything. Nested shapes are not
    // searched and give null, just like missing ones.
    for (const auto& shape : diagram.Shapes())
        if (shape->Id() == id) return shape.get();
    return nullptr;
}

// Each change is made once in the copy and once in the original, because neither side may be
// privileged. The untouched side must still save to the same text, and both indexes must match
// their shapes.
TEST(DiagramTest, CopiesShareUnchangedShapesAndNeverSeeEachOthersChanges) {
    for (const SharingCase& c : SharingCases()) {
        for (const bool changeCopy : {true, false}) {
            SCOPED_TRACE(c.name + (changeCopy ? " in the copy" : " in the original"));
            Diagram original = SharingFixture();
            Diagram copy = original;
            const std::string before = SaveDiagramToText(original);
            ASSERT_EQ(SaveDiagramToText(copy), before);
            Diagram& changed = changeCopy ? copy : original;
            const Diagram& kept = changeCopy ? original : copy;

            c.change(changed);
            EXPECT_EQ(SaveDiagramToText(kept), before);
            EXPECT_NE(SaveDiagramToText(changed), before);
            ExpectIndexMatchesShapes(kept);
            ExpectIndexMatchesShapes(changed);
            for (const auto& shape : kept.Shapes()) {
                const Shape* now = TopLevel(changed, shape->Id());
                if (!now) continue;  // removed
                // Checked in both directions: a listed shape must have a new address, and one not
                // listed must still be the very same object. The second half catches copying too
                // much, which the saved texts would not show.
                const bool own = std::count(c.ownCopies.begin(), c.ownCopies.end(), shape->Id()) != 0;
                EXPECT_EQ(now != shape.get(), own) << "shape " << shape->Id();
            }
        }
    }
}

// The six loaded shapes have no stored hover colour, while 7 and 8 got one from AddShape. Taking
// the same colour again must leave all shapes shared; after a change of colour only 7 and 8 are
// rewritten, and the original keeps its values.
TEST(DiagramTest, TakingTheHoverColourChangesOnlyShapesShowingAnotherOne) {
    Diagram original = SharingFixture();  // loaded with the stock colour: no hover colours stored
    original.AddShape(Shape::NewBlock(ShapeKind::Logic, "B7", "", {0, 0}));
    original.AddShape(Shape::NewNote("N8", {0, 0}));
    Diagram copy = original;
    copy.TakeHoverColour();
    for (size_t i = 0; i < copy.Shapes().size(); ++i) EXPECT_EQ(copy.Shapes()[i], original.Shapes()[i]) << i;

    copy.Settings().hoverColour = {1, 2, 3, 255};
    copy.TakeHoverColour();
    for (ShapeId id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        // The const view is needed here: a mutable lookup would unshare the shape, and the address
        // comparison at the end of the loop would then fail for ids below 7.
        const vexan::StoredProperty* now = std::as_const(copy).FindShape(id)->FindProperty("hover_color");
        const vexan::StoredProperty* before = std::as_const(original).FindShape(id)->FindProperty("hover_color");
        ASSERT_EQ(now != nullptr, id >= 7);
        ASSERT_EQ(before != nullptr, id >= 7);
        if (now) {
            EXPECT_EQ(now->text, "1,2,3,255");
            EXPECT_EQ(before->text, "120,120,255,255");
        }
        // Ids 4 and 5 are nested, so TopLevel gives null for both diagrams and they compare as
        // equal, as expected of shapes below 7.
        EXPECT_EQ(TopLevel(copy, id) != TopLevel(original, id), id >= 7);
    }
}

// A name that belongs to a member sets the member and is not kept as a stored property, so looking
// up "radius" finds nothing. Other names are stored with their value normalised: the long
// 8589934593 is 2 * 4294967296 + 1 and is kept as "1".
TEST(DiagramTest, TypedPropertiesSetByNameReachTheirMembers) {
    Shape shape(ShapeKind::RLogic);
    shape.SetProperty({"radius", "double", "8.5", {}});
    shape.SetProperty({"relative_position", "realpoint", "5,6", {}});
    shape.SetProperty({"string", "string", "block.name=X", {}});
    shape.SetProperty({"valign", "long", "8589934593", {}});
    EXPECT_DOUBLE_EQ(shape.Radius(), 8.5);
    EXPECT_EQ(shape.Position(), (RealPoint{5, 6}));
    EXPECT_EQ(shape.BlockText(), "block.name=X");
    EXPECT_EQ(shape.FindProperty("radius"), nullptr);
    ASSERT_NE(shape.FindProperty("valign"), nullptr);
    EXPECT_EQ(shape.FindProperty("valign")->text, "1");
    EXPECT_TRUE(shape.RemoveProperty("valign"));
    EXPECT_EQ(shape.FindProperty("valign"), nullptr);
}

}  // namespace

TEST(DiagramDocumentTest, EditsMarkTheDocumentModifiedAndResetAndSaveClearIt) {
    vexan::DiagramDocument document;
    int notified = 0;
    document.Subscribe([&](const vexan::DocumentChange&) { ++notified; });
    // Edit hands back what the change returns, which is how a caller learns the id of a shape it
    // has just added.
    const vexan::ShapeId id = document.Edit([](vexan::Diagram& diagram) {
        return diagram.AddShape(vexan::Shape::NewNote("note", {10, 10})).Id();
    });
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(document.Modified());
    document.Saved("/tmp/a.ea4");
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.Path(), "/tmp/a.ea4");
    // A change the diagram refuses marks nothing.
    EXPECT_THROW(document.Edit([](vexan::Diagram&) -> void { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_FALSE(document.Modified());
    document.Reset(vexan::Diagram(), "");
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.Get().ShapeCount(), 0u);
    // One call each for the edit, the save and the reset; the refused edit is not told.
    EXPECT_EQ(notified, 3);
}

namespace {

// The notes' texts in canvas order: enough to tell the states of a history apart.
std::string NotesOf(const vexan::DiagramDocument& document) {
    std::string texts;
    for (const auto& shape : document.Get().Shapes()) texts += shape->Text() + ";";
    return texts;
}

void AddNote(vexan::DiagramDocument& document, const std::string& text) {
    // Runs through Edit, so each note is one step of the history.
    document.Edit([&](Diagram& diagram) { diagram.AddShape(Shape::NewNote(text, {10, 10})); });
}

}  // namespace

// The edits produce the states "", "a;", "a;b;" and again "a;" once b is removed. The steps walk
// back to the empty diagram, forward to the end and one back. Saving in between does not cut the
// history.
TEST(DiagramDocumentTest, UndoAndRedoWalkTheWholeDiagramStatesAndANewEditDropsTheRedoBranch) {
    vexan::DiagramDocument document;
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.Undo());
    AddNote(document, "a");
    AddNote(document, "b");
    const ShapeId b = 2;
    document.Edit([&](Diagram& diagram) { diagram.RemoveShape(b); });
    document.Saved("/tmp/a.ea4");

    struct Step {
        bool undo;
        std::string notes;
        bool canUndo, canRedo;
    };
    const std::vector<Step> steps = {
        {true, "a;b;", true, true},  {true, "a;", true, true},   {true, "", false, true},    {false, "a;", true, true},
        {false, "a;b;", true, true}, {false, "a;", true, false}, {true, "a;b;", true, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Saving first makes the present state the saved one, so that Modified afterwards can only
        // come from the step itself.
        document.Saved("/tmp/a.ea4");
        EXPECT_TRUE(steps[i].undo ? document.Undo() : document.Redo());
        EXPECT_EQ(NotesOf(document), steps[i].notes);
        EXPECT_TRUE(document.Modified());
        EXPECT_EQ(document.CanUndo(), steps[i].canUndo);
        EXPECT_EQ(document.CanRedo(), steps[i].canRedo);
    }
    // States keep the ids, so a restored arrow still joins its shapes.
    EXPECT_EQ(document.Get().FindShape(b)->Text(), "b");

    AddNote(document, "c");
    EXPECT_FALSE(document.CanRedo());
    EXPECT_FALSE(document.Redo());
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(NotesOf(document), "a;b;");
}

TEST(DiagramDocumentTest, UndoAndRedoRestoreEachStateExactlyWhateverTheLaterEditsChanged) {
    vexan::DiagramDocument document;
    document.Reset(SharingFixture(), "");
    std::vector<std::string> states = {SaveDiagramToText(document.Get())};
    for (const SharingCase& c : SharingCases()) {
        // Each row adds one state to the history. The number of rows must stay within
        // kHistoryDepth, or the undo loop below could not get back to the first state.
        document.Edit(c.change);
        states.push_back(SaveDiagramToText(document.Get()));
        ASSERT_NE(states.back(), states[states.size() - 2]) << c.name;
    }
    // A change of the shapes outside the history, as the canvas gives restored shapes the current
    // hover colour, must not reach the states kept for redo.
    const auto recolour = [](Diagram& diagram) {
        // The ids are gathered first because the mutable lookup may replace shapes in the very
        // list this loop walks.
        std::vector<ShapeId> ids;
        for (const auto& shape : diagram.Shapes()) ids.push_back(shape->Id());
        for (ShapeId id : ids) Existing(diagram, id).SetProperty({"my_tag", "string", "recoloured", {}});
    };
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE("undo to state " + std::to_string(i - 1));
        ASSERT_TRUE(document.Undo());
        EXPECT_EQ(SaveDiagramToText(document.Get()), states[i - 1]);
        ExpectIndexMatchesShapes(document.Get());
        // Recolours a throwaway copy that shares shapes with the document and its history; if a
        // write got through, the saved texts compared in later steps would differ.
        Diagram recoloured = document.Get();
        recolour(recoloured);
    }
    EXPECT_FALSE(document.CanUndo());
    // Adjust alters the present state without recording a step, so the redo branch survives. The
    // redone states must not show the new tag, but undoing all the way back must return to this
    // adjusted first state, not to the one loaded.
    document.Adjust(recolour);
    const std::string recolouredFirst = SaveDiagramToText(document.Get());
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i));
        ASSERT_TRUE(document.Redo());
        EXPECT_EQ(SaveDiagramToText(document.Get()), states[i]);
        ExpectIndexMatchesShapes(document.Get());
    }
    while (document.Undo()) {
    }
    EXPECT_EQ(SaveDiagramToText(document.Get()), recolouredFirst);
}

TEST(DiagramDocumentTest, HistoryKeepsTheLast25StatesLeavesSettingsAloneAndIsClearedByReset) {
    vexan::DiagramDocument document;
    // 30 edits with room for 25 states: the oldest 5 fall out, so undoing as far as possible ends
    // at the diagram with 5 notes rather than an empty one.
    for (int i = 0; i < 30; ++i) AddNote(document, std::to_string(i));
    int undone = 0;
    while (document.Undo()) ++undone;
    EXPECT_EQ(undone, int(vexan::DiagramDocument::kHistoryDepth));
    EXPECT_EQ(document.Get().ShapeCount(), 5u);  // the oldest state still held

    // A settings adjustment is neither recorded nor a modification, and undo keeps it.
    document.Reset(Diagram(), "");
    document.Adjust([](Diagram& diagram) { diagram.Settings().scale = 2; });
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.Modified());
    AddNote(document, "x");
    document.Adjust([](Diagram& diagram) { diagram.Settings().scale = 3; });
    EXPECT_TRUE(document.Undo());
    // The scale was 2 when the note was added and 3 when it was undone; undo takes back the shapes
    // but keeps the present settings.
    EXPECT_EQ(document.Get().Settings().scale, 3);
    EXPECT_EQ(document.Get().ShapeCount(), 0u);

    // A refused change records no state.
    EXPECT_THROW(document.Edit([](Diagram&) -> void { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_FALSE(document.CanUndo());
    // The refused edit must also leave the redo branch alone, which only a successful edit may
    // drop.
    EXPECT_TRUE(document.CanRedo());

    document.Reset(Diagram(), "");
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.CanRedo());
}

// The change adds a shape and renames another before it throws, so the document has to put back
// the state from before the edit, not merely skip the recording.
TEST(DiagramDocumentTest, AChangeThatThrowsHalfwayLeavesTheRecordedStateAndTellsNobody) {
    vexan::DiagramDocument document;
    AddNote(document, "a");
    const std::string before = SaveDiagramToText(document.Get());
    int told = 0;
    document.Subscribe([&](const vexan::DocumentChange&) { ++told; });
    document.Saved("");
    // Drops the notification caused by saving, so that only the refused edit is counted.
    told = 0;
    EXPECT_THROW(document.Edit([](Diagram& diagram) -> void {
        diagram.AddShape(Shape::NewNote("half", {0, 0}));
        diagram.FindShape(1)->SetText("changed");
        throw std::runtime_error("refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(SaveDiagramToText(document.Get()), before);
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(document.CanUndo());  // the earlier edit is still there to undo
}

TEST(DiagramDocumentTest, ListenersHearWhatChangedAndUndoBackToTheSavedStateClearsModified) {
    using Kind = vexan::DocumentChange::Kind;
    vexan::DiagramDocument document;
    std::vector<vexan::DocumentChange> heard;
    const auto id = document.Subscribe([&](const vexan::DocumentChange& change) { heard.push_back(change); });
    int second = 0;
    document.Subscribe([&](const vexan::DocumentChange&) { ++second; });

    AddNote(document, "a");
    document.Saved("/tmp/a.ea4");
    // The list names the shapes the edit is about; listeners get it with the change and can ask
    // MayTouch whether a shape concerns them.
    document.Edit([](Diagram& diagram) { diagram.FindShape(1)->SetText("b"); }, {1});
    EXPECT_TRUE(document.Modified());
    document.Undo();
    EXPECT_FALSE(document.Modified()) << "the saved state is back";
    document.Redo();
    EXPECT_TRUE(document.Modified());
    document.Adjust([](Diagram& diagram) { diagram.Settings().scale = 2; });
    document.Reset(Diagram(), "");

    // One entry per call above, in order: undo and redo both arrive as Restored, Adjust as
    // Adjusted and Reset as Replaced.
    const std::vector<Kind> kinds = {Kind::Edited,   Kind::Saved,    Kind::Edited,  Kind::Restored,
                                     Kind::Restored, Kind::Adjusted, Kind::Replaced};
    ASSERT_EQ(heard.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(heard[i].kind, kinds[i]) << i;
    EXPECT_EQ(heard[2].shapes, std::vector<ShapeId>{1});
    EXPECT_TRUE(heard[2].MayTouch(1));
    EXPECT_FALSE(heard[2].MayTouch(2));
    EXPECT_TRUE(heard[0].MayTouch(7)) << "an edit that names no shape may touch any";
    EXPECT_FALSE(heard[1].MayTouch(1));
    EXPECT_EQ(second, int(kinds.size()));

    document.Unsubscribe(id);
    AddNote(document, "c");
    EXPECT_EQ(heard.size(), kinds.size());
    // The remaining listener hears the extra edit, while the one that left stays at its old count.
    EXPECT_EQ(second, int(kinds.size()) + 1);
}

// Setting the same selection twice is told once, and Single gives an id only when exactly one
// shape is selected. The listener leaves during the call for the empty selection, so the later
// selection of 5 is not recorded.
TEST(SelectionModelTest, TellsOnlyRealChangesAndSurvivesAListenerLeavingWhileTold) {
    vexan::SelectionModel selection;
    std::vector<std::vector<ShapeId>> told;
    // Declared before subscribing because the listener needs its own id, which is known only once
    // Subscribe has returned; it is captured by reference so that the later value is seen.
    vexan::SelectionModel::ListenerId self = 0;
    self = selection.Subscribe([&](const std::vector<ShapeId>& ids) {
        told.push_back(ids);
        if (ids.empty()) selection.Unsubscribe(self);
    });
    selection.Set({3});
    selection.Set({3});
    EXPECT_EQ(selection.Single(), 3);
    selection.Set({3, 4});
    EXPECT_EQ(selection.Single(), vexan::kNoShape);
    EXPECT_TRUE(selection.Contains(4));
    selection.Clear();
    selection.Set({5});
    EXPECT_EQ(told, (std::vector<std::vector<ShapeId>>{{3}, {3, 4}, {}}));
}
