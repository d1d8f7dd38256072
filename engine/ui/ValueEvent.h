#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/data/FieldCodec.h"
#include "engine/events/EventList.h"

namespace hm {

// A change event: the designer's calls (an EventList in data, each call with its own
// fixed argument) run first, then the code listeners, which receive the new value.
//   toggle->onValueChanged.AddListener([](bool on) { ... });
template <class T>
class ValueEvent {
public:
    EventList calls;

    int AddListener(std::function<void(T)> listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }

    void Invoke(T value) const {
        calls.Invoke();
        // A listener may add or remove listeners; run the ones present now.
        const auto current = listeners_;
        for (const auto& [id, fn] : current) {
            if (fn) fn(value);
        }
    }

private:
    std::vector<std::pair<int, std::function<void(T)>>> listeners_;
    int nextId_ = 1;
};

// In data a change event is written like an event list.
template <class T>
struct FieldCodec<ValueEvent<T>> {
    static std::string TypeName() { return FieldCodec<EventList>::TypeName(); }
    static bool Read(const Json& v, ValueEvent<T>& out, LoadContext& ctx) {
        return FieldCodec<EventList>::Read(v, out.calls, ctx);
    }
    static Json Write(const ValueEvent<T>& e) { return FieldCodec<EventList>::Write(e.calls); }
};

}  // namespace hm
