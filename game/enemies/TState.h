#pragma once
#include <cstdint>

#include "engine/data/FieldCodec.h"

namespace game {

// The state of a mob or of the boss, stored as a 32-bit integer. Turn and None are never
// entered by code and move like Walk.
enum class TState : int32_t {
    Idle = 0,
    Walk = 1,
    Wander = 2,
    Attack = 3,
    Knock = 4,
    Turn = 5,
    Death = 6,
    Damage = 7,
    None = 8,
};

}  // namespace game

namespace hm {
template <>
struct EnumNames<game::TState> {
    static constexpr const char* kNames[] = {"Idle", "Walk",  "Wander", "Attack", "Knock",
                                             "Turn", "Death", "Damage", "None"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 9;
};
}  // namespace hm
