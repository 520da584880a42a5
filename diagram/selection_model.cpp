#include "diagram/selection_model.h"

#include <algorithm>

namespace vexan {

bool SelectionModel::Contains(ShapeId id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void SelectionModel::Set(std::vector<ShapeId> ids) {
    if (ids == ids_) return;
    ids_ = std::move(ids);
    const std::vector<ShapeId> told = ids_;  // a listener may change the selection again
    listeners_.Notify(told);
}

}  // namespace vexan
