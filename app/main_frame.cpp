/*
 * Builds the main window and routes commands among the parts it owns: document, block library,
 * selection, canvas, palette, property panel and output panes. Commands arrive through the event
 * table at the end or through the key hook. Document changes come back through a listener that
 * renews the title and starts a one-shot timer, whose handler regenerates the source text. The
 * mode decides the paths, the library and the palette, so SwitchMode refreshes them together.
 * Several parts hold references to others, which is why the order of construction and destruction
 * matters.
 */
#include "app/main_frame.h"

#include <wx/aboutdlg.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include <optional>

#include "app/block_palette.h"
#include "app/compile_run.h"
#include "app/test_run.h"
#include "app/description_export.h"
#include "app/generate_with_ui.h"
#include "app/options_dialog.h"
#include "app/project_commands.h"
#include "app/output_panes.h"
#include "app/property_panel.h"
#include "app/shell_rules.h"
#include "app/tool_pictures.h"
#include "app/toolkit_style.h"
#include "app/user_prompts.h"
#include "diagram/diagram_file.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/new_diagram_dialog.h"
#include "diagram/ui/shape_painter.h"
#include "engine/compiler_messages.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "indicators/ui/indicator_property.h"
#include "ktco/exception_co.h"
#include "settings/installed_data.h"

namespace vexan {

namespace {
constexpr int kLiveSourceDelayMs = 300;  // a pause in typing, not every key
}  // namespace

namespace {

// Ties a View menu command to the docking pane it shows and hides.
struct PaneOfCommand {
    int id;
    const char* pane;
};
// The names must equal those given to the panes in BuildPanes, since the pane is looked up by this
// text. A new toggle also needs its menu item and its two event table entries.
const PaneOfCommand kPaneToggles[] = {
    {MainFrm::ID_TOGGLE_OUTPUT, "m_panel3"},
    {MainFrm::ID_TOGGLE_COMMENTS, "m_panel5"},
    {MainFrm::ID_TOGGLE_TREE, "m_panel21"},
    {MainFrm::ID_TOGGLE_TOOLBAR, "m_panel2"},
};

// An unknown id gives an empty name, for which the manager finds no pane; both callers test IsOk
// before relying on the result.
const char* PaneOf(int id) {
    for (const auto& toggle : kPaneToggles)
        if (toggle.id == id) return toggle.pane;
    return "";
}

// 6021 to 6026, in the tool bar's order.
std::optional<Alignment> AlignmentOf(int id) {
    // The position in this array is the id minus ID_ALIGN_LEFT: 6023 gives index 2, Top.
    // Reordering the ids or the array alone would make buttons align the wrong way.
    static constexpr Alignment kOrder[] = {Alignment::Left,   Alignment::Right,  Alignment::Top,
                                           Alignment::Bottom, Alignment::Middle, Alignment::Centre};
    if (id < MainFrm::ID_ALIGN_LEFT || id > MainFrm::ID_ALIGN_CENTER) return std::nullopt;
    return kOrder[id - MainFrm::ID_ALIGN_LEFT];
}

// Gives nothing for ids that are not drawing tools, so OnTool can ignore them and OnUpdateTool can
// disable them.
std::optional<FrameCanvas::Tool> ToolModeOf(int id) {
    switch (id) {
        case MainFrm::ID_TOOL_DESIGN:
            return FrameCanvas::kToolDesign;
        case MainFrm::ID_TOOL_RECTANGLE:
            return FrameCanvas::kToolBlock;
        case MainFrm::ID_TOOL_ROUNDRECT:
            return FrameCanvas::kToolStart;
        case MainFrm::ID_TOOL_TEXT:
            return FrameCanvas::kToolNote;
        case MainFrm::ID_TOOL_LINE:
            return FrameCanvas::kToolArrow;
    }
    return std::nullopt;
}

// The model keeps text as UTF-8 in std::string and the toolkit uses wxString; these two overloads
// are the crossing point. Text that is not valid UTF-8 becomes an empty wxString.
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

Colour ModelColour(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()}; }
wxColour ToolkitColour(const Colour& colour) { return wxColour(colour.red, colour.green, colour.blue, colour.alpha); }

// The size matches the one set for the tool bar, so stock pictures and drawn ones line up.
wxBitmap Art(const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_MENU, wxSize(16, 15)); }

}  // namespace

// Sets the window up in dependency order: menus and status bar, panes, the compile and test runs
// that report to those panes, the tool bar, then listeners and saved settings. The prompts can be
// passed in, so dialogs may be answered by something other than the user; without them the
// ordinary ones are created.
MainFrm::MainFrm(const std::string& applicationDirectory, const std::string& userDirectory,
                 std::unique_ptr<UserPrompts> prompts)
    : wxFrame(nullptr, wxID_ANY, "Vexan", wxDefaultPosition, wxSize(1048, 700), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL,
              "frame"),
      prompts_(prompts ? std::move(prompts) : std::make_unique<UserPrompts>()),
      applicationDirectory_(applicationDirectory),
      userDirectory_(userDirectory),
      history_(kRecentFileCount, wxID_FILE1) {
    // This first call uses the mode the member starts with, so the paths are there when the panes
    // are built. The saved mode is known only after LoadSettings, hence the second call further
    // down.
    SetModePaths();
    SetMinSize(wxSize(1024, 700));

    BuildMenus();
    CreateStatusBar(4, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
    // Field 2 is wider than 190 pixels so that "Mode: Custom Indicator - MT5" fits in the default font;
    // field 3 holds the compile progress with the busy indicator at its right end.
    const int progress = GetStatusBar()->GetTextExtent(CompileRun::kLongestProgress).x + 40;
    // Field 1 takes whatever room is left (-1). The last field is at least 300 pixels and grows
    // when the longest progress text plus 40 pixels for the busy indicator needs more.
    const int widths[] = {220, -1, 230, std::max(300, progress)};
    GetStatusBar()->SetStatusWidths(4, widths);
    SetStatusText("Ready", 0);
    // Has to come before the two runs below, which take references to the output panes created
    // here.
    BuildPanes();
    compileRun_ = std::make_unique<CompileRun>(*this, *output_, *prompts_);
    testRun_ = std::make_unique<TestRun>(*this, *output_->TestRun());
    // Block ids from the compiler's report are turned into shape ids and outlined on the canvas.
    // An empty list, sent when a compilation ends without block errors, removes the outlines.
    compileRun_->OnBlocksInError([this](std::vector<int> ids) {
        canvas_->Flag(std::vector<ShapeId>(ids.begin(), ids.end()));
    });
    {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(DrawWindowIcon().ConvertToImage().Scale(16, 16)));
        SetIcon(icon);
    }
    TightenToolbarButtons();
    BuildToolbar();
    // Each change restarts the one-shot timer, so the source is regenerated once, 300 ms after the
    // last of a quick series of changes. The returned handle is kept for unsubscribing.
    documentListener_ = document_.Subscribe([this](const DocumentChange&) {
        UpdateTitle();
        liveSource_.StartOnce(kLiveSourceDelayMs);
    });
    liveSource_.SetOwner(this);
    Bind(wxEVT_TIMER, &MainFrm::OnLiveSource, this, liveSource_.GetId());
    Centre(wxBOTH);

    // Needs the panes to be in place already, because it may restore a saved layout. A false
    // result means that no settings could be read, which is treated as the first start.
    const bool firstStart = !LoadSettings();
    mode_ = settings_.genMode;
    SetModePaths();
    ApplyMode();
    // The pane manager lays the window out only when told to, so this makes the added panes
    // appear.
    panes_.Update();
    LoadRecentFiles();
    UpdateTitle();
    // Shown once the window is on screen, so the dialog is laid out with the theme's sizes.
    if (firstStart)
        CallAfter([this] { ShowOptions(true); });
    else
        CallAfter([this] { FocusCanvas(); });  // menu shortcuts work before the first click
}

MainFrm::~MainFrm() {
    compileRun_.reset();  // ends a running compiler before the panes it reports to go
    testRun_.reset();
    // The timer's handler uses the document, the library and the output panes, so it must not fire
    // once they start to go.
    liveSource_.Stop();
    // On the usual way out OnClose has already dropped both subscriptions. They are dropped here
    // too for a window that is destroyed without a close event.
    selection_.Unsubscribe(selectionListener_);
    document_.Unsubscribe(documentListener_);
    // The manager has hooked itself into this frame and must let go before the frame is destroyed.
    panes_.UnInit();
    // The palette arms the canvas, and the canvas follows the document and the selection, which
    // go with this object's members.
    palette_.reset();
    // Left alone, the canvas would be deleted with the other child windows in the base class
    // destructor, after the members it refers to are gone.
    if (canvas_) canvas_->Destroy();
    canvas_ = nullptr;
}

// Builds the menu bar. Texts after the tab are the shortcuts, which the toolkit shows in the menu
// and CollectShortcuts reads back, so a shortcut is changed here and nowhere else. Whether an item
// is enabled or ticked is decided by the update handlers in the event table.
void MainFrm::BuildMenus() {
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N", "New chart");
    file->Append(wxID_OPEN, "&Open\tCtrl+O", "Load a chart from XML file");
    file->Append(wxID_SAVE, "&Save\tCtrl+S", "Save the chart to XML file");
    file->Append(wxID_SAVEAS, "Save &As...\tCtrl+Shift+S", "Save the chart to XML file");
    file->AppendSeparator();
    file->Append(ID_EXPORT_BMP, "&Export to BMP...", "Export the chart to BMP file");
    file->Append(ID_EXPORT_DESCRIPTION, "Export &Description...",
                 "Describe the strategy in HTML or Markdown: its blocks in order, their values, its inputs");
    file->AppendSeparator();
    file->Append(wxID_PRINT, "&Print...\tCtrl+P", "Open print dialog");
    file->Append(wxID_PREVIEW, "Print pre&view...\tCtrl+Shift+P", "Open print preview window");
    file->Append(wxID_PRINT_SETUP, "Pa&ge setup...", "Set print page properties");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt+X", "Close application");
    // Recent files are added to the end of this menu, after Exit, which is why the File menu is
    // completed first. The entries come later, from LoadRecentFiles and from each file opened or
    // saved.
    history_.UseMenu(file);

    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", "Discard previous action");
    edit->Append(wxID_REDO, "&Redo\tCtrl+Y", "Re-do previously discarded action");
    edit->AppendSeparator();
    edit->Append(wxID_SELECTALL, "Select &all\tCtrl+A", "Select all shapes");
    edit->AppendSeparator();
    edit->Append(wxID_CUT, "Cu&t\tCtrl+X", "Cut shapes to the clipboard");
    edit->Append(wxID_COPY, "&Copy\tCtrl+C", "Copy shapes to the clipboard");
    edit->Append(wxID_PASTE, "&Paste\tCtrl+V", "Paste shapes to the canvas");
    edit->AppendSeparator();
    edit->Append(wxID_DELETE, "&Delete", "Delete shapes from canvas");

    auto* view = new wxMenu;
    view->AppendCheckItem(ID_TOGGLE_OUTPUT, "Toggle &Output\tCtrl+1", "Toggle Output View");
    view->AppendCheckItem(ID_TOGGLE_COMMENTS, "Toggle &Comments\tCtrl+2", "Toggle Comments View");
    view->AppendSeparator();
    view->AppendCheckItem(ID_TOGGLE_TREE, "Toggle Building Blocks T&ree View\tCtrl+3",
                          "Toggle Building Blocks Tree View");
    view->AppendCheckItem(ID_TOGGLE_TOOLBAR, "Toggle Building Blocks &Toolbar\tCtrl+4",
                          "Toggle Building Blocks Toolbar View");
    view->AppendSeparator();
    view->Append(ID_ZOOM_ACTUAL, "Actual &Size\tCtrl+0", "Show the diagram at 100 %");
    view->Append(ID_ZOOM_FIT, "Zoom to &Fit\tCtrl+9", "Show the whole diagram");

    auto* project = new wxMenu;
    project->Append(ID_GENERATE, "&Generate\tF7", "Generate");
    project->Append(ID_GENERATE_SCRIPT, "&Generate Script\tF5", "Generate Script");
    // Has no shortcut in its text because Esc is handled separately in OnCharHook, where it counts
    // only while a compiler runs.
    project->Append(ID_STOP_COMPILATION, "&Stop Compilation", "End the running compiler");
    project->Append(ID_CHECK_DIAGRAM, "&Check Diagram\tCtrl+K",
                    "Look for blocks never reached, loops, unaccepted values and risky trading before compiling");
    project->Append(ID_TEST_RUN, wxString::FromUTF8("&Test Run\u2026\tCtrl+T"),
                    "Run the program over price bars with a simulated broker: trades, equity and runtime faults");
    project->AppendSeparator();
    project->Append(ID_IMPORT_INDICATOR, "&Import Custom Indicator...\tCtrl+I", "Import Custom Indicator");
    project->Append(ID_DELETE_INDICATOR, "&Delete Custom Indicator...", "Delete Custom Indicator");
    project->AppendSeparator();
    project->Append(ID_EXPORTED_PARAMETERS, "&Exported Parameters...\tF10", "Exported Parameters");
    project->AppendSeparator();
    project->Append(ID_CODE_LIBRARY, "&Code Library...\tF11", "Code Library");
    project->Append(ID_EXPORT_BLOCKS, "&Export Blocks...\tCtrl+E", "Export Blocks");
    project->Append(ID_IMPORT_BLOCKS, "&Import Blocks...\tCtrl+R", "Import Blocks");
    project->AppendSeparator();
    project->Append(ID_DELETE_BLOCKS, "&Delete Blocks...", "Delete Blocks");
    project->AppendSeparator();
    project->Append(ID_OPTIONS, "&Options...", "Options");

    auto* help = new wxMenu;
    help->Append(wxID_HELP_CONTENTS, "&Documentation...", "Help documentation");
    help->AppendSeparator();
    help->Append(wxID_ABOUT, "&About Vexan", "Name, version, licence and libraries");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(project, "&Project");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
    // Must follow SetMenuBar, since the shortcuts are read from the frame's own menu bar.
    CollectShortcuts();
}

// Walks all menus and submenus and lists each item that has a shortcut as flags, key and id.
// "&Check Diagram" with Ctrl+K, for example, gives the Ctrl flag, the key K and ID_CHECK_DIAGRAM.
// OnCharHook searches this list, so it has to be collected again if menu texts change.
void MainFrm::CollectShortcuts() {
    shortcuts_.clear();
    std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->GetSubMenu()) {
                collect(item->GetSubMenu());
                continue;
            }
            // GetAccel returns a new object that the caller owns, or null for an item without a
            // shortcut.
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (accel && accel->IsOk()) shortcuts_.push_back({accel->GetFlags(), accel->GetKeyCode(), item->GetId()});
        }
    };
    for (size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i) collect(GetMenuBar()->GetMenu(i));
}

// Builds the tool bar and keeps pointers to the controls that are updated later. It runs after
// BuildPanes, so callbacks set there have to cope with these controls not existing yet.
void MainFrm::BuildToolbar() {
    wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    bar->SetToolBitmapSize(wxSize(16, 15));
    bar->AddTool(wxID_NEW, "New", Art(wxART_NEW), "New diagram");
    bar->AddTool(wxID_OPEN, "Load", Art(wxART_FILE_OPEN), "Open file...");
    bar->AddTool(wxID_SAVE, "Save", Art(wxART_FILE_SAVE), "Save file...");
    bar->AddSeparator();
    bar->AddTool(wxID_PRINT, "Print", Art(wxART_PRINT), "Print...");
    bar->AddTool(wxID_PREVIEW, "Preview", Art(wxART_FIND), "Print preview...");
    bar->AddSeparator();
    bar->AddTool(wxID_CUT, "Cut", Art(wxART_CUT), "Cut to clipboard");
    bar->AddTool(wxID_COPY, "Copy", Art(wxART_COPY), "Copy to clipboard");
    bar->AddTool(wxID_PASTE, "Paste", Art(wxART_PASTE), "Paste from clipboard");
    bar->AddSeparator();
    bar->AddTool(wxID_UNDO, "Undo", Art(wxART_UNDO), "Undo");
    bar->AddTool(wxID_REDO, "Redo", Art(wxART_REDO), "Redo");
    bar->AddSeparator();
    // The button has its own id, apart from the menu item's, but both lead to OnGenerate and share
    // one update handler.
    bar->AddTool(ID_GENERATE_TOOL, "Generate", DrawToolPicture(ToolPicture::Generate), "Generate");
    bar->AddSeparator();
    // Neighbouring radio tools form one group in which a single tool is down. The separators
    // before and after the five buttons mark the ends of the group, so nothing should be inserted
    // between them that is not a tool mode.
    bar->AddRadioTool(ID_TOOL_DESIGN, "Tool", DrawToolPicture(ToolPicture::Design), wxNullBitmap, "Design tool");
    bar->AddRadioTool(ID_TOOL_RECTANGLE, "Rectangle", DrawToolPicture(ToolPicture::Rectangle), wxNullBitmap,
                      "Rectangle");
    bar->AddRadioTool(ID_TOOL_ROUNDRECT, "RoundRect", DrawToolPicture(ToolPicture::RoundRect), wxNullBitmap,
                      "Rounded rectangle");
    bar->AddRadioTool(ID_TOOL_TEXT, "Editable text", DrawToolPicture(ToolPicture::Text), wxNullBitmap, "Editable text");
    bar->AddRadioTool(ID_TOOL_LINE, "Line", DrawToolPicture(ToolPicture::Line), wxNullBitmap, "Polyline connection");
    bar->AddSeparator();
    const struct {
        int id;
        const char* label;
        const char* help;
        ToolPicture picture;
    } aligns[] = {
        {6021, "Align left", "Align selected shapes to the left", ToolPicture::AlignLeft},
        {6022, "Align right", "Align selected shapes to the right", ToolPicture::AlignRight},
        {6023, "Align top", "Align selected shapes to the top", ToolPicture::AlignTop},
        {6024, "Align bottom", "Align selected shapes to the bottom", ToolPicture::AlignBottom},
        {6025, "Align middle", "Align selected shapes to the middle", ToolPicture::AlignMiddle},
        {6026, "Align center", "Align selected shapes to the center", ToolPicture::AlignCenter},
    };
    // The ids are written as numbers but must stay the range that AlignmentOf converts, in the
    // same order as its array.
    for (const auto& align : aligns) bar->AddTool(align.id, align.label, DrawToolPicture(align.picture), align.help);
    bar->AddSeparator();

    hoverPicker_ =
        new wxColourPickerCtrl(bar, ID_HOVER_COLOUR, wxColour(120, 120, 255), wxDefaultPosition, wxSize(22, 22));
    hoverPicker_->SetToolTip("Set hover color");
    bar->AddControl(hoverPicker_);
    // The slider works in fiftieths: 50 is 100 %, the lowest position 2 is 4 % and the highest 99
    // is 198 %. OnScale, OnZoomFit and the canvas callback all rely on this factor.
    scaleSlider_ = new wxSlider(bar, ID_SCALE_SLIDER, 50, 2, 99, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL);
    scaleSlider_->SetToolTip("Set canvas scale (double click: 100 %)");
    // Sends the menu command instead of setting the scale here, so both ways to 100 % pass through
    // OnZoomActual.
    scaleSlider_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
        wxCommandEvent actual(wxEVT_MENU, ID_ZOOM_ACTUAL);
        ProcessWindowEvent(actual);
    });
    bar->AddControl(scaleSlider_);
    // Wide enough for "198 %" so the tool bar does not shift while zooming.
    zoomLabel_ = new wxStaticText(bar, wxID_ANY, "100 %", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    zoomLabel_->SetMinSize(wxSize(zoomLabel_->GetTextExtent("198 %  ").x, -1));
    bar->AddControl(zoomLabel_);
    bar->AddCheckTool(ID_GRID, "Grid", DrawToolPicture(ToolPicture::Grid), wxNullBitmap, "Show/hide grid");
    bar->AddSeparator();
    modeSelector_ = new wxChoice(bar, ID_MODE_SELECTOR, wxDefaultPosition, wxSize(230, -1));
    // The position of each entry is the mode number: OnModeSelector passes the selection straight
    // to SwitchMode. The order must therefore not change, and new entries belong at the end.
    modeSelector_->Append("EA and Script Generator - MT4");
    modeSelector_->Append("Custom Indicator Generator - MT4");
    modeSelector_->Append("EA and Script Generator - MT5");
    modeSelector_->Append("Custom Indicator Generator - MT5");
    modeSelector_->SetSelection(0);
    bar->AddControl(modeSelector_);
    bar->Realize();
    // The canvas starts with the design tool and the grid flag has its initial value, so the
    // buttons are set to match before the first update event.
    bar->ToggleTool(ID_TOOL_DESIGN, true);
    bar->ToggleTool(ID_GRID, grid_);
}

// Creates the canvas, palette, output panes and property panel, connects them by callbacks and
// hands their windows to the docking manager. The callbacks capture this frame, so the parts must
// not outlive it.
void MainFrm::BuildPanes() {
    panes_.SetManagedWindow(this);
    panes_.SetFlags(wxAUI_MGR_DEFAULT);

    auto* host = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    canvas_ = new FrameCanvas(host, document_, library_, &selection_);
    // The canvas can change its tool by itself, so the palette and the tool bar follow this
    // callback. Both are tested first, because neither exists yet while the panes are being built.
    canvas_->onToolModeChanged = [this](FrameCanvas::Tool mode) {
        if (palette_) palette_->ToolModeChanged(mode);
        if (GetToolBar()) GetToolBar()->UpdateWindowUI();
    };
    // Turns a scale back into a slider position, the reverse of OnScale: 1.0 gives 50 and 0.5
    // gives 25. Rounding keeps a value such as 0.58 * 50, which may come out slightly below 29,
    // from slipping to 28.
    canvas_->onScaleChanged = [this](double scale) {
        if (scaleSlider_) scaleSlider_->SetValue(static_cast<int>(std::lround(scale * 50)));
        ShowZoom(scale);
    };
    auto* hostSizer = new wxBoxSizer(wxVERTICAL);
    hostSizer->Add(canvas_, 1, wxEXPAND);
    host->SetSizer(hostSizer);

    palette_ = std::make_unique<BlockPalette>(this, *canvas_, *prompts_, settings_.treeBBSelected);

    output_ = std::make_unique<OutputPanes>(this);
    // A message naming a block chooses it: selected, in view, its parameters shown.
    output_->OnBlockChosen([this](int shapeId) {
        canvas_->Select({ShapeId(shapeId)});
        canvas_->ShowShape(ShapeId(shapeId));
        FocusCanvas();
    });

    properties_ = std::make_unique<PropertyPanel>(this, document_, selection_);
    // A new selection moves the highlight in the source pane to the code of the selected block.
    selectionListener_ = selection_.Subscribe([this](const std::vector<ShapeId>&) { HighlightSelectedBlock(); });
    // The panel asks this before it rebuilds. The flag sits in propertySync_, which the indicator
    // properties made below also receive, so an indicator property and the panel work from the
    // same state.
    properties_->mayRebuild = [this] { return propertySync_.enabled; };
    // The database path and the mode are read when a property is made, not when this callback is
    // set. Properties made before a mode change still carry the old values, which is why ApplyMode
    // refreshes the panel.
    properties_->makeIndicatorProperty = [this](const std::string& label, const std::string& value) {
        return new IndicatorProperty(Utf8(label), Utf8(value), paths_.indicatorDatabase, IsMql5(mode_), &propertySync_);
    };

    // The pane names are keys: saved layouts and the toggle table refer to them. Renaming one
    // would cut it off from layouts users have already saved.
    panes_.AddPane(host, wxAuiPaneInfo().Name("m_panel1").Caption("Objects").CenterPane().PaneBorder(true).Resizable());
    panes_.AddPane(palette_->Toolbar(), wxAuiPaneInfo()
                                            .Name("m_panel2")
                                            .Caption("Building Blocks - Toolbar")
                                            .Top()
                                            .BestSize(100, 64)
                                            .Gripper()
                                            .PinButton()
                                            .LeftDockable(false)
                                            .RightDockable(false));
    panes_.AddPane(palette_->TreePane(), wxAuiPaneInfo()
                                             .Name("m_panel21")
                                             .Caption("Building Blocks - Tree View")
                                             .Left()
                                             .BestSize(250, 150)
                                             .Gripper()
                                             .PinButton());
    panes_.AddPane(
        output_->Pane(),
        wxAuiPaneInfo().Name("m_panel3").Caption("Output").Bottom().BestSize(480, 200).Gripper().PinButton());
    // There is no close button because no View command could bring this pane back.
    panes_.AddPane(properties_->Pane(), wxAuiPaneInfo()
                                            .Name("m_panel4")
                                            .Caption("Properties")
                                            .Right()
                                            .BestSize(290, 500)
                                            .CloseButton(false)
                                            .Gripper()
                                            .PinButton());
    panes_.AddPane(
        properties_->Comments(),
        wxAuiPaneInfo().Name("m_panel5").Caption("Block Comments").Right().BestSize(230, 140).Gripper().PinButton());
    // Parameters need the room; the description needs a few lines.
    panes_.GetPane("m_panel4").dock_proportion = 300000;
    // The two panes share the right side by these proportions, so the properties get three
    // quarters of the height and the comments one quarter. Only the ratio counts.
    panes_.GetPane("m_panel5").dock_proportion = 100000;
}

// Settings, paths and modes.

void MainFrm::SetModePaths() {
    // The per-mode data is installed into the user directory the first time it is missing.
    std::string problems;
    // Each problem becomes one line, and they are shown together in a single message instead of
    // one dialog after another.
    for (const auto& problem : InstallMissingModeFolders(userDirectory_, applicationDirectory_))
        problems += problem + "\n";
    if (!problems.empty()) ShowError(problems);
    // With a number that is not a known mode the previous paths stay in force.
    if (IsValidMode(mode_)) paths_ = GetModePaths(userDirectory_, mode_);
    helpDocument_ = Utf8(wxFileName(Utf8(applicationDirectory_), "vexan.pdf").GetFullPath());
}

// Brings everything that depends on the mode in line with mode_: the library, status field,
// property panel, palette, selector and tool. SetModePaths has to run first, because the property
// panel takes the indicator database from paths_.
void MainFrm::ApplyMode() {
    try {
        ktfx::LoadModeLibrary(library_, userDirectory_, mode_);
    } catch (...) {
        // A library that cannot be loaded is reported, but the rest still runs, so the status bar,
        // palette and selector agree on the mode.
        ShowError(DescribeException(std::current_exception()));
    }
    SetStatusText(Utf8(ModeStatusText(mode_)), 2);
    if (properties_) properties_->RefreshProperties();  // the indicator database is the mode's
    if (palette_) palette_->Rebuild(library_, mode_);
    // A mode beyond the entries of the list clears the selection: with four entries, mode 3
    // selects the last one and mode 4 selects none.
    modeSelector_->SetSelection(mode_ < static_cast<int>(modeSelector_->GetCount()) ? mode_ : wxNOT_FOUND);
    // Returns to the design tool, so that no block or arrow tool stays armed across a change of
    // library.
    if (canvas_) canvas_->SetToolMode(FrameCanvas::kToolDesign);
}

// Makes the given mode the current one and ignores numbers that are not valid modes. mode_ is set
// first because SetModePaths and ApplyMode read it. The open diagram is left alone: callers that
// want it closed do so themselves.
void MainFrm::SwitchMode(int mode) {
    if (!IsValidMode(mode)) return;
    mode_ = mode;
    settings_.genMode = mode;
    SetModePaths();
    ApplyMode();
    // The document has not changed, so its listener does not fire; the timer is started by hand to
    // regenerate the source for the new mode.
    liveSource_.StartOnce(kLiveSourceDelayMs);
}

// Returns whether settings were read. The qualified call reaches the free function of the same
// name; without the prefix the name would refer to this member.
bool MainFrm::LoadSettings() {
    bool read = false;
    settings_ = vexan::LoadSettings(SettingsFilePath(userDirectory_), &read);
    if (!read) return false;
    // The geometry is absent when the window was last closed while minimised; the size from the
    // constructor then stays.
    if (settings_.frame)
        SetSize(settings_.frame->posx, settings_.frame->posy, settings_.frame->width, settings_.frame->height);
    if (!settings_.auiPerspective.empty()) panes_.LoadPerspective(Utf8(settings_.auiPerspective), true);
    return true;
}

void MainFrm::SaveSettings() {
    settings_.genMode = mode_;
    // The rectangle of a minimised window says nothing useful about its normal place, so none is
    // stored.
    if (IsIconized()) {
        settings_.frame.reset();
    } else {
        const wxRect outer = GetRect();
        settings_.frame = FrameGeometry{outer.x, outer.y, outer.width, outer.height};
    }
    settings_.auiPerspective = Utf8(panes_.SavePerspective());
    try {
        vexan::SaveSettings(settings_, SettingsFilePath(userDirectory_));
    } catch (...) {
        // A failed write is reported but does not stop the caller, so the window can still close,
        // and the recent files below are saved all the same.
        ShowError(DescribeException(std::current_exception()));
    }
    SaveRecentFiles();
}

// The list lives in its own recent.ini in the user directory, not in the settings file.
// SaveRecentFiles must name the same file.
void MainFrm::LoadRecentFiles() {
    wxFileConfig config("Vexan", "Morvane", wxFileName(Utf8(userDirectory_), "recent.ini").GetFullPath(), "",
                        wxCONFIG_USE_LOCAL_FILE);
    history_.Load(config);
}

void MainFrm::SaveRecentFiles() {
    wxFileConfig config("Vexan", "Morvane", wxFileName(Utf8(userDirectory_), "recent.ini").GetFullPath(), "",
                        wxCONFIG_USE_LOCAL_FILE);
    history_.Save(config);
    // Writes the file now and does not leave it to the destructor of the config object.
    config.Flush();
}

// Fills the dialog from the settings, and copies the values back only when it is confirmed. A
// changed mode is handled last, because it closes the open diagram and may be refused by the user.
void MainFrm::ShowOptions(bool firstStart) {
    frmOptions dialog(this, *prompts_);
    dialog.SetMt4Compiler(settings_.mqCompiler4);
    dialog.SetMt5Compiler(settings_.mqCompiler5);
    dialog.SetOutputFolder(settings_.outputRootDir);
    dialog.SetOutputFolder5(settings_.outputRootDir5);
    dialog.SetIndentation(settings_.sourceIndent);
    dialog.SetMode(mode_);
    // Looks for compilers unasked only on the first start and only while neither path is set, so a
    // path already entered is not replaced.
    if (firstStart && settings_.mqCompiler4.empty() && settings_.mqCompiler5.empty()) dialog.Detect(true);
    const bool confirmed = prompts_->ShowModal(dialog) == wxID_OK;
    FocusCanvas();
    if (!confirmed) return;
    settings_.mqCompiler4 = dialog.Mt4Compiler();
    settings_.mqCompiler5 = dialog.Mt5Compiler();
    settings_.outputRootDir = dialog.OutputFolder();
    settings_.outputRootDir5 = dialog.OutputFolder5();
    settings_.sourceIndent = dialog.Indentation();
    const int chosen = ModeAfterOptions(dialog.ChosenItem(), mode_);
    // The other options are stored before the question about unsaved changes, so they hold even if
    // the user then keeps the current mode and diagram.
    SaveSettings();
    if (chosen != mode_ && ConfirmDiscard()) {
        // The order matters: NewDiagram offers templates by the extension of the current mode, so
        // the mode must be switched before it is called.
        SwitchMode(chosen);
        CloseDiagram();
        NewDiagram();
    }
}

// Title and messages.

void MainFrm::UpdateTitle() { SetTitle(Utf8(WindowTitle(document_.Path(), document_.Modified()))); }

// Returns true when the caller may replace or close the diagram. Choosing to save gives true only
// if the save succeeded, so a cancelled file dialog or a write error keeps the diagram open just
// as Cancel does.
bool MainFrm::ConfirmDiscard() {
    if (!document_.Modified()) return true;
    switch (prompts_->AskToSave(this, "The diagram has unsaved changes. Save them first?", "Vexan")) {
        case UserPrompts::SaveChoice::Save:
            return SaveCurrent();
        case UserPrompts::SaveChoice::DontSave:
            return true;
        case UserPrompts::SaveChoice::Cancel:
            break;
    }
    return false;
}

bool MainFrm::SaveCurrent() { return document_.Path().empty() ? SaveUnderNewName() : SaveDiagramTo(document_.Path()); }

bool MainFrm::SaveUnderNewName() {
    // A cancelled dialog has to arrive at the test below as an empty path, so WithModeExtension
    // must not turn an empty name into a bare extension.
    const std::string path =
        WithModeExtension(prompts_->SaveFileName(this, "Save EA schema...", DiagramFileFilter(mode_)), mode_);
    return !path.empty() && SaveDiagramTo(path);
}

void MainFrm::ShowError(const std::string& message) { prompts_->Message(this, "ERROR. " + message, "Message"); }

void MainFrm::ShowMessage(const std::string& message) { prompts_->Message(this, message, "Message"); }

int MainFrm::ToolMode() const { return canvas_->ToolMode(); }

wxStyledTextCtrl* MainFrm::SourcePane() const { return output_->Source(); }
wxTextCtrl* MainFrm::CompilationPane() const { return output_->Compilation(); }

// Documents.

void MainFrm::CloseDiagram() {
    // Scale, hover colour and grid stay as they are.
    Diagram empty;
    // The settings are copied before Reset replaces the document they come from. The list of
    // accepted shapes is then set anew, since it may have come from the diagram being closed.
    empty.Settings() = document_.Get().Settings();
    empty.Settings().acceptedShapes = {"All"};
    document_.Reset(std::move(empty), "");
    // Resetting the document is not enough: the canvas has to be told separately that the whole
    // diagram was exchanged, as LoadDiagramFile does too.
    canvas_->DiagramReplaced();
    output_->Clear();
    SetStatusText("", 1);
    SetStatusText("", 3);
}

// Offers the templates for the current mode and loads the chosen one. It asks nothing about
// unsaved changes and closes nothing, so callers do both first; cancelling then leaves the empty
// diagram.
void MainFrm::NewDiagram() {
    frmNewDiagram dialog(this, applicationDirectory_, GetDefaultExtension(mode_));
    if (prompts_->ShowModal(dialog) != wxID_OK) return;
    const std::string path = dialog.TemplatePath();
    // The shipped template stays as it is: the new diagram is untitled and Save asks for a name.
    if (!path.empty()) LoadDiagramFile(path, false);
}

bool MainFrm::OpenDiagramFile(const std::string& path) { return LoadDiagramFile(path, true); }

// Loads a file into the document and returns whether that worked. With asCurrentFile the path
// becomes the document's own and enters the recent files; without it, as for templates, the
// document stays without a path.
bool MainFrm::LoadDiagramFile(const std::string& path, bool asCurrentFile) {
    WxTextMeasurer measurer;
    LoadOptions options;
    options.measurer = &measurer;
    // Points into the document that is about to be replaced. This works because LoadDiagram, as an
    // argument, finishes before Reset is entered.
    options.currentSettings = &document_.Get().Settings();
    std::vector<std::string> repairs;
    options.warnings = &repairs;
    try {
        document_.Reset(LoadDiagram(path, options), asCurrentFile ? path : std::string());
    } catch (const std::exception& error) {
        // The failed path never becomes the current file, so Save cannot overwrite it.
        ShowError(std::string(error.what()) + "\n" + path);
        // After a failure the window shows an empty diagram without a path, whatever was open
        // before.
        CloseDiagram();
        return false;
    }
    canvas_->SetToolMode(FrameCanvas::kToolDesign);
    canvas_->DiagramReplaced();
    ShowCanvasSettings();
    if (asCurrentFile) history_.AddFileToHistory(Utf8(path));
    UpdateTitle();
    // The file may belong to another mode than the current one. The switch comes after the diagram
    // is in place and changes the library, palette and paths around it.
    if (const auto mode = ModeAfterOpen(path, mode_)) SwitchMode(*mode);
    // Repairs are shown last, when the diagram is already visible behind the message.
    if (!repairs.empty()) ShowMessage(RepairsMessage(repairs));
    liveSource_.StartOnce(kLiveSourceDelayMs);
    return true;
}

// Copies the scale, hover colour and grid stored with the diagram into the tool bar controls.
// Without it they would go on showing the previous diagram's values, and the next click on Grid
// would start from the wrong state.
void MainFrm::ShowCanvasSettings() {
    const CanvasSettings& settings = document_.Get().Settings();
    scaleSlider_->SetValue(static_cast<int>(std::lround(settings.scale * 50)));
    ShowZoom(settings.scale);
    hoverPicker_->SetColour(ToolkitColour(settings.hoverColour));
    grid_ = settings.GridShown();
    GetToolBar()->ToggleTool(ID_GRID, grid_);
}

// Writes the diagram and returns whether that worked. The document is marked as saved only after
// the write, so after an error it keeps its old path and still counts as modified. Warnings do not
// make the save fail; each is shown in its own message.
bool MainFrm::SaveDiagramTo(const std::string& path) {
    std::vector<std::string> warnings;
    try {
        SaveDiagram(document_.Get(), path, &warnings);
    } catch (const std::exception& error) {
        ShowError(error.what());
        return false;
    }
    document_.Saved(path);
    history_.AddFileToHistory(Utf8(path));
    for (const std::string& warning : warnings) ShowMessage(warning);
    return true;
}

void MainFrm::OnNew(wxCommandEvent&) {
    // One question is asked in either case: whether to save when there are changes, or a plain
    // confirmation when there are none.
    if (document_.Modified()) {
        if (!ConfirmDiscard()) return;
    } else if (!prompts_->Ask(this, "Current diagram will be lost. Do you want to proceed?", "Vexan", true)) {
        return;
    }
    CloseDiagram();
    NewDiagram();
}

void MainFrm::OnOpen(wxCommandEvent&) {
    if (!ConfirmDiscard()) return;
    const std::string path = prompts_->OpenFileName(this, "Load EA schema...", DiagramFileFilter(mode_));
    // The file is chosen before anything is closed, so cancelling the file dialog keeps the
    // current diagram.
    if (path.empty()) return;
    CloseDiagram();
    OpenDiagramFile(path);
}

void MainFrm::OnSave(wxCommandEvent&) { SaveCurrent(); }

void MainFrm::OnSaveAs(wxCommandEvent&) { SaveUnderNewName(); }

void MainFrm::OnRecentFile(wxCommandEvent& event) {
    if (!ConfirmDiscard()) return;
    // The menu ids run on from wxID_FILE1, so the second recent file, wxID_FILE1 + 1, is entry 1.
    // The event table accepts nine ids whatever the length of the list, hence the range test.
    const size_t entry = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (entry >= history_.GetCount()) return;
    // The path is copied out, because opening the file reorders the history.
    const std::string path = Utf8(history_.GetHistoryFile(entry));
    if (path.empty()) return;
    CloseDiagram();
    OpenDiagramFile(path);
}

// Without force the close event can be vetoed, so Exit asks the same questions as the window's
// close button.
void MainFrm::OnExit(wxCommandEvent&) { Close(false); }

// Closes in steps: end the compiler, settle unsaved changes, save settings, detach, destroy. A
// veto at either question leaves the window open. If the event cannot be vetoed, no question is
// asked and the compiler is stopped outright.
void MainFrm::OnClose(wxCloseEvent& event) {
    if (compileRun_->Running()) {
        if (event.CanVeto() &&
            !prompts_->Ask(this, "A compilation is in progress. Stop it and close the window?", "Vexan", true)) {
            event.Veto();
            return;
        }
        compileRun_->Stop();
        // Stop only asks the compiler to end. Waiting lets its result be shown while the panes it
        // reports to still exist.
        compileRun_->Wait();
    }
    if (event.CanVeto() && !ConfirmDiscard()) {
        event.Veto();
        return;
    }
    // Comes while the panes are still managed, because their layout is part of what is saved.
    SaveSettings();
    liveSource_.Stop();
    // Destroy deletes a frame later, not at once, so the listeners and the timer are cut off here
    // to keep them from working on a window that is closing.
    selection_.Unsubscribe(selectionListener_);
    document_.Unsubscribe(documentListener_);
    Destroy();
}

// Edit and view.

void MainFrm::OnDelete(wxCommandEvent&) { canvas_->DeleteSelection(); }

void MainFrm::OnUpdateDelete(wxUpdateUIEvent& event) { event.Enable(canvas_->CanDelete()); }

void MainFrm::OnCopy(wxCommandEvent&) { canvas_->Copy(); }

void MainFrm::OnCut(wxCommandEvent&) { canvas_->Cut(); }

void MainFrm::OnPaste(wxCommandEvent&) {
    // An empty text means that the paste went through; otherwise it holds the reason to show.
    const std::string problem = canvas_->Paste();
    if (!problem.empty()) ShowMessage(problem);
}

// Cut and Copy alike.
void MainFrm::OnUpdateCopy(wxUpdateUIEvent& event) { event.Enable(canvas_->CanCopy()); }

void MainFrm::OnUpdatePaste(wxUpdateUIEvent& event) { event.Enable(canvas_->CanPaste()); }

void MainFrm::OnUndo(wxCommandEvent&) { canvas_->Undo(); }

void MainFrm::OnRedo(wxCommandEvent&) { canvas_->Redo(); }

void MainFrm::OnUpdateUndo(wxUpdateUIEvent& event) { event.Enable(canvas_->CanUndo()); }

void MainFrm::OnUpdateRedo(wxUpdateUIEvent& event) { event.Enable(canvas_->CanRedo()); }

void MainFrm::OnSelectAll(wxCommandEvent&) {
    std::vector<ShapeId> all;
    // Takes the ids from the document in its own order; an empty diagram simply gives an empty
    // selection.
    for (const auto& shape : document_.Get().Shapes()) all.push_back(shape->Id());
    canvas_->Select(all);
}


// Picture and paper. None of them changes the document.

void MainFrm::OnExportPicture(wxCommandEvent&) {
    // The export code asks for a file and shows messages through these callbacks, so its dialogs
    // belong to this window. The picture is drawn at the canvas's current scale, so the zoom
    // affects the result.
    PicturePrompts prompts;
    prompts.chooseFile = [this] { return choosePictureFile(this); };
    prompts.message = [this](const std::string& text, const std::string& caption) {
        prompts_->Message(this, text, caption);
    };
    ExportPictureWithUI(document_.Get(), canvas_->Scale(), prompts);
}

void MainFrm::OnExportDescription(wxCommandEvent&) {
    DescriptionRequest request;
    request.diagram = &document_.Get();
    request.library = &library_;
    request.mode = mode_;
    request.indent = settings_.sourceIndent;
    request.diagramPath = document_.Path();
    ExportDescriptionWithUI(request, *prompts_, this);
}

void MainFrm::OnPrint(wxCommandEvent&) {
    // Printing, preview and page setup share pageSetup_, so a choice made in one of them is there
    // for the others.
    DiagramPrintout printout(document_.Get(), pageSetup_);
    if (!runPrinter(this, printout, pageSetup_)) ShowError("The chart could not be printed.");
}

void MainFrm::OnPrintPreview(wxCommandEvent&) {
    if (!ShowPrintPreview(this, document_.Get(), pageSetup_)) ShowError("The print preview could not be opened.");
}

void MainFrm::OnPageSetup(wxCommandEvent&) { setupPage(this, pageSetup_); }

// Export, Print and Print preview need something to draw; Page setup is always there.
void MainFrm::OnUpdateOutput(wxUpdateUIEvent& event) { event.Enable(!document_.Get().Shapes().empty()); }

void MainFrm::OnTogglePane(wxCommandEvent& event) {
    wxAuiPaneInfo& pane = panes_.GetPane(PaneOf(event.GetId()));
    if (!pane.IsOk()) return;
    if (pane.IsShown()) {
        pane.Hide();
    } else {
        // While one pane is maximised the others are hidden, so that state is ended before another
        // pane is shown.
        panes_.RestoreMaximizedPane();
        pane.Show();
    }
    panes_.Update();
}

void MainFrm::OnUpdateTogglePane(wxUpdateUIEvent& event) {
    const wxAuiPaneInfo& pane = panes_.GetPane(PaneOf(event.GetId()));
    // The tick is read from the pane itself, so it is also right after a pane was closed by its
    // own button or a layout was loaded.
    event.Check(pane.IsOk() && pane.IsShown());
}

// Serves the whole range of tool ids and tries them in turn: the grid switch, an alignment, then a
// drawing tool. An id that is none of these does nothing.
void MainFrm::OnTool(wxCommandEvent& event) {
    if (event.GetId() == ID_GRID) {
        canvas_->SetToolMode(canvas_->ToolMode());  // aborts a connection being drawn, keeps the tool
        grid_ = !grid_;
        canvas_->SetGrid(grid_);
        return;
    }
    if (const std::optional<Alignment> alignment = AlignmentOf(event.GetId())) {
        canvas_->SetToolMode(canvas_->ToolMode());  // aborts a connection being drawn
        canvas_->Align(*alignment);
        return;
    }
    if (const auto mode = ToolModeOf(event.GetId())) canvas_->SetToolMode(*mode);
}

// Mirrors the order of tests in OnTool. Drawing tools are only ticked, alignment buttons are only
// enabled or disabled, and ids in the range that mean nothing are greyed out.
void MainFrm::OnUpdateTool(wxUpdateUIEvent& event) {
    if (event.GetId() == ID_GRID) {
        event.Check(grid_);
        return;
    }
    if (AlignmentOf(event.GetId())) {
        event.Enable(canvas_->CanAlign());
        return;
    }
    if (const auto mode = ToolModeOf(event.GetId()))
        event.Check(canvas_->ToolMode() == *mode);
    else
        event.Enable(false);
}

// Slider position 25 gives 0.5 and 99 gives 1.98. The divisor has to be 50.0, since a whole number
// would cut the scale down to 0 or 1.
void MainFrm::OnScale(wxScrollEvent&) { canvas_->SetScale(scaleSlider_->GetValue() / 50.0); }

void MainFrm::ShowZoom(double scale) {
    // The canvas can report a scale before the tool bar with its label has been built.
    if (zoomLabel_) zoomLabel_->SetLabel(Utf8(ZoomText(scale)));
}

void MainFrm::OnZoomActual(wxCommandEvent&) { canvas_->SetScale(1.0); }

// The slider's largest value is the largest scale fitting may choose.
void MainFrm::OnZoomFit(wxCommandEvent&) { canvas_->ZoomToFit(scaleSlider_->GetMax() / 50.0); }

void MainFrm::FocusCanvas() {
    if (canvas_) canvas_->SetFocus();
}

void MainFrm::OnHoverColour(wxColourPickerEvent& event) { canvas_->SetHoverColour(ModelColour(event.GetColour())); }

void MainFrm::OnModeSelector(wxCommandEvent&) {
    const int chosen = modeSelector_->GetSelection();
    // Choosing the current mode again must not close the diagram.
    if (chosen == mode_) return;
    // Unsaved changes are offered for saving, in the mode they were made in, before it closes.
    if (!prompts_->Ask(this, "Changing of Generator mode will close current diagram.", "Information") ||
        !ConfirmDiscard()) {
        // The control already shows the new choice when the event arrives, so a refusal has to set
        // it back to the mode still in force.
        modeSelector_->SetSelection(mode_ < static_cast<int>(modeSelector_->GetCount()) ? mode_ : wxNOT_FOUND);
        return;
    }
    // Unlike a mode change in the options dialog, this one leaves an empty diagram and does not
    // offer templates.
    SwitchMode(chosen);
    CloseDiagram();
}

// Project and help.

void MainFrm::OnGenerate(wxCommandEvent&) { Generate(false); }
void MainFrm::OnGenerateScript(wxCommandEvent&) { Generate(true); }
void MainFrm::OnOptions(wxCommandEvent&) { ShowOptions(); }

// Gathers what the project dialogs need into one context and runs the command that matches the id.
// The two callbacks let a command reload the library or store the settings without knowing this
// window. The event table sends two id ranges here, so an id added inside them needs its own case.
void MainFrm::OnProjectCommand(wxCommandEvent& event) {
    ProjectContext context;
    context.parent = this;
    context.prompts = prompts_.get();
    context.library = &library_;
    context.document = &document_;
    context.settings = &settings_;
    context.mode = mode_;
    context.paths = paths_;
    context.libraryChanged = [this] { ReloadLibrary(); };
    context.saveSettings = [this] { SaveSettings(); };
    switch (event.GetId()) {
        case ID_CODE_LIBRARY:
            RunCodeLibrary(context);
            break;
        case ID_EXPORT_BLOCKS:
            RunExportBlocks(context);
            break;
        case ID_IMPORT_BLOCKS:
            RunImportBlocks(context);
            break;
        case ID_DELETE_BLOCKS:
            RunDeleteBlocks(context);
            break;
        case ID_EXPORTED_PARAMETERS:
            RunExportedParameters(context);
            break;
        case ID_IMPORT_INDICATOR:
            RunImportIndicator(context);
            break;
        case ID_DELETE_INDICATOR:
            RunDeleteIndicator(context);
            break;
    }
    // The dialogs have taken the key focus; it goes back to the canvas whichever command ran.
    FocusCanvas();
}

// The blocks of the mode's folder anew: the palette offers them, the property panel shows the
// selected block's parameters again.
void MainFrm::ReloadLibrary() {
    // Loaded first, because the palette and the property panel below both read the library.
    library_.LoadFolder(paths_.blockDefinitions);
    palette_->Rebuild(library_, mode_);
    properties_->RefreshProperties();
}

void MainFrm::Generate(bool script) {
    // GenerateWithUI returns at once while a compiler runs, so the outlines are then left as they
    // are.
    if (!compileRun_->Running()) canvas_->Flag({});  // the outlines last until the next generation
    GenerateRequest request;
    request.diagram = &document_.Get();
    request.library = &library_;
    request.settings = &settings_;
    request.mode = mode_;
    request.script = script;
    request.diagramPath = document_.Path();
    GenerateWithUI(request, *this, *output_, *prompts_, *compileRun_);
}

void MainFrm::OnLiveSource(wxTimerEvent&) {
    // While the compiler runs, the pane shows the program it compiles.
    if (compileRun_->Running()) return;
    // An empty diagram has no program, so the pane is emptied without trying to generate one.
    if (document_.Get().Shapes().empty()) {
        output_->FollowSource("");
        return;
    }
    try {
        std::vector<ktfx::SourceSpan> spans;
        // The live text is the ordinary program, not the script. It goes into a local span list
        // first, so a failure leaves the last program and its spans as a matching pair.
        liveProgram_ = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(document_.Get()), library_, mode_, false,
                                                 settings_.sourceIndent, nullptr, &spans);
        liveSpans_ = std::move(spans);
        output_->FollowSource(liveProgram_);
        // The code of the selected block may have moved in the new text, so its highlight is
        // worked out again.
        HighlightSelectedBlock();
    } catch (const std::exception&) {
        // A diagram half drawn (no start block yet, say) keeps the last program; F7 says why.
    }
}

// Marks the generated code of the selected block, which may be scattered: spans 10 to 14 and 40 to
// 42 of one shape give two ranges. With no selection, or more than one shape, the range list stays
// empty, so no block is marked.
void MainFrm::HighlightSelectedBlock() {
    std::vector<std::pair<int, int>> ranges;
    const std::vector<ShapeId>& selected = selection_.Ids();
    if (selected.size() == 1)
        for (const ktfx::SourceSpan& span : liveSpans_)
            if (span.shapeId == int(selected.front())) ranges.push_back({span.first, span.last});
    output_->HighlightSource(ranges);
}

// Fills the same request as Generate but leaves script at its default of false, so the diagram is
// checked as an ordinary program.
void MainFrm::OnCheckDiagram(wxCommandEvent&) {
    GenerateRequest request;
    request.diagram = &document_.Get();
    request.library = &library_;
    request.settings = &settings_;
    request.mode = mode_;
    request.diagramPath = document_.Path();
    CheckDiagramWithUI(request, *this, *output_, *prompts_);
}

// The options dialog, generation and start all happen in TestRunWithUI. The run works beside the
// window and is kept in testRun_, apart from the compiler's, so one can be busy without blocking
// the other.
void MainFrm::OnTestRun(wxCommandEvent&) {
    GenerateRequest request;
    request.diagram = &document_.Get();
    request.library = &library_;
    request.settings = &settings_;
    request.mode = mode_;
    request.diagramPath = document_.Path();
    TestRunWithUI(request, *this, *output_, *prompts_, *testRun_);
}

void MainFrm::OnUpdateTestRun(wxUpdateUIEvent& event) { event.Enable(!testRun_->Running()); }

// Returns without waiting; the outcome appears once the compiler's processes have ended.
void MainFrm::OnStopCompilation(wxCommandEvent&) { compileRun_->Stop(); }

void MainFrm::OnUpdateStopCompilation(wxUpdateUIEvent& event) { event.Enable(compileRun_->Running()); }

// One compiler at a time; the diagram may still be edited meanwhile.
void MainFrm::OnUpdateGenerate(wxUpdateUIEvent& event) { event.Enable(!compileRun_->Running()); }

void MainFrm::OnUpdateGenerateScript(wxUpdateUIEvent& event) {
    // Scripts exist only for the EA and script modes, so the command is greyed out in the
    // indicator modes even when no compiler runs.
    event.Enable(!IsIndicatorMode(mode_) && !compileRun_->Running());
}

// Sees keys before the focused control does and runs menu shortcuts from the list made by
// CollectShortcuts. Esc comes first, but only while a compiler runs; otherwise it goes on to the
// focused control like any other key.
void MainFrm::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && compileRun_->Running()) {
        compileRun_->Stop();
        return;
    }
    int flags = 0;
    if (event.AltDown()) flags |= wxACCEL_ALT;
    if (event.RawControlDown()) flags |= wxACCEL_CTRL;
    if (event.ShiftDown()) flags |= wxACCEL_SHIFT;
    int key = event.GetKeyCode();
    // Shortcuts are stored with capital letters, so a small one is shifted by the distance between
    // the cases: 'k' is 107, and 107 + 65 - 97 gives 75, 'K'.
    if (key >= 'a' && key <= 'z') key += 'A' - 'a';
    // The hook's event comes from the window with the key focus.
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!focus) focus = FindFocus();
    // Text panes and the property grid's editors keep their own editing keys.
    const bool inText = focus && (dynamic_cast<wxTextEntryBase*>(focus) || dynamic_cast<wxPropertyGrid*>(focus) ||
                                  dynamic_cast<wxPropertyGrid*>(focus->GetParent()));
    // The flags must match exactly, so Ctrl+Shift+S reaches Save As and not Save. In a text field
    // the search is left out for keys that the field needs for editing.
    if (!(inText && TextPaneKeepsKey(flags, key)))
        for (const Shortcut& shortcut : shortcuts_)
            if (shortcut.flags == flags && shortcut.key == key) {
                RunShortcut(shortcut.id);
                return;
            }
    // Passes the key on to the focused control; without this, ordinary typing would be lost.
    event.Skip();
}

// As the menu would: only when the command is enabled at the moment.
void MainFrm::RunShortcut(int id) {
    wxUpdateUIEvent update(id);
    update.SetEventObject(this);
    ProcessWindowEvent(update);
    // The command's own update handler decides. When no handler has set a state, the command
    // counts as enabled and runs.
    if (update.GetSetEnabled() && !update.GetEnabled()) return;  // swallowed like a greyed-out item
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void MainFrm::OnAbout(wxCommandEvent&) {
    const AboutFacts facts = About();
    wxAboutDialogInfo info;
    info.SetName(Utf8(facts.name));
    info.SetVersion(Utf8(facts.version));
    info.SetDescription(Utf8(facts.description));
    info.SetCopyright(Utf8(facts.copyright));
    std::string libraries;
    for (const std::string& library : facts.libraries) libraries += library + "\n";
    libraries += Utf8(wxGetLibraryVersionInfo().GetVersionString()) + "\n";
    info.SetLicence(Utf8(facts.licence + "\n\nLibraries used:\n" + libraries));
    info.SetIcon(GetIcon());
    // showAbout, when set, receives the finished facts in place of the toolkit's modal box.
    if (showAbout)
        showAbout(this, info);
    else
        wxAboutBox(info, this);
}

void MainFrm::OnHelp(wxCommandEvent&) {
    const bool exists = wxFileExists(Utf8(helpDocument_));
    // A missing document is not launched at all, so HelpOpenMessage can tell that case from a
    // viewer that failed to start. It returns nothing when there is nothing to report.
    const bool launched = exists && wxLaunchDefaultApplication(Utf8(helpDocument_));
    if (const auto message = HelpOpenMessage(exists, launched)) ShowError(*message);
}

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrm, wxFrame)
    EVT_CLOSE(MainFrm::OnClose)
    EVT_MENU(wxID_NEW, MainFrm::OnNew)
    EVT_MENU(wxID_OPEN, MainFrm::OnOpen)
    EVT_MENU(wxID_SAVE, MainFrm::OnSave)
    EVT_MENU(wxID_SAVEAS, MainFrm::OnSaveAs)
    EVT_MENU(wxID_EXIT, MainFrm::OnExit)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, MainFrm::OnRecentFile)
    EVT_MENU(wxID_DELETE, MainFrm::OnDelete)
    EVT_UPDATE_UI(wxID_DELETE, MainFrm::OnUpdateDelete)
    EVT_MENU(wxID_UNDO, MainFrm::OnUndo)
    EVT_MENU(wxID_REDO, MainFrm::OnRedo)
    EVT_UPDATE_UI(wxID_UNDO, MainFrm::OnUpdateUndo)
    EVT_UPDATE_UI(wxID_REDO, MainFrm::OnUpdateRedo)
    EVT_MENU(wxID_SELECTALL, MainFrm::OnSelectAll)
    EVT_MENU(wxID_CUT, MainFrm::OnCut)
    EVT_MENU(wxID_COPY, MainFrm::OnCopy)
    EVT_MENU(wxID_PASTE, MainFrm::OnPaste)
    EVT_UPDATE_UI(wxID_CUT, MainFrm::OnUpdateCopy)
    EVT_UPDATE_UI(wxID_COPY, MainFrm::OnUpdateCopy)
    EVT_UPDATE_UI(wxID_PASTE, MainFrm::OnUpdatePaste)
    EVT_MENU(MainFrm::ID_EXPORT_BMP, MainFrm::OnExportPicture)
    EVT_MENU(MainFrm::ID_EXPORT_DESCRIPTION, MainFrm::OnExportDescription)
    EVT_MENU(wxID_PRINT, MainFrm::OnPrint)
    EVT_MENU(wxID_PREVIEW, MainFrm::OnPrintPreview)
    EVT_MENU(wxID_PRINT_SETUP, MainFrm::OnPageSetup)
    EVT_UPDATE_UI(wxID_PRINT, MainFrm::OnUpdateOutput)
    EVT_UPDATE_UI(wxID_PREVIEW, MainFrm::OnUpdateOutput)
    EVT_UPDATE_UI(MainFrm::ID_EXPORT_BMP, MainFrm::OnUpdateOutput)
    EVT_UPDATE_UI(MainFrm::ID_EXPORT_DESCRIPTION, MainFrm::OnUpdateOutput)
    EVT_MENU_RANGE(MainFrm::ID_IMPORT_INDICATOR, MainFrm::ID_EXPORTED_PARAMETERS, MainFrm::OnProjectCommand)
    EVT_MENU_RANGE(MainFrm::ID_CODE_LIBRARY, MainFrm::ID_DELETE_BLOCKS, MainFrm::OnProjectCommand)
    EVT_MENU(MainFrm::ID_TOGGLE_OUTPUT, MainFrm::OnTogglePane)
    EVT_MENU(MainFrm::ID_TOGGLE_COMMENTS, MainFrm::OnTogglePane)
    EVT_MENU(MainFrm::ID_TOGGLE_TREE, MainFrm::OnTogglePane)
    EVT_MENU(MainFrm::ID_TOGGLE_TOOLBAR, MainFrm::OnTogglePane)
    EVT_UPDATE_UI(MainFrm::ID_TOGGLE_OUTPUT, MainFrm::OnUpdateTogglePane)
    EVT_UPDATE_UI(MainFrm::ID_TOGGLE_COMMENTS, MainFrm::OnUpdateTogglePane)
    EVT_UPDATE_UI(MainFrm::ID_TOGGLE_TREE, MainFrm::OnUpdateTogglePane)
    EVT_UPDATE_UI(MainFrm::ID_TOGGLE_TOOLBAR, MainFrm::OnUpdateTogglePane)
    EVT_MENU(MainFrm::ID_GENERATE, MainFrm::OnGenerate)
    EVT_MENU(MainFrm::ID_CHECK_DIAGRAM, MainFrm::OnCheckDiagram)
    EVT_MENU(MainFrm::ID_TEST_RUN, MainFrm::OnTestRun)
    EVT_UPDATE_UI(MainFrm::ID_TEST_RUN, MainFrm::OnUpdateTestRun)
    EVT_MENU(MainFrm::ID_GENERATE_TOOL, MainFrm::OnGenerate)
    EVT_MENU(MainFrm::ID_GENERATE_SCRIPT, MainFrm::OnGenerateScript)
    EVT_UPDATE_UI(MainFrm::ID_GENERATE_SCRIPT, MainFrm::OnUpdateGenerateScript)
    EVT_UPDATE_UI(MainFrm::ID_GENERATE, MainFrm::OnUpdateGenerate)
    EVT_UPDATE_UI(MainFrm::ID_GENERATE_TOOL, MainFrm::OnUpdateGenerate)
    EVT_MENU(MainFrm::ID_STOP_COMPILATION, MainFrm::OnStopCompilation)
    EVT_UPDATE_UI(MainFrm::ID_STOP_COMPILATION, MainFrm::OnUpdateStopCompilation)
    EVT_MENU(MainFrm::ID_ZOOM_ACTUAL, MainFrm::OnZoomActual)
    EVT_MENU(MainFrm::ID_ZOOM_FIT, MainFrm::OnZoomFit)
    EVT_MENU(wxID_ABOUT, MainFrm::OnAbout)
    EVT_CHAR_HOOK(MainFrm::OnCharHook)
    EVT_MENU(MainFrm::ID_OPTIONS, MainFrm::OnOptions)
    EVT_MENU(wxID_HELP_CONTENTS, MainFrm::OnHelp)
    EVT_MENU_RANGE(MainFrm::ID_TOOLS_FIRST, MainFrm::ID_TOOLS_LAST, MainFrm::OnTool)
    EVT_UPDATE_UI_RANGE(MainFrm::ID_TOOLS_FIRST, MainFrm::ID_TOOLS_LAST, MainFrm::OnUpdateTool)
    EVT_COMMAND_SCROLL(MainFrm::ID_SCALE_SLIDER, MainFrm::OnScale)
    EVT_COLOURPICKER_CHANGED(MainFrm::ID_HOVER_COLOUR, MainFrm::OnHoverColour)
    EVT_CHOICE(MainFrm::ID_MODE_SELECTOR, MainFrm::OnModeSelector)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace vexan
