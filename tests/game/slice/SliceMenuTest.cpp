#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/triggers/TriggerDialog.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

constexpr const char* kPanel = "GameHUD/MenuPanel";
// Return on the start menu's "New game" (frame 3 opens it), so the level runs from 0.1 s.
constexpr const char* kStartPlaying = "0.10 key Return down\n0.15 key Return up\n";

// The menu of the opening level: the start menu on the first start of a run, the pause menu
// from Escape or pad start, driven by keys and the pad as on a desktop.
struct SliceMenu : ::testing::Test {
    hm::test::TestApp Start(const std::string& script) {
        hm::test::TestAppOptions options;
        options.script = script;
        return hm::test::TestApp(std::string("scenes/slice.json"), options);
    }
    static float TimeScale(hm::test::TestApp& app) { return app.GetWorld().GetTime().TimeScale(); }
    static bool Shown(hm::test::TestApp& app, const std::string& path) {
        hm::SceneObject* o = app.Find(path);
        return o && o->ActiveInHierarchy();
    }
    static std::string Focus(hm::test::TestApp& app) {
        const hm::SceneObject* o =
            app.GetWorld().Service<hm::UISystem>().Events().CurrentSelected();
        return o ? o->Path() : "(none)";
    }
};

TEST_F(SliceMenu, TheFirstStartOpensTheStartMenuOnItsThirdFrameAndNewGamePlays) {
    hm::test::TestApp app = Start(kStartPlaying);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    ASSERT_TRUE(GlobalManager::StartMenu());
    app.Frame();
    app.Frame();
    EXPECT_FALSE(Shown(app, kPanel)) << "not before the third frame";
    app.Frame();
    EXPECT_TRUE(Shown(app, kPanel));
    EXPECT_FALSE(GlobalManager::StartMenu()) << "the start menu opens once per run";
    EXPECT_EQ(TimeScale(app), 0.0f);
    // A start menu: a new game, settings, help and Quit, no resume, and no continue
    // without a saved game; the focus on the new game.
    for (const char* entry : {"/NewResume", "/Settings", "/HelpButton", "/StartQuit"})
        EXPECT_TRUE(Shown(app, std::string(kPanel) + entry)) << entry;
    for (const char* hidden : {"/Resume", "/NewGame", "/Quit", "/Continue"})
        EXPECT_FALSE(Shown(app, std::string(kPanel) + hidden)) << hidden;
    EXPECT_EQ(Focus(app), std::string(kPanel) + "/NewResume");
    EXPECT_FALSE(Shown(app, "GameHUD/MenuButton"));

    app.RunFor(0.2);
    EXPECT_FALSE(Shown(app, kPanel)) << "Return pressed the focused entry";
    EXPECT_EQ(TimeScale(app), 1.0f);
    EXPECT_TRUE(Shown(app, "GameHUD/MenuButton"));
    // From now on the menu is the pause menu.
    for (const char* entry : {"/Resume", "/NewGame", "/Quit"})
        EXPECT_TRUE(app.Find(std::string(kPanel) + entry)->ActiveSelf()) << entry;
    EXPECT_FALSE(app.Find(std::string(kPanel) + "/NewResume")->ActiveSelf());
    EXPECT_FALSE(app.Find(std::string(kPanel) + "/StartQuit")->ActiveSelf());
}

TEST_F(SliceMenu, EscapePausesIntoTheMenuAndResumes) {
    hm::test::TestApp app = Start(std::string(kStartPlaying) +
                                  "0.50 key Escape down\n0.55 key Escape up\n"
                                  "0.90 key Escape down\n0.95 key Escape up\n");
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.7);
    EXPECT_EQ(TimeScale(app), 0.0f);
    EXPECT_TRUE(app.Find(kPanel)->ActiveSelf());
    EXPECT_FALSE(app.Find("GameHUD/MenuButton")->ActiveSelf());
    EXPECT_FALSE(app.Find("Player/HUD/SafeArea/Interaction")->ActiveSelf())
        << "the use buttons hide in the menu";
    EXPECT_EQ(Focus(app), std::string(kPanel) + "/Resume") << "the menu opens with its focus";
    app.RunFor(0.3);
    EXPECT_EQ(TimeScale(app), 1.0f);
    EXPECT_FALSE(app.Find(kPanel)->ActiveSelf());
    EXPECT_TRUE(app.Find("GameHUD/MenuButton")->ActiveSelf());
}

// Arrow keys and the pad's d-pad move the focus, Return and pad A press it; the focused
// entry shows in full colour, the others dimmed.
TEST_F(SliceMenu, KeysAndPadMoveAndPressTheFocus) {
    struct Case {
        const char* name;
        const char* down;   // script verb for "next entry down"
        const char* up;     // ... and up
        const char* press;  // ... and press
    };
    const Case cases[] = {
        {"keys", "key Down", "key Up", "key Return"},
        {"pad", "pad button dpdown", "pad button dpup", "pad button a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [](double t, const char* what) {
            char line[96];
            std::snprintf(line, sizeof line, "%.2f %s down\n%.2f %s up\n", t, what, t + 0.05, what);
            return std::string(line);
        };
        hm::test::TestApp app =
            Start(std::string(kStartPlaying) + at(0.5, "key Escape") + at(0.8, c.down) +
                  at(1.0, c.down) + at(1.2, c.up) + at(1.4, c.press) + at(1.7, c.up));
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        const std::string p = kPanel;
        app.RunFor(0.7);
        EXPECT_EQ(Focus(app), p + "/Resume");
        app.RunFor(0.2);
        EXPECT_EQ(Focus(app), p + "/NewGame");
        const auto* focused = app.Get<hm::Image>(p + "/NewGame");
        const auto* other = app.Get<hm::Image>(p + "/Resume");
        EXPECT_GT(focused->TransitionTint().r, other->TransitionTint().r + 0.3f)
            << "the focus is visible";
        app.RunFor(0.2);
        EXPECT_EQ(Focus(app), p + "/Settings");
        app.RunFor(0.2);
        EXPECT_EQ(Focus(app), p + "/NewGame");
        // Pressing "New game" asks first, with the focus on going back.
        app.RunFor(0.2);
        EXPECT_TRUE(Shown(app, p + "/Confirm"));
        EXPECT_EQ(Focus(app), p + "/Confirm/Back");
        EXPECT_EQ(app.Get<hm::Text>(p + "/Confirm/Question")->text,
                  "Start over? Everything you have saved will be lost.");
        app.RunFor(0.3);
        EXPECT_EQ(Focus(app), p + "/Confirm/Yes") << "the focus stays within the question";
        EXPECT_FALSE(Shown(app, "Loader")) << "nothing restarts before the answer";
    }
}

TEST_F(SliceMenu, NewGameAsksAndBackReturnsToTheMenu) {
    hm::test::TestApp app = Start(kStartPlaying);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.5);
    app.Get<hm::Button>("GameHUD/MenuButton")->Press();
    app.Get<hm::Button>(std::string(kPanel) + "/NewGame")->Press();
    app.RunFor(1.0);
    EXPECT_TRUE(Shown(app, std::string(kPanel) + "/Confirm"));
    EXPECT_FALSE(Shown(app, "Loader")) << "New game no longer restarts at once";
    app.Get<hm::Button>(std::string(kPanel) + "/Confirm/Back")->Press();
    EXPECT_FALSE(Shown(app, std::string(kPanel) + "/Confirm"));
    EXPECT_TRUE(Shown(app, kPanel));
    EXPECT_EQ(Focus(app), std::string(kPanel) + "/NewGame");
    // Resuming from the menu leaves no question behind for the next time.
    app.Get<hm::Button>(std::string(kPanel) + "/NewGame")->Press();
    app.Get<hm::Button>(std::string(kPanel) + "/Resume")->Press();
    EXPECT_FALSE(app.Find(std::string(kPanel) + "/Confirm")->ActiveSelf());
}

TEST_F(SliceMenu, NewGameConfirmedLoadsTheLevelAgainAndKeepsTheGlobalManager) {
    hm::test::TestApp app = Start(kStartPlaying);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.5);
    const hm::Ref<hm::SceneObject> oldPlayerRef(app.Find("Player"));
    GlobalManager* global = GlobalManager::Instance.Get();
    ASSERT_TRUE(global);
    app.Get<hm::Button>("GameHUD/MenuButton")->Press();
    app.Get<hm::Button>(std::string(kPanel) + "/NewGame")->Press();
    app.Get<hm::Button>(std::string(kPanel) + "/Confirm/Yes")->Press();
    EXPECT_TRUE(app.RunUntil([&] { return !oldPlayerRef; }, 2.0))
        << "the old level was never replaced";
    EXPECT_TRUE(app.Find("Player")) << "the new level has its player";
    EXPECT_EQ(GlobalManager::Instance.Get(), global) << "the first GlobalManager lives on";
    EXPECT_LT(GlobalManager::TimeStartScene, 1.0f) << "the scene clock starts again with the load";
    EXPECT_TRUE(GameManager::Instance);
    app.RunFor(0.2);
    EXPECT_FALSE(Shown(app, kPanel)) << "a later start of the level goes straight into play";
}

TEST_F(SliceMenu, QuitEndsTheProgram) {
    hm::test::TestApp app = Start(std::string(kStartPlaying) +
                                  "0.50 key Escape down\n0.55 key Escape up\n"
                                  "0.70 key Down down\n0.75 key Down up\n"
                                  "0.80 key Down down\n0.85 key Down up\n"
                                  "0.90 key Down down\n0.95 key Down up\n"
                                  "1.00 key Down down\n1.05 key Down up\n"
                                  "1.10 key Return down\n1.15 key Return up\n");
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(1.08);
    EXPECT_EQ(Focus(app), std::string(kPanel) + "/Quit");
    EXPECT_FALSE(app.App().Done());
    app.RunFor(0.1);
    EXPECT_TRUE(app.App().Done());
    EXPECT_EQ(app.Log().Count("GameManager.EventQuit();"), 1);
}

// The pause belongs to whichever of the dialog and the menu is up. The first waking line
// comes up at 1.2 s of play (about 1.25 s here).
TEST_F(SliceMenu, TheGameStaysPausedWhileTheDialogOrTheMenuIsUp) {
    struct Case {
        const char* name;
        const char* script;
        double firstCheck;  // one of the two closed, the other up: paused
        const char* stillUp;
        double secondCheck;  // both closed: running
    };
    const Case cases[] = {
        {"menu resumed over the dialog",
         "1.50 key Escape down\n1.55 key Escape up\n1.80 key Escape down\n1.85 key Escape up\n"
         "2.20 key E down\n2.25 key E up\n",
         2.0, "GameHUD/Dialog", 2.35},
        {"dialog closed under the menu",
         "1.50 key Escape down\n1.55 key Escape up\n2.00 key E down\n2.05 key E up\n"
         "2.40 key Escape down\n2.45 key Escape up\n",
         2.2, kPanel, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hm::test::TestApp app = Start(std::string(kStartPlaying) + c.script);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        // Only the first waking line: the second would follow its dismissal at once.
        app.Find("Triggers/Waking")->GetComponent<TriggerDialog>()->m_Text.resize(1);
        app.RunFor(1.6);
        ASSERT_TRUE(Shown(app, "GameHUD/Dialog")) << "the first line is up";
        ASSERT_TRUE(Shown(app, kPanel)) << "the menu is open over it";
        app.RunFor(c.firstCheck - app.Now());
        EXPECT_TRUE(Shown(app, c.stillUp));
        EXPECT_EQ(Shown(app, "GameHUD/Dialog") + Shown(app, kPanel), 1);
        EXPECT_EQ(TimeScale(app), 0.0f) << "the game runs under " << c.stillUp;
        app.RunFor(c.secondCheck - app.Now());
        EXPECT_FALSE(Shown(app, "GameHUD/Dialog"));
        EXPECT_FALSE(Shown(app, kPanel));
        EXPECT_EQ(TimeScale(app), 1.0f);
    }
}

}  // namespace
}  // namespace game
