#pragma once
// A hash map from a pair of 64-bit ids to a value, stored flat: one probe is one cache line
// in the common case. The contact tracker looks up every contact of the world at every
// step, sleeping ones included, and a tree's or a node-based table's cost per lookup grows
// with the world. Open addressing with linear probing; erased slots are marked and reused,
// and the table is rebuilt when they pile up. Private to engine/physics.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hm {

template <class V>
class FlatPairMap {
public:
    using Key = std::pair<uint64_t, uint64_t>;

    V* Find(const Key& key) {
        const size_t i = IndexOf(key);
        return i == kNone ? nullptr : &slots_[i].value;
    }
    const V* Find(const Key& key) const {
        const size_t i = IndexOf(key);
        return i == kNone ? nullptr : &slots_[i].value;
    }

    // `key` must not be in the map.
    V& Insert(const Key& key, V value) {
        if ((size_ + erased_ + 1) * 4 > slots_.size() * 3) Rebuild();
        size_t i = Home(key);
        while (slots_[i].state == State::Full) i = (i + 1) & Mask();
        Slot& s = slots_[i];
        if (s.state == State::Erased) --erased_;
        s.key = key;
        s.value = std::move(value);
        s.state = State::Full;
        ++size_;
        return s.value;
    }

    bool Erase(const Key& key) {
        const size_t i = IndexOf(key);
        if (i == kNone) return false;
        Drop(slots_[i]);
        return true;
    }

    // Calls `f(key, value)` for every entry (in the table's order) and erases those for
    // which it returns true. `f` must not insert.
    template <class F>
    void EraseIf(F&& f) {
        for (Slot& s : slots_) {
            if (s.state == State::Full && f(s.key, s.value)) Drop(s);
        }
    }

    size_t Size() const { return size_; }

private:
    enum class State : uint8_t { Empty, Full, Erased };
    struct Slot {
        Key key{};
        V value{};
        State state = State::Empty;
    };

    static constexpr size_t kNone = ~size_t{0};
    size_t IndexOf(const Key& key) const {
        if (slots_.empty()) return kNone;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Slot& s = slots_[i];
            if (s.state == State::Empty) return kNone;
            if (s.state == State::Full && s.key == key) return i;
        }
    }
    size_t Mask() const { return slots_.size() - 1; }
    size_t Home(const Key& key) const {
        uint64_t h = key.first * 0x9E3779B97F4A7C15ull ^ key.second * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<size_t>(h) & Mask();
    }
    void Drop(Slot& s) {
        s.state = State::Erased;
        s.value = V{};  // let go of what the value holds
        --size_;
        ++erased_;
    }
    // Twice the size when mostly full, the same size when mostly erased slots.
    void Rebuild() {
        size_t capacity = slots_.empty() ? 64 : slots_.size();
        while ((size_ + 1) * 2 > capacity) capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        size_ = 0;
        erased_ = 0;
        for (Slot& s : old) {
            if (s.state == State::Full) Insert(s.key, std::move(s.value));
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    size_t erased_ = 0;
};

}  // namespace hm
