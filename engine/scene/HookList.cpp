#include "engine/scene/HookList.h"

#include <algorithm>

namespace hm {

HookList::Entry HookList::KeyOf(Component* c) {
    return {c->ExecutionOrder(), c->Sequence(), c};
}

bool HookList::Before(const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
}

void HookList::Add(Component* c) {
    if (walking_ > 0) {
        pending_.push_back(c);
        return;
    }
    CloseHoles();
    const Entry e = KeyOf(c);
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, Before), e);
}

void HookList::Remove(Component* c) {
    if (auto it = std::find(pending_.begin(), pending_.end(), c); it != pending_.end()) {
        pending_.erase(it);
        return;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), KeyOf(c), Before);
    if (it != entries_.end() && it->component == c) {
        it->component = nullptr;
        ++holes_;
    }
}

void HookList::CloseHoles() {
    if (holes_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
}

void HookList::Flush() {
    CloseHoles();
    if (pending_.empty()) return;
    if (pending_.size() > 8) {
        for (Component* c : pending_) entries_.push_back(KeyOf(c));
        std::stable_sort(entries_.begin(), entries_.end(), Before);
    } else {
        for (Component* c : pending_) {
            const Entry e = KeyOf(c);
            entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, Before), e);
        }
    }
    pending_.clear();
}

}  // namespace hm
