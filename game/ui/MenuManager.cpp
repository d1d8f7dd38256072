/*
 * Connects the settings controls with GameManager::GameSettings in both directions. UpdateMenu
 * copies the settings into the controls; each EventSet handler reads its control, writes the
 * field, applies it where there is something to apply and stamps timeSave. OnGUI watches that
 * stamp and saves after a quiet period, so a run of changes leads to one save. Filling the
 * controls can fire the same handlers, which is why UpdateMenu clears the stamp at its end.
 */
#include "game/ui/MenuManager.h"

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/data/ProjectSettings.h"
#include "engine/host/Platform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/PlayerController.h"
#include "game/rendering/PostProcessEffect.h"

namespace game {
namespace {

// Shows or hides the object that carries the toggle; the on/off value is untouched.
void ShowObject(const hm::Ref<hm::Toggle>& toggle, bool shown) {
    if (hm::Toggle* t = toggle.Get()) t->Owner().SetActive(shown);
}

// An unassigned control is skipped here and in SetSlider, so a layout may leave controls out.
void SetToggle(const hm::Ref<hm::Toggle>& toggle, bool on) {
    if (hm::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

void SetSlider(const hm::Ref<hm::Slider>& slider, float value) {
    if (hm::Slider* s = slider.Get()) s->SetValue(value);
}

}  // namespace

HM_REGISTER_TYPE(MenuManager)

void MenuManager::Reflect(hm::TypeBuilder<MenuManager>& type) {
    type.Describe(
        "The settings screen: shows the settings, applies each change at once and stores "
        "them 0.5 s after the last change.");
    type.Field("m_MouseLook", &MenuManager::m_MouseLook, "Look pad whose sensitivity it sets");
    type.Field("m_GammaBlackOut", &MenuManager::m_GammaBlackOut, "Gamma preview swatch");
    type.Field("m_Gamma", &MenuManager::m_Gamma, "Gamma slider");
    type.Field("m_Sensitivity", &MenuManager::m_Sensitivity, "Look sensitivity slider");
    type.Field("m_Music", &MenuManager::m_Music, "Music volume slider, mixer units (dB)");
    type.Field("m_Effects", &MenuManager::m_Effects, "Effects volume slider, mixer units (dB)");
    type.Field("m_PostProcess", &MenuManager::m_PostProcess, "Post-processing toggle");
    type.Field("m_AntiAliasing", &MenuManager::m_AntiAliasing, "Anti-aliasing toggle");
    type.Field("m_Noise", &MenuManager::m_Noise, "Noise effect toggle");
    type.Field("m_Fog", &MenuManager::m_Fog, "Fog toggle");
    type.Field("m_LockFPS", &MenuManager::m_LockFPS, "Frame rate locked to 30");
    type.Field("m_Bloom", &MenuManager::m_Bloom, "Bloom toggle");
    type.Field("m_InvertY", &MenuManager::m_InvertY, "Inverted vertical look; keyboard mode only");
    type.Field("m_JoyType", &MenuManager::m_JoyType, "Second gamepad layout; keyboard mode only");
    type.Field("m_AudioMixer", &MenuManager::m_AudioMixer,
               "Mixer with \"VolumeMusic\" and \"VolumeEffects\"");
    type.Field("m_Texts", &MenuManager::m_Texts,
               "Labels; each one's designed text is its language key");
    type.State("IsReady", &MenuManager::IsReady, "The labels' keys are recorded");
    type.State("timeSave", &MenuManager::timeSave,
               "Unscaled time of the last unsaved change, s; 0 = saved");
    type.Operation("EventSetLanguage", &MenuManager::EventSetLanguage, "Language code");
    type.Operation("EventSetInvertY", &MenuManager::EventSetInvertY);
    type.Operation("EventSetJoyType", &MenuManager::EventSetJoyType);
    type.Operation("EventSetBloom", &MenuManager::EventSetBloom);
    type.Operation("EventSetLockFPS", &MenuManager::EventSetLockFPS);
    type.Operation("EventSetFog", &MenuManager::EventSetFog);
    type.Operation("EventSetNoise", &MenuManager::EventSetNoise);
    type.Operation("EventSetAntiAliasing", &MenuManager::EventSetAntiAliasing);
    type.Operation("EventSetPostProcess", &MenuManager::EventSetPostProcess);
    type.Operation("EventSetGamma", &MenuManager::EventSetGamma);
    type.Operation("EventSetSensitivity", &MenuManager::EventSetSensitivity);
    type.Operation("EventSetMusic", &MenuManager::EventSetMusic);
    type.Operation("EventSetEffects", &MenuManager::EventSetEffects);
    type.Operation("UpdateMenu", &MenuManager::UpdateMenu);
    type.Operation("RateUs", &MenuManager::RateUs, "Opens the game's store page");
}

// Unscaled time keeps advancing while the game's time scale is 0, so a change made in a paused
// game is still saved.
float MenuManager::Now() const {
    return static_cast<float>(GetWorld().GetTime().UnscaledTimeAsDouble());
}

// Each change restarts the delay. With changes at 10.0 s and 10.3 s and a delay of 0.5 s, the save
// comes after 10.8 s, not 10.5 s.
void MenuManager::MarkChanged() {
    timeSave = Now();
}

// The keys are recorded before CheckDeviceLang, because that may set a language and so overwrite
// the label texts the keys are read from.
void MenuManager::OnEnable() {
    if (!IsReady) {
        for (size_t i = 0; i < m_Texts.size(); ++i) {
            // Keys are stored by position in m_Texts, so the order of that list must not change
            // afterwards. An empty slot gets no entry but still uses up its index.
            if (const hm::Text* t = m_Texts[i].Get())
                textsDictionary[static_cast<int32_t>(i)] = t->text;
        }
        IsReady = true;
    }
    CheckDeviceLang();
    // When the settings are not ready yet, filling the controls is put off to the routine below.
    if (GameManager::IsReady()) {
        UpdateMenu();
    } else {
        StartRoutine(CUpdateMenu());
    }
    timeSave = 0;
}

// The controls keep their previous state for these 0.3 seconds.
hm::Routine MenuManager::CUpdateMenu() {
    co_await hm::Wait::Seconds(0.3f);
    UpdateMenu();
}

// Polls for a pending change. Setting the stamp back to 0 after saving marks the settings as
// stored, so the same change is not written again on the next call.
void MenuManager::OnGUI() {
    if (timeSave > kEarliestSave && Now() - timeSave > kSaveDelay) {
        hm::Log::Info("MenuManager.GameManager.SaveSettings();");
        GameManager::SaveSettings();
        timeSave = 0;
    }
}

// The language is switched before the labels are looked up; the other way round they would be
// filled from the previous language.
void MenuManager::EventSetLanguage(const std::string& lang) {
    GameManager::GameSettings.lang = lang;
    GameManager::SetLanguage(lang);
    UpdateTranslation();
    MarkChanged();
}

void MenuManager::EventSetInvertY() {
    if (!m_InvertY) return;
    GameManager::GameSettings.invertmousey = m_InvertY->IsOn();
    // This is a static setting, so it takes effect without a reference to the look pad.
    UILook::InvertY = GameManager::GameSettings.invertmousey;
    MarkChanged();
}

// The layout is stored as a number, 1 for on and 0 for off. UpdateMenu compares with 1, so any
// other value shows as off.
void MenuManager::EventSetJoyType() {
    if (!m_JoyType) return;
    GameManager::GameSettings.joytype = m_JoyType->IsOn() ? 1 : 0;
    MarkChanged();
}

// As in the other handlers, a missing control returns early, leaving the setting as it was and no
// save pending.
void MenuManager::EventSetBloom() {
    if (!m_Bloom) return;
    GameManager::GameSettings.bloom = m_Bloom->IsOn();
    PostProcessEffect::SetBloom(GameManager::GameSettings.bloom);
    MarkChanged();
}

void MenuManager::EventSetLockFPS() {
    if (!m_LockFPS) return;
    GameManager::GameSettings.lockfps = m_LockFPS->IsOn();
    // Without a platform service the choice is still recorded and saved; only the immediate change
    // of frame rate is left out.
    if (auto* platform = GetWorld().TryService<hm::Platform>()) {
        platform->SetTargetFrameRate(GameManager::GameSettings.lockfps ? kLockedFrameRate
                                                                       : kFreeFrameRate);
    }
    MarkChanged();
}

void MenuManager::EventSetFog() {
    if (!m_Fog) return;
    GameManager::GameSettings.fog = m_Fog->IsOn();
    // The fog is applied only while a player exists; otherwise just the setting changes.
    if (PlayerController::Instance) PlayerController::SetFog(GameManager::GameSettings.fog);
    MarkChanged();
}

void MenuManager::EventSetNoise() {
    if (!m_Noise) return;
    GameManager::GameSettings.noise = m_Noise->IsOn();
    PostProcessEffect::SetNoise(GameManager::GameSettings.noise);
    MarkChanged();
}

void MenuManager::EventSetAntiAliasing() {
    if (!m_AntiAliasing) return;
    GameManager::GameSettings.antialiasing = m_AntiAliasing->IsOn();
    PostProcessEffect::SetAntiAliasing(GameManager::GameSettings.antialiasing);
    MarkChanged();
}

void MenuManager::EventSetPostProcess() {
    if (!m_PostProcess) return;
    GameManager::GameSettings.postprocess = m_PostProcess->IsOn();
    PostProcessEffect::SetIsOn(GameManager::GameSettings.postprocess);
    MarkChanged();
}

// The field must be written before UpdateGammaColor, which reads the gamma from the settings and
// not from the slider.
void MenuManager::EventSetGamma() {
    if (!m_Gamma) return;
    GameManager::GameSettings.gamma = m_Gamma->Value();
    PostProcessEffect::SetGamma(GameManager::GameSettings.gamma);
    UpdateGammaColor();
    MarkChanged();
}

void MenuManager::EventSetSensitivity() {
    if (!m_Sensitivity) return;
    GameManager::GameSettings.mouse = m_Sensitivity->Value();
    if (UILook* look = m_MouseLook.Get()) look->SetSensitivity(GameManager::GameSettings.mouse);
    MarkChanged();
}

void MenuManager::EventSetMusic() {
    if (!m_Music) return;
    GameManager::GameSettings.music = m_Music->Value();
    // The slider already works in the mixer's decibels, so its value is passed on unconverted. The
    // parameter name must match the one in the mixer.
    if (m_AudioMixer) m_AudioMixer->SetFloat("VolumeMusic", GameManager::GameSettings.music);
    MarkChanged();
}

void MenuManager::EventSetEffects() {
    if (!m_Effects) return;
    GameManager::GameSettings.effects = m_Effects->Value();
    if (m_AudioMixer) m_AudioMixer->SetFloat("VolumeEffects", GameManager::GameSettings.effects);
    MarkChanged();
}

void MenuManager::UpdateGammaColor() {
    hm::Image* swatch = m_GammaBlackOut.Get();
    if (!swatch) return;
    // Higher gamma gives a darker swatch: 0 gives a gray of 0.5, 0.5 gives 0.25, and 1 gives
    // black. A gamma of -1 would give white.
    const float g = (1 - GameManager::GameSettings.gamma) * 0.5f;
    swatch->color = {g, g, g, 1};
}

// Without recorded keys or a localization manager the labels keep their current text.
void MenuManager::UpdateTranslation() {
    if (textsDictionary.empty()) return;
    LocalizationManager* lm = LocalizationManager::Instance.Get();
    if (!lm) return;
    for (size_t i = 0; i < m_Texts.size(); ++i) {
        hm::Text* t = m_Texts[i].Get();
        if (!t) continue;
        const auto key = textsDictionary.find(static_cast<int32_t>(i));
        if (key != textsDictionary.end()) t->text = lm->GetLocalizedValue(key->second);
    }
}

void MenuManager::UpdateMenu() {
    UpdateTranslation();
    const SGameSettings& s = GameManager::GameSettings;
    // Copied first: each toggle's handler writes its own field back as it is set.
    const SGameSettings shown = s;
    SetToggle(m_Bloom, shown.bloom);
    SetToggle(m_LockFPS, shown.lockfps);
    SetToggle(m_Fog, shown.fog);
    SetToggle(m_Noise, shown.noise);
    SetToggle(m_AntiAliasing, shown.antialiasing);
    SetToggle(m_PostProcess, shown.postprocess);
    SetToggle(m_InvertY, shown.invertmousey);
    // The stored number is turned back into an on/off state, the reverse of EventSetJoyType.
    SetToggle(m_JoyType, shown.joytype == 1);
    SetSlider(m_Gamma, shown.gamma);
    SetSlider(m_Sensitivity, shown.mouse);
    SetSlider(m_Music, shown.music);
    SetSlider(m_Effects, shown.effects);
    const GameManager* gm = GameManager::Instance.Get();
    // A missing GameManager counts as no keyboard control, which hides both toggles. Their values
    // were set above all the same.
    const bool keyboard = gm && gm->KeyboardControl();
    ShowObject(m_InvertY, keyboard);
    ShowObject(m_JoyType, keyboard);
    // Called directly so that the swatch matches the settings even when there is no gamma slider
    // to trigger it.
    UpdateGammaColor();
    // Drops the stamps left by handlers that ran while the controls were being filled; showing
    // stored values is not a change to save.
    timeSave = 0;
}

// Accepts only the listed codes: "pt" comes back unchanged, while "it" falls through to "en".
std::string MenuManager::GameLanguageOf(const std::string& systemLanguage) {
    const std::string code = hm::LanguageOfLocale(systemLanguage);
    for (const char* known : {"fr", "de", "pt", "ru", "es", "tr"}) {
        if (code == known) return code;
    }
    return "en";
}

// Runs to the end once per stored preferences: the key set last makes later openings return early,
// so the device language does not replace one the player has picked. Without preferences nothing
// is chosen, as the check could not be remembered.
void MenuManager::CheckDeviceLang() {
    hm::Prefs* prefs = GetWorld().TryService<hm::Prefs>();
    if (!prefs || prefs->HasKey(kLangCheckKey)) return;
    const auto* device = GetWorld().TryService<hm::DeviceServices>();
    // Takes the same path as a choice in the menu, so the setting, the active language and the
    // labels change together. Without device services it falls back to English.
    EventSetLanguage(GameLanguageOf(device ? device->SystemLanguage() : "en"));
    prefs->SetInt(kLangCheckKey, 1);
}

bool MenuManager::RateUs() {
    const auto* project = GetWorld().TryService<const hm::ProjectSettings>();
    const hm::Json* store = project ? &project->Section("store") : nullptr;
    // The order of the tests matters: the page is read only once the section is known to be an
    // object that contains it, and its type is checked before it is used as a string.
    if (!store || !store->is_object() || !store->contains("page") ||
        !(*store)["page"].is_string()) {
        hm::Log::Error(
            "MenuManager.RateUs: data/project.json has no store page "
            "(\"store\": {\"page\": ADDRESS}); nothing is opened");
        return false;
    }
    auto* device = GetWorld().TryService<hm::DeviceServices>();
    // The result is false without device services, and otherwise whatever OpenURL reports.
    return device && device->OpenURL((*store)["page"].get<std::string>());
}

}  // namespace game
