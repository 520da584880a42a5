#pragma once

#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "diagram/diagram.h"

namespace vexan {

// The diagram being edited, with its file, its modified state and its undo history. Every
// change of the diagram goes through Edit, the one mutation path: it records the state before
// the change, sets the modified flag and tells the listener, so no edit can forget any of them.
class DiagramDocument {
public:
    using Listener = std::function<void()>;

    const Diagram& Get() const { return diagram_; }
    const std::string& Path() const { return path_; }  // empty: never saved
    bool Modified() const { return modified_; }

    // Applies change to the diagram, marks the document modified and notifies, and passes the
    // change's result back. A change that throws (the diagram refused it) marks nothing; it
    // must leave the diagram as it was, as the diagram's own operations do.
    template <typename Change>
    auto Edit(Change&& change) -> decltype(change(std::declval<Diagram&>())) {
        using Result = decltype(change(std::declval<Diagram&>()));
        undo_.push_back(diagram_);
        try {
            if constexpr (std::is_void_v<Result>) {
                change(diagram_);
                Recorded();
            } else {
                Result result = change(diagram_);
                Recorded();
                return result;
            }
        } catch (...) {
            undo_.pop_back();
            throw;
        }
    }

    // A change of the canvas settings alone (scale, hover colour, grid): kept out of the history
    // and of the modified flag, as the file stores them but the user did not edit the chart.
    template <typename Change>
    void Adjust(Change&& change) {
        change(diagram_);
        Notify();
    }

    // Whole-diagram states; the canvas settings stay as they are now.
    static constexpr size_t kHistoryDepth = 25;
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo() { return Restore(undo_, redo_); }
    bool Redo() { return Restore(redo_, undo_); }

    // A document replaced whole (new, opened, closed): unmodified.
    void Reset(Diagram diagram, std::string path) {
        diagram_ = std::move(diagram);
        path_ = std::move(path);
        undo_.clear();
        redo_.clear();
        modified_ = false;
        Notify();
    }
    // After a save under path.
    void Saved(std::string path) {
        path_ = std::move(path);
        modified_ = false;
        Notify();
    }
    void Changed() {
        modified_ = true;
        Notify();
    }
    void SetModified(bool modified) {
        modified_ = modified;
        Notify();
    }

    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Notify() {
        if (listener_) listener_();
    }
    void Recorded() {
        redo_.clear();
        if (undo_.size() > kHistoryDepth) undo_.pop_front();
        Changed();
    }
    bool Restore(std::deque<Diagram>& from, std::deque<Diagram>& to) {
        if (from.empty()) return false;
        Diagram state = std::move(from.back());
        from.pop_back();
        state.Settings() = diagram_.Settings();
        to.push_back(std::move(diagram_));
        diagram_ = std::move(state);
        Changed();
        return true;
    }

    Diagram diagram_;
    std::string path_;
    bool modified_ = false;
    Listener listener_;
    std::deque<Diagram> undo_;  // oldest first; the state before each recorded edit
    std::deque<Diagram> redo_;  // the states undone, most recent last
};

}  // namespace vexan
