#pragma once
// A small game scene for the game manager's tests: the manager and its language table on
// one object, a HUD with every element the manager drives, and a main camera.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Json.h"
#include "support/engine/TestApp.h"

namespace game::test {

// `managerFields` are added to (or replace) the GameManager's fields; `extraObjects` are
// appended to the scene's roots.
inline hm::Json GameCoreScene(const hm::Json& managerFields = hm::Json::object(),
                              const hm::Json& extraObjects = hm::Json::array()) {
    auto ref = [](const char* path) { return hm::Json{{"object", path}}; };
    hm::Json manager{{"type", "GameManager"},
                     {"m_DialogText", ref("Hud/Dialog")},
                     {"m_HintText", ref("Hud/Hint")},
                     {"m_NewTaskText", ref("Hud/NewTask")},
                     {"m_UIScore", ref("Hud/Score")},
                     {"m_UIPart_Transformer", ref("Hud/Parts")},
                     {"UIInteraction", ref("Hud/Interaction")},
                     {"m_UIResume", ref("Hud/Menu/Resume")},
                     {"m_UILoad", ref("Hud/Menu/Load")},
                     {"m_UINew", ref("Hud/Menu/New")},
                     {"m_UINewResume", ref("Hud/Menu/NewResume")},
                     {"UIMenuPanel", ref("Hud/Menu")},
                     {"m_UIMap", ref("Hud/MapButton")},
                     {"m_UIMenu", ref("Hud/MenuButton")},
                     {"m_UIHealthBar", ref("Hud/Health")},
                     {"m_UIInventory", ref("Hud/Inventory")}};
    for (const auto& [key, value] : managerFields.items()) manager[key] = value;

    auto text = [](const char* name, bool active = true) {
        return hm::Json{{"name", name}, {"active", active}, {"components", {{{"type", "Text"}}}}};
    };
    auto rect = [](const char* name) {
        return hm::Json{{"name", name}, {"components", {{{"type", "RectTransform"}}}}};
    };
    auto button = [](const char* name) {
        return hm::Json{{"name", name},
                        {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}};
    };
    hm::Json newTask = text("NewTask", false);
    newTask["components"].push_back({{"type", "Animation"}});
    hm::Json menu{
        {"name", "Menu"},
        {"active", false},
        {"components", {{{"type", "RectTransform"}}}},
        {"children", {button("Resume"), button("Load"), button("New"), button("NewResume")}}};
    hm::Json hud{{"name", "Hud"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {text("Dialog", false), text("Hint"), newTask, text("Score"), text("Parts"),
                   rect("Interaction"), menu, button("MapButton"), button("MenuButton"),
                   rect("Health"), rect("Inventory")}}};
    hm::Json objects = hm::Json::array();
    objects.push_back(
        {{"name", "Game"}, {"components", {{{"type", "LocalizationManager"}}, manager}}});
    objects.push_back(hud);
    objects.push_back(
        {{"name", "MainCamera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}});
    for (const auto& o : extraObjects) objects.push_back(o);
    return hm::Json{{"objects", objects}};
}

// A silent mono clip of `seconds`, long enough to still be playing when a test looks.
inline std::shared_ptr<hm::AudioClip> SilentClip(const std::string& name, double seconds) {
    constexpr int kRate = 8000;
    return std::make_shared<hm::AudioClip>(
        name, 1, kRate, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 0));
}

// Runs frames until the scaled clock reaches `seconds` (or `limit` seconds of real frames
// pass, for a clock that stands still).
inline void RunToScaledTime(hm::test::TestApp& app, double seconds, double limit = 120) {
    app.RunUntil([&] { return app.GetWorld().GetTime().TimeAsDouble() >= seconds - 1e-6; }, limit);
}

}  // namespace game::test
