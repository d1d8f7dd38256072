#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// The pause menu of the opening level, driven by the keyboard as on a desktop.
struct SliceMenu : ::testing::Test {
    hm::test::TestApp Start(const std::string& script) {
        hm::test::TestAppOptions options;
        options.script = script;
        return hm::test::TestApp(std::string("scenes/slice.json"), options);
    }
};

TEST_F(SliceMenu, EscapePausesIntoTheMenuAndResumes) {
    hm::test::TestApp app = Start(
        "0.50 key Escape down\n0.55 key Escape up\n"
        "0.90 key Escape down\n0.95 key Escape up\n");
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.7);
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(app.Find("GameHUD/MenuPanel")->ActiveSelf());
    EXPECT_FALSE(app.Find("GameHUD/MenuButton")->ActiveSelf());
    EXPECT_FALSE(app.Find("Player/HUD/SafeArea/Interaction")->ActiveSelf()) << "the use buttons hide in the menu";
    app.RunFor(0.3);
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1.0f);
    EXPECT_FALSE(app.Find("GameHUD/MenuPanel")->ActiveSelf());
    EXPECT_TRUE(app.Find("GameHUD/MenuButton")->ActiveSelf());
}

TEST_F(SliceMenu, NewGameLoadsTheLevelAgainAndKeepsTheGlobalManager) {
    hm::test::TestApp app = Start("");
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.5);
    hm::SceneObject* oldPlayer = app.Find("Player");
    const hm::Ref<hm::SceneObject> oldPlayerRef(oldPlayer);
    GlobalManager* global = GlobalManager::Instance.Get();
    ASSERT_TRUE(global);
    hm::Button* newGame = app.Get<hm::Button>("GameHUD/MenuPanel/NewGame");
    ASSERT_TRUE(newGame);
    newGame->Click();
    EXPECT_TRUE(app.RunUntil([&] { return !oldPlayerRef; }, 2.0)) << "the old level was never replaced";
    EXPECT_TRUE(app.Find("Player")) << "the new level has its player";
    EXPECT_EQ(GlobalManager::Instance.Get(), global) << "the first GlobalManager lives on";
    EXPECT_LT(GlobalManager::TimeStartScene, 1.0f) << "the scene clock starts again with the load";
    EXPECT_TRUE(GameManager::Instance);
}

}  // namespace
}  // namespace game
