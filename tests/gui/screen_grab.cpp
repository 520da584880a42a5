/*
 * Copies a rectangle of the root window into a byte vector, over a display connection that is
 * opened and closed within the one call.
 */
#include "screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vexan_test {

bool GrabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image) {
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        size_t at = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                // The shifts take a pixel laid out with red highest and blue lowest: 0x336699
                // becomes the bytes 0x33, 0x66, 0x99.
                rgb[at++] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
                rgb[at++] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
                rgb[at++] = static_cast<unsigned char>(pixel & 0xFF);
            }
        XDestroyImage(image);
    }
    // Reached with or without an image; without one, rgb keeps its earlier content.
    XCloseDisplay(display);
    return image != nullptr;
}

}  // namespace vexan_test
