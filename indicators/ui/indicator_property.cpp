/*
 * Connects a property grid's "..." button to the expression dialog. The property hands its
 * database path, mode and sync flag to a new adapter, which fills the dialog from the property's
 * text, runs it, and keeps the composed expression as its value. The sync flag stays cleared for
 * the whole run.
 */
#include "indicators/ui/indicator_property.h"

#include <utility>

#include "indicators/ui/opening_function_dialog.h"

namespace vexan {

wxIMPLEMENT_DYNAMIC_CLASS(IndicatorProperty, wxLongStringProperty);

IndicatorProperty::IndicatorProperty(const wxString& label, const wxString& value, const std::string& databasePath,
                                     bool mt5, PropertySync* owner)
    : wxLongStringProperty(label, wxPG_LABEL, value), databasePath_(databasePath), mt5_(mt5), owner_(owner) {}

IndicatorProperty::~IndicatorProperty() = default;

wxPGEditorDialogAdapter* IndicatorProperty::GetEditorDialog() const {
    // The path is copied into the adapter, but the sync flag is shared by pointer, so it must
    // outlive the dialog run.
    return new IndicatorDialogAdapter(databasePath_, mt5_, owner_);
}

std::function<int(frmOpeningFunction&)> IndicatorDialogAdapter::runModal;

IndicatorDialogAdapter::IndicatorDialogAdapter(std::string databasePath, bool mt5, PropertySync* owner)
    : databasePath_(std::move(databasePath)), mt5_(mt5), owner_(owner) {}

IndicatorDialogAdapter::~IndicatorDialogAdapter() = default;

namespace {

// Holds the property panel still for its lifetime, however the dialog ends.
class SyncPause {
public:
    explicit SyncPause(PropertySync* sync) : sync_(sync) {
        if (sync_) sync_->enabled = false;
    }
    ~SyncPause() {
        if (sync_) sync_->enabled = true;
    }
    SyncPause(const SyncPause&) = delete;
    SyncPause& operator=(const SyncPause&) = delete;

private:
    PropertySync* sync_;
};

}  // namespace

bool IndicatorDialogAdapter::DoShowDialog(wxPropertyGrid*, wxPGProperty* property) {
    // Declared before the dialog and therefore destroyed after it: panel updates resume only once
    // the dialog is gone and the value is set.
    const SyncPause pause(owner_);
    frmOpeningFunction dialog(nullptr, mt5_, "Indicator or fixed value", wxSize(883, 549));
    dialog.Centre(wxBOTH);
    dialog.Fill(databasePath_, property->GetValue().GetString().ToStdString(wxConvUTF8));
    const int result = runModal ? runModal(dialog) : dialog.ShowModal();
    if (result != wxID_OK) return false;
    const std::string expression = dialog.Compose();
    // Returning false tells the grid that nothing changed, so an empty expression, like Cancel,
    // leaves the property's text alone.
    if (expression.empty()) return false;
    SetValue(wxString::FromUTF8(expression.data(), expression.size()));
    return true;
}

}  // namespace vexan
