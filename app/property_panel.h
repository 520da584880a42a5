#pragma once

#include <wx/event.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/property_sheet.h"
#include "diagram/diagram_document.h"
#include "diagram/selection_model.h"

class wxNotebook;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxTextCtrl;
class wxWindow;

namespace vexan {

// The "Properties" pane (pages "Parameters" and "Exported") and the "Block Comments" pane: the
// block of the one selected block shape, edited in place. It follows the selection and the
// document's notifications, never repaints, and every committed value is one undoable edit.
class PropertyPanel : public wxEvtHandler {
public:
    static constexpr int kParametersGrid = 1001;
    static constexpr int kExportedGrid = 1002;

    PropertyPanel(wxWindow* parent, DiagramDocument& document, SelectionModel& selection);
    ~PropertyPanel() override;

    wxNotebook* Pane() const { return book_; }
    wxTextCtrl* Comments() const { return comments_; }
    wxPropertyGrid* Parameters() const { return parameters_; }
    wxPropertyGrid* Exported() const { return exported_; }
    ShapeId ShownShape() const { return shown_; }

    // Makes the editor of a function parameter (label, value); a plain text editor when unset.
    std::function<wxPGProperty*(const std::string& label, const std::string& value)> makeIndicatorProperty;
    // False while a dialog edits one of the panel's values: no rebuild may destroy it then.
    std::function<bool()> mayRebuild;

    // Shows the selected block again from its current text (after the mode or library changed).
    void RefreshProperties();

private:
    void ShowShape(ShapeId id);
    void ClearProperties();
    void Fill(const PropertySheet& sheet);
    void Follow();  // the selection or the shown block's text may have changed
    bool EditorOpen() const;
    void OnParameterChanging(wxPropertyGridEvent& event);
    void OnParameterChanged(wxPropertyGridEvent& event);
    void OnExportedChanged(wxPropertyGridEvent& event);
    void OnIdle(wxIdleEvent& event);
    void Commit(const ktfx::BlockChange& change);

    DiagramDocument& document_;
    SelectionModel& selection_;
    DiagramDocument::ListenerId documentListener_ = 0;
    SelectionModel::ListenerId selectionListener_ = 0;

    wxNotebook* book_ = nullptr;
    wxPropertyGrid* parameters_ = nullptr;
    wxPropertyGrid* exported_ = nullptr;
    wxTextCtrl* comments_ = nullptr;

    ShapeId shown_ = kNoShape;
    std::string shownText_;  // the block text the grids show
    std::vector<PropertyRow> rows_;
    std::vector<ExportedRow> exportedRows_;
    bool committing_ = false;
    bool pending_ = false;  // a rebuild waits for an open editor to close
};

}  // namespace vexan
