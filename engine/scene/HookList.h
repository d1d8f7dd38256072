#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace hm {

// The components that override one per-frame hook, in execution order. Changes made
// while the list is being walked (a callback enabling or destroying components) take
// effect after the walk: removed entries are skipped at once, added ones wait. A removal
// leaves a hole, closed at the end of the next walk or before the next addition, so that
// taking a whole scene down costs one pass, not one pass per component.
class HookList {
public:
    void Add(Component* c);
    void Remove(Component* c);
    template <class F>
    void ForEach(F&& call);
    size_t Size() const { return entries_.size() - holes_; }

private:
    // The sort keys, beside the entries (which a walk reads alone), so that holes stay in
    // order.
    struct Key {
        int order;
        uint64_t sequence;
    };
    static Key KeyOf(const Component* c);
    static bool Before(const Key& a, const Key& b);
    void Insert(Component* c);
    void Flush();
    void CloseHoles();

    std::vector<Component*> entries_;
    std::vector<Key> keys_;
    std::vector<Component*> pending_;
    int walking_ = 0;
    size_t holes_ = 0;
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
