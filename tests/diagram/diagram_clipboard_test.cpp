/*
 * Checks copying chosen shapes to clipboard text and pasting them into a diagram, starting from
 * one small ring of three boxes and three arrows. CopyShapesToText turns a list of ids into chart
 * XML; PasteShapesFromText adds the shapes of such a text and returns the ids they received. The
 * paste test is one long sequence: it frees ids, pastes twice, then moves the two sets of copies,
 * so its later expectations rest on the earlier steps. The refusal test starts from a fresh
 * diagram for each case and compares the exception's message and the shape count.
 */
#include "diagram/diagram_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diagram/diagram_file.h"
#include "ktco/exception_co.h"

using vexan::CopyShapesToText;
using vexan::Diagram;
using vexan::PasteShapesFromText;
using vexan::Shape;
using vexan::ShapeId;
using vexan::ShapeKind;

namespace {

// Blocks A (1), B (2), note C (3); arrows A->B (4), B->C (5), C->A (6).
Diagram Triangle() {
    Diagram diagram;
    // Ids follow the order of these calls, and the arrows and the tests refer to them as plain
    // numbers, so a shape inserted here shifts everything after it.
    diagram.AddShape(Shape::NewBlock(ShapeKind::RLogic, "A", "block.name=A\nx=1", {10, 20}));
    diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "block.name=B", {200, 20}));
    diagram.AddShape(Shape::NewNote("C", {100, 200}));
    diagram.AddShape(Shape::NewArrow(1, 2));
    diagram.AddShape(Shape::NewArrow(2, 3));
    diagram.AddShape(Shape::NewArrow(3, 1));
    return diagram;
}

// "text>text" for each arrow, by the texts of its ends.
std::vector<std::string> ArrowsByText(const Diagram& diagram) {
    std::vector<std::string> arrows;
    // Both ends must exist in the diagram, since the result of FindShape is dereferenced at once.
    // Texts are compared instead of ids because a loaded copy is numbered afresh.
    for (const Shape* arrow : diagram.Arrows())
        arrows.push_back(diagram.FindShape(arrow->Source())->Text() + ">" + diagram.FindShape(arrow->Target())->Text());
    return arrows;
}

}  // namespace

TEST(ClipboardTest, CopyTakesTheChosenShapesWithTheArrowsAmongThemAsAChart) {
    const Diagram diagram = Triangle();
    const struct {
        std::vector<ShapeId> ids;
        std::vector<std::string> texts;
        std::vector<std::string> arrows;
    } cases[] = {
        {{1, 2}, {"A", "B"}, {"A>B"}},
        {{3, 1, 2}, {"A", "B", "C"}, {"A>B", "B>C", "C>A"}},  // canvas order, whatever the selection's
        {{2}, {"B"}, {}},
        {{4, 5}, {}, {}},          // arrows alone come only with their ends
        {{1, 99, -1}, {"A"}, {}},  // stale ids are passed over
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        const std::string xml = CopyShapesToText(diagram, c.ids);
        // A selection that yields no shapes is written as a self-closed chart element, which a
        // search for the opening tag would miss.
        EXPECT_NE(xml.find(c.texts.empty() ? "<chart/>" : "<chart>"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("<settings"), std::string::npos);
        const Diagram copied = vexan::LoadDiagramFromText(xml);
        std::vector<std::string> texts;
        // Arrows are left out here and compared by their ends below.
        for (const auto& shape : copied.Shapes())
            if (shape->Kind() != ShapeKind::Line) texts.push_back(shape->Text());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ArrowsByText(copied), c.arrows);
    }
}

TEST(ClipboardTest, PasteAddsCopiesUnderTheSmallestFreeIdsWithBlockTextsAndRepointedArrows) {
    Diagram diagram = Triangle();
    const std::string xml = CopyShapesToText(diagram, {1, 2});
    // Arrows 5 and 6 go with the note because they end on it. The text was taken beforehand and
    // still holds A, B and the arrow between them.
    diagram.RemoveShape(3);  // frees 3, 5 and 6 for the copies
    const std::vector<ShapeId> added = PasteShapesFromText(diagram, xml);
    // Gaps are filled upwards in the order of the text: A takes 3, B takes 5 and their arrow takes
    // 6.
    EXPECT_EQ(added, (std::vector<ShapeId>{3, 5, 6}));
    ASSERT_EQ(diagram.ShapeCount(), 6u);
    const Shape& a = *diagram.FindShape(3);
    EXPECT_EQ(a.Kind(), ShapeKind::RLogic);
    EXPECT_EQ(a.Text(), "A");
    EXPECT_EQ(a.BlockText(), "block.name=A\nx=1");
    EXPECT_EQ(a.Position(), diagram.FindShape(1)->Position());  // on top of the original, as pasted
    EXPECT_EQ(diagram.FindShape(5)->BlockText(), "block.name=B");
    // The text stores this arrow as 1 to 2. Those ids still belong to the originals, so without
    // remapping the copy would attach to them.
    EXPECT_EQ(diagram.FindShape(6)->Source(), 3);
    EXPECT_EQ(diagram.FindShape(6)->Target(), 5);
    EXPECT_EQ(diagram.FindShape(4)->Source(), 1) << "the original arrow stays with the originals";
    // Pasting the same text again gives another set of copies.
    EXPECT_EQ(PasteShapesFromText(diagram, xml), (std::vector<ShapeId>{7, 8, 9}));

    // Moved off what lies there: the first copies one step on, the second ones two steps.
    const vexan::RealPoint original = diagram.FindShape(1)->Position();
    // With A at (10, 20) and a step of 20, shape 3 lands on (30, 40). Shape 7 then finds that
    // place taken too and goes on to (50, 60).
    MovePastedOffOthers(diagram, {3, 5, 6}, 20);
    MovePastedOffOthers(diagram, {7, 8, 9}, 20);
    EXPECT_EQ(diagram.FindShape(1)->Position(), original);
    EXPECT_EQ(diagram.FindShape(3)->Position(), (vexan::RealPoint{original.x + 20, original.y + 20}));
    EXPECT_EQ(diagram.FindShape(7)->Position(), (vexan::RealPoint{original.x + 40, original.y + 40}));
    MovePastedOffOthers(diagram, {7, 8, 9}, 20);  // already clear: stays
    EXPECT_EQ(diagram.FindShape(7)->Position(), (vexan::RealPoint{original.x + 40, original.y + 40}));
}

TEST(ClipboardTest, PasteOfBadOrRefusedTextSaysWhyAndAddsNothing) {
    const std::string blocks = CopyShapesToText(Triangle(), {1, 2});
    const struct {
        const char* name;
        std::string xml;
        std::vector<std::string> accepted;
        std::string message;
    } cases[] = {
        {"not XML", "plain text from another program", {"All"}, "XML parsing error"},
        {"other document", "<?xml version=\"1.0\"?><html/>", {"All"}, "Unknown file format."},
        {"class refused", blocks, {"LogicShape", "LineShape"}, "does not accept shapes of the class \"RLogicShape\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Diagram diagram = Triangle();
        // The receiving diagram decides what is accepted. B and the arrow would pass this list,
        // but A is an RLogicShape, and one refused shape stops the whole paste.
        diagram.Settings().acceptedShapes = c.accepted;
        try {
            PasteShapesFromText(diagram, c.xml);
            ADD_FAILURE() << "pasted";
        } catch (const ktco::ExceptionCo& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(diagram.ShapeCount(), 6u);
    }
    // A whole saved file pastes too; an arrow to a shape it lacks is dropped on reading.
    Diagram diagram;
    EXPECT_EQ(PasteShapesFromText(diagram, vexan::SaveDiagramToText(Triangle())).size(), 6u);
    // This is the text an empty selection copies to, so pasting it is no error.
    EXPECT_TRUE(PasteShapesFromText(diagram, "<chart/>").empty());
}
