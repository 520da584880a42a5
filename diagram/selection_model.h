#pragma once

// The shapes the user has selected, shared by the canvas (which changes it) and the panes that
// follow it (the property panel). It tells its listeners when the selection really changed.

#include <functional>
#include <utility>
#include <vector>

#include "diagram/diagram.h"
#include "ktco/listeners.h"

namespace vexan {

class SelectionModel {
public:
    using Listener = std::function<void(const std::vector<ShapeId>&)>;
    using ListenerId = ktco::Listeners<const std::vector<ShapeId>&>::Id;

    const std::vector<ShapeId>& Ids() const { return ids_; }
    bool Empty() const { return ids_.empty(); }
    bool Contains(ShapeId id) const;
    // The one selected shape, or kNoShape when none or several are selected.
    ShapeId Single() const { return ids_.size() == 1 ? ids_.front() : kNoShape; }

    // Replaces the selection; listeners hear of it only when it differs from the one last told.
    void Set(std::vector<ShapeId> ids);
    void Clear() { Set({}); }

    ListenerId Subscribe(Listener listener) { return listeners_.Add(std::move(listener)); }
    void Unsubscribe(ListenerId id) { listeners_.Remove(id); }

private:
    std::vector<ShapeId> ids_;
    ktco::Listeners<const std::vector<ShapeId>&> listeners_;
};

}  // namespace vexan
