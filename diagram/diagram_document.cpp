/*
 * Keeps undo and redo as whole diagrams paired with revision numbers, so the modified state is a
 * comparison of two numbers. A recorded edit drops the redo states, trims the history and takes a
 * fresh revision, while a restore brings back the old one. Listeners are told last, once the new
 * state is in place.
 */
#include "diagram/diagram_document.h"

#include <algorithm>

namespace vexan {

bool DocumentChange::MayTouch(ShapeId id) const {
    if (kind == Kind::Saved) return false;
    if (kind != Kind::Edited || shapes.empty()) return true;
    return std::find(shapes.begin(), shapes.end(), id) != shapes.end();
}

void DiagramDocument::Reset(Diagram diagram, std::string path) {
    diagram_ = std::move(diagram);
    path_ = std::move(path);
    undo_.clear();
    redo_.clear();
    revision_ = savedRevision_ = nextRevision_++;
    Notify({DocumentChange::Kind::Replaced, {}});
}

void DiagramDocument::Saved(std::string path) {
    path_ = std::move(path);
    savedRevision_ = revision_;
    Notify({DocumentChange::Kind::Saved, {}});
}

void DiagramDocument::Recorded(std::vector<ShapeId> edited) {
    redo_.clear();
    // The state before this edit is already pushed, so a 26th entry drops the oldest.
    if (undo_.size() > kHistoryDepth) undo_.pop_front();
    revision_ = nextRevision_++;
    Notify({DocumentChange::Kind::Edited, std::move(edited)});
}

bool DiagramDocument::Restore(std::deque<State>& from, std::deque<State>& to) {
    if (from.empty()) return false;
    State state = std::move(from.back());
    from.pop_back();
    // Must come before diagram_ is moved away: the settings in use now replace those stored with
    // the state.
    state.diagram.Settings() = diagram_.Settings();
    to.push_back({std::move(diagram_), revision_});
    diagram_ = std::move(state.diagram);
    revision_ = state.revision;
    Notify({DocumentChange::Kind::Restored, {}});
    return true;
}

}  // namespace vexan
