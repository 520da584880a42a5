/*
 * Turns a diagram into a BMP, PNG or SVG file, a printed page or a print preview. Both picture
 * routes ask LayoutPicture for the area and pixel size and then hand a device context to DrawBand:
 * DrawPicture calls it strip by strip and joins the strips into one image, while WriteSvg calls it
 * once for the whole area. WritePicture picks the route, writes under a temporary name and renames
 * that over the target once writing has worked. On paper, DiagramPrintout scales and aligns its
 * own copy of the diagram, and the preview creates two such printouts, one for the screen and one
 * for the printer.
 */
#include "diagram/ui/canvas_output.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "diagram/ui/shape_painter.h"

namespace vexan {

const char* const kPictureFilter =
    "BMP Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|SVG Files, drawn as vectors (*.svg)|*.svg";

namespace {

constexpr long kCanvasPrintBackground = 1024;
// A picture is drawn in bands of at most this many pixels, so only the image itself is held
// whole.
constexpr long kBandPixels = 1L << 20;
// Texts and arrow heads reach a little beyond the boxes.
constexpr double kReach = 50;
// The painter leaves out what lies beyond this distance from the origin; a picture out there
// would come out blank.
constexpr double kPainterReach = 100000;

// One band: the whole background (the gradient spans the picture, not the band), then the
// shapes that reach into the band in the canvas order, arrows last.
void DrawBand(wxDC& dc, const Diagram& diagram, const Box& area, const Box& band) {
    ShapePainter painter(dc);
    painter.DrawBackground(diagram.Settings(), area, true);
    // A shape just outside the band is still drawn, so text that hangs over a band boundary
    // appears in both strips and its two halves meet.
    const Box reach = Grown(band, kReach);
    for (const auto& shape : diagram.Shapes())
        if (shape->Kind() != ShapeKind::Line && Intersects(ShapeBox(*shape), reach))
            painter.DrawShape(diagram, *shape, false);
    // Arrows are collected first and drawn in one call after the blocks, so they lie on top. One
    // without a box is left out.
    std::vector<const Shape*> lines;
    for (const auto& shape : diagram.Shapes()) {
        if (shape->Kind() != ShapeKind::Line) continue;
        const std::optional<Box> box = ArrowBox(diagram, *shape);
        // A level or upright arrow has a box without height or width; growing it by 1 gives the
        // overlap test something to hit.
        if (box && Intersects(Grown(*box, 1), reach)) lines.push_back(shape.get());
    }
    painter.DrawArrows(diagram, lines);
}

}  // namespace

wxImage DrawPicture(const Diagram& diagram, double scale) {
    // Written as a negated comparison so that NaN is caught too; zero, negative and infinite
    // scales also fall back to 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    PictureProblem problem = PictureProblem::None;
    const PictureLayout layout = LayoutPicture(diagram, scale, problem);
    if (problem != PictureProblem::None) return wxImage();
    const Box& area = layout.area;
    // The largest of the four values is the farthest edge on either axis: an area from x = -200 to
    // 3000 counts as 3000.
    if (std::max({-area.x, -area.y, area.Right(), area.Bottom()}) > kPainterReach) return wxImage();
    // The false leaves the pixels uncleared, which works because the loop below copies over all
    // the rows.
    wxImage picture(layout.width, layout.height, false);
    if (!picture.IsOk()) return wxImage();
    // Rows that fit the pixel budget: a width of 2000 gives 1048576 / 2000 = 524 rows. A small
    // picture is one band, and a width above the budget still gets one row, so the loop always
    // moves on.
    const int bandHeight = int(std::clamp(kBandPixels / layout.width, 1L, long(layout.height)));
    wxBitmap bitmap(layout.width, bandHeight, 24);
    if (!bitmap.IsOk()) return wxImage();
    // wxImage keeps three bytes per pixel without padding between rows. The size_t arithmetic
    // keeps the offsets of a large picture from overflowing int.
    const size_t rowBytes = size_t(layout.width) * 3;
    for (int top = 0; top < layout.height; top += bandHeight) {
        const int rows = std::min(bandHeight, layout.height - top);
        {
            // The inner block ends the memory DC before the bitmap is converted, since a bitmap
            // should not be read while it is selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetUserScale(scale, scale);
            // Moves the area's corner to pixel 0 and the band's first row to the top of the
            // bitmap. With area.x = -20 and scale 2 the origin is 40, so x = -20 lands on -40 + 40
            // = 0.
            dc.SetDeviceOrigin(-int(std::lround(layout.area.x * scale)),
                               -int(std::lround(layout.area.y * scale)) - top);
            // Pixel rows go back to diagram units here, because DrawBand compares the band with
            // shape boxes.
            const Box band{layout.area.x, layout.area.y + top / scale, layout.area.width, rows / scale};
            DrawBand(dc, diagram, layout.area, band);
        }
        const wxImage drawn = bitmap.ConvertToImage();
        if (!drawn.IsOk()) return wxImage();
        // The bitmap keeps its full band height in the last round, so just the rows that belong to
        // the picture are copied.
        std::memcpy(picture.GetData() + rowBytes * size_t(top), drawn.GetData(), rowBytes * size_t(rows));
    }
    return picture;
}

namespace {

// The same drawing as the picture, as vectors: any size prints sharp.
bool WriteSvg(const Diagram& diagram, double scale, const wxString& path) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    PictureProblem problem = PictureProblem::None;
    const PictureLayout layout = LayoutPicture(diagram, scale, problem);
    if (problem != PictureProblem::None) return false;
    const Box& area = layout.area;
    if (std::max({-area.x, -area.y, area.Right(), area.Bottom()}) > kPainterReach) return false;
    {
        // The toolkit's SVG writer asks its first, empty brush for a style when the first one
        // is set, and asserts; the answer it gets is the right one, so nobody needs to hear it.
        struct QuietAsserts {
            // Declared before the DC and therefore destroyed after it, so the handler stays off
            // until the DC is gone and comes back on the early return as well.
            wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
            ~QuietAsserts() { wxSetAssertHandler(previous); }
        } quiet;
        wxSVGFileDC dc(path, layout.width, layout.height, 96, "Vexan diagram");
        if (!dc.IsOk()) return false;
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetUserScale(scale, scale);
        dc.SetDeviceOrigin(-int(std::lround(area.x * scale)), -int(std::lround(area.y * scale)));
        // The band is the whole area, as vectors need no pixel buffer to be kept small.
        DrawBand(dc, diagram, area, area);
    }
    // Looked at after the block above, because the DC finishes its file when it is destroyed. A
    // missing or empty file counts as failure.
    return wxFileExists(path) && wxFileName::GetSize(path) > 0;
}

}  // namespace

bool WritePicture(const Diagram& diagram, double scale, const std::string& path, PictureType type) {
    if (type == PictureType::Svg) {
        if (path.empty()) return false;
        wxLogNull quiet;
        const wxString target = wxString::FromUTF8(path);
        // The process id keeps two running programs that export to the same target from sharing a
        // temporary file. Staying in the target's folder keeps the rename within one file system.
        const wxString temporary = wxString::Format("%s.%lu.tmp", target, wxGetProcessId());
        // The rename runs only if writing succeeded, and its last argument lets it replace an
        // existing target.
        const bool written = WriteSvg(diagram, scale, temporary) && wxRenameFile(temporary, target, true);
        if (!written && wxFileExists(temporary)) wxRemoveFile(temporary);
        return written;
    }
    const wxImage picture = DrawPicture(diagram, scale);
    if (!picture.IsOk() || path.empty()) return false;
    // The caller tells the user; the toolkit's own log boxes would say it a second time.
    wxLogNull quiet;
    // wxImage has a BMP handler from the start but needs one for PNG. It takes ownership of the
    // new handler, and later calls find it registered.
    if (type == PictureType::Png && !wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString target = wxString::FromUTF8(path);
    const wxString temporary = wxString::Format("%s.%lu.tmp", target, wxGetProcessId());
    // The format is passed explicitly because the temporary name ends in .tmp and says nothing
    // about it.
    const bool written =
        picture.SaveFile(temporary, type == PictureType::Png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP) &&
        wxRenameFile(temporary, target, true);
    if (!written && wxFileExists(temporary)) wxRemoveFile(temporary);
    return written;
}

PictureChoice AskPictureFile(wxWindow* parent) {
    wxFileDialog dialog(parent, "Export canvas to BMP...", wxGetCwd(), wxEmptyString, kPictureFilter, wxFD_SAVE,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return {};
    return {std::string(dialog.GetPath().utf8_str()), dialog.GetFilterIndex()};
}

void ExportPictureWithUI(const Diagram& diagram, double scale, const PicturePrompts& prompts) {
    const PictureChoice choice = prompts.chooseFile();
    if (choice.path.empty()) return;
    PictureType type = PictureType::Bmp;
    // PicturePath receives type by reference, so it must run before WritePicture. The message
    // names the path it returns, which need not be the one typed.
    const std::string path = PicturePath(choice.path, choice.filterIndex, type);
    if (WritePicture(diagram, scale, path, type))
        prompts.message("The chart has been saved to '" + path + "'.", "Vexan");
    else
        prompts.message("Could not create output bitmap.", "Vexan");
}

wxPageSetupDialogData DefaultPageSetup() {
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxPageSetupDialogData setup(print);
    setup.SetPaperId(wxPAPER_A4);
    setup.SetMarginTopLeft(wxPoint(15, 15));
    setup.SetMarginBottomRight(wxPoint(15, 15));
    return setup;
}

// Both arguments are copied into members, so neither has to outlive the printout.
DiagramPrintout::DiagramPrintout(const Diagram& diagram, const wxPageSetupDialogData& pageSetup)
    : wxPrintout("Chart"), diagram_(diagram), pageSetup_(pageSetup) {}

void DiagramPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectedFrom, int* selectedTo) {
    *minPage = *maxPage = *selectedFrom = *selectedTo = 1;
}

bool DiagramPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || page != 1) return false;
    const CanvasSettings& settings = diagram_.Settings();
    // The extent runs from the origin to the bottom-right of the shapes.
    const std::optional<Box> bounds = ShapesBounds(diagram_);
    // The limit of 1e6 is applied before the conversion, so a far-off shape cannot overflow int.
    // An empty diagram, or one wholly left of or above the origin, becomes 1 by 1, which leaves
    // the fitting a size to divide by. A right edge of 812.3 gives 813.
    const wxSize extent(std::max(int(std::ceil(bounds ? std::min(bounds->Right(), 1e6) : 1.0)), 1),
                        std::max(int(std::ceil(bounds ? std::min(bounds->Bottom(), 1e6) : 1.0)), 1));
    wxRect available;
    // The Fit calls scale the extent to the chosen area; the MapScreenSize calls keep the size it
    // has on screen. The rectangle is read after the mapping, since its logical units depend on
    // the scale just set.
    switch (settings.printMode) {
        case 0:
            FitThisSizeToPaper(extent);
            available = GetLogicalPaperRect();
            break;
        case 1:
            FitThisSizeToPage(extent);
            available = GetLogicalPageRect();
            break;
        case 3:
            MapScreenSizeToPaper();
            available = GetLogicalPaperRect();
            break;
        case 4:
            MapScreenSizeToPage();
            available = GetLogicalPageRect();
            break;
        case 5:
            MapScreenSizeToPageMargins(pageSetup_);
            available = GetLogicalPageMarginsRect(pageSetup_);
            break;
        case 6:
            MapScreenSizeToDevice();
            available = GetLogicalPageRect();
            break;
        // Mode 2 and unknown values from a file both fit the diagram inside the page margins.
        default:
            FitThisSizeToPageMargins(extent, pageSetup_);
            available = GetLogicalPageMarginsRect(pageSetup_);
            break;
    }
    // Alignment is worked out in the same logical units as the extent and added to the corner of
    // the available area, which need not be at zero.
    OffsetLogicalOrigin(available.x + int(AlignedOffset(settings.printHAlign, available.width, extent.x)),
                        available.y + int(AlignedOffset(settings.printVAlign, available.height, extent.y)));
    PaintView view;
    view.background = (settings.style & kCanvasPrintBackground) != 0;
    ShapePainter(*dc).Draw(diagram_, view, Box{0, 0, double(extent.x), double(extent.y)});
    return true;
}

bool PrintDiagram(wxWindow* parent, wxPrintout& printout, wxPageSetupDialogData& pageSetup) {
    wxPrintDialogData data(pageSetup.GetPrintData());
    wxPrinter printer(&data);
    const bool printed = printer.Print(parent, &printout, true);
    // Copied back whatever the result, so choices made in the dialog survive a print that failed.
    pageSetup.SetPrintData(printer.GetPrintDialogData().GetPrintData());
    // Print also returns false on cancel; the last error tells the two apart, so a cancelled print
    // yields true.
    return printed || wxPrinter::GetLastError() != wxPRINTER_ERROR;
}

void AskPageSetup(wxWindow* parent, wxPageSetupDialogData& pageSetup) {
    wxPageSetupDialog dialog(parent, &pageSetup);
    if (dialog.ShowModal() == wxID_OK) pageSetup = dialog.GetPageSetupDialogData();
}

wxPreviewFrame* ShowPrintPreview(wxWindow* parent, const Diagram& diagram, const wxPageSetupDialogData& pageSetup) {
    wxPrintDialogData data(pageSetup.GetPrintData());
    // The preview owns both printouts and deletes them: the first is shown, the second is used
    // when the user prints from the preview window.
    auto* preview =
        new wxPrintPreview(new DiagramPrintout(diagram, pageSetup), new DiagramPrintout(diagram, pageSetup), &data);
    if (!preview->IsOk()) {
        delete preview;
        return nullptr;
    }
    // Tall enough for a whole page: most of the display's height, the page zoomed to fit it.
    const wxRect display = wxGetClientDisplayRect();
    // A display 1080 high gives a frame of 972 by 777; the width never exceeds the display.
    const int height = std::max(500, display.height * 9 / 10);
    const int width = std::min(display.width, std::max(600, height * 4 / 5));
    // From here the frame is responsible for the preview and deletes it when it closes.
    auto* frame = new wxPreviewFrame(preview, parent, "Print preview", wxDefaultPosition, wxSize(width, height));
    frame->Centre(wxBOTH);
    // Builds the preview canvas and its control bar, so it has to come before Show.
    frame->Initialize();
    int pageWidth = 0, pageHeight = 0;
    preview->GetPrintout()->GetPageSizeMM(&pageWidth, &pageHeight);
    const wxSize ppi = frame->FromDIP(wxSize(96, 96));
    if (pageHeight > 0) {
        // An A4 page of 297 mm at 96 pixels per inch is about 1122 pixels high. In a frame of 972
        // that leaves (972 - 140) * 100 / 1122, a zoom of 74 percent.
        const double pagePixels = pageHeight / 25.4 * ppi.y;
        preview->SetZoom(std::clamp(int((height - 140) * 100 / pagePixels), 10, 100));
    }
    frame->Show();
    return frame;
}

}  // namespace vexan
