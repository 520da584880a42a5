/*
 * Runs the editing canvas: mouse, keyboard, clipboard and drops become changes to a
 * DiagramDocument, and PaintOn draws the result. Changes to shapes go through document_.Edit,
 * while zoom, grid, hover colour and stacking order go through document_.Adjust. Moving or
 * resizing works on preview_, a copy started in OnLeftDown and rebuilt in OnMotion; OnLeftUp then
 * applies the final change to the document as one edit, so Escape can simply drop the copy. The
 * mouse handlers are steered by toolMode_ and drag_, which must be reset together with preview_
 * and any mouse capture. The selection may be shared with other panes, so the canvas subscribes to
 * it and to the document.
 */
#include "diagram/ui/frame_canvas.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/textdlg.h>
#include <wx/time.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "diagram/diagram_clipboard.h"
#include "diagram/selection.h"
#include "diagram/ui/block_drop.h"
#include "diagram/ui/new_block_dialog.h"
#include "diagram/ui/shape_painter.h"
#include "engine/block_schema.h"
#include "ktco/exception_co.h"

namespace vexan {

namespace {

// Scale() keeps within these limits and so is never zero, which ToDiagram relies on when it
// divides by it.
constexpr double kMinScale = 0.05;
constexpr double kMaxScale = 10.0;

// Changes go through FindShape, never through the shared list, so copies of the diagram (the
// undo history) keep their own state.
std::vector<ShapeId> TopLevelIds(const Diagram& diagram) {
    std::vector<ShapeId> ids;
    ids.reserve(diagram.Shapes().size());
    for (const auto& shape : diagram.Shapes()) ids.push_back(shape->Id());
    return ids;
}

bool Contains(const std::vector<ShapeId>& ids, ShapeId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Cancel gives nullopt, while OK may still give an empty name; PlaceBlock treats both as nothing
// chosen.
std::optional<std::string> ShowBlockPicker(wxWindow* parent, const std::vector<std::string>& names) {
    frmNewBlock picker(parent, "New Block", wxSize(429, 481));
    picker.Fill(names);
    if (picker.ShowModal() != wxID_OK) return std::nullopt;
    return picker.Selected();
}

// Cancel gives nullopt, which is different from an empty text confirmed with OK: PlaceNote accepts
// the latter.
std::optional<std::string> ShowNoteDialog(wxWindow* parent, const std::string& initial) {
    wxTextEntryDialog dialog(parent, "", "Enter text", wxString::FromUTF8(initial), wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetValue().ToStdString(wxConvUTF8);
}

// Dragging an edge handle scales the text, the box refits, and the opposite edge stays put.
void ApplyResize(Shape& shape, int handle, RealPoint delta, const TextMeasurer& measurer) {
    // Taken before scaling, because the opposite edge is put back from this box afterwards.
    const Box before = ShapeBox(shape);
    const Box after = ResizedBox(before, handle, delta);
    if (handle != 1 && handle != 3 && handle != 5 && handle != 7) return;  // corners change nothing
    if (shape.Kind() == ShapeKind::Other || shape.Kind() == ShapeKind::Line) return;
    // The drag becomes a pair of factors: a box 100 wide pulled to 120 scales by 1.2 across.
    shape.Scale(after.width / before.width, after.height / before.height, &measurer);
    // Read again after scaling, as the box refits to its text and may differ from the size asked
    // for.
    const RealPoint size = shape.Size();
    // The top handle keeps the bottom edge. A box at y = 50 and 40 high that becomes 52 high moves
    // to 50 - 12 = 38, so its bottom stays at 90. The left handle does the same across; right and
    // bottom need no move because the position is the top-left corner.
    if (handle == 1) shape.SetPosition({before.x, before.y - (size.y - before.height)});
    if (handle == 7) shape.SetPosition({before.x - (size.x - before.width), before.y});
}

}  // namespace

// Without a selection passed in, the canvas creates and owns one. Members initialise in the order
// the class declares them, so ownSelection_ has to be declared before selection_, which may refer
// to it. The document and a shared selection must outlive the canvas, since the destructor
// unsubscribes from both.
FrameCanvas::FrameCanvas(wxWindow* parent, DiagramDocument& document, const ktfx::BlockSchema& library,
                         SelectionModel* selection)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxBORDER_STATIC | wxWANTS_CHARS),
      document_(document),
      library_(library),
      ownSelection_(selection ? nullptr : std::make_unique<SelectionModel>()),
      selection_(selection ? *selection : *ownSelection_) {
    selectionListener_ = selection_.Subscribe([this](const std::vector<ShapeId>&) { SelectionChanged(); });
    // Edits made elsewhere (the property panel renaming a block) show at once.
    documentListener_ = document_.Subscribe([this](const DocumentChange&) {
        UpdateVirtualSize();
        Refresh(false);
    });
    // wxAutoBufferedPaintDC requires this style. It also stops the background from being erased
    // before a paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One scroll unit is 10 pixels; code that calls Scroll has to divide pixel positions by it.
    SetScrollRate(10, 10);
    // Both pickers are plain function members, so an owner can replace the dialogs. Empty ones are
    // handled as a cancel.
    pickBlock = [this](const std::vector<std::string>& names) { return ShowBlockPicker(this, names); };
    askNoteText = [this](const std::string& initial) { return ShowNoteDialog(this, initial); };
    Bind(wxEVT_PAINT, &FrameCanvas::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &FrameCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &FrameCanvas::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &FrameCanvas::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &FrameCanvas::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &FrameCanvas::OnLeave, this);
    Bind(wxEVT_KEY_DOWN, &FrameCanvas::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &FrameCanvas::OnWheel, this);
    // The window takes ownership of the drop target.
    SetDropTarget(
        new BlockDropTarget([this](const std::string& name, const wxPoint& at) { return PlaceNamedBlock(name, at); }));
    UpdateVirtualSize();
}

FrameCanvas::~FrameCanvas() {
    // Both listeners capture this, so they must be gone before the canvas is.
    selection_.Unsubscribe(selectionListener_);
    document_.Unsubscribe(documentListener_);
}

void FrameCanvas::SetToolMode(Tool mode) {
    // A half-made connection does not survive a change of tool. Other drags are left alone here;
    // CancelTool ends those first.
    if (drag_ == Drag::Arrow) drag_ = Drag::None;
    arrowSource_ = kNoShape;
    // Worked out before the two members it compares are overwritten.
    const bool changed = mode != toolMode_ || !armedBlock_.empty();  // disarming is a change to the palette
    toolMode_ = mode;
    armedBlock_.clear();
    hoverHandle_ = -1;
    SetCursor(mode == kToolDesign ? wxNullCursor : wxCursor(wxCURSOR_CROSS));
    Refresh(false);
    // Called last, so the listener finds the new mode already in place.
    if (changed && onToolModeChanged) onToolModeChanged(mode);
}

double FrameCanvas::Scale() const {
    const double scale = document_.Get().Settings().scale;
    // The stored scale comes with the diagram and may be anything: 50 is used as 10, while 0, a
    // negative number or NaN is used as 1.
    return std::isfinite(scale) && scale > 0 ? std::clamp(scale, kMinScale, kMaxScale) : 1.0;
}

void FrameCanvas::EditSettings(const std::function<void(CanvasSettings&)>& change) {
    document_.Adjust([&](Diagram& diagram) { change(diagram.Settings()); });
}

void FrameCanvas::SetScale(double scale) {
    const CanvasSettings& settings = document_.Get().Settings();
    if (!(scale > 0) || !std::isfinite(scale)) return;
    scale = std::clamp(scale, kMinScale, kMaxScale);
    // Compared with the stored value, not with Scale(). A stored 50 that already shows as 10 is
    // thus still rewritten when 10 is asked for.
    if (scale == settings.scale) return;
    EditSettings([&](CanvasSettings& s) { s.scale = scale; });
    UpdateVirtualSize();
    Refresh(false);
    if (onScaleChanged) onScaleChanged(scale);
}

void FrameCanvas::ZoomToFit(double maxScale) {
    const std::optional<Box> bounds = DiagramBounds(document_.Get());
    if (!bounds) return;
    const wxSize client = GetClientSize();
    const double margin = 20;
    SetScale(std::min(FitScale(*bounds, client.x, client.y, margin), maxScale));
    // Read back because SetScale may have limited the fitted value.
    const double scale = Scale();
    int unitX = 1, unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // Scroll wants scroll units. With bounds at x = 300, scale 0.5 and margin 20 the target is 130
    // pixels, or 13 units of 10. Negative targets become 0.
    Scroll(int(std::max(0.0, bounds->x * scale - margin)) / std::max(unitX, 1),
           int(std::max(0.0, bounds->y * scale - margin)) / std::max(unitY, 1));
    Refresh(false);
}

void FrameCanvas::SetHoverColour(const Colour& colour) {
    if (colour == document_.Get().Settings().hoverColour) return;
    // The setting and the shapes' share of it change in one step, so listeners are not shown one
    // without the other.
    document_.Adjust([&](Diagram& diagram) {
        diagram.Settings().hoverColour = colour;
        diagram.TakeHoverColour();
    });
    Refresh(false);
}

void FrameCanvas::SetGrid(bool shown) {
    if (shown == document_.Get().Settings().GridShown()) return;
    EditSettings([&](CanvasSettings& s) { s.SetGrid(shown); });
    Refresh(false);
}

void FrameCanvas::DiagramReplaced() {
    // Ids, drags and the preview all refer to the previous diagram, so they are dropped before
    // anything is painted from the new one.
    selection_.Clear();
    hover_ = kNoShape;
    drag_ = Drag::None;
    preview_.reset();
    arrowSource_ = kNoShape;
    UpdateVirtualSize();
    Scroll(0, 0);
    Refresh();
}

// Whoever changed the selection (the canvas, Select All, a pane), the handles belonged to the
// previous one.
void FrameCanvas::SelectionChanged() {
    // OnMotion may have set a resize cursor for a handle that is no longer there. The other tools
    // keep their cross.
    if (hoverHandle_ >= 0 && toolMode_ == kToolDesign) SetCursor(wxNullCursor);
    hoverHandle_ = -1;
    Refresh(false);
}

void FrameCanvas::Select(const std::vector<ShapeId>& ids) {
    // Ids the diagram does not hold and repeated ids are dropped; the rest keep the order in which
    // they first appear.
    std::vector<ShapeId> selected;
    std::unordered_set<ShapeId> taken;  // Select All of a large diagram stays linear
    for (ShapeId id : ids)
        if (document_.Get().FindShape(id) && taken.insert(id).second) selected.push_back(id);
    selection_.Set(std::move(selected));
    RaiseSelection();
    Refresh(false);
}

void FrameCanvas::Flag(std::vector<ShapeId> ids) {
    // Callers may pass the same list again and again without causing a repaint.
    if (ids == flagged_) return;
    flagged_ = std::move(ids);
    Refresh(false);
}

void FrameCanvas::ShowShape(ShapeId id) {
    const Shape* shape = document_.Get().FindShape(id);
    if (!shape) return;
    const Box box = ShapeBox(*shape);
    const double scale = Scale();
    int viewX = 0, viewY = 0, unitX = 1, unitY = 1, width = 0, height = 0;
    GetViewStart(&viewX, &viewY);
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetClientSize(&width, &height);
    unitX = std::max(unitX, 1), unitY = std::max(unitY, 1);
    // Shape edges in pixels from the top left of the whole canvas. The view start is in scroll
    // units and is multiplied by the unit before the two are compared.
    const int left = int(box.x * scale), top = int(box.y * scale);
    const int right = int(box.Right() * scale), bottom = int(box.Bottom() * scale);
    const bool inView = left >= viewX * unitX && top >= viewY * unitY && right <= viewX * unitX + width &&
                        bottom <= viewY * unitY + height;
    // Leaves 40 pixels above and to the left: a shape at 530 scrolls to 490 / 10 = 49 units. A
    // shape larger than the window never counts as in view and is brought to its top-left corner.
    if (!inView) Scroll(std::max(0, (left - 40) / unitX), std::max(0, (top - 40) / unitY));
    Refresh(false);
}

// Selected shapes come to the front, which changes the order the file keeps but is no edit.
void FrameCanvas::RaiseSelection() {
    // The reordering is tried on a copy, so the document is adjusted, and its listeners called,
    // only when BringToFront reports a change.
    Diagram raised = document_.Get();
    if (raised.BringToFront(selection_.Ids())) document_.Adjust([&](Diagram& diagram) { diagram = std::move(raised); });
}

void FrameCanvas::DeleteSelection() {
    // The ids are copied out first, because the selection is cleared before the shapes go and
    // would otherwise take the list with it.
    std::vector<ShapeId> doomed;
    for (ShapeId id : selection_.Ids())
        if (document_.Get().FindShape(id)) doomed.push_back(id);
    hover_ = kNoShape;
    selection_.Clear();
    // With nothing to remove there must be no edit, or undo would gain a step that does nothing.
    if (doomed.empty()) return;
    document_.Edit([&](Diagram& diagram) {
        for (ShapeId id : doomed) diagram.RemoveShape(id);  // an arrow removed with its block is gone already
    });
    UpdateVirtualSize();
    Refresh(false);
}

namespace {

const wxDataFormat& ClipboardFormat() {
    // Created on first use rather than at program start, since a named format is registered with
    // the windowing system, which must be running by then.
    static const wxDataFormat format("ShapeFrameWorkDataFormat1_0");
    return format;
}

}  // namespace

void FrameCanvas::Copy() {
    if (!CanCopy()) return;
    const std::string xml = CopyShapesToText(document_.Get(), selection_.Ids());
    // Opens the clipboard and closes it again on each way out of the function.
    wxClipboardLocker locker;
    if (!locker) return;
    // The clipboard takes ownership of the object in SetData, so it is not deleted here.
    auto* data = new wxCustomDataObject(ClipboardFormat());
    data->SetData(xml.size(), xml.data());
    // The outcome also answers CanPaste for the next half second without asking the clipboard.
    canPaste_ = wxTheClipboard->SetData(data);
    pasteCheckedAt_ = wxGetUTCTimeMillis();
}

void FrameCanvas::Cut() {
    Copy();
    DeleteSelection();
}

// The update handlers ask many times a second, and on X11 each question is a round trip to the
// clipboard's owner, possibly another program: the answer is kept for half a second.
bool FrameCanvas::CanPaste() const {
    const wxLongLong now = wxGetUTCTimeMillis();
    // Zero means never asked. The last test covers a system clock that was set back, which would
    // otherwise keep the old answer until the clock caught up.
    if (pasteCheckedAt_ == 0 || now - pasteCheckedAt_ >= 500 || now < pasteCheckedAt_) {
        canPaste_ = wxTheClipboard->IsSupported(ClipboardFormat());
        pasteCheckedAt_ = now;
    }
    return canPaste_;
}

std::string FrameCanvas::Paste() {
    // The result is a message for the user, and an empty string means success. The inner block
    // closes the clipboard before the document is changed.
    std::string xml;
    {
        wxClipboardLocker locker;
        if (!locker) return "The clipboard cannot be opened.";
        wxCustomDataObject data(ClipboardFormat());
        if (!wxTheClipboard->IsSupported(ClipboardFormat()) || !wxTheClipboard->GetData(data))
            return "The clipboard holds no shapes.";
        // The length is given explicitly because the stored bytes carry no terminating zero.
        xml.assign(static_cast<const char*>(data.GetData()), data.GetSize());
    }
    std::vector<ShapeId> pasted;
    try {
        WxTextMeasurer measurer;
        // The pasted shapes become the selection, beside the originals when they would cover them.
        pasted = document_.Edit([&](Diagram& diagram) {
            std::vector<ShapeId> added = PasteShapesFromText(diagram, xml, &measurer);
            // The step is a whole number of grid cells, near 20 and at least one cell: a cell of 8
            // gives 8 * 2 = 16, a cell of 30 gives 30, and no grid width gives 20. Shapes on the
            // grid thus stay on it.
            const int cell = diagram.Settings().gridWidth;
            MovePastedOffOthers(diagram, added, cell > 0 ? cell * std::max(1, 20 / cell) : 20);
            return added;
        });
    } catch (const ktco::ExceptionCo& error) {
        return std::string("The shapes cannot be pasted: ") + error.what();
    }
    hover_ = kNoShape;
    selection_.Set(std::move(pasted));
    UpdateVirtualSize();
    Refresh(false);
    return {};
}

// The qualifier is needed: inside the class, the plain name would find this method instead of the
// free function.
bool FrameCanvas::CanAlign() const { return vexan::CanAlign(document_.Get(), selection_.Ids()); }

void FrameCanvas::Align(Alignment alignment) {
    if (!CanAlign()) return;
    // CanAlign is asked first so that a selection it refuses adds no step to the undo history.
    document_.Edit([&](Diagram& diagram) { AlignShapes(diagram, selection_.Ids(), alignment); });
    UpdateVirtualSize();
    Refresh(false);
}

void FrameCanvas::Undo() {
    // Undo and Redo return false when there was nothing to restore, and the view then stays as it
    // is.
    if (document_.Undo()) HistoryRestored();
}

void FrameCanvas::Redo() {
    if (document_.Redo()) HistoryRestored();
}

// The restored state keeps ids, so the selection stays as far as its shapes still exist.
void FrameCanvas::HistoryRestored() {
    // The same call SetHoverColour makes, repeated for the shapes that undo or redo has just
    // brought back.
    document_.Adjust([](Diagram& diagram) { diagram.TakeHoverColour(); });
    drag_ = Drag::None;
    // The preview is a copy of the state before undo or redo and would otherwise be painted over
    // the restored one.
    preview_.reset();
    hover_ = kNoShape;
    // FindShape filters out ids of shapes the restored state does not have, such as one whose
    // placing was undone.
    std::vector<ShapeId> kept;
    for (ShapeId id : selection_.Ids())
        if (document_.Get().FindShape(id)) kept.push_back(id);
    selection_.Set(std::move(kept));
    UpdateVirtualSize();
    Refresh(false);
}

void FrameCanvas::CancelTool() {
    drag_ = Drag::None;
    // Dropping the copy is enough to take back a move or resize, since the document has not been
    // changed yet.
    preview_.reset();
    SetToolMode(kToolDesign);
}

RealPoint FrameCanvas::ToDiagram(const wxPoint& device) const {
    // Scrolling is undone before scaling. With the view scrolled by 100 pixels and scale 2, window
    // x = 60 becomes 160 / 2 = 80 in the diagram.
    const wxPoint unscrolled = CalcUnscrolledPosition(device);
    const double scale = Scale();
    return {unscrolled.x / scale, unscrolled.y / scale};
}

wxPoint FrameCanvas::ToDevice(RealPoint point) const {
    const double scale = Scale();
    // The reverse order of ToDiagram: scale first, then scroll. Rounding to whole pixels means a
    // round trip may be off by a fraction.
    return CalcScrolledPosition(wxPoint(int(std::lround(point.x * scale)), int(std::lround(point.y * scale))));
}

bool FrameCanvas::GridUsed() const { return (document_.Get().Settings().style & kCanvasGridUse) != 0; }

RealPoint FrameCanvas::Snap(RealPoint point) const {
    if (!GridUsed()) return point;
    const CanvasSettings& s = document_.Get().Settings();
    return SnapToGrid(point, s.gridWidth, s.gridHeight);
}

void FrameCanvas::UpdateVirtualSize() {
    const RealPoint extent = DiagramExtent(document_.Get());
    const double scale = Scale();
    // Room beyond the last shape, so there is always space to place the next one; a shape
    // stored far away must not overflow the window's sizes.
    const double limit = 200000;
    // The limit is applied while the value is still a double, before the conversion to int. An
    // extent of 500 at scale 2 gives (500 + 300) * 2 = 1600 pixels.
    SetVirtualSize(int(std::min((extent.x + 300) * scale, limit)), int(std::min((extent.y + 300) * scale, limit)));
}

void FrameCanvas::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintOn(dc);
}

wxBitmap FrameCanvas::Picture() {
    const wxSize client = GetClientSize();
    // A window without size still yields a bitmap of one pixel, because a bitmap cannot be created
    // with a zero side.
    wxBitmap bitmap(std::max(client.x, 1), std::max(client.y, 1), 24);
    wxMemoryDC dc(bitmap);
    PaintOn(dc);
    // The bitmap has to be released from the DC before the caller can use it elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void FrameCanvas::PaintOn(wxDC& dc) {
    // Shifts the DC by the scroll position, so shapes are drawn at their diagram coordinates and
    // the scale set below does the rest.
    DoPrepareDC(dc);
    const double scale = Scale();
    dc.SetUserScale(scale, scale);
    const wxSize client = GetClientSize();
    const RealPoint origin = ToDiagram(wxPoint(0, 0));
    // The visible part in diagram units; the extra 1 covers the fraction of a unit at the right
    // and bottom edges.
    const Box area{origin.x, origin.y, client.x / scale + 1, client.y / scale + 1};

    PaintView view;
    view.selection = selection_.Ids();
    view.hover = hover_;
    view.flagged = flagged_;
    if (drag_ == Drag::Arrow) {
        // Looked up by id on each paint, as the source may have been removed while the connection
        // was waiting for its second click.
        if (const Shape* source = document_.Get().FindShape(arrowSource_)) {
            view.pendingArrow = true;
            view.arrowFrom = BoxCentre(ShapeBox(*source));
            view.arrowTo = pointer_;
        }
    }
    // The highlight belongs to hovering and is left out during a drag. The handles are looked up
    // again because the selection may have changed since the last mouse move.
    if (hoverHandle_ >= 0 && drag_ == Drag::None)
        if (const std::optional<Handles> handles = SelectionHandles()) {
            view.handleHovered = true;
            view.hoveredHandle = HandleBoxes(handles->box)[size_t(hoverHandle_)];
        }
    if (drag_ == Drag::ArrowEnd) {
        const Shape* line = document_.Get().FindShape(selection_.Empty() ? kNoShape : selection_.Ids().front());
        const std::vector<RealPoint> path = line ? ArrowPath(document_.Get(), *line) : std::vector<RealPoint>{};
        if (!path.empty()) {
            view.pendingArrow = true;
            // The line runs from the end that stays put: when the target end is being moved, that
            // is the first point of the path.
            view.arrowFrom = arrowTarget_ ? path.front() : path.back();
            view.arrowTo = pointer_;
        }
    }
    if (drag_ == Drag::Band) {
        view.rubberBand = true;
        // Works for a band pulled in any direction: from (100, 80) to (40, 120) it is x 40, y 80,
        // width 60, height 40.
        view.band = {std::min(dragStart_.x, pointer_.x), std::min(dragStart_.y, pointer_.y),
                     std::fabs(pointer_.x - dragStart_.x), std::fabs(pointer_.y - dragStart_.y)};
    }
    // While shapes are moved or resized the changed copy is shown instead of the document.
    ShapePainter(dc).Draw(preview_ ? *preview_ : document_.Get(), view, area);
}

void FrameCanvas::ArmBlock(const std::string& name) {
    const ktfx::Block* block = library_.FindByName(name);
    // The order matters: SetToolMode clears armedBlock_, so the name is set after it. A name the
    // library does not know still selects the block tool, and PlaceBlock then opens the picker.
    SetToolMode(block && block->type == ktfx::BlockType::OnEvent ? kToolStart : kToolBlock);
    armedBlock_ = name;
}

void FrameCanvas::PlaceBlock(RealPoint at, bool start, bool keepTool) {
    std::optional<std::string> name;
    if (const ktfx::Block* armed = armedBlock_.empty() ? nullptr : library_.FindByName(armedBlock_)) {
        name = armedBlock_;
        // The block's own type decides, whatever tool is active.
        start = armed->type == ktfx::BlockType::OnEvent;
    } else {
        const std::vector<std::string> names = start ? library_.EventBlockNames() : library_.ActionBlockNames();
        name = pickBlock ? pickBlock(names) : std::nullopt;
    }
    if (!name || name->empty()) return;  // cancelled: the tool stays
    // A refused block leaves both selection and tool as they were, so the user can try again at
    // once.
    const ShapeId placed = AddBlockShape(*name, start, at);
    if (placed == kNoShape) return;
    selection_.Set({placed});
    FinishPlacement(keepTool);
}

bool FrameCanvas::PlaceNamedBlock(const std::string& name, const wxPoint& device) {
    const ktfx::Block* block = library_.FindByName(name);
    // False tells the drop target that nothing was placed. Unlike PlaceBlock, a drop leaves the
    // current tool alone.
    if (!block) return false;
    const ShapeId placed = AddBlockShape(name, block->type == ktfx::BlockType::OnEvent, Snap(ToDiagram(device)));
    if (placed == kNoShape) return false;
    selection_.Set({placed});
    UpdateVirtualSize();
    Refresh(false);
    return true;
}

ShapeId FrameCanvas::AddBlockShape(const std::string& name, bool start, RealPoint at) {
    const std::string blockText = library_.BlockText(name);
    WxTextMeasurer measurer;
    try {
        // The id is handed out rather than the shape, because ids stay valid when undo or redo
        // swaps in another state.
        return document_.Edit([&](Diagram& diagram) {
            return diagram
                .AddShape(Shape::NewBlock(start ? ShapeKind::RLogic : ShapeKind::Logic, name, blockText, at, &measurer))
                .Id();
        });
    } catch (const ktco::ExceptionCo&) {
        return kNoShape;  // the diagram refuses the class: nothing placed
    }
}

void FrameCanvas::PlaceNote(RealPoint at, bool keepTool) {
    const std::optional<std::string> text = askNoteText ? askNoteText("Your text here") : std::nullopt;
    // A cancel leaves the note tool active, and so does a refusal below.
    if (!text) return;
    WxTextMeasurer measurer;
    ShapeId placed = kNoShape;
    try {
        placed = document_.Edit(
            [&](Diagram& diagram) { return diagram.AddShape(Shape::NewNote(*text, at, &measurer)).Id(); });
    } catch (const ktco::ExceptionCo&) {
        return;
    }
    selection_.Set({placed});
    FinishPlacement(keepTool);
}

void FrameCanvas::FinishPlacement(bool keepTool) {
    UpdateVirtualSize();
    // Callers pass the state of the Control key: held down, the tool stays ready for another
    // placement. Going back to design also disarms the block.
    if (!keepTool) SetToolMode(kToolDesign);
    Refresh(false);
}

void FrameCanvas::FinishArrow(ShapeId target) {
    // Copied first, because the reset below and SetToolMode both clear the member.
    const ShapeId source = arrowSource_;
    drag_ = Drag::None;
    arrowSource_ = kNoShape;
    // Ending over empty canvas gives up this connection but keeps the arrow tool, so another one
    // can be started.
    if (source == kNoShape || target == kNoShape) {
        Refresh(false);
        return;
    }
    ShapeId arrow = kNoShape;
    try {
        arrow =
            document_.Edit([&](Diagram& diagram) { return diagram.AddShape(Shape::NewArrow(source, target)).Id(); });
    } catch (const ktco::ExceptionCo&) {
        arrow = kNoShape;
    }
    // A refused arrow leaves the selection as it was, yet the tool still returns to design.
    if (arrow != kNoShape) selection_.Set({arrow});
    SetToolMode(kToolDesign);
    Refresh(false);
}

void FrameCanvas::OnLeftDown(wxMouseEvent& event) {
    // Key events go to the focused window; without this, Delete and the arrow keys might not reach
    // the canvas after a click.
    SetFocus();
    const RealPoint point = ToDiagram(event.GetPosition());
    pointer_ = point;
    const Diagram& diagram = document_.Get();
    switch (toolMode_) {
        case kToolBlock:
        case kToolStart:
            PlaceBlock(Snap(point), toolMode_ == kToolStart, event.ControlDown());
            return;
        case kToolNote:
            PlaceNote(Snap(point), event.ControlDown());
            return;
        case kToolArrow: {
            const ShapeId under = NodeAt(diagram, point);
            if (drag_ == Drag::Arrow) {  // second click of a click-click connection
                // A click on the source itself is ignored and the connection goes on waiting. A
                // click on empty canvas passes kNoShape and cancels it.
                if (under != arrowSource_) FinishArrow(under);
                return;
            }
            if (under == kNoShape) return;
            // The same press starts both ways of connecting: OnLeftUp sees whether the button is
            // released on the source, for a second click later, or somewhere else.
            drag_ = Drag::Arrow;
            arrowSource_ = under;
            CaptureMouse();
            Refresh(false);
            return;
        }
        default:
            break;
    }

    // Design: the handles of the selection (its frame, an arrow's ends or a single shape's box)
    // first, then shapes, then a rubber band from empty canvas.
    dragStart_ = point;
    // A zero delta means the mouse has not moved anything yet; OnLeftUp and OnDoubleClick both
    // depend on that.
    dragDelta_ = {};
    if (const std::optional<Handles> handles = SelectionHandles()) {
        handle_ = HandleAt(handles->box, point);
        if (handle_ >= 0) {
            drag_ = handles->frame ? Drag::Frame : Drag::Resize;
            // The frame as it was at the press. Later factors are taken from it and not from the
            // frame that is changing.
            frame_ = handles->box;
            preview_ = diagram;
            CaptureMouse();
            return;
        }
    } else if (TakeArrowEnd(point)) {
        return;
    }
    const ShapeId under = ShapeAt(diagram, point);
    if (under == kNoShape) {
        // Shift keeps the present selection, and the band then adds to it.
        if (!event.ShiftDown()) selection_.Clear();
        drag_ = Drag::Band;
        CaptureMouse();
        Refresh(false);
        return;
    }
    // Shift with Control takes the shape out and Shift alone adds it. A plain click selects just
    // that shape, unless it is already selected: then the whole selection stays, so several shapes
    // can be dragged together.
    std::vector<ShapeId> selected = selection_.Ids();
    if (event.ShiftDown() && event.ControlDown()) {
        selected.erase(std::remove(selected.begin(), selected.end(), under), selected.end());
    } else if (event.ShiftDown()) {
        if (!Contains(selected, under)) selected.push_back(under);
    } else if (!Contains(selected, under)) {
        selected = {under};
    }
    selection_.Set(std::move(selected));
    RaiseSelection();
    // The shape may just have been taken out of the selection, and an arrow has no position of its
    // own to move.
    if (selection_.Contains(under) && diagram.FindShape(under)->Kind() != ShapeKind::Line) {
        drag_ = Drag::Move;
        // Copied after RaiseSelection, so the preview shows the new stacking order.
        preview_ = diagram;
        CaptureMouse();
    }
    Refresh(false);
}

void FrameCanvas::OnMotion(wxMouseEvent& event) {
    const RealPoint point = ToDiagram(event.GetPosition());
    pointer_ = point;
    const Diagram& diagram = document_.Get();
    if (drag_ == Drag::Move || drag_ == Drag::Resize || drag_ == Drag::Frame) {
        RealPoint delta{point.x - dragStart_.x, point.y - dragStart_.y};
        if (GridUsed()) {
            // Whole grid steps: the shape keeps its offset from the grid.
            const CanvasSettings& s = diagram.Settings();
            // Cut towards zero: with cells of 10, a pull of 27 moves 20 and a pull of -27 moves
            // -20.
            if (s.gridWidth > 0) delta.x = std::trunc(delta.x / s.gridWidth) * s.gridWidth;
            if (s.gridHeight > 0) delta.y = std::trunc(delta.y / s.gridHeight) * s.gridHeight;
        }
        // With the grid on, many mouse moves give the same step; leaving here spares a copy of the
        // diagram and a repaint.
        if (delta == dragDelta_) return;
        dragDelta_ = delta;
        // Each step starts again from the unchanged document with the total distance since the
        // press. Building on the last preview would add up the moves and the rounding of the text
        // sizes.
        preview_ = diagram;
        WxTextMeasurer measurer;
        if (drag_ == Drag::Move) {
            for (ShapeId id : selection_.Ids())
                if (Shape* shape = preview_->FindShape(id); shape && shape->Kind() != ShapeKind::Line) {
                    const RealPoint p = diagram.FindShape(id)->Position();
                    shape->SetPosition({p.x + delta.x, p.y + delta.y});
                }
        } else if (drag_ == Drag::Frame) {
            ScaleSelection(*preview_, selection_.Ids(), frame_, ResizedBox(frame_, handle_, delta), &measurer);
        } else if (Shape* shape = preview_->FindShape(selection_.Ids().front())) {
            ApplyResize(*shape, handle_, delta, measurer);
        }
        Refresh(false);
        return;
    }
    // These drags change no shape, so the new pointer_ and a repaint are enough.
    if (drag_ == Drag::Arrow || drag_ == Drag::Band || drag_ == Drag::ArrowEnd) {
        Refresh(false);
        return;
    }
    const ShapeId under = ShapeAt(diagram, point);
    // Handles can be grabbed in the design tool alone, so the other tools get -1 and keep their
    // cursor.
    const int handle = toolMode_ == kToolDesign ? HandleUnder(point) : -1;
    if (under != hover_ || handle != hoverHandle_) {
        if (handle != hoverHandle_) SetCursor(HandleCursor(handle));
        hover_ = under;
        hoverHandle_ = handle;
        Refresh(false);
    }
}

// The box whose resize handles the selection shows: the multi-selection frame, or the box of a
// single block or note; nothing for an arrow alone or no selection.
std::optional<FrameCanvas::Handles> FrameCanvas::SelectionHandles() const {
    const Diagram& diagram = document_.Get();
    // The flag decides what a drag on a handle does: scale the whole selection inside the frame,
    // or resize this one shape.
    if (const std::optional<Box> frame = SelectionFrame(diagram, selection_.Ids())) return Handles{*frame, true};
    const Shape* shape = diagram.FindShape(selection_.Single());
    if (!shape || shape->Kind() == ShapeKind::Line) return std::nullopt;
    return Handles{ShapeBox(*shape), false};
}

// The resize handle of the selection under the point, or -1.
int FrameCanvas::HandleUnder(RealPoint point) const {
    const std::optional<Handles> handles = SelectionHandles();
    return handles ? HandleAt(handles->box, point) : -1;
}

// What dragging the handle does: corners of a single shape do nothing, so they keep the arrow.
wxCursor FrameCanvas::HandleCursor(int handle) const {
    const std::optional<Handles> handles = SelectionHandles();
    const bool frame = handles && handles->frame;
    // Handles run clockwise from 0 at the top-left corner, with 1 at the top, 3 at the right, 5 at
    // the bottom and 7 at the left. Opposite handles differ by 4 and share a cursor.
    switch (handle) {
        case 1:
        case 5:
            return wxCursor(wxCURSOR_SIZENS);
        case 3:
        case 7:
            return wxCursor(wxCURSOR_SIZEWE);
        case 0:
        case 4:
            return frame ? wxCursor(wxCURSOR_SIZENWSE) : wxNullCursor;
        case 2:
        case 6:
            return frame ? wxCursor(wxCURSOR_SIZENESW) : wxNullCursor;
        default:
            return wxNullCursor;
    }
}

// An arrow alone in the selection shows handles at its ends; pressing one starts moving that
// end to another block or note.
bool FrameCanvas::TakeArrowEnd(RealPoint point) {
    const Shape* line = document_.Get().FindShape(selection_.Single());
    if (!line) return false;
    if (!line || line->Kind() != ShapeKind::Line) return false;
    const std::vector<RealPoint> path = ArrowPath(document_.Get(), *line);
    if (path.size() < 2) return false;
    // The reach of 4 is in diagram units, so at scale 2 an end can be caught from 8 pixels away.
    const auto near = [&point](RealPoint end) {
        return std::fabs(point.x - end.x) <= 4 && std::fabs(point.y - end.y) <= 4;
    };
    if (!near(path.front()) && !near(path.back())) return false;
    // If the ends lie so close together that both match, the target end is the one taken.
    arrowTarget_ = near(path.back());
    drag_ = Drag::ArrowEnd;
    CaptureMouse();
    return true;
}

// Dropped on another block or note the end moves there, anchored at its centre, as one edit;
// anywhere else, or on the arrow's other end, nothing changes.
void FrameCanvas::DropArrowEnd(RealPoint point) {
    const ShapeId id = selection_.Empty() ? kNoShape : selection_.Ids().front();
    const Shape* line = document_.Get().FindShape(id);
    const ShapeId node = NodeAt(document_.Get(), point);
    // The arrow's fixed end is ruled out, since it would then join a node to itself, and so is the
    // node it already points to, which would add an empty step to undo.
    if (line && node != kNoShape && node != (arrowTarget_ ? line->Source() : line->Target()) &&
        node != (arrowTarget_ ? line->Target() : line->Source())) {
        const bool target = arrowTarget_;
        document_.Edit([&](Diagram& diagram) {
            // Looked up again in the diagram that Edit passes in; the line pointer above is for
            // reading.
            Shape& arrow = *diagram.FindShape(id);
            if (target) {
                arrow.SetTarget(node);
                arrow.RemoveProperty("target_offset");
            } else {
                arrow.SetSource(node);
                arrow.RemoveProperty("source_offset");
            }
        });
    }
    Refresh(false);
}

void FrameCanvas::OnLeftUp(wxMouseEvent& event) {
    // Releasing a mouse that is not captured is an error in wxWidgets, and Escape may have
    // released it already.
    if (HasCapture()) ReleaseMouse();
    const RealPoint point = ToDiagram(event.GetPosition());
    pointer_ = point;
    // Kept in a local so that drag_ can be reset before the edit: paints and listeners during the
    // edit then find no drag running.
    const Drag drag = drag_;
    if (drag == Drag::Arrow) {
        const ShapeId under = NodeAt(document_.Get(), point);
        // Released on the source: the connection waits for a click on the target.
        if (under == arrowSource_) return;
        FinishArrow(under);
        return;
    }
    drag_ = Drag::None;
    if (drag == Drag::ArrowEnd) {
        DropArrowEnd(point);
        return;
    }
    if (drag == Drag::Band) {
        const Box band{std::min(dragStart_.x, point.x), std::min(dragStart_.y, point.y),
                       std::fabs(point.x - dragStart_.x), std::fabs(point.y - dragStart_.y)};
        std::vector<ShapeId> selected = selection_.Ids();
        // The band adds to what is still selected; the set keeps a shape that was selected before
        // from being listed twice.
        std::unordered_set<ShapeId> taken(selected.begin(), selected.end());
        for (ShapeId id : BandSelection(document_.Get(), band))
            if (taken.insert(id).second) selected.push_back(id);
        selection_.Set(std::move(selected));
        Refresh(false);
        return;
    }
    // A click without movement has a zero delta and must not become an edit.
    if ((drag == Drag::Move || drag == Drag::Resize || drag == Drag::Frame) && preview_ && dragDelta_ != RealPoint{}) {
        const RealPoint delta = dragDelta_;
        const std::vector<ShapeId> moved = selection_.Ids();
        const int handle = handle_;
        const Box frame = frame_;
        // Applies to the document what the preview showed, from the same start box, handle and
        // distance, as a single step.
        document_.Edit([&](Diagram& diagram) {
            WxTextMeasurer measurer;
            if (drag == Drag::Move) {
                for (ShapeId id : moved)
                    if (Shape* shape = diagram.FindShape(id); shape && shape->Kind() != ShapeKind::Line)
                        shape->SetPosition({shape->Position().x + delta.x, shape->Position().y + delta.y});
                // Nothing may end up at negative coordinates: shift everything back into view.
                double minX = 0, minY = 0;
                // Both minima start at 0, so shapes at positive positions cause no shift. If the
                // leftmost ends at -30, all blocks and notes move right by 30, unselected ones
                // too, which keeps their distances.
                for (const auto& shape : diagram.Shapes())
                    if (shape->Kind() != ShapeKind::Line) {
                        minX = std::min(minX, shape->Position().x);
                        minY = std::min(minY, shape->Position().y);
                    }
                if (minX < 0 || minY < 0)
                    for (ShapeId id : TopLevelIds(diagram))
                        if (Shape* shape = diagram.FindShape(id); shape->Kind() != ShapeKind::Line)
                            shape->SetPosition({shape->Position().x - minX, shape->Position().y - minY});
            } else if (drag == Drag::Frame) {
                ScaleSelection(diagram, moved, frame, ResizedBox(frame, handle, delta), &measurer);
            } else if (Shape* shape = diagram.FindShape(moved.front())) {
                ApplyResize(*shape, handle, delta, measurer);
            }
        });
        UpdateVirtualSize();
    }
    // Dropped after the edit, so the window goes straight from the preview to the changed
    // document.
    preview_.reset();
    Refresh(false);
}

// A note's text is edited in place of the framework's in-place editor: the same dialog as when
// it was placed, one edit.
void FrameCanvas::OnDoubleClick(wxMouseEvent& event) {
    if (toolMode_ != kToolDesign) return;
    // The second press of the double click has started a move that went nowhere.
    if (drag_ == Drag::Move && dragDelta_ == RealPoint{}) {
        // The capture is released before the dialog opens; otherwise the canvas would go on
        // holding the mouse.
        if (HasCapture()) ReleaseMouse();
        drag_ = Drag::None;
        preview_.reset();
    }
    if (drag_ != Drag::None) return;
    const ShapeId under = NodeAt(document_.Get(), ToDiagram(event.GetPosition()));
    const Shape* note = document_.Get().FindShape(under);
    if (!note || note->Kind() != ShapeKind::Text) return;
    const std::optional<std::string> text = askNoteText ? askNoteText(note->Text()) : std::nullopt;
    // Cancel and unchanged text both end here, without an edit.
    if (!text || *text == note->Text()) return;
    WxTextMeasurer measurer;
    document_.Edit([&](Diagram& diagram) { diagram.FindShape(under)->SetText(*text, &measurer); });
    UpdateVirtualSize();
    Refresh(false);
}

void FrameCanvas::OnLeave(wxMouseEvent&) {
    // A drag may leave the window with the mouse captured, so hover is cleared only when none is
    // running.
    if (hover_ != kNoShape && drag_ == Drag::None) {
        hover_ = kNoShape;
        Refresh(false);
    }
}

void FrameCanvas::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            // When the button comes up later, OnLeftUp finds drag_ at None and does no more than
            // repaint.
            if (HasCapture()) ReleaseMouse();
            CancelTool();
            return;
        case WXK_DELETE:
            DeleteSelection();
            return;
        // The arrow keys arrive because the window is created with wxWANTS_CHARS; without it a
        // parent panel may use them to move the focus.
        case WXK_LEFT:
            MoveSelection(-1, 0);
            return;
        case WXK_RIGHT:
            MoveSelection(1, 0);
            return;
        case WXK_UP:
            MoveSelection(0, -1);
            return;
        case WXK_DOWN:
            MoveSelection(0, 1);
            return;
        default:
            // Passes other keys on, so that shortcuts handled elsewhere keep working.
            event.Skip();
    }
}

// Arrow keys: one pixel, or one grid cell when the grid is used.
void FrameCanvas::MoveSelection(int dx, int dy) {
    std::vector<ShapeId> moving;
    for (ShapeId id : selection_.Ids())
        if (const Shape* shape = document_.Get().FindShape(id); shape && shape->Kind() != ShapeKind::Line)
            moving.push_back(id);
    // A selection of arrows alone has nothing to move and must not leave an empty step in undo.
    if (moving.empty()) return;
    const CanvasSettings& s = document_.Get().Settings();
    // A missing or negative cell size falls back to one unit, so the keys still move something
    // with the grid in use. The steps are diagram units, hence larger on screen when zoomed in.
    const double stepX = GridUsed() && s.gridWidth > 0 ? s.gridWidth : 1;
    const double stepY = GridUsed() && s.gridHeight > 0 ? s.gridHeight : 1;
    document_.Edit([&](Diagram& diagram) {
        for (ShapeId id : moving) {
            Shape& shape = *diagram.FindShape(id);
            const RealPoint p = shape.Position();
            // Shapes stop at 0 and never take a negative position.
            shape.SetPosition({std::max(0.0, p.x + dx * stepX), std::max(0.0, p.y + dy * stepY)});
        }
    });
    UpdateVirtualSize();
    Refresh(false);
}

void FrameCanvas::OnWheel(wxMouseEvent& event) {
    if (!event.ControlDown()) {
        // Without Control the event goes on to the scrolled window, which scrolls.
        event.Skip();
        return;
    }
    // The file's own limits may be anything; the zoom keeps to the canvas's.
    const CanvasSettings& s = document_.Get().Settings();
    const double low = std::isfinite(s.minScale) ? std::clamp(s.minScale, kMinScale, kMaxScale) : kMinScale;
    // Limited from below by low, because std::clamp needs its bounds in order. A file with minimum
    // 5 and maximum 2 gives 5 for both, and the zoom stays there.
    const double high = std::isfinite(s.maxScale) ? std::clamp(s.maxScale, low, kMaxScale) : kMaxScale;
    const double step = event.GetWheelRotation() > 0 ? 0.1 : -0.1;
    // The step is added, not multiplied: from 1.0 one notch gives 1.1 or 0.9, and from 0.1 a notch
    // down ends at the lower limit instead of 0.
    SetScale(std::clamp(Scale() + step, low, high));
}

}  // namespace vexan
