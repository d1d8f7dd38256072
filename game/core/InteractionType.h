#pragma once
#include "engine/data/FieldCodec.h"

namespace game {

// The one interaction button the HUD shows while the player aims at an object.
enum class InteractionType {
    Crossair = 0,  // the plain crosshair: nothing to interact with
    Help = 1,      // shown like Crossair (or like Drop while carrying)
    Eye = 2,       // look at or read
    Use = 3,       // open, take, press, operate
    Use2 = 4,      // a second kind of use
    Move = 5,      // pick up and carry
    Drop = 6,      // put down what is carried
    HideAll = 7,   // nothing at all, not even the crosshair
};

}  // namespace game

namespace hm {
template <>
struct EnumNames<game::InteractionType> {
    static constexpr const char* kNames[] = {"Crossair", "Help", "Eye",  "Use",
                                             "Use2",     "Move", "Drop", "HideAll"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 8;
};
}  // namespace hm
