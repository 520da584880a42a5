// Export, Print, Print preview and Page setup as the main window runs them: the commands'
// dialogs answered through the window's injected functions, the messages read from the
// prompts, the preview kept as a screenshot.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/prntbase.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "diagram/ui/canvas_output.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/value_text.h"
#include "screen_grab.h"
#include "settings/installed_data.h"
#include "settings/settings.h"
#include "test_support.h"
#include "window_fixture.h"

namespace vexan {
namespace {

namespace fs = std::filesystem;

using vexan_test::RecordingPrompts;

// Each test gets a fresh main window over its own temporary data folder. RecordingPrompts writes
// the window's messages into shown_, so a test runs a command and then reads that vector.
class OutputCommandsTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The variable has to cover the window's whole life: it is set before the window is built
        // and released in TearDown after the window is gone.
        xdg_ = std::make_unique<vexan_test::ScopedEnv>("XDG_DATA_HOME", Path("xdg").c_str());
        fs::create_directories(Path("xdg/vexan"));
        SaveSettings(Settings(), Path("xdg/vexan/config6.ini"));
        // The fixture holds a plain pointer because a wxWidgets top-level window is destroyed
        // through Close, not by its creator.
        frame_ = new MainFrm(ApplicationDirectory(), Path("xdg/vexan"), std::make_unique<RecordingPrompts>(shown_));
        frame_->Show();
        for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
    }

    void TearDown() override {
        // A forced Close can't be vetoed, but it only schedules the window for deletion.
        // ProcessIdle carries the deletion out, which must happen before the temporary folder is
        // removed.
        frame_->Close(true);
        wxTheApp->ProcessIdle();
        xdg_.reset();
        TempDirTest::TearDown();
    }

    // ProcessEvent runs the handler synchronously, so files and messages can be checked as soon as
    // this returns. It doesn't look at whether the menu item is enabled; MenuEnabled covers that
    // separately.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
    }

    bool MenuEnabled(int id) {
        // The enabled state is refreshed by update events. Without this call the answer could
        // still describe the document as it was before the last edit.
        frame_->GetMenuBar()->UpdateMenus();
        return frame_->GetMenuBar()->IsEnabled(id);
    }

    // Two red blocks joined by an arrow, as one edit, then saved: shapes from 40,40 to 240,190.
    void DrawAndSave() {
        // The drawing spans 200 by 150: x runs from 40 to 140 + 100 = 240, and y from 40 to 140 +
        // 50 = 190. The picture size expected by the export test rests on these numbers.
        frame_->Document().Edit([](Diagram& diagram) {
            ShapeId ids[2];
            const Box boxes[2] = {{40, 40, 100, 50}, {140, 140, 100, 50}};
            for (int i = 0; i < 2; ++i) {
                Shape block(ShapeKind::Logic);
                block.SetPosition({boxes[i].x, boxes[i].y});
                block.SetSize({boxes[i].width, boxes[i].height});
                block.SetProperty({"fill", "brush", FormatBrush({{255, 0, 0, 255}, 100}), {}});
                // The shape is moved into the diagram, so its id is taken from the stored one. The
                // arrow needs both ids.
                ids[i] = diagram.AddShape(std::move(block)).Id();
            }
            diagram.AddShape(Shape::NewArrow(ids[0], ids[1]));
        });
        // Marks the edit as saved, so a later Modified() can only come from the command under
        // test.
        frame_->Document().Saved(Path("chart.ea4"));
    }

    // Neither modified nor a step more in the history: one Undo still empties the diagram.
    void ExpectDocumentUntouched() {
        // Call this last, and only after a single edit, since it undoes the drawing. CanRedo is
        // read before Undo, because Undo itself creates a redo step.
        DiagramDocument& document = frame_->Document();
        EXPECT_FALSE(document.Modified());
        EXPECT_FALSE(document.CanRedo());
        ASSERT_TRUE(document.Undo());
        EXPECT_TRUE(document.Get().Shapes().empty());
        EXPECT_FALSE(document.CanUndo());
    }

    std::unique_ptr<vexan_test::ScopedEnv> xdg_;
    std::vector<std::string> shown_;
    MainFrm* frame_ = nullptr;
};

TEST_F(OutputCommandsTest, ExportNeedsShapesAndWritesThePictureAtTheCanvasScale) {
    EXPECT_FALSE(MenuEnabled(MainFrm::ID_EXPORT_BMP));
    EXPECT_FALSE(MenuEnabled(wxID_PRINT));
    EXPECT_FALSE(MenuEnabled(wxID_PREVIEW));
    EXPECT_TRUE(MenuEnabled(wxID_PRINT_SETUP));
    DrawAndSave();
    EXPECT_TRUE(MenuEnabled(MainFrm::ID_EXPORT_BMP));
    EXPECT_TRUE(MenuEnabled(wxID_PRINT));
    EXPECT_TRUE(MenuEnabled(wxID_PREVIEW));

    frame_->Canvas()->SetScale(2);
    int asked = 0;
    frame_->choosePictureFile = [&](wxWindow* parent) {
        ++asked;
        EXPECT_EQ(parent, frame_);
        // The path has no extension. With this choice the command appends ".png", as the message
        // and the file loaded below show.
        return PictureChoice{Path("picture"), 1};
    };
    Command(MainFrm::ID_EXPORT_BMP);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown_,
              std::vector<std::string>{"Vexan: The chart has been saved to '" + Path("picture.png") + "'."});
    const wxImage picture(Path("picture.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    // The picture is 20 units larger than the drawing each way, then scaled by 2: 220 * 2 = 440
    // wide and 170 * 2 = 340 high.
    EXPECT_EQ(picture.GetWidth(), (200 + 20) * 2);
    EXPECT_EQ(picture.GetHeight(), (150 + 20) * 2);
    ExpectDocumentUntouched();
}

TEST_F(OutputCommandsTest, PrintUsesThePageSetupChosenBeforeAndReportsAFailedPrinter) {
    DrawAndSave();
    EXPECT_EQ(frame_->PageSetup().GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(frame_->PageSetup().GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(frame_->PageSetup().GetMarginBottomRight(), wxPoint(15, 15));

    // The setup is changed in place through the reference. The print command must later receive
    // these same values, not the defaults checked above.
    frame_->setupPage = [](wxWindow*, wxPageSetupDialogData& setup) {
        setup.SetMarginTopLeft(wxPoint(25, 20));
        setup.GetPrintData().SetOrientation(wxLANDSCAPE);
    };
    Command(wxID_PRINT_SETUP);

    std::vector<wxPoint> margins;
    // Captured by reference, so the same runPrinter reports success on the first print and failure
    // on the second.
    bool works = true;
    frame_->runPrinter = [&](wxWindow*, wxPrintout& printout, wxPageSetupDialogData& setup) {
        EXPECT_NE(dynamic_cast<DiagramPrintout*>(&printout), nullptr);
        EXPECT_EQ(setup.GetPrintData().GetOrientation(), wxLANDSCAPE);
        margins.push_back(setup.GetMarginTopLeft());
        return works;
    };
    Command(wxID_PRINT);
    EXPECT_TRUE(shown_.empty());
    works = false;
    Command(wxID_PRINT);
    EXPECT_EQ(margins, (std::vector<wxPoint>{{25, 20}, {25, 20}}));
    EXPECT_EQ(shown_, std::vector<std::string>{"Message: ERROR. The chart could not be printed."});
    ExpectDocumentUntouched();
}

TEST_F(OutputCommandsTest, PreviewShowsTheChartOnThePageAndCloses) {
    DrawAndSave();
    Command(wxID_PREVIEW);
    // The command returns no pointer to the preview, so it is looked up among the open top-level
    // windows.
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<wxPreviewFrame*>(window)) preview = found;
    ASSERT_NE(preview, nullptr) << (shown_.empty() ? "no message" : shown_.front());
    EXPECT_EQ(preview->GetTitle(), "Print preview");
    EXPECT_FALSE(frame_->IsEnabled()) << "the preview keeps the window from edits meanwhile";

    // GTK paints on its frame clock: let it run a few frames before the grab.
    preview->Raise();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    const wxRect rect = preview->GetScreenRect();
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(vexan_test::GrabScreen(rect.x, rect.y, rect.width, rect.height, rgb));
    wxImage shot(rect.width, rect.height);
    // The grab must hold three bytes per pixel in row order, which is the layout of wxImage's own
    // buffer.
    std::copy(rgb.begin(), rgb.end(), shot.GetData());
    fs::create_directories(VEXAN_ARTEFACT_DIR);
    shot.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/print_preview.png", wxBITMAP_TYPE_PNG);
    // The red blocks show on the page: the window shows nothing else that red.
    int red = 0;
    // Thresholds allow for blended edges: (255, 0, 0) counts, while white fails on its green
    // value. The i + 2 bound keeps each triple inside the buffer.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) red += rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
    EXPECT_GT(red, 100);

    preview->Close(true);
    // Closing only schedules the deletion; the idle pass and the yields let it finish before the
    // window list is searched again.
    wxTheApp->ProcessIdle();
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
    for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<wxPreviewFrame*>(window), nullptr);
    EXPECT_TRUE(frame_->IsEnabled());
    EXPECT_TRUE(shown_.empty());
    ExpectDocumentUntouched();
}

}  // namespace
}  // namespace vexan
