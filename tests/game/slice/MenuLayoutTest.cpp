// The opening level's menu screens laid out on screens from 4:3 to 21:9 and inside a
// phone's safe area, in every language of the game: each text's laid-out lines fit its
// box, no glyph is missing, and every box lies on the screen (inside the safe area).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/CaptionDisplay.h"
#include "game/ui/MenuManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

constexpr const char* kPanel = "GameHUD/MenuPanel";
const char* const kLanguages[] = {"en", "fr", "de", "pt", "ru", "es", "tr"};

struct Screen {
    int width, height;
    const char* safeArea;  // HM_SAFE_AREA, or null for the whole screen
};

// What is wrong with one text as laid out, "" when nothing.
std::string Misfit(const hm::Text& text, const hm::Rect& safe) {
    const hm::RectTransform* rect = text.GetRectTransform();
    const hm::Canvas* canvas = text.GetCanvas();
    if (!rect || !canvas) return "no rectangle or canvas";
    const hm::Rect screen = rect->ScreenRect();
    constexpr float kSlack = 0.5f;  // pixels of rounding
    if (screen.x < safe.x - kSlack || screen.y < safe.y - kSlack ||
        screen.XMax() > safe.XMax() + kSlack || screen.YMax() > safe.YMax() + kSlack) {
        return "its box leaves the safe area";
    }
    const hm::TextLayout& layout = text.Layout();
    if (layout.missingGlyphs > 0) return std::to_string(layout.missingGlyphs) + " missing glyphs";
    const hm::Vec2 box = rect->Size() * canvas->ScaleFactor();
    for (const hm::TextLayout::Line& line : layout.lines) {
        if (line.x < -kSlack || line.x + line.width > box.x + kSlack) {
            return "a line is " + std::to_string(line.width) + " px wide in a box of " +
                   std::to_string(box.x);
        }
    }
    if (layout.size.y > box.y + kSlack) {
        return "the lines are " + std::to_string(layout.size.y) + " px high in a box of " +
               std::to_string(box.y);
    }
    return "";
}

TEST(MenuLayout, EveryTextFitsItsBoxInEveryLanguageFromFourThreeToTwentyOneNine) {
    const Screen screens[] = {{1024, 768, nullptr},
                              {1280, 720, nullptr},
                              {2560, 1080, nullptr},
                              {3440, 1440, nullptr},
                              // a phone held sideways: notch on the left, rounded corners
                              {2532, 1170, "141,63,2250,1107"}};
    // Each screen with what it needs shown: every entry of the column, every help text.
    const struct {
        const char* screen;
        std::vector<const char*> show;
    } screensToShow[] = {
        {"", {"Continue", "Resume", "NewGame", "Settings", "HelpButton", "Quit"}},
        {"/SettingsScreen", {"SettingsScreen/Content/InvertY", "SettingsScreen/Content/JoyType"}},
        {"/HelpScreen",
         {"HelpScreen/Content/Touch", "HelpScreen/Content/Keyboard", "HelpScreen/Content/Gamepad"}},
        {"/Confirm", {}},
        // The comfort page opens inside the settings screen.
        {"/SettingsScreen/ComfortScreen", {"SettingsScreen"}},
    };
    int checked = 0;
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        if (s.safeArea) setenv("HM_SAFE_AREA", s.safeArea, 1);
        hm::test::TestAppOptions options;
        options.width = s.width;
        options.height = s.height;
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        unsetenv("HM_SAFE_AREA");
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.RunFor(0.1);  // the start menu is open
        ASSERT_TRUE(app.Find(kPanel)->ActiveInHierarchy());
        hm::Rect safe{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        if (s.safeArea) safe = {141, 63, 2250, 1107};
        // The settings screen's first opening sets up its labels.
        app.Find(std::string(kPanel) + "/SettingsScreen")->SetActive(true);
        app.Frame();
        auto* menu = app.Get<MenuManager>(std::string(kPanel) + "/SettingsScreen");
        ASSERT_TRUE(menu);
        app.Find(std::string(kPanel) + "/SettingsScreen")->SetActive(false);
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(lang);
            menu->EventSetLanguage(lang);
            for (const auto& shown : screensToShow) {
                SCOPED_TRACE(std::string("screen ") + (*shown.screen ? shown.screen : "menu"));
                const std::string root = std::string(kPanel) + shown.screen;
                if (*shown.screen) app.Find(root)->SetActive(true);
                for (const char* o : shown.show)
                    app.Find(std::string(kPanel) + "/" + o)->SetActive(true);
                app.Frame();
                app.Frame();  // labels that follow the language do so in their update
                for (hm::Text* text : app.Find(root)->GetComponentsInChildren<hm::Text>()) {
                    if (!text->IsActiveAndEnabled() || text->text.empty()) continue;
                    if (*shown.screen == 0) {
                        // The column's own texts only, not those of the closed screens.
                        const std::string path = text->Owner().Path();
                        if (path.find("Screen/") != std::string::npos ||
                            path.find("/Confirm/") != std::string::npos)
                            continue;
                    }
                    ++checked;
                    EXPECT_EQ(Misfit(*text, safe), "")
                        << text->Owner().Path() << ": \"" << text->text << "\"";
                }
                if (*shown.screen) app.Find(root)->SetActive(false);
                for (const char* o : shown.show) {
                    if (std::string(o) == "SettingsScreen")
                        app.Find(std::string(kPanel) + "/" + o)->SetActive(false);
                }
            }
        }
    }
    EXPECT_GT(checked, 5 * 7 * 30) << "the texts of every screen were looked at";
}

// The captions' line at the largest subtitle size, three captions up with a cue each (the
// longest of each language), on the narrowest and the smallest screens.
TEST(MenuLayout, ThreeCaptionsFitTheirLineInEveryLanguageAtTheLargestSubtitleSize) {
    const Screen screens[] = {{1024, 768, nullptr}, {1280, 720, nullptr}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        hm::test::TestAppOptions options;
        options.width = s.width;
        options.height = s.height;
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.RunFor(0.1);
        GameManager::GameSettings.captions = true;
        GameManager::GameSettings.subtitlesize = SGameSettings::kMaxSubtitleSize;
        auto* captions = app.Get<CaptionDisplay>("GameHUD/Captions");
        ASSERT_TRUE(captions);
        const hm::Rect safe{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(lang);
            GameManager::SetLanguage(lang);
            LocalizationManager& lm = *LocalizationManager::Instance.Get();
            std::vector<std::string> keys;
            for (std::string_view k : LocalizationData::Keys()) {
                const std::string key(k);
                if (key.rfind("caption_", 0) == 0 &&
                    lm.GetLocalizedValue(key).find('%') == std::string::npos)
                    keys.push_back(key);
            }
            ASSERT_GE(keys.size(), 3u);
            std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
                return lm.GetLocalizedValue(a).size() > lm.GetLocalizedValue(b).size();
            });
            captions->lines.clear();
            captions->Show(keys[0], CaptionDisplay::Cue::Left, 5);
            captions->Show(keys[1], CaptionDisplay::Cue::Behind, 5);
            captions->Show(keys[2], CaptionDisplay::Cue::Right, 5);
            app.Frame();
            app.Frame();  // the text is set in a late update and laid out when drawn
            const hm::Text& text = *app.Get<hm::Text>("GameHUD/Captions");
            ASSERT_EQ(std::count(text.text.begin(), text.text.end(), '\n'), 2) << text.text;
            EXPECT_EQ(text.fontSize, 36) << "24 at 150 %";
            EXPECT_EQ(Misfit(text, safe), "") << text.text;
        }
        GameManager::GameSettings = SGameSettings{};
    }
}

}  // namespace
}  // namespace game
