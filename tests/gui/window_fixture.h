/*
 * Runs the real main window against a temporary folder and replaces its dialogs with prepared
 * answers. SetUp redirects XDG_DATA_HOME first, then Start writes the settings file and creates
 * the frame, which takes ownership of the prompts. Messages pass through RecordingPrompts into a
 * list that the fixture owns, so tests can still read it after the window has closed. Tests act
 * through menu events and read the generated source back from the window. TearDown closes the
 * frame before it lets go of the environment and the folder.
 */
#pragma once

// A main window under the virtual display for the tests that build strategies in it: a fresh
// user directory, every message recorded, every question answered yes.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/compile_run.h"
#include "app/main_frame.h"
#include "screen_grab.h"
#include "settings/installed_data.h"
#include "settings/settings.h"
#include "test_support.h"

namespace vexan_test {

class RecordingPrompts : public vexan::UserPrompts {
public:
    explicit RecordingPrompts(std::vector<std::string>& shown) : shown_(shown) {}
    void Message(wxWindow*, const std::string& text, const std::string& caption) override {
        shown_.push_back(caption + ": " + text);
    }
    // Yes/no questions are answered without being recorded, so a count of the recorded texts
    // covers messages and save questions.
    bool Ask(wxWindow*, const std::string&, const std::string&, bool) override { return true; }
    SaveChoice AskToSave(wxWindow*, const std::string& text, const std::string& caption) override {
        shown_.push_back(caption + ": " + text);
        // Declining to save lets a window with a modified diagram close without asking for a file
        // name.
        return SaveChoice::DontSave;
    }
    // Dialogs are answered by modal (Cancel without it); the pickers give what the test set.
    int ShowModal(wxDialog& dialog) override { return modal ? modal(dialog) : static_cast<int>(wxID_CANCEL); }
    std::string OpenFileName(wxWindow*, const std::string&, const std::string&) override { return file; }
    std::vector<std::string> OpenFileNames(wxWindow*, const std::string&, const std::string&) override {
        return files;
    }
    std::string FolderName(wxWindow*, const std::string&, const std::string&) override { return folder; }

    std::function<int(wxDialog&)> modal;
    std::string file;
    std::vector<std::string> files;
    std::string folder;

private:
    std::vector<std::string>& shown_;
};

// Handling one batch of events can queue further ones, hence several rounds.
inline void Settle(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) wxTheApp->Yield(true);
}

// What the screen shows of a window, kept as a PNG in the test artefact folder.
inline void KeepScreenshot(wxWindow* window, const std::string& name) {
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {  // the display server shows the repaint a little later
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    // Clipped to the display, so a window that hangs over the edge yields a smaller picture and
    // one wholly outside is reported as a failure.
    const wxRect rect = window->GetScreenRect().Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    std::vector<unsigned char> rgb;
    if (rect.IsEmpty() || !GrabScreen(rect.x, rect.y, rect.width, rect.height, rgb)) {
        ADD_FAILURE() << "no screenshot of " << name << ": " << rect.width << "x" << rect.height;
        return;
    }
    wxImage image(rect.width, rect.height);
    // The image holds three bytes per pixel, so the grabbed data must be exactly width * height *
    // 3 bytes long.
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    std::filesystem::create_directories(VEXAN_ARTEFACT_DIR);
    EXPECT_TRUE(image.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/" + name, wxBITMAP_TYPE_PNG)) << name;
}

class WindowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        xdg_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", Path("xdg").c_str());
        std::filesystem::create_directories(Path("xdg/vexan"));
    }

    void TearDown() override {
        // A test that closes the window itself sets the pointer to null, and then there is nothing
        // left to close.
        if (frame_) {
            frame_->Close(true);
            // A top-level window is deleted in idle time after closing. Its settings are written
            // on close, so the redirected folder has to last until then.
            wxTheApp->ProcessIdle();
            Settle();
        }
        xdg_.reset();
        TempDirTest::TearDown();
    }

    vexan::MainFrm& Start(vexan::Settings settings = vexan::Settings()) {
        settings.mqCompiler4 = settings.mqCompiler5 = Path("no-compiler");
        settings.outputRootDir = Path("MQL");
        vexan::SaveSettings(settings, Path("xdg/vexan/config6.ini"));
        auto prompts = std::make_unique<RecordingPrompts>(shown_);
        // The plain pointer is taken before ownership moves to the frame, and it is valid as long
        // as the frame lives.
        prompts_ = prompts.get();
        frame_ = new vexan::MainFrm(vexan::ApplicationDirectory(), Path("xdg/vexan"), std::move(prompts));
        frame_->SetSize(0, 0, 1200, 850);
        frame_->Show();
        Settle();
        return *frame_;
    }

    // Generate returns while the compiler runs; most tests want its result.
    void Command(int id, bool waitForCompiler = true) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        if (waitForCompiler) frame_->Compilation().Wait();
    }

    std::string SourceText() const { return std::string(frame_->SourcePane()->GetText().utf8_str()); }

    std::vector<std::string> shown_;
    vexan::MainFrm* frame_ = nullptr;
    RecordingPrompts* prompts_ = nullptr;  // the window's own

private:
    std::unique_ptr<ScopedEnv> xdg_;
};

}  // namespace vexan_test
