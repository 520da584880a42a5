#pragma once

// What an exported picture of the diagram covers and how large it is, and which image type
// and file name a chosen path gets. The wx side (diagram/ui/canvas_output.h) draws and writes it.

#include <optional>
#include <string>

#include "diagram/shape_geometry.h"

namespace vexan {

// The toolkit cannot make bitmaps much beyond this side; larger pictures are refused.
constexpr int kMaxPictureSide = 16000;

// The union of the boxes of all top-level shapes, arrows included (their drawn paths); empty
// when nothing is drawn.
std::optional<Box> ShapesBounds(const Diagram& diagram);

struct PictureLayout {
    Box area;       // logical: the shapes' bounds enlarged by one grid cell on every side
    int width = 0;  // pixels: area x scale, rounded up
    int height = 0;
};

enum class PictureProblem { None, Empty, TooLarge };

// The picture at the scale (<= 0 counts as 1); problem tells why there is none.
PictureLayout LayoutPicture(const Diagram& diagram, double scale, PictureProblem& problem);

enum class PictureType { Bmp, Png, Svg };

// A ".bmp", ".png" or ".svg" ending (any case) decides the type; any other name gets the
// extension of the dialog's filter (0 BMP, 1 PNG, 2 SVG) appended.
std::string PicturePath(const std::string& chosen, int filterIndex, PictureType& type);

// How far from the start of the available length a drawing of the extent goes, per the
// canvas print alignment: 0 none and 1 left/top at the start, 2 centred, 3 right/bottom.
double AlignedOffset(int alignment, double available, double extent);

}  // namespace vexan
