#pragma once
#include <cstdint>

namespace hm {

// Where a capsule controller touched something during its last Move.
enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr CollisionFlags& operator&=(CollisionFlags& a, CollisionFlags b) {
    return a = a & b;
}
// True when `flags` holds any of `bits`.
constexpr bool HasAny(CollisionFlags flags, CollisionFlags bits) {
    return (flags & bits) != CollisionFlags::None;
}

}  // namespace hm
