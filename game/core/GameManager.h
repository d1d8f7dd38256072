#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/data/Prefs.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SGameSettings.h"
#include "game/enemies/FastRandom.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/UILook.h"
#include "game/ui/ItemData.h"

namespace game {

// The singleton of the game scene: HUD texts (hint, dialog, new task), pause, score and
// counters, the one positional sound source, the camera's culling distances, respawn of
// collectables, ambient sounds, task marks, game over and the end. It holds the settings
// record and applies it when the scene starts.
class GameManager : public hm::Component {
public:
    hm::Ref<hm::Text> m_DialogText;   // its object is shown only while a dialog is up
    hm::Ref<hm::Text> m_HintText;     // shown by its alpha
    hm::Ref<hm::Text> m_NewTaskText;  // its object carries the announcement's Animation
    hm::Ref<hm::Text> m_UIScore;
    hm::Ref<hm::Text> m_UIPart_Transformer;
    hm::Ref<UILook> m_MouseLook;               // receives the look sensitivity
    hm::Ref<hm::RectTransform> UIInteraction;  // hidden while paused
    hm::Ref<hm::Button> m_UIResume, m_UILoad, m_UINew, m_UINewResume;
    hm::Ref<hm::RectTransform> UIMenuPanel;
    hm::Ref<hm::Button> m_UIMap, m_UIMenu;
    hm::Ref<hm::RectTransform> m_UIHealthBar, m_UIInventory;
    float m_DistanceAll = 300;
    float m_DistanceGrass = 20;
    float m_DistanceSmallObjects = 20;
    float m_DistanceFarObjects = 2000;
    float m_DistanceDecals = 20;
    float m_EnvironmenTimeSec = 20;
    bool m_KeyboardControl = false;
    float m_DurationVisibleMarks = 60;
    hm::Ref<hm::AudioSource> m_RigidbodySource;
    std::shared_ptr<hm::AudioMixer> m_AudioMixer;
    hm::Ref<hm::AudioSource> m_EnvironmentSource;
    std::shared_ptr<hm::AudioClip> m_DialogSound;
    hm::Ref<hm::SceneObject> m_Tasks;
    float m_RespawnObjectsTime = 20;
    std::shared_ptr<ItemData> m_Data_Part_Transformer;  // counted by the parts counter
    std::vector<hm::Ref<hm::SceneObject>> m_Part_Transformer;
    std::vector<hm::Ref<hm::SceneObject>> m_RespawnObjects;
    std::vector<hm::Ref<hm::SceneObject>> m_Powder;  // same index as m_RespawnObjects
    std::vector<std::shared_ptr<hm::AudioClip>> m_EnvironmentMoveSounds;
    hm::Ref<hm::SceneObject> m_TaskRed;
    hm::Ref<hm::SceneObject> m_TaskGreen, m_TaskGray;
    int score = 0;

    static hm::Ref<GameManager> Instance;
    // The settings, process-wide: they survive scene loads.
    static SGameSettings GameSettings;
    // Preference keys of the stored record and of a text that could not be read.
    static constexpr const char* kSettingsKey = "GameSettings";
    static constexpr const char* kBadSettingsKey = "GameSettings.bad";
    // Unreadable texts kept, the newest under kBadSettingsKey and the older ones under
    // "GameSettings.bad.1" and on; the oldest past this many is dropped into the log.
    static constexpr int kBadSettingsKept = 5;
    static std::string BadSettingsKey(int age);

    // Durations of the HUD texts, named once for the code and for the reference.
    static constexpr float kHintSeconds = 4;            // EventShowHintText and short hints
    static constexpr float kLongHintSeconds = 14;       // EventShowHintTextLong
    static constexpr float kTaskTextGapSeconds = 7;     // between accepted announcements
    static constexpr float kDialogGuardSeconds = 0.6f;  // a dialog ignores taps this long
    // Ambient sounds play up to this far from the player along each horizontal axis, m.
    static constexpr float kAmbientOffset = 20;

    hm::Ref<LocalizationManager> LM;
    FastRandom Rand;
    float lastUpdate = 0;     // scaled time of the last respawn
    float lastSound = 0;      // scaled time of the last ambient sound
    float timeDialog = 0;     // unscaled time the last dialog was shown
    float timeTaskText = -5;  // scaled time the last announcement was accepted

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Process-wide flags.
    static bool IsReady() { return isReady_; }
    static bool IsAvailableMarks() { return isAvailableMarks_; }

    int Score() const { return score; }
    void SetScore(int value);
    bool KeyboardControl() const { return m_KeyboardControl; }
    void SetKeyboardControl(bool value);
    const std::vector<hm::Ref<hm::SceneObject>>& RespawnObjects() const { return m_RespawnObjects; }
    const std::vector<hm::Ref<hm::SceneObject>>& PartTransformers() const {
        return m_Part_Transformer;
    }
    const std::vector<hm::Ref<hm::SceneObject>>& Powders() const { return m_Powder; }

    // HUD texts, on the singleton. With `local`, `name` is a language key.
    static void ShowHintText(const std::string& name, float duration, bool sound, bool local);
    static void ShowDialogText(const std::string& name, bool local);
    static void ShowTaskText(const std::string& name);
    // The text of key `name` with each `replace` turned into `subject`; "" without a table.
    static std::string ReplaceText(const std::string& name, const std::string& replace,
                                   const std::string& subject);
    // On the single positional source: a new sound cuts off the one before.
    static void PlaySoundAtPosition(std::shared_ptr<hm::AudioClip> clip, float volume,
                                    hm::Vec3 position);
    static void Pause();
    static void UnPause();
    static void SetLanguage(const std::string& lang);
    // The language named by --lang ("fr"), "" without one: it wins over the stored
    // settings for the run.
    static std::string CommandLineLanguage();
    static void SaveSettings();
    static void LoadSettings();
    static void ApplySettings();
    // Shows the task marks for m_DurationVisibleMarks, unless they are already shown.
    static void SetVisibleMarks();
    static void HideLoadAndResume();
    static void GameOver();
    static void GameEnd();

    // Operations for event lists, buttons and clip events.
    void EventShowHintText(const std::string& name);
    void EventShowHintTextLong(const std::string& name);
    void EventShowDialogText(const std::string& name);
    void EventHideDialogText();
    void EventDisableAllTasks();
    void EventGameEnd();
    // Ends the program (the desktop menu's Quit).
    void EventQuit();
    void MenuPause();
    void MenuUnPause();
    void UpdateScore();
    void SetVisibleMarks(bool b);
    void EnableUIButtons(bool b);

    // One ambient sound around `playerPosition`: the source moves by a random offset of up
    // to kAmbientOffset along each horizontal axis (and 1 m up) and plays a clip other than
    // the one played last. The physics step calls
    // it every m_EnvironmenTimeSec while the player stands on terrain.
    void PlayEnvironmentSound(hm::Vec3 playerPosition);

    static void Reflect(hm::TypeBuilder<GameManager>& type);

private:
    static void SetPaused(bool paused);
    // Keeps an unreadable settings text, the newest first (see kBadSettingsKept).
    static void KeepBadSettingsText(hm::Prefs& prefs, const std::string& text);
    // The dialog line or the menu panel is up: either keeps the game paused.
    bool HoldsPause() const;
    std::string Localize(const std::string& name, bool local);
    void SetHint(const std::string& text, float duration);
    hm::Routine CFadeHint(float duration);
    hm::Routine CShowNewTask(std::string name);
    hm::Routine CSetVisibleMarks();
    hm::Routine CShowMenu();
    void ApplyCullDistances();
    void Respawn(float now);

    static inline bool isReady_ = false;
    static inline bool isAvailableMarks_ = true;
    hm::RoutineHandle hintRoutine_;
};

}  // namespace game
