// The settings screen: each change applied at once and stored once, 0.5 s after the last;
// the controls showing the record; the keyboard-only toggles; the gamma swatch; the device
// language once per installation; translated labels; and the small menu helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/host/Platform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/player/UILook.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SafeArea.h"
#include "support/engine/TestApp.h"
#include "tests/game/core/GameCoreScene.h"

namespace game {
namespace {

using hm::Json;
using hm::test::TestApp;
using test::GameCoreScene;

// The tests count this log line to learn how often the settings were stored, so it must match the
// logged text exactly.
constexpr const char* kSaveLine = "MenuManager.GameManager.SaveSettings();";

// Without a component the key is left out altogether, and the reference names the object itself.
Json Ref(const std::string& path, const char* component = nullptr) {
    Json r{{"object", path}};
    if (component) r["component"] = component;
    return r;
}

// Builds a listener list with one entry, aimed at the MenuManager on the settings panel. A
// control's change event thereby calls the named setter, so tests drive the menu through its
// controls.
Json Call(const char* operation) {
    return Json::array(
        {{{"object", "Menu/Settings"}, {"component", "MenuManager"}, {"call", operation}}});
}

// The setter is wired to onValueChanged, so SetIsOn in a test takes the same path as a change made
// on the screen.
Json ToggleEntry(const char* name, const char* setter) {
    return {{"name", name},
            {"components",
             {{{"type", "Image"}}, {{"type", "Toggle"}, {"onValueChanged", Call(setter)}}}}};
}

Json SliderEntry(const char* name, const char* setter, float lo, float hi) {
    return {{"name", name},
            {"components",
             {{{"type", "Image"}},
              {{"type", "Slider"},
               {"minValue", lo},
               {"maxValue", hi},
               {"onValueChanged", Call(setter)}}}}};
}

// The game core scene with a closed settings panel ("Menu/Settings") holding every control,
// a swatch, one label keyed "menu_settings" and a look pad.
Json MenuScene() {
    // Holds only the references that are not controls; the loops below add one field per toggle
    // and slider before the component goes into the panel.
    Json menu{{"type", "MenuManager"},
              {"m_MouseLook", Ref("LookCanvas/Look", "UILook")},
              {"m_GammaBlackOut", Ref("Menu/Settings/Swatch", "Image")},
              {"m_AudioMixer", {{"asset", "audio/main.mixer"}}},
              {"m_Texts", {Ref("Menu/Settings/Title", "Text")}}};
    // Each row ties a MenuManager field to the operation its toggle calls. A new toggle needs only
    // a row here, since both the reference and the object are made from it.
    const struct {
        const char* field;
        const char* setter;
    } toggles[] = {{"m_PostProcess", "EventSetPostProcess"},
                   {"m_AntiAliasing", "EventSetAntiAliasing"},
                   {"m_Noise", "EventSetNoise"},
                   {"m_Fog", "EventSetFog"},
                   {"m_LockFPS", "EventSetLockFPS"},
                   {"m_Bloom", "EventSetBloom"},
                   {"m_InvertY", "EventSetInvertY"},
                   {"m_JoyType", "EventSetJoyType"}};
    Json children = Json::array();
    for (const auto& t : toggles) {
        // Dropping the two characters "m_" gives the object's name: "m_Fog" becomes "Fog", found
        // at "Menu/Settings/Fog". The tests' Control() calls rely on these names.
        const std::string name = std::string(t.field).substr(2);
        menu[t.field] = Ref("Menu/Settings/" + name, "Toggle");
        children.push_back(ToggleEntry(name.c_str(), t.setter));
    }
    // The ranges must contain every value the tests set, such as -25 for Music, 2.5 for
    // Sensitivity and -1 for Gamma in the record.
    const struct {
        const char* field;
        const char* setter;
        float lo, hi;
    } sliders[] = {{"m_Gamma", "EventSetGamma", -1, 1},
                   {"m_Sensitivity", "EventSetSensitivity", 0.1f, 5},
                   {"m_Music", "EventSetMusic", -40, 0},
                   {"m_Effects", "EventSetEffects", -40, 0}};
    for (const auto& s : sliders) {
        const std::string name = std::string(s.field).substr(2);
        menu[s.field] = Ref("Menu/Settings/" + name, "Slider");
        children.push_back(SliderEntry(name.c_str(), s.setter, s.lo, s.hi));
    }
    children.push_back({{"name", "Swatch"}, {"components", {{{"type", "Image"}}}}});
    children.push_back(
        {{"name", "Title"}, {"components", {{{"type", "Text"}, {"text", "menu_settings"}}}}});
    // Inactive at first, so the menu is not enabled until a test calls Open(). That leaves room to
    // prepare the record, the preferences and the keyboard mode.
    Json settings{{"name", "Settings"},
                  {"active", false},
                  {"components", {{{"type", "RectTransform"}}, menu}},
                  {"children", children}};
    Json canvas{{"name", "Menu"}, {"components", {{{"type", "Canvas"}}}}, {"children", {settings}}};
    Json look{{"name", "Look"}, {"components", {{{"type", "Image"}}, {{"type", "UILook"}}}}};
    Json lookCanvas{
        {"name", "LookCanvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {look}}};
    return GameCoreScene({}, Json::array({canvas, lookCanvas}));
}

// Everything the menu tests start from: a fresh settings record, the device language
// named by the environment (no --lang), and "langCheck" stored unless `firstRun`.
struct MenuApp {
    // The order matters: the static record and the locale are set before the app is built, while
    // the preferences belong to the app and can only be written after it. All of this happens
    // before the panel first opens.
    explicit MenuApp(bool firstRun = false, const char* deviceLanguage = "en_GB.UTF-8") {
        // The record and InvertY are static and outlive an app, so without this reset one test's
        // changes would show up in the next.
        GameManager::GameSettings = SGameSettings{};
        UILook::InvertY = false;
        setenv("LC_ALL", deviceLanguage, 1);
        app = std::make_unique<TestApp>(MenuScene());
        if (!firstRun) app->GetPrefs().SetInt(MenuManager::kLangCheckKey, 1);
    }
    // The body runs before the members are destroyed, so the variable is already unset while the
    // app shuts down.
    ~MenuApp() { unsetenv("LC_ALL"); }
    void Open() { app->Find("Menu/Settings")->SetActive(true); }
    MenuManager& Menu() { return *app->Get<MenuManager>("Menu/Settings"); }
    // The name must be a child of the settings panel that carries a T, because the result is
    // dereferenced at once.
    template <class T>
    T& Control(const char* name) {
        return *app->Get<T>(std::string("Menu/Settings/") + name);
    }
    std::unique_ptr<TestApp> app;
};

// The changes fall at about 0, 0.2 and 0.4 s. If the delay ran from the first one, the save would
// come some 0.1 s after the last and the check at 0.45 s would already count it.
TEST(MenuManager, ThreeChangesWithinHalfASecondAreStoredOnceHalfASecondAfterTheLast) {
    MenuApp m;
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    m.app->RunFor(1.5);  // past the first second, when no change is stored
    m.Open();
    m.app->Frame();
    m.Control<hm::Slider>("Music").SetValue(-20);
    m.app->RunFor(0.2);
    m.Control<hm::Slider>("Sensitivity").SetValue(2.5f);
    m.app->RunFor(0.2);
    m.Control<hm::Toggle>("Fog").SetIsOn(false);
    const double last = m.app->Now();
    // The checks at 0.45 and 0.55 s bracket the 0.5 s delay, leaving room for the save to fall on
    // a frame boundary.
    m.app->RunUntil([&] { return m.app->Now() >= last + 0.45; }, 1);
    EXPECT_EQ(m.app->Log().Count(kSaveLine), 0) << "0.45 s after the last change";
    m.app->RunUntil([&] { return m.app->Now() >= last + 0.55; }, 1);
    EXPECT_EQ(m.app->Log().Count(kSaveLine), 1) << "0.55 s after the last change";
    // Three times the delay passes without another change, so a save that repeated itself would be
    // counted here.
    m.app->RunFor(1.5);
    EXPECT_EQ(m.app->Log().Count(kSaveLine), 1);
    // The stored text is read back into a separate record. Comparing GameManager::GameSettings
    // instead would only show what is in memory.
    SGameSettings stored;
    std::string detail;
    ASSERT_EQ(
        SGameSettings::FromJsonText(m.app->GetPrefs().GetString("GameSettings"), stored, detail),
        SGameSettings::ReadResult::Ok);
    EXPECT_EQ(stored.music, -20);
    EXPECT_EQ(stored.mouse, 2.5f);
    EXPECT_FALSE(stored.fog);
}

// The change comes about 0.3 s after the start and the wait then runs well past the half-second
// delay, so a save that was merely late would be caught.
TEST(MenuManager, AChangeInTheFirstSecondIsNotStoredByTheDelay) {
    MenuApp m;
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    m.Open();
    m.app->RunFor(0.3);
    m.Control<hm::Slider>("Effects").SetValue(-10);
    m.app->RunFor(2);
    EXPECT_EQ(m.app->Log().Count(kSaveLine), 0);
    EXPECT_EQ(GameManager::GameSettings.effects, -10) << "the record has it all the same";
}

// Each case changes one control and checks its effect with no frame in between, so an effect
// applied only on the next update would fail.
TEST(MenuManager, EachControlIsAppliedAtOnce) {
    const struct {
        const char* what;
        std::function<void(MenuApp&)> change;
        // The checks return void, as ASSERT_TRUE requires. A failed ASSERT leaves only its lambda,
        // and the loop goes on with the remaining cases.
        std::function<void(MenuApp&)> check;
    } cases[] = {
        {"music", [](MenuApp& m) { m.Control<hm::Slider>("Music").SetValue(-25); },
         [](MenuApp& m) {
             float db = 0;
             ASSERT_TRUE(m.Menu().m_AudioMixer->GetFloat("VolumeMusic", db));
             EXPECT_EQ(db, -25);
             EXPECT_EQ(GameManager::GameSettings.music, -25);
         }},
        {"effects", [](MenuApp& m) { m.Control<hm::Slider>("Effects").SetValue(-3); },
         [](MenuApp& m) {
             float db = 0;
             ASSERT_TRUE(m.Menu().m_AudioMixer->GetFloat("VolumeEffects", db));
             EXPECT_EQ(db, -3);
         }},
        {"sensitivity", [](MenuApp& m) { m.Control<hm::Slider>("Sensitivity").SetValue(3); },
         [](MenuApp& m) {
             EXPECT_EQ(m.app->Get<UILook>("LookCanvas/Look")->m_Sensitivity, 3);
             EXPECT_EQ(GameManager::GameSettings.mouse, 3);
         }},
        {"lock on", [](MenuApp& m) { m.Control<hm::Toggle>("LockFPS").SetIsOn(true); },
         [](MenuApp& m) { EXPECT_EQ(m.app->App().GetPlatform().TargetFrameRate(), 30); }},
        {"lock off",
         [](MenuApp& m) {
             // Switched on first, so that switching off is a real change whatever state the toggle
             // opened in.
             m.Control<hm::Toggle>("LockFPS").SetIsOn(true);
             m.Control<hm::Toggle>("LockFPS").SetIsOn(false);
         },
         [](MenuApp& m) {
             EXPECT_EQ(m.app->App().GetPlatform().TargetFrameRate(), 120);
             EXPECT_FALSE(GameManager::GameSettings.lockfps);
         }},
        {"invert", [](MenuApp& m) { m.Control<hm::Toggle>("InvertY").SetIsOn(true); },
         [](MenuApp&) {
             EXPECT_TRUE(UILook::InvertY);
             EXPECT_TRUE(GameManager::GameSettings.invertmousey);
         }},
        {"pad layout", [](MenuApp& m) { m.Control<hm::Toggle>("JoyType").SetIsOn(true); },
         [](MenuApp&) { EXPECT_EQ(GameManager::GameSettings.joytype, 1); }},
        {"bloom off", [](MenuApp& m) { m.Control<hm::Toggle>("Bloom").SetIsOn(false); },
         [](MenuApp&) { EXPECT_FALSE(GameManager::GameSettings.bloom); }},
        {"noise off", [](MenuApp& m) { m.Control<hm::Toggle>("Noise").SetIsOn(false); },
         [](MenuApp&) { EXPECT_FALSE(GameManager::GameSettings.noise); }},
        {"anti-aliasing off",
         [](MenuApp& m) { m.Control<hm::Toggle>("AntiAliasing").SetIsOn(false); },
         [](MenuApp&) { EXPECT_FALSE(GameManager::GameSettings.antialiasing); }},
        {"post-process off",
         [](MenuApp& m) { m.Control<hm::Toggle>("PostProcess").SetIsOn(false); },
         [](MenuApp&) { EXPECT_FALSE(GameManager::GameSettings.postprocess); }},
        {"gamma 0.4", [](MenuApp& m) { m.Control<hm::Slider>("Gamma").SetValue(0.4f); },
         [](MenuApp& m) {
             const hm::Color c = m.Control<hm::Image>("Swatch").color;
             // The expected greys fit (1 - gamma) / 2: a gamma of 0.4 gives 0.3, and the opening
             // test expects 1 for -1. The tolerance absorbs float rounding.
             EXPECT_NEAR(c.r, 0.3f, 1e-6);
             EXPECT_NEAR(c.g, 0.3f, 1e-6);
             EXPECT_NEAR(c.b, 0.3f, 1e-6);
             EXPECT_EQ(c.a, 1);
             EXPECT_EQ(GameManager::GameSettings.gamma, 0.4f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app for each case resets the record and the static flags, so no case sees the
        // change of the one before.
        MenuApp m;
        ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
        m.app->Frame();
        // Keyboard mode, so that the keyboard-only toggles are shown.
        GameManager::Instance->SetKeyboardControl(true);
        m.Open();
        m.app->Frame();
        c.change(m);
        c.check(m);
        // A time above zero in timeSave means that a save is pending; zero means none. This is
        // read before another frame can carry the save out.
        EXPECT_GT(m.Menu().timeSave, 0) << "a save is due";
    }
}

// Setting the controls from the record can raise their change events, each of which would schedule
// a save. Opening the screen must not end in storing what was just read.
TEST(MenuManager, OpeningShowsTheRecordAndDropsTheSaveItsControlsScheduled) {
    MenuApp m;
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    // Changes in the first second are not stored by the delay, so opening the panel earlier would
    // make the missing save at the end prove nothing.
    m.app->RunFor(1.5);
    SGameSettings& s = GameManager::GameSettings;
    // Written straight into the record while the panel is closed, so no setter runs and the
    // controls can learn the values only by opening.
    s.fog = false;
    s.lockfps = true;
    s.joytype = 1;
    s.music = -30;
    s.mouse = 2;
    s.gamma = -1;
    m.Open();
    m.app->Frame();
    EXPECT_FALSE(m.Control<hm::Toggle>("Fog").IsOn());
    EXPECT_TRUE(m.Control<hm::Toggle>("LockFPS").IsOn());
    EXPECT_TRUE(m.Control<hm::Toggle>("JoyType").IsOn());
    // Bloom was not touched above, so it shows the value of a fresh record.
    EXPECT_TRUE(m.Control<hm::Toggle>("Bloom").IsOn());
    EXPECT_EQ(m.Control<hm::Slider>("Music").Value(), -30);
    EXPECT_EQ(m.Control<hm::Slider>("Sensitivity").Value(), 2);
    EXPECT_EQ(m.Control<hm::Image>("Swatch").color.r, 1) << "gamma -1 is white";
    EXPECT_EQ(m.Menu().timeSave, 0);
    // Twice the save delay, long enough for a save that had survived the opening to reach the log.
    m.app->RunFor(1);
    EXPECT_EQ(m.app->Log().Count(kSaveLine), 0);
}

TEST(MenuManager, InvertAndPadLayoutTogglesShowOnlyInKeyboardMode) {
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "touch");
        MenuApp m;
        ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
        m.app->Frame();
        // The mode is set before the panel opens, and the toggles are checked one frame after
        // that.
        GameManager::Instance->SetKeyboardControl(keyboard);
        m.Open();
        m.app->Frame();
        EXPECT_EQ(m.app->Find("Menu/Settings/InvertY")->ActiveSelf(), keyboard);
        EXPECT_EQ(m.app->Find("Menu/Settings/JoyType")->ActiveSelf(), keyboard);
        // Fog is the control case: it stays visible in both modes, so a panel that hid all its
        // toggles would not pass for touch.
        EXPECT_TRUE(m.app->Find("Menu/Settings/Fog")->ActiveSelf());
    }
}

// The missing "langCheck" key marks a first run. Opening the screen then takes the device's
// language and writes the key, which keeps later openings from overriding the player's choice.
TEST(MenuManager, AGermanDeviceWithoutLangCheckSwitchesToGermanOnce) {
    MenuApp m(/*firstRun=*/true, "de_DE.UTF-8");
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    m.app->Frame();
    // Starting the app must not write the key by itself; otherwise the 1 found below would not
    // show that opening the menu stored it.
    ASSERT_FALSE(m.app->GetPrefs().HasKey(MenuManager::kLangCheckKey));
    m.Open();
    m.app->Frame();
    EXPECT_EQ(GameManager::GameSettings.lang, "de");
    EXPECT_EQ(LocalizationManager::Instance->language, "de");
    EXPECT_EQ(m.app->GetPrefs().GetInt(MenuManager::kLangCheckKey), 1);
    EXPECT_EQ(m.Menu().timeSave, 0) << "the enabling drops the save the choice scheduled";
    // The label's key, translated.
    EXPECT_EQ(m.Control<hm::Text>("Title").text,
              LocalizationManager::Instance->GetLocalizedValue("menu_settings"));
    // If the lookup handed back the key, the comparison above would hold with nothing translated.
    EXPECT_NE(m.Control<hm::Text>("Title").text, "menu_settings");
    // The player picks English; the next opening detects nothing.
    m.Menu().EventSetLanguage("en");
    // LC_ALL still names German, so a second detection on reopening would turn the language back
    // to "de" and fail the check below.
    m.app->Find("Menu/Settings")->SetActive(false);
    m.Open();
    m.app->Frame();
    EXPECT_EQ(GameManager::GameSettings.lang, "en");
}

// Territory and encoding do not matter: "pt_BR.UTF-8" gives "pt", and a bare "de" works too.
// Languages outside the game's set, the "C" locale and an empty name fall back to "en".
TEST(MenuManager, DeviceLanguagesMapToTheGamesLanguages) {
    const struct {
        const char* device;
        const char* code;
    } cases[] = {{"fr_CA", "fr"}, {"de", "de"},    {"pt_BR.UTF-8", "pt"}, {"ru_RU", "ru"},
                 {"es_MX", "es"}, {"tr_TR", "tr"}, {"it_IT", "en"},       {"ja", "en"},
                 {"C", "en"},     {"", "en"}};
    for (const auto& c : cases)
        EXPECT_EQ(MenuManager::GameLanguageOf(c.device), c.code) << c.device;
}

// The default MenuApp has "langCheck" stored, so the device language is not applied and the label
// starts from the fresh record's language.
TEST(MenuManager, LabelsFollowTheLanguageAndAMissingLabelIsSkipped) {
    MenuApp m;
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    m.app->Frame();
    // Added before opening, so the null entry is met both when the panel first fills its labels
    // and on every language change below.
    m.Menu().m_Texts.push_back(nullptr);  // a label that is not there
    m.Open();
    m.app->Frame();
    const std::string english = m.Control<hm::Text>("Title").text;
    EXPECT_NE(english, "menu_settings");
    // Each language must give the table's own text and also differ from the English one, so a
    // lookup that fell back to English would be noticed.
    for (const char* lang : {"fr", "de", "pt", "ru", "es", "tr"}) {
        m.Menu().EventSetLanguage(lang);
        EXPECT_EQ(m.Control<hm::Text>("Title").text,
                  LocalizationManager::Instance->GetLocalizedValue("menu_settings"))
            << lang;
        EXPECT_NE(m.Control<hm::Text>("Title").text, english) << lang;
    }
}

TEST(MenuManager, RateUsOpensTheStorePageOfTheProject) {
    MenuApp m;
    ASSERT_TRUE(m.app->Ok()) << m.app->ErrorText();
    m.app->Frame();
    EXPECT_TRUE(m.Menu().RateUs());
    const auto& opened = m.app->GetWorld().Service<hm::DeviceServices>().OpenedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
}

}  // namespace
}  // namespace game
