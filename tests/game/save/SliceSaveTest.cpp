#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/data/Prefs.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectDoor.h"
#include "game/player/PlayerController.h"
#include "game/save/SaveManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// Return on the start menu's "New game" (frame 3 opens it), so the level runs from 0.1 s.
constexpr const char* kStartPlaying = "0.10 key Return down\n0.15 key Return up\n";

hm::test::TestAppOptions Options() {
    hm::test::TestAppOptions options;
    options.script = kStartPlaying;
    return options;
}

constexpr const char* kSaveKeys[] = {SaveManager::DATA_STRING_NAME, SaveManager::PREVIOUS_1,
                                     SaveManager::PREVIOUS_2};

// The opening level as shipped: its lists fit its own saves, a start of the level applies
// the saved game, and the pause menu's "Previous save" goes back one save.
TEST(SliceSave, TheLevelComesBackAsSavedAndThePreviousSaveCanBeRestoredFromTheMenu) {
    std::map<std::string, std::string> saves;
    {
        hm::test::TestApp first(std::string("scenes/slice.json"), Options());
        ASSERT_TRUE(first.Ok()) << first.ErrorText();
        first.RunFor(0.5);
        ASSERT_TRUE(SaveManager::Instance);
        EXPECT_FALSE(SaveManager::HasSavedGame());
        GameManager::Instance->SetScore(5);
        SaveManager::Save();
        first.RunFor(0.2);
        // Later: the key taken, the door open, the player by the door.
        first.Find("Cellar/Key")->SetActive(false);
        first.Get<ObjectDoor>("Door_Cellar")->IsOpen = true;
        PlayerController::Instance->GetTransform().SetPosition({1.5f, 0.1f, 2.25f});
        GameManager::Instance->SetScore(50);
        SaveManager::Save();
        first.RunFor(0.2);
        EXPECT_TRUE(SaveManager::HasSavedGame()) << "the level's lists fit its own save";
        EXPECT_TRUE(SaveManager::HasPreviousSave());
        for (const char* key : kSaveKeys) saves[key] = first.GetPrefs().GetString(key);
    }  // one level at a time: its singletons end with it

    hm::test::TestApp second(std::string("scenes/slice.json"), Options());
    ASSERT_TRUE(second.Ok()) << second.ErrorText();
    for (const auto& [key, text] : saves) {
        if (!text.empty()) second.GetPrefs().SetString(key, text);
    }
    second.RunFor(0.5);
    EXPECT_FALSE(second.Log().Contains("SaveManager.NewGame()"));
    EXPECT_EQ(GameManager::Instance->Score(), 50);
    EXPECT_FALSE(second.Find("Cellar/Key")->ActiveSelf()) << "taken";
    EXPECT_TRUE(second.Get<ObjectDoor>("Door_Cellar")->IsOpen);
    const hm::Vec3 at = PlayerController::Instance->GetTransform().Position();
    EXPECT_NEAR(at.x, 1.5f, 0.05f);
    EXPECT_NEAR(at.z, 2.25f, 0.05f);

    // The menu's entry: shown, and pressing it loads the level again with the save before.
    second.Get<hm::Button>("GameHUD/MenuButton")->Press();
    ASSERT_TRUE(second.Find("GameHUD/MenuPanel/Previous")->ActiveSelf()) << "there is one";
    const hm::Ref<hm::SceneObject> oldPlayer(second.Find("Player"));
    second.Get<hm::Button>("GameHUD/MenuPanel/Previous")->Press();
    EXPECT_TRUE(second.RunUntil([&] { return !oldPlayer; }, 2.0)) << "the level was not loaded";
    second.RunFor(0.5);
    EXPECT_EQ(GameManager::Instance->Score(), 5);
    EXPECT_TRUE(second.Find("Cellar/Key")->ActiveSelf()) << "not yet taken then";
    // The save it came from is kept in the ring.
    SGameData later;
    std::string error;
    ASSERT_TRUE(
        SGameData::FromJsonText(second.GetPrefs().GetString(SaveManager::PREVIOUS_1), later, error))
        << error;
    EXPECT_EQ(later._score, 50);
}

}  // namespace
}  // namespace game
