#pragma once

// Callbacks that several listeners register with a model; told in the order they came.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ktco {

template <typename... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Id Add(Listener listener) {
        entries_.emplace_back(next_, std::move(listener));
        return next_++;
    }
    void Remove(Id id) {
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry.first == id; }),
            entries_.end());
    }
    // A listener may add or remove listeners while told: the list is copied first.
    void Notify(Args... args) const {
        const auto entries = entries_;
        for (const auto& entry : entries)
            if (entry.second) entry.second(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> entries_;
    Id next_ = 1;
};

}  // namespace ktco
