#pragma once

#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>

#include <functional>
#include <string>

namespace vexan {

class frmOpeningFunction;

// The property panel may rebuild itself from the selection only while `enabled`; the
// expression dialog clears it while it is open, so a rebuild never destroys the property being edited.
struct PropertySync {
    bool enabled = true;
};

// A block parameter of type function: its text can be typed in place, and "..." opens the
// expression dialog on the indicator database of the mode the property was made in.
class IndicatorProperty : public wxLongStringProperty {
    wxDECLARE_DYNAMIC_CLASS(IndicatorProperty);

public:
    // The label is also the property's name. owner may be null.
    IndicatorProperty(const wxString& label = wxString(), const wxString& value = wxString(),
                      const std::string& databasePath = std::string(), bool mt5 = false, PropertySync* owner = nullptr);
    ~IndicatorProperty() override;

    wxPGEditorDialogAdapter* GetEditorDialog() const override;

    const std::string& DatabasePath() const { return databasePath_; }
    bool Mt5() const { return mt5_; }
    PropertySync* Owner() const { return owner_; }

private:
    std::string databasePath_;
    bool mt5_ = false;
    PropertySync* owner_ = nullptr;
};

// Runs the expression dialog for one "..." click; on OK with a non-empty expression that
// expression becomes the adapter's value, which the grid then sets on the property.
class IndicatorDialogAdapter : public wxPGEditorDialogAdapter {
public:
    IndicatorDialogAdapter(std::string databasePath, bool mt5, PropertySync* owner);
    ~IndicatorDialogAdapter() override;

    bool DoShowDialog(wxPropertyGrid* grid, wxPGProperty* property) override;

    // Replaces ShowModal when set, so tests can drive the dialog and end it without a modal loop.
    static std::function<int(frmOpeningFunction&)> runModal;

private:
    std::string databasePath_;
    bool mt5_ = false;
    PropertySync* owner_ = nullptr;
};

}  // namespace vexan
