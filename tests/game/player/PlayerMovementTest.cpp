// The player's movement on small physics scenes, driven through input scripts.
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerScene.h"

namespace game::test {
namespace {

TEST(PlayerMovement, TheRunButtonAloneRunsForward) {
    // Touch mode: a finger holds the on-screen run button, the joystick stays centred.
    PlayerApp p(Scene({Floor(), Player({0, 0, 0}, 90)}),
                WithScript(Touch(0.5, 1, "down", kRunButton) + Touch(2.5, 1, "up", kRunButton)));
    ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
    p.app.RunFor(1.0);  // the direction smoothing has settled
    const hm::Vec3 from = p.Position();
    p.app.RunFor(1.0);
    const hm::Vec3 to = p.Position();
    // Facing +x (yaw 90): 6 m/s for 1 s along x.
    EXPECT_NEAR(to.x - from.x, 6.0f, 0.1f);
    EXPECT_NEAR(to.z - from.z, 0.0f, 0.05f);
}

// Voices of the player's source that play `clip`, by id, added to `seen`.
void NoteVoices(const hm::AudioSource& source, const std::string& clip, std::set<uint64_t>& seen) {
    for (const auto& v : source.Voices()) {
        if (v.clip && v.clip->Name() == clip) seen.insert(static_cast<uint64_t>(v.voice));
    }
}

TEST(PlayerMovement, StaminaLastsJustUnderFiveSecondsOfRunningAndRefillsAtFivePerSecond) {
    // Keyboard mode: Shift held from 0.5 s to 8.5 s, nothing else.
    PlayerApp p(Scene({Manager(true), Floor(), Player()}),
                WithScript("0.5 key Left Shift down\n8.5 key Left Shift up\n"));
    ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
    PlayerController& player = p.Player();
    p.app.RunUntil([&] { return p.app.Now() >= 0.5; }, 1);
    hm::AudioSource& audio = *player.m_Audio.Get();
    std::set<uint64_t> breath;
    const double start = p.app.Now();
    ASSERT_TRUE(p.app.RunUntil(
        [&] {
            NoteVoices(audio, "out_of_breath", breath);
            return player.stopRun;
        },
        6));
    const double lasted = p.app.Now() - start;
    // 100 down to 1 at 20 per second.
    EXPECT_GT(lasted, 4.85);
    EXPECT_LT(lasted, 5.0);
    // At most 1 when it ran out, plus the refill of that frame.
    EXPECT_LT(player.stamina, 1.0f + 5.0f / 60 + 1e-4f);

    // Out of breath with Shift still held: walking speed and a refill of 5 per second.
    const float exhausted = player.stamina;
    const hm::Vec3 from = p.Position();
    p.app.RunFor(2.0);
    for (int i = 0; i < 60; ++i) {
        NoteVoices(audio, "out_of_breath", breath);
        p.app.Frame();
    }
    EXPECT_NEAR(Flat(p.Position(), from), 3.0f * 3, 0.1f);
    EXPECT_NEAR(player.stamina - exhausted, 5.0f * 3, 0.1f);
    EXPECT_EQ(breath.size(), 1u) << "the out-of-breath sound plays once";

    // Released: still 5 per second, and the sound stays quiet.
    p.app.RunUntil([&] { return p.app.Now() >= 8.6; }, 1);
    const float released = player.stamina;
    p.app.RunFor(2.0);
    EXPECT_NEAR(player.stamina - released, 10.0f, 0.1f);
    EXPECT_FALSE(player.stopRun);
}

TEST(PlayerMovement, EndlessBreathRunsWithoutStaminaAndCarryingWalksAtSevenTenths) {
    struct Case {
        const char* name;
        bool endless;
        bool carrying;
        float speed;
    };
    const Case cases[] = {
        {"endless breath", true, false, 6.0f},
        {"carrying", false, true, 2.1f},
        {"carrying with endless breath", true, true, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hm::Json crate = {{"name", "Crate"}, {"position", {5, 0.2, 5}}};
        PlayerApp p(Scene({Manager(true), Floor(), Player(), crate}),
                    WithScript("0.2 key Left Shift down\n0.2 key W down\n"));
        PlayerController& player = p.Player();
        player.stamina = 0;
        player.SetIsEndlessBreath(c.endless);
        if (c.carrying) PlayerController::CatchAndCarry(p.app.Find("Crate"));
        p.app.RunFor(1.2);
        const hm::Vec3 from = p.Position();
        const float stamina = player.stamina;
        p.app.RunFor(1.0);
        EXPECT_NEAR(Flat(p.Position(), from), c.speed, 0.06f);
        if (c.carrying && !c.endless) {
            EXPECT_EQ(player.stamina, stamina) << "stamina stands still";
        }
    }
}

TEST(PlayerMovement, FallDamageDependsOnTheHeightOfTheDrop) {
    struct Case {
        float ledge;  // m
        float health;
    };
    // More than 4 m costs 30.
    for (const Case c : {Case{0, 100}, Case{3, 100}, Case{5, 70}}) {
        SCOPED_TRACE("ledge " + std::to_string(c.ledge) + " m");
        std::vector<hm::Json> objects{Floor(), Player({0, c.ledge, 0})};
        if (c.ledge > 0) objects.push_back(Box("Ledge", {0, c.ledge / 2, 0}, {3, c.ledge, 3}));
        // Past the protection of the first 5.3 s, walk forward off the ledge and on.
        PlayerApp p(Scene(objects), WithScript("5.5 axis Vertical 1\n7.5 axis Vertical 0\n"));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        p.app.RunFor(9.0);
        EXPECT_NEAR(p.Position().y, 0, 0.1f) << "on the floor";
        EXPECT_FLOAT_EQ(p.Player().health, c.health);
    }
}

TEST(PlayerMovement, AJumpFromFlatGroundHurtsNothingAndAHeldButtonJumpsOnce) {
    // Past the protection of the first 5.3 s: Space held for 2 s, then pressed again.
    PlayerApp p(
        Scene({Manager(true), Floor(), Player()}),
        WithScript("5.5 key Space down\n7.5 key Space up\n8.0 key Space down\n8.1 key Space up\n"));
    p.app.RunFor(5.4);
    const hm::CharacterController& controller = *p.Player().PlayerCharacterController();
    const float standing = p.Position().y;
    int takeoffs = 0;
    int landings = 0;
    float peak = 0;
    bool wasGrounded = controller.isGrounded();
    p.app.RunUntil(
        [&] {
            const bool grounded = controller.isGrounded();
            if (wasGrounded && !grounded && p.Player().moveDirection.y > 0) ++takeoffs;
            if (!wasGrounded && grounded) ++landings;
            wasGrounded = grounded;
            if (p.app.Now() < 7.5) peak = std::max(peak, p.Position().y);
            return false;
        },
        4.0);
    EXPECT_EQ(takeoffs, 2);
    EXPECT_EQ(landings, 2);
    // Take-off at 4.5 m/s against 1.75 g rises v^2 / 2a; stepping frame by frame adds at
    // most one frame's rise, v dt.
    const float a = 9.81f * PlayerController::GRAVITY_MULTIPLIER;
    const float rise = peak - standing;
    EXPECT_GT(rise, 4.5f * 4.5f / (2 * a) - 0.005f);
    EXPECT_LT(rise, 4.5f * 4.5f / (2 * a) + 4.5f / 60 + 0.005f);
    EXPECT_FLOAT_EQ(p.Player().health, 100);
}

TEST(PlayerMovement, ThePitchStopsAtNinetyDownAndEightyUp) {
    struct Case {
        float mouseY;   // held raw axis value
        float pitch;    // Axis.y
        float cameraX;  // the camera's local Euler x, read back in [0, 360)
    };
    for (const Case c : {Case{-40, 90, 90}, Case{40, -80, 280}}) {
        SCOPED_TRACE("Mouse Y " + std::to_string(c.mouseY));
        PlayerApp p(Scene({Manager(true), Floor(), Player()}),
                    WithScript("0.5 axis Mouse Y " + std::to_string(c.mouseY) + "\n"));
        p.app.RunFor(2.0);
        EXPECT_FLOAT_EQ(p.Player().Axis.y, c.pitch);
        const hm::Vec3 e = p.Player().PlayerCamera()->GetTransform().LocalEulerAngles();
        EXPECT_NEAR(e.x, c.cameraX, 0.05f);
    }
}

TEST(PlayerMovement, MouseXTurnsTheBodyByTheLookPadsDegrees) {
    PlayerApp p(Scene({Manager(true), Floor(), Player()}), WithScript("0.5 axis Mouse X 1\n"));
    p.app.RunFor(1.0);
    const float yaw0 = p.Player().GetTransform().LocalEulerAngles().y;
    p.app.RunFor(1.0);
    // 1 x sensitivity 1.1 x 5 x 0.3 degrees per frame once smoothed: 99 degrees per second.
    const float turned = hm::DeltaAngle(yaw0, p.Player().GetTransform().LocalEulerAngles().y);
    EXPECT_NEAR(turned, 99.0f, 1.0f);
}

}  // namespace
}  // namespace game::test
