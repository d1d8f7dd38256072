#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

constexpr const char* kMap = "ScreensHUD/MapScreen";
constexpr const char* kInventory = "ScreensHUD/InventoryScreen";

std::string Press(double at, const std::string& device, const std::string& name) {
    char line[160];
    std::snprintf(line, sizeof line, "%.2f %s %s down\n%.2f %s %s up\n", at, device.c_str(),
                  name.c_str(), at + 0.05, device.c_str(), name.c_str());
    return line;
}

// A touch at a point of the 1280 x 720 screen, in pixels from the top left.
std::string Tap(double at, int x, int y) {
    char line[160];
    std::snprintf(line, sizeof line, "%.2f touch 1 down %d %d\n%.2f touch 1 up %d %d\n", at, x, y,
                  at + 0.05, x, y);
    return line;
}

bool Shown(hm::test::TestApp& app, const std::string& path) {
    hm::SceneObject* o = app.Find(path);
    return o && o->ActiveInHierarchy();
}

// The opening level's map and inventory screens, opened and closed by each device as a
// player does, with the game paused under them and the HUD's buttons out of the way.
TEST(SliceScreens, KeysPadAndTouchOpenAndCloseThemOverAPausedGame) {
    enum class Then { Map, Inventory, Playing, Menu, Dialog };
    struct Step {
        double at;  // seconds into the run, after the step's input
        Then then;
        const char* what;
    };
    // The start menu's New game at 0.1 s; the opening's dialog lines come from 1.2 s on and
    // are closed as they come (below) until 9 s.
    std::string script =
        Press(0.10, "key", "Return") + Press(0.40, "key", "M") + Press(0.70, "key", "Escape") +
        Press(1.60, "key", "M") + Press(9.00, "pad button", "back") +
        Press(9.30, "pad button", "b") + Press(9.60, "key", "I") + Press(9.90, "key", "I") +
        Press(10.20, "pad button", "rightshoulder") + Press(10.50, "key", "Escape") +
        Tap(10.80, 1222, 170) + Tap(11.10, 1038, 610) + Press(11.40, "key", "Escape") +
        Press(11.70, "key", "M") + Press(12.00, "key", "Escape");
    hm::test::TestAppOptions options;
    options.script = script;
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    const Step steps[] = {
        {0.55, Then::Map, "M opens the map"},
        {0.85, Then::Playing, "Escape closes it"},
        {1.75, Then::Dialog, "no screen over a dialog line"},
        {9.15, Then::Map, "pad back opens the map"},
        {9.45, Then::Playing, "pad B closes it"},
        {9.75, Then::Inventory, "I opens the inventory"},
        {10.05, Then::Playing, "I again closes it"},
        {10.35, Then::Inventory, "the right shoulder opens the inventory"},
        {10.65, Then::Playing, "Escape closes it, and does not open the menu"},
        {10.95, Then::Map, "a tap on the HUD's map button"},
        {11.25, Then::Playing, "a tap on Back"},
        {11.85, Then::Menu, "the menu is up: M opens nothing over it"},
        {12.15, Then::Playing, "Escape closed the menu"},
    };
    for (const Step& s : steps) {
        if (s.at > 9) {
            // Each dialog line closed once its 0.6 s guard has passed, as a tap would.
            while (app.Now() < 9) {
                app.Frame();
                GameManager* gm = GameManager::Instance.Get();
                if (Shown(app, "GameHUD/Dialog") &&
                    app.Now() - gm->timeDialog > GameManager::kDialogGuardSeconds) {
                    gm->EventHideDialogText();
                }
            }
        }
        app.RunFor(s.at - app.Now());
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Shown(app, kMap), s.then == Then::Map);
        EXPECT_EQ(Shown(app, kInventory), s.then == Then::Inventory);
        EXPECT_EQ(Shown(app, "GameHUD/MenuPanel"), s.then == Then::Menu);
        if (s.then == Then::Dialog) {
            EXPECT_TRUE(Shown(app, "GameHUD/Dialog"));
        }
        const float timeScale = app.GetWorld().GetTime().TimeScale();
        if (s.then == Then::Map || s.then == Then::Inventory) {
            EXPECT_EQ(timeScale, 0.0f) << "paused under the screen";
            EXPECT_FALSE(Shown(app, "GameHUD/MenuButton"));
            EXPECT_FALSE(Shown(app, "ScreensHUD/MapButton"));
            const std::string screen = s.then == Then::Map ? kMap : kInventory;
            const hm::SceneObject* focus =
                app.GetWorld().Service<hm::UISystem>().Events().CurrentSelected();
            EXPECT_TRUE(focus && focus->Path().rfind(screen, 0) == 0) << "the focus is on it";
        } else if (s.then == Then::Playing) {
            EXPECT_EQ(timeScale, 1.0f);
            EXPECT_TRUE(Shown(app, "GameHUD/MenuButton"));
            EXPECT_TRUE(Shown(app, "ScreensHUD/MapButton"));
            EXPECT_TRUE(Shown(app, "ScreensHUD/InventoryButton"));
        }
    }
}

}  // namespace
}  // namespace game
