/*
 * Keeps the state of the running game scene that the HUD shows, and offers it to other code
 * through static calls that look up Instance and do nothing without one. Start loads the stored
 * settings into the shared GameSettings record and ApplySettings hands them to rendering, audio,
 * input and language. Dialog and menu share one pause, which ends only when neither is up.
 * FixedUpdate drives respawns and ambient sounds from scaled time, while hints, task lines, marks
 * and the game-over menu run as routines. Unreadable settings are put aside under other keys
 * before a new record is stored.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/host/AppConfig.h"
#include "engine/host/Platform.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/Layers.h"
#include "game/core/SecondsText.h"
#include "game/player/PlayerController.h"
#include "game/rendering/PostProcessEffect.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/TaskPointer.h"

namespace game {
namespace {

// Sources that play on while the game is paused.
bool KeepsPlaying(const hm::AudioSource& source) {
    // Matched by the name of the owning object, so renaming either object in the scene makes its
    // source stop with the pause.
    const std::string& name = source.Owner().Name();
    return name == "Music_Player" || name == "Point_Source";
}

// Switches the whole object the component sits on, not just the component; an unset reference is
// skipped.
template <class T>
void SetObjectActive(const hm::Ref<T>& ref, bool active) {
    if (T* c = ref.Get()) c->Owner().SetActive(active);
}

// Hides only the picture: unlike SetObjectActive, this leaves the button's object active.
void SetButtonImageEnabled(const hm::Ref<hm::Button>& button, bool enabled) {
    if (hm::Button* b = button.Get()) {
        if (auto* image = b->Owner().GetComponent<hm::Image>()) image->SetEnabled(enabled);
    }
}

// The stored settings text; a record stored as a number comes back as its JSON form,
// with the reason in `problem`.
std::string StoredSettingsText(const hm::Prefs& prefs, std::string& problem) {
    std::string text = prefs.GetString(GameManager::kSettingsKey);
    // An empty text alone does not tell a missing key from a value of another type, so HasKey
    // decides. With no key at all the result is empty and `problem` stays empty, which
    // LoadSettings takes as a first run.
    if (!text.empty() || !prefs.HasKey(GameManager::kSettingsKey)) return text;
    const hm::Json all = prefs.ToJson();
    for (const char* kind : {"ints", "floats"}) {
        if (all[kind].contains(GameManager::kSettingsKey)) {
            text = all[kind][GameManager::kSettingsKey].dump();
            problem = "is stored as a number, not as a text; the default settings stand in";
        }
    }
    return text;
}

// Decimal, padded on the left with "0" to 8 characters; longer numbers stay whole.
std::string PaddedScore(int score) {
    // A score of 1250 has 4 characters, so 4 zeros go in front: "00001250". The size check has to
    // come first, because 8 - s.size() is unsigned and would wrap to a huge count for a longer
    // number.
    std::string s = std::to_string(score);
    if (s.size() < 8) s.insert(0, 8 - s.size(), '0');
    return s;
}

}  // namespace

hm::Ref<GameManager> GameManager::Instance;
// Belongs to the class, not to an instance: a new GameManager starts with the values left by the
// one before, until LoadSettings replaces them.
SGameSettings GameManager::GameSettings;

HM_REGISTER_TYPE(GameManager)

void GameManager::Reflect(hm::TypeBuilder<GameManager>& type) {
    type.Describe("The game scene's singleton: HUD texts, pause, score, settings, ambience.");
    type.Field("m_DialogText", &GameManager::m_DialogText, "Dialog line; shown while up");
    type.Field("m_HintText", &GameManager::m_HintText, "Hint line; shown by its alpha");
    type.Field("m_NewTaskText", &GameManager::m_NewTaskText,
               "New-task line; its object's Animation plays when a task is announced");
    type.Field("m_UIScore", &GameManager::m_UIScore, "Score counter");
    type.Field("m_UIPart_Transformer", &GameManager::m_UIPart_Transformer, "Parts counter");
    type.Field("m_MouseLook", &GameManager::m_MouseLook, "Look pad; receives the sensitivity")
        .Required();
    type.Field("UIInteraction", &GameManager::UIInteraction,
               "Interaction buttons; hidden while paused");
    type.Field("m_UIResume", &GameManager::m_UIResume, "Menu entry: resume");
    type.Field("m_UILoad", &GameManager::m_UILoad, "Menu entry: load the saved game");
    type.Field("m_UINew", &GameManager::m_UINew, "Menu entry: new game");
    type.Field("m_UINewResume", &GameManager::m_UINewResume,
               "Menu entry: new game in the resume entry's place");
    type.Field("UIMenuPanel", &GameManager::UIMenuPanel, "The menu panel");
    type.Field("m_UIMap", &GameManager::m_UIMap, "HUD button that opens the map");
    type.Field("m_UIMenu", &GameManager::m_UIMenu, "HUD button that opens the menu");
    type.Field("m_UIHealthBar", &GameManager::m_UIHealthBar, "Health bar");
    type.Field("m_UIInventory", &GameManager::m_UIInventory, "Inventory row of the HUD");
    type.Field("m_DistanceAll", &GameManager::m_DistanceAll, "Culling distance of every layer, m");
    type.Field("m_DistanceGrass", &GameManager::m_DistanceGrass, "Culling distance of layer 9, m");
    type.Field("m_DistanceSmallObjects", &GameManager::m_DistanceSmallObjects,
               "Culling distance of layer 10, m");
    type.Field("m_DistanceFarObjects", &GameManager::m_DistanceFarObjects,
               "Culling distance of layer 11, m");
    type.Field("m_DistanceDecals", &GameManager::m_DistanceDecals,
               "Culling distance of layer 16, m");
    type.Field("m_EnvironmenTimeSec", &GameManager::m_EnvironmenTimeSec,
               "Seconds between ambient sounds");
    type.Field("m_KeyboardControl", &GameManager::m_KeyboardControl,
               "Keyboard, mouse and gamepad instead of touch");
    type.Field("m_DurationVisibleMarks", &GameManager::m_DurationVisibleMarks,
               "Seconds the task marks stay visible");
    type.Field("m_RigidbodySource", &GameManager::m_RigidbodySource,
               "The one source for sounds at a position");
    type.Field("m_AudioMixer", &GameManager::m_AudioMixer, "Receives the volume settings");
    type.Field("m_EnvironmentSource", &GameManager::m_EnvironmentSource, "Ambient sound source");
    type.Field("m_DialogSound", &GameManager::m_DialogSound, "Sound of a hint shown with sound");
    type.Field("m_Tasks", &GameManager::m_Tasks, "Parent of the task marks");
    type.Field("m_RespawnObjectsTime", &GameManager::m_RespawnObjectsTime,
               "Seconds between respawns of collectables");
    type.Field("m_Data_Part_Transformer", &GameManager::m_Data_Part_Transformer,
               "The item the parts counter counts");
    type.Field("m_Part_Transformer", &GameManager::m_Part_Transformer,
               "Every transformer part; its length is the counter's total");
    type.Field("m_RespawnObjects", &GameManager::m_RespawnObjects,
               "Collectables activated again now and then");
    type.Field("m_Powder", &GameManager::m_Powder,
               "Companions of m_RespawnObjects, same index; at least as long");
    type.Field("m_EnvironmentMoveSounds", &GameManager::m_EnvironmentMoveSounds,
               "Ambient clips; at least two");
    type.Field("m_TaskRed", &GameManager::m_TaskRed, "The current-task marker");
    type.Field("m_TaskGreen", &GameManager::m_TaskGreen, "Parent of further task marks");
    type.Field("m_TaskGray", &GameManager::m_TaskGray, "Parent of further task marks");
    type.State("score", &GameManager::score);
    type.State("lastUpdate", &GameManager::lastUpdate, "Scaled time of the last respawn, s");
    type.State("lastSound", &GameManager::lastSound, "Scaled time of the last ambient sound, s");
    type.State("timeDialog", &GameManager::timeDialog, "Unscaled time of the last dialog, s");
    type.State("timeTaskText", &GameManager::timeTaskText,
               "Scaled time of the last accepted announcement, s");
    type.Property("IsReady", [](const GameManager&) { return IsReady(); });
    type.Property("IsAvailableMarks", [](const GameManager&) { return IsAvailableMarks(); });
    type.Property("GameSettings", [](const GameManager&) { return GameSettings; });

    type.Operation("EventShowHintText", &GameManager::EventShowHintText,
                   "Language key; " + SecondsText(kHintSeconds));
    type.Operation("EventShowHintTextLong", &GameManager::EventShowHintTextLong,
                   "Language key; " + SecondsText(kLongHintSeconds));
    type.Operation("EventShowDialogText", &GameManager::EventShowDialogText,
                   "Language key; pauses until hidden");
    type.Operation("EventHideDialogText", &GameManager::EventHideDialogText,
                   "Hides the dialog and resumes, from " + SecondsText(kDialogGuardSeconds) +
                       " after it was shown");
    type.Operation("EventDisableAllTasks", &GameManager::EventDisableAllTasks);
    type.Operation("EventGameEnd", &GameManager::EventGameEnd);
    type.Operation("EventQuit", &GameManager::EventQuit, "Ends the program");
    type.Operation("MenuPause", &GameManager::MenuPause);
    type.Operation("MenuUnPause", &GameManager::MenuUnPause);
    type.Operation("UpdateScore", &GameManager::UpdateScore);
    type.OperationFn(
        "SetVisibleMarks", [](GameManager&) { SetVisibleMarks(); },
        "shows the task marks for m_DurationVisibleMarks s, unless shown");
    // The name is overloaded, so the cast picks the version that takes a bool; the one without
    // arguments is static and is registered through the lambda above.
    type.Operation("SetVisibleMarks",
                   static_cast<void (GameManager::*)(bool)>(&GameManager::SetVisibleMarks),
                   "shows or hides the task marks, with no timer");
    type.Operation("EnableUIButtons", &GameManager::EnableUIButtons);
    type.OperationFn<std::string>(
        "ShowTaskText", [](GameManager&, const std::string& name) { ShowTaskText(name); },
        "Language key; at most one announcement every " + SecondsText(kTaskTextGapSeconds));
    type.OperationFn<std::string>(
        "SetLanguage", [](GameManager&, const std::string& lang) { SetLanguage(lang); },
        "Language code");
    type.OperationFn("Pause", [](GameManager&) { Pause(); });
    type.OperationFn("UnPause", [](GameManager&) { UnPause(); });
    type.OperationFn("SaveSettings", [](GameManager&) { SaveSettings(); });
    type.OperationFn("LoadSettings", [](GameManager&) { LoadSettings(); });
    type.OperationFn("ApplySettings", [](GameManager&) { ApplySettings(); });
    type.OperationFn("HideLoadAndResume", [](GameManager&) { HideLoadAndResume(); });
    type.OperationFn("GameOver", [](GameManager&) { GameOver(); });
    type.OperationFn("GameEnd", [](GameManager&) { GameEnd(); });
}

// The instance registered first keeps the role. A later one destroys its whole object, not only
// this component, and returns before touching Instance, so static calls go on reaching the first.
void GameManager::Awake() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(&Owner());
        return;
    }
    Instance = this;
}

// The order matters: SetLanguage works through LM, so that component is looked up before it, and
// ApplySettings reads the record that LoadSettings fills. isReady_ is set last, when the texts,
// buttons and settings are in place.
void GameManager::Start() {
    hm::World& world = GetWorld();
    if (auto* platform = world.TryService<hm::Platform>()) {
        platform->SetVSync(false);
        platform->SetScreenSaverAllowed(false);
    }
    // Clears a scale of 0 in case SetPaused left one; the respawn and ambience timers would stand
    // still with it.
    world.GetTime().SetTimeScale(1);
    ApplyCullDistances();
    LM = GetComponent<LocalizationManager>();
    // A first choice from the record as it stands; ApplySettings below sets the language again
    // from the loaded record or the command line.
    SetLanguage(GameSettings.lang);
    LoadSettings();
    ApplySettings();
    UpdateScore();
    // The hint is hidden by its alpha and its object stays active, because SetHint raises only the
    // alpha and never activates the object.
    if (hm::Text* hint = m_HintText.Get()) hint->color.a = 0;
    SetObjectActive(m_DialogText, false);
    // Besides hiding the marks this sets isAvailableMarks_ to true, so the first request to show
    // them is accepted.
    SetVisibleMarks(false);
    SetObjectActive(m_UIResume, true);
    SetObjectActive(m_UILoad, false);
    EnableUIButtons(!KeyboardControl());
    if (m_Powder.size() < m_RespawnObjects.size()) {
        hm::Log::Warning(Owner().Path() + ": GameManager.m_Powder holds " +
                         std::to_string(m_Powder.size()) + " entries, fewer than the " +
                         std::to_string(m_RespawnObjects.size()) +
                         " of m_RespawnObjects; the others respawn without powder");
    }
    isReady_ = true;
}

// Gives each layer m_DistanceAll first and then overwrites four entries by layer index, so the
// fill has to come before them. The camera receives finished values: a distance field changed
// later has no effect until this runs again.
void GameManager::ApplyCullDistances() {
    hm::Camera* camera = hm::Camera::Main(GetWorld());
    if (!camera) return;
    std::vector<float> distances(hm::Camera::kLayerCount, m_DistanceAll);
    distances[Layers::kGrass] = m_DistanceGrass;
    distances[Layers::kSmallObjects] = m_DistanceSmallObjects;
    distances[Layers::kFarObjects] = m_DistanceFarObjects;
    distances[Layers::kDecals] = m_DistanceDecals;
    camera->layerCullDistances = std::move(distances);
}

void GameManager::FixedUpdate() {
    const float now = GetTime().TimeSinceStart();
    Respawn(now);
    PlayerController* player = PlayerController::Instance.Get();
    // lastSound does not move while the player is off the terrain, so once the wait is over the
    // first step back on it plays a sound at once.
    if (player && now - lastSound > m_EnvironmenTimeSec && player->OnTerrain()) {
        PlayEnvironmentSound(player->GetTransform().Position());
    }
}

void GameManager::Respawn(float now) {
    // A list with fewer than two entries never respawns anything. The times are scaled, so a pause
    // does not count towards the wait.
    if (now - lastUpdate <= m_RespawnObjectsTime || m_RespawnObjects.size() < 2) return;
    // Picks one entry at random and relies on Range leaving out its upper bound. The object may be
    // active already; the turn is used up all the same, since lastUpdate moves on either way.
    const int i = Rand.Range(0, static_cast<int>(m_RespawnObjects.size()));
    const auto index = static_cast<size_t>(i);
    if (hm::SceneObject* o = m_RespawnObjects[index].Get()) o->SetActive(true);
    // m_Powder may be shorter than m_RespawnObjects; an entry past its end comes back without a
    // companion.
    if (index < m_Powder.size()) {
        if (hm::SceneObject* o = m_Powder[index].Get()) o->SetActive(true);
    }
    lastUpdate = now;
}

void GameManager::PlayEnvironmentSound(hm::Vec3 playerPosition) {
    hm::AudioSource* source = m_EnvironmentSource.Get();
    const int n = static_cast<int>(m_EnvironmentMoveSounds.size());
    // Leaving here does not touch lastSound, so FixedUpdate tries again on its next step instead
    // of waiting out another interval.
    if (!source || n < 2) return;
    const float dx = Rand.Range(-kAmbientOffset, kAmbientOffset);
    const float dz = Rand.Range(-kAmbientOffset, kAmbientOffset);
    // The source is placed 1 above the player's position and shifted by up to kAmbientOffset
    // either way along x and z, so successive sounds come from different directions.
    source->GetTransform().SetPosition(playerPosition + hm::Vec3(dx, 1, dz));
    // Never entry 0: that is where the clip played last waits out one turn.
    const auto j = static_cast<size_t>(Rand.Range(1, n));
    source->SetClip(m_EnvironmentMoveSounds[j]);
    source->Play();
    // With clips A, B, C and j = 2, C plays and the list becomes C, B, A; the next pick is B or A,
    // so no entry plays twice in a row. The swap reorders the member itself, so its order must not
    // carry meaning elsewhere.
    std::swap(m_EnvironmentMoveSounds[j], m_EnvironmentMoveSounds[0]);
    lastSound = GetTime().TimeSinceStart();
}

// Refreshes the counters as well; a value written straight to `score` would show only after the
// next UpdateScore.
void GameManager::SetScore(int value) {
    score = value;
    UpdateScore();
}

// Keeps the map and menu buttons in step with the control mode: they show in touch play and are
// hidden in keyboard play.
void GameManager::SetKeyboardControl(bool value) {
    m_KeyboardControl = value;
    EnableUIButtons(!value);
}

// With `local` true, `name` is a language key. If it is false, or there is no LocalizationManager,
// the name itself comes back, so the caller still has something to show.
std::string GameManager::Localize(const std::string& name, bool local) {
    if (local) {
        if (LocalizationManager* lm = LM.Get()) return lm->GetLocalizedValue(name);
    }
    return name;
}

void GameManager::ShowHintText(const std::string& name, float duration, bool sound, bool local) {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    if (sound && PlayerController::Instance)
        PlayerController::PlaySound(gm->m_DialogSound, 1, true);
    gm->SetHint(gm->Localize(name, local), duration);
}

void GameManager::SetHint(const std::string& text, float duration) {
    hm::Text* hint = m_HintText.Get();
    if (!hint) return;
    hint->text = text;
    hint->color.a = 1;
    // The earlier fade must end first. Otherwise two routines would write the same alpha and the
    // older one would go on dimming the new text.
    StopRoutine(hintRoutine_);
    hintRoutine_ = StartRoutine(CFadeHint(duration));
}

// Fades the hint in a straight line: with a duration of 4, t is 0.25 after 1 second and alpha is
// 0.75. A duration of 0 or less gives t = 1 and hides the hint on the first pass. Scaled time is
// used, so the fade stands still during a pause.
hm::Routine GameManager::CFadeHint(float duration) {
    const float start = GetTime().TimeSinceStart();
    for (;;) {
        // Looked up again on every pass, because the text may be gone after a wait for the next
        // frame.
        hm::Text* hint = m_HintText.Get();
        if (!hint) co_return;
        const float t = duration > 0 ? (GetTime().TimeSinceStart() - start) / duration : 1;
        hint->color.a = std::clamp(1 - t, 0.0f, 1.0f);
        if (t >= 1) co_return;
        co_await hm::Wait::NextFrame();
    }
}

void GameManager::ShowDialogText(const std::string& name, bool local) {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    const std::string text = gm->Localize(name, local);
    if (hm::Text* dialog = gm->m_DialogText.Get()) {
        // The active object is also what HoldsPause looks at, so from here on closing the menu
        // does not resume the game under the dialog.
        dialog->Owner().SetActive(true);
        dialog->text = text;
    }
    // Unscaled, because the pause started on the next line stops the scaled clock;
    // EventHideDialogText measures its guard time from this moment.
    gm->timeDialog = gm->GetTime().UnscaledTime();
    gm->MenuPause();
    // Scripted runs and replays follow the story by these lines.
    hm::Log::Info("GameManager.ShowDialogText(" + name + ");");
}

void GameManager::ShowTaskText(const std::string& name) {
    GameManager* gm = Instance.Get();
    if (!gm || name.empty()) return;
    const float now = gm->GetTime().TimeSinceStart();
    // An announcement that comes too soon is dropped, not queued, and leaves timeTaskText alone,
    // so refused calls do not lengthen the gap.
    if (now - gm->timeTaskText < kTaskTextGapSeconds) return;
    gm->StartRoutine(gm->CShowNewTask(name));
    gm->timeTaskText = now;
    hm::Log::Info("GameManager.ShowTaskText(" + name + ");");
}

// Takes the name by value on purpose: the routine goes on after its caller has returned, and a
// reference could point to a string that no longer exists after the wait.
hm::Routine GameManager::CShowNewTask(std::string name) {
    co_await hm::Wait::Seconds(2);
    // Fetched after the wait, not before, since the text may have gone in the meantime.
    hm::Text* task = m_NewTaskText.Get();
    if (!task) co_return;
    task->Owner().SetActive(true);
    if (auto* animation = task->Owner().GetComponent<hm::Animation>()) animation->Play();
    task->text = Localize(name, true);
}

// Looks up the text for the key `name` and puts `subject` in place of each `replace` in it: "Find
// %n parts" with "%n" and "3" gives "Find 3 parts". Without an instance or a LocalizationManager
// the result is empty, not the key as in Localize.
std::string GameManager::ReplaceText(const std::string& name, const std::string& replace,
                                     const std::string& subject) {
    GameManager* gm = Instance.Get();
    LocalizationManager* lm = gm ? gm->LM.Get() : nullptr;
    if (!lm) return {};
    std::string text = lm->GetLocalizedValue(name);
    // An empty pattern is found at every position, so the loop below would never end.
    if (replace.empty()) return text;
    // The search goes on behind the inserted subject, so a subject that contains the pattern is
    // not replaced again: "x" with "xx" in its place turns "x" into "xx" and stops.
    for (size_t at = text.find(replace); at != std::string::npos;
         at = text.find(replace, at + subject.size())) {
        text.replace(at, replace.size(), subject);
    }
    return text;
}

// All such sounds share the single source m_RigidbodySource, so a new one cuts off the one still
// playing and moves the source to its own position.
void GameManager::PlaySoundAtPosition(std::shared_ptr<hm::AudioClip> clip, float volume,
                                      hm::Vec3 position) {
    GameManager* gm = Instance.Get();
    hm::AudioSource* source = gm ? gm->m_RigidbodySource.Get() : nullptr;
    if (!source) return;
    if (source->IsPlaying()) source->Stop();
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->GetTransform().SetPosition(position);
    source->Play();
}

// No count is kept: however many calls pause the game, a single UnPause that gets through resumes
// it.
void GameManager::Pause() {
    SetPaused(true);
}

// The dialog or menu must be hidden before this is called; while either is still up the call
// returns and the game stays paused.
void GameManager::UnPause() {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    // The pause belongs to whichever of the dialog and the menu is up: closing one leaves
    // the game paused under the other.
    if (gm->HoldsPause()) return;
    SetPaused(false);
    // A touch that began before the pause must not complete a click in the world.
    if (PlayerController::Instance) PlayerController::ResetClickTime();
}

// Reads the state from the objects themselves instead of a flag, so nothing has to be kept in step
// when the menu is opened or closed elsewhere. An unset reference counts as closed.
bool GameManager::HoldsPause() const {
    const hm::Text* dialog = m_DialogText.Get();
    const hm::RectTransform* menu = UIMenuPanel.Get();
    return (dialog && dialog->Owner().ActiveInHierarchy()) ||
           (menu && menu->Owner().ActiveInHierarchy());
}

// Stops the clock and every sound but the music and the positional source, or starts them
// again; frees the cursor for the menu in keyboard play.
void GameManager::SetPaused(bool paused) {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    hm::World& world = gm->GetWorld();
    if (gm->KeyboardControl()) {
        if (auto* input = world.TryService<hm::Input>()) input->SetCursor(paused, !paused);
    }
    SetObjectActive(gm->UIInteraction, !paused);
    for (hm::AudioSource* source : world.FindObjectsOfType<hm::AudioSource>()) {
        // Skipped in both directions, so a pause neither stops these sources nor restarts them
        // afterwards.
        if (KeepsPlaying(*source)) continue;
        if (paused) {
            source->Pause();
        } else {
            source->UnPause();
        }
    }
    // Resuming sets the scale to 1 whatever it was before the pause, so a different speed would
    // not survive one.
    world.GetTime().SetTimeScale(paused ? 0 : 1);
}

// An empty result means there is no override; ApplySettings then uses the stored language.
std::string GameManager::CommandLineLanguage() {
    GameManager* gm = Instance.Get();
    const auto* config = gm ? gm->GetWorld().TryService<const hm::AppConfig>() : nullptr;
    return config ? hm::LanguageOfLocale(config->lang) : std::string();
}

// Changes only what the LocalizationManager shows. GameSettings.lang is left alone, so a later
// SaveSettings does not store this choice.
void GameManager::SetLanguage(const std::string& lang) {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    if (LocalizationManager* lm = gm->LM.Get()) lm->SetLanguage(lang);
}

void GameManager::SetVisibleMarks() {
    GameManager* gm = Instance.Get();
    // While the marks are shown a further request is ignored, so it neither starts a second timer
    // nor extends the first.
    if (!gm || !isAvailableMarks_) return;
    gm->SetVisibleMarks(true);
    gm->StartRoutine(gm->CSetVisibleMarks());
}

// Hiding the marks at the end also makes them available again for the next request.
hm::Routine GameManager::CSetVisibleMarks() {
    co_await hm::Wait::Seconds(m_DurationVisibleMarks);
    SetVisibleMarks(false);
}

void GameManager::SetVisibleMarks(bool b) {
    // The flag says whether the marks may be asked for, so it is the opposite of their visibility.
    // It changes even when m_Tasks is unset.
    isAvailableMarks_ = !b;
    if (hm::SceneObject* tasks = m_Tasks.Get()) {
        for (TaskPointer* pointer : tasks->GetComponentsInChildren<TaskPointer>()) {
            pointer->SetVisible(b);
        }
    }
}

// Of these four menu entries only m_UINewResume is left active.
void GameManager::HideLoadAndResume() {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    SetObjectActive(gm->m_UIResume, false);
    SetObjectActive(gm->m_UILoad, false);
    SetObjectActive(gm->m_UINew, false);
    SetObjectActive(gm->m_UINewResume, true);
}

// Exchanges the resume entry for the load entry at once, but the menu itself appears only when
// CShowMenu has waited 9 seconds; until then the game runs on unpaused.
void GameManager::GameOver() {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    SetObjectActive(gm->m_UIResume, false);
    SetObjectActive(gm->m_UILoad, true);
    gm->StartRoutine(gm->CShowMenu());
}

hm::Routine GameManager::CShowMenu() {
    co_await hm::Wait::Seconds(9);
    Pause();
    // Once the panel is active HoldsPause is true, so UnPause has no effect until the menu is
    // closed.
    SetObjectActive(UIMenuPanel, true);
}

// Unlike GameOver this neither pauses nor opens the menu: it stops the player, turns off the
// player's camera and fog and clears the HUD. The menu entries are only prepared, with load in
// place of resume, for when the menu is opened.
void GameManager::GameEnd() {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->ActiveOff();
        if (hm::Camera* camera = player->PlayerCamera()) camera->Owner().SetActive(false);
        player->EnableUIButtons(false);
        PlayerController::SetFog(false);
    }
    SetObjectActive(gm->m_UIResume, false);
    SetObjectActive(gm->m_UILoad, true);
    SetObjectActive(gm->m_UIHealthBar, false);
    SetObjectActive(gm->m_UIInventory, false);
    SetButtonImageEnabled(gm->m_UIMap, false);
    hm::Log::Info("GameManager.GameEnd();");
}

void GameManager::EventShowHintText(const std::string& name) {
    ShowHintText(name, kHintSeconds, true, true);
}

void GameManager::EventShowHintTextLong(const std::string& name) {
    ShowHintText(name, kLongHintSeconds, true, true);
}

void GameManager::EventShowDialogText(const std::string& name) {
    ShowDialogText(name, true);
}

void GameManager::EventHideDialogText() {
    // A call that comes too early is ignored altogether: the dialog stays up and the game stays
    // paused, so an input meant for something else does not close a line that has just appeared.
    if (GetTime().UnscaledTime() - timeDialog < kDialogGuardSeconds) return;
    // Must come before MenuUnPause, because UnPause refuses to resume while the dialog's object is
    // still active.
    SetObjectActive(m_DialogText, false);
    MenuUnPause();
    hm::Log::Info("GameManager.EventHideDialogText();");
}

// m_TaskRed is a marker itself and is switched off directly; for the other two, the objects that
// carry a TaskPointer below them are switched off.
void GameManager::EventDisableAllTasks() {
    if (hm::SceneObject* red = m_TaskRed.Get()) red->SetActive(false);
    for (const hm::Ref<hm::SceneObject>& parent : {m_TaskGreen, m_TaskGray}) {
        hm::SceneObject* p = parent.Get();
        if (!p) continue;
        // The marks are collected as references first and switched off afterwards, so changes to
        // the hierarchy during the second loop cannot disturb the search. Each is checked again in
        // case it has gone by then.
        std::vector<hm::Ref<hm::SceneObject>> marks;
        for (TaskPointer* pointer : p->GetComponentsInChildren<TaskPointer>()) {
            marks.emplace_back(&pointer->Owner());
        }
        for (const auto& mark : marks) {
            if (hm::SceneObject* o = mark.Get()) o->SetActive(false);
        }
    }
}

void GameManager::EventGameEnd() {
    GameEnd();
}

void GameManager::EventQuit() {
    hm::Log::Info("GameManager.EventQuit();");
    if (auto* platform = GetWorld().TryService<hm::Platform>()) platform->RequestQuit();
}

void GameManager::MenuPause() {
    Pause();
}

void GameManager::MenuUnPause() {
    UnPause();
}

// The parts counter shows the number held against the length of m_Part_Transformer: 3 held and 8
// entries give "3/8". Nothing here watches the inventory, so a change in it shows only after the
// next call.
void GameManager::UpdateScore() {
    if (hm::Text* t = m_UIScore.Get()) t->text = PaddedScore(score);
    if (hm::Text* t = m_UIPart_Transformer.Get()) {
        t->text = std::to_string(InventorySystem::CountItem(m_Data_Part_Transformer)) + "/" +
                  std::to_string(m_Part_Transformer.size());
    }
}

void GameManager::EnableUIButtons(bool b) {
    SetButtonImageEnabled(m_UIMap, b);
    SetButtonImageEnabled(m_UIMenu, b);
}

void GameManager::SaveSettings() {
    GameManager* gm = Instance.Get();
    hm::Prefs* prefs = gm ? gm->GetWorld().TryService<hm::Prefs>() : nullptr;
    if (!prefs) return;
    const std::string text = GameSettings.ToJsonText();
    hm::Log::Info(text);
    prefs->SetString(kSettingsKey, text);
    // Has to follow SetString, so that the new record is part of what is written.
    prefs->Save();
}

// Ends in one of three ways: nothing stored gives the defaults and stores them, a readable record
// is used without writing anything, and a faulty one is put aside and replaced by what could be
// read. Without a Prefs service GameSettings keeps its present values.
void GameManager::LoadSettings() {
    GameManager* gm = Instance.Get();
    hm::Prefs* prefs = gm ? gm->GetWorld().TryService<hm::Prefs>() : nullptr;
    if (!prefs) return;
    std::string problem;
    const std::string text = StoredSettingsText(*prefs, problem);
    hm::Log::Info(text);
    if (text.empty()) {
        GameSettings = SGameSettings{};
        SaveSettings();
        return;
    }
    SGameSettings record;
    // A problem found by StoredSettingsText skips the parsing, so `record` keeps its defaults even
    // though `text` holds the stored number.
    if (problem.empty()) {
        std::string detail;
        switch (SGameSettings::FromJsonText(text, record, detail)) {
            case SGameSettings::ReadResult::Ok:
                break;
            case SGameSettings::ReadResult::BadMembers:
                problem =
                    "has members of the wrong type (" + detail + "); those keep their defaults";
                break;
            case SGameSettings::ReadResult::Unreadable:
                problem = "is " + detail + "; the default settings stand in";
                break;
        }
    }
    GameSettings = record;
    if (problem.empty()) return;
    // Never overwrite what could not be read without keeping it.
    hm::Log::Error(std::string("GameManager.LoadSettings: preference \"") + kSettingsKey + "\" " +
                   problem + ", and the old text is kept under \"" + kBadSettingsKey + "\".");
    // This only sets values; the Save inside SaveSettings then writes the kept text together with
    // the new record. In the other order that Save would run before the old text was put aside.
    KeepBadSettingsText(*prefs, text);
    SaveSettings();
}

// The age is a position, 0 for the newest text: age 0 gives the plain key and age 2 the same key
// with ".2" appended.
std::string GameManager::BadSettingsKey(int age) {
    return age == 0 ? std::string(kBadSettingsKey)
                    : std::string(kBadSettingsKey) + "." + std::to_string(age);
}

void GameManager::KeepBadSettingsText(hm::Prefs& prefs, const std::string& text) {
    // The same text again (a store that keeps failing the same way) is kept already.
    if (prefs.HasKey(kBadSettingsKey) && prefs.GetString(kBadSettingsKey) == text) return;
    const std::string oldest = BadSettingsKey(kBadSettingsKept - 1);
    // The warning carries the text itself, so the log still holds it after the shift below
    // overwrites its key.
    if (prefs.HasKey(oldest)) {
        hm::Log::Warning("GameManager.LoadSettings: only " + std::to_string(kBadSettingsKept) +
                         " unreadable settings texts are kept; the oldest, under \"" + oldest +
                         "\", is dropped: " + prefs.GetString(oldest));
    }
    // Moves each text one place older, starting at the old end. With three kept, 1 goes to 2 and
    // then 0 to 1, which frees 0 for the new text; the other way round the newest would be copied
    // over all the rest.
    for (int age = kBadSettingsKept - 1; age > 0; --age) {
        const std::string newer = BadSettingsKey(age - 1);
        if (prefs.HasKey(newer)) prefs.SetString(BadSettingsKey(age), prefs.GetString(newer));
    }
    prefs.SetString(kBadSettingsKey, text);
}

// Reads the record without changing it, so it can be called again after each change to
// GameSettings. Services and references that are absent are skipped, and the remaining settings
// still take effect.
void GameManager::ApplySettings() {
    GameManager* gm = Instance.Get();
    if (!gm) return;
    const SGameSettings& s = GameSettings;
    PostProcessEffect::SetBloom(s.bloom);
    if (auto* platform = gm->GetWorld().TryService<hm::Platform>()) {
        platform->SetTargetFrameRate(s.lockfps ? 30 : 360);
    }
    if (PlayerController::Instance) PlayerController::SetFog(s.fog);
    PlayerController::SetFieldOfView(s.fov);
    // Noise before IsOn: the overlay ends up shown exactly when post-processing is off.
    PostProcessEffect::SetNoise(s.noise);
    PostProcessEffect::SetAntiAliasing(s.antialiasing);
    PostProcessEffect::SetIsOn(s.postprocess);
    PostProcessEffect::SetGamma(s.gamma);
    if (auto* quality = gm->GetWorld().TryService<hm::QualitySettings>())
        quality->SetShadowQuality(s.quality);
    if (UILook* look = gm->m_MouseLook.Get()) look->SetSensitivity(s.mouse);
    if (hm::AudioMixer* mixer = gm->m_AudioMixer.get()) {
        mixer->SetFloat("VolumeMusic", s.music);
        mixer->SetFloat("VolumeEffects", s.effects);
    }
    // --lang shows that language for this run; the stored choice is left as it is.
    const std::string commandLine = CommandLineLanguage();
    // Overrides the language Start set earlier; a non-empty command-line choice wins over s.lang.
    SetLanguage(commandLine.empty() ? s.lang : commandLine);
    // A static member, so it is set even when m_MouseLook is unset.
    UILook::InvertY = s.invertmousey;
}

}  // namespace game
