/*
 * Tests the map screen: marks placed from world positions, the paid marker boost, and the rewards
 * of the two video placements. The fixture runs the scene for a second, then tests switch the map
 * on and off and read its children, since opening is what rebuilds the marks and refreshes the
 * labels. Score and boost go through the game manager, while ad placement, stamina drain and
 * chasers are static values that outlive a scene and have to be put back. Rewards arrive through
 * an event that the tests raise by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/core/Params.h"
#include "game/services/Chase.h"
#include "game/services/RewardCard.h"
#include "game/services/RewardedAdsManager.h"
#include "game/ui/MapManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

hm::Json Rect() {
    return {{"type", "RectTransform"}};
}

// An inactive task stays in the scene under its group, which is how the tests check that it gets
// no mark.
hm::Json Task(const std::string& name, std::vector<float> position, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"position", position},
            {"components", {{{"type", "TaskPointer"}}}}};
}

// The map with the example frame (scale 2, origin at (100, 50)), a player facing east,
// tasks of the three colours, two traps of which one is placed, and the rewarded-video hook
// (its provider is the preference "RewardedProvider", read at the first frame).
hm::Json MapScene() {
    // The map starts inactive so that Open triggers its opening code. It is given the three task
    // groups, not single tasks, and finds the tasks as their children.
    hm::Json map{
        {"name", "Map"},
        {"active", false},
        {"components",
         {Rect(),
          {{"type", "MapManager"},
           {"m_MapMarks", {{"object", "Canvas/Map/Marks"}}},
           {"m_MarkWhite", {{"asset", "templates/map_mark_player"}}},
           {"m_MarkGrey", {{"asset", "templates/map_mark_gray"}}},
           {"m_MarkGreen", {{"asset", "templates/map_mark_green"}}},
           {"m_MarkRed", {{"asset", "templates/map_mark_red"}}},
           {"m_MarkTrap", {{"asset", "templates/map_mark_trap"}}},
           {"m_Buy_Marks", {{"object", "Canvas/Map/Buy"}}},
           {"m_PriceText", {{"object", "Canvas/Map/Buy/Price"}}},
           {"m_Scale", {2, 2}},
           {"m_Center", {100, 50}},
           {"m_TaskRed", {{"object", "Tasks/Red"}}},
           {"m_TaskGreen", {{"object", "Tasks/Green"}}},
           {"m_TaskGray", {{"object", "Tasks/Gray"}}},
           {"adrenalinePopup", {{"object", "Canvas/Map/Popup"}}},
           {"staminaColor", {1, 1, 0, 1}},
           {"staminaAdrenalineColor", {1, 0, 0, 1}},
           {"staminaSprite", {{"object", "Canvas/Stamina"}}},
           {"m_Texts", {{{"object", "Canvas/Map/Title"}}}},
           {"m_NoVideoText", {{"object", "Canvas/Map/Popup/NoVideo"}}}}}},
        {"children",
         {{{"name", "Marks"}, {"components", {Rect()}}},
          {{"name", "Buy"},
           {"components", {Rect(), {{"type", "Image"}}, {{"type", "Button"}}}},
           {"children", {{{"name", "Price"}, {"components", {Rect(), {{"type", "Text"}}}}}}}},
          {{"name", "Title"}, {"components", {Rect(), {{"type", "Text"}, {"text", "btn_map"}}}}},
          {{"name", "Popup"},
           {"components", {Rect()}},
           {"children", {{{"name", "NoVideo"}, {"components", {Rect(), {{"type", "Text"}}}}}}}}}}};
    // A sibling of the map, not a child, so closing the map does not switch it off and its colour
    // can still be followed afterwards.
    hm::Json stamina{{"name", "Stamina"}, {"components", {Rect(), {{"type", "Image"}}}}};
    hm::Json canvas{{"name", "Canvas"},
                    {"components", {{{"type", "Canvas"}}, Rect()}},
                    {"children", hm::Json::array({map, stamina})}};
    // The trap pool belongs to the inventory, not to the map. Of its two traps one is active,
    // which counts as placed, and one is inactive.
    hm::Json manager{
        {"name", "Manager"},
        {"components",
         {{{"type", "LocalizationManager"}},
          {{"type", "InventorySystem"},
           {"m_PollTraps", {{{"object", "Traps/Placed"}}, {{"object", "Traps/Spare"}}}}},
          {{"type", "GameManager"}}}}};
    hm::Json global{{"name", "Global"}, {"components", {{{"type", "GlobalManager"}}}}};
    hm::Json ads{{"name", "Ads"}, {"components", {{{"type", "RewardedAdsManager"}}}}};
    hm::Json player{
        {"name", "Player"},
        {"position", {-3, 1, 2}},
        {"rotation", {0, 90, 0}},
        {"components", {{{"type", "CharacterController"}}, {{"type", "PlayerController"}}}}};
    hm::Json traps{
        {"name", "Traps"},
        {"children",
         {{{"name", "Placed"}, {"position", {1, 0, 1}}}, {{"name", "Spare"}, {"active", false}}}}};
    // Four tasks, of which N2 is inactive: with one placed trap and the player that makes 1 + 3 +
    // 1 = 5 marks.
    hm::Json red{{"name", "Red"}, {"children", {Task("R1", {10, 3, -4})}}};
    hm::Json green{{"name", "Green"},
                   {"children", {Task("N1", {0, 0, 5}), Task("N2", {0, 0, 6}, false)}}};
    hm::Json gray{{"name", "Gray"}, {"children", {Task("G1", {-5, 0, 0})}}};
    hm::Json tasks{{"name", "Tasks"}, {"children", hm::Json::array({red, green, gray})}};
    return {{"objects", hm::Json::array({global, manager, ads, player, traps, tasks, canvas})}};
}

// A copy of what the tests compare, taken by value, so it stays valid after the map rebuilds its
// marks.
struct Mark {
    std::string name;
    hm::Vec2 position;
    float turn;  // degrees about the map's z axis
};

class MapScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The app is a member and is built before this runs, but no frame has been run here yet,
        // so the first one already sees the reset values.
        Reset();
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        // Needed before any Open: a map opened in the first half second of a scene skips its
        // rebuild, and the tests would find no marks.
        app.RunFor(1);  // past the first half second of the scene
        gm = GameManager::Instance.Get();
        ASSERT_TRUE(gm);
        map = app.Get<MapManager>("Canvas/Map");
        ASSERT_TRUE(map);
    }
    void TearDown() override { Reset(); }
    // Covers static values only. The marker boost is not among them, so a test that starts it has
    // to think of it itself.
    static void Reset() {
        Chase::chasers = 0;
        Params::adsPlacement = 0;
        Params::staminaCounter = MapManager::kStaminaNormal;
    }
    // The frame after the switch lets marks removed by a rebuild leave the scene, so that Marks
    // counts only the new ones.
    void Open() {
        app.Find("Canvas/Map")->SetActive(true);
        app.Frame();
    }
    void Close() {
        app.Find("Canvas/Map")->SetActive(false);
        app.Frame();
    }
    // The list follows the child order, and the tests rely on it: the player's mark is expected
    // last. Angles are read back in the range from 0 to 360, so a turn of -90 appears as 270.
    std::vector<Mark> Marks() {
        std::vector<Mark> marks;
        for (hm::Transform* child : app.Find("Canvas/Map/Marks")->GetTransform().Children()) {
            auto* rect = child->Object().GetComponent<hm::RectTransform>();
            marks.push_back(
                {child->Object().Name(), rect->AnchoredPosition(), child->LocalEulerAngles().z});
        }
        return marks;
    }
    bool BuyInteractable() { return app.Get<hm::Button>("Canvas/Map/Buy")->interactable; }

    hm::test::TestApp app{MapScene()};
    GameManager* gm = nullptr;
    MapManager* map = nullptr;
};

TEST_F(MapScreen, MarksTrapsThenRedGreenGrayTasksThenThePlayerTurnedAgainstItsYaw) {
    Open();
    const std::vector<Mark> marks = Marks();
    ASSERT_EQ(marks.size(), 5u);
    std::vector<std::string> names;
    for (const Mark& m : marks) names.push_back(m.name);
    // The spare trap and the inactive green task have no mark.
    EXPECT_EQ(names, (std::vector<std::string>{"MarkTrap", "MarkRed", "MarkGreen", "MarkGray",
                                               "MarkPlayer"}));
    // (10, 3, -4) at scale (2, 2) about (100, 50): the height is ignored.
    EXPECT_EQ(marks[1].position, (hm::Vec2{120, 42}));
    // The placed trap at (1, 0, 1) gives 100 + 2 and 50 + 2.
    EXPECT_EQ(marks[0].position, (hm::Vec2{102, 52}));
    // The player at (-3, 1, 2) gives 100 - 6 = 94 and 50 + 4 = 54.
    EXPECT_EQ(marks[4].position, (hm::Vec2{94, 54}));
    // Facing yaw 90: the mark is turned by -90 degrees (270) about z; the others are not.
    EXPECT_NEAR(marks[4].turn, 270, 1e-3);
    EXPECT_NEAR(marks[1].turn, 0, 1e-3);

    // Opened again after the player turned and a task ended: rebuilt, not added to.
    Close();
    // One task fewer leaves four marks. The new yaw of 180 turns the mark by -180, which reads as
    // 180.
    app.Find("Tasks/Red/R1")->SetActive(false);
    app.Find("Player")->GetTransform().SetEulerAngles({0, 180, 0});
    Open();
    const std::vector<Mark> again = Marks();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_NEAR(again.back().turn, 180, 1e-3);
}

TEST_F(MapScreen, OpenedInTheFirstHalfSecondLeavesTheMarksAndLabelsAsTheyWere) {
    Open();
    ASSERT_EQ(Marks().size(), 5u);
    const std::string title = app.Get<hm::Text>("Canvas/Map/Title")->text;
    EXPECT_EQ(title, "Map");
    Close();
    // Both changes would show after a rebuild: four marks instead of five, and the title
    // translated again instead of "stale".
    app.Find("Tasks/Gray/G1")->SetActive(false);
    app.Get<hm::Text>("Canvas/Map/Title")->text = "stale";
    // Written directly to imitate a scene that has just begun; 0.3 lies under the half second.
    GlobalManager::TimeStartScene = 0.3f;
    Open();
    // The value is static, so it is moved past the limit again before the expectations.
    GlobalManager::TimeStartScene = 5;
    EXPECT_EQ(Marks().size(), 5u);
    EXPECT_EQ(app.Get<hm::Text>("Canvas/Map/Title")->text, "stale");
}

TEST_F(MapScreen, TheMarkerBoostCostsItsPriceAndIsRefusedWhileItRuns) {
    struct Case {
        int score;
        bool boostRunning;
        bool interactable;
        int scoreAfterBuy;
    };
    // At a price of 500, 499 is one point short and stays as it is, and 500 is just enough and
    // leaves 0. With 2000 the money is there, but the running boost refuses the purchase.
    const Case cases[] = {
        {499, false, false, 499},
        {500, false, true, 0},
        {2000, true, false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " boost " << c.boostRunning);
        // Boost and score are set before opening, so that the button state read after Open belongs
        // to this row.
        gm->SetVisibleMarks(c.boostRunning);
        gm->SetScore(c.score);
        Open();
        EXPECT_EQ(BuyInteractable(), c.interactable);
        const bool wasAvailable = GameManager::IsAvailableMarks();
        // Called directly and not through the button, so the refusal must hold in the method
        // itself even when the button is off.
        map->Buy_Marks();
        EXPECT_EQ(gm->Score(), c.scoreAfterBuy);
        EXPECT_FALSE(BuyInteractable()) << "a press always leaves the button off";
        // Only a purchase that goes through may end the availability. In the first row it stays
        // true, in the second it turns from true to false, and in the third it was false already.
        EXPECT_EQ(GameManager::IsAvailableMarks(), wasAvailable && !c.interactable);
        Close();
    }
    // After the boost's 60 s it can be bought again.
    gm->SetScore(500);
    app.RunFor(61);
    Open();
    EXPECT_TRUE(BuyInteractable());
}

// The buy button's label names the price the level set, and the button follows it.
TEST_F(MapScreen, ThePriceLabelShowsThePrice) {
    // Set before opening, because the label and the button are read from that opening. At the
    // usual 500 the same 350 points would leave the button off.
    map->m_Price = 350;
    gm->SetScore(350);
    Open();
    EXPECT_EQ(app.Get<hm::Text>("Canvas/Map/Buy/Price")->text, "350");
    EXPECT_TRUE(BuyInteractable());
}

// A video watched for the marks starts the boost without taking the price.
TEST_F(MapScreen, AVideoForTheMarksStartsTheBoostWithoutItsPrice) {
    gm->SetVisibleMarks(false);
    // Less than the price of 500, so a boost that starts all the same shows that the score is
    // neither checked nor charged.
    gm->SetScore(120);
    Open();
    map->ShowRewardedMarks();
    // The placement number tells the shared reward event what to give: 3 here for the marks, 2 in
    // the adrenaline test.
    EXPECT_EQ(Params::adsPlacement, 3);
    auto* card = app.Get<RewardCard>("Ads");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->showing);
    EXPECT_TRUE(GameManager::IsAvailableMarks()) << "nothing before the video has ended";
    // Raised by hand, so the test need not wait for the card to run out.
    RewardedAdsManager::instance->RewardedVideoAdRewardedEvent();
    EXPECT_FALSE(GameManager::IsAvailableMarks()) << "the boost runs";
    EXPECT_EQ(gm->Score(), 120);
    // Ends the boost here, since Reset does not touch it.
    gm->SetVisibleMarks(false);
}

TEST_F(MapScreen, AdrenalineFromTheRewardedVideoSlowsTheDrainForTwoMinutes) {
    Open();
    // Opening the map sets this receiver and closing it clears it, so the reward has to arrive
    // while the map is open.
    ASSERT_TRUE(RewardedAdsManager::adrenalineBoost) << "the open map receives the reward";
    map->ShowRewardedAdrenalin();
    EXPECT_EQ(Params::adsPlacement, 2);
    auto* card = app.Get<RewardCard>("Ads");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->showing);
    EXPECT_FALSE(app.Find("Canvas/Map/Popup/NoVideo")->ActiveSelf());
    // The card's end, as its player closes it.
    RewardedAdsManager::instance->RewardedVideoAdRewardedEvent();
    // The counter drops from its normal 20 to 4 and the stamina image takes the adrenaline colour.
    // Both go back together when the time is over.
    EXPECT_EQ(Params::staminaCounter, 4);
    EXPECT_FALSE(app.Find("Canvas/Map/Popup")->ActiveSelf());
    EXPECT_EQ(app.Get<hm::Image>("Canvas/Stamina")->color, (hm::Color{1, 0, 0, 1}));

    // It lasts 120 s of game time, also after the map was closed.
    Close();
    EXPECT_FALSE(RewardedAdsManager::adrenalineBoost) << "a closed map receives nothing";
    // 110 s is still inside the 120 s, and 15 more make 125, just past the end. The map stays
    // closed throughout, so the timing cannot depend on its being open.
    app.RunFor(110);
    EXPECT_EQ(Params::staminaCounter, 4);
    app.RunFor(15);
    EXPECT_EQ(Params::staminaCounter, 20);
    EXPECT_EQ(app.Get<hm::Image>("Canvas/Stamina")->color, (hm::Color{1, 1, 0, 1}));
}

// Stands outside the fixture because the provider is read at the first frame, and the fixture's
// SetUp has already run a second by the time a test body starts.
TEST(MapScreenWithoutVideo, TheAdrenalineButtonSaysThatNoVideoIsAvailable) {
    struct Case {
        const char* provider;
        int chasers;
    };
    // Two separate reasons for refusing: no provider at all, and a working provider while someone
    // is chasing the player.
    for (const Case c : {Case{"none", 0}, Case{"card", 1}}) {
        SCOPED_TRACE(c.provider);
        hm::test::TestApp app(MapScene());
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        // Has to come before RunFor, whose first frame reads it.
        app.GetPrefs().SetString(RewardedAdsManager::kProviderKey, c.provider);
        app.RunFor(1);
        Chase::chasers = c.chasers;
        app.Find("Canvas/Map")->SetActive(true);
        app.Frame();
        app.Get<MapManager>("Canvas/Map")->ShowRewardedAdrenalin();
        // The count is static and this test has no Reset, so it is put back as soon as the call is
        // over, before the next round builds its own scene.
        Chase::chasers = 0;
        hm::SceneObject* note = app.Find("Canvas/Map/Popup/NoVideo");
        EXPECT_TRUE(note->ActiveSelf());
        EXPECT_EQ(note->GetComponent<hm::Text>()->text, "No video is available right now.");
        auto* card = app.Get<RewardCard>("Ads");
        // A scene without a card component and one whose card is idle both count as showing no
        // video.
        EXPECT_TRUE(!card || !card->showing);
        EXPECT_EQ(Params::staminaCounter, 20);
    }
}

}  // namespace
}  // namespace game
