#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/longlong.h>
#include <wx/scrolwin.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/diagram_document.h"
#include "diagram/selection_model.h"
#include "diagram/shape_geometry.h"

namespace ktfx {
class BlockSchema;
}

namespace vexan {

// The diagram canvas: draws the document's diagram through ShapePainter and turns mouse and
// key input into edits through DiagramDocument::Edit. Geometry lives in shape_geometry.h.
class FrameCanvas : public wxScrolledWindow {
public:
    // What the next press on the canvas does; the values are the main window's tool mode codes.
    enum Tool : int {
        kToolDesign = 0,
        kToolBlock = 1,   // Rectangle: a block, the armed one or one picked from the actions
        kToolStart = 3,   // RoundRect: a start block, the armed one or one picked from the events
        kToolNote = 8,    // Editable text
        kToolArrow = 10,  // Polyline: press on a shape, release on another
    };

    FrameCanvas(wxWindow* parent, DiagramDocument& document, const ktfx::BlockSchema& library,
                SelectionModel* selection = nullptr);
    ~FrameCanvas() override;

    // A placement clicks once and returns to design mode (Ctrl held: the tool stays).
    void SetToolMode(Tool mode);
    Tool ToolMode() const { return toolMode_; }
    std::function<void(Tool)> onToolModeChanged;  // the frame updates its toolbar/menu checks
    // Arms the canvas to place that library block at the next click, without the picker: tool
    // kToolStart for a start block (type 0), else kToolBlock. SetToolMode to any tool clears it.
    void ArmBlock(const std::string& name);
    const std::string& ArmedBlock() const { return armedBlock_; }  // empty: the next placement opens the picker
    // Places the library block of that name at a device point (a drop from the palette), as one
    // edit, and selects it; false when the library has no such block.
    bool PlaceNamedBlock(const std::string& name, const wxPoint& device);
    std::function<void(double)> onScaleChanged;  // every change of the scale: the frame shows it

    // Scale, hover colour and grid are saved with the diagram but do not mark it modified.
    void SetScale(double scale);  // from the scale slider (slider value / 50)
    double Scale() const;
    // The scale at which the whole diagram shows (at most maxScale), scrolled to its top left.
    void ZoomToFit(double maxScale);
    void SetHoverColour(const Colour& colour);
    void SetGrid(bool shown);  // show and snap together
    void DiagramReplaced();    // after New/Open/Close: refresh, scroll to top
    void DeleteSelection();    // Delete key and Edit > Delete
    bool CanDelete() const { return !selection_.Empty(); }
    // The selection as chart XML on the clipboard, in the shape framework's own format so
    // that another running window pastes it. Paste gives a message when it pastes nothing.
    bool CanCopy() const { return !selection_.Empty(); }
    void Copy();
    void Cut();
    bool CanPaste() const;
    std::string Paste();
    bool CanAlign() const;
    void Align(Alignment alignment);
    void Undo();
    void Redo();
    bool CanUndo() const { return document_.CanUndo(); }
    bool CanRedo() const { return document_.CanRedo(); }
    void CancelTool();  // Escape
    const std::vector<ShapeId>& Selection() const { return selection_.Ids(); }
    SelectionModel& SharedSelection() { return selection_; }
    void Select(const std::vector<ShapeId>& ids);
    // Scrolls so that the shape is in view, with a margin, when it is not already.
    void ShowShape(ShapeId id);
    // Blocks outlined in red (the last compilation's errors) until the next generation.
    void Flag(std::vector<ShapeId> ids);
    const std::vector<ShapeId>& Flagged() const { return flagged_; }

    // The dialogs a placement opens; tests replace them. A picker gets the names and gives the
    // chosen name, or nothing when cancelled; the note asker gets the text to start from (a new
    // note's or, on a double click, the note's own) and gives the text.
    std::function<std::optional<std::string>(const std::vector<std::string>& names)> pickBlock;
    std::function<std::optional<std::string>(const std::string& initial)> askNoteText;

    // What the canvas shows now, drawn into a bitmap of its client size.
    wxBitmap Picture();

    // Canvas pixels (scrolled, scaled) <-> diagram coordinates.
    RealPoint ToDiagram(const wxPoint& device) const;
    wxPoint ToDevice(RealPoint point) const;

private:
    enum class Drag { None, Move, Resize, Frame, Band, Arrow, ArrowEnd };  // Frame: the multi-selection frame's handles

    void OnPaint(wxPaintEvent& event);
    void PaintOn(wxDC& dc);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);

    void PlaceBlock(RealPoint at, bool start, bool keepTool);
    ShapeId AddBlockShape(const std::string& name, bool start, RealPoint at);
    void PlaceNote(RealPoint at, bool keepTool);
    void FinishArrow(ShapeId target);
    bool TakeArrowEnd(RealPoint point);
    struct Handles {
        Box box;
        bool frame;  // the multi-selection frame, else a single shape's box
    };
    std::optional<Handles> SelectionHandles() const;
    int HandleUnder(RealPoint point) const;
    wxCursor HandleCursor(int handle) const;
    void DropArrowEnd(RealPoint point);
    void FinishPlacement(bool keepTool);
    void UpdateVirtualSize();
    void SelectionChanged();
    void RaiseSelection();
    void HistoryRestored();
    void MoveSelection(int dx, int dy);
    bool GridUsed() const;
    RealPoint Snap(RealPoint point) const;
    // Settings that belong to the file but never mark it modified.
    void EditSettings(const std::function<void(CanvasSettings&)>& change);

    DiagramDocument& document_;
    const ktfx::BlockSchema& library_;
    Tool toolMode_ = kToolDesign;
    std::unique_ptr<SelectionModel> ownSelection_;
    SelectionModel& selection_;
    SelectionModel::ListenerId selectionListener_ = 0;
    DiagramDocument::ListenerId documentListener_ = 0;
    std::string armedBlock_;
    ShapeId hover_ = kNoShape;
    std::vector<ShapeId> flagged_;
    int hoverHandle_ = -1;  // the selection's resize handle under the mouse

    Drag drag_ = Drag::None;
    RealPoint dragStart_;
    RealPoint dragDelta_;
    int handle_ = -1;
    Box frame_;                 // the box whose handle was taken
    bool arrowTarget_ = false;  // ArrowEnd: the target end is being moved, else the source end
    ShapeId arrowSource_ = kNoShape;
    RealPoint pointer_;
    mutable bool canPaste_ = false;
    mutable wxLongLong pasteCheckedAt_ = 0;
    std::optional<Diagram> preview_;  // the diagram as a move or resize shows it until release
};

}  // namespace vexan
