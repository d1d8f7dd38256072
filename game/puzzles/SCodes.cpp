/*
 * Registers the keypad's code record and describes its fields; the record only holds data, and
 * comparing the display with a code or applying the effects is left to whoever uses it.
 */
#include "game/puzzles/SCodes.h"

namespace game {

HM_REGISTER_TYPE(SCodes)

void SCodes::Reflect(hm::TypeBuilder<SCodes>& type) {
    type.Describe("A code of the telephone keypad and its effects.");
    type.Field("code", &SCodes::code, "The six characters that must stand on the display");
    type.Field("message", &SCodes::message, "Language key of a dialog text; empty shows nothing");
    type.Field("activate", &SCodes::activate, "Activated on a match");
    type.Field("deactivate", &SCodes::deactivate, "Deactivated on a match");
    type.Field("stroke", &SCodes::stroke, "A second object activated on a match");
    type.Field("sound", &SCodes::sound, "Played on a match");
}

}  // namespace game
