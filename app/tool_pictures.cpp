/*
 * Paints small pictures with drawing commands and returns them as bitmaps with a transparent
 * background. Both public functions hand a drawing lambda to Picture, which prepares the canvas,
 * runs the lambda and then turns the background colour into a mask. Coordinates are plain pixels
 * on a canvas of 16 by 15, or 32 by 32 for the window icon, so a change of size means redrawing
 * the shapes.
 */
#include "app/tool_pictures.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace vexan {

namespace {

const wxColour kInk(40, 60, 110);
const wxColour kAccent(60, 140, 70);
const wxColour kFill(200, 215, 245);
// Every pixel left in this colour becomes transparent, so no picture may draw with it.
const wxColour kMaskColour(255, 0, 255);

template <typename Draw>
wxBitmap Picture(int width, int height, Draw draw) {
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the DC's life before the bitmap is read: a bitmap should not be
        // converted while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kMaskColour));
        dc.Clear();
        draw(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    // The bitmap is created with 24 bits and so has no alpha channel; the mask is what makes the
    // background transparent.
    image.SetMaskColour(kMaskColour.Red(), kMaskColour.Green(), kMaskColour.Blue());
    return wxBitmap(image);
}

// Draws a long and a short bar lined up on a common edge, plus a line marking that edge. A
// negative edge means left or top, a positive one right or bottom, and 0 the middle; vertical
// selects the top-to-bottom variants.
void AlignBars(wxDC& dc, bool vertical, int edge) {
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kFill));
    if (!vertical) {
        // The long bar starts at 3 and is 11 wide, the short one is 5 wide. Flush left it also
        // starts at 3, flush right at 3 + 11 - 5 = 9, and centred at 3 + (11 - 5) / 2 = 6.
        const int shortStart = edge < 0 ? 3 : (edge > 0 ? 9 : 6);
        dc.DrawRectangle(3, 3, 11, 4);
        dc.DrawRectangle(shortStart, 9, 5, 4);
        const int line = edge < 0 ? 1 : (edge > 0 ? 15 : 8);
        // The line comes after the bars because in the centred picture it crosses them and would
        // otherwise be covered.
        dc.SetPen(wxPen(kAccent, 1));
        dc.DrawLine(line, 0, line, 15);
    } else {
        // The same sum turned by 90 degrees, with the long bar starting at 2: 2, 2 + 11 - 5 = 8,
        // or 2 + 3 = 5.
        const int shortStart = edge < 0 ? 2 : (edge > 0 ? 8 : 5);
        dc.DrawRectangle(3, 2, 4, 11);
        dc.DrawRectangle(9, shortStart, 4, 5);
        const int line = edge < 0 ? 1 : (edge > 0 ? 14 : 7);
        dc.SetPen(wxPen(kAccent, 1));
        dc.DrawLine(0, line, 16, line);
    }
}

}  // namespace

wxBitmap DrawToolPicture(ToolPicture picture) {
    const int w = 16, h = 15;
    return Picture(w, h, [picture](wxDC& dc) {
        // The default pen and brush for all pictures; a case sets only what differs.
        dc.SetPen(wxPen(kInk));
        dc.SetBrush(wxBrush(kFill));
        switch (picture) {
            case ToolPicture::Generate: {
                dc.SetBrush(wxBrush(kAccent));
                // A value below 100 darkens, so the triangle gets an outline in a deeper shade of
                // its own green.
                dc.SetPen(wxPen(kAccent.ChangeLightness(70)));
                const wxPoint play[] = {{3, 1}, {14, 7}, {3, 13}};
                dc.DrawPolygon(3, play);
                break;
            }
            case ToolPicture::Design: {
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.SetPen(*wxBLACK_PEN);
                const wxPoint arrow[] = {{4, 1}, {4, 12}, {7, 9}, {9, 14}, {11, 13}, {9, 8}, {12, 8}};
                dc.DrawPolygon(7, arrow);
                break;
            }
            case ToolPicture::Rectangle:
            case ToolPicture::TreeBlock:
                dc.DrawRectangle(1, 3, 14, 9);
                break;
            case ToolPicture::TreeUserBlock:
                dc.SetBrush(wxBrush(wxColour(250, 220, 160)));
                dc.DrawRectangle(1, 3, 14, 9);
                break;
            case ToolPicture::RoundRect:
            case ToolPicture::TreeStart:
                dc.SetBrush(wxBrush(wxColour(190, 235, 195)));
                dc.DrawRoundedRectangle(1, 3, 14, 9, 4);
                break;
            case ToolPicture::TreeCategory:
                dc.SetBrush(wxBrush(wxColour(245, 215, 120)));
                dc.DrawRectangle(1, 4, 14, 9);
                // The tab covers rows 2 to 4 and overlaps the body's top row, so the two outlines
                // join into a folder.
                dc.DrawRectangle(1, 2, 6, 3);
                break;
            case ToolPicture::Text: {
                wxFont font(wxFontInfo(11).Bold().Family(wxFONTFAMILY_ROMAN));
                dc.SetFont(font);
                dc.SetTextForeground(kInk);
                // The extent is measured with the font just selected, so SetFont has to come
                // first. A letter 10 pixels wide would start at (16 - 10) / 2 = 3.
                const wxSize size = dc.GetTextExtent("T");
                dc.DrawText("T", (16 - size.x) / 2, (15 - size.y) / 2);
                break;
            }
            case ToolPicture::Line: {
                dc.SetPen(wxPen(kInk, 1));
                // The shaft stops at (12, 3), inside the arrowhead, whose tip at (14, 1) carries
                // the line on.
                dc.DrawLine(3, 12, 12, 3);
                dc.SetBrush(wxBrush(kInk));
                dc.DrawCircle(3, 12, 2);
                const wxPoint head[] = {{14, 1}, {8, 3}, {12, 7}};
                dc.DrawPolygon(3, head);
                break;
            }
            case ToolPicture::AlignLeft:
                AlignBars(dc, false, -1);
                break;
            case ToolPicture::AlignRight:
                AlignBars(dc, false, 1);
                break;
            case ToolPicture::AlignCenter:
                AlignBars(dc, false, 0);
                break;
            case ToolPicture::AlignTop:
                AlignBars(dc, true, -1);
                break;
            case ToolPicture::AlignBottom:
                AlignBars(dc, true, 1);
                break;
            case ToolPicture::AlignMiddle:
                AlignBars(dc, true, 0);
                break;
            case ToolPicture::Grid:
                dc.SetPen(wxPen(kInk));
                // Lines at 1, 5, 9 and 13 in both directions give square cells 4 pixels apart.
                for (int x = 1; x < 16; x += 4) dc.DrawLine(x, 1, x, 14);
                for (int y = 1; y < 15; y += 4) dc.DrawLine(1, y, 14, y);
                break;
        }
    });
}

wxBitmap DrawWindowIcon() {
    return Picture(32, 32, [](wxDC& dc) {
        dc.SetPen(wxPen(kInk, 2));
        dc.SetBrush(wxBrush(wxColour(190, 235, 195)));
        dc.DrawRoundedRectangle(6, 2, 20, 9, 4);
        dc.SetBrush(wxBrush(kFill));
        dc.DrawRectangle(2, 21, 12, 9);
        dc.DrawRectangle(18, 21, 12, 9);
        // Both connectors leave the middle of the upper shape's lower edge, x = 6 + 20 / 2 = 16
        // and y = 2 + 9 = 11. They end at the middle of each lower box's top edge, x = 2 + 6 = 8
        // and 18 + 6 = 24.
        dc.DrawLine(16, 11, 8, 21);
        dc.DrawLine(16, 11, 24, 21);
    });
}

}  // namespace vexan
