#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "diagram/diagram.h"
#include "ktco/listeners.h"

namespace vexan {

// What a notification tells the document's listeners.
struct DocumentChange {
    enum class Kind {
        Edited,    // one recorded edit; shapes lists the shapes it changed, empty when not told
        Adjusted,  // canvas settings or order outside the history
        Restored,  // undo or redo: any shape may differ
        Replaced,  // new, opened or closed document
        Saved,     // the modified state or the path changed, the diagram did not
    };
    Kind kind = Kind::Edited;
    std::vector<ShapeId> shapes;

    // Whether the change may have touched the shape: a told edit names it, the others may touch anything.
    bool MayTouch(ShapeId id) const;
};

// The diagram being edited, with its file, its modified state and its undo history. Every
// change of the diagram goes through Edit, the one mutation path: it records the state before
// the change, sets the modified flag and tells the listeners, so no edit can forget any of them.
class DiagramDocument {
public:
    using Listener = std::function<void(const DocumentChange&)>;
    using ListenerId = ktco::Listeners<const DocumentChange&>::Id;

    const Diagram& Get() const { return diagram_; }
    const std::string& Path() const { return path_; }  // empty: never saved
    // Undoing or redoing back to the saved state clears it again.
    bool Modified() const { return revision_ != savedRevision_; }

    // Applies change to the diagram, marks the document modified and notifies, and passes the
    // change's result back. edited names the shapes the change touches, for the listeners; empty
    // means any. A change that throws (the diagram refused it) leaves the diagram as recorded
    // before it, marks nothing and notifies nobody.
    template <typename Change>
    auto Edit(Change&& change, std::vector<ShapeId> edited = {}) -> decltype(change(std::declval<Diagram&>())) {
        using Result = decltype(change(std::declval<Diagram&>()));
        undo_.push_back({diagram_, revision_});
        try {
            if constexpr (std::is_void_v<Result>) {
                change(diagram_);
                Recorded(std::move(edited));
            } else {
                Result result = change(diagram_);
                Recorded(std::move(edited));
                return result;
            }
        } catch (...) {
            diagram_ = std::move(undo_.back().diagram);
            undo_.pop_back();
            throw;
        }
    }

    // A change of the canvas settings alone (scale, hover colour, grid) or of the drawing order:
    // kept out of the history and of the modified flag, as the file stores them but the user did
    // not edit the chart.
    template <typename Change>
    void Adjust(Change&& change) {
        change(diagram_);
        Notify({DocumentChange::Kind::Adjusted, {}});
    }

    // Whole-diagram states; the canvas settings stay as they are now.
    static constexpr size_t kHistoryDepth = 25;
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo() { return Restore(undo_, redo_); }
    bool Redo() { return Restore(redo_, undo_); }

    // A document replaced whole (new, opened, closed): unmodified.
    void Reset(Diagram diagram, std::string path);
    // After a save under path.
    void Saved(std::string path);

    // Listeners are told in the order they subscribed; the id unsubscribes.
    ListenerId Subscribe(Listener listener) { return listeners_.Add(std::move(listener)); }
    void Unsubscribe(ListenerId id) { listeners_.Remove(id); }

private:
    struct State {
        Diagram diagram;
        std::uint64_t revision = 0;
    };

    void Notify(const DocumentChange& change) { listeners_.Notify(change); }
    void Recorded(std::vector<ShapeId> edited);
    bool Restore(std::deque<State>& from, std::deque<State>& to);

    Diagram diagram_;
    std::string path_;
    std::uint64_t revision_ = 0;  // of the diagram shown; each recorded edit makes a new one
    std::uint64_t savedRevision_ = 0;
    std::uint64_t nextRevision_ = 1;
    ktco::Listeners<const DocumentChange&> listeners_;
    std::deque<State> undo_;  // oldest first; the state before each recorded edit
    std::deque<State> redo_;  // the states undone, most recent last
};

}  // namespace vexan
