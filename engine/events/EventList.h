#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"

#include "engine/scene/Object.h"

namespace hm {

// A list of calls set up by the level designer (or by code) and invoked as a whole:
// "when this button is pressed, open Door_1 and show hint X". Calls to an object that
// has been destroyed are skipped.
class EventList {
public:
    struct Call {
        Ref<Object> target;
        std::function<void(Object&)> invoke;
        // As written in the scene file, for the state dump and messages.
        std::string objectPath;
        std::string component;
        std::string operation;
        Json arg;  // null when the operation takes none
    };

    void AddCall(Call call) { MutableCalls().push_back(std::move(call)); }
    // A handler added by code; runs after the designer's calls.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.reset(); }
    void Clear();

    // Runs the calls and listeners as they were when it began, whatever they change.
    void Invoke() const;

    bool Empty() const {
        return (!calls_ || calls_->empty()) && (!listeners_ || listeners_->empty());
    }
    const std::vector<Call>& Calls() const;

private:
    using CallList = std::vector<Call>;
    using ListenerList = std::vector<std::pair<int, std::function<void()>>>;
    CallList& MutableCalls();
    ListenerList& MutableListeners();

    // Shared with an Invoke under way (or a copy of this list): a change then goes to a
    // copy of its own, so that invoking needs no copy. Null is empty.
    std::shared_ptr<CallList> calls_;
    std::shared_ptr<ListenerList> listeners_;
    int nextListener_ = 1;
};

}  // namespace hm
