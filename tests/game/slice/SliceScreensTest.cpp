#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/core/Params.h"
#include "game/services/RewardCard.h"
#include "game/ui/InventorySystem.h"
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

std::string Focus(hm::test::TestApp& app) {
    const hm::SceneObject* o = app.GetWorld().Service<hm::UISystem>().Events().CurrentSelected();
    return o ? o->Path() : "(none)";
}

// The map and the inventory are menu screens: the arrows or the d-pad move a visible focus
// among their own controls only, and Escape or B goes back to the game, as in the menus.
TEST(SliceScreens, TheMapAndTheInventoryNavigateLikeTheMenus) {
    struct Device {
        const char* name;
        std::string map, inventory, up, right, back;
    };
    const Device devices[] = {
        {"keyboard", "key M", "key I", "key Up", "key Right", "key Escape"},
        {"gamepad", "pad button back", "pad button rightshoulder", "pad button dpup",
         "pad button dpright", "pad button b"},
    };
    const std::string map = kMap, inventory = kInventory;
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        // The start menu's New game at 0.1 s; both screens before the first dialog line.
        auto at = [&](double t, const std::string& what) {
            const size_t space = what.rfind(' ');
            return Press(t, what.substr(0, space), what.substr(space + 1));
        };
        hm::test::TestAppOptions options;
        options.script = Press(0.10, "key", "Return") + at(0.30, d.map) + at(0.45, d.up) +
                         at(0.60, d.up) + at(0.75, d.up) + at(0.90, d.back) +
                         at(1.05, d.inventory) + at(1.20, d.right) + at(1.35, d.back);
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.RunFor(0.42);
        ASSERT_TRUE(Shown(app, kMap));
        const hm::UIScreen* top = hm::UIScreen::Top(app.GetWorld());
        EXPECT_TRUE(top && &top->Owner() == app.Find(kMap)) << "the map is the top screen";
        EXPECT_EQ(Focus(app), map + "/Safe/Side/Close");
        const hm::FocusFrame* frame = app.Get<hm::FocusFrame>(map + "/Focus");
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->FramedRect()) << "the focus is outlined";
        app.RunFor(0.15);
        EXPECT_EQ(Focus(app), map + "/Safe/Side/Adrenaline/Watch");
        app.RunFor(0.15);  // the marks' price is out of reach: its button is passed over
        EXPECT_EQ(Focus(app), map + "/Safe/Side/Video");
        app.RunFor(0.15);  // nothing above it in this screen: the focus stays in the map
        EXPECT_EQ(Focus(app).rfind(map, 0), 0u) << Focus(app);
        app.RunFor(0.15);
        EXPECT_FALSE(Shown(app, kMap)) << "back closes the map";
        EXPECT_FALSE(Shown(app, "GameHUD/MenuPanel")) << "and opens no menu";
        EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1.0f);

        InventorySystem::StorageFromString("k1,trp,trp");
        app.RunFor(0.12);
        ASSERT_TRUE(Shown(app, kInventory));
        EXPECT_EQ(Focus(app), inventory + "/Safe/Stack/k1");
        EXPECT_TRUE(app.Get<hm::FocusFrame>(inventory + "/Focus")->FramedRect());
        app.RunFor(0.15);
        EXPECT_EQ(Focus(app), inventory + "/Safe/Stack/trp");
        app.RunFor(0.15);
        EXPECT_FALSE(Shown(app, kInventory)) << "back closes the inventory";
        EXPECT_FALSE(Shown(app, "GameHUD/MenuPanel"));
        EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1.0f);
        InventorySystem::StorageFromString("");
    }
}

// The map's video button buys the marker boost with a rewarded video: it asks for one for
// the marks, and the card comes up.
TEST(SliceScreens, TheMapsVideoButtonAsksForAVideoForTheMarks) {
    hm::test::TestAppOptions options;
    options.script = Press(0.10, "key", "Return") + Press(0.30, "key", "M");
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.45);
    ASSERT_TRUE(Shown(app, kMap));
    Params::adsPlacement = 0;
    app.Get<hm::Button>(std::string(kMap) + "/Safe/Side/Video")->Press();
    EXPECT_EQ(Params::adsPlacement, 3);
    const RewardCard* card = app.Get<RewardCard>("Ads");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->showing);
    Params::adsPlacement = 0;
}

}  // namespace
}  // namespace game
