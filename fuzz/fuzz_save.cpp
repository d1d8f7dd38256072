// The saved game: the record's reader, then the save manager's load of the stored text
// into a small scene of its lists (the player, a door, an enemy, objects, a note, an
// animation, a sound, a signal receiver), and the read record applied there directly, as a
// load applies it, whether or not it fits the scene. Whatever the text, a record or an
// error, and a scene that plays on.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "fuzz/FuzzInput.h"
#include "game/save/SGameData.h"
#include "game/save/SaveManager.h"

namespace {

hm::Json Ref(const char* path) {
    return hm::Json{{"object", path}};
}

hm::Json Scene() {
    auto text = [](const char* name) {
        return hm::Json{{"name", name},
                        {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
    };
    hm::Json manager{{"type", "SaveManager"},
                     {"m_Player", Ref("Player")},
                     {"m_Actives", {Ref("Crate")}},
                     {"m_Items", {Ref("Key")}},
                     {"m_Notes", {Ref("Note")}},
                     {"m_Objects", {Ref("Box"), Ref("Crate")}},
                     {"m_Mobs", {Ref("Mob")}},
                     {"m_Doors", {Ref("Door")}},
                     {"m_Components", {{{"object", "Box"}, {"component", "BoxCollider"}}}},
                     {"m_Signals", {Ref("Counter")}},
                     {"m_Animations", {Ref("Lamp")}},
                     {"m_Audios", {Ref("Radio")}}};
    hm::Json objects = hm::Json::array({
        {{"name", "Global"}, {"components", {{{"type", "GlobalManager"}}}}},
        {{"name", "Game"},
         {"components",
          {{{"type", "LocalizationManager"}},
           {{"type", "GameManager"}, {"m_HintText", Ref("Hud/Hint")}}}}},
        {{"name", "Hud"}, {"components", {{{"type", "Canvas"}}}}, {"children", {text("Hint")}}},
        {{"name", "Inventory"}, {"components", {{{"type", "InventorySystem"}}}}},
        {{"name", "Floor"},
         {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {80, 1, 80}}}}}},
        {{"template", "templates/player.json"}, {"name", "Player"}, {"position", {0, 0, -10}}},
        {{"template", "templates/mob.json"}, {"name", "Mob"}, {"position", {0, 0, 30}}},
        {{"name", "SaveManager"}, {"components", {manager}}},
        {{"name", "Crate"}},
        {{"name", "Key"}},
        {{"name", "Box"}, {"position", {3, 0, 3}}, {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Door"},
         {"position", {-4, 0, 0}},
         {"components",
          {{{"type", "BoxCollider"}}, {{"type", "ObjectDoor"}, {"m_openDoorAngle", {0, 90, 0}}}}}},
        {{"name", "Note"}, {"components", {{{"type", "ObjectView"}}}}},
        {{"name", "Counter"},
         {"components", {{{"type", "QuestQueue"}, {"m_CountSuccessSignal", 5}}}}},
        {{"name", "Lamp"},
         {"components",
          {{{"type", "Animation"},
            {"playAutomatically", false},
            {"clips", {{{"name", "glow"}, {"length", 100}, {"wrapMode", "loop"}}}}}}}},
        {{"name", "Radio"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}},
    });
    return hm::Json{{"objects", objects}};
}

// The scene, started once and past its start-up load (frame 2): every input is loaded
// into it as the game loads a save into the running level.
hm::Application& Game() {
    static std::unique_ptr<hm::Application> app = [] {
        hm::Log::SetStdoutEnabled(false);
        hm::AppConfig config;
        config.headless = true;
        config.dataDir = HM_DATA_DIR;
        config.userDir = hm::fuzz::ScratchFolder() / "save";
        config.seed = 1;
        auto a = std::make_unique<hm::Application>(std::move(config));
        const hm::Json scene = Scene();
        if (const hm::Status started = a->Start(&scene); !started) {
            for (const auto& e : started.Errors())
                std::fprintf(stderr, "fuzz_save: %s\n", e.c_str());
            std::abort();  // the target's own scene must load
        }
        a->Frame();
        a->Frame();
        return a;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hm::Application& app = Game();
    game::SaveManager* manager = game::SaveManager::Instance.Get();
    if (!manager) std::abort();
    const std::string text = hm::fuzz::Text(data, size);

    // The load from the store: the current save, with the two before it unset.
    hm::Prefs& prefs = app.GetPrefs();
    prefs.DeleteAll();
    prefs.SetString(game::SaveManager::DATA_STRING_NAME, text);
    (void)manager->LoadGame();

    // The record read and applied whatever its lists, then a frame of play with it.
    game::SGameData record;
    std::string error;
    if (game::SGameData::FromJsonText(text, record, error)) {
        manager->Apply(record);
        (void)record.ToJsonText();
    }
    app.Frame();
    return 0;
}
