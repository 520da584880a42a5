#pragma once

#include <vector>

namespace vexan_test {

// Reads a rectangle of the X display named by DISPLAY as RGB bytes, row by row.
bool GrabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb);

}  // namespace vexan_test
