#pragma once
#include <functional>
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

    void AddCall(Call call) { calls_.push_back(std::move(call)); }
    // A handler added by code; runs after the designer's calls.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    void Clear();

    void Invoke() const;

    bool Empty() const { return calls_.empty() && listeners_.empty(); }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace hm
