#pragma once
#include "engine/data/FieldCodec.h"

namespace game {

// A local axis of an object: the turn axis of mirrors and of the rotation puzzle.
enum class TDirection { X = 0, Y = 1, Z = 2 };

}  // namespace game

namespace hm {
template <>
struct EnumNames<game::TDirection> {
    static constexpr const char* kNames[] = {"X", "Y", "Z"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
}  // namespace hm
