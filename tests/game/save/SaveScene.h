/*
 * Builds a world for tests of the save manager. SaveObjects returns the scene as a JSON list, with
 * a manager that refers to its objects by name. SaveWorld hands that list to EnemyWorld, then
 * finishes by code what the JSON leaves open. After construction a test steps time, reads the
 * stored saves as text and looks objects up by path. An object's name here must match its
 * reference in the manager's lists.
 */
#pragma once
// The game's player, an enemy, a door, a trap of the inventory's pool, a counting signal
// receiver, a note, an animation, a sound and a few plain objects, each in one of the save
// manager's lists, on the small world-object scene. The constructor runs frame 1; the
// start-up load comes with the next frame.
#include <string>

#include "engine/core/Json.h"
#include "engine/data/Prefs.h"
#include "engine/ui/Button.h"
#include "game/core/GlobalManager.h"
#include "game/enemies/EnemyScene.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/ObjectView.h"
#include "game/puzzles/QuestQueue.h"
#include "game/save/SaveManager.h"

namespace game::test {

inline hm::Json SaveObjects(const hm::Json& managerFields) {
    // The trap is missing from these lists because it is referred to by the m_PollTraps field that
    // SaveWorld passes to EnemyWorld.
    hm::Json manager{{"type", "SaveManager"},
                     {"m_Player", Ref("Player")},
                     {"m_Icon_Save", Ref("SaveIcon")},
                     {"m_Actives", {Ref("Crate")}},
                     {"m_Items", {Ref("Key")}},
                     {"m_Triggers", {Ref("Volume")}},
                     {"m_Notes", {Ref("Note")}},
                     {"m_Objects", {Ref("Box")}},
                     {"m_Mobs", {Ref("Mob")}},
                     {"m_Doors", {Ref("Door")}},
                     {"m_Components", {{{"object", "Box"}, {"component", "BoxCollider"}}}},
                     {"m_Signals", {Ref("Counter"), Ref("Crate")}},  // Crate has no receiver
                     {"m_Animations", {Ref("Lamp")}},
                     {"m_Audios", {Ref("Radio")}}};
    // A given field replaces the whole default value and is not merged with it: passing m_Doors as
    // an empty list leaves the manager without doors while the Door object stays in the scene.
    // This must come before the manager is copied into the list below.
    for (const auto& [key, value] : managerFields.items()) manager[key] = value;
    auto plain = [](const char* name) { return hm::Json{{"name", name}}; };
    return hm::Json::array({
        {{"name", "SaveManager"}, {"components", {manager}}},
        {{"name", "SaveIcon"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
        {{"name", "Menu"},
         {"children",
          {{{"name", "Resume"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}},
           {{"name", "Load"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}},
           {{"name", "New"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}},
           {{"name", "NewResume"},
            {"active", false},
            {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}}}}},
        {{"name", "Loader"}, {"active", false}},
        plain("RestoreEntry"),
        plain("Crate"),
        plain("Key"),
        plain("Volume"),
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
        MobAt("Mob", {0, 0, 30}),
        {{"template", "templates/trap.json"}, {"name", "Trap"}, {"position", {5, 0, 5}}},
    });
}

// Member order matters little to callers, but start-up does: the constructor returns early when
// the app failed to start, so a test checks app.Ok() before it uses the accessors, which
// dereference what they find.
class SaveWorld : public EnemyWorld {
public:
    explicit SaveWorld(const hm::Json& managerFields = hm::Json::object(),
                       hm::test::TestAppOptions options = {})
        : EnemyWorld(SaveObjects(managerFields), options, {{"m_PollTraps", {Ref("Trap")}}}) {
        if (!app.Ok()) return;
        // The enemy stays where it is put and never comes near on its own.
        MobRef().m_Speed = 0;
        app.Find("Mob/AttackVolume")->SetActive(false);
        // The JSON gives the radio no clip and turns playOnAwake off, so it gets its clip here and
        // stays silent until something plays it.
        Get<hm::AudioSource>("Radio")->SetClip(Clip("radio", 600));
        GameManager* gm = GameManager::Instance.Get();
        // The buttons are connected after frame 1 and before the next frame, so the start-up load
        // already finds them set.
        gm->m_UIResume = Get<hm::Button>("Menu/Resume");
        gm->m_UILoad = Get<hm::Button>("Menu/Load");
        gm->m_UINew = Get<hm::Button>("Menu/New");
        gm->m_UINewResume = Get<hm::Button>("Menu/NewResume");
    }

    SaveManager& Manager() { return *Get<SaveManager>("SaveManager"); }
    hm::Prefs& Prefs() { return app.GetPrefs(); }
    // Returns the raw stored text, not a parsed save. The default key is the current save; pass
    // PREVIOUS_1 or PREVIOUS_2 for the older ones.
    std::string Stored(const char* key = SaveManager::DATA_STRING_NAME) {
        return Prefs().GetString(key);
    }
    float Now() { return World().GetTime().TimeSinceStart(); }
    // Runs frames until scaled time passes `t`.
    void RunTo(double t) {
        // Stops on the first frame past `t`, not at `t` itself. The second argument is a limit, 62
        // for a `t` of 2, so the loop also ends when scaled time stands still. The result is not
        // passed on.
        app.RunUntil([&] { return World().GetTime().TimeAsDouble() > t; }, t + 60);
    }
    // By path, also when inactive (Find sees active objects only).
    hm::SceneObject* Object(const std::string& path) {
        hm::SceneObject* found = nullptr;
        // The walk has no early exit, so the check on `found` keeps the first match when two
        // objects share a path. Without a match the result is null.
        World().ForEachObject([&](hm::SceneObject& o) {
            if (!found && o.Path() == path) found = &o;
        });
        return found;
    }
    // Reads the object's own flag, whatever its parents are set to. The path must exist, since the
    // result of Object is dereferenced.
    bool Shown(const char* path) { return Object(path)->ActiveSelf(); }
};

}  // namespace game::test
