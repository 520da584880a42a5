// The Project menu's dialogs in a real window: the code library, block transfer, exported
// parameters and custom indicators. Dialogs are answered through the window's prompts.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/block_palette.h"
#include "app/code_library_dialog.h"
#include "app/export_blocks_dialog.h"
#include "app/parameters_dialog.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/shape_painter.h"
#include "engine/generation.h"
#include "engine/user_blocks.h"
#include "indicators/ui/delete_indicator_dialog.h"
#include "indicators/ui/opening_function_dialog.h"
#include "settings/generator_mode.h"
#include "window_fixture.h"

namespace vexan {
namespace {

namespace fs = std::filesystem;
using vexan_test::Settle;

// Commands run in a real window while prompts_ stands in for the user: modal receives each dialog
// and returns the button's id, and file, files and folder answer the pickers. Tests then compare
// shown_, the files on disk, the palette and the document.
class ProjectDialogsTest : public vexan_test::WindowTest {
protected:
    // A modal dialog is answered without being shown: show it for its picture.
    static void KeepDialog(wxDialog& dialog, const std::string& name) {
        dialog.Show();
        vexan_test::KeepScreenshot(&dialog, name);
        dialog.Hide();
    }

    // The folder depends on the mode, so a block stored for one mode is looked for only in that
    // mode's folder.
    std::string BlockFolder(int mode = kModeEa4) const {
        return GetModePaths(Path("xdg/vexan"), mode).blockDefinitions;
    }

    // Stands for closing the program and starting it again over the same data folder, so the new
    // window sees only what reached the disk. The old window must be destroyed before Start builds
    // another. References taken from the earlier frame are dead afterwards.
    void Restart(Settings settings = Settings()) {
        frame_->Close(true);
        wxTheApp->ProcessIdle();
        Settle();
        frame_ = nullptr;
        Start(settings);
    }

    // The handler runs before this returns, even though the dialog isn't shown. A disabled button
    // would still be obeyed, so tests check IsEnabled themselves where it matters.
    void Click(wxWindow& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(event);
    }

    static std::string Text(wxStyledTextCtrl* editor) { return std::string(editor->GetText().utf8_str()); }

    // Walks the tree depth first with a stack of its own, comparing whole labels as UTF-8.
    // Collapsed branches are searched too, since only the items are read, not what is visible.
    bool PaletteOffers(const std::string& name) {
        wxTreeCtrl* tree = frame_->Palette().Tree();
        std::vector<wxTreeItemId> open = {tree->GetRootItem()};
        while (!open.empty()) {
            const wxTreeItemId item = open.back();
            open.pop_back();
            // An empty tree has no valid root, and the search then ends with false.
            if (!item.IsOk()) continue;
            if (std::string(tree->GetItemText(item).utf8_str()) == name) return true;
            // The cookie holds the position among one item's children, so each item needs its own.
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
                 child = tree->GetNextChild(item, cookie))
                open.push_back(child);
        }
        return false;
    }

    // The start block joined to the named block.
    void PlaceAfterStart(const std::string& name) {
        // The first event block serves as the start. The ids come from the stored shapes because
        // the arrow refers to them, and doing everything in one Edit makes it a single step in the
        // history.
        const auto& library = frame_->Library();
        const std::string start = library.EventBlockNames().front();
        const WxTextMeasurer measurer;
        frame_->Document().Edit([&](Diagram& diagram) {
            const ShapeId a =
                diagram
                    .AddShape(Shape::NewBlock(ShapeKind::RLogic, start, library.BlockText(start), {40, 40}, &measurer))
                    .Id();
            const ShapeId b =
                diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, name, library.BlockText(name), {40, 160}, &measurer))
                    .Id();
            diagram.AddShape(Shape::NewArrow(a, b));
        });
    }
};

// A block written in the code library is stored on OK, offered by the palette and generated;
// the names the library may not take are refused; a deletion reaches the disk at once.
TEST_F(ProjectDialogsTest, CodeLibraryBlockIsCreatedPlacedGeneratedAndDeleted) {
    MainFrm& frame = Start();
    const std::string builtin = frame.Library().ActionBlockNames().front();
    // Taken one per Add click: the first "Trail" is accepted, then come a repeated custom name, a
    // built-in block's name, a device name reserved by Windows and an empty name. A click beyond
    // these five would make at() throw.
    std::vector<std::string> names = {"Trail", "Trail", builtin, "CON", ""};
    std::size_t added = 0;
    // This handler is re-entered: clicking Add inside the library dialog opens the name dialog,
    // which arrives here as well. The name dialog is therefore tested first, and anything else
    // must be the library, or the reference cast throws.
    prompts_->modal = [&](wxDialog& dialog) -> int {
        if (auto* block = dynamic_cast<frmNewLibraryBlock*>(&dialog)) {
            block->NameText()->SetValue(wxString::FromUTF8(names.at(added++)));
            block->TypeChoice()->SetSelection(1);  // Custom Code, joined by arrows
            return wxID_OK;
        }
        auto& library = dynamic_cast<frmCodeLibrary&>(dialog);
        // With no custom block yet, nothing is selected, so there is nothing to delete and the
        // editor takes no typing.
        EXPECT_EQ(library.Blocks()->GetCount(), 0u);
        EXPECT_FALSE(library.FindWindow(frmCodeLibrary::ID_DELETE)->IsEnabled());
        EXPECT_TRUE(library.Editor(frmCodeLibrary::ID_SOURCE)->GetReadOnly());
        Click(library, frmCodeLibrary::ID_ADD);
        EXPECT_EQ(library.SelectedName(), "Trail");
        EXPECT_TRUE(library.FindWindow(frmCodeLibrary::ID_DELETE)->IsEnabled());
        // These fields belong to the selected block, so they are filled only after Add has
        // selected it. The refused additions that follow must leave them alone, which the reopened
        // dialog confirms.
        library.Editor(frmCodeLibrary::ID_SOURCE)->SetText("Print(\"trailing\");\nPrint(trailCount);");
        library.Editor(frmCodeLibrary::ID_VARIABLES)->SetText("int trailCount = 0;");
        library.Description()->SetValue("Moves the stop.\nEvery tick.");
        for (int i = 0; i < 4; ++i) Click(library, frmCodeLibrary::ID_ADD);  // all refused
        EXPECT_EQ(library.Blocks()->GetCount(), 1u);
        KeepDialog(library, "code-library.png");
        return wxID_OK;
    };
    Command(MainFrm::ID_CODE_LIBRARY);
    // One message for each refused name, in the order of the clicks: shown_[0] answers names[1]
    // and shown_[3] answers names[4]. The count is asserted first because the entries are indexed.
    ASSERT_EQ(shown_.size(), 4u);
    EXPECT_EQ(shown_[0], "Message: Custom block with this name already exists. Use unique name.");
    EXPECT_EQ(shown_[1], "Message: Block with this name already exists in the library. Use unique name.");
    EXPECT_NE(shown_[2].find("CON"), std::string::npos) << shown_[2];
    EXPECT_EQ(shown_[3], "Message: New block name can not be empty.");
    EXPECT_TRUE(fs::exists(BlockFolder() + "/Trail.def"));
    EXPECT_TRUE(fs::exists(BlockFolder() + "/" + builtin + ".def"));  // never replaced
    EXPECT_EQ(frame.CurrentSettings().lastCodeLibSelected, "Trail");
    // The palette and the library must know the block as soon as the dialog closes, without a
    // restart.
    EXPECT_TRUE(PaletteOffers("Trail"));
    ASSERT_NE(frame.Library().FindByName("Trail"), nullptr);

    shown_.clear();
    PlaceAfterStart("Trail");
    Command(MainFrm::ID_GENERATE);
    // The source lines and the variables are separate fields of the block, and both must reach the
    // generated program.
    EXPECT_NE(SourceText().find("Print(\"trailing\");"), std::string::npos) << SourceText();
    EXPECT_NE(SourceText().find("int trailCount = 0;"), std::string::npos);

    // Reopened: the block is selected with its lines; Delete removes the file before Cancel.
    prompts_->modal = [&](wxDialog& dialog) -> int {
        auto& library = dynamic_cast<frmCodeLibrary&>(dialog);
        EXPECT_EQ(library.SelectedName(), "Trail");
        EXPECT_EQ(Text(library.Editor(frmCodeLibrary::ID_SOURCE)), "Print(\"trailing\");\nPrint(trailCount);");
        EXPECT_EQ(std::string(library.Description()->GetValue().utf8_str()), "Moves the stop.\nEvery tick.");
        Click(library, frmCodeLibrary::ID_DELETE);
        // Checked while the dialog is still open: the file goes on the Delete click, so the Cancel
        // returned below can't bring it back.
        EXPECT_FALSE(fs::exists(BlockFolder() + "/Trail.def"));
        EXPECT_EQ(library.Blocks()->GetCount(), 0u);
        return wxID_CANCEL;
    };
    Command(MainFrm::ID_CODE_LIBRARY);
    EXPECT_FALSE(fs::exists(BlockFolder() + "/Trail.def"));
    EXPECT_EQ(frame.Library().FindByName("Trail"), nullptr);
    EXPECT_FALSE(PaletteOffers("Trail"));
    EXPECT_EQ(frame.CurrentSettings().lastCodeLibSelected, "Trail");  // Cancel keeps the setting
}

// Export writes the checked blocks into the chosen folder; Import brings them into another
// user's library unless a name or the mode is wrong; Delete removes the checked block files.
TEST_F(ProjectDialogsTest, BlocksTravelThroughExportImportAndDelete) {
    // The comma expression starts the window before it yields the folder, and SaveAllTo runs once
    // its arguments are ready. The files thus appear behind the running window's back, and Restart
    // makes a new window read them.
    ktfx::SaveAllTo({ktfx::NewLibraryBlock("Trail", true, "me", "1", kModeEa4),
                     ktfx::NewLibraryBlock("Helper", false, "me", "1", kModeEa4)},
                    (Start(), BlockFolder()));
    Restart();
    fs::create_directories(Path("exported"));
    std::vector<std::string> offered;
    // Collects the offered names before checking one, so the order and the content of the list can
    // be compared after the command. Only "Trail" is checked, and "Helper" must therefore not be
    // exported.
    prompts_->modal = [&](wxDialog& dialog) -> int {
        auto& list = dynamic_cast<frmExportBlocks&>(dialog);
        for (unsigned int i = 0; i < list.List()->GetCount(); ++i)
            offered.push_back(std::string(list.List()->GetString(i).utf8_str()));
        list.List()->Check(static_cast<unsigned int>(list.List()->FindString("Trail")));
        KeepDialog(list, "export-blocks.png");
        return wxID_OK;
    };
    prompts_->folder = Path("exported");
    Command(MainFrm::ID_EXPORT_BLOCKS);
    EXPECT_EQ(offered, (std::vector<std::string>{"Helper", "Trail"}));  // utility blocks first
    EXPECT_TRUE(fs::exists(Path("exported/Trail.def")));
    EXPECT_FALSE(fs::exists(Path("exported/Helper.def")));

    // Another user: the block is not there until imported.
    fs::remove(BlockFolder() + "/Trail.def");
    Restart();
    ASSERT_EQ(frame_->Library().FindByName("Trail"), nullptr);
    prompts_->files = {Path("exported/Trail.def")};
    Command(MainFrm::ID_IMPORT_BLOCKS);
    // The streamed text is evaluated only when the expectation fails, and then shown_ has a first
    // entry.
    EXPECT_TRUE(shown_.empty()) << shown_.front();
    EXPECT_TRUE(fs::exists(BlockFolder() + "/Trail.def"));
    EXPECT_TRUE(PaletteOffers("Trail"));

    // Refused imports write nothing.
    ktfx::SaveAllTo({ktfx::NewLibraryBlock("Five", true, "", "", kModeEa5)}, Path("exported"));
    const struct {
        std::vector<std::string> files;
        std::string message;
    } refused[] = {
        {{Path("exported/Trail.def")}, "Message: ERROR. Trail - block with this name already exists."},
        {{Path("exported/Five.def")},
         "Message: ERROR. Five - block should be imported into mode:\n[EA and Script for MT5]"},
    };
    for (const auto& r : refused) {
        // Cleared for each case, so the comparison proves that a refusal gives exactly one
        // message.
        shown_.clear();
        prompts_->files = r.files;
        Command(MainFrm::ID_IMPORT_BLOCKS);
        EXPECT_EQ(shown_, std::vector<std::string>{r.message});
    }
    EXPECT_FALSE(fs::exists(BlockFolder() + "/Five.def"));

    // Delete lists every block; Cancel deletes nothing, OK the checked ones.
    for (const bool confirm : {false, true}) {
        prompts_->modal = [&](wxDialog& dialog) -> int {
            auto& list = dynamic_cast<frmExportBlocks&>(dialog);
            EXPECT_EQ(list.GetTitle(), "Delete Blocks");
            // Compared with the whole library, so built-in blocks are listed too, unlike in the
            // export dialog, which offered just the two custom ones.
            EXPECT_EQ(list.List()->GetCount(), frame_->Library().Blocks().size());
            list.List()->Check(static_cast<unsigned int>(list.List()->FindString("Trail")));
            return confirm ? wxID_OK : wxID_CANCEL;
        };
        Command(MainFrm::ID_DELETE_BLOCKS);
        EXPECT_EQ(fs::exists(BlockFolder() + "/Trail.def"), !confirm);
        EXPECT_EQ(PaletteOffers("Trail"), !confirm);
    }
}

// Unchecked parameters become fixed in every block at once; Undo brings the inputs back.
TEST_F(ProjectDialogsTest, ExportedParametersChangeEveryBlockInOneUndoableEdit) {
    MainFrm& frame = Start();
    // Works on a copy, which keeps the installed template out of reach of the test.
    fs::copy_file(ApplicationDirectory() + "/templates/Capped Martingale.ea4", Path("cm.ea4"));
    ASSERT_TRUE(frame.OpenDiagramFile(Path("cm.ea4")));
    // Reads the flags from the document by collecting its blocks anew, not from the dialog. The
    // result has one entry per exportable parameter, in the order the dialog lists them.
    const auto exported = [&] {
        ktfx::BlockList blocks;
        ktfx::CollectBlocks(ktfx::GenerationInputOf(frame.Document().Get()), blocks);
        std::vector<bool> flags;
        for (const auto& item : ktfx::ExportableParameters(blocks)) flags.push_back(item.exported);
        return flags;
    };
    const std::vector<bool> before = exported();
    // At least one parameter must start as exported. Otherwise unchecking them would change
    // nothing, and the checks on Modified and Undo would have nothing to show.
    ASSERT_NE(std::count(before.begin(), before.end(), true), 0);

    std::vector<std::string> items;
    for (const bool confirm : {false, true}) {
        prompts_->modal = [&](wxDialog& dialog) -> int {
            auto& parameters = dynamic_cast<frmParameters&>(dialog);
            // The handler runs once per turn, so the list is emptied to keep only the last
            // dialog's rows.
            items.clear();
            for (unsigned int i = 0; i < parameters.List()->GetCount(); ++i) {
                items.push_back(std::string(parameters.List()->GetString(i).utf8_str()));
                // On the second turn this also proves that Cancel discarded the unchecking done on
                // the first.
                EXPECT_EQ(parameters.List()->IsChecked(i), before[i]) << items.back();
                parameters.List()->Check(i, false);
            }
            if (confirm) KeepDialog(parameters, "exported-parameters.png");
            return confirm ? wxID_OK : wxID_CANCEL;
        };
        Command(MainFrm::ID_EXPORTED_PARAMETERS);
        // Cancel must leave the document unmodified although every box was cleared in the dialog;
        // OK must mark it modified.
        EXPECT_EQ(frame.Document().Modified(), confirm);
    }
    ASSERT_EQ(items.size(), before.size());
    // Searching backwards from position 0 can match only at the start, so this says the row begins
    // with a bracket.
    EXPECT_EQ(items.front().rfind("[", 0), 0u);
    EXPECT_EQ(exported(), std::vector<bool>(before.size(), false));
    // One Undo restores every flag and the unmodified state, which holds only if OK made a single
    // edit for all the blocks.
    Command(wxID_UNDO);
    EXPECT_EQ(exported(), before);
    EXPECT_FALSE(frame.Document().Modified());
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

// An MQL5 indicator with input groups and CR LF line ends: imported, its inputs shown in the
// expression dialog at once, then deleted again.
TEST_F(ProjectDialogsTest, CustomIndicatorIsImportedShownInTheExpressionDialogAndDeleted) {
    Settings settings;
    // The window must run in the MQL5 mode for this source, and the same mode picks the indicator
    // database read below.
    settings.genMode = kModeEa5;
    MainFrm& frame = Start(settings);
    // The source mixes lines that must and must not count as inputs: two group headings, a
    // declaration without spaces around "=" and with a trailing comment, and an input-like line
    // inside a function body. Just FastPeriod, SlowPeriod and Width are expected.
    const std::string source = WriteBytes("Ribbon Bands.mq5",
                                          "#property indicator_chart_window\r\n"
                                          "input group \"Periods\"\r\n"
                                          "input int FastPeriod = 12;\r\n"
                                          "input int SlowPeriod=26; // slow\r\n"
                                          "input group \"Look\"\r\n"
                                          "input double Width = 2.5;\r\n"
                                          "int OnInit()\r\n"
                                          "{\r\n"
                                          "input int NotAnInput = 1;\r\n"
                                          "}\r\n");
    prompts_->file = source;
    Command(MainFrm::ID_IMPORT_INDICATOR);
    EXPECT_EQ(shown_, std::vector<std::string>{"Message: Ribbon Bands indicator imported."});
    // The same file again: the name is taken now, so the import is refused. shown_ still holds the
    // first message, hence back().
    Command(MainFrm::ID_IMPORT_INDICATOR);
    EXPECT_EQ(shown_.back(),
              "Message: Indicator with this name already exists. Delete existing one first before importing this new "
              "indicator.");

    // Built directly and never run as a modal dialog, so its messages need their own route into
    // shown_.
    frmOpeningFunction expression(&frame, true, "Indicator or fixed value", wxSize(600, 520));
    expression.showMessage = [&](const std::string& text, const std::string&) { shown_.push_back(text); };
    // Fill reads the database file, so the indicator must already be stored there; no restart
    // comes between.
    expression.Fill(GetModePaths(Path("xdg/vexan"), kModeEa5).indicatorDatabase, "0");
    const int entry = expression.ExpressionList()->FindString("Ribbon Bands");
    ASSERT_NE(entry, wxNOT_FOUND);
    expression.ExpressionList()->SetSelection(entry);
    // Setting the selection from code sends no event in wxWidgets, so the handler that builds the
    // parameter rows is called by hand.
    wxCommandEvent chosen(wxEVT_CHOICE, frmOpeningFunction::kExpressionListId);
    expression.OnExpressionChanged(chosen);
    std::vector<std::string> labels;
    // Four rows: the three inputs in source order, then the line index row. A group heading or the
    // line inside OnInit taken for an input would shift these labels.
    for (int row = 0; row < 4; ++row) labels.push_back(std::string(expression.Row(row).label->GetLabel().utf8_str()));
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "FastPeriod :", "SlowPeriod :", "Width :", "mode - Line index. Can be from 0 to 7 :"}));
    KeepDialog(expression, "imported-indicator.png");

    // The cancelled turn must keep the indicator, or the second turn would have nothing to list.
    // It must also stay silent, while OK reports the deletion.
    for (const bool confirm : {false, true}) {
        shown_.clear();
        std::vector<std::string> listed;
        prompts_->modal = [&](wxDialog& dialog) -> int {
            auto& remove = dynamic_cast<frmDeleteIndicator&>(dialog);
            for (unsigned int i = 0; i < remove.Indicators()->GetCount(); ++i)
                listed.push_back(std::string(remove.Indicators()->GetString(i).utf8_str()));
            // The handler selects nothing itself: the dialog has to open with its only entry
            // already chosen.
            EXPECT_EQ(remove.Selected(), "Ribbon Bands");
            if (confirm) KeepDialog(remove, "delete-indicator.png");
            return confirm ? wxID_OK : wxID_CANCEL;
        };
        Command(MainFrm::ID_DELETE_INDICATOR);
        EXPECT_EQ(listed, std::vector<std::string>{"Ribbon Bands"});  // only imported ones
        EXPECT_EQ(shown_, confirm ? std::vector<std::string>{"Message: Ribbon Bands indicator deleted."}
                                  : std::vector<std::string>{});
    }
    // The expression list was filled before the deletion, so it is filled again from the database
    // to show that the entry is gone.
    expression.Fill(GetModePaths(Path("xdg/vexan"), kModeEa5).indicatorDatabase, "0");
    EXPECT_EQ(expression.ExpressionList()->FindString("Ribbon Bands"), wxNOT_FOUND);
}

}  // namespace
}  // namespace vexan
