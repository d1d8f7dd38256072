#pragma once
// Small physics scenes around the player template for the player's tests: a floor, boxes,
// the player (templates/player.json with its HUD) and optional game manager and inventory.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/scene/World.h"
#include "game/player/PlayerController.h"
#include "game/player/UIButton.h"
#include "game/player/UIJoystick.h"
#include "support/engine/TestApp.h"

namespace game::test {

// A static box collider.
inline hm::Json Box(const std::string& name, hm::Vec3 centre, hm::Vec3 size, int layer = 0) {
    return {{"name", name},
            {"layer", layer},
            {"position", {centre.x, centre.y, centre.z}},
            {"components",
             hm::Json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

// A 60 m square floor whose top is at height `top`.
inline hm::Json Floor(float top = 0, int layer = 0) {
    return Box("Floor", {0, top - 0.5f, 0}, {60, 1, 60}, layer);
}

// The player template at `position` (feet), facing `yaw` degrees.
inline hm::Json Player(hm::Vec3 position = {0, 0, 0}, float yaw = 0) {
    return {{"template", "templates/player.json"},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {0, yaw, 0}}};
}

// A game manager, in keyboard mode or in touch mode.
inline hm::Json Manager(bool keyboard) {
    return {{"name", "Manager"},
            {"components",
             hm::Json::array({{{"type", "GameManager"}, {"m_KeyboardControl", keyboard}}})}};
}

inline hm::Json Inventory() {
    return {{"name", "Inventory"},
            {"components", hm::Json::array({{{"type", "InventorySystem"}}})}};
}

inline hm::Json Scene(std::vector<hm::Json> objects) {
    hm::Json list = hm::Json::array();
    for (auto& o : objects) list.push_back(std::move(o));
    return {{"objects", list}};
}

inline hm::test::TestAppOptions WithScript(std::string script) {
    hm::test::TestAppOptions options;
    options.script = std::move(script);
    return options;
}

// The process-wide flags of the widgets and the player; each test starts from rest.
inline void ResetStatics() {
    UIButton::IsDownButton = false;
    UIJoystick::IsDownButton = false;
    PlayerController::SetIsConnectedJoystic(false);
    PlayerController::SetIsBlack(false);
}

// Points of the HUD for input scripts: pixels from the top left of the 1280x720 screen.
struct ScreenPoint {
    int x, y;
};
inline constexpr ScreenPoint kCentre{640, 360};
inline constexpr ScreenPoint kRunButton{1160, 580};
inline constexpr ScreenPoint kJumpButton{1160, 410};
inline constexpr ScreenPoint kJoystick{180, 540};

inline std::string Touch(double t, int finger, const char* phase, ScreenPoint p) {
    return std::to_string(t) + " touch " + std::to_string(finger) + " " + phase + " " +
           std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

// Horizontal distance between two points, metres.
inline float Flat(hm::Vec3 a, hm::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A running scene whose player is the singleton.
struct PlayerApp {
    explicit PlayerApp(const hm::Json& scene, hm::test::TestAppOptions options = {})
        : app((ResetStatics(), scene), std::move(options)) {}

    hm::test::TestApp app;

    PlayerController& Player() { return *PlayerController::Instance.Get(); }
    hm::Vec3 Position() { return Player().GetTransform().Position(); }
};

}  // namespace game::test
