#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/save/SGameData.h"

namespace hm {
class Prefs;
}

namespace game {

class Mob;
class ObjectDoor;
class ObjectView;
class PlayerController;

// The scene singleton that keeps the player's progress: it captures the scene into the
// saved game (SGameData), writes it to the preference store under "Game_Data_0", and on
// the second frame of the scene reads it back and applies it. It saves once a period while
// the player is safe, and when the player walks into a save volume (TriggerSave).
//
// Beyond the one saved game it keeps the two before it (a ring of three), falls back to
// the newest good one when the current one cannot be read, and sets aside a saved game
// written by other lists than the scene's (docs/game/save.md).
class SaveManager : public hm::Component {
public:
    // Designer fields.
    bool m_IsOn = true;
    hm::Ref<hm::Image> m_Icon_Save;
    float m_Timer_Save = 60;
    hm::Ref<PlayerController> m_Player;
    std::vector<hm::Ref<hm::SceneObject>> m_Actives;
    std::vector<hm::Ref<hm::SceneObject>> m_Items;
    std::vector<hm::Ref<hm::SceneObject>> m_Triggers;
    std::vector<hm::Ref<ObjectView>> m_Notes;
    std::vector<hm::Ref<hm::SceneObject>> m_Objects;
    std::vector<hm::Ref<Mob>> m_Mobs;
    std::vector<hm::Ref<ObjectDoor>> m_Doors;
    std::vector<hm::Ref<hm::Component>> m_Components;
    std::vector<hm::Ref<hm::SceneObject>> m_Signals;
    std::vector<hm::Ref<hm::Animation>> m_Animations;
    std::vector<hm::Ref<hm::AudioSource>> m_Audios;
    // The scene's loader object (a SceneLoader, inactive): activating it loads the scene
    // again, whose start-up load then applies the saved game. Without one, loading from
    // the menu applies the saved game in place.
    hm::Ref<hm::SceneObject> m_Loader;
    // The menu entry "restore the previous save": shown exactly when there is one.
    hm::Ref<hm::SceneObject> m_UIRestore;

    static hm::Ref<SaveManager> Instance;
    static constexpr const char* DATA_STRING_NAME = "Game_Data_0";
    // The ring of earlier saved games, newest first, and where texts that cannot be used
    // are kept (never overwritten unseen: a later one replaces them with a log line).
    static constexpr const char* PREVIOUS_1 = "Game_Data_0.previous.1";
    static constexpr const char* PREVIOUS_2 = "Game_Data_0.previous.2";
    static constexpr const char* UNREADABLE = "Game_Data_0.unreadable";
    static constexpr const char* OTHER_LISTS = "Game_Data_0.other-lists";
    // Scaled seconds after a load attempt during which save volumes do not save.
    static constexpr float kVolumeQuietSeconds = 3;
    // Seconds of scaled time the write routine waits before and after writing.
    static constexpr float kWriteDelaySeconds = 0.05f;
    // The autosave needs health above this.
    static constexpr float kAutosaveMinHealth = 10;

    // Scaled time of the last load attempt.
    static float TimeLoad;

    // State.
    SGameData gameData;
    int32_t frameCounter = 0;
    float lastSave = 5;
    bool m_StopSave = false;
    hm::RoutineHandle coroutine;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Save();
    static void Load();
    void NewGame(bool saveGame);
    void SaveGame();
    bool LoadGame();
    void EventStopSave() { m_StopSave = true; }
    void EventRunSave() { m_StopSave = false; }

    // For the menus (pause menu today, the start menu's "continue"): whether a complete
    // saved game that fits this scene is stored; whether an earlier one can be restored.
    static bool HasSavedGame();
    static bool HasPreviousSave();
    // Loads the saved game: the scene is loaded again through m_Loader (its start-up load
    // applies the save), or, without a loader, the save is applied in place.
    static void ContinueGame();
    // Makes the newest earlier save the current one (the current one goes to the end of
    // the ring, so nothing is lost) and loads it as ContinueGame does. False when there is
    // no earlier save.
    static bool RestorePreviousSave();

    static STransform GetSTFromTransform(const hm::Transform& t);
    static void SetTransformFromST(hm::Transform& t, const STransform& st);

    // A short text that changes whenever the lists change: their lengths, the paths of
    // their entries and the kinds of their components. Stored in the saved game as
    // `_lists`.
    std::string ListsFingerprint() const;
    // Fills gameData from the scene, as a save does (without writing).
    void Capture();
    // Applies `data` to the scene in the order of a load.
    void Apply(const SGameData& data);
    // The start-up load (frame 2) has run: from then on saves are taken.
    bool StartupLoadDone() const { return startupLoadDone_; }

    static void Reflect(hm::TypeBuilder<SaveManager>& type);

private:
    hm::Routine CSavePrefs();
    hm::Prefs* Store() const;
    // Stores `text` as the current saved game, moving the one before into the ring.
    void StoreCurrent(hm::Prefs& prefs, const std::string& text);
    // Why `data` does not fit the scene's lists; empty when it does.
    std::string Misfit(const SGameData& data) const;
    void ShowIcon(bool shown);
    void UpdateRestoreEntry();

    // Writes the captured state now (a write routine is pending while the scene ends).
    void WritePending();

    bool startupLoadDone_ = false;
    bool writePending_ = false;  // captured, not yet stored
};

}  // namespace game
