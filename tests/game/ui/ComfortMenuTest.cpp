// The comfort page of the settings: each control applied at once (the field of view reaches
// the player's camera), stored with the other settings, and read back at the next start,
// old stored records included.
#include <functional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/ui/ComfortMenu.h"
#include "game/ui/MenuManager.h"
#include "tests/game/player/PlayerScene.h"

namespace game::test {
namespace {

using hm::Json;

// The log line that marks one save of the settings. Counting it shows how often the record was
// stored, not just that it was.
constexpr const char* kSaveLine = "MenuManager.GameManager.SaveSettings();";

// A handler list with one entry: when the control changes, the named method of the page's
// ComfortMenu is called. The object path must match the nesting built in ComfortScene.
Json Call(const char* operation) {
    return Json::array(
        {{{"object", "Menu/Settings/Comfort"}, {"component", "ComfortMenu"}, {"call", operation}}});
}

// Points a field of the page at a component on one of its children; path is relative to the page.
Json Ref(const std::string& path, const char* component) {
    return {{"object", "Menu/Settings/Comfort/" + path}, {"component", component}};
}

// A player on a floor, and a settings screen (its MenuManager stores the record) whose
// comfort page "Menu/Settings/Comfort" starts closed.
Json ComfortScene() {
    // Toggle fields are still missing here and are added in the loop below. The JSON is copied
    // when put into its parent, so comfort and children must be complete before page is built, and
    // page before settings.
    Json comfort{{"type", "ComfortMenu"},
                 {"m_Menu", {{"object", "Menu/Settings"}, {"component", "MenuManager"}}},
                 {"m_FieldOfView", Ref("FieldOfView", "Slider")},
                 {"m_FieldOfViewValue", Ref("FieldOfViewValue", "Text")},
                 {"m_SubtitleSize", Ref("SubtitleSize", "Slider")},
                 {"m_SubtitleSizeValue", Ref("SubtitleSizeValue", "Text")}};
    Json children = Json::array();
    // The ranges bound what a drag can reach: 60 to 110 degrees, and 0.75 to 1.5 times the
    // designed subtitle size.
    const struct {
        const char* name;
        const char* setter;
        float lo, hi;
    } sliders[] = {{"FieldOfView", "EventSetFieldOfView", 60, 110},
                   {"SubtitleSize", "EventSetSubtitleSize", 0.75f, 1.5f}};
    for (const auto& s : sliders) {
        children.push_back({{"name", s.name},
                            {"components",
                             {{{"type", "Image"}},
                              {{"type", "Slider"},
                               {"minValue", s.lo},
                               {"maxValue", s.hi},
                               {"onValueChanged", Call(s.setter)}}}}});
        children.push_back(
            {{"name", std::string(s.name) + "Value"}, {"components", {{{"type", "Text"}}}}});
    }
    // One name gives three things that must agree: HeadBob becomes the field m_HeadBob, the child
    // object HeadBob and the handler EventSetHeadBob.
    for (const char* name : {"HeadBob", "CameraShake", "ToggleRun", "Captions"}) {
        comfort[std::string("m_") + name] = Ref(name, "Toggle");
        children.push_back(
            {{"name", name},
             {"components",
              {{{"type", "Image"}},
               {{"type", "Toggle"},
                {"onValueChanged", Call(("EventSet" + std::string(name)).c_str())}}}}});
    }
    Json page{{"name", "Comfort"},
              {"active", false},
              {"components", {{{"type", "RectTransform"}}, comfort}},
              {"children", children}};
    Json settings{{"name", "Settings"},
                  {"components", {{{"type", "RectTransform"}}, {{"type", "MenuManager"}}}},
                  {"children", {page}}};
    // The dialog hangs beside the settings and not inside the page, so it is active whether the
    // page is open or closed. Its fixed height of 180 is the box that long lines have to fit.
    Json dialog{{"name", "Dialog"},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {1040, 180}}},
                  {{"type", "Text"}, {"fontSize", 30}, {"lineSpacing", 1.15}},
                  {{"type", "SubtitleSize"}}}}};
    Json canvas{
        {"name", "Menu"}, {"components", {{{"type", "Canvas"}}}}, {"children", {settings, dialog}}};
    return Scene({Manager(true), Floor(), Player(), canvas});
}

// Runs the scene with a chosen stored record and puts the static settings back to their defaults
// before and after, so one case cannot leak into the next.
struct ComfortApp {
    // `stored`: the "GameSettings" text in the store at the start, none when empty.
    explicit ComfortApp(const std::string& stored = "") {
        // Statics are cleared before the app is built, so nothing from an earlier test is there
        // when the scene loads.
        GameManager::GameSettings = SGameSettings{};
        ResetStatics();
        app = std::make_unique<hm::test::TestApp>(ComfortScene());
        app->GetPrefs().SetInt(MenuManager::kLangCheckKey, 1);
        // The store belongs to the app, so the record can only be put in after it is built. No
        // frame has run yet, and the tests expect the record to be in force once frames have run.
        if (!stored.empty()) app->GetPrefs().SetString("GameSettings", stored);
    }
    ~ComfortApp() { GameManager::GameSettings = SGameSettings{}; }
    // Opening the page is a plain activation; its controls then take their values from the record.
    void Open() { app->Find("Menu/Settings/Comfort")->SetActive(true); }
    template <class T>
    T& Control(const std::string& name) {
        // Dereferences without a check, so the name and type must match a control built in
        // ComfortScene.
        return *app->Get<T>("Menu/Settings/Comfort/" + name);
    }
    float CameraFov() { return PlayerController::Instance->PlayerCamera()->fieldOfView; }
    // Parses the stored text anew instead of looking at the settings in memory, so a change that
    // was applied but not saved shows up. A text that cannot be read fails the test with the
    // reader's own message.
    SGameSettings Stored() {
        SGameSettings s;
        std::string problem;
        EXPECT_EQ(
            SGameSettings::FromJsonText(app->GetPrefs().GetString("GameSettings"), s, problem),
            SGameSettings::ReadResult::Ok)
            << problem;
        return s;
    }
    std::unique_ptr<hm::test::TestApp> app;
};

TEST(ComfortMenu, TheFieldOfViewReachesTheCameraAtOnceAndIsStored) {
    ComfortApp c;
    ASSERT_TRUE(c.app->Ok()) << c.app->ErrorText();
    c.app->RunFor(1.2);  // past the first second, when no change is stored
    c.Open();
    c.app->Frame();
    EXPECT_EQ(c.Control<hm::Slider>("FieldOfView").Value(), 65) << "the page shows the record";
    EXPECT_EQ(c.Control<hm::Text>("FieldOfViewValue").text, "65\u00B0");
    // A drag lands between whole degrees: the nearest one is taken, in the same frame.
    c.Control<hm::Slider>("FieldOfView").SetValue(91.6f);
    // No frame has run since SetValue, so the handler itself must have rounded 91.6 to 92 and
    // passed it to the camera, the record and the label.
    EXPECT_EQ(c.CameraFov(), 92);
    EXPECT_EQ(GameManager::GameSettings.fov, 92);
    EXPECT_EQ(c.Control<hm::Text>("FieldOfViewValue").text, "92\u00B0");
    // 0.6 s is just past the half-second delay between a change and its saving.
    c.app->RunFor(0.6);
    EXPECT_EQ(c.Stored().fov, 92) << "stored half a second after the change";
    EXPECT_EQ(c.CameraFov(), 92) << "and nothing else sets it back";
}

TEST(ComfortMenu, TheDialogLineFollowsTheSubtitleSizeAndALongOneStaysInItsBox) {
    ComfortApp c;
    ASSERT_TRUE(c.app->Ok()) << c.app->ErrorText();
    c.app->RunFor(0.2);
    c.Open();
    c.app->Frame();
    hm::Text& dialog = *c.app->Get<hm::Text>("Menu/Dialog");
    EXPECT_EQ(dialog.fontSize, 30);
    dialog.text = "Where am I?";
    // The font size is the designed 30 times the scale, rounded: 30 x 1.5 = 45, and 30 x 0.75 =
    // 22.5, which becomes 23. The run ends at 1.0, back at the size the scene was built with.
    for (const auto& [scale, size, shown] :
         {std::tuple{1.5f, 45, "150 %"}, {0.75f, 23, "75 %"}, {1.0f, 30, "100 %"}}) {
        c.Control<hm::Slider>("SubtitleSize").SetValue(scale);
        c.app->Frame();
        c.app->Frame();  // laid out as it is drawn
        EXPECT_EQ(dialog.fontSize, size) << scale;
        EXPECT_EQ(dialog.Layout().pixelSize, size) << "a short line is drawn at that size";
        EXPECT_EQ(c.Control<hm::Text>("SubtitleSizeValue").text, shown);
    }
    // Three lines at 30, too many for the box at 45: it shrinks, but not below 30.
    std::string text;
    for (int i = 0; i < 3; ++i) text += "The floor gave way under me and the fog came in. ";
    dialog.text = text;
    // The designed size comes first to show that the text fits at 30 without shrinking; only then
    // does shrinking at 1.5 say something about the larger setting.
    for (const float scale : {1.0f, 1.5f}) {
        c.Control<hm::Slider>("SubtitleSize").SetValue(scale);
        c.app->Frame();
        c.app->Frame();
        if (scale > 1) {
            // The box is 180 high; the extra half unit allows for rounding in the measured height.
            EXPECT_LE(dialog.Layout().size.y, 180.5f) << "in its box";
            EXPECT_GE(dialog.Layout().pixelSize, 30);
        } else {
            EXPECT_EQ(dialog.Layout().pixelSize, 30) << "at the designed size as before";
        }
    }
}

TEST(ComfortMenu, EachControlWritesItsSettingAndOpeningThePageStoresNothing) {
    // The slider is set to 1.32 and the record must hold exactly 1.3f, so the handler has to snap
    // the value, not merely pass it on.
    const struct {
        const char* control;
        std::function<void(ComfortApp&)> change;
        std::function<bool(const SGameSettings&)> changed;
    } cases[] = {
        {"subtitle size",
         [](ComfortApp& c) { c.Control<hm::Slider>("SubtitleSize").SetValue(1.32f); },
         [](const SGameSettings& s) { return s.subtitlesize == 1.3f; }},
        {"head bob", [](ComfortApp& c) { c.Control<hm::Toggle>("HeadBob").SetIsOn(false); },
         [](const SGameSettings& s) { return !s.headbob; }},
        {"camera shake", [](ComfortApp& c) { c.Control<hm::Toggle>("CameraShake").SetIsOn(false); },
         [](const SGameSettings& s) { return !s.camerashake; }},
        {"toggle run", [](ComfortApp& c) { c.Control<hm::Toggle>("ToggleRun").SetIsOn(true); },
         [](const SGameSettings& s) { return s.runtoggle; }},
        {"captions", [](ComfortApp& c) { c.Control<hm::Toggle>("Captions").SetIsOn(true); },
         [](const SGameSettings& s) { return s.captions; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.control);
        // A new app for each case starts with default settings and an empty log, so the count of
        // saves belongs to this one control.
        ComfortApp c;
        ASSERT_TRUE(c.app->Ok()) << c.app->ErrorText();
        c.app->RunFor(1.2);
        const auto saves = [&] { return c.app->Log().Count(kSaveLine); };
        c.Open();
        // Filling the controls from the record could itself set off their handlers. Waiting beyond
        // the half-second delay shows that no save was started by opening the page.
        c.app->RunFor(0.6);
        EXPECT_EQ(saves(), 0) << "showing the record is no change";
        // Head bob starts on and captions off, so switching them the other way in the table is a
        // real change.
        EXPECT_TRUE(c.Control<hm::Toggle>("HeadBob").IsOn());
        EXPECT_FALSE(c.Control<hm::Toggle>("Captions").IsOn());
        k.change(c);
        EXPECT_TRUE(k.changed(GameManager::GameSettings)) << "in the record at once";
        c.app->RunFor(0.6);
        // Exactly one save: the change is stored, and not again on later frames.
        EXPECT_EQ(saves(), 1);
        EXPECT_TRUE(k.changed(c.Stored())) << "and in the store";
    }
}

TEST(ComfortMenu, TheStoredFieldOfViewIsTheCamerasFromTheStart) {
    // Keys missing from a record keep their defaults, so a lone fov of 80 leaves the mouse at 1.1,
    // and the older record gets 65 degrees. A value out of range is clamped by itself: 500 becomes
    // 110, while the mouse value 2 beside it is kept.
    const struct {
        const char* what;
        std::string stored;
        float fov;
        float mouse;
    } cases[] = {
        {"no stored record", "", 65, 1.1f},
        {"a stored 80", R"({"fov":80})", 80, 1.1f},
        {"out of range, clamped", R"({"fov":500,"mouse":2})", 110, 2},
        {"a record stored before the comfort settings",
         R"({"lang":"en","music":-16.5,"effects":0,"mouse":2.5,"quality":5,"difficulty":0,)"
         R"("joytype":0,"invertmousey":false,"smoothing":true,"vsync":true,"postprocess":true,)"
         R"("antialiasing":true,"noise":true,"fog":true,"bloom":true,"lockfps":false,"gamma":0})",
         65, 2.5f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ComfortApp c(k.stored);
        ASSERT_TRUE(c.app->Ok()) << c.app->ErrorText();
        // The comfort page stays closed here, so the camera must get its angle from the record at
        // the start and not from the slider.
        c.app->RunFor(0.1);
        EXPECT_EQ(c.CameraFov(), k.fov);
        EXPECT_EQ(GameManager::GameSettings.mouse, k.mouse);
        // None of the records mentions these two, so they must come out at their defaults in each
        // case, the older record included.
        EXPECT_TRUE(GameManager::GameSettings.headbob);
        EXPECT_FALSE(GameManager::GameSettings.captions);
    }
}

}  // namespace
}  // namespace game::test
