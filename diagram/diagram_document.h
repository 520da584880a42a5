#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "diagram/diagram.h"

namespace vexan {

// The diagram being edited, with its file and its modified state. Every change of the
// diagram goes through Edit, the one mutation path: it sets the modified flag and tells the
// listeners, so no edit can forget either (the undo history will hook in here too).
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
        if constexpr (std::is_void_v<Result>) {
            change(diagram_);
            Changed();
        } else {
            Result result = change(diagram_);
            Changed();
            return result;
        }
    }

    // A document replaced whole (new, opened, closed): unmodified.
    void Reset(Diagram diagram, std::string path) {
        diagram_ = std::move(diagram);
        path_ = std::move(path);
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

    Diagram diagram_;
    std::string path_;
    bool modified_ = false;
    Listener listener_;
};

}  // namespace vexan
