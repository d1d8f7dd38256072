#pragma once
// A small game scene for the world objects and the inventory: the game manager with its
// language table, a HUD with the hint and dialog lines and the inventory row, the
// inventory, the scene timer, the one positional sound source, and whatever objects a
// test adds. Items are made in code and registered with the inventory.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Json.h"
#include "engine/data/SceneTemplate.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"
#include "support/engine/TestApp.h"

namespace game::test {

inline hm::Json Ref(const std::string& path) {
    return hm::Json{{"object", path}};
}

// `extraObjects` are appended to the roots; `inventoryFields` add to (or replace) the
// inventory's fields.
inline hm::Json WorldObjectScene(const hm::Json& extraObjects = hm::Json::array(),
                                 const hm::Json& inventoryFields = hm::Json::object()) {
    auto text = [](const char* name, bool active = true) {
        return hm::Json{{"name", name},
                        {"active", active},
                        {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
    };
    hm::Json inventory{{"type", "InventorySystem"},
                       {"m_ItemStack", Ref("Hud/Items")},
                       {"m_FirstAidCount", Ref("Hud/FirstAid")},
                       {"m_UITrap", Ref("Hud/Trap")},
                       {"m_UICountTrap", Ref("Hud/TrapCount")},
                       {"m_TextFirstUseOfTrap", "first_use_of_trap"}};
    for (const auto& [key, value] : inventoryFields.items()) inventory[key] = value;
    hm::Json hud{
        {"name", "Hud"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {text("Hint"),
          text("Dialog", false),
          text("Score"),
          text("FirstAid"),
          text("TrapCount"),
          {{"name", "Items"}, {"components", {{{"type", "RectTransform"}}}}},
          {{"name", "Trap"},
           {"components",
            {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "UIButton"}}}}}}}};
    hm::Json objects = hm::Json::array();
    objects.push_back({{"name", "Global"}, {"components", {{{"type", "GlobalManager"}}}}});
    objects.push_back({{"name", "Game"},
                       {"components",
                        {{{"type", "LocalizationManager"}},
                         {{"type", "GameManager"},
                          {"m_HintText", Ref("Hud/Hint")},
                          {"m_DialogText", Ref("Hud/Dialog")},
                          {"m_UIScore", Ref("Hud/Score")},
                          {"m_RigidbodySource", Ref("SoundPoint")}}}}});
    objects.push_back({{"name", "SoundPoint"},
                       {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    objects.push_back(hud);
    objects.push_back({{"name", "Inventory"}, {"components", {inventory}}});
    for (const auto& o : extraObjects) objects.push_back(o);
    return hm::Json{{"objects", objects}};
}

// One HUD icon: an image on the root, the count text on a child.
inline std::shared_ptr<hm::SceneTemplate> IconTemplate() {
    auto t = std::make_shared<hm::SceneTemplate>();
    t->root = hm::Json{
        {"name", "Icon"},
        {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}},
        {"children",
         {{{"name", "Count"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}};
    return t;
}

// A silent mono clip, long enough to be still playing when a test looks.
inline std::shared_ptr<hm::AudioClip> Clip(const std::string& name, double seconds = 2) {
    constexpr int kRate = 8000;
    return std::make_shared<hm::AudioClip>(
        name, 1, kRate, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 0));
}

// The running scene and the things tests read from it.
class ObjectWorld {
public:
    explicit ObjectWorld(const hm::Json& extraObjects = hm::Json::array(),
                         hm::test::TestAppOptions options = {},
                         const hm::Json& inventoryFields = hm::Json::object())
        : app(WorldObjectScene(extraObjects, inventoryFields), options) {
        if (app.Ok()) app.Frame();  // every Start has run
    }

    // The player of the game's template, 10 m behind the origin, with a clip for hints
    // shown with sound.
    static hm::Json Player() {
        return {
            {"template", "templates/player.json"}, {"name", "Player"}, {"position", {0, 0, -10}}};
    }
    std::shared_ptr<hm::AudioClip> hintSound = Clip("hint");
    void UsePlayer() { GameManager::Instance->m_DialogSound = hintSound; }
    // The clips sounding on the player's own source.
    std::vector<std::shared_ptr<hm::AudioClip>> PlayerSounds() {
        std::vector<std::shared_ptr<hm::AudioClip>> clips;
        for (const auto& voice : app.Get<hm::AudioSource>("Player")->Voices()) {
            clips.push_back(voice.clip);
        }
        return clips;
    }
    bool HintSoundPlayed() {
        const auto clips = PlayerSounds();
        return std::find(clips.begin(), clips.end(), hintSound) != clips.end();
    }

    hm::test::TestApp app;

    hm::World& World() { return app.GetWorld(); }
    template <class T>
    T* Get(std::string_view path) {
        return app.Get<T>(path);
    }
    InventorySystem& Inventory() { return *InventorySystem::Instance.Get(); }

    // A record known to the inventory (so the storage string can name it).
    std::shared_ptr<ItemData> Item(const std::string& name, int count = 1, int score = 0) {
        auto item = std::make_shared<ItemData>(name, count, score);
        Inventory().items.push_back(item);
        return item;
    }

    std::string Hint() { return app.Get<hm::Text>("Hud/Hint")->text; }
    float HintAlpha() { return app.Get<hm::Text>("Hud/Hint")->color.a; }
    // Clears the hint line so that a test can tell whether a new one came.
    void ClearHint() { app.Get<hm::Text>("Hud/Hint")->text.clear(); }
    std::string Dialog() {
        hm::SceneObject* o = app.Find("Hud/Dialog");
        return o->ActiveSelf() ? o->GetComponent<hm::Text>()->text : std::string();
    }
    hm::AudioSource& Positional() { return *app.Get<hm::AudioSource>("SoundPoint"); }
    // The clip of the positional source while it plays, else null.
    std::shared_ptr<hm::AudioClip> Playing() {
        return Positional().IsPlaying() ? Positional().Clip() : nullptr;
    }
    int Score() { return GameManager::Instance->Score(); }
    void SetScore(int s) { GameManager::Instance->SetScore(s); }
    float ScaledTime() { return World().GetTime().TimeSinceStart(); }
    // Frames until `predicate` holds (at most `limit`); -1 if it never did.
    template <class F>
    int FramesUntil(F&& predicate, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            app.Frame();
            if (predicate()) return n;
        }
        return -1;
    }
};

// Runs frames until the scaled clock reaches `seconds`.
inline void RunToScaled(ObjectWorld& w, float seconds) {
    w.app.RunUntil([&] { return w.ScaledTime() >= seconds - 1e-4f; }, 60);
}

}  // namespace game::test
