#pragma once

#include <wx/aui/framemanager.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/user_prompts.h"
#include "diagram/diagram_document.h"
#include "diagram/selection_model.h"
#include "diagram/ui/canvas_output.h"
#include "engine/block_schema.h"
#include "engine/compiler_messages.h"
#include "indicators/ui/indicator_property.h"
#include "settings/generator_mode.h"
#include "settings/settings.h"

class wxAboutDialogInfo;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxNotebook;
class wxPropertyGrid;
class wxSlider;
class wxStaticText;
class wxStyledTextCtrl;
class wxTextCtrl;
class wxTreeCtrl;

namespace vexan {

class FrameCanvas;
class BlockPalette;
class CompileRun;
class TestRun;
class OutputPanes;
class PropertyPanel;

// The main window: menus, toolbar, status bar and panes around the canvas. It owns the
// settings, the generator mode, the block library and the document, and routes commands to
// the core; the decisions themselves live in shell_rules.h and the core modules.
class MainFrm : public wxFrame {
public:
    enum {
        ID_GENERATE = 1004,
        ID_GENERATE_SCRIPT = 1005,
        ID_GENERATE_TOOL = 1006,
        ID_OPTIONS = 1007,
        ID_IMPORT_INDICATOR = 1008,
        ID_DELETE_INDICATOR = 1009,
        ID_EXPORTED_PARAMETERS = 1010,
        ID_TOGGLE_OUTPUT = 1011,
        ID_TOGGLE_COMMENTS = 1012,
        ID_TOGGLE_TREE = 1014,
        ID_TOGGLE_TOOLBAR = 1015,
        ID_CODE_LIBRARY = 1016,
        ID_EXPORT_BLOCKS = 1017,
        ID_IMPORT_BLOCKS = 1018,
        ID_DELETE_BLOCKS = 1019,
        ID_MODE_SELECTOR = 1020,
        ID_STOP_COMPILATION = 1021,
        ID_ZOOM_ACTUAL = 1022,
        ID_ZOOM_FIT = 1023,
        ID_EXPORT_DESCRIPTION = 1024,
        ID_CHECK_DIAGRAM = 1025,
        ID_TEST_RUN = 1026,
        ID_SCALE_SLIDER = 5136,
        ID_EXPORT_BMP = 6000,
        ID_TOOLS_FIRST = 6001,
        ID_GRID = 6002,
        ID_TOOL_DESIGN = 6005,
        ID_TOOL_RECTANGLE = 6006,
        ID_TOOL_ROUNDRECT = 6008,
        ID_TOOL_TEXT = 6013,
        ID_TOOL_LINE = 6017,
        ID_ALIGN_LEFT = 6021,
        ID_ALIGN_CENTER = 6026,
        ID_TOOLS_LAST = 6027,
        ID_HOVER_COLOUR = 6028,
    };

    // Builds the window and runs the start-up steps: paths, settings (the Options dialog on
    // the first start), mode, recent files and title. The user directory exists already.
    // prompts answers every question; null uses the real dialogs.
    MainFrm(const std::string& applicationDirectory, const std::string& userDirectory,
            std::unique_ptr<UserPrompts> prompts = nullptr);
    ~MainFrm() override;

    // Documents.
    void CloseDiagram();
    void NewDiagram();
    bool OpenDiagramFile(const std::string& path);  // false: the file could not be read
    bool SaveDiagramTo(const std::string& path);

    // Generate (F7) or Generate Script (F5); the compiler runs on while the window is used.
    void Generate(bool script);
    CompileRun& Compilation() const { return *compileRun_; }
    TestRun& Testing() const { return *testRun_; }
    OutputPanes& Output() const { return *output_; }

    // Mode switch: the selector (asks), Options (no question), a loaded file (no question).
    void SwitchMode(int mode);

    void UpdateTitle();
    // Modified: Save, Don't Save or Cancel; false when the user cancelled or the save failed.
    bool ConfirmDiscard();
    bool SaveCurrent();                          // under its file, or a name asked for
    bool SaveUnderNewName();                     // false when no name was given or the save failed
    void ShowError(const std::string& message);  // "ERROR. " + message, caption "Message"
    void ShowMessage(const std::string& message);

    void ShowOptions(bool firstStart = false);
    void FocusCanvas();

    // State the other parts and the tests read.
    int Mode() const { return mode_; }
    const Settings& CurrentSettings() const { return settings_; }
    const std::string& UserDirectory() const { return userDirectory_; }
    const std::string& ApplicationDirectory() const { return applicationDirectory_; }
    DiagramDocument& Document() { return document_; }
    const ktfx::BlockSchema& Library() const { return library_; }
    FrameCanvas* Canvas() const { return canvas_; }
    SelectionModel& Selection() { return selection_; }
    PropertyPanel& Properties() const { return *properties_; }
    BlockPalette& Palette() const { return *palette_; }
    wxStyledTextCtrl* SourcePane() const;
    wxTextCtrl* CompilationPane() const;
    wxFileHistory& RecentFiles() { return history_; }
    wxAuiManager& Panes() { return panes_; }
    wxChoice* ModeSelector() const { return modeSelector_; }
    wxSlider* ScaleSlider() const { return scaleSlider_; }
    wxStaticText* ZoomLabel() const { return zoomLabel_; }
    wxColourPickerCtrl* HoverPicker() const { return hoverPicker_; }
    bool GridShown() const { return grid_; }
    int ToolMode() const;
    // Print, Print preview and Page setup share it: A4 and 15 mm margins until changed.
    const wxPageSetupDialogData& PageSetup() const { return pageSetup_; }

    // The dialogs of Export, Print and Page setup (the toolkit's own by default); tests answer
    // them. runPrinter answers false when printing failed.
    std::function<PictureChoice(wxWindow*)> choosePictureFile = AskPictureFile;
    std::function<bool(wxWindow*, wxPrintout&, wxPageSetupDialogData&)> runPrinter = PrintDiagram;
    std::function<void(wxWindow*, wxPageSetupDialogData&)> setupPage = AskPageSetup;
    std::function<void(wxWindow*, const wxAboutDialogInfo&)> showAbout;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildPanes();

    // A file opened becomes the current file; a template only gives the diagram its content.
    bool LoadDiagramFile(const std::string& path, bool asCurrentFile);
    void SetModePaths();
    void ApplyMode();
    bool LoadSettings();
    void SaveSettings();
    void LoadRecentFiles();
    void SaveRecentFiles();
    void ShowCanvasSettings();
    void ShowZoom(double scale);
    void CollectShortcuts();
    void RunShortcut(int id);

    void OnClose(wxCloseEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnExportPicture(wxCommandEvent& event);
    void OnExportDescription(wxCommandEvent& event);
    void OnCheckDiagram(wxCommandEvent& event);
    void OnTestRun(wxCommandEvent& event);
    void OnUpdateTestRun(wxUpdateUIEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnUpdateOutput(wxUpdateUIEvent& event);
    void OnTogglePane(wxCommandEvent& event);
    void OnUpdateTogglePane(wxUpdateUIEvent& event);
    void OnGenerate(wxCommandEvent& event);
    void OnGenerateScript(wxCommandEvent& event);
    void OnUpdateGenerateScript(wxUpdateUIEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnProjectCommand(wxCommandEvent& event);
    void ReloadLibrary();
    void OnStopCompilation(wxCommandEvent& event);
    void OnUpdateStopCompilation(wxUpdateUIEvent& event);
    void OnUpdateGenerate(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnZoomActual(wxCommandEvent& event);
    void OnZoomFit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnUpdateTool(wxUpdateUIEvent& event);
    void OnScale(wxScrollEvent& event);
    void OnHoverColour(wxColourPickerEvent& event);
    void OnModeSelector(wxCommandEvent& event);

    std::unique_ptr<UserPrompts> prompts_;
    std::string applicationDirectory_;
    std::string userDirectory_;
    ModePaths paths_;
    std::string helpDocument_;
    Settings settings_;
    int mode_ = kModeEa4;
    bool grid_ = true;
    wxPageSetupDialogData pageSetup_ = DefaultPageSetup();

    ktfx::BlockSchema library_;
    DiagramDocument document_;
    SelectionModel selection_;
    SelectionModel::ListenerId selectionListener_ = 0;
    DiagramDocument::ListenerId documentListener_ = 0;
    // The Source Code pane follows the diagram: regenerated a moment after the last change.
    wxTimer liveSource_;
    void OnLiveSource(wxTimerEvent& event);
    std::vector<ktfx::SourceSpan> liveSpans_;  // of the program the Source Code pane shows
    std::string liveProgram_;
    void HighlightSelectedBlock();
    wxFileHistory history_;
    wxAuiManager panes_;

    FrameCanvas* canvas_ = nullptr;
    std::unique_ptr<OutputPanes> output_;
    std::unique_ptr<CompileRun> compileRun_;
    std::unique_ptr<TestRun> testRun_;
    PropertySync propertySync_;  // cleared while the expression dialog edits a value
    std::unique_ptr<PropertyPanel> properties_;
    std::unique_ptr<BlockPalette> palette_;
    wxChoice* modeSelector_ = nullptr;
    wxColourPickerCtrl* hoverPicker_ = nullptr;
    wxSlider* scaleSlider_ = nullptr;
    wxStaticText* zoomLabel_ = nullptr;
    struct Shortcut {
        int flags;
        int key;
        int id;
    };
    std::vector<Shortcut> shortcuts_;  // the menus' accelerators, routed whatever has the focus

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vexan
