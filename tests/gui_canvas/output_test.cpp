// Pictures and print pages of a diagram: sizes, what the pixels show, where the page puts the
// drawing, and that a failed export keeps what was there.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/picture_layout.h"
#include "diagram/ui/canvas_output.h"
#include "diagram/value_text.h"
#include "test_support.h"

using namespace vexan;

namespace {

const Colour kRed{255, 0, 0, 255};
const Colour kBlue{0, 0, 255, 255};

ShapeId AddBlock(Diagram& diagram, Box box, Colour fill) {
    Shape shape(ShapeKind::Logic);
    shape.SetPosition({box.x, box.y});
    shape.SetSize({box.width, box.height});
    shape.SetProperty({"fill", "brush", FormatBrush({fill, 100}), {}});
    return diagram.AddShape(std::move(shape)).Id();
}

// A red block and a blue one joined by an arrow: shapes from 100,50 to 360,230.
Diagram TwoBlocks() {
    Diagram diagram;
    const ShapeId a = AddBlock(diagram, {100, 50, 80, 40}, kRed);
    const ShapeId b = AddBlock(diagram, {300, 200, 60, 30}, kBlue);
    diagram.AddShape(Shape::NewArrow(a, b));
    return diagram;
}

Colour PixelAt(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 255};
}

std::string Show(Colour c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

bool Dark(Colour c) { return c.red < 100 && c.green < 100 && c.blue < 100; }

// A line drawn at a fractional position may leave the darkest pixel beside the exact one.
bool DarkNear(const wxImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Dark(PixelAt(image, x + dx, y + dy))) return true;
    return false;
}

// The smallest rectangle holding every pixel of the colour; empty when there is none.
wxRect Extent(const wxImage& image, Colour colour) {
    wxRect found;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (PixelAt(image, x, y) == colour)
                found = found.IsEmpty() ? wxRect(x, y, 1, 1) : found.Union({x, y, 1, 1});
    return found;
}

class OutputTest : public vexan_test::TempDirTest {
protected:
    struct Shown {
        std::string text, caption;
    };

    // Export as the command runs it, the dialog answered with choice.
    void Export(const Diagram& diagram, double scale, PictureChoice choice) {
        PicturePrompts prompts;
        prompts.chooseFile = [choice] { return choice; };
        prompts.message = [this](const std::string& text, const std::string& caption) {
            shown_.push_back({text, caption});
        };
        ExportPictureWithUI(diagram, scale, prompts);
    }

    std::vector<Shown> shown_;
};

TEST_F(OutputTest, PictureIsTheShapesPlusOneGridCellAndShowsTheBlocksWhereTheyAre) {
    struct Case {
        double scale;
        bool grid;
        int width, height;
    } cases[] = {
        {1.0, true, 280, 200},
        {2.0, true, 560, 400},
        {0.5, true, 140, 100},
        {1.0, false, 280, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.grid ? " grid" : " no grid"));
        Diagram diagram = TwoBlocks();
        diagram.Settings().SetGrid(c.grid);
        const std::string path = Path("chart.bmp");
        ASSERT_TRUE(WritePicture(diagram, c.scale, path, PictureType::Bmp));
        const wxImage picture(path, wxBITMAP_TYPE_BMP);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);

        // The picture starts one cell left of and above the red block, at 90,40.
        auto px = [&](double x, double y) { return wxPoint(int((x - 90) * c.scale), int((y - 40) * c.scale)); };
        auto at = [&](double x, double y) { return PixelAt(picture, px(x, y).x, px(x, y).y); };
        auto dark = [&](double x, double y) { return DarkNear(picture, px(x, y).x, px(x, y).y); };
        EXPECT_EQ(at(172, 60), kRed) << Show(at(172, 60));  // right of the text "Text"
        EXPECT_EQ(at(354, 225), kBlue) << Show(at(354, 225));
        // Lines a logical pixel wide are whole pixels from scale 1 on; smaller they blend.
        if (c.scale >= 1) {
            EXPECT_TRUE(dark(100, 70)) << "the red block's left border";
            EXPECT_TRUE(dark(330, 200)) << "the blue block's top border";
            EXPECT_FALSE(dark(110, 85)) << "inside the red block, below its text";
            // The arrow runs from centre 140,70 to centre 330,215: at x = 250 it is at y = 154.
            EXPECT_TRUE(dark(250, 154)) << "the arrow";
            EXPECT_FALSE(dark(250, 140)) << "beside the arrow";
        }

        // The first column is a grid line (x = 90) when the grid is shown, background without.
        const Colour edge = PixelAt(picture, 0, 4 * c.scale), inside = PixelAt(picture, 4 * c.scale, 4 * c.scale);
        EXPECT_EQ(edge != inside, c.grid) << Show(edge) << " beside " << Show(inside);
    }
}

// Large pictures are drawn in bands; the bands join without a seam in the shapes or the
// gradient, which spans the whole picture.
// The SVG is the picture's drawing as vectors: the same size, both blocks in their colours
// where the picture has them, the block's text as text, the arrow as a line.
TEST_F(OutputTest, SvgIsThePictureDrawnAsVectors) {
    Diagram diagram = TwoBlocks();
    Shape note = Shape::NewNote("Entry rule", {120, 150});
    diagram.AddShape(std::move(note));
    const std::string path = Path("chart.svg");
    ASSERT_TRUE(WritePicture(diagram, 2.0, path, PictureType::Svg));
    const std::string svg = ReadBytes(path);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    const wxImage picture = DrawPicture(diagram, 2.0);
    const std::string box =
        "viewBox=\"0 0 " + std::to_string(picture.GetWidth()) + " " + std::to_string(picture.GetHeight()) + "\"";
    EXPECT_NE(svg.find(box), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("#FF0000"), std::string::npos) << "the red block";
    EXPECT_NE(svg.find("#0000FF"), std::string::npos) << "the blue block";
    EXPECT_NE(svg.find("Entry rule"), std::string::npos) << "the note's text, as text";
    EXPECT_EQ(svg.find("<image"), std::string::npos) << "no bitmap inside";
}

TEST_F(OutputTest, LargePictureDrawnInBandsHasNoSeams) {
    Diagram diagram;
    AddBlock(diagram, {100, 0, 50, 1980}, kRed);
    AddBlock(diagram, {2400, 1900, 80, 80}, kBlue);
    const wxImage picture = DrawPicture(diagram, 1);
    ASSERT_TRUE(picture.IsOk());
    // From 90,-10 to 2490,1990.
    ASSERT_EQ(picture.GetWidth(), 2400);
    ASSERT_EQ(picture.GetHeight(), 2000);
    for (int y = 40; y < 1985; ++y) ASSERT_EQ(PixelAt(picture, 45, y), kRed) << "row " << y;
    // Column 5 lies between grid lines: the gradient only darkens its red and raises its blue.
    Colour above = PixelAt(picture, 5, 5);
    for (int y = 5; y < 2000; ++y) {
        if (y % 10 == 0 || y % 10 == 1) continue;  // grid rows
        const Colour here = PixelAt(picture, 5, y);
        ASSERT_LE(here.red, above.red) << "row " << y;
        ASSERT_GE(here.blue, above.blue) << "row " << y;
        above = here;
    }
    EXPECT_LT(above.red, PixelAt(picture, 5, 5).red) << "a gradient from top to bottom";
    EXPECT_EQ(PixelAt(picture, 2385, 1985), kBlue);
}

TEST_F(OutputTest, FilterOrExtensionChoosesPngOrBmpAndTheMessageNamesTheFile) {
    struct Case {
        const char* chosen;
        int filter;
        const char* written;
        const char* magic;
    } cases[] = {
        {"a", 0, "a.bmp", "BM"},
        {"b", 1, "b.png", "\x89PNG"},
        {"c.png", 0, "c.png", "\x89PNG"},
        {"d.bmp", 1, "d.bmp", "BM"},
        {"e", 2, "e.svg", "<?xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        shown_.clear();
        Export(TwoBlocks(), 1, {Path(c.chosen), c.filter});
        const std::string bytes = ReadBytes(Path(c.written));
        EXPECT_EQ(bytes.substr(0, std::string(c.magic).size()), c.magic);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, "The chart has been saved to '" + Path(c.written) + "'.");
        EXPECT_EQ(shown_[0].caption, "Vexan");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "b.png", "c.png", "d.bmp", "e.svg"}))
        << "no temporary file left";

    shown_.clear();
    Export(TwoBlocks(), 1, {"", 0});
    EXPECT_TRUE(shown_.empty()) << "cancelled: nothing said";
}

TEST_F(OutputTest, FailedExportSaysSoAndKeepsWhatWasThere) {
    WriteBytes("file", "not a folder");
    const std::string old = WriteBytes("old.bmp", "the user's picture");
    std::filesystem::create_directory(Path("folder.bmp"));
    Diagram tooLarge;
    AddBlock(tooLarge, {0, 0, 20000, 50}, kRed);
    Diagram farAway;
    AddBlock(farAway, {5e8, 5e8, 100, 50}, kRed);

    struct Case {
        const char* what;
        Diagram diagram;
        std::string chosen;
    } cases[] = {
        {"empty diagram", Diagram(), old},
        {"beyond the toolkit's side", tooLarge, old},
        {"far beyond what the painter draws", farAway, old},
        {"folder that is a file", TwoBlocks(), Path("file/chart.bmp")},
        {"a folder in the way", TwoBlocks(), Path("folder.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown_.clear();
        Export(c.diagram, 1, {c.chosen, 0});
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, "Could not create output bitmap.");
        EXPECT_EQ(shown_[0].caption, "Vexan");
        EXPECT_EQ(ReadBytes(old), "the user's picture");
        EXPECT_EQ(Names(), (std::vector<std::string>{"file", "folder.bmp", "old.bmp"}));
    }
}

// The printout drawn onto a black A4 page of 2 pixels a millimetre (margins of 15 mm are 30
// pixels), screen and printer alike at 96 pixels an inch; not IsOk() when it drew nothing.
wxImage PrintedPage(const Diagram& diagram) {
    constexpr int kWidth = 420, kHeight = 594;
    DiagramPrintout printout(diagram, DefaultPageSetup());
    wxBitmap page(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPageSizePixels(kWidth, kHeight);
        printout.SetPageSizeMM(210, 297);
        printout.SetPaperRectPixels(wxRect(0, 0, kWidth, kHeight));
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        if (!printout.OnPrintPage(1)) return wxImage();
    }
    return page.ConvertToImage();
}

TEST_F(OutputTest, PrintoutPlacesTheDrawingByModeAndAlignment) {
    struct Case {
        const char* what;
        int mode, hAlign, vAlign;
        wxRect red;  // where the red block lands
    } cases[] = {
        // Fit to margins: the extent 200 x 100 becomes 360 x 180; it fills the width.
        {"fit to margins, centred", 2, 2, 2, {210, 297, 180, 90}},
        {"fit to margins, top", 2, 2, 1, {210, 120, 180, 90}},
        {"fit to margins, bottom", 2, 2, 3, {210, 474, 180, 90}},
        {"fit to paper, centred", 0, 2, 2, {210, 297, 210, 105}},
        // Map to margins at equal resolutions: 1:1, so both directions show the alignment.
        {"map to margins, centred", 5, 2, 2, {210, 297, 100, 50}},
        {"map to margins, left top", 5, 1, 1, {130, 80, 100, 50}},
        {"map to margins, right bottom", 5, 3, 3, {290, 514, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Diagram diagram;
        AddBlock(diagram, {100, 50, 100, 50}, kRed);
        diagram.Settings().printMode = c.mode;
        diagram.Settings().printHAlign = c.hAlign;
        diagram.Settings().printVAlign = c.vAlign;
        const wxImage image = PrintedPage(diagram);
        ASSERT_TRUE(image.IsOk());
        const wxRect red = Extent(image, kRed);
        // The border covers the fill's edge by a scaled pen width and its blending.
        EXPECT_NEAR(red.x, c.red.x, 3) << red.x << "," << red.y << " " << red.width << "x" << red.height;
        EXPECT_NEAR(red.y, c.red.y, 3);
        EXPECT_NEAR(red.GetRight(), c.red.GetRight(), 6);
        EXPECT_NEAR(red.GetBottom(), c.red.GetBottom(), 6);
        // The drawn extent (from the origin) is white without the print-background style.
        EXPECT_EQ(PixelAt(image, red.x - 5, red.y - 5), (Colour{255, 255, 255, 255}));
    }
}

TEST_F(OutputTest, PrintBackgroundStyleBringsTheCanvasColourOntoThePaper) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "print background" : "white");
        Diagram diagram;
        AddBlock(diagram, {100, 50, 100, 50}, kRed);
        diagram.Settings().style = 499 | 4 | (background ? 1024 : 0);  // plain colour, grid shown
        diagram.Settings().backgroundColour = {0, 200, 0, 255};
        const wxImage image = PrintedPage(diagram);
        ASSERT_TRUE(image.IsOk());
        // Left of the block at 55,25 (fit to margins: 1.8 pixels a unit from 30,207), off the grid.
        const Colour seen = PixelAt(image, 129, 252);
        const Colour expected = background ? Colour{0, 200, 0, 255} : Colour{255, 255, 255, 255};
        EXPECT_EQ(seen, expected) << Show(seen);
        // The row from the margin to the block crosses grid lines only with the background.
        bool gridSeen = false;
        for (int x = 31; x < 205; ++x) gridSeen = gridSeen || PixelAt(image, x, 252) != expected;
        EXPECT_EQ(gridSeen, background);
    }
}

}  // namespace
