#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/data/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/player/UILook.h"

namespace game {

// The settings screen. Its toggles and sliders show the settings record
// (GameManager::GameSettings); each change is written to the record and applied at once
// to the part of the game it concerns, and the record is stored half a second after the
// last change. It translates its own labels (each label's designed text is its language
// key), picks the language from the device once per installation ("langCheck") and opens
// the game's store page (project.json "store": {"page": ADDRESS}).
class MenuManager : public hm::Component {
public:
    hm::Ref<UILook> m_MouseLook;
    hm::Ref<hm::Image> m_GammaBlackOut;
    hm::Ref<hm::Slider> m_Gamma;
    hm::Ref<hm::Slider> m_Sensitivity;
    hm::Ref<hm::Slider> m_Music;    // mixer units (dB)
    hm::Ref<hm::Slider> m_Effects;  // mixer units (dB)
    hm::Ref<hm::Toggle> m_PostProcess;
    hm::Ref<hm::Toggle> m_AntiAliasing;
    hm::Ref<hm::Toggle> m_Noise;
    hm::Ref<hm::Toggle> m_Fog;
    hm::Ref<hm::Toggle> m_LockFPS;
    hm::Ref<hm::Toggle> m_Bloom;
    hm::Ref<hm::Toggle> m_InvertY;
    hm::Ref<hm::Toggle> m_JoyType;
    std::shared_ptr<hm::AudioMixer> m_AudioMixer;
    std::vector<hm::Ref<hm::Text>> m_Texts;

    // The key of each label, by the label's place in m_Texts (its identity in this menu).
    std::map<int32_t, std::string> textsDictionary;
    bool IsReady = false;
    // Unscaled time of the last unsaved change; 0 = nothing to save.
    float timeSave = 0;

    // Seconds after the last change before the settings are stored.
    static constexpr float kSaveDelay = 0.5f;
    // Changes made before this much unscaled time has passed are never stored by the delay.
    static constexpr float kEarliestSave = 1;
    // Frame-rate targets of the menu's toggle.
    static constexpr int kLockedFrameRate = 30;
    static constexpr int kFreeFrameRate = 120;
    // Preference key of the once-per-installation language choice.
    static constexpr const char* kLangCheckKey = "langCheck";

    void OnEnable() override;
    void OnGUI() override;

    void EventSetLanguage(const std::string& lang);
    void EventSetInvertY();
    void EventSetJoyType();
    void EventSetBloom();
    void EventSetLockFPS();
    void EventSetFog();
    void EventSetNoise();
    void EventSetAntiAliasing();
    void EventSetPostProcess();
    void EventSetGamma();
    void EventSetSensitivity();
    void EventSetMusic();
    void EventSetEffects();

    // The swatch's colour: g = (1 - gamma) x 0.5, (g, g, g, 1).
    void UpdateGammaColor();
    void UpdateTranslation();
    // Shows the settings record in the controls.
    void UpdateMenu();
    void CheckDeviceLang();
    // Opens the store page; false when none is set or it could not be opened.
    bool RateUs();
    // Counts a change of the record: it is stored kSaveDelay after the last one.
    void MarkChanged();

    // The language code of a device language ("de_AT" or "de"): one of the game's, else "en".
    static std::string GameLanguageOf(const std::string& systemLanguage);

    static void Reflect(hm::TypeBuilder<MenuManager>& type);

private:
    hm::Routine CUpdateMenu();
    float Now() const;
};

}  // namespace game
