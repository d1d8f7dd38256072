#pragma once
#include "engine/data/FieldCodec.h"

namespace game {

// The turn size of the rotation puzzle: 90, 45 or 30 degrees per click.
enum class TRotationType { R90 = 0, R45 = 1, R30 = 2 };

}  // namespace game

namespace hm {
template <>
struct EnumNames<game::TRotationType> {
    static constexpr const char* kNames[] = {"R90", "R45", "R30"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
}  // namespace hm
