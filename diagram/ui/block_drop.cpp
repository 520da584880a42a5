/*
 * Carries a block's name through a drag as raw bytes and, on a drop, unpacks it and passes it to
 * the callback, whose answer decides whether the drop counts.
 */
#include "diagram/ui/block_drop.h"

namespace vexan {

wxDataFormat BlockNameFormat() { return wxDataFormat("VexanBlockName"); }

wxCustomDataObject* NewBlockNameData(const std::string& name) {
    auto* data = new wxCustomDataObject(BlockNameFormat());
    // No terminating NUL is stored, so the reader must take the length from GetSize.
    data->SetData(name.size(), name.data());
    return data;
}

std::string BlockNameOf(const wxCustomDataObject& data) {
    const auto* bytes = static_cast<const char*>(data.GetData());
    return bytes ? std::string(bytes, data.GetSize()) : std::string();
}

BlockDropTarget::BlockDropTarget(std::function<bool(const std::string&, const wxPoint&)> place)
    : data_(new wxCustomDataObject(BlockNameFormat())), place_(std::move(place)) {
    SetDataObject(data_);
}

wxDragResult BlockDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult result) {
    // GetData fills data_ from the drag, so it must run before PlaceReceived reads the name.
    if (!GetData()) return wxDragNone;
    return PlaceReceived(wxPoint(x, y)) ? result : wxDragNone;
}

bool BlockDropTarget::PlaceReceived(const wxPoint& at) {
    const std::string name = BlockNameOf(*data_);
    // Calling an empty std::function would throw, so place_ is tested first.
    return !name.empty() && place_ && place_(name, at);
}

}  // namespace vexan
