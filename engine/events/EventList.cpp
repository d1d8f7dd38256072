#include "engine/events/EventList.h"

#include <algorithm>

namespace hm {

EventList::CallList& EventList::MutableCalls() {
    if (!calls_) {
        calls_ = std::make_shared<CallList>();
    } else if (calls_.use_count() > 1) {
        calls_ = std::make_shared<CallList>(*calls_);
    }
    return *calls_;
}

EventList::ListenerList& EventList::MutableListeners() {
    if (!listeners_) {
        listeners_ = std::make_shared<ListenerList>();
    } else if (listeners_.use_count() > 1) {
        listeners_ = std::make_shared<ListenerList>(*listeners_);
    }
    return *listeners_;
}

const std::vector<EventList::Call>& EventList::Calls() const {
    static const CallList none;
    return calls_ ? *calls_ : none;
}

int EventList::AddListener(std::function<void()> listener) {
    const int id = nextListener_++;
    MutableListeners().emplace_back(id, std::move(listener));
    return id;
}

void EventList::RemoveListener(int id) {
    if (!listeners_) return;
    std::erase_if(MutableListeners(), [id](const auto& l) { return l.first == id; });
}

void EventList::Clear() {
    calls_.reset();
    listeners_.reset();
}

void EventList::Invoke() const {
    // A call may change this list (a handler that rebinds a button): it then changes a
    // copy, and this walk goes on over the lists as they were.
    const std::shared_ptr<CallList> calls = calls_;
    if (calls) {
        for (const Call& call : *calls) {
            if (Object* target = call.target.Get()) call.invoke(*target);
        }
    }
    const std::shared_ptr<ListenerList> listeners = listeners_;
    if (listeners) {
        for (const auto& listener : *listeners) listener.second();
    }
}

}  // namespace hm
