#pragma once

// GUI tests: what the screen shows of a window, saved as a PNG in the test's artefact folder
// (VEXAN_ARTEFACT_DIR) so that a person can look at it.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <string>

namespace vexan_test {

// zoom > 1 enlarges the picture pixel for pixel, for looking at one-pixel frames.
inline void SaveWindowPicture(wxWindow* window, const std::string& name, int zoom = 1) {
    window->Refresh();
    window->Update();
    for (int i = 0; i < 20; ++i) {  // the display server shows the repaint a little later
        wxYield();
        wxMilliSleep(20);
    }
    const wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    if (zoom > 1) image.Rescale(rect.width * zoom, rect.height * zoom, wxIMAGE_QUALITY_NEAREST);
    EXPECT_TRUE(image.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/" + name, wxBITMAP_TYPE_PNG))
        << rect.width << "x" << rect.height;
}

}  // namespace vexan_test
