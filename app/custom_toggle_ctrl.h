#pragma once

// A palette button: a picture and a label in a 3-D frame that stays pressed until clicked
// again. Drawn by hand so that it looks the same on every platform and theme.

#include <wx/bitmap.h>
#include <wx/control.h>

class wxCustomToggleCtrl : public wxControl {
public:
    static constexpr int kId = 1013;

    wxCustomToggleCtrl(wxWindow* parent, const wxString& label, const wxBitmap& picture);

    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed);  // repaints; sends nothing
    void SetLabel(const wxString& label) override;

protected:
    wxSize DoGetBestSize() const override;
    virtual void OnPaint(wxPaintEvent& event);
    // Inverts the pressed state and sends wxEVT_BUTTON with the int 1 (now pressed) or 0.
    virtual void OnLeftDown(wxMouseEvent& event);

private:
    wxBitmap picture_;
    bool pressed_ = false;
};
