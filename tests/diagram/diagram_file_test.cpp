/*
 * Checks loading diagram files, saving them and reading the lighter skeleton that generation uses.
 * Fixture files are the reference for writing: OurFormOf rewrites a fixture's text into the form
 * the writer should give, and saved text is compared with it. Small files are assembled by Canvas,
 * Block and Arrow, and the table from BrokenCases is shared by several tests, so a changed row
 * affects the load, the failed-load and the skeleton checks together. For the skeleton, Describe
 * turns both a skeleton and a fully loaded diagram into one text form so that they can be
 * compared.
 */
#include "diagram/diagram_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/generation.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"
#include "test_support.h"

using vexan::Diagram;
using vexan::DiagramSkeleton;
using vexan::LoadDiagram;
using vexan::LoadDiagramFromText;
using vexan::LoadOptions;
using vexan::ReadDiagramSkeletonFromText;
using vexan::SaveDiagram;
using vexan::SaveDiagramToText;
using vexan::Shape;
using vexan::ShapeId;
using vexan::ShapeKind;
using vexan_test::Show;

namespace {

// The trailing slash lets the tests append a bare file name.
const std::string kFixtures = std::string(VEXAN_TEST_DATA) + "/fixtures/diagrams/";

std::string Fixture(const std::string& name) { return ktco::ReadWholeFile(kFixtures + name); }

// Splits at LF and drops it. A last line without LF still counts, a closing LF adds no empty line,
// and an empty text gives an empty list. A CR stays on its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Undoes Lines for a text that ends in LF; a text without a final LF gains one.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The library's file as we write it: halign, valign and dock_point keep their low 32 bits
// and disappear when that is the default 0. Nothing else is touched.
bool IsProperty(const std::string& line, const char* name) {
    // The opening quote directly before the name matters: it keeps "dock_point" from matching a
    // line that holds "custom_dock_point".
    return line.find("<property name=\"" + std::string(name) + "\"") != std::string::npos;
}

// What we write for a file the library wrote: the alignment words and dock point keep their
// low 32 bits only (0 is the default, left out); valign comes before halign and the custom
// dock point is always written after the borders; an arrow's dock point comes before its
// source. That order reads back right in the library on 64-bit Linux.
std::string OurFormOf(const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(file)) {
        bool garbage = false;
        // The type is part of the match, so a property with one of these names but another type is
        // copied as it stands.
        for (const char* name : {"halign", "valign", "dock_point"})
            garbage = garbage ||
                      line.find("<property name=\"" + std::string(name) + "\" type=\"long\">") != std::string::npos;
        if (!garbage) {
            out.push_back(line);
            continue;
        }
        // The value is taken between the first '>' and the closing tag, so the whole property has
        // to stand on one line and hold a number, or std::stoll throws.
        const size_t open = line.find('>') + 1;
        const size_t close = line.find("</property>");
        const std::int64_t value = std::stoll(line.substr(open, close - open));
        // Goes through unsigned types to cut off the upper half before the sign is applied.
        // 4294967298 is 2^32 + 2 and becomes 2, 4294967295 becomes -1, and 4294967296 becomes 0,
        // so that its line is dropped.
        const std::int32_t low =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
        if (low != 0) out.push_back(line.substr(0, open) + std::to_string(low) + line.substr(close));
    }
    // Runs after the zero values are gone, so a pair is swapped when both lines survived and stand
    // next to each other. Writing the bound as i + 1 keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (IsProperty(out[i], "halign") && IsProperty(out[i + 1], "valign")) std::swap(out[i], out[i + 1]);
    for (size_t i = 0; i < out.size(); ++i) {
        // This property marks a shape. The scan starts behind it and passes over whichever
        // alignment and border lines are present, since some may have been dropped above.
        if (!IsProperty(out[i], "relative_position")) continue;
        size_t after = i + 1;
        while (after < out.size() && (IsProperty(out[after], "valign") || IsProperty(out[after], "halign") ||
                                      IsProperty(out[after], "hborder") || IsProperty(out[after], "vborder")))
            ++after;
        // A custom dock point that the file already holds keeps its value; the default line is
        // added when there is none.
        if (after < out.size() && IsProperty(out[after], "custom_dock_point")) continue;
        const std::string indent = out[i].substr(0, out[i].find('<'));
        // The new line goes in behind position i, so the loop's index stays valid, and it takes
        // its indentation from the relative_position line so that the texts can be compared
        // exactly.
        out.insert(out.begin() + long(after),
                   indent + "<property name=\"custom_dock_point\" type=\"int\">-3</property>");
    }
    for (size_t i = 0; i < out.size(); ++i) {
        if (!IsProperty(out[i], "dock_point")) continue;
        size_t source = i;
        while (source > 0 && !IsProperty(out[source], "source") && !IsProperty(out[source], "<object")) --source;
        if (!IsProperty(out[source], "source")) continue;
        const std::string dock = out[i];
        // Erasing first is fine for the index source, as it lies before i. The insertion then puts
        // the dock point directly above the source line and moves the lines between down by one.
        out.erase(out.begin() + long(i));
        out.insert(out.begin() + long(source), dock);
    }
    return Join(out);
}

// Removes leading spaces but not tabs, and leaves the end of the line alone. A line of spaces
// gives an empty string.
std::string Trimmed(const std::string& line) {
    const size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The lines between the chart's opening and closing tags, without indentation.
std::vector<std::string> ChartBody(const std::string& file) {
    std::vector<std::string> body;
    bool inside = false;
    for (const std::string& line : Lines(file)) {
        const std::string trimmed = Trimmed(line);
        // rfind from position 0 is a prefix test, so an opening tag with attributes is recognised
        // as well.
        if (trimmed.rfind("<chart", 0) == 0) {
            inside = true;
        } else if (trimmed == "</chart>") {
            inside = false;
        } else if (inside) {
            body.push_back(trimmed);
        }
    }
    return body;
}

// One expected shape of the fixtures. The block text is given by its beginning, which spares the
// table the long remainder; an empty beginning, as for the note, matches any block text.
struct ExpectedShape {
    ShapeKind kind;
    std::string text;
    std::string blockTextStart;  // blocks only
};

// Holds what differs between the fixtures: the canvas settings, the font size and text colour of
// shape 2 and the radius of shape 1. Shapes, texts and arrows are the same in the three files and
// are listed once in the test that loads them.
struct FixtureCase {
    std::string file;
    double scale;
    bool grid;
    std::string hoverColour;
    int buyFontSize;
    vexan::Colour buyColour;
    double startRadius;
};

const std::vector<FixtureCase> kFixtureCases = {
    {"basic.ea4", 1.0, true, "120,120,255,255", 12, {0, 0, 0, 255}, 20.0},
    {"nogrid_zoom.ea4", 0.8, false, "10,200,30,255", 16, {255, 0, 0, 255}, 8.5},
    // No settings in a chart file: the defaults of a new diagram stay.
    {"chart_root.ea4", 1.0, true, "120,120,255,255", 16, {255, 0, 0, 255}, 8.5},
};

TEST(DiagramFixtureTest, EveryFixtureLoadsWithItsShapesBlockTextsAndArrows) {
    const std::vector<ExpectedShape> expected = {
        {ShapeKind::RLogic, "Start", "block.name=Start\r\nblock.id=Start\r\nblock.desc=Demo & <test> \"quoted\"\r\n"},
        {ShapeKind::Logic, "Buy Order", "block.name=Buy Order\r\nblock.id=BuyOrder\r\n"},
        {ShapeKind::Logic, "Custom\nTwo lines", "block.name=Custom\r\n"},
        {ShapeKind::Text, "A note & <comment>", ""},
        {ShapeKind::Line, "", ""},
        {ShapeKind::Line, "", ""},
        {ShapeKind::Line, "", ""},
    };
    for (const FixtureCase& c : kFixtureCases) {
        SCOPED_TRACE(c.file);
        const Diagram diagram = LoadDiagram(kFixtures + c.file);
        ASSERT_EQ(diagram.Shapes().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const Shape& shape = *diagram.Shapes()[i];
            EXPECT_EQ(shape.Kind(), expected[i].kind);
            // Ids are expected to follow the list without gaps, so index 0 has id 1. The lookup
            // must return the very object in the list, which is why addresses are compared.
            EXPECT_EQ(shape.Id(), ShapeId(i + 1));
            EXPECT_EQ(diagram.FindShape(ShapeId(i + 1)), &shape);
            if (shape.Kind() == ShapeKind::Line) continue;
            EXPECT_EQ(shape.Text(), expected[i].text);
            // substr stops at the end of a shorter text, so a text that is too short fails the
            // comparison instead of throwing.
            EXPECT_EQ(shape.BlockText().substr(0, expected[i].blockTextStart.size()), expected[i].blockTextStart)
                << Show(shape.BlockText());
        }
        // Checks the other end of the block text, so that a text cut short is noticed. The
        // expected line has 22 characters, and CR LF brings it to the 24 taken here.
        EXPECT_EQ(diagram.FindShape(2)->BlockText().substr(diagram.FindShape(2)->BlockText().size() - 24),
                  "param.1.accvalue.list=\r\n");
        // Two arrows leave shape 1, so the list of its outgoing targets further down is expected
        // as 2, then 3, in the order of these arrows.
        const std::vector<std::pair<ShapeId, ShapeId>> arrows = {{1, 2}, {2, 3}, {1, 3}};
        ASSERT_EQ(diagram.Arrows().size(), arrows.size());
        for (size_t i = 0; i < arrows.size(); ++i) {
            EXPECT_EQ(diagram.Arrows()[i]->Source(), arrows[i].first);
            EXPECT_EQ(diagram.Arrows()[i]->Target(), arrows[i].second);
            EXPECT_EQ(diagram.Arrows()[i]->SourceArrow().className, "wxSFCircleArrow");
            EXPECT_EQ(diagram.Arrows()[i]->TargetArrow().className, "wxSFSolidArrow");
        }
        EXPECT_EQ(diagram.OutgoingTargets(1), (std::vector<ShapeId>{2, 3}));

        EXPECT_DOUBLE_EQ(diagram.Settings().scale, c.scale);
        EXPECT_EQ(diagram.Settings().GridShown(), c.grid);
        // The style number goes with the grid: 1011 is 1023 without the bits 4 and 8, and a later
        // test gets the same 1011 from SetGrid(false).
        EXPECT_EQ(diagram.Settings().style, c.grid ? 1023 : 1011);
        EXPECT_EQ(diagram.Settings().acceptedShapes, std::vector<std::string>{"All"});
        const Shape& start = *diagram.FindShape(1);
        const Shape& buy = *diagram.FindShape(2);
        EXPECT_EQ(buy.TextFont().PointSize(), c.buyFontSize);
        EXPECT_EQ(buy.TextFont().Description(), "Sans " + std::to_string(c.buyFontSize));
        EXPECT_EQ(buy.TextColour(), c.buyColour);
        EXPECT_DOUBLE_EQ(start.Radius(), c.startRadius);
        // Headless, every box keeps its stored size.
        EXPECT_EQ(start.Size(), (vexan::RealPoint{120, 40}));
        EXPECT_EQ(start.Position(), (vexan::RealPoint{60, 40}));
        EXPECT_EQ(diagram.FindShape(4)->Size(), (vexan::RealPoint{177, 19}));
        // Garbage in the upper 32 bits is dropped.
        ASSERT_NE(start.FindProperty("halign"), nullptr);
        EXPECT_EQ(start.FindProperty("halign")->text, "2");
        EXPECT_EQ(start.FindProperty("valign")->text, "1");
        // A stored 0 stays readable after loading, although the writer leaves the property out as
        // a default.
        EXPECT_EQ(diagram.FindShape(5)->FindProperty("dock_point")->text, "0");
    }
}

TEST(DiagramFixtureTest, OurFileDiffersFromTheLibrarysOnlyInAlignmentWordsAndTheirOrder) {
    // The third fixture is missing from this loop because it changes its root element when saved.
    // It can be compared by its objects but not as a whole text.
    for (const char* name : {"basic.ea4", "nogrid_zoom.ea4"}) {
        SCOPED_TRACE(name);
        const std::string original = Fixture(name);
        EXPECT_EQ(SaveDiagramToText(LoadDiagram(kFixtures + name)), OurFormOf(original));
    }
    // The chart file is written as a canvas file: its objects are the same, one level deeper.
    const std::string chart = Fixture("chart_root.ea4");
    const std::string ours = SaveDiagramToText(LoadDiagram(kFixtures + "chart_root.ea4"));
    // ChartBody strips the indentation, so the extra level does not count as a difference.
    EXPECT_EQ(ChartBody(ours), ChartBody(OurFormOf(chart)));
    EXPECT_NE(ours.find("<canvas>\n  <settings>"), std::string::npos);
}

// Wide enough to differ from every stored size: 9 pixels a character, 17 a line.
class FixedMeasurer : public vexan::TextMeasurer {
public:
    // Ignores the font, so the sizes depend on the text alone and can be worked out by hand.
    // "Custom\nTwo lines" has two lines, the longer of 9 characters, and measures 81 by 34. An
    // empty text still has one line and measures 0 by 17. CR and LF each end a line, so CR LF
    // counts twice.
    vexan::TextExtent Measure(const std::string& text, const vexan::Font&) const override {
        int lines = 1, longest = 0, current = 0;
        for (char c : text) {
            if (c == '\n' || c == '\r') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        return {9 * longest, 17 * lines, 17};
    }
};

TEST(DiagramFixtureTest, WithAMeasurerOnlyTheSizesOfRefitShapesChange) {
    FixedMeasurer measurer;
    LoadOptions options;
    // The options hold a pointer, so the measurer has to live until the load is done.
    options.measurer = &measurer;
    const Diagram diagram = LoadDiagram(kFixtures + "basic.ea4", options);
    // Blocks get 15 added to both dimensions: five characters give 45 + 15 = 60 wide, and one line
    // gives 17 + 15 = 32 high.
    EXPECT_EQ(diagram.FindShape(1)->Size(), (vexan::RealPoint{9 * 5 + 15, 17 + 15}));      // "Start"
    EXPECT_EQ(diagram.FindShape(3)->Size(), (vexan::RealPoint{9 * 9 + 15, 2 * 17 + 15}));  // two lines
    EXPECT_EQ(diagram.FindShape(4)->Size(), (vexan::RealPoint{9 * 18, 17}));               // a note: no margin
    EXPECT_EQ(diagram.FindShape(3)->LineHeight(), 17);

    const std::vector<std::string> ours = Lines(SaveDiagramToText(diagram));
    const std::vector<std::string> theirs = Lines(OurFormOf(Fixture("basic.ea4")));
    // The loop below compares line by line and is meaningful when no line was added or lost.
    ASSERT_EQ(ours.size(), theirs.size());
    int changed = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i]) continue;
        ++changed;
        EXPECT_NE(ours[i].find("<property name=\"size\" type=\"realpoint\">"), std::string::npos) << ours[i];
    }
    // The three blocks and the note are refitted, which makes four changed lines; the three arrows
    // have no measured box.
    EXPECT_EQ(changed, 4);
}

TEST(DiagramFixtureTest, LoadSaveLoadIsStable) {
    for (const FixtureCase& c : kFixtureCases) {
        SCOPED_TRACE(c.file);
        const std::string first = SaveDiagramToText(LoadDiagram(kFixtures + c.file));
        const Diagram again = LoadDiagramFromText(first);
        // The first save has already brought the text into the writer's form, so saving a second
        // time must not change a byte, even where the fixture itself looked different.
        EXPECT_EQ(SaveDiagramToText(again), first);
        // Compares with a fresh load of the fixture, because two saves could agree with each other
        // and still have damaged the text in the same way.
        EXPECT_EQ(again.FindShape(2)->BlockText(), LoadDiagram(kFixtures + c.file).FindShape(2)->BlockText());
    }
}

// ---------------------------------------------------------------------------------------------
// Broken and unusual files

std::string Canvas(const std::string& chart, const std::string& settings = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<canvas>\n<settings><object type=\"wxSFCanvasSettings\">"
           "<property name=\"scale\" type=\"double\">1</property>" +
           settings + "<property name=\"accepted_shapes\" type=\"arraystring\"><item>All</item></property>" +
           "</object></settings>\n<chart>\n" + chart + "</chart>\n</canvas>\n";
}

std::string Block(int id, const std::string& extra = "") {
    return "<object type=\"LogicShape\"><property name=\"id\" type=\"long\">" + std::to_string(id) +
           "</property><property name=\"text\" type=\"string\">B" + std::to_string(id) + "</property>" + extra +
           "</object>\n";
}

// The ends are passed as strings so that a case can give a number too large for an integer type.
// Two arrows in one file need different ids unless the duplicate is the point of the case.
std::string Arrow(const std::string& source, const std::string& target, int id = 99) {
    return "<object type=\"wxSFLineShape\"><property name=\"id\" type=\"long\">" + std::to_string(id) +
           "</property>"
           "<property name=\"source\" type=\"long\">" +
           source + "</property><property name=\"target\" type=\"long\">" + target + "</property></object>\n";
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// An input file with its expected outcome. A non-empty error means that the load must throw, and
// the remaining fields are then not looked at; with an empty error the file must load and those
// fields are compared.
struct BrokenCase {
    std::string name;
    std::string xml;
    std::string error;  // expected in the message; empty when the file must load
    size_t shapes = 0;  // top-level shapes after loading
    // Source and target are given in the ids after loading, not in those stored in the file.
    std::vector<std::pair<ShapeId, ShapeId>> arrows = {};
    size_t warnings = 0;
};

// Other tests refer to rows by name: one looks up the row with huge numbers and the skeleton test
// lists the rows it can read. Renaming a row means changing those as well.
std::vector<BrokenCase> BrokenCases() {
    // 5000 levels go far past the limit of 100 in the expected message. Nested objects and nested
    // property items are separate rows, so both have to be stopped.
    const std::string deepObjects = Repeat("<object type=\"LogicShape\">", 5000) + Repeat("</object>", 5000);
    const std::string deepItems = "<object type=\"LogicShape\"><property name=\"x\" type=\"y\">" +
                                  Repeat("<item>", 5000) + Repeat("</item>", 5000) + "</property></object>";
    // Half of this fixture becomes the truncated file, and the expected message names the line of
    // the cut, so editing the fixture moves that number.
    const std::string basic = Fixture("basic.ea4");
    // Stored ids 40 and -3 become 1 and 2 by their place in the file, so an arrow stored as -3 to
    // 40 is expected as 2 to 1. With two blocks stored as 5, an arrow from 5 to 5 ends up as 2 to
    // 2. An arrow may join a shape to itself, and a target of -1 is a free end, but a target that
    // is missing or is itself an arrow drops the arrow with one warning. Whatever is nested in a
    // dropped arrow goes with it.
    return {
        {"empty file", "", "XML parsing error: 'No document element found' at line 1"},
        {"not XML", "EA schema v2\nblock=1\n", "XML parsing error"},
        {"binary", std::string("\x00\xff\xfe<\x01", 5), "XML parsing error"},
        {"truncated", basic.substr(0, basic.size() / 2),
         "XML parsing error: 'Error parsing element attribute' at line 121."},
        {"wrong root", "<?xml version=\"1.0\"?>\n<diagram><chart/></diagram>", "Unknown file format."},
        {"settings object in the chart", Canvas("<object type=\"wxSFCanvasSettings\"/>"),
         "an object of the class \"wxSFCanvasSettings\" is not a shape (line 5)"},
        {"object without a class", Canvas(Block(1) + "<object><property name=\"id\">2</property></object>\n"),
         "an object has no class name (line 6)"},
        {"class not accepted",
         "<canvas><settings><object type=\"wxSFCanvasSettings\">"
         "<property name=\"accepted_shapes\" type=\"arraystring\"><item>LogicShape</item>"
         "</property></object></settings><chart>" +
             Block(1) + "<object type=\"RLogicShape\"/></chart></canvas>",
         "the diagram does not accept shapes of the class \"RLogicShape\""},
        {"objects nested too deep", Canvas(deepObjects), "nested more than 100 levels deep"},
        {"items nested too deep", Canvas(deepItems), "nested more than 100 levels deep"},
        {"arrow to a missing id",
         Canvas(Block(1) + Block(2) + Arrow("1", "7", 98) + Arrow("1", "2")),
         "",
         3,
         {{1, 2}},
         1},
        {"arrow nested in an arrow that is dropped",
         Canvas(Block(1) +
                "<object type=\"wxSFLineShape\"><property name=\"source\" type=\"long\">1</property>"
                "<property name=\"target\" type=\"long\">7</property>" +
                Arrow("-1", "-1", 97) + "</object>\n"),
         "",
         1,
         {},
         1},
        {"empty accepted list reads as a missing one",
         "<canvas><settings><object type=\"wxSFCanvasSettings\">"
         "<property name=\"accepted_shapes\" type=\"arraystring\">\n</property></object></settings><chart>" +
             Block(1) + "</chart></canvas>",
         "", 1},
        {"text cut at a NUL reference before a child",
         Canvas(Block(1, "<property name=\"mine\" type=\"x\">\n&#x0;<item>a</item></property>")), "", 1},
        {"arrow to an arrow", Canvas(Block(1) + Arrow("1", "1") + Arrow("1", "99", 98)), "", 2, {{1, 1}}, 1},
        {"duplicate ids: the last shape wins", Canvas(Block(5) + Block(5) + Arrow("5", "5")), "", 3, {{2, 2}}, 1},
        {"stored ids renumbered in document order", Canvas(Block(40) + Block(-3) + Arrow("-3", "40")), "", 3, {{2, 1}}},
        {"free end kept", Canvas(Block(1) + Arrow("1", "-1")), "", 2, {{1, -1}}},
        {"id beyond 64 bits", Canvas(Block(1) + Arrow("1", "99999999999999999999999")), "", 1, {}, 1},
        {"negative and huge numbers",
         Canvas(Block(1,
                      "<property name=\"size\" type=\"realpoint\">-50,-1e400</property>"
                      "<property name=\"relative_position\" type=\"realpoint\">1e300,NAN</property>"
                      "<property name=\"font\" type=\"font\">Sans 99999999999999</property>"
                      "<property name=\"halign\" type=\"long\">-99999999999999999999</property>"),
                "<property name=\"scale\" type=\"double\">-3</property>"),
         "",
         1,
         {},
         3},
        {"chart root without attributes", "<chart>" + Block(1) + "</chart>", "", 1},
        {"unknown classes and elements",
         Canvas("<unknown/>" + Block(1) +
                "<object type=\"MyShape\">"
                "<property name=\"id\" type=\"long\">2</property></object>"),
         "", 2},
        {"huge text",
         Canvas(Block(1, "<property name=\"string\" type=\"string\">" +
                             Repeat("block.1.body=x &lt; y;&#xD;\n", 200000) + "</property>")),
         "", 1},
    };
}

TEST(DiagramBrokenFileTest, EachBrokenFileGivesAClearErrorOrALoadedDiagram) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so that warnings of one row cannot count towards the next.
        std::vector<std::string> warnings;
        LoadOptions options;
        options.warnings = &warnings;
        try {
            const Diagram diagram = LoadDiagramFromText(c.xml, options);
            EXPECT_TRUE(c.error.empty()) << "loaded, expected: " << c.error;
            EXPECT_EQ(diagram.Shapes().size(), c.shapes);
            std::vector<std::pair<ShapeId, ShapeId>> arrows;
            for (const Shape* arrow : diagram.Arrows()) arrows.emplace_back(arrow->Source(), arrow->Target());
            EXPECT_EQ(arrows, c.arrows);
            EXPECT_EQ(warnings.size(), c.warnings) << (warnings.empty() ? "" : warnings.front());
            // Dropped arrows must not use up an id: two blocks, a dropped arrow and a good one
            // give the ids 1, 2 and 3.
            for (size_t i = 0; i < diagram.Shapes().size(); ++i) EXPECT_EQ(diagram.Shapes()[i]->Id(), ShapeId(i + 1));
            // Whatever loaded saves and reloads to the same file.
            const std::string saved = SaveDiagramToText(diagram);
            // Compares two saves instead of the input, since the input may have been repaired or
            // laid out differently.
            EXPECT_EQ(SaveDiagramToText(LoadDiagramFromText(saved)), saved);
        } catch (const ktco::ExceptionCo& e) {
            // Reaching this point is right for rows that expect an error; a row that should have
            // loaded reports the message it got.
            EXPECT_FALSE(c.error.empty()) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(DiagramBrokenFileTest, OutOfRangeValuesAreLimitedAndReported) {
    std::vector<std::string> warnings;
    LoadOptions options;
    options.warnings = &warnings;
    const std::vector<BrokenCase> cases = BrokenCases();
    const auto huge = std::find_if(cases.begin(), cases.end(),
                                   [](const BrokenCase& c) { return c.name == "negative and huge numbers"; });
    // Stops the test if the row was renamed, before the end iterator would be dereferenced.
    ASSERT_NE(huge, cases.end());
    const Diagram diagram = LoadDiagramFromText(huge->xml, options);
    const Shape& shape = *diagram.FindShape(1);
    // The file holds 1e300 and NAN: the first is cut to the limit of 1e9 and the second, which is
    // no number, becomes 0.
    EXPECT_EQ(shape.Position(), (vexan::RealPoint{1e9, 0}));
    EXPECT_EQ(shape.Size(), (vexan::RealPoint{16, 16}));  // a negative box becomes the smallest box
    // A font size of 99999999999999 is cut to this limit, and it adds no warning. The same goes
    // for the halign value beyond 64 bits, which reads as 0.
    EXPECT_EQ(shape.TextFont().PointSize(), 100000);
    EXPECT_EQ(shape.FindProperty("halign")->text, "0");
    EXPECT_DOUBLE_EQ(diagram.Settings().scale, 1);
    // Zoom, size and position are the three values reported. The zoom comes first because the
    // settings stand before the chart.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "The stored zoom -3.000000 was replaced by 1.");
    EXPECT_EQ(warnings[1], "A size out of range was limited (line 5).");
    EXPECT_EQ(warnings[2], "A relative_position out of range was limited (line 5).");
}

class DiagramFileTest : public vexan_test::TempDirTest {};

TEST_F(DiagramFileTest, MessagesNameTheFileAndLine) {
    const std::string path = WriteBytes("broken.ea4",
                                        "<?xml version=\"1.0\"?>\n<canvas>\n<chart>\n"
                                        "<object type=\"wxSFSolidArrow\"/>\n</chart></canvas>\n");
    try {
        LoadDiagram(path);
        ADD_FAILURE() << "loaded";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The diagram cannot be loaded: an object of the class \"wxSFSolidArrow\" is "
                  "not a shape (line 4 of '" +
                      path + "').");
    }
    try {
        LoadDiagram(Path("missing.ea4"));
        ADD_FAILURE() << "loaded";
    } catch (const ktco::ExceptionCo& e) {
        EXPECT_EQ(std::string(e.what()), "File not found.");
    }
}

TEST_F(DiagramFileTest, AFailedLoadLeavesTheCurrentDiagramIntact) {
    Diagram current = LoadDiagram(kFixtures + "basic.ea4");
    const std::string before = SaveDiagramToText(current);
    for (const BrokenCase& c : BrokenCases()) {
        if (c.error.empty()) continue;
        SCOPED_TRACE(c.name);
        const std::string path = WriteBytes("broken.ea4", c.xml);
        // LoadDiagram throws before the assignment takes place, so the old diagram has to remain.
        // Comparing its saved text afterwards also shows a change in a part that the shape texts
        // would not reveal.
        EXPECT_THROW(current = LoadDiagram(path), ktco::ExceptionCo);
        EXPECT_EQ(SaveDiagramToText(current), before);
        EXPECT_EQ(current.FindShape(2)->Text(), "Buy Order");
    }
}

TEST_F(DiagramFileTest, SavingReplacesTheFileAtomicallyAndLeavesNoTemporaryFile) {
    const Diagram diagram = LoadDiagram(kFixtures + "nogrid_zoom.ea4");
    // The target exists already with other contents, so the test covers replacing a file and not
    // just creating one.
    const std::string path = WriteBytes("plan.ea4", "old contents");
    SaveDiagram(diagram, path);
    // The bytes on disk must equal the text, so no line end may be converted on the way.
    EXPECT_EQ(ReadBytes(path), SaveDiagramToText(diagram));
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ea4"});

    EXPECT_THROW(SaveDiagram(diagram, Path("missing-folder/plan.ea4")), ktco::ExceptionCo);
    // The failed save must leave nothing behind in the folder, neither the new file nor a
    // temporary one.
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ea4"});
}

// ---------------------------------------------------------------------------------------------
// What is written

TEST(DiagramWriteTest, UnknownPropertiesAndClassesAreWrittenBackUnchanged) {
    // Serves both as input and as expected output, so its inner lines already have the writer's
    // indentation: eight spaces for the items and six for the closing tag.
    const std::string unknownProperty =
        "<property name=\"my_tags\" type=\"mapstring\">\n"
        "        <item key=\"a &quot;b&quot;\">1 &amp; 2</item>\n"
        "        <item/>\n"
        "      </property>";
    // The expected output for an unknown class. Its ids are the new ones, 2 and 3, where the input
    // stores 9 and 4. A relative_position of an unknown type has to keep its text and its type.
    // The text breaks off after the nested block's id because the rest is not compared here.
    const std::string unknownObject =
        "    <object type=\"MyShape\">\n"
        "      <property name=\"id\" type=\"long\">2</property>\n"
        "      <property name=\"relative_position\" type=\"weird\">1,2</property>\n"
        "      <property name=\"connection_points\" type=\"listserializable\">\n"
        "        <object type=\"wxSFConnectionPoint\">\n"
        "          <property name=\"connection_type\" type=\"int\">5</property>\n"
        "        </object>\n"
        "      </property>\n"
        "      <object type=\"LogicShape\">\n"
        "        <property name=\"id\" type=\"long\">3</property>\n";
    const std::string file = Canvas(Block(1, unknownProperty) +
                                    "<object type=\"MyShape\"><property name=\"id\" type=\"long\">9</property>"
                                    "<property name=\"relative_position\" type=\"weird\">1,2</property>"
                                    "<property name=\"connection_points\" type=\"listserializable\">"
                                    "<object type=\"wxSFConnectionPoint\"><property name=\"connection_type\" "
                                    "type=\"int\">5</property></object></property>" +
                                    Block(4) + "</object>" + Arrow("1", "4"));
    const Diagram diagram = LoadDiagramFromText(file);
    // Nested shapes are counted: block 1, the unknown object 2, the block inside it 3 and the
    // arrow 4. The arrow stored as 1 to 4 therefore points to 3 after loading.
    ASSERT_EQ(diagram.ShapeCount(), 4u);
    EXPECT_EQ(diagram.FindShape(2)->Kind(), ShapeKind::Other);
    EXPECT_EQ(diagram.FindShape(3)->Text(), "B4");  // nested shapes are numbered in document order
    ASSERT_EQ(diagram.Arrows().size(), 1u);
    EXPECT_EQ(diagram.Arrows()[0]->Target(), 3);

    const std::string saved = SaveDiagramToText(diagram);
    EXPECT_NE(saved.find("      " + unknownProperty + "\n    </object>"), std::string::npos) << saved;
    EXPECT_NE(saved.find(unknownObject), std::string::npos) << saved;
}

TEST(DiagramWriteTest, TextsAroundChildElementsAreReadInDocumentOrder) {
    const std::string file = Canvas(Block(1,
                                          "<property name=\"my_mix\" type=\"mixed\">a<![CDATA[b]]>"
                                          "<item>c<x/>d</item><item><![CDATA[e]]>f</item>g</property>"));
    const Diagram diagram = LoadDiagramFromText(file);
    const vexan::StoredProperty* mix = diagram.FindShape(1)->FindProperty("my_mix");
    ASSERT_NE(mix, nullptr);
    // Joins the pieces standing directly in the property, "a", the section's "b" and the "g" after
    // the items. Text inside an item belongs to that child and is missing here.
    EXPECT_EQ(mix->text, "abg");
    ASSERT_EQ(mix->children.size(), 2u);
    // The same rule one level down: "c" and "d" stand on either side of a child element and are
    // joined.
    EXPECT_EQ(mix->children[0].text, "cd");
    ASSERT_EQ(mix->children[0].children.size(), 1u);
    EXPECT_EQ(mix->children[0].children[0].name, "x");
    EXPECT_EQ(mix->children[1].text, "ef");
}

TEST(DiagramWriteTest, PropertiesAtTheirDefaultAreLeftOutUnlessAReloadWouldChangeThem) {
    Diagram diagram;
    Shape start = Shape::NewBlock(ShapeKind::RLogic, "Start", "block.name=Start", {10, 20});
    diagram.AddShape(start);
    Shape unnamed = Shape::NewBlock(ShapeKind::Logic, "", "", {10, 80});
    diagram.AddShape(unnamed);
    Shape note = Shape::NewNote("Note", {0, 0});
    note.SetProperty({"fill", "brush", "255,255,255,255 100", {}});  // the default, not the constructor's
    diagram.AddShape(note);
    diagram.AddShape(Shape::NewArrow(1, 2));

    const std::string saved = SaveDiagramToText(diagram);
    // Values equal to their default leave no trace in the file, which keeps colour, radius and
    // hover colour out of it.
    EXPECT_EQ(saved.find("name=\"color\""), std::string::npos);
    EXPECT_EQ(saved.find("name=\"radius\""), std::string::npos);
    EXPECT_EQ(saved.find("name=\"hover_color\""), std::string::npos);
    // The empty text and the empty block text of shape 2 are written as empty elements, because
    // leaving them out could let a reload fill in something else. The reload below confirms that
    // both stay empty.
    EXPECT_NE(saved.find("<property name=\"text\" type=\"string\"/>"), std::string::npos);
    EXPECT_NE(saved.find("<property name=\"string\" type=\"string\"/>"), std::string::npos);
    EXPECT_NE(saved.find("<property name=\"fill\" type=\"brush\">255,255,255,255 100</property>"), std::string::npos);
    EXPECT_NE(saved.find("<property name=\"halign\" type=\"long\">2</property>"), std::string::npos);
    EXPECT_NE(saved.find("<property name=\"vborder\" type=\"double\">20.000000</property>"), std::string::npos);
    // Arrow heads are stored as objects inside the arrow. They take no part in the numbering of
    // the shapes and are written with the id -1.
    EXPECT_NE(saved.find("<object type=\"wxSFCircleArrow\">\n          <property name=\"id\" type=\"long\">-1"
                         "</property>\n        </object>"),
              std::string::npos)
        << saved;

    const Diagram reloaded = LoadDiagramFromText(saved);
    EXPECT_EQ(reloaded.FindShape(2)->Text(), "");
    EXPECT_EQ(reloaded.FindShape(2)->BlockText(), "");
    EXPECT_EQ(reloaded.FindShape(3)->FindProperty("fill")->text, "255,255,255,255 100");
    EXPECT_EQ(SaveDiagramToText(reloaded), saved);
}

TEST(DiagramWriteTest, SettingsTravelWithTheFileAndAChartFileKeepsTheCurrentOnes) {
    Diagram diagram;
    diagram.Settings().scale = 1.5;
    diagram.Settings().SetGrid(false);
    diagram.Settings().hoverColour = {1, 2, 3, 255};
    diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "A", "", {0, 0}));
    const std::string saved = SaveDiagramToText(diagram);
    EXPECT_NE(saved.find("<property name=\"style\" type=\"long\">1011</property>"), std::string::npos);
    EXPECT_NE(saved.find("<property name=\"hover_color\" type=\"colour\">1,2,3,255</property>"), std::string::npos);
    const Diagram reloaded = LoadDiagramFromText(saved);
    EXPECT_DOUBLE_EQ(reloaded.Settings().scale, 1.5);
    EXPECT_FALSE(reloaded.Settings().GridShown());
    EXPECT_EQ(reloaded.Settings().hoverColour, (vexan::Colour{1, 2, 3, 255}));

    LoadOptions options;
    // Supplies the settings to keep when the file brings none. The scale of 1.5 and the style 1011
    // stay, where the same fixture loaded without this option gives 1.0 and a shown grid.
    options.currentSettings = &diagram.Settings();
    const Diagram chart = LoadDiagram(kFixtures + "chart_root.ea4", options);
    EXPECT_DOUBLE_EQ(chart.Settings().scale, 1.5);
    EXPECT_EQ(chart.Settings().style, 1011);
    // A canvas file without accepted_shapes keeps the current list too.
    const Diagram noList = LoadDiagramFromText(
        "<canvas><settings><object type=\"wxSFCanvasSettings\"/></settings>"
        "<chart>" +
        Block(1) + "</chart></canvas>");
    EXPECT_EQ(noList.Settings().acceptedShapes, std::vector<std::string>{"All"});
}

// Control characters other than tab and line breaks cannot be in an XML 1.0 file (the shape
// library refuses the whole file even for a reference): a file gets U+FFFD and a warning, the
// clipboard, read only by us, keeps them.
TEST(DiagramWriteTest, AwkwardTextsSurviveARoundTrip) {
    const std::vector<std::string> texts = {
        "a & b < c > d \"e\" 'f'",
        "CR LF\r\nLF only\nCR only\rend",
        "\ttab and trailing spaces  ",
        std::string("control \x01\x02\x1f chars"),
        "invalid UTF-8 \xff\xfe and valid \xc3\xa9",
        "]]> <![CDATA[ not a section",
        "&#xD; &amp; literally",
        " ",
        "\n\t ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(Show(text));
        Diagram diagram;
        // The text is stored in three places, as shape text, as block text and as a property
        // below, so each row covers three ways through the writer.
        Shape& shape = diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, text, text, {0, 0}));
        // The property name needs care as well: an XML parser turns a raw tab or line break inside
        // an attribute value into a space, so the name survives only if they are written as
        // references.
        shape.SetProperty({"my \"odd\"\tname\n", "string", text, {}});
        std::vector<std::string> warnings;
        const std::string saved = SaveDiagramToText(diagram, &warnings);
        std::string inFile = text;
        int controls = 0;
        // The search can start again from the front each time, since the three bytes put in
        // contain none of the characters searched for. The row with control characters holds three
        // of them, and three places make the nine of the expected warning.
        for (size_t at = inFile.find_first_of("\x01\x02\x1f"); at != std::string::npos;
             at = inFile.find_first_of("\x01\x02\x1f", at)) {
            inFile.replace(at, 1, "\xEF\xBF\xBD");
            ++controls;
        }
        const Diagram reloaded = LoadDiagramFromText(saved);
        // Apart from those replacements the text must come back byte for byte, including the bytes
        // that are not valid UTF-8.
        EXPECT_EQ(reloaded.FindShape(1)->Text(), inFile);
        EXPECT_EQ(reloaded.FindShape(1)->BlockText(), inFile);
        ASSERT_NE(reloaded.FindShape(1)->FindProperty("my \"odd\"\tname\n"), nullptr);
        EXPECT_EQ(reloaded.FindShape(1)->FindProperty("my \"odd\"\tname\n")->text, inFile);
        EXPECT_EQ(SaveDiagramToText(reloaded), saved);
        // Each of the three texts holding them counts.
        EXPECT_EQ(controls ? std::vector<std::string>{"9 control characters were saved as \"\xEF\xBF\xBD\": XML files "
                                                      "cannot hold them."}
                           : std::vector<std::string>{},
                  warnings);
        // Compared with the original text and not with inFile, because this form has to keep the
        // control characters.
        EXPECT_EQ(LoadDiagramFromText(SaveChartToText(diagram)).FindShape(1)->BlockText(), text);
    }
    // Files that hold them as references still load.
    const Diagram old = LoadDiagramFromText("<canvas><chart>" + std::string("<object type=\"LogicShape\">") +
                                            "<property name=\"id\" type=\"long\">1</property>"
                                            "<property name=\"string\" type=\"string\">a&#x1;b</property></object>"
                                            "</chart></canvas>");
    // The literal is split in two because a hexadecimal escape runs on as far as it can: with the
    // b attached it would be read as the single character 0x1b.
    EXPECT_EQ(old.FindShape(1)->BlockText(),
              "a\x01"
              "b");
}

TEST(DiagramWriteTest, NumbersUseAPointWhateverTheLocale) {
    // Under such a locale the C library's conversions read "0.8" as 0 and write a comma. The
    // fixture with fractional zoom and radius shows the reading side, and the comparison of the
    // saved text shows the writing side.
    vexan_test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale installed";
    const Diagram diagram = LoadDiagram(kFixtures + "nogrid_zoom.ea4");
    EXPECT_DOUBLE_EQ(diagram.Settings().scale, 0.8);
    EXPECT_DOUBLE_EQ(diagram.FindShape(1)->Radius(), 8.5);
    EXPECT_EQ(SaveDiagramToText(diagram), OurFormOf(Fixture("nogrid_zoom.ea4")));
}

// The library on 64-bit Linux reads halign, valign and dock_point as 8 bytes over 4-byte
// members: only this order of properties leaves every value as written there.
TEST(DiagramWriteTest, AlignmentAndDockPointsComeInTheOrderTheLibraryReadsRight) {
    Diagram diagram;
    const ShapeId block = diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, "B", "block.name=B", {0, 0})).Id();
    const ShapeId note = diagram.AddShape(Shape::NewNote("note", {200, 0})).Id();
    Shape arrow = Shape::NewArrow(block, note);
    // Uses a value other than 0, because a dock point of 0 is left out and there would be no order
    // to check.
    arrow.SetProperty(vexan::StoredProperty{"dock_point", "long", "2", {}});
    diagram.AddShape(std::move(arrow));
    const std::string text = SaveDiagramToText(diagram);

    // The property names of each object in the order written.
    std::vector<std::vector<std::string>> objects;
    for (const std::string& line : Lines(text)) {
        // Opens a new list at each object tag without following the closing tags, so a property
        // that comes after a nested object would be put down to that nested object.
        if (line.find("<object type=\"") != std::string::npos) objects.emplace_back();
        const size_t name = line.find("<property name=\"");
        // The search text has 16 characters, so the name starts 16 further on and runs to the next
        // quote: a line for "id" gives a name of length 2.
        if (name != std::string::npos && !objects.empty())
            objects.back().push_back(line.substr(name + 16, line.find('"', name + 16) - name - 16));
    }
    // Gives false when either name is missing, so the checks below prove that both properties were
    // written as well as their order.
    auto before = [](const std::vector<std::string>& names, const char* first, const char* second) {
        const auto a = std::find(names.begin(), names.end(), first), b = std::find(names.begin(), names.end(), second);
        return a != names.end() && b != names.end() && a < b;
    };
    int shapes = 0, arrows = 0;
    for (const auto& names : objects) {
        if (std::count(names.begin(), names.end(), "relative_position") == 0) continue;  // an arrow head
        ++shapes;
        EXPECT_EQ(1, std::count(names.begin(), names.end(), "custom_dock_point"));  // written though it is -3
        // A source marks an arrow. Boxes are checked for their alignment order, arrows for the
        // place of the dock point.
        if (std::count(names.begin(), names.end(), "source") == 0) {
            EXPECT_TRUE(before(names, "valign", "halign"));
            EXPECT_TRUE(before(names, "halign", "custom_dock_point"));
        } else {
            ++arrows;
            EXPECT_TRUE(before(names, "dock_point", "source"));
            EXPECT_TRUE(before(names, "dock_point", "target"));
        }
    }
    // Without these counts the test would pass if the loop had skipped every object.
    EXPECT_EQ(3, shapes);
    EXPECT_EQ(1, arrows);
    EXPECT_NE(std::string::npos, text.find("<property name=\"custom_dock_point\" type=\"int\">-3</property>"));
    EXPECT_EQ(SaveDiagramToText(LoadDiagramFromText(text)), text);
}

TEST(DiagramWriteTest, ACarriedBlockComesBackAsTheSameBlock) {
    ktfx::Block block;
    block.name = "Buy Order";
    block.id = "BuyOrder";
    block.desc = "Opens <a> \"buy\" & more";
    block.type = ktfx::BlockType::OrderBuy;
    // The body, like the description above, holds characters that XML must escape, so the block
    // cannot come back unchanged unless writing and reading agree.
    block.body = {"if (Bars < 10) return;", "trade.Buy(~Lots~);", "~next~"};
    ktfx::Param lots;
    lots.id = lots.name = "Lots";
    lots.type = ktfx::ParamType::Double;
    lots.scope = ktfx::ParamScope::External;
    lots.value = "0.1";
    block.params.push_back(lots);
    const std::string carried = block.ToText();

    Diagram diagram;
    diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, block.name, carried, {0, 0}));
    const Diagram reloaded = LoadDiagramFromText(SaveDiagramToText(diagram));
    EXPECT_EQ(reloaded.FindShape(1)->BlockText(), carried);
    // Goes one step beyond comparing bytes: the text read from the diagram is parsed into a block
    // and written again, which shows that it is still a valid block text.
    EXPECT_EQ(ktfx::Block::FromText(reloaded.FindShape(1)->BlockText()).ToText(), carried);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The skeleton read for generation

// Roles, ids, block texts and arrows as generation sees them.
std::string Describe(const ktfx::GenerationInput& input) {
    // Writes a line per shape with the role number, the id and the block text in brackets, then a
    // line per arrow such as "1->2". A shape without a block text gets no brackets, so it stays
    // distinct from one whose block text is empty.
    std::string text;
    for (const auto& shape : input.shapes) {
        text += std::to_string(int(shape.role)) + " " + std::to_string(shape.id);
        if (shape.blockText) text += " [" + *shape.blockText + "]";
        text += "\n";
    }
    for (const auto& arrow : input.arrows)
        text += std::to_string(arrow.source) + "->" + std::to_string(arrow.target) + "\n";
    return text;
}

TEST(DiagramSkeletonTest, APlainFileReadsAsItsLoadedDiagramAndAnythingElseIsLeftToTheLoad) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const FixtureCase& c : kFixtureCases) files.emplace_back(c.file, Fixture(c.file));
    for (const BrokenCase& c : BrokenCases()) files.emplace_back(c.name, c.xml);
    // Names the inputs that the skeleton reader has to handle itself. For the others it must
    // return false, which sends the caller to the full load and its errors, warnings and dropped
    // arrows.
    const std::vector<std::string> plain = {
        "basic.ea4", "nogrid_zoom.ea4", "chart_root.ea4", "stored ids renumbered in document order", "free end kept",
        "chart root without attributes", "huge text", "empty accepted list reads as a missing one",
        "text cut at a NUL reference before a child", "unknown classes and elements",
        // repairs of geometry only: generation reads the same
        "negative and huge numbers"};
    for (const auto& [name, xml] : files) {
        SCOPED_TRACE(name);
        DiagramSkeleton skeleton;
        const bool read = ReadDiagramSkeletonFromText(xml, skeleton);
        // Works in both directions: refusing a listed input fails, and so does accepting one that
        // is not listed.
        EXPECT_EQ(read, std::find(plain.begin(), plain.end(), name) != plain.end());
        if (!read) continue;
        const Diagram diagram = LoadDiagramFromText(xml);
        // The full load is the reference. Ids, roles, block texts and arrows must agree, or
        // generation would depend on which reader was used.
        EXPECT_EQ(Describe(ktfx::GenerationInputOf(skeleton)), Describe(ktfx::GenerationInputOf(diagram)));
        // Read in pieces as from a file, every tag and reference split somewhere.
        for (const size_t piece : {1, 7, 64}) {
            DiagramSkeleton pieces;
            ASSERT_TRUE(ReadDiagramSkeletonFromText(xml, pieces, piece)) << piece;
            // Comparing with the skeleton read in one go is enough, as that one has just been
            // matched against the loaded diagram.
            EXPECT_EQ(Describe(ktfx::GenerationInputOf(pieces)), Describe(ktfx::GenerationInputOf(skeleton)));
        }
    }
}

// The skeleton reads a strict subset of XML. Texts in every form the parser converts read as the
// load reads them; constructs it does not read are left to the load, which reads them right.
TEST(DiagramSkeletonTest, TextsReadAsTheLoadReadsThemAndUnusualXmlIsLeftToTheLoad) {
    // Takes its text by value because the replacement works in place.
    const auto WithCrLf = [](std::string text) {
        ktco::ReplaceAll(text, "\n", "\r\n");
        return text;
    };
    // Must be identical to the first line that Canvas writes: several cases cut that line off by
    // this length to put something else in its place.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Puts the text into the property that holds a block's text, unescaped, so the cases decide
    // themselves which XML constructs it contains.
    const auto withText = [&](const std::string& text) {
        return Canvas(Block(1, "<property name=\"string\" type=\"string\">" + text + "</property>"));
    };
    // XML turns a raw CR LF or a lone CR into LF but keeps a CR given as a character reference, so
    // the first two cases yield different line ends. The flag says whether the skeleton reader
    // handles the input; a false one has to be refused, even if it is valid XML such as a comment
    // or a section of character data.
    const struct {
        const char* name;
        std::string xml;
        bool plain;
    } cases[] = {
        {"escaped CR LF lines", withText("a=1&#xD;\nb=&lt;&gt;&amp;&apos;&quot;&#xD;\n"), true},
        {"raw CR LF and lone CR become LF", withText("a=1\r\nb=2\rc=3"), true},
        {"character references", withText("x=&#233;&#x20AC;&#x1F600;&#9;&#10;"), true},
        {"blank runs around a child are dropped", withText(" \n <item>no</item>body=1<b/>  \n"), true},
        {"leading blanks of a text are kept", withText("  a=1"), true},
        {"single quotes and spaces in tags",
         declaration + "<canvas ><chart\n><object type='LogicShape' ><property name = 'id'>1</property>"
                       "<property name='string' type='string'>a=1</property ></object></chart></canvas >\n",
         true},
        {"'>' inside attribute values",
         Canvas("<object type=\"LogicShape\" note='>' x=\"a>b\"><property name=\"id\" n=\">\">1</property>"
                "<property name=\"string\">a=1</property></object>"),
         true},
        {"self-closing elements", Canvas(Block(1, "<property name=\"string\"/>") + "<x a=\"b\"/>"), true},
        {"no declaration", Canvas(Block(1)).substr(declaration.size()), true},
        {"a file written with CR LF line ends",
         WithCrLf(Canvas(Block(1, "<property name=\"string\">a=1\nb=2</property>") + Block(2) + Arrow("1", "2"))),
         true},
        {"Latin-1 declaration",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Canvas(Block(1)).substr(declaration.size()), false},
        {"byte order mark", "\xEF\xBB\xBF" + Canvas(Block(1)), false},
        {"comment", Canvas(Block(1) + "<!-- note -->"), false},
        {"CDATA in a block text", withText("<![CDATA[a=1]]>"), false},
        {"doctype", declaration + "<!DOCTYPE canvas>" + Canvas(Block(1)).substr(declaration.size()), false},
        {"processing instruction", Canvas("<?pi x?>" + Block(1)), false},
        {"unknown entity", withText("a=&nbsp;"), false},
        {"reference to NUL", withText("a=&#0;b"), false},
        {"raw NUL", withText(std::string("a=\0b", 4)), false},
        {"text after the root", Canvas(Block(1)) + "x", false},
        {"second root", Canvas(Block(1)) + "<canvas/>", false},
        {"mismatched end tag", declaration + "<canvas><chart></chart></canvass>", false},
        {"unclosed root", declaration + "<canvas><chart></chart>", false},
        {"escaped class name", Canvas("<object type=\"Logic&#83;hape\"/>"), false},
        {"attributes run together", declaration + "<canvas a=\"1\"b=\"2\"></canvas>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramSkeleton skeleton;
        const bool read = ReadDiagramSkeletonFromText(c.xml, skeleton);
        EXPECT_EQ(read, c.plain);
        for (const size_t piece : {1, 5}) {
            DiagramSkeleton pieces;
            // The answer must not depend on where the input is split, for refused inputs as well
            // as for accepted ones.
            EXPECT_EQ(ReadDiagramSkeletonFromText(c.xml, pieces, piece), read) << piece;
            if (read) {
                EXPECT_EQ(Describe(ktfx::GenerationInputOf(pieces)), Describe(ktfx::GenerationInputOf(skeleton)));
            }
        }
        // Refused inputs end here, as some of them, such as the mismatched end tag, are not
        // well-formed and have no diagram to compare with.
        if (!read) continue;
        const Diagram diagram = LoadDiagramFromText(c.xml);
        EXPECT_EQ(Describe(ktfx::GenerationInputOf(skeleton)), Describe(ktfx::GenerationInputOf(diagram)));
    }
}
