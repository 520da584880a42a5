#pragma once

// Helpers shared by the tests that build real windows (run under xvfb-run).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <string>

namespace vexan_test {

// The one hidden application of a GUI test process; the tests make their own windows.
class GuiTestApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};

// A failed toolkit assertion fails the running test instead of opening a dialog nobody closes.
inline void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                         const wxString& message) {
    ADD_FAILURE_AT(file.ToStdString().c_str(), line)
        << "wx assertion in " << function << ": " << condition << " " << message;
}

// What the screen shows of a window, saved as a PNG in the test's artefact folder
// (VEXAN_ARTEFACT_DIR) so that a person can look at it.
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

// A mouse event at a point of the window, handled as if the user had pressed there.
inline void SendMouse(wxWindow* window, wxEventType type, const wxPoint& at, bool ctrl = false) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_x = at.x;
    event.m_y = at.y;
    event.SetControlDown(ctrl);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Starts the toolkit (the main of each GUI test implements GuiTestApp); false, after saying
// why, when there is no display.
inline bool StartToolkit(int& argc, char** argv) {
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "Cannot start the window system (no display? run under xvfb-run -a).\n");
        return false;
    }
    wxSetAssertHandler(FailOnAssert);
    return true;
}

inline int StopToolkit(int exitCode) {
    wxTheApp->OnExit();
    wxEntryCleanup();
    return exitCode;
}

}  // namespace vexan_test
