/*
 * Registers the keypad's key record and describes its fields, so that keys can be set up as data;
 * it holds no keypad logic.
 */
#include "game/puzzles/SButtons.h"

namespace game {

HM_REGISTER_TYPE(SButtons)

void SButtons::Reflect(hm::TypeBuilder<SButtons>& type) {
    type.Describe("A key of the telephone keypad.");
    type.Field("key", &SButtons::key, "The key's character first, or \"*\" for the clear key");
    type.Field("button", &SButtons::button, "The key's object, the one passed to MoveButton");
    type.Field("tone", &SButtons::tone, "The key's tone");
}

}  // namespace game
