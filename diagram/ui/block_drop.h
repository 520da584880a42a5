#pragma once

// Dragging a block from the palette onto the canvas. The name travels in a format of our
// own, so text dragged in from another program never places a block.

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <functional>
#include <string>

namespace vexan {

wxDataFormat BlockNameFormat();
wxCustomDataObject* NewBlockNameData(const std::string& name);  // the caller owns it
std::string BlockNameOf(const wxCustomDataObject& data);

// Accepts block names and hands each drop to place (name, point in the window's pixels).
class BlockDropTarget : public wxDropTarget {
public:
    explicit BlockDropTarget(std::function<bool(const std::string&, const wxPoint&)> place);

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult result) override;
    // Places what the data object holds now; OnData calls it once the data has arrived.
    bool PlaceReceived(const wxPoint& at);

private:
    wxCustomDataObject* data_;  // owned by wxDropTarget
    std::function<bool(const std::string&, const wxPoint&)> place_;
};

}  // namespace vexan
