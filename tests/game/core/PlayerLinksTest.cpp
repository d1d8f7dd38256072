/*
 * Runs the game scene with a player in it and checks what passes between the game manager, the
 * player, the look pad and the end volume. Each test builds its own TestApp from PlayerScene and
 * lets it run before reaching for the Instance singletons or their static calls. Effects are then
 * read from the scene objects themselves: the active flags of the camera and fog, the clip or
 * voices of an audio source, the pad's sensitivity. Time matters in the sound and click tests,
 * where the allowed range depends on how far the app has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/EndGame.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/UILook.h"
#include "support/engine/TestApp.h"
#include "tests/game/core/GameCoreScene.h"

namespace game {
namespace {

using hm::test::TestApp;
using test::GameCoreScene;
using test::RunToScaledTime;
using test::SilentClip;

// The game scene with a player (its own audio source, a camera, a fog sphere), an ambient
// source, a look pad and an end volume.
hm::Json PlayerScene(const hm::Json& managerFields = hm::Json::object()) {
    hm::Json fields{{"m_EnvironmentSource", {{"object", "Ambience"}}},
                    {"m_EnvironmenTimeSec", 1},
                    {"m_MouseLook", {{"object", "Hud/Look"}}}};
    // The copy comes after the defaults, so a field given by the caller replaces the default of
    // the same key.
    for (const auto& [key, value] : managerFields.items()) fields[key] = value;
    hm::Json scene = GameCoreScene(fields, hm::Json::parse(R"([
        {"name": "Player", "layer": 12, "position": [30, 0, -40], "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "BoxCollider"},
            {"type": "PlayerController", "m_Camera": {"object": "Player/Eyes"},
             "m_FogSphere": {"object": "Player/Fog"}}],
         "children": [
            {"name": "Eyes", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]},
            {"name": "Fog", "components": [{"type": "Animation"}]}]},
        {"name": "Ambience", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "View", "children": [
            {"name": "Closing", "active": false},
            {"name": "End", "components": [{"type": "EndGame",
                "m_CatCameraObject": {"object": "View/Closing"},
                "m_PlayerCameraObject": {"object": "Player/Eyes"},
                "m_CanvasObject": {"object": "Hud"}}]}]}])"));
    // The pad goes under the Hud object that GameCoreScene supplies, so that the path Hud/Look in
    // the manager's fields finds it.
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Hud")
            o["children"].push_back({{"name", "Look"}, {"components", {{{"type", "UILook"}}}}});
    }
    return scene;
}

TEST(GameManagerWithPlayer, AmbientSoundsPlayAroundThePlayerOnlyOnTerrain) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    gm->m_EnvironmentMoveSounds = {SilentClip("a", 0.2), SilentClip("b", 0.2),
                                   SilentClip("c", 0.2)};
    auto* source = app.Get<hm::AudioSource>("Ambience");
    PlayerController* player = PlayerController::Instance.Get();
    ASSERT_NE(player, nullptr);

    // Three times the one-second interval passes off terrain. lastSound must stay 0, so the wait
    // is already over when the player steps onto terrain.
    RunToScaledTime(app, 3);
    EXPECT_EQ(source->Clip(), nullptr) << "off terrain: nothing";
    EXPECT_EQ(gm->lastSound, 0);

    player->SetOnTerrain(true);
    app.RunFor(0.05);  // long enough for a physics step
    const float first = gm->lastSound;
    EXPECT_GT(first, 3) << "the next sound follows as soon as the player is on terrain";
    EXPECT_LT(first, 3.06);
    EXPECT_TRUE(source->IsPlaying());
    // The source is moved near the player before it plays: up to 20 units to either side on x and
    // z, and 1 unit above.
    const hm::Vec3 offset = source->GetTransform().Position() - player->GetTransform().Position();
    EXPECT_LE(std::fabs(offset.x), 20);
    EXPECT_LE(std::fabs(offset.z), 20);
    EXPECT_FLOAT_EQ(offset.y, 1);

    // Then one more than a second after each: the first physics step past it.
    auto previousClip = source->Clip();
    RunToScaledTime(app, first + 1.1);
    // With a first sound at 3.02, the second must come after 4.02 and no later than 4.041.
    EXPECT_GT(gm->lastSound, first + 1);
    EXPECT_LE(gm->lastSound, first + 1.021f);
    EXPECT_NE(source->Clip(), previousClip);
}

TEST(GameManagerWithPlayer, HintWithSoundPlaysOnThePlayersOwnSource) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    const auto chime = SilentClip("chime", 2);
    GameManager::Instance->m_DialogSound = chime;
    auto* own = app.Get<hm::AudioSource>("Player");
    GameManager::ShowHintText("door_locked", 4, false, true);
    EXPECT_TRUE(own->Voices().empty()) << "without sound";
    // The event form takes only the hint's key and plays m_DialogSound, unlike the silent call
    // above.
    GameManager::Instance->EventShowHintText("door_locked");
    ASSERT_EQ(own->Voices().size(), 1u);
    EXPECT_EQ(own->Voices()[0].clip, chime);
    // No frame runs between the two calls, so the first voice cannot have ended and the count has
    // to go from 1 to 2.
    GameManager::Instance->EventShowHintText("door_unlocked");
    EXPECT_EQ(own->Voices().size(), 2u) << "forced over the sound already playing";
}

TEST(GameManagerWithPlayer, ResumeResetsThePlayersClickTimer) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(2);
    GameManager::Pause();
    app.RunFor(1);
    GameManager::UnPause();
    // No frame runs after UnPause, so the clock read here is the one UnPause saw. At a clock of 10
    // the timer must hold 9.4.
    EXPECT_FLOAT_EQ(PlayerController::Instance->clickTime,
                    app.GetWorld().GetTime().TimeSinceStart() - 0.6f);
}

TEST(GameManagerWithPlayer, SettingsReachTheFogAndTheLookPad) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // The stored text has to be in place before the first frame, which loads it and applies it to
    // the scene.
    app.GetPrefs().SetString("GameSettings", R"({"fog":false,"mouse":2.5,"invertmousey":true})");
    app.Frame();
    EXPECT_FALSE(app.Find("Player/Fog")->ActiveSelf());
    EXPECT_FALSE(PlayerController::Fog());
    EXPECT_FLOAT_EQ(app.Get<UILook>("Hud/Look")->m_Sensitivity, 2.5f);
    EXPECT_TRUE(UILook::InvertY);

    // This path does not go through the stored text: the static record is edited in place and
    // ApplySettings carries it to the scene.
    GameManager::GameSettings.fog = true;
    GameManager::GameSettings.invertmousey = false;
    GameManager::ApplySettings();
    EXPECT_TRUE(app.Find("Player/Fog")->ActiveSelf());
    EXPECT_FALSE(UILook::InvertY);
}

TEST(GameManagerWithPlayer, GameEndTakesThePlayerOutOfControl) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager::GameEnd();
    PlayerController* player = PlayerController::Instance.Get();
    EXPECT_FALSE(player->IsActive);
    EXPECT_FALSE(app.Find("Player/Eyes")->ActiveSelf());
    EXPECT_FALSE(app.Find("Player/Fog")->ActiveSelf());
    // Ending the game must not work like a pause: control is gone, yet time keeps its normal
    // scale.
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1) << "the final scene plays on";
}

TEST(EndGameWithPlayer, ThePlayerWalkingInLosesControlAndItsFog) {
    TestApp app(PlayerScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    hm::SceneObject* hud = app.Find("Hud");
    // The End object has no collider in this scene, so the test hands the player's collider to the
    // handler itself.
    app.Get<EndGame>("View/End")->OnTriggerEnter(*app.Get<hm::BoxCollider>("Player"));
    EXPECT_FALSE(PlayerController::Instance->IsActive);
    EXPECT_FALSE(app.Find("Player/Fog")->ActiveSelf());
    EXPECT_FALSE(app.Find("Player/Eyes")->ActiveSelf());
    EXPECT_FALSE(hud->ActiveSelf());
    EXPECT_TRUE(app.Find("View/Closing")->ActiveSelf());
}

}  // namespace
}  // namespace game
