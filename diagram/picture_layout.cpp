/*
 * Works out which area of the diagram a picture shows and how many pixels it takes. LayoutPicture
 * widens the result of ShapesBounds by the grid, checks the scaled sides against the limit and
 * only then converts them to int. PicturePath and AlignedOffset are independent helpers without
 * state.
 */
#include "diagram/picture_layout.h"

#include <algorithm>
#include <cmath>

#include "ktco/text.h"

namespace vexan {

namespace {

// Pixels covering the length; the small tolerance keeps 100 x 1.1 from becoming 111.
int PixelsOf(double length) { return int(std::ceil(length - 1e-6)); }

}  // namespace

std::optional<Box> ShapesBounds(const Diagram& diagram) {
    std::optional<Box> all;
    for (const auto& shape : diagram.Shapes()) {
        std::optional<Box> box = shape->Kind() == ShapeKind::Line ? ArrowBox(diagram, *shape) : ShapeBox(*shape);
        // Kept shapes of other classes without a size are not drawn.
        if (shape->Kind() == ShapeKind::Other && !(box->width > 0 && box->height > 0)) continue;
        // The first box found starts the union; an empty one adds nothing.
        if (box) all = all ? Union(*all, *box) : *box;
    }
    return all;
}

PictureLayout LayoutPicture(const Diagram& diagram, double scale, PictureProblem& problem) {
    // NaN fails the first test, infinity the second.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    const std::optional<Box> bounds = ShapesBounds(diagram);
    if (!bounds) {
        problem = PictureProblem::Empty;
        return {};
    }
    const double cellX = std::max(diagram.Settings().gridWidth, 0);
    const double cellY = std::max(diagram.Settings().gridHeight, 0);
    PictureLayout layout;
    // Bounds of 100 x 40 at 50,50 with a 10 x 10 grid give 120 x 60 at 40,40; at scale 2 that is
    // 240 x 120 pixels.
    layout.area = {bounds->x - cellX, bounds->y - cellY, bounds->width + 2 * cellX, bounds->height + 2 * cellY};
    const double width = layout.area.width * scale, height = layout.area.height * scale;
    // Compared before converting, so stored coordinates far out cannot overflow an int.
    if (!(width <= kMaxPictureSide && height <= kMaxPictureSide)) {
        problem = PictureProblem::TooLarge;
        return {};
    }
    // A flat area without a grid margin still gets one pixel.
    layout.width = std::max(PixelsOf(width), 1);
    layout.height = std::max(PixelsOf(height), 1);
    problem = PictureProblem::None;
    return layout;
}

std::string PicturePath(const std::string& chosen, int filterIndex, PictureType& type) {
    if (ktco::EndsWithNoCase(chosen, ".png")) {
        type = PictureType::Png;
        return chosen;
    }
    if (ktco::EndsWithNoCase(chosen, ".bmp")) {
        type = PictureType::Bmp;
        return chosen;
    }
    if (ktco::EndsWithNoCase(chosen, ".svg")) {
        type = PictureType::Svg;
        return chosen;
    }
    // "plan.v2" with filter 1 becomes "plan.v2.png".
    type = filterIndex == 1 ? PictureType::Png : filterIndex == 2 ? PictureType::Svg : PictureType::Bmp;
    return chosen + (type == PictureType::Png ? ".png" : type == PictureType::Svg ? ".svg" : ".bmp");
}

double AlignedOffset(int alignment, double available, double extent) {
    switch (alignment) {
        case 2:
            // Negative when the drawing is larger: 100 available and 140 needed give -20.
            return (available - extent) / 2;
        case 3:
            return available - extent;
        default:
            return 0;
    }
}

}  // namespace vexan
