/*
 * Draws a two-state button by hand and keeps its pressed state. The constructor copies the
 * parent's colours and font, sizes the control and binds paint and mouse handlers. A click flips
 * the state through SetPressed, which asks for a repaint, and then sends a button event; a call to
 * SetPressed from code repaints without an event.
 */
#include "app/custom_toggle_ctrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

wxCustomToggleCtrl::wxCustomToggleCtrl(wxWindow* parent, const wxString& label, const wxBitmap& picture)
    : picture_(picture) {
    Create(parent, kId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "customToggle");
    // OnPaint fills the whole client area itself, so the system is told not to erase the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::SetLabel(label);
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    SetFont(parent->GetFont());
    SetSize(GetBestSize());
    Bind(wxEVT_PAINT, &wxCustomToggleCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxCustomToggleCtrl::OnLeftDown, this);
}

void wxCustomToggleCtrl::SetPressed(bool pressed) {
    pressed_ = pressed;
    Refresh();
}

void wxCustomToggleCtrl::SetLabel(const wxString& label) {
    wxControl::SetLabel(label);
    InvalidateBestSize();
    Refresh();
}

wxSize wxCustomToggleCtrl::DoGetBestSize() const {
    wxClientDC dc(const_cast<wxCustomToggleCtrl*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(GetLabel());
    // The picture adds its width but not its height: a 60 by 14 text beside a 16 pixel wide
    // picture gives 92 by 22.
    return wxSize(text.x + picture_.GetWidth() + 16, text.y + 8);
}

void wxCustomToggleCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // Raised: light top-left, dark bottom-right; sunken swaps them.
    const wxPen& topLeft = pressed_ ? *wxBLACK_PEN : *wxWHITE_PEN;
    const wxPen& bottomRight = pressed_ ? *wxWHITE_PEN : *wxBLACK_PEN;
    const int right = size.x - 1;
    const int bottom = size.y - 1;
    dc.SetPen(topLeft);
    dc.DrawLine(0, 0, right, 0);
    dc.DrawLine(0, 0, 0, bottom);
    dc.SetPen(bottomRight);
    // DrawLine leaves out its end point, so right + 1 is needed to fill the bottom right corner
    // pixel.
    dc.DrawLine(0, bottom, right + 1, bottom);
    dc.DrawLine(right, 0, right, bottom);
    dc.SetPen(*wxGREY_PEN);  // the inner shadow line on the dark side
    if (pressed_) {
        dc.DrawLine(1, 1, right - 1, 1);
        dc.DrawLine(1, 1, 1, bottom - 1);
    } else {
        dc.DrawLine(1, bottom - 1, right, bottom - 1);
        dc.DrawLine(right - 1, 1, right - 1, bottom);
    }
    if (picture_.IsOk()) dc.DrawBitmap(picture_, 2, 2, true);
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxGREY_PEN->GetColour());
    const wxSize text = dc.GetTextExtent(GetLabel());
    dc.DrawText(GetLabel(), (size.x - text.x) / 2 + 4, (size.y - text.y) / 2);
}

void wxCustomToggleCtrl::OnLeftDown(wxMouseEvent&) {
    // The state changes before the event goes out, so a handler that calls IsPressed sees the new
    // value.
    SetPressed(!pressed_);
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    click.SetInt(pressed_ ? 1 : 0);
    ProcessWindowEvent(click);
}
