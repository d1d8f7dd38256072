// The opening level's menu screens driven as a player drives them: the settings and help
// screens opened from the pause menu by keys and by the pad, Escape or B going back one
// screen at a time with the focus where it was, the game paused under every screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/data/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/player/PlayerController.h"
#include "game/save/SaveManager.h"
#include "game/ui/UIControlsHelp.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

constexpr const char* kPanel = "GameHUD/MenuPanel";

std::string At(double t, const char* what) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f %s down\n%.2f %s up\n", t, what, t + 0.05, what);
    return line;
}

bool Shown(hm::test::TestApp& app, const std::string& path) {
    hm::SceneObject* o = app.Find(path);
    return o && o->ActiveInHierarchy();
}

std::string Focus(hm::test::TestApp& app) {
    const hm::SceneObject* o = app.GetWorld().Service<hm::UISystem>().Events().CurrentSelected();
    return o ? o->Path() : "(none)";
}

TEST(SliceMenuScreens, SettingsAndHelpOpenByKeysOrPadAndBackGoesOneScreenAtATime) {
    struct Device {
        const char* name;
        const char* menu;  // opens the pause menu
        const char* down;
        const char* press;
        const char* back;
        const char* help;  // the controls shown for this device
    };
    const Device devices[] = {
        {"keyboard", "key Escape", "key Down", "key Return", "key Escape", "Keyboard"},
        {"gamepad", "pad button start", "pad button dpdown", "pad button a", "pad button b",
         "Gamepad"},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        PlayerController::SetIsConnectedJoystic(false);
        UIControlsHelp::ForgetPad();
        // Return starts the game from the start menu; the pad's A would also jump.
        std::string script = At(0.10, "key Return");
        if (std::string(d.name) == "gamepad") script += At(0.30, "pad button a");
        script += At(0.5, d.menu) + At(0.7, d.down) + At(0.9, d.down) + At(1.1, d.press) +
                  At(1.4, d.back) + At(1.6, d.down) + At(1.8, d.press) + At(2.1, d.back) +
                  At(2.3, d.back);
        hm::test::TestAppOptions options;
        options.script = script;
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        const std::string p = kPanel;
        auto paused = [&] { return app.GetWorld().GetTime().TimeScale() == 0; };
        app.RunFor(1.0);
        EXPECT_EQ(Focus(app), p + "/Settings");
        const hm::FocusFrame* frame = app.Get<hm::FocusFrame>("GameHUD/Focus");
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->FramedRect()) << "the focus is outlined";
        app.RunFor(0.3);  // pressed: the settings screen, its first control focused
        EXPECT_TRUE(Shown(app, p + "/SettingsScreen"));
        EXPECT_EQ(Focus(app), p + "/SettingsScreen/Content/Gamma/Slider");
        EXPECT_TRUE(paused());
        app.RunFor(0.2);  // back: the menu again, the focus on Settings
        EXPECT_FALSE(Shown(app, p + "/SettingsScreen"));
        EXPECT_TRUE(Shown(app, kPanel));
        EXPECT_EQ(Focus(app), p + "/Settings");
        EXPECT_TRUE(paused());
        app.RunFor(0.4);  // down to Help, pressed
        EXPECT_TRUE(Shown(app, p + "/HelpScreen"));
        EXPECT_EQ(Focus(app), p + "/HelpScreen/Content/Back");
        for (const char* device : {"Touch", "Keyboard", "Gamepad"}) {
            EXPECT_EQ(Shown(app, p + "/HelpScreen/Content/" + device),
                      std::string(device) == d.help)
                << device;
        }
        EXPECT_TRUE(paused());
        app.RunFor(0.3);  // back to the menu
        EXPECT_FALSE(Shown(app, p + "/HelpScreen"));
        EXPECT_EQ(Focus(app), p + "/HelpButton");
        app.RunFor(0.2);  // back out of the menu: the game runs, and stays running
        EXPECT_FALSE(Shown(app, kPanel));
        EXPECT_FALSE(paused());
        app.RunFor(0.3);
        EXPECT_FALSE(Shown(app, kPanel)) << "the same press did not open the menu again";
        EXPECT_FALSE(paused());
    }
    PlayerController::SetIsConnectedJoystic(false);
}

// With a saved game the start menu offers Continue, focused, and its New game asks first;
// without one (the other tests) Continue is hidden and New game starts at once.
TEST(SliceMenuScreens, WithASavedGameTheStartMenuOffersContinueAndNewGameAsks) {
    hm::test::TestAppOptions options;
    options.script = At(0.10, "key Return");
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(1.0);
    SaveManager::Save();
    app.RunFor(0.3);
    ASSERT_TRUE(SaveManager::HasSavedGame());
    GlobalManager::SetStartMenu(true);
    app.GetWorld().Service<hm::SceneManager>().LoadScene("scenes/slice.json");
    app.RunFor(0.3);
    const std::string p = kPanel;
    ASSERT_TRUE(Shown(app, kPanel)) << "the start menu";
    EXPECT_TRUE(Shown(app, p + "/Continue"));
    EXPECT_EQ(Focus(app), p + "/Continue");
    EXPECT_TRUE(Shown(app, p + "/NewGame")) << "the New game that asks";
    EXPECT_FALSE(Shown(app, p + "/NewResume"));
    EXPECT_TRUE(Shown(app, p + "/StartQuit"));
    app.Get<hm::Button>(p + "/NewGame")->Press();
    EXPECT_TRUE(Shown(app, p + "/Confirm"));
}

TEST(SliceMenuScreens, BackOnTheStartMenuKeepsItOpen) {
    hm::test::TestAppOptions options;
    options.script = At(0.10, "key Escape") + At(0.3, "pad button b");
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.5);
    EXPECT_TRUE(Shown(app, kPanel));
    EXPECT_TRUE(Shown(app, std::string(kPanel) + "/NewResume"));
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0);
}

}  // namespace
}  // namespace game
