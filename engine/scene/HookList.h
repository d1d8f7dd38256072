#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace hm {

// The components that override one per-frame hook, in execution order. Changes made
// while the list is being walked (a callback enabling or destroying components) take
// effect after the walk: removed entries are skipped at once, added ones wait.
class HookList {
public:
    void Add(Component* c);
    void Remove(Component* c);
    template <class F>
    void ForEach(F&& call);
    size_t Size() const { return entries_.size(); }

private:
    static bool Before(const Component* a, const Component* b);
    void Flush();

    std::vector<Component*> entries_;
    std::vector<Component*> pending_;
    int walking_ = 0;
    bool holes_ = false;
};

template <class F>
void HookList::ForEach(F&& call) {
    ++walking_;
    // Entries added during the walk wait in pending_, so the size stays fixed.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Component* c = entries_[i]) call(c);
    }
    if (--walking_ == 0) Flush();
}

}  // namespace hm
