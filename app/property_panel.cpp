/*
 * Mirrors the selected block's text in two property grids and writes each edit back to the
 * document. Selection and document notifications both lead to Follow(), which compares the shape
 * and its text with shown_ and shownText_ before it rebuilds through ShowShape() and Fill(). Edits
 * travel the other way: a grid event is mapped to its row by the index stored in the property,
 * turned into a block change and applied by Commit(). During Commit() the flag committing_ mutes
 * the document listener, so a grid is not rebuilt inside its own event. A rebuild that would
 * destroy an open editor waits in pending_ for OnIdle().
 */
#include "app/property_panel.h"

#include <wx/notebook.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/textctrl.h>

#include "diagram/ui/shape_painter.h"
#include "engine/shape_block_edit.h"

namespace vexan {

namespace {

const wxColour kPaneBackground(240, 240, 240);

// The overloads convert in opposite directions, chosen by the argument's type. Both name UTF-8
// explicitly, so the text does not depend on the locale's encoding.
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The row a property shows, kept in the property as its index.
void* RowData(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1)); }
// The stored value is the index plus one, which keeps row 0 apart from a property without data: 1
// reads back as row 0, and a null pointer reads back as -1.
int RowOf(const wxPGProperty* property) {
    return property ? static_cast<int>(reinterpret_cast<std::uintptr_t>(property->GetClientData())) - 1 : -1;
}

// Names must be unique in a grid, labels need not be: two parameters may share a name.
wxString PropertyName(std::size_t index) { return wxString::Format("row%zu", index); }

}  // namespace

PropertyPanel::PropertyPanel(wxWindow* parent, DiagramDocument& document, SelectionModel& selection)
    : document_(document), selection_(selection) {
    // The windows belong to their wxWidgets parents, which destroy them; the panel only keeps
    // pointers.
    book_ = new wxNotebook(parent, wxID_ANY);
    parameters_ = new wxPropertyGrid(book_, kParametersGrid);
    exported_ = new wxPropertyGrid(book_, kExportedGrid);
    book_->AddPage(parameters_, "Parameters");
    book_->AddPage(exported_, "Exported");
    comments_ = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    comments_->SetBackgroundColour(kPaneBackground);

    parameters_->Bind(wxEVT_PG_CHANGING, &PropertyPanel::OnParameterChanging, this);
    parameters_->Bind(wxEVT_PG_CHANGED, &PropertyPanel::OnParameterChanged, this);
    exported_->Bind(wxEVT_PG_CHANGED, &PropertyPanel::OnExportedChanged, this);
    // The panel is an event handler and not a window, so it takes its idle events from a grid.
    parameters_->Bind(wxEVT_IDLE, &PropertyPanel::OnIdle, this);
    selectionListener_ = selection_.Subscribe([this](const std::vector<ShapeId>&) { Follow(); });
    // Saving leaves the block text as it is, and the panel's own edits are already visible in the
    // grid, so neither leads to Follow().
    documentListener_ = document_.Subscribe([this](const DocumentChange& change) {
        if (change.kind != DocumentChange::Kind::Saved && !committing_) Follow();
    });
}

PropertyPanel::~PropertyPanel() {
    // Both listeners capture this, so they must be gone before the panel is.
    selection_.Unsubscribe(selectionListener_);
    document_.Unsubscribe(documentListener_);
}

// A value being typed is the user's; a row merely selected may be rebuilt under the user.
bool PropertyPanel::EditorOpen() const {
    // An unset mayRebuild counts as permission. A modified value in either grid is enough to hold
    // a rebuild back.
    return (mayRebuild && !mayRebuild()) || parameters_->IsEditorsValueModified() ||
           exported_->IsEditorsValueModified();
}

// The one selected block shape is shown; the grids are rebuilt only when it or its text changed.
void PropertyPanel::Follow() {
    const ShapeId id = selection_.Single();
    const Shape* shape = document_.Get().FindShape(id);
    if (!shape || !shape->IsBlock()) {
        // Avoids clearing an empty panel again. The rows are tested too because
        // RefreshProperties() resets shown_ while the old rows are still in the grids.
        if (shown_ != kNoShape || !rows_.empty()) ClearProperties();
        return;
    }
    if (id == shown_ && shape->BlockText() == shownText_) return;
    // Only a rebuild of the same block waits. When another block is selected, ShowShape() commits
    // the typed value first and then moves on.
    if (id == shown_ && EditorOpen()) {
        pending_ = true;  // rebuilt when the editor has closed
        return;
    }
    ShowShape(id);
}

void PropertyPanel::OnIdle(wxIdleEvent& event) {
    // Lets the grid go on with its own idle handling.
    event.Skip();
    if (!pending_ || EditorOpen()) return;
    pending_ = false;
    // Follow() compares the texts afresh, so a rebuild that is no longer needed, for example after
    // an undo back to the shown text, is dropped.
    Follow();
}

void PropertyPanel::RefreshProperties() {
    // Forgetting the shown block makes the comparisons in Follow() fail, which forces a rebuild
    // even though the block's text is unchanged.
    shownText_.clear();
    shown_ = kNoShape;
    Follow();
}

void PropertyPanel::ShowShape(ShapeId id) {
    // A value typed into the grid of the previous block belongs to that block.
    if (shown_ != kNoShape && shown_ != id) {
        // Committing raises the changed event, whose handler writes to shown_. This therefore has
        // to happen before shown_ takes the new id, or the value would go to the wrong block.
        parameters_->CommitChangesFromEditor();
        exported_->CommitChangesFromEditor();
    }
    // Looked up after the commits, since they edit the document and a pointer taken earlier could
    // be stale.
    const Shape* shape = document_.Get().FindShape(id);
    if (!shape) return;
    // The same block shown again (after undo or a change elsewhere) keeps the row the user is on.
    const int selectedRow = id == shown_ ? RowOf(parameters_->GetSelection()) : -1;
    shown_ = id;
    shownText_ = shape->BlockText();
    pending_ = false;
    Fill(PropertySheetOf(shownText_));
    // Fill() has replaced the property objects, so the row is found again by its index and not by
    // the old pointer.
    if (selectedRow < 0) return;
    for (wxPropertyGridIterator it = parameters_->GetIterator(); !it.AtEnd(); ++it)
        if (RowOf(*it) == selectedRow) {
            // The false argument leaves the keyboard focus where it is.
            parameters_->SelectProperty(*it, false);
            break;
        }
}

void PropertyPanel::ClearProperties() {
    shown_ = kNoShape;
    shownText_.clear();
    pending_ = false;
    rows_.clear();
    exportedRows_.clear();
    parameters_->Clear();
    exported_->Clear();
    comments_->Clear();
}

void PropertyPanel::Fill(const PropertySheet& sheet) {
    // Both grids stay frozen until they are filled, so the user does not see them being emptied
    // and built up row by row.
    parameters_->Freeze();
    exported_->Freeze();
    parameters_->Clear();
    exported_->Clear();
    // The event handlers look edits up in these copies by index, so they must be the very rows the
    // grids are built from.
    rows_ = sheet.parameters;
    exportedRows_ = sheet.exported;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const PropertyRow& row = rows_[i];
        wxPGProperty* property = nullptr;
        if (row.category) {
            property = new wxPropertyCategory(Utf8(row.label), Utf8(row.label));
        } else {
            const wxString label = Utf8(row.label);
            const wxString name = PropertyName(i);
            switch (row.editor) {
                case EditorKind::Name:
                    property = new wxStringProperty(label, name, Utf8(row.text));
                    break;
                case EditorKind::Choice: {
                    // The value of a choice is its index in row.choices, which is what
                    // OnParameterChanged() reads back.
                    wxPGChoices choices;
                    for (std::size_t c = 0; c < row.choices.size(); ++c)
                        choices.Add(Utf8(row.choices[c]), static_cast<int>(c));
                    property = new wxEnumProperty(label, name, choices, row.choice);
                    break;
                }
                case EditorKind::Integer:
                    property = new wxIntProperty(label, name, wxLongLong(row.integer));
                    break;
                case EditorKind::Float:
                    property = new wxFloatProperty(label, name, row.number);
                    break;
                case EditorKind::Indicator:
                    // The factory may be unset or return null; either way the row falls through to
                    // the plain text editor. The name is set afterwards because the factory is not
                    // told the row's index.
                    if (makeIndicatorProperty) property = makeIndicatorProperty(row.label, row.text);
                    if (property) {
                        property->SetName(name);
                        break;
                    }
                    [[fallthrough]];
                case EditorKind::LongString:
                    property = new wxLongStringProperty(label, name, Utf8(row.text));
                    break;
            }
        }
        // A repeated category name continues that category: the grid's own rule.
        wxPGProperty* added = parameters_->Append(property);
        // A different pointer means the grid kept the earlier category instead of this object, so
        // property is touched only when it is the one that was added.
        if (added == property) property->SetClientData(RowData(i));
    }
    for (std::size_t i = 0; i < exportedRows_.size(); ++i) {
        const ExportedRow& row = exportedRows_[i];
        wxPGProperty* property =
            row.category ? static_cast<wxPGProperty*>(new wxPropertyCategory(Utf8(row.label), Utf8(row.label)))
                         : new wxBoolProperty(Utf8(row.label), PropertyName(i), row.exported);
        wxPGProperty* added = exported_->Append(property);
        if (added == property) property->SetClientData(RowData(i));
    }
    // Reaches properties already in the grid, so it has to come after the loop.
    exported_->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    comments_->ChangeValue(Utf8(sheet.comments));
    exported_->Thaw();
    parameters_->Thaw();
    // The labels are the parameters' names: wide enough to read them, with room left for values.
    for (wxPropertyGrid* grid : {parameters_, exported_}) {
        grid->SetSplitterLeft();
        // The label column gets at most three fifths of the width: in a grid 300 wide, a splitter
        // at 220 moves back to 180 and one at 120 stays. A grid without a width yet gives 0 and is
        // left alone.
        const int widest = grid->GetClientSize().x * 3 / 5;
        if (widest > 0 && grid->GetSplitterPosition() > widest) grid->SetSplitterPosition(widest);
    }
}

void PropertyPanel::Commit(const ktfx::BlockChange& change) {
    if (shown_ == kNoShape) return;
    WxTextMeasurer measurer;
    // The flag is reset on the exception path as well; left set, it would keep the panel from
    // following later document changes.
    committing_ = true;
    try {
        ktfx::EditShapeBlock(document_, shown_, change, &measurer);
    } catch (...) {
        committing_ = false;
        throw;
    }
    committing_ = false;
    // Taking over the edited text lets the next Follow() find no difference and leave the grid and
    // its selection in place.
    if (const Shape* shape = document_.Get().FindShape(shown_)) shownText_ = shape->BlockText();
}

// A block without a name would leave an empty box on the canvas: the edit stays open instead.
void PropertyPanel::OnParameterChanging(wxPropertyGridEvent& event) {
    const int index = RowOf(event.GetProperty());
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    if (rows_[static_cast<std::size_t>(index)].editor != EditorKind::Name) return;
    // Blanks alone count as empty. Trimming works on a temporary copy, so an accepted name keeps
    // the blanks that were typed.
    if (!event.GetValue().GetString().Trim().Trim(false).empty()) return;
    event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_MARK_CELL |
                                       wxPG_VFB_SHOW_MESSAGE_ON_STATUSBAR);
    event.SetValidationFailureMessage("The block name can not be empty.");
    // The veto comes before the change is made, so OnParameterChanged() does not run and nothing
    // is committed.
    event.Veto();
}

void PropertyPanel::OnParameterChanged(wxPropertyGridEvent& event) {
    const int index = RowOf(event.GetProperty());
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const PropertyRow& row = rows_[static_cast<std::size_t>(index)];
    const wxVariant value = event.GetProperty()->GetValue();
    switch (row.editor) {
        case EditorKind::Name:
            Commit(RenameBlock(Utf8(value.GetString())));
            return;
        case EditorKind::Choice: {
            const int chosen = static_cast<int>(value.GetLong());
            // An index outside the offered values commits nothing.
            if (chosen >= 0 && chosen < static_cast<int>(row.choices.size()))
                Commit(SetParameter(row.param, row.choices[static_cast<std::size_t>(chosen)]));
            return;
        }
        case EditorKind::Integer: {
            // The property keeps a small number as long and a larger one as longlong, so the
            // variant's type decides how it is read.
            const wxLongLong number = value.GetType() == "longlong" ? value.GetLongLong() : wxLongLong(value.GetLong());
            Commit(SetParameter(row.param, std::string(number.ToString().utf8_str())));
            return;
        }
        case EditorKind::Float:
            // The text is made from the number and not from what the editor displays, so a decimal
            // comma on the desktop does not reach the block.
            Commit(SetParameter(row.param, NumberText(value.GetDouble())));
            return;
        case EditorKind::Indicator:
        case EditorKind::LongString:
            Commit(SetParameter(row.param, Utf8(value.GetString())));
            return;
    }
}

void PropertyPanel::OnExportedChanged(wxPropertyGridEvent& event) {
    const int index = RowOf(event.GetProperty());
    if (index < 0 || index >= static_cast<int>(exportedRows_.size())) return;
    // The exported grid can have fewer rows than the block has parameters, so the change uses the
    // row's param and not its position in the grid.
    Commit(
        SetExported(exportedRows_[static_cast<std::size_t>(index)].param, event.GetProperty()->GetValue().GetBool()));
}

}  // namespace vexan
