#pragma once

#include <wx/bitmap.h>

namespace vexan {

// The main toolbar's own pictures (16 by 15) and the window icon, drawn at start-up so that
// the program ships no image files.
enum class ToolPicture {
    Generate,
    Design,
    Rectangle,
    RoundRect,
    Text,
    Line,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignMiddle,
    AlignCenter,
    Grid,
    TreeStart,
    TreeBlock,
    TreeCategory,
    TreeUserBlock,
};

wxBitmap DrawToolPicture(ToolPicture picture);
wxBitmap DrawWindowIcon();

}  // namespace vexan
