// A carried object against the level: it stays in front of the walls, and a drop leaves it
// where the player can take it again.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/ObjectMovable.h"
#include "game/player/PlayerScene.h"

namespace game::test {
namespace {

// The slice's crate: a 0.52 m box of 8 kg whose rotation is frozen.
hm::Json Crate(hm::Vec3 at) {
    return {{"name", "Crate"},
            {"position", {at.x, at.y, at.z}},
            {"scale", {0.52, 0.52, 0.52}},
            {"components", hm::Json::array({{{"type", "BoxCollider"}},
                                            {{"type", "Rigidbody"},
                                             {"mass", 8},
                                             {"drag", 1},
                                             {"angularDrag", 2},
                                             {"freezeRotation", true}},
                                            {{"type", "ObjectMovable"}}})}};
}

struct WallCase {
    const char* name;
    float yaw;  // the player's, degrees; the wall's face is 1 m ahead of the start (z = 1)
};

// Walks into the wall with the crate from 0.5 s to 2 s, then drops it with G.
TEST(Carry, ACarriedCrateStaysInFrontOfAWallAndIsDroppedWithinReach) {
    const WallCase cases[] = {{"walking straight at the wall", 0},
                              {"walking into the wall at 40 degrees", 40}};
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Floor(), Box("Wall", {0, 1.5f, 1.1f}, {12, 3, 0.2f}), Player({}, c.yaw),
                           Crate({-2, 0.26f, -2})}),
                    WithScript("0.5 key W down\n2.0 key W up\n2.2 key G down\n2.3 key G up\n"));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        p.app.Frame();
        auto* crate = p.app.Get<ObjectMovable>("Crate");
        const hm::BoxCollider& box = *p.app.Get<hm::BoxCollider>("Crate");
        crate->Click(hm::RaycastHit{});
        ASSERT_EQ(p.Player().objCarry.Get(), &crate->Owner());
        float deepest = -1;  // the crate's furthest reach into the wall while carried
        while (p.app.Now() < 2.1) {
            p.app.Frame();
            deepest = std::max(deepest, box.Bounds().max.z - 1.0f);
        }
        // Pressed against the wall, the crate keeps the player back.
        EXPECT_GT(deepest, -0.05f) << "the walk brought the crate to the wall";
        EXPECT_LE(deepest, 0.005f) << "the carried crate went into the wall";
        p.app.RunFor(3.0);
        ASSERT_EQ(p.Player().objCarry.Get(), nullptr) << "dropped";
        const hm::Bounds b = box.Bounds();
        EXPECT_LE(b.max.z, 1.005f) << "in front of the wall";
        EXPECT_NEAR(b.min.y, 0, 0.02f) << "lying on the floor";
        EXPECT_LT(Flat(crate->GetTransform().Position(), p.Position()), 2.0f)
            << "within the player's reach";
    }
}

// The opening level's crate, carried to the corridor's east wall and dropped against it:
// it must stay in the corridor, where the player can take it to the ledge.
TEST(Carry, TheSliceCrateDroppedAgainstTheCorridorsEastWallStaysInTheCorridor) {
    hm::test::TestAppOptions options;
    // The player stands beside the crate, facing east, from 1 s; walks east from 1.5 s to
    // 3 s and drops the crate at 3.2 s.
    // Return first presses the start menu's "New game".
    options.script =
        "0.1 key Return down\n0.15 key Return up\n"
        "1.5 key W down\n3.0 key W up\n3.2 key G down\n3.3 key G up\n";
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // The waking line would pause the game at 1.2 s until it is read.
    app.Find("Script/Waking")->SetActive(false);
    app.RunFor(0.9);
    PlayerController* player = PlayerController::Instance.Get();
    ASSERT_NE(player, nullptr);
    PlayerController::Teleport({0.2f, 0, 5.6f}, hm::EulerToQuat({0, 90, 0}));
    app.RunFor(0.2);
    auto* crate = app.Get<ObjectMovable>("Corridor/Crate");
    ASSERT_NE(crate, nullptr);
    const hm::BoxCollider& box = *crate->GetComponent<hm::BoxCollider>();
    crate->Click(hm::RaycastHit{});
    ASSERT_EQ(player->objCarry.Get(), &crate->Owner());
    // The east wall's inner face is at x = 1.
    float deepest = -1;
    while (app.Now() < 3.1) {
        app.Frame();
        deepest = std::max(deepest, box.Bounds().max.x - 1.0f);
    }
    EXPECT_GT(deepest, -0.05f) << "the walk brought the crate to the wall";
    EXPECT_LE(deepest, 0.005f) << "the carried crate went into the wall";
    app.RunFor(3.0);
    ASSERT_EQ(player->objCarry.Get(), nullptr) << "dropped";
    const hm::Bounds b = box.Bounds();
    EXPECT_LE(b.max.x, 1.005f) << "inside the corridor";
    EXPECT_NEAR(b.min.y, 0, 0.02f) << "on the corridor's floor";
    EXPECT_LT(Flat(crate->GetTransform().Position(), player->GetTransform().Position()), 2.0f)
        << "within the player's reach";
}

}  // namespace
}  // namespace game::test
