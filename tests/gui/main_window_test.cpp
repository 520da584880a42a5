// The main window in a real (virtual) display: start-up, settings, documents, modes and
// Generate, driven with command events. Every question the window asks is answered by
// ScriptedPrompts, which also records what the user would have read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/aboutdlg.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/block_palette.h"
#include "app/compile_run.h"
#include "app/main_frame.h"
#include "app/test_run.h"
#include "app/test_run_dialog.h"
#include "app/test_run_pane.h"
#include "app/output_panes.h"
#include "app/options_dialog.h"
#include "app/shell_rules.h"
#include "diagram/diagram_file.h"
#include "diagram/shape_geometry.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/new_diagram_dialog.h"
#include "diagram/ui/shape_painter.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "screen_grab.h"
#include "settings/installed_data.h"
#include "settings/settings.h"
#include "fake_wine.h"
#include "test_support.h"

namespace vexan {
namespace {

namespace fs = std::filesystem;

// Compared for equality in the tests of Close, New, Open and the mode selector, so a change of the
// window's wording has to be made here too.
const std::string kSaveQuestion = "The diagram has unsaved changes. Save them first?";

// One message as the user would have read it; the tests check the caption as well as the text.
struct Shown {
    std::string text;
    std::string caption;
};

// Answers for the window's questions; records the messages.
class ScriptedPrompts : public UserPrompts {
public:
    // Holds both the answers a test prepares and the record of what was asked. The test and the
    // prompts object share it, so answers can be changed while the window is open and the record
    // can still be read after the window is gone.
    struct Script {
        std::vector<Shown> messages;
        std::vector<std::string> dialogs;  // titles of the modal dialogs shown
        // Cancels by default, so a dialog the test did not expect cannot block the run; its title
        // is still recorded in dialogs.
        std::function<int(wxDialog&)> modal = [](wxDialog&) { return wxID_CANCEL; };
        bool answer = true;
        // Save, Don't Save or Cancel: when unset, answer means Don't Save and its opposite Cancel.
        std::optional<UserPrompts::SaveChoice> saveChoice;
        // An empty name plays the part of a file dialog that was cancelled.
        std::string openName;
        std::string saveName;
        std::vector<std::string> offered;  // the items of the last choice asked
        // Counts from 0, so the Detect test uses 2 to take the third item.
        int choice = 0;
    };

    explicit ScriptedPrompts(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    // Runs the script's function in place of the dialog's own event loop. The dialog is built but
    // not on screen, so a test that wants a picture of it has to call Show itself.
    int ShowModal(wxDialog& dialog) override {
        script_->dialogs.push_back(std::string(dialog.GetTitle().utf8_str()));
        return script_->modal(dialog);
    }
    void Message(wxWindow*, const std::string& text, const std::string& caption) override {
        script_->messages.push_back({text, caption});
    }
    // The question is recorded like a message, so the order of questions and error messages can be
    // checked in one list.
    bool Ask(wxWindow*, const std::string& text, const std::string& caption, bool) override {
        script_->messages.push_back({text, caption});
        return script_->answer;
    }
    // A set saveChoice wins over answer. Without one, answer = true means Don't Save, so
    // CloseWindow can get rid of an edited diagram without a file name.
    SaveChoice AskToSave(wxWindow*, const std::string& text, const std::string& caption) override {
        script_->messages.push_back({text, caption});
        if (script_->saveChoice) return *script_->saveChoice;
        return script_->answer ? SaveChoice::DontSave : SaveChoice::Cancel;
    }
    // File dialogs leave no entry in messages. A test sees that one was asked only by its effect,
    // such as the path of the document.
    std::string OpenFileName(wxWindow*, const std::string&, const std::string&) override { return script_->openName; }
    std::string SaveFileName(wxWindow*, const std::string&, const std::string&) override { return script_->saveName; }
    int Choose(wxWindow*, const std::string& text, const std::string& caption,
               const std::vector<std::string>& items) override {
        script_->messages.push_back({text, caption});
        script_->offered = items;
        return script_->choice;
    }

private:
    std::shared_ptr<Script> script_;
};

// The screen as the X server holds it (a wxScreenDC on GTK 3 may give stale pixels).
wxImage GrabScreen(const wxRect& rect) {
    // Returns an invalid image when the screen cannot be read, so callers test IsOk before saving
    // it.
    std::vector<unsigned char> rgb;
    if (!vexan_test::GrabScreen(rect.x, rect.y, rect.width, rect.height, rgb)) return wxImage();
    wxImage image(rect.width, rect.height);
    // wxImage holds three bytes for each pixel, red, green and blue without padding. The copy
    // relies on rgb having the same layout and no more than width * height * 3 bytes.
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

// Handling one batch of events can queue another, so the queue is run several times. The argument
// true makes a nested call return quietly instead of raising a complaint.
void Yield() {
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
}

// Runs each test with its own data folder and home directory and at most one main window. A test
// writes settings first if it wants an ordinary start, since without a settings file the window
// opens the Options dialog. After that it calls Start, sends commands, and reads the window and
// the script. Tests that need a second start call CloseWindow in between, because the window
// stores its settings when it closes.
class MainWindowTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The environment has to be in place before a window is built, since the tests expect the
        // window to look for data and for MetaTrader under these paths.
        xdg_ = std::make_unique<vexan_test::ScopedEnv>("XDG_DATA_HOME", Path("xdg").c_str());
        // No MetaTrader of this machine's user takes part.
        fs::create_directories(Path("home"));
        home_ = std::make_unique<vexan_test::ScopedEnv>("HOME", Path("home").c_str());
        winePrefix_ = std::make_unique<vexan_test::ScopedEnv>("WINEPREFIX", nullptr);
        userDir_ = Path("xdg/vexan");
        fs::create_directories(userDir_);
    }

    void TearDown() override {
        // The window goes first: closing it still writes settings below userDir_, which lies in
        // the temporary folder. The environment variables are then given back in the reverse of
        // the order they were set.
        CloseWindow();
        winePrefix_.reset();
        home_.reset();
        xdg_.reset();
        TempDirTest::TearDown();
    }

    std::string ConfigPath() const { return userDir_ + "/config6.ini"; }

    // Having this file is what makes the next start a later one, so even tests that want only
    // defaults write Settings().
    void WriteSettings(const Settings& settings) { SaveSettings(settings, ConfigPath()); }

    MainFrm& Start() {
        script_ = std::make_shared<ScriptedPrompts::Script>();
        return StartWith(script_);
    }

    // Takes a script prepared beforehand, because a first start already shows a dialog while the
    // window is being set up. The script is kept here too, so the test can go on changing the
    // answers.
    MainFrm& StartWith(std::shared_ptr<ScriptedPrompts::Script> script) {
        script_ = std::move(script);
        // Wx deletes top-level windows itself after they close, so the frame is made with new and
        // frame_ does not own it.
        frame_ = new MainFrm(ApplicationDirectory(), userDir_, std::make_unique<ScriptedPrompts>(script_));
        frame_->Show();
        Yield();
        return *frame_;
    }

    // The close sequence; answers its question with OK.
    void CloseWindow() {
        // Tests may close the window themselves; the call from TearDown then finds nothing to do.
        if (!frame_) return;
        // Answers yes to a running compilation and Don't Save to unsaved changes. It does not
        // reset saveChoice, so a test that has set one to something else must change it before it
        // comes here.
        script_->answer = true;
        // The argument false lets the window refuse. A forced close would skip the very questions
        // the tests are about.
        frame_->Close(false);
        // The window is deleted at idle time; do it now so that no old window stays on screen.
        wxTheApp->ProcessIdle();
        Yield();
        // Looks only for the pointer in the list of open windows and never follows it, so the
        // check works after the window has been deleted.
        EXPECT_EQ(std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame_), wxTopLevelWindows.end())
            << "the window is still open";
        frame_ = nullptr;
    }

    // Generate returns while the compiler runs; most tests want its result.
    void Command(int id, bool waitForCompiler = true) {
        // ProcessEvent handles the command before it returns, together with all dialogs the script
        // answers. The checks after a Command therefore see the finished result, except for work
        // that runs in another process.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        if (waitForCompiler) frame_->Compilation().Wait();
    }

    // The tests read field 0 for the general state, 1 for the path of the compiled program, 2 for
    // the mode and 3 for the verdict of a check, generation or test run.
    std::string Status(int field) const { return std::string(frame_->GetStatusBar()->GetStatusText(field).utf8_str()); }
    std::string Title() const { return std::string(frame_->GetTitle().utf8_str()); }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : script_->messages) texts.push_back(shown.text);
        return texts;
    }

    // A start block and two blocks of the library, joined start -> first -> second.
    void DrawThreeBlocks() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks that
        // follow may then fail on an empty diagram.
        DiagramDocument& document = frame_->Document();
        const auto& library = frame_->Library();
        ASSERT_FALSE(library.EventBlockNames().empty());
        ASSERT_GE(library.ActionBlockNames().size(), 2u);
        const std::string start = library.EventBlockNames().front();
        const std::string first = library.ActionBlockNames()[0];
        const std::string second = library.ActionBlockNames()[1];
        const WxTextMeasurer measurer;
        // All five shapes are added in one Edit, so a single Undo takes them away together. On a
        // fresh diagram the blocks get the ids 1, 2 and 3 and the arrows 4 and 5, and many tests
        // use these numbers directly.
        document.Edit([&](Diagram& diagram) {
            const ShapeId a =
                diagram
                    .AddShape(Shape::NewBlock(ShapeKind::RLogic, start, library.BlockText(start), {40, 40}, &measurer))
                    .Id();
            const ShapeId b =
                diagram
                    .AddShape(Shape::NewBlock(ShapeKind::Logic, first, library.BlockText(first), {40, 160}, &measurer))
                    .Id();
            const ShapeId c = diagram
                                  .AddShape(Shape::NewBlock(ShapeKind::Logic, second, library.BlockText(second),
                                                            {40, 280}, &measurer))
                                  .Id();
            // The arrows come last because they need the ids their end blocks received when they
            // were added.
            diagram.AddShape(Shape::NewArrow(a, b));
            diagram.AddShape(Shape::NewArrow(b, c));
        });
    }

    // The window as the user sees it, kept as a test artefact.
    void Screenshot(const std::string& name) { Screenshot(frame_, name); }

    static void Screenshot(wxWindow* window, const std::string& name) {
        // The picture is taken from the screen, so a window lying on top of this one would be
        // photographed instead.
        window->Raise();
        window->Refresh();
        // GTK paints on its frame clock: let it run a few frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        fs::create_directories(VEXAN_ARTEFACT_DIR);
        const wxImage image = GrabScreen(window->GetScreenRect());
        // A screen that cannot be read costs the picture but does not fail the test.
        if (image.IsOk()) image.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    // Gives the test its own copy of a template, which it may overwrite or delete. copy_file
    // throws when the target exists, so a test that asks for the same sample twice has to remove
    // the copy or check for it first.
    std::string Sample(const std::string& name) {
        const std::string copy = Path(name);
        fs::copy_file(ApplicationDirectory() + "/templates/" + name, copy);
        return copy;
    }

    std::unique_ptr<vexan_test::ScopedEnv> xdg_;
    std::unique_ptr<vexan_test::ScopedEnv> home_;
    std::unique_ptr<vexan_test::ScopedEnv> winePrefix_;
    std::string userDir_;
    std::shared_ptr<ScriptedPrompts::Script> script_;
    MainFrm* frame_ = nullptr;
};

TEST_F(MainWindowTest, FirstStartShowsOptionsAndItsOkWritesTheSettings) {
    // Both rounds type the same values into the dialog. After OK they are in the file at once;
    // after Cancel there is no file yet, and the one written on closing must hold the defaults.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        // Without its settings file the second round is a first start again.
        fs::remove(ConfigPath());
        auto script = std::make_shared<ScriptedPrompts::Script>();
        script->modal = [confirm](wxDialog& dialog) {
            auto* options = dynamic_cast<frmOptions*>(&dialog);
            EXPECT_NE(options, nullptr);
            // An ASSERT cannot be used in a function that returns a value, so the lambda records
            // the failure and leaves by hand before the null pointer is used.
            if (!options) return wxID_CANCEL;
            EXPECT_EQ(options->OutputFolder(), kDefaultOutputRootDir);  // the first-start values
            EXPECT_EQ(options->Indentation(), 4);
            options->SetMt4Compiler("/mt4/metaeditor.exe");
            options->SetIndentation(2);
            if (confirm) {
                options->Show();
                Screenshot(options, "options");
                options->Hide();
            }
            return confirm ? wxID_OK : wxID_CANCEL;
        };
        StartWith(script);
        EXPECT_EQ(script->dialogs, std::vector<std::string>{"Options"});
        // Checked while the window is still open, since closing it would write the file in either
        // case.
        EXPECT_EQ(fs::exists(ConfigPath()), confirm);
        if (confirm) {
            const Settings saved = LoadSettings(ConfigPath());
            EXPECT_EQ(saved.mqCompiler4, "/mt4/metaeditor.exe");
            EXPECT_EQ(saved.sourceIndent, 2);
        }
        CloseWindow();  // a cancelled first start gets its file when the window closes
        EXPECT_TRUE(fs::exists(ConfigPath()));
        // Cancel must drop the 2 set in the dialog, so the default of 4 is what gets stored.
        EXPECT_EQ(LoadSettings(ConfigPath()).sourceIndent, confirm ? 2 : 4);
    }
}

TEST_F(MainWindowTest, LaterStartsRestoreModeAndShowNoOptions) {
    Settings settings;
    // Mode 3 differs from the default 0, so the checks below cannot pass on defaults. The selector
    // uses the mode as its index.
    settings.genMode = 3;
    WriteSettings(settings);
    MainFrm& frame = Start();
    EXPECT_TRUE(script_->dialogs.empty());
    EXPECT_EQ(frame.Mode(), 3);
    EXPECT_EQ(Status(2), "Mode: Custom Indicator - MT5");
    EXPECT_EQ(frame.ModeSelector()->GetSelection(), 3);
    EXPECT_EQ(frame.ModeSelector()->GetString(3), "Custom Indicator Generator - MT5");
    EXPECT_EQ(Status(0), "Ready");
    EXPECT_EQ(Title(), "Morvane Vexan 7");
}

TEST_F(MainWindowTest, WindowGeometryAndPaneLayoutSurviveARestart) {
    Settings settings;
    settings.frame = FrameGeometry{60, 40, 1100, 720};
    WriteSettings(settings);
    MainFrm& frame = Start();
    EXPECT_EQ(frame.GetSize(), wxSize(1100, 720));
    Command(MainFrm::ID_TOGGLE_OUTPUT);  // hide the Output pane
    // Asks the frame the way a menu does before it opens. The check mark has to follow the pane,
    // not the number of times the command was given.
    wxUpdateUIEvent check(MainFrm::ID_TOGGLE_OUTPUT);
    check.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(check);
    EXPECT_FALSE(check.GetChecked());
    CloseWindow();
    const Settings saved = LoadSettings(ConfigPath());
    ASSERT_TRUE(saved.frame.has_value());
    EXPECT_EQ(saved.frame->width, 1100);
    EXPECT_EQ(saved.frame->height, 720);
    EXPECT_NE(saved.auiPerspective, "");

    MainFrm& again = Start();
    // The second pane is checked to be visible, so a layout that came back with everything hidden
    // would fail.
    EXPECT_FALSE(again.Panes().GetPane("m_panel3").IsShown());
    EXPECT_TRUE(again.Panes().GetPane("m_panel5").IsShown());
}

TEST_F(MainWindowTest, TitleFollowsFileAndModifiedMark) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    EXPECT_EQ(Title(), "Morvane Vexan 7");
    DrawThreeBlocks();
    // A document without a file shows only the star; once it has a path, the star moves inside the
    // brackets.
    EXPECT_EQ(Title(), "Morvane Vexan 7 - *");
    script_->saveName = Path("strategy");  // typed without the extension, as GTK's dialog leaves it
    Command(wxID_SAVE);                    // never saved: asks for a name
    EXPECT_EQ(Title(), "Morvane Vexan 7 - [ " + Path("strategy.ea4") + " ]");
    EXPECT_TRUE(fs::exists(Path("strategy.ea4")));
    frame.Document().Edit([](Diagram& diagram) { diagram.AddShape(Shape::NewNote("note", {300, 40})); });
    EXPECT_EQ(Title(), "Morvane Vexan 7 - [ " + Path("strategy.ea4") + " * ]");
    // If Save asked again, it would get the empty name and the star would stay in the title.
    script_->saveName = "";  // a second Save must not ask
    Command(wxID_SAVE);
    EXPECT_EQ(Title(), "Morvane Vexan 7 - [ " + Path("strategy.ea4") + " ]");
    // Three blocks, two arrows and the note make six shapes in the file.
    EXPECT_EQ(LoadDiagram(Path("strategy.ea4")).ShapeCount(), 6u);
}

TEST_F(MainWindowTest, UndoBringsBackTwoDeletedBlocksWithTheirArrowsAndRedoRemovesThemAgain) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    const Diagram& diagram = frame.Document().Get();
    // Enabled states as the menu's update handler and the toolbar show them.
    auto enabled = [&](int id) {
        // Checks on each call that the toolbar button agrees with the answer the menu gets, so the
        // two cannot drift apart unnoticed.
        wxUpdateUIEvent update(id);
        frame.GetEventHandler()->ProcessEvent(update);
        frame.GetToolBar()->UpdateWindowUI();
        EXPECT_EQ(frame.GetToolBar()->GetToolEnabled(id), update.GetEnabled()) << id;
        return update.GetEnabled();
    };
    EXPECT_FALSE(enabled(wxID_UNDO));
    EXPECT_FALSE(enabled(wxID_REDO));
    DrawThreeBlocks();  // one edit: blocks 1 -> 2 -> 3
    // This is a copy of the diagram as drawn, while diagram is a reference that follows every
    // later edit and undo. Comparing the two shows whether shapes come back unchanged.
    const Diagram drawn = diagram;
    EXPECT_TRUE(enabled(wxID_UNDO));

    // Arrow 4 runs from 1 to 2 and arrow 5 from 2 to 3, so both lose an end and go with the
    // blocks. Only block 1 is left.
    frame.Canvas()->Select({2, 3});
    Command(wxID_DELETE);
    ASSERT_EQ(diagram.ShapeCount(), 1u);
    // Marks the document as saved without writing a file, so that Modified can turn true only
    // through the next step.
    frame.Document().Saved(Path("kept.ea4"));

    // The steps walk the two edits back and forth: the deletion is undone, redone and undone,
    // giving 5, 1 and 5 shapes, and the last undo takes away the drawing itself and leaves none.
    const struct {
        int command;
        size_t shapes, arrows;
        bool canUndo, canRedo;
    } steps[] = {
        {wxID_UNDO, 5, 2, true, true},
        {wxID_REDO, 1, 0, true, false},
        {wxID_UNDO, 5, 2, true, true},
        {wxID_UNDO, 0, 0, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command == wxID_UNDO ? "undo" : "redo");
        Command(step.command);
        EXPECT_EQ(diagram.ShapeCount(), step.shapes);
        EXPECT_EQ(diagram.Arrows().size(), step.arrows);
        EXPECT_EQ(enabled(wxID_UNDO), step.canUndo);
        EXPECT_EQ(enabled(wxID_REDO), step.canRedo);
        EXPECT_TRUE(frame.Document().Modified());
        EXPECT_NE(Title().find(" * ]"), std::string::npos) << Title();
        // A restored block must have its old id, since the arrows name their ends by id.
        if (step.shapes == 5) {  // the same blocks and arrows, ids and all
            for (ShapeId id = 1; id <= 5; ++id) {
                ASSERT_NE(diagram.FindShape(id), nullptr) << id;
                EXPECT_EQ(diagram.FindShape(id)->Text(), drawn.FindShape(id)->Text());
                EXPECT_EQ(diagram.FindShape(id)->Position(), drawn.FindShape(id)->Position());
            }
            EXPECT_EQ(diagram.OutgoingTargets(1), std::vector<ShapeId>{2});
            EXPECT_EQ(diagram.OutgoingTargets(2), std::vector<ShapeId>{3});
        }
        frame.Document().Saved(Path("kept.ea4"));
    }
    frame.Canvas()->Refresh();
    frame.Canvas()->Update();  // the restored arrows draw
}

TEST_F(MainWindowTest, CopyPasteDoublesABlockAndCutPasteBringsBlocksBackWithTheArrowBetweenThem) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    const Diagram& diagram = frame.Document().Get();
    auto enabled = [&](int id) {
        wxUpdateUIEvent update(id);
        frame.GetEventHandler()->ProcessEvent(update);
        return update.GetEnabled();
    };
    DrawThreeBlocks();  // blocks 1 -> 2 -> 3, arrows 4 and 5
    frame.Canvas()->Select({});
    EXPECT_FALSE(enabled(wxID_COPY));
    EXPECT_FALSE(enabled(wxID_CUT));

    // Block 2 has an arrow on either side, so the paste shows that arrows leading to blocks
    // outside the selection are not copied.
    frame.Canvas()->Select({2});
    ASSERT_TRUE(enabled(wxID_COPY));
    Command(wxID_COPY);
    EXPECT_EQ(diagram.ShapeCount(), 5u) << "copy changes nothing";
    ASSERT_TRUE(enabled(wxID_PASTE));
    frame.Document().Saved(Path("kept.ea4"));
    Command(wxID_PASTE);
    ASSERT_EQ(diagram.ShapeCount(), 6u);
    // Ids 1 to 5 are in use, so the pasted block is number 6. The reference points into the
    // diagram and is not used after the Undo below removes that shape.
    const Shape& copy = *diagram.FindShape(6);
    const std::string name = diagram.FindShape(2)->Text();
    EXPECT_EQ(copy.Kind(), diagram.FindShape(2)->Kind());
    EXPECT_EQ(copy.Text(), name);
    EXPECT_FALSE(copy.BlockText().empty());
    EXPECT_EQ(copy.BlockText(), diagram.FindShape(2)->BlockText());
    EXPECT_EQ(diagram.Arrows().size(), 2u) << "a block alone brings no arrow";
    EXPECT_TRUE(frame.Document().Modified());
    Command(wxID_UNDO);
    EXPECT_EQ(diagram.ShapeCount(), 5u);

    // Cut takes the blocks away; Paste brings copies joined like the originals.
    frame.Canvas()->Select({2, 3});
    // Cutting 2 and 3 leaves block 1 alone, as both arrows touch a cut block. Pasting adds two
    // blocks and the arrow between them, which makes four shapes, and the blocks get the ids 2 and
    // 3 again.
    Command(wxID_CUT);
    EXPECT_EQ(diagram.ShapeCount(), 1u);
    Command(wxID_PASTE);
    ASSERT_EQ(diagram.ShapeCount(), 4u);
    EXPECT_EQ(diagram.FindShape(2)->Text(), name);
    EXPECT_EQ(diagram.OutgoingTargets(2), std::vector<ShapeId>{3});
    EXPECT_TRUE(diagram.OutgoingTargets(1).empty()) << "the arrow from outside the cut stays gone";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowTest, AlignLeftLinesUpTheLeftEdgesOfTheSelectedBlocks) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    const Diagram& diagram = frame.Document().Get();
    DrawThreeBlocks();
    // The left edges are at 170, 90 and 300, so the blocks must all end at 90, the leftmost. The
    // heights differ as well, to show that only x changes.
    frame.Document().Edit([](Diagram& d) {
        d.FindShape(1)->SetPosition({170, 40});
        d.FindShape(2)->SetPosition({90, 160});
        d.FindShape(3)->SetPosition({300, 280});
    });
    auto enabled = [&] {
        frame.GetToolBar()->UpdateWindowUI();
        return frame.GetToolBar()->GetToolEnabled(MainFrm::ID_ALIGN_LEFT);
    };
    frame.Canvas()->Select({1});
    EXPECT_FALSE(enabled()) << "one block has nothing to line up with";
    frame.Canvas()->Select({1, 2, 3});
    ASSERT_TRUE(enabled());
    // Moving the blocks above was an edit too. Clearing the mark here ties the Modified check to
    // the command.
    frame.Document().Saved(Path("kept.ea4"));
    Command(MainFrm::ID_ALIGN_LEFT);
    for (ShapeId id = 1; id <= 3; ++id) EXPECT_EQ(diagram.FindShape(id)->Position().x, 90) << id;
    EXPECT_EQ(diagram.FindShape(3)->Position().y, 280);
    EXPECT_TRUE(frame.Document().Modified());
    // One Undo must bring back all moved blocks, so the command has to change them in a single
    // edit.
    Command(wxID_UNDO);  // one step
    EXPECT_EQ(diagram.FindShape(1)->Position().x, 170);
    EXPECT_EQ(diagram.FindShape(3)->Position().x, 300);
}

TEST_F(MainWindowTest, SavedDiagramReopensWithBlocksArrowsZoomHoverAndGrid) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    DrawThreeBlocks();
    const Diagram drawn = frame.Document().Get();

    // SetValue moves the slider without sending an event, so the test sends the scroll event a
    // user's drag would cause. The value 50 stands for actual size, hence 75 for a scale of 1.5.
    frame.ScaleSlider()->SetValue(75);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, MainFrm::ID_SCALE_SLIDER, 75);
    frame.GetEventHandler()->ProcessEvent(scroll);
    wxColourPickerEvent colour(frame.HoverPicker(), MainFrm::ID_HOVER_COLOUR, wxColour(200, 30, 40));
    frame.GetEventHandler()->ProcessEvent(colour);
    Command(MainFrm::ID_GRID);
    EXPECT_FALSE(frame.GridShown());
    Screenshot("three-blocks");

    script_->saveName = Path("reopen.ea4");
    Command(wxID_SAVEAS);
    CloseWindow();

    MainFrm& again = Start();
    // The second window learns of the file only through the stored list, and wxID_FILE1 opens its
    // newest entry.
    ASSERT_GE(again.RecentFiles().GetCount(), 1u);  // through recent.ini
    Command(wxID_FILE1);
    const Diagram& opened = again.Document().Get();
    EXPECT_EQ(again.Document().Path(), Path("reopen.ea4"));
    EXPECT_FALSE(again.Document().Modified());
    // The loop indexes both lists with the same i, so unequal sizes have to stop the test before
    // it.
    ASSERT_EQ(opened.Shapes().size(), drawn.Shapes().size());
    for (size_t i = 0; i < drawn.Shapes().size(); ++i) {
        const Shape& before = *drawn.Shapes()[i];
        const Shape& after = *opened.Shapes()[i];
        SCOPED_TRACE("shape " + std::to_string(i));
        EXPECT_EQ(after.Kind(), before.Kind());
        EXPECT_EQ(after.Text(), before.Text());
        EXPECT_EQ(after.BlockText(), before.BlockText());  // the parameters travel here
        EXPECT_EQ(after.Source(), before.Source());
        EXPECT_EQ(after.Target(), before.Target());
    }
    EXPECT_DOUBLE_EQ(opened.Settings().scale, 1.5);
    EXPECT_EQ(again.ScaleSlider()->GetValue(), 75);
    EXPECT_EQ(opened.Settings().hoverColour, (Colour{200, 30, 40, 255}));
    EXPECT_EQ(again.HoverPicker()->GetColour(), wxColour(200, 30, 40));
    EXPECT_FALSE(opened.Settings().GridShown());
    EXPECT_FALSE(again.GridShown());
    EXPECT_FALSE(again.GetToolBar()->GetToolState(MainFrm::ID_GRID));
}

// Each start mode but the last differs from the mode of the file's extension. The last name has
// its extension in capitals and must leave mode 2 alone, although a lower-case ".ea4" belongs to
// mode 0.
TEST_F(MainWindowTest, OpenedFileExtensionSwitchesTheMode) {
    const struct {
        const char* name;
        int startMode;
        int mode;
    } cases[] = {
        {"a.ci5", 0, 3}, {"b.ci4", 0, 1}, {"c.ea5", 3, 2}, {"d.EA4", 2, 2},  // only the exact token switches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.genMode = c.startMode;
        WriteSettings(settings);
        Diagram diagram;
        diagram.AddShape(Shape::NewNote("kept", {10, 10}));
        SaveDiagram(diagram, Path(c.name));
        MainFrm& frame = Start();
        EXPECT_TRUE(frame.OpenDiagramFile(Path(c.name)));
        EXPECT_EQ(frame.Mode(), c.mode);
        EXPECT_EQ(frame.Document().Get().ShapeCount(), 1u);  // the loaded diagram stays
        EXPECT_EQ(frame.Document().Path(), Path(c.name));
        EXPECT_TRUE(script_->messages.empty());
        CloseWindow();
        // The switched mode must also be what the window stores on closing, so the next start
        // opens in it.
        EXPECT_EQ(LoadSettings(ConfigPath()).genMode, c.mode);
    }
}

// The canvas settings of the file reach the toolbar; a "chart" file has none and keeps those
// in effect before it.
TEST_F(MainWindowTest, EachFixtureOpensAndShowsItsCanvasSettings) {
    const struct {
        const char* name;
        int slider;
        bool grid;
    } cases[] = {
        {"basic.ea4", 50, true},
        {"nogrid_zoom.ea4", 40, false},
        {"chart_root.ea4", 70, false},  // as set before opening it
    };
    WriteSettings(Settings());
    MainFrm& frame = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Before each file the slider is set to 70 and the grid is hidden. A file with settings of
        // its own must replace both, and chart_root.ea4 must leave them as they are.
        frame.ScaleSlider()->SetValue(70);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, MainFrm::ID_SCALE_SLIDER, 70);
        frame.GetEventHandler()->ProcessEvent(scroll);
        // The command toggles, so it is sent only while the grid is visible.
        if (frame.GridShown()) Command(MainFrm::ID_GRID);
        const std::string path = std::string(VEXAN_SOURCE_DIR) + "/tests/fixtures/diagrams/" + c.name;
        ASSERT_TRUE(frame.OpenDiagramFile(path));
        frame.Canvas()->Refresh();
        frame.Canvas()->Update();  // drawn without a complaint
        EXPECT_TRUE(script_->messages.empty());
        EXPECT_GT(frame.Document().Get().ShapeCount(), 0u);
        EXPECT_EQ(frame.ScaleSlider()->GetValue(), c.slider);
        EXPECT_EQ(frame.GridShown(), c.grid);
        EXPECT_EQ(frame.GetToolBar()->GetToolState(MainFrm::ID_GRID), c.grid);
        EXPECT_EQ(Title(), "Morvane Vexan 7 - [ " + path + " ]");
        EXPECT_EQ(frame.RecentFiles().GetHistoryFile(0), wxString::FromUTF8(path));
    }
}

// A control character read from a file cannot go back into one: it is saved as U+FFFD and
// the user is told.
TEST_F(MainWindowTest, SavingControlCharactersReplacesThemAndSaysSo) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    // The reference &#x7; is not allowed in XML 1.0, yet the loader takes it as the character 7.
    // This is how such a character gets into a diagram in the first place.
    WriteBytes("controls.ea4",
               "<?xml version=\"1.0\"?><canvas><chart><object type=\"wxSFTextShape\">"
               "<property name=\"id\" type=\"long\">1</property>"
               "<property name=\"text\" type=\"string\">bell&#x7;here</property></object></chart></canvas>");
    ASSERT_TRUE(frame.OpenDiagramFile(Path("controls.ea4")));
    EXPECT_EQ(frame.Document().Get().FindShape(1)->Text(), "bell\x07here");
    // Drops anything the opening may have reported, so that exactly one message is left to count
    // after saving.
    script_->messages.clear();
    script_->saveName = Path("saved.ea4");
    Command(wxID_SAVEAS);
    ASSERT_EQ(script_->messages.size(), 1u);
    // The three bytes EF BF BD are U+FFFD in UTF-8; the same bytes are looked for in the saved
    // file.
    EXPECT_EQ(script_->messages[0].text,
              "1 control character was saved as \"\xEF\xBF\xBD\": XML files cannot hold them.");
    EXPECT_FALSE(frame.Document().Modified());
    EXPECT_NE(ReadBytes(Path("saved.ea4")).find("bell\xEF\xBF\xBDhere"), std::string::npos);
}

// A description to keep or share: HTML holds the picture, Markdown names one written beside it.
TEST_F(MainWindowTest, ExportDescriptionWritesTheStrategyWithItsPicture) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    ASSERT_TRUE(frame.OpenDiagramFile(Sample("MA Cross With Risk And Trailing.ea4")));
    script_->messages.clear();
    // The extension typed by the user chooses the form. Without one, as in the second export, the
    // result is Markdown with ".md" added and the picture in an ".svg" file of the same name.
    script_->saveName = Path("described.html");
    Command(MainFrm::ID_EXPORT_DESCRIPTION);
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_EQ(script_->messages[0].text, "The description has been saved to '" + Path("described.html") + "'.");
    const std::string html = ReadBytes(Path("described.html"));
    EXPECT_EQ(html.find("<!DOCTYPE html>"), 0u);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("Trailing Stop"), std::string::npos);
    // The start block has to be described before the block that follows it, as in the order of the
    // run.
    EXPECT_LT(html.find("On Every Tick"), html.find("Buy By Risk"));

    script_->saveName = Path("described");
    Command(MainFrm::ID_EXPORT_DESCRIPTION);
    EXPECT_NE(ReadBytes(Path("described.md")).find("![The diagram](described.svg)"), std::string::npos);
    EXPECT_EQ(ReadBytes(Path("described.svg")).find("<?xml"), 0u);
    EXPECT_FALSE(frame.Document().Modified());
}

// What the loader had to mend is shown, not silently applied.
TEST_F(MainWindowTest, OpenSaysWhatWasRepaired) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    // The arrow leads to shape 9, which does not exist. The loader must drop that arrow and keep
    // the text shape, so one shape remains.
    WriteBytes("dangling.ea4",
               "<?xml version=\"1.0\"?><canvas><chart><object type=\"wxSFTextShape\">"
               "<property name=\"id\" type=\"long\">1</property></object>"
               "<object type=\"wxSFLineShape\"><property name=\"id\" type=\"long\">2</property>"
               "<property name=\"source\" type=\"long\">1</property>"
               "<property name=\"target\" type=\"long\">9</property></object></chart></canvas>");
    script_->messages.clear();
    ASSERT_TRUE(frame.OpenDiagramFile(Path("dangling.ea4")));
    ASSERT_EQ(script_->messages.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with these words.
    EXPECT_EQ(script_->messages[0].text.rfind("The diagram was opened with these repairs", 0), 0u);
    EXPECT_NE(script_->messages[0].text.find("An arrow was dropped"), std::string::npos) << script_->messages[0].text;
    EXPECT_EQ(frame.Document().Get().ShapeCount(), 1u);
}

TEST_F(MainWindowTest, FailedOpenLeavesAnEmptyUntitledDocument) {
    const struct {
        const char* name;
        const char* content;  // null: no such file
        const char* message;
    } cases[] = {
        {"text.ea4", "this is not XML", "ERROR. "},
        {"root.ea4", "<?xml version=\"1.0\"?><drawing/>", "ERROR. Unknown file format."},
        {"missing.ea4", nullptr, "ERROR. File not found."},
    };
    WriteSettings(Settings());
    MainFrm& frame = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a named, loaded diagram, so the empty path and the zero shapes at
        // the end are really caused by the failed open.
        ASSERT_TRUE(frame.OpenDiagramFile(Sample("Capped Martingale.ea4")));
        // The diagram is in memory by now. Removing the copy lets the next round take the sample
        // again, as copying onto an existing file would throw.
        fs::remove(Path("Capped Martingale.ea4"));
        // The unsaved edit is what brings up the question; answer = true then discards it and the
        // open goes on.
        frame.Document().Edit([](Diagram& diagram) { diagram.AddShape(Shape::NewNote("edit", {0, 0})); });
        if (c.content) WriteBytes(c.name, c.content);
        script_->messages.clear();
        script_->answer = true;
        script_->openName = Path(c.name);
        Command(wxID_OPEN);
        ASSERT_EQ(script_->messages.size(), 2u);  // the discard question, then the error
        EXPECT_EQ(script_->messages[0].text, kSaveQuestion);
        EXPECT_EQ(script_->messages[1].text.rfind(c.message, 0), 0u) << script_->messages[1].text;
        EXPECT_NE(script_->messages[1].text.find(Path(c.name)), std::string::npos);  // names the file
        EXPECT_EQ(script_->messages[1].caption, "Message");
        EXPECT_EQ(frame.Document().Path(), "");
        EXPECT_FALSE(frame.Document().Modified());
        EXPECT_EQ(frame.Document().Get().ShapeCount(), 0u);
        EXPECT_EQ(Title(), "Morvane Vexan 7");
        // Save asks for a name instead of overwriting the file that failed.
        script_->saveName = "";
        // The path must be empty by now. If it still named the failed file, Save would write an
        // empty diagram over it.
        Command(wxID_SAVE);
        if (c.content)
            EXPECT_EQ(ReadBytes(Path(c.name)), c.content);
        else
            EXPECT_FALSE(fs::exists(Path(c.name)));
    }
}

// A terminal folder and a shell script standing in for MetaEditor: it copies a prepared log
// to where MetaEditor's /log puts it (the source path with ".log").
class GenerateTest : public MainWindowTest {
protected:
    // Returns the path of an executable script to use as the compiler setting. The script cuts
    // "/compile:" from its first argument and the last extension from the rest, so
    // "/compile:/t/X.mq4" leads to the log "/t/X.log". The log text lives in a separate file, so
    // calling this again changes what the compiler reports without any change to the settings.
    std::string FakeCompiler(const std::string& log) {
        for (const char* folder : {"MQL/Experts", "MQL/Scripts", "MQL/Indicators"})
            fs::create_directories(Path(folder));
        WriteBytes("payload.log", log);
        const std::string script = WriteBytes(
            "metaeditor.sh", "#!/bin/sh\nsrc=${1#/compile:}\ncp '" + Path("payload.log") + "' \"${src%.*}.log\"\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }

    std::string SourcePane() const { return std::string(frame_->SourcePane()->GetText().utf8_str()); }
    std::string CompilationPane() const { return std::string(frame_->CompilationPane()->GetValue().utf8_str()); }
};

// A compiler message about a block's lines names the block; a double click on it selects the
// block on the canvas.
TEST_F(GenerateTest, CompilerMessagesNameTheirBlockAndChooseIt) {
    const std::string diagram = Path("Capped Martingale.ea4");
    Sample("Capped Martingale.ea4");
    ktfx::BlockList blocks;
    {
        WriteSettings(Settings());
        MainFrm& frame = Start();
        ASSERT_TRUE(frame.OpenDiagramFile(diagram));
        // The program is generated here only to learn which line belongs to the block, so the log
        // can name that line. The arguments are mode 0, no script and the indentation of 4 that
        // the default settings hold.
        const std::string program = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(frame.Document().Get()),
                                                              frame.Library(), 0, false, 4, &blocks);
        const ktfx::Block& target = blocks.at(2);
        const auto function = program.find("void " + target.callName);
        ASSERT_NE(function, std::string::npos);
        const long line = long(std::count(program.begin(), program.begin() + long(function), '\n')) + 2;
        script_->saveChoice = UserPrompts::SaveChoice::DontSave;
        CloseWindow();  // it stores its settings: the compiler's go in after
        Settings settings;
        settings.mqCompiler4 = FakeCompiler("Capped Martingale.mq4(" + std::to_string(line) +
                                            ",5) : error 149: x - unexpected token\r\nResult: 1 errors, 0 warnings\r\n");
        settings.outputRootDir = Path("MQL");
        WriteSettings(settings);
    }
    MainFrm& frame = Start();
    ASSERT_TRUE(frame.OpenDiagramFile(diagram));
    Command(MainFrm::ID_GENERATE);
    frame.Compilation().Wait();
    const ktfx::Block& target = blocks.at(2);
    const std::string tied = "block \"" + target.name + "\" (#" + std::to_string(target.shapeId) + "): error 149";
    const std::string pane = CompilationPane();
    ASSERT_NE(pane.find(tied), std::string::npos) << pane;
    // Counts from 0: the number of line breaks before the message is the index of its line in the
    // pane.
    const long lineOfTied = long(std::count(pane.begin(), pane.begin() + long(pane.find(tied)), '\n'));
    EXPECT_EQ(frame.Canvas()->Flagged(), std::vector<ShapeId>{ShapeId(target.shapeId)}) << "outlined in red";
    // Clears the selection, so that whatever is selected afterwards was chosen through the
    // message.
    frame.Canvas()->Select({});
    frame.Output().ChooseBlockOfLine(lineOfTied);
    EXPECT_EQ(frame.Canvas()->Selection(), std::vector<ShapeId>{ShapeId(target.shapeId)});
    Screenshot("compiler-message-on-block");

    // Only the log is replaced; the script keeps its path, so the open window uses it without new
    // settings.
    FakeCompiler("Result: 0 errors, 0 warnings\r\n");  // the mistake mended: the next log is clean
    Command(MainFrm::ID_GENERATE);
    EXPECT_TRUE(frame.Canvas()->Flagged().empty()) << "the outlines last until the next generation";
}

TEST_F(GenerateTest, ShowsTheSourceAndTheCompilersVerdict) {
    // The counts 20 and 10 end in a zero on purpose: "10 errors" contains "0 errors", so a verdict
    // found by a plain text search would come out wrong.
    const struct {
        const char* log;
        const char* verdict;
        bool compiled;
    } cases[] = {
        {"result: 0 errors, 0 warnings\r\n", "Compilation successful.", true},
        {"result: 0 errors, 20 warnings\r\n", "Compilation with warnings.", true},
        {"result: 10 errors, 0 warnings\r\n", "Compilation failed.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        Settings settings;
        settings.mqCompiler4 = FakeCompiler(c.log);
        settings.outputRootDir = Path("MQL");
        WriteSettings(settings);
        MainFrm& frame = Start();
        const std::string diagram = Path("Capped Martingale.ea4");
        // The temporary folder lasts for all rounds, so the sample is copied only in the first
        // one.
        if (!fs::exists(diagram)) Sample("Capped Martingale.ea4");
        ASSERT_TRUE(frame.OpenDiagramFile(diagram));
        Command(MainFrm::ID_GENERATE);

        // The expected text is generated straight from the engine, so the pane and the file are
        // both compared with it and with each other.
        const std::string expected =
            ktfx::GenerateModeProgram(ktfx::GenerationInputOf(frame.Document().Get()), frame.Library(), 0, false, 4);
        EXPECT_EQ(SourcePane(), expected);
        EXPECT_TRUE(frame.SourcePane()->GetReadOnly());
        EXPECT_EQ(ReadBytes(Path("MQL/Experts/Capped Martingale.mq4")), expected);
        // The restart hint leads the report only when there is a compiled program to restart for.
        EXPECT_EQ(CompilationPane().rfind("Restart your Forex terminal for changes to take effect.", 0) == 0,
                  c.compiled);
        const std::string logLine = std::string(c.log).substr(0, std::string(c.log).find('\r'));
        EXPECT_NE(CompilationPane().find(logLine), std::string::npos) << CompilationPane();
        EXPECT_EQ(Status(3), c.verdict);
        EXPECT_EQ(Status(1), c.compiled ? Path("MQL/Experts/Capped Martingale.ex4") : "");
        EXPECT_TRUE(script_->messages.empty()) << script_->messages.front().text;
        // c refers to the table's own element, so comparing addresses picks the first round and
        // the pictures are taken once.
        if (&c == &cases[0]) {
            Screenshot("generated");
            static_cast<wxNotebook*>(frame.SourcePane()->GetParent())->SetSelection(1);
            Screenshot("generated-source");
        }
        CloseWindow();
    }
}

// Project > Check Diagram lists the design findings; Generate checks first and stops at an
// error, which the Compilation tab names with its block.
TEST_F(GenerateTest, DesignIsCheckedOnRequestAndBeforeCompiling) {
    Settings settings;
    settings.mqCompiler4 = FakeCompiler("0 errors, 0 warnings");
    settings.outputRootDir = Path("MQL");
    WriteSettings(settings);
    MainFrm& frame = Start();
    DrawThreeBlocks();
    Command(MainFrm::ID_CHECK_DIAGRAM);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Status(3).rfind("Design checked", 0), 0u) << Status(3);
    EXPECT_FALSE(CompilationPane().empty());

    // Closes a loop from the last block to the start block, which no arrow may enter.
    frame.Document().Edit([](Diagram& diagram) { diagram.AddShape(Shape::NewArrow(3, 1)); });  // back to the start
    Command(MainFrm::ID_CHECK_DIAGRAM);
    EXPECT_NE(CompilationPane().find("error: block \""), std::string::npos) << CompilationPane();
    // Check Diagram reports errors as a finished check, without a message box. The same diagram
    // makes Generate fail.
    EXPECT_EQ(Status(3).rfind("Design checked: ", 0), 0u);
    Command(MainFrm::ID_GENERATE);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR. The diagram has design errors; the Compilation tab lists them."});
    EXPECT_NE(CompilationPane().find("leads into it; a start block only begins the run."), std::string::npos);
    EXPECT_EQ(Status(3), "Generation failed.");
    EXPECT_TRUE(SourcePane().empty());
    // Preparing the compiler already created the Experts folder, so it may exist but has to be
    // empty.
    EXPECT_TRUE(!fs::exists(Path("MQL/Experts")) || fs::is_empty(Path("MQL/Experts"))) << "nothing written";
}

// Project > Test Run… asks where the bars come from and the account, runs the program beside
// the window, and shows the summary, the equity curve and the report in the Test Run tab.
TEST_F(GenerateTest, TestRunShowsItsReportInTheTestRunTab) {
    ::setenv("VEXAN_RUN_CACHE", VEXAN_RUN_CACHE, 1);
    WriteSettings(Settings());
    MainFrm& frame = Start();
    DrawThreeBlocks();
    double deposit = 0;
    script_->modal = [&deposit](wxDialog& dialog) {
        // Casting to a reference throws when another dialog turns up, so the lines below never
        // work on the wrong type.
        auto& options = dynamic_cast<TestRunDialog&>(dialog);
        EXPECT_FALSE(options.Account()->IsEnabled()) << "MetaTrader 4 accounts hedge";
        options.Deposit()->SetValue("5000");
        // Reads the value back through Options, which shows that the typed text reaches the
        // settings of the run. The lambda writes to a variable of the test because the dialog is
        // gone once the command returns.
        deposit = options.Options().deposit;
        return static_cast<int>(wxID_OK);
    };
    Command(MainFrm::ID_TEST_RUN);
    ASSERT_EQ(script_->dialogs, std::vector<std::string>{"Test Run"});
    EXPECT_EQ(deposit, 5000);
    // Command waits only for the compiler, so the test run is still going and needs its own Wait.
    ASSERT_TRUE(frame.Testing().Running());
    frame.Testing().Wait();
    const std::string summary = frame.Output().TestRun()->Summary();
    EXPECT_EQ(summary.rfind("trades=", 0), 0u) << std::string(frame.Output().TestRun()->Report()->GetValue().utf8_str());
    EXPECT_NE(summary.find(" faults=0 "), std::string::npos) << summary;
    EXPECT_EQ(Status(3), "Test run: " + summary);
    EXPECT_TRUE(Messages().empty());
    Screenshot("test-run");
}

// The Source Code pane follows the diagram a moment after each edit, without compiling, and
// keeps where the reader was.
TEST_F(GenerateTest, SourcePaneFollowsTheDiagramAsItIsEdited) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    // The pane is updated a moment after the edit, by way of the event loop. Events are therefore
    // handled for 700 ms; merely sleeping that long would never let the update run.
    auto settle = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < until) {
            wxYield();
            wxMilliSleep(10);
        }
    };
    DrawThreeBlocks();
    settle();
    const std::string first = SourcePane();
    EXPECT_NE(first.find("void OnTick()"), std::string::npos) << first;
    EXPECT_TRUE(CompilationPane().empty()) << "nothing compiled";

    frame.SourcePane()->SetFirstVisibleLine(20);
    const std::string third = frame.Library().ActionBlockNames()[2];
    frame.Document().Edit([&](Diagram& diagram) {
        const ShapeId added =
            diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, third, frame.Library().BlockText(third), {300, 280}))
                .Id();
        diagram.AddShape(Shape::NewArrow(3, added));
    });
    settle();
    // Compares inside EXPECT_TRUE, since EXPECT_NE would print the whole program twice on a
    // failure.
    EXPECT_TRUE(SourcePane() != first) << "the pane did not follow the edit";
    EXPECT_EQ(frame.SourcePane()->GetFirstVisibleLine(), 20);

    // Selecting a block marks the lines it wrote and brings them into view.
    frame.Canvas()->Select({2});
    // The second argument is a mask with one bit for each marker, so 1 << 1 looks for marker
    // number 1. The search gives -1 when no line has it.
    const int marked = frame.SourcePane()->MarkerNext(0, 1 << 1);
    ASSERT_GE(marked, 0) << "no line marked";
    const std::string line = std::string(frame.SourcePane()->GetLine(marked).utf8_str());
    EXPECT_TRUE(line.find("//") != std::string::npos || line.rfind("void ", 0) == 0) << line;
    // Searches back from far beyond the end to find the last marked line. The view must not start
    // below it, or the block's lines would be out of sight.
    EXPECT_LE(frame.SourcePane()->GetFirstVisibleLine(), frame.SourcePane()->MarkerPrevious(999999, 1 << 1));
    static_cast<wxNotebook*>(frame.SourcePane()->GetParent())->SetSelection(1);
    Screenshot("live-source-selected-block");
    frame.Canvas()->Select({});
    EXPECT_EQ(frame.SourcePane()->MarkerNext(0, 1 << 1), -1);
}

TEST_F(GenerateTest, ReportsWhatStopsGeneration) {
    const std::string compilerNotSet =
        "Compiler path is not set via Options screen. Set it and then try to generate again.";
    // A missing compiler stops the work late, so the source is still shown. A diagram without a
    // start block stops it before there is any source. The second row uses the toolbar's command,
    // so both ways to start a generation are covered.
    const struct {
        const char* title;
        bool startBlock;
        bool compilerSet;
        int command;
        std::vector<std::string> messages;
        const char* verdict;
        bool source;
    } cases[] = {
        {"no compiler", true, false, MainFrm::ID_GENERATE, {compilerNotSet}, "Compilation can not start.", true},
        {"no start block",
         false,
         true,
         MainFrm::ID_GENERATE_TOOL,
         {"ERROR. Diagram has to have at least one rounded shape where all other shapes start from."},
         "Generation failed.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Settings settings;
        if (c.compilerSet) settings.mqCompiler4 = FakeCompiler("0 errors, 0 warnings");
        settings.outputRootDir = Path("MQL");
        WriteSettings(settings);
        MainFrm& frame = Start();
        if (c.startBlock)
            DrawThreeBlocks();
        else
            frame.Document().Edit([](Diagram& diagram) { diagram.AddShape(Shape::NewNote("only a note", {0, 0})); });
        Command(c.command);
        EXPECT_EQ(Messages(), c.messages);
        for (const auto& shown : script_->messages) EXPECT_EQ(shown.caption, "Message");
        EXPECT_EQ(Status(3), c.verdict);
        // Shows how far the generation got: the pane is filled only when the program itself could
        // be made.
        EXPECT_EQ(SourcePane().empty(), !c.source);
        CloseWindow();
    }
}

// The compiler runs while the window stays in use: it can be stopped from the menu or with
// Escape, and closing the window asks first.
TEST_F(GenerateTest, ACompilerThatHangsCanBeStoppedAndTheWindowStaysInUse) {
    // Sleeps far longer than the test should take, so the compilation can end only by being
    // stopped.
    const std::string hanging = WriteBytes("hanging.sh", "#!/bin/sh\nsleep 60\n");
    ::chmod(hanging.c_str(), 0755);
    Settings settings;
    settings.mqCompiler4 = hanging;
    settings.outputRootDir = Path("MQL");
    fs::create_directories(Path("MQL"));
    WriteSettings(settings);
    MainFrm& frame = Start();
    DrawThreeBlocks();
    const auto enabled = [&](int id) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(&frame);
        frame.GetEventHandler()->ProcessEvent(update);
        // A handler that says nothing about the state leaves the item enabled, so silence counts
        // as enabled here.
        return !update.GetSetEnabled() || update.GetEnabled();
    };
    const auto escape = [&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        // The key is sent to the canvas as a char hook event, which travels up to the window; this
        // is the way the Escape key takes.
        key.SetEventObject(frame.Canvas());
        frame.Canvas()->GetEventHandler()->ProcessEvent(key);
    };
    // Passes false, so that the check after stopping does its own waiting in full view of the
    // test.
    const auto stopMenu = [&] { Command(MainFrm::ID_STOP_COMPILATION, false); };
    const std::function<void()> stops[] = {stopMenu, escape};
    for (const auto& stop : stops) {
        // Must not wait: the call would sit there until the sleeping script ended.
        Command(MainFrm::ID_GENERATE, false);
        ASSERT_TRUE(frame.Compilation().Running());
        EXPECT_EQ(Status(3).rfind("Compilation in progress.", 0), 0u) << Status(3);
        EXPECT_FALSE(SourcePane().empty());  // the source is shown before the compiler ends
        EXPECT_TRUE(enabled(MainFrm::ID_STOP_COMPILATION));
        EXPECT_FALSE(enabled(MainFrm::ID_GENERATE));
        EXPECT_FALSE(enabled(MainFrm::ID_GENERATE_SCRIPT));
        // The diagram stays editable; the program being compiled was taken before.
        const size_t shapes = frame.Document().Get().ShapeCount();
        frame.Document().Edit([](Diagram& diagram) { diagram.AddShape(Shape::NewNote("while compiling", {400, 40})); });
        EXPECT_EQ(frame.Document().Get().ShapeCount(), shapes + 1);
        if (&stop == &stops[0]) Screenshot("compile-in-progress");
        stop();
        // Stopping is a request. The wait lets the process end and the window handle it before the
        // status is read.
        frame.Compilation().Wait();
        EXPECT_FALSE(frame.Compilation().Running());
        EXPECT_EQ(Status(3), "Compilation stopped.");
        EXPECT_TRUE(enabled(MainFrm::ID_GENERATE));
        EXPECT_FALSE(enabled(MainFrm::ID_STOP_COMPILATION));
    }
    EXPECT_TRUE(Messages().empty()) << Messages().front();

    // Closing during a compilation: No keeps the window and the compiler; Yes stops and closes.
    Command(MainFrm::ID_GENERATE, false);
    script_->answer = false;
    frame.Close(false);
    Yield();
    EXPECT_EQ(Messages(), std::vector<std::string>{"A compilation is in progress. Stop it and close the window?"});
    EXPECT_EQ(script_->messages.back().caption, "Vexan");
    EXPECT_TRUE(frame.Compilation().Running());
    CloseWindow();  // Yes, then Don't Save
}

TEST_F(MainWindowTest, NewAsksThenOpensTheChosenTemplateOrStaysEmpty) {
    const std::string sample = "Capped Martingale.ea4";
    // The rows go from refusing at the question, through OK with nothing chosen and Cancel with a
    // template chosen, to a template really opened. Only the first keeps the five drawn shapes.
    const struct {
        bool proceed;        // the "Current diagram will be lost" question
        const char* choose;  // null: OK without choosing
        int answer;
        size_t shapes;  // 0 with a template: as many as it holds
        bool fromTemplate;
    } cases[] = {
        {false, nullptr, wxID_OK, 5, false},  // No keeps the diagram
        {true, nullptr, wxID_OK, 0, false},
        {true, "Capped Martingale.ea4", wxID_CANCEL, 0, false},
        {true, "Capped Martingale.ea4", wxID_OK, 0, true},
    };
    WriteSettings(Settings());
    MainFrm& frame = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.proceed) + " " + (c.choose ? c.choose : "-"));
        frame.CloseDiagram();
        DrawThreeBlocks();
        // Cleared after drawing, so that the lists hold only what the New command asked.
        script_->messages.clear();
        script_->dialogs.clear();
        script_->answer = c.proceed;
        std::vector<std::string> listed;
        script_->modal = [&](wxDialog& dialog) {
            auto* templates = dynamic_cast<frmNewDiagram*>(&dialog);
            EXPECT_NE(templates, nullptr);
            if (!templates) return static_cast<int>(wxID_CANCEL);
            for (const wxString& item : templates->Choice()->GetStrings())
                listed.push_back(std::string(item.utf8_str()));
            if (c.choose) templates->Choice()->SetStringSelection(c.choose);
            // The template is selected even when the answer is Cancel, which shows that a
            // selection alone opens nothing.
            return c.answer;
        };
        Command(wxID_NEW);
        // The diagram holds changes, so the question offers to save them.
        ASSERT_EQ(Messages(), std::vector<std::string>{kSaveQuestion});
        EXPECT_EQ(script_->messages[0].caption, "Vexan");
        EXPECT_EQ(script_->dialogs, c.proceed ? std::vector<std::string>{"New Diagram"} : std::vector<std::string>{});
        if (c.proceed) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), sample), listed.end());
            for (const auto& name : listed) EXPECT_EQ(fs::path(name).extension(), ".ea4") << name;
        }
        // A diagram made from a template is untitled: Save asks for a name instead of overwriting
        // the shipped template, and the template does not enter the recent files.
        EXPECT_EQ(frame.Document().Path(), "");
        if (c.fromTemplate) {
            EXPECT_GT(frame.Document().Get().ShapeCount(), 0u);
            EXPECT_EQ(Title(), "Morvane Vexan 7");
            for (size_t i = 0; i < frame.RecentFiles().GetCount(); ++i)
                EXPECT_EQ(std::string(frame.RecentFiles().GetHistoryFile(i).utf8_str()).find("templates"),
                          std::string::npos);
            // The bytes are read before and after Save, since a document that still pointed at the
            // template would overwrite it.
            const std::string before = ReadBytes(ApplicationDirectory() + "/templates/" + sample);
            script_->saveName = Path("my copy");
            Command(wxID_SAVE);
            EXPECT_EQ(frame.Document().Path(), Path("my copy.ea4"));
            EXPECT_EQ(ReadBytes(ApplicationDirectory() + "/templates/" + sample), before);
            // Puts the file name back to "none given", so that a later save in this test cannot
            // write silently.
            script_->saveName = "";
        } else {
            EXPECT_EQ(frame.Document().Get().ShapeCount(), c.shapes);
        }
        // Only the refused round still holds edits. An empty diagram, and one made from a template
        // and then saved, count as unmodified.
        EXPECT_EQ(frame.Document().Modified(), !c.proceed);
    }
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksAndCancelKeepsEverything) {
    WriteSettings(Settings());
    const std::string before = ReadBytes(ConfigPath());
    MainFrm& frame = Start();
    DrawThreeBlocks();
    // No saveChoice is set yet, so answer = false stands for Cancel.
    script_->answer = false;
    EXPECT_FALSE(frame.Close(false));
    Yield();
    EXPECT_TRUE(frame.IsShown());
    ASSERT_EQ(Messages(), std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(script_->messages[0].caption, "Vexan");
    // A refused close must not have stored the settings either, so the file is compared byte for
    // byte.
    EXPECT_EQ(ReadBytes(ConfigPath()), before);
    EXPECT_EQ(frame.Document().Get().ShapeCount(), 5u);

    // Save with no name given keeps the window; with a name it saves and closes.
    script_->saveChoice = UserPrompts::SaveChoice::Save;
    // Save without a name is a save that did not happen, and closing all the same would lose the
    // diagram.
    script_->saveName = "";
    EXPECT_FALSE(frame.Close(false));
    Yield();
    EXPECT_TRUE(frame.IsShown());
    script_->saveName = Path("kept");
    frame.Close(false);
    // Does the last steps of CloseWindow by hand: idle processing deletes the window and frame_ is
    // cleared, so that TearDown does not touch it again.
    wxTheApp->ProcessIdle();
    frame_ = nullptr;
    EXPECT_EQ(LoadDiagram(Path("kept.ea4")).ShapeCount(), 5u);
}

// Switching the mode closes the diagram: its unsaved changes are offered for saving first.
TEST_F(MainWindowTest, ModeSelectorAsksAndNeverLosesUnsavedChanges) {
    using Choice = UserPrompts::SaveChoice;
    // Two questions stand between the choice and the switch, and cancelling either must leave the
    // mode, the selector and all five shapes as they were.
    const struct {
        const char* what;
        bool confirm;                 // the answer to the mode question
        std::optional<Choice> save;   // the answer to the save question, when asked
        bool switched;
    } cases[] = {
        {"the mode question cancelled", false, std::nullopt, false},
        {"the save question cancelled", true, Choice::Cancel, false},
        {"saved first", true, Choice::Save, true},
        {"not saved", true, Choice::DontSave, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(Settings());
        MainFrm& frame = Start();
        DrawThreeBlocks();
        script_->messages.clear();
        script_->answer = c.confirm;
        script_->saveChoice = c.save;
        script_->saveName = Path(std::string("kept-") + (c.save ? "asked" : "not"));
        // Setting the selection sends no event, so the event is built below. The control already
        // shows the new mode when the question appears, which is why it has to be put back after a
        // cancel.
        frame.ModeSelector()->SetSelection(2);
        wxCommandEvent choice(wxEVT_CHOICE, MainFrm::ID_MODE_SELECTOR);
        choice.SetInt(2);
        frame.GetEventHandler()->ProcessEvent(choice);
        // The save question is asked only once the mode question has been confirmed.
        ASSERT_EQ(script_->messages.size(), c.confirm ? 2u : 1u);
        EXPECT_EQ(script_->messages[0].text, "Changing of Generator mode will close current diagram.");
        EXPECT_EQ(script_->messages[0].caption, "Information");
        if (c.confirm) {
            EXPECT_EQ(script_->messages[1].text, kSaveQuestion);
        }
        EXPECT_EQ(frame.Mode(), c.switched ? 2 : 0);
        EXPECT_EQ(frame.ModeSelector()->GetSelection(), c.switched ? 2 : 0);
        EXPECT_EQ(frame.Document().Get().ShapeCount(), c.switched ? 0u : 5u);
        EXPECT_EQ(Status(2), c.switched ? "Mode: EA and Script - MT5" : "Mode: EA and Script - MT4");
        if (c.save == Choice::Save) {
            // The name was typed without an extension and got ".ea4", that of the old mode, so the
            // file was written before the switch to mode 2.
            EXPECT_EQ(LoadDiagram(Path("kept-asked.ea4")).ShapeCount(), 5u);  // in its mode
        }
        // Undoes a Cancel left from the row, which would otherwise win over the yes that
        // CloseWindow gives and keep the window open.
        script_->saveChoice = Choice::DontSave;
        CloseWindow();
    }
}

TEST_F(MainWindowTest, OptionsOkSavesAndSwitchesModeOnlyWhenAnItemIsChosen) {
    const struct {
        int startMode;
        int chooseItem;  // -1: leave the choice as opened
        int mode;
        bool newDiagramAsked;
    } cases[] = {
        {3, -1, 3, false},  // opened in mode 3, which has no item: stays in mode 3
        {0, 2, 2, true},
        {1, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startMode) + " -> " + std::to_string(c.chooseItem));
        Settings settings;
        settings.genMode = c.startMode;
        WriteSettings(settings);
        MainFrm& frame = Start();
        script_->modal = [&](wxDialog& dialog) {
            auto* options = dynamic_cast<frmOptions*>(&dialog);
            // After a switch the New Diagram dialog comes through the same function. The failed
            // cast tells it apart from Options, and cancelling it keeps the diagram empty.
            if (!options) return wxID_CANCEL;  // New Diagram after a switch: keep it empty
            if (c.chooseItem >= 0) {
                options->ModeChoice()->SetSelection(c.chooseItem);
                // Choosing in code sends no event, so the dialog is told of the change as it would
                // be by a click.
                wxCommandEvent choice(wxEVT_CHOICE, frmOptions::ID_MODE);
                options->GetEventHandler()->ProcessEvent(choice);
            }
            options->SetOutputFolder("/terminal/MQL4");
            return wxID_OK;
        };
        Command(MainFrm::ID_OPTIONS);
        EXPECT_EQ(frame.Mode(), c.mode);
        const bool switched = c.mode != c.startMode;
        // Only a real change of mode leads to the second dialog. Choosing the item of the current
        // mode, as in the last row, asks nothing.
        EXPECT_EQ(script_->dialogs.size(), c.newDiagramAsked ? 2u : 1u);
        EXPECT_EQ(Messages(), switched
                                  ? std::vector<std::string>{"Changing of Generator mode will close current diagram."}
                                  : std::vector<std::string>{});
        EXPECT_EQ(LoadSettings(ConfigPath()).outputRootDir, "/terminal/MQL4");
        // Options stores its values before the mode changes, so the file still holds the old mode
        // here and gets the new one on closing.
        EXPECT_EQ(LoadSettings(ConfigPath()).genMode, c.startMode);  // saved before the switch
        CloseWindow();
        EXPECT_EQ(LoadSettings(ConfigPath()).genMode, c.mode);
    }
}

TEST_F(MainWindowTest, OptionsEnableThePlatformsCompilerAndCancelStoresNothing) {
    Settings settings;
    // The dialog shows 4 in place of the stored 5. After Cancel the file must still hold 5, which
    // the byte comparison at the end proves.
    settings.sourceIndent = 5;  // not offered by the dialog
    WriteSettings(settings);
    const std::string before = ReadBytes(ConfigPath());
    Start();
    std::vector<std::pair<bool, bool>> enabled;  // MT4 text, MT5 text after each choice
    script_->modal = [&](wxDialog& dialog) {
        auto& options = dynamic_cast<frmOptions&>(dialog);
        EXPECT_EQ(options.Indentation(), 4);
        // Item 2 is the MT5 one, placed between the two MT4 items so that the enabled state has to
        // change in both directions.
        for (int item : {0, 2, 1}) {
            options.ModeChoice()->SetSelection(item);
            wxCommandEvent choice(wxEVT_CHOICE, frmOptions::ID_MODE);
            options.GetEventHandler()->ProcessEvent(choice);
            enabled.emplace_back(options.FindWindow(frmOptions::ID_MT4_COMPILER)->IsEnabled(),
                                 options.FindWindow(frmOptions::ID_MT5_COMPILER)->IsEnabled());
        }
        options.SetMt5Compiler("/edited/metaeditor64.exe");
        return static_cast<int>(wxID_CANCEL);
    };
    Command(MainFrm::ID_OPTIONS);
    EXPECT_EQ(enabled, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}}));
    // The notice repeats for every mode other than the opening one.
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Changing of Generator mode will close current diagram."));
    EXPECT_EQ(ReadBytes(ConfigPath()), before);
    EXPECT_EQ(frame_->CurrentSettings().mqCompiler5, "");
}

// Detect fills in what it finds in the user's Wine prefixes, asking which installation when a
// terminal was found more than once; OK stores the folder of each terminal.
TEST_F(MainWindowTest, OptionsDetectFindsMetaTraderInTheWinePrefixesAndKeepsAFolderPerTerminal) {
    const vexan_test::FakeWine wine = vexan_test::MakeFakeWine(Path("machine"));
    // These lie on top of the variables the fixture has set, and they are in force only until the
    // end of the test.
    vexan_test::ScopedEnv home("HOME", wine.home.c_str());
    vexan_test::ScopedEnv prefix("WINEPREFIX", wine.otherPrefix.c_str());
    const std::string portable = (wine.otherPrefix / "drive_c/Program Files (x86)/Broker/MetaTrader 4 Portable/").string();
    const std::string data5 = wine.In(".mt5/drive_c/users/trader/AppData/Roaming/MetaQuotes/Terminal/DEF456/MQL5").string();
    const std::string compiler5 = wine.In(".mt5/drive_c/Program Files/MetaTrader 5/MetaEditor64.exe").string();
    WriteSettings(Settings());
    MainFrm& frame = Start();
    // Used when Detect asks which MetaTrader 4 is meant. MetaTrader 5 was found once, so its
    // fields are filled without a question.
    script_->choice = 2;  // the portable MetaTrader 4, third of the three found
    script_->modal = [&](wxDialog& dialog) {
        auto& options = dynamic_cast<frmOptions&>(dialog);
        wxCommandEvent detect(wxEVT_BUTTON, frmOptions::ID_DETECT);
        options.GetEventHandler()->ProcessEvent(detect);
        EXPECT_EQ(options.Mt4Compiler(), portable + "metaeditor.exe");
        EXPECT_EQ(options.OutputFolder(), portable + "MQL4");
        EXPECT_EQ(options.Mt5Compiler(), compiler5);  // found once: no question
        EXPECT_EQ(options.OutputFolder5(), data5);
        options.Show();
        Screenshot(&options, "options-from-menu");
        options.Hide();
        return static_cast<int>(wxID_OK);
    };
    Command(MainFrm::ID_OPTIONS);
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_EQ(script_->messages[0].text,
              "MetaTrader 4 was found more than once. Which one should programs be compiled with?");
    EXPECT_EQ(script_->offered.size(), 3u);
    const Settings saved = LoadSettings(ConfigPath());
    // The values come back from the settings file, each terminal with its own folder, and the open
    // window must use them as well.
    EXPECT_EQ(saved.mqCompiler4, portable + "metaeditor.exe");
    EXPECT_EQ(saved.outputRootDir, portable + "MQL4");
    EXPECT_EQ(saved.outputRootDir5, data5);
    EXPECT_EQ(frame.CurrentSettings().outputRootDir5, data5);

    // Nothing to find: Detect says where it looked and changes nothing.
    vexan_test::ScopedEnv empty("HOME", Path("home").c_str());
    vexan_test::ScopedEnv noPrefix("WINEPREFIX", nullptr);
    script_->messages.clear();
    script_->modal = [&](wxDialog& dialog) {
        auto& options = dynamic_cast<frmOptions&>(dialog);
        wxCommandEvent detect(wxEVT_BUTTON, frmOptions::ID_DETECT);
        options.GetEventHandler()->ProcessEvent(detect);
        // The compiler stored by the first round must still be shown: a search that finds nothing
        // may not clear the field.
        EXPECT_EQ(options.Mt4Compiler(), portable + "metaeditor.exe");
        return static_cast<int>(wxID_CANCEL);
    };
    Command(MainFrm::ID_OPTIONS);
    ASSERT_EQ(script_->messages.size(), 1u);
    EXPECT_EQ(script_->messages[0].caption, "Vexan");
    EXPECT_NE(script_->messages[0].text.find("No Wine prefix was found"), std::string::npos);
}

TEST_F(MainWindowTest, FirstStartOffersTheMetaTraderFoundOnThisMachine) {
    const vexan_test::FakeWine wine = vexan_test::MakeFakeWine(Path("machine"));
    fs::remove_all(wine.home / ".wine");  // MetaTrader 5 alone: nothing to ask
    vexan_test::ScopedEnv home("HOME", wine.home.c_str());
    auto script = std::make_shared<ScriptedPrompts::Script>();
    std::string compiler5;
    // The test does not press Detect: at a first start the dialog must already open with what was
    // found. OK then stores it.
    script->modal = [&](wxDialog& dialog) {
        compiler5 = dynamic_cast<frmOptions&>(dialog).Mt5Compiler();
        return static_cast<int>(wxID_OK);
    };
    StartWith(script);
    EXPECT_EQ(compiler5, wine.In(".mt5/drive_c/Program Files/MetaTrader 5/MetaEditor64.exe").string());
    EXPECT_TRUE(script->messages.empty());
    EXPECT_EQ(LoadSettings(ConfigPath()).mqCompiler5, compiler5);
}

// Menu shortcuts reach the window whatever pane has the key focus; text panes keep their own
// editing keys.
TEST_F(MainWindowTest, ShortcutsWorkFromEveryPaneAndTextPanesKeepTheirEditingKeys) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    DrawThreeBlocks();
    const auto press = [&](wxWindow* focus, int key, bool ctrl) {
        // Each press starts with nothing selected, so a full selection afterwards comes from this
        // key alone.
        frame.Canvas()->Select({});
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.m_controlDown = ctrl;
        event.SetEventObject(focus);
        focus->GetEventHandler()->ProcessEvent(event);
        // F7 may start a compilation. The wait makes sure that none runs on into the next case.
        frame.Compilation().Wait();
    };
    const struct {
        const char* title;
        wxWindow* focus;
        int key;
        bool ctrl;
        bool generated;  // F7
        bool allSelected;  // Ctrl+A
    } cases[] = {
        {"F7 in the compilation log", frame.CompilationPane(), WXK_F7, false, true, false},
        {"F7 in the source pane", frame.SourcePane(), WXK_F7, false, true, false},
        {"Ctrl+A on the canvas", frame.Canvas(), 'A', true, false, true},
        {"Ctrl+A in the compilation log", frame.CompilationPane(), 'A', true, false, false},
        {"Ctrl+A in the palette's tree", frame.Palette().Tree(), 'A', true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        script_->messages.clear();
        press(c.focus, c.key, c.ctrl);
        // No compiler is set: a generation says so.
        EXPECT_EQ(!script_->messages.empty(), c.generated);
        // Five selected ids, as many as there are shapes, mean that the key reached the canvas. In
        // the log Ctrl+A belongs to the text, and the canvas selection stays empty.
        EXPECT_EQ(frame.Selection().Ids().size() == frame.Document().Get().ShapeCount(), c.allSelected);
    }
    // The canvas has the focus after start-up, so shortcuts work before any click.
    EXPECT_EQ(wxWindow::FindFocus(), frame.Canvas());
}

// The real question of Close, New and Open on a modified diagram, as the user sees it; Escape
// answers Cancel.
TEST_F(MainWindowTest, TheSaveQuestionShowsItsThreeAnswersAndEscapeCancels) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    int tries = 0;
    wxTimer timer;
    // AskToSave blocks until it is answered, so the test acts from a timer that fires inside the
    // dialog's own event loop. The first tick takes the picture, and each tick presses Escape, so
    // a key that came too early is followed by another.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++tries == 1) {
            const wxRect screen = wxGetClientDisplayRect();
            fs::create_directories(VEXAN_ARTEFACT_DIR);
            const wxImage image = GrabScreen(screen);
            if (image.IsOk())
                image.SaveFile(std::string(VEXAN_ARTEFACT_DIR) + "/save-question.png", wxBITMAP_TYPE_PNG);
        }
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    timer.Start(400);
    // Uses the real UserPrompts, not the scripted one, because the dialog itself is under test.
    const auto answer = UserPrompts().AskToSave(&frame, kSaveQuestion, "Vexan");
    timer.Stop();
    EXPECT_EQ(answer, UserPrompts::SaveChoice::Cancel);
}

TEST_F(MainWindowTest, ZoomShowsItsPercentageResetsToActualSizeAndFitsTheDiagram) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    ASSERT_TRUE(frame.OpenDiagramFile(Sample("Capped Martingale.ea4")));
    const auto label = [&] { return std::string(frame.ZoomLabel()->GetLabel().utf8_str()); };
    frame.ScaleSlider()->SetValue(25);
    // Sent while the thumb is being dragged, so the label has to follow during the drag and not
    // only on release. The slider's 25 is half of 50, the value for actual size, hence "50 %".
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, MainFrm::ID_SCALE_SLIDER);
    scroll.SetEventObject(frame.ScaleSlider());
    frame.ScaleSlider()->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(label(), "50 %");
    Command(MainFrm::ID_ZOOM_ACTUAL);
    EXPECT_DOUBLE_EQ(frame.Canvas()->Scale(), 1.0);
    EXPECT_EQ(frame.ScaleSlider()->GetValue(), 50);
    EXPECT_EQ(label(), "100 %");

    Command(MainFrm::ID_ZOOM_FIT);
    const double scale = frame.Canvas()->Scale();
    const auto bounds = DiagramBounds(frame.Document().Get());
    ASSERT_TRUE(bounds.has_value());
    const wxSize client = frame.Canvas()->GetClientSize();
    EXPECT_LE(bounds->width * scale, client.x);
    EXPECT_LE(bounds->height * scale, client.y);
    // Very small scales would pass the two checks above, so the diagram must also fill over 70
    // percent of the canvas in at least one direction.
    EXPECT_TRUE(bounds->width * scale > client.x * 0.7 || bounds->height * scale > client.y * 0.7) << scale;
    EXPECT_EQ(label(), ZoomText(scale));
    EXPECT_FALSE(frame.Document().Modified());  // zoom is a view setting
}

TEST_F(MainWindowTest, AboutNamesVersionLicenceAndLibraries) {
    WriteSettings(Settings());
    MainFrm& frame = Start();
    std::optional<wxAboutDialogInfo> shown;
    // Takes the place of the real About box, which would wait for a click, and keeps what would
    // have been shown.
    frame.showAbout = [&](wxWindow*, const wxAboutDialogInfo& info) { shown = info; };
    Command(wxID_ABOUT);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->GetName(), "Vexan");
    EXPECT_EQ(shown->GetVersion(), About().version);
    EXPECT_FALSE(About().version.empty());
    const std::string licence(shown->GetLicence().utf8_str());
    for (const char* part : {"All rights reserved.", "SQLite 3.", "wxWidgets 3.2"})
        EXPECT_NE(licence.find(part), std::string::npos) << part << "\n" << licence;
}

TEST_F(MainWindowTest, ToolsPanesAndGenerateScriptState) {
    Settings settings;
    // Mode 1 is an indicator mode, which the last check needs: there the script command must be
    // disabled.
    settings.genMode = 1;
    WriteSettings(settings);
    MainFrm& frame = Start();
    const struct {
        int id;
        int toolMode;
    } tools[] = {
        {MainFrm::ID_TOOL_RECTANGLE, FrameCanvas::kToolBlock}, {MainFrm::ID_TOOL_ROUNDRECT, FrameCanvas::kToolStart},
        {MainFrm::ID_TOOL_TEXT, FrameCanvas::kToolNote},       {MainFrm::ID_TOOL_LINE, FrameCanvas::kToolArrow},
        {MainFrm::ID_TOOL_DESIGN, FrameCanvas::kToolDesign},
    };
    // The tool has to be the active one both in the frame and as a pressed toolbar button, for
    // either could change without the other.
    for (const auto& tool : tools) {
        Command(tool.id);
        EXPECT_EQ(frame.ToolMode(), tool.toolMode) << tool.id;
        frame.GetToolBar()->UpdateWindowUI();
        EXPECT_TRUE(frame.GetToolBar()->GetToolState(tool.id)) << tool.id;
    }
    Command(MainFrm::ID_TOOL_RECTANGLE);
    // The grid is visible at the start, so the first command hides it and the second shows it. The
    // two style values differ by 12, which is two bits, so a single command changes both at once.
    for (const bool shown : {false, true}) {  // Grid twice: shown again, the tool kept
        Command(MainFrm::ID_GRID);
        EXPECT_EQ(frame.GridShown(), shown);
        EXPECT_EQ(frame.Document().Get().Settings().style, shown ? 1023 : 1011);  // show and snap together
        EXPECT_EQ(frame.ToolMode(), FrameCanvas::kToolBlock);
    }
    EXPECT_FALSE(frame.Document().Modified());  // the grid belongs to the file but is no edit
    for (const char* pane : {"m_panel3", "m_panel5", "m_panel21", "m_panel2"})
        EXPECT_TRUE(frame.Panes().GetPane(pane).IsShown());
    Command(MainFrm::ID_TOGGLE_OUTPUT);
    EXPECT_FALSE(frame.Panes().GetPane("m_panel3").IsShown());
    Command(MainFrm::ID_TOGGLE_OUTPUT);
    EXPECT_TRUE(frame.Panes().GetPane("m_panel3").IsShown());
    EXPECT_FALSE(frame.Panes().GetPane("m_panel4").HasCloseButton());

    // An update event reports enabled unless a handler says otherwise, so the check proves that
    // the window answered for this command.
    wxUpdateUIEvent update(MainFrm::ID_GENERATE_SCRIPT);
    frame.GetEventHandler()->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());  // mode 1 makes no scripts
}

TEST_F(MainWindowTest, HelpWithoutTheDocumentSaysSo) {
    WriteSettings(Settings());
    Start();
    // The message can be tested only where the document is absent; with it in place the command
    // would open the file.
    if (fs::exists(ApplicationDirectory() + "/vexan.pdf")) GTEST_SKIP() << "the help document is installed";
    Command(wxID_HELP_CONTENTS);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR. Unable to open help file vexan.PDF. File not found."});
}

// Construction to the canvas's first paint, with the full catalogue of a mode loaded. The
// time is printed for the record; the figure itself is vexan_startup_bench's business.
TEST_F(MainWindowTest, StartsAndPaintsWithTheFullCatalogue) {
    WriteSettings(Settings());
    // Does the work of StartWith without its Yield. The paint handler has to be bound before the
    // window is shown, or the first paint could be missed.
    script_ = std::make_shared<ScriptedPrompts::Script>();
    const auto begin = std::chrono::steady_clock::now();
    frame_ = new MainFrm(ApplicationDirectory(), userDir_, std::make_unique<ScriptedPrompts>(script_));
    bool painted = false;
    frame_->Canvas()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        painted = true;
        // Without Skip the event would end here and the canvas would not draw itself.
        event.Skip();
    });
    frame_->Show();
    while (!painted && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) wxTheApp->Yield(true);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    // The loop above also ends after 10 seconds without a paint, so this tells a real first paint
    // from a time-out.
    ASSERT_TRUE(painted);
    RecordProperty("startup_ms", static_cast<int>(elapsed));
    std::printf("start-up to first paint: %lld ms, %zu blocks\n", static_cast<long long>(elapsed),
                frame_->Library().Blocks().size());
    EXPECT_FALSE(frame_->Library().Blocks().empty());
}

}  // namespace
}  // namespace vexan
