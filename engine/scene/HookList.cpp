/*
 * Keeps components sorted by execution order, then by sequence number, in two parallel arrays of
 * pointers and keys. Removal nulls the pointer but leaves its key, so binary search still works.
 * When the outermost walk ends, the holes are closed first and then the pending additions are
 * merged in.
 */
#include "engine/scene/HookList.h"

#include <algorithm>

namespace hm {

HookList::Key HookList::KeyOf(const Component* c) {
    return {c->ExecutionOrder(), c->Sequence()};
}

bool HookList::Before(const Key& a, const Key& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
}

void HookList::Insert(Component* c) {
    const Key k = KeyOf(c);
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), k, Before) - keys_.begin();
    keys_.insert(keys_.begin() + at, k);
    entries_.insert(entries_.begin() + at, c);
}

void HookList::Add(Component* c) {
    // Inserting at index 0 while a walk stands at 2 would shift that component to 3 and call it
    // twice.
    if (walking_ > 0) {
        pending_.push_back(c);
        return;
    }
    CloseHoles();
    Insert(c);
}

void HookList::Remove(Component* c) {
    if (auto it = std::find(pending_.begin(), pending_.end(), c); it != pending_.end()) {
        pending_.erase(it);
        return;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), KeyOf(c), Before) - keys_.begin();
    // A second removal finds null here, so no hole is counted twice.
    if (at < static_cast<std::ptrdiff_t>(entries_.size()) && entries_[at] == c) {
        entries_[at] = nullptr;
        ++holes_;
    }
}

void HookList::CloseHoles() {
    if (holes_ == 0) return;
    // The entries A, null, C become A, C; out never passes i, so nothing unread is overwritten.
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]) continue;
        entries_[out] = entries_[i];
        keys_[out] = keys_[i];
        ++out;
    }
    entries_.resize(out);
    keys_.resize(out);
    holes_ = 0;
}

void HookList::Flush() {
    CloseHoles();
    if (pending_.empty()) return;
    // One sort replaces shifting both arrays for each addition. It reads keys through the
    // pointers, so the holes must be closed by now.
    if (pending_.size() > 8) {
        for (Component* c : pending_) entries_.push_back(c);
        std::stable_sort(
            entries_.begin(), entries_.end(),
            [](const Component* a, const Component* b) { return Before(KeyOf(a), KeyOf(b)); });
        keys_.clear();
        for (const Component* c : entries_) keys_.push_back(KeyOf(c));
    } else {
        for (Component* c : pending_) Insert(c);
    }
    pending_.clear();
}

}  // namespace hm
