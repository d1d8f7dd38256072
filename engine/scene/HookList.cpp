#include "engine/scene/HookList.h"

#include <algorithm>

namespace hm {

bool HookList::Before(const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder())
        return a->ExecutionOrder() < b->ExecutionOrder();
    return a->Sequence() < b->Sequence();
}

void HookList::Add(Component* c) {
    if (walking_ > 0) {
        pending_.push_back(c);
        return;
    }
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), c, Before), c);
}

void HookList::Remove(Component* c) {
    if (auto it = std::find(pending_.begin(), pending_.end(), c); it != pending_.end()) {
        pending_.erase(it);
        return;
    }
    if (walking_ > 0) {
        if (auto it = std::find(entries_.begin(), entries_.end(), c); it != entries_.end()) {
            *it = nullptr;
            holes_ = true;
        }
        return;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c, Before);
    if (it != entries_.end() && *it == c) entries_.erase(it);
}

void HookList::Flush() {
    if (holes_) {
        std::erase(entries_, nullptr);
        holes_ = false;
    }
    if (pending_.empty()) return;
    if (pending_.size() > 8) {
        entries_.insert(entries_.end(), pending_.begin(), pending_.end());
        std::stable_sort(entries_.begin(), entries_.end(), Before);
    } else {
        for (Component* c : pending_) {
            entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), c, Before), c);
        }
    }
    pending_.clear();
}

}  // namespace hm
