#include "engine/events/EventList.h"

#include <algorithm>

namespace hm {

int EventList::AddListener(std::function<void()> listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void EventList::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void EventList::Clear() {
    calls_.clear();
    listeners_.clear();
}

void EventList::Invoke() const {
    // A call may change this list (a handler that rebinds a button); walk a copy.
    const std::vector<Call> calls = calls_;
    for (const Call& call : calls) {
        if (Object* target = call.target.Get()) call.invoke(*target);
    }
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener.second();
}

}  // namespace hm
