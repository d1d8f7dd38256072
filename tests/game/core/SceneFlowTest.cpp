/*
 * Follows the game from one scene to the next and to its end: a SceneLoader brings in a level
 * while filling its bar, a GlobalManager lives on across the change, and an EndGame volume hands
 * the view to the closing camera. The loader tests write real scene files into a temporary folder,
 * while the end tests parse their scene from a string. GlobalManager::TimeStartScene ties the
 * parts together: it starts again when a loader starts, grows with scaled time, and keeps
 * TriggerSimple from firing during its first half second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/EndGame.h"
#include "game/core/GlobalManager.h"
#include "game/core/SceneLoader.h"
#include "game/triggers/TriggerSimple.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::test::TestApp;

// Records its object's fill amount at the end of every frame's updates, after routines.
class BarWatcher : public hm::Component {
public:
    // Not owned. It must be set before the object's first LateUpdate, which uses it unchecked, and
    // the vector must last as long as the watcher gets updates.
    std::vector<float>* fills = nullptr;
    // The Image must sit on the same object, as the result of the lookup is used without a check.
    void LateUpdate() override { fills->push_back(GetComponent<hm::Image>()->fillAmount); }
};

// A data folder of the test's own, with the scene files it writes.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = hm::test::MakeTempDir("hm-flow");
        std::filesystem::create_directories(dataDir_ / "scenes");
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    void WriteScene(const std::string& name, const std::string& json) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before an app reads it.
        std::ofstream(dataDir_ / "scenes" / (name + ".json")) << json;
    }
    // Scene paths such as scenes/loading.json are looked up below this folder.
    hm::test::TestAppOptions Options() const {
        hm::test::TestAppOptions o;
        o.dataDir = dataDir_;
        return o;
    }

    std::filesystem::path dataDir_;
};

constexpr const char* kLoaderScene = R"({"objects": [
    {"name": "Global", "components": [{"type": "GlobalManager"}]},
    {"name": "Loading", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]},
        {"name": "Loader", "components": [{"type": "SceneLoader", "sceneName": "level",
                                           "ImageLoader": {"object": "Loading/Bar"}}]}]}]})";

TEST_F(SceneFlowTest, LoaderFillsItsBarAndTheFirstGlobalManagerOutlivesTheScene) {
    WriteScene("loading", kLoaderScene);
    // The level's manager has m_StartMenu off while the first one keeps its default, on. The flag
    // therefore tells which of the two is left at the end.
    WriteScene("level", R"({"objects": [
        {"name": "Global", "components": [{"type": "GlobalManager", "m_StartMenu": false}]},
        {"name": "Level"}]})");
    TestApp app(std::string("scenes/loading.json"), Options());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Kept to compare identity after the change of scene: a new manager with equal values would
    // not do.
    GlobalManager* first = GlobalManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GlobalManager::TimeStartScene, 0);

    std::vector<float> fills;
    // Attached before the first frame runs, so no fill value is missed.
    app.Find("Loading/Bar")->AddComponent<BarWatcher>()->fills = &fills;
    while (!app.Find("Level") && app.Now() < 5) app.Frame();
    ASSERT_NE(app.Find("Level"), nullptr) << "the level took over";
    EXPECT_EQ(app.Find("Loading"), nullptr) << "the loading screen went with its scene";
    // Each frame's fill, as the loader left it: progress / 0.9, full in the last frame
    // before the new scene takes over. The scene manager reports 0.5 after reading the
    // file and 0.9 after checking it.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back(), 1.0f);
    // The search is for the exact float, about 0.556, so it succeeds only if the loader's own
    // division gives the same bits.
    EXPECT_NE(std::find(fills.begin(), fills.end(), 0.5f / 0.9f), fills.end());
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);

    // The level's own manager destroyed itself; the first counts on and keeps its flag.
    app.Frame();
    std::vector<hm::SceneObject*> globals;
    // An object on its way out may still be listed in the world, so those being destroyed are not
    // counted.
    app.GetWorld().ForEachObject([&](hm::SceneObject& o) {
        if (o.Name() == "Global" && !o.IsBeingDestroyed()) globals.push_back(&o);
    });
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(GlobalManager::Instance.Get(), first);
    EXPECT_TRUE(GlobalManager::StartMenu());
    const float before = GlobalManager::TimeStartScene;
    app.RunFor(0.5);
    EXPECT_NEAR(GlobalManager::TimeStartScene, before + 0.5, 1e-3);
}

TEST_F(SceneFlowTest, SceneTimerGuardsTheFirstHalfSecondAfterALoaderStarts) {
    WriteScene("game",
               R"({"objects": [{"name": "Global", "components": [{"type": "GlobalManager"}]}]})");
    // A volume that lights a lamp when the player walks in, and the player's body.
    WriteScene("level", R"({"objects": [
        {"name": "Lamps", "children": [{"name": "Lamp", "active": false}]},
        {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true},
            {"type": "TriggerSimple", "m_ActivateObject": {"object": "Lamps/Lamp"}}]},
        {"name": "Player", "layer": 12, "components": [{"type": "BoxCollider"}]}]})");
    TestApp app(std::string("scenes/game.json"), Options());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(2);
    // With no loader so far, the timer has run since the start of the app.
    EXPECT_NEAR(GlobalManager::TimeStartScene, 2, 1e-3);

    hm::SceneObject* loader = app.GetWorld().CreateObject("Loader");
    // The name is set after the component is added, so the loader must not need it before the next
    // frame. It holds a folder and an extension and is used as it stands.
    loader->AddComponent<SceneLoader>()->sceneName = "scenes/level.json";
    const double start = app.Now();
    app.RunFor(0.3);
    ASSERT_NE(app.Find("Volume"), nullptr) << "the level is in by now";
    // Calls the handler directly, so the moment of entry is exact. The objects are looked up anew
    // on each call.
    auto enter = [&] {
        app.Get<TriggerSimple>("Volume")->OnTriggerEnter(*app.Get<hm::BoxCollider>("Player"));
    };
    EXPECT_LT(GlobalManager::TimeStartScene, 0.5f);
    enter();
    EXPECT_FALSE(app.Find("Lamps/Lamp")->ActiveSelf()) << "0.3 s after the loader: ignored";
    // Runs only what is left up to 0.6 s after the loader's start: if 0.31 s have gone by, it runs
    // 0.29 s.
    app.RunFor(start + 0.6 - app.Now());
    EXPECT_GE(GlobalManager::TimeStartScene, 0.5f);
    enter();
    EXPECT_TRUE(app.Find("Lamps/Lamp")->ActiveSelf()) << "0.6 s after the loader: it fires";

    // Scaled time: a paused game does not run the timer on.
    const float held = GlobalManager::TimeStartScene;
    // At scale 0 the frames go on for a second but add nothing to the timer, so an exact
    // comparison is right.
    app.GetWorld().GetTime().SetTimeScale(0);
    app.RunFor(1);
    EXPECT_EQ(GlobalManager::TimeStartScene, held);
}

TEST(GlobalManager, StartMenuReadsTheSingletonAndIsOffWithoutOne) {
    {
        hm::World world;
        // The manager has to register itself as the singleton while being added, for no frame runs
        // before StartMenu is asked.
        auto* gm = world.CreateObject("Global")->AddComponent<GlobalManager>();
        EXPECT_TRUE(GlobalManager::StartMenu());
        GlobalManager::SetStartMenu(false);
        EXPECT_FALSE(gm->m_StartMenu);
        // Being persistent is what carries the manager's object over a change of scene.
        EXPECT_TRUE(gm->Owner().Persistent());
    }
    // The handle turns false once the manager is destroyed, so it can be tested instead of
    // dangling.
    EXPECT_FALSE(GlobalManager::Instance) << "gone with its world";
    EXPECT_FALSE(GlobalManager::StartMenu());
    // Without a manager the call has nowhere to store the flag: it neither creates one nor
    // remembers the value.
    GlobalManager::SetStartMenu(true);
    EXPECT_FALSE(GlobalManager::StartMenu());
}

TEST(SceneLoader, BareNamesMeanScenesInTheScenesFolder) {
    // A name is expanded only when it has neither a folder nor an extension. The name other/level
    // does not even gain the .json.
    EXPECT_EQ(SceneLoader::ScenePath("level"), "scenes/level.json");
    EXPECT_EQ(SceneLoader::ScenePath("scenes/menu.json"), "scenes/menu.json");
    EXPECT_EQ(SceneLoader::ScenePath("other/level"), "other/level");
    EXPECT_EQ(SceneLoader::ScenePath("level.json"), "level.json");
}

// The end volume: the closing camera takes over from the player's camera and the HUD.
constexpr const char* kEndScene = R"({"objects": [
    {"name": "View", "children": [
        {"name": "PlayerCamera"}, {"name": "Hud"}, {"name": "CatCamera", "active": false}]},
    {"name": "End", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
        {"type": "EndGame", "m_CatCameraObject": {"object": "View/CatCamera"},
         "m_PlayerCameraObject": {"object": "View/PlayerCamera"},
         "m_CanvasObject": {"object": "View/Hud"}}]},
    {"name": "Enemy", "layer": 17, "components": [{"type": "BoxCollider"}]},
    {"name": "Player", "layer": 12, "components": [{"type": "BoxCollider"}]}]})";

// Not the opposite of Untouched: after a partial handover, say with the HUD still on, both are
// false. Tests must therefore ask for the one they mean.
bool HandedOver(TestApp& app) {
    return app.Find("View/CatCamera")->ActiveSelf() &&
           !app.Find("View/PlayerCamera")->ActiveSelf() && !app.Find("View/Hud")->ActiveSelf();
}
bool Untouched(TestApp& app) {
    return !app.Find("View/CatCamera")->ActiveSelf() &&
           app.Find("View/PlayerCamera")->ActiveSelf() && app.Find("View/Hud")->ActiveSelf();
}

TEST(EndGame, OnlyThePlayersLayerHandsOverTheView) {
    TestApp app(hm::Json::parse(kEndScene));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    auto* end = app.Get<EndGame>("End");
    end->OnTriggerEnter(*app.Get<hm::BoxCollider>("Enemy"));
    EXPECT_TRUE(Untouched(app));
    // A direct call reaches the handler even when the component is disabled, so the handler itself
    // has to check for that.
    end->SetEnabled(false);
    end->OnTriggerEnter(*app.Get<hm::BoxCollider>("Player"));
    EXPECT_TRUE(Untouched(app)) << "a disabled volume ignores the player";
    end->SetEnabled(true);
    end->OnTriggerEnter(*app.Get<hm::BoxCollider>("Player"));
    EXPECT_TRUE(HandedOver(app));
}

TEST(EndGame, PlayerBodyWalkingInThroughPhysicsEndsTheGame) {
    hm::Json scene = hm::Json::parse(kEndScene);
    // Only this test needs bodies: kinematic ones are moved by their transforms and still let
    // physics report the overlap with the trigger.
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Player" || o["name"] == "Enemy") {
            o["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
        }
    }
    TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    hm::Transform& enemy = app.Find("Enemy")->GetTransform();
    // This is the centre of the volume, which is 4 deep and spans z from 8 to 12. The enemy gets
    // time to be noticed before the check.
    enemy.SetPosition({0, 0, 10});
    app.RunFor(0.2);
    EXPECT_TRUE(Untouched(app)) << "an enemy inside the volume changes nothing";
    hm::Transform& player = app.Find("Player")->GetTransform();
    // Steps of 0.25 are small against the depth of 4, so the player cannot jump over the volume.
    // The last of the 60 steps would put it at 14.75, beyond the far side, so the loop ends even
    // if nothing fires.
    for (int step = 0; step < 60 && !HandedOver(app); ++step) {
        player.SetPosition({0, 0, step * 0.25f});
        app.Frame();
    }
    EXPECT_TRUE(HandedOver(app));
}

}  // namespace
}  // namespace game
