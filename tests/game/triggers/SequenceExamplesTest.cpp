// The worked examples of docs/level-building.md's section on sequences, loaded from the page
// and played: what the page says they do, they must do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/core/GlobalManager.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/ObjectInvokeEvent.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/PlayerController.h"
#include "game/triggers/TriggerLookAtPoint.h"

namespace game {
namespace {

using test::ObjectWorld;

// The ```json blocks between the section's heading and the next section, as one list.
hm::Json SectionObjects(const std::string& heading) {
    // The page is read from the source tree at run time, so an edit to its examples changes what
    // these tests load.
    std::ifstream in(std::filesystem::path(HM_SOURCE_DIR) / "docs/level-building.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    // The newlines on both sides make the heading match as a whole line, not as part of a longer
    // one. A renamed heading throws here instead of giving an empty list.
    const size_t begin = page.find("\n" + heading + "\n");
    if (begin == std::string::npos) throw std::runtime_error("no section " + heading);
    // The heading's own "\n## " starts at begin, so the search starts one character later, or the
    // section would end where it begins. For the last section of a page end is npos, and the loop
    // still stops, since npos is not less than npos.
    const size_t end = page.find("\n## ", begin + 1);
    hm::Json objects = hm::Json::array();
    const std::string open = "```json\n";
    for (size_t at = page.find(open, begin); at < end; at = page.find(open, at)) {
        at += open.size();
        const size_t close = page.find("```", at);
        // A block holds objects separated by commas with no array around them; the added brackets
        // let it parse whether it has one object or several.
        for (auto& o : hm::Json::parse("[" + page.substr(at, close - at) + "]")) {
            objects.push_back(o);
        }
        at = close;
    }
    return objects;
}

// Loads the section's objects afresh for each test and adds a player and a floor to them, so the
// examples run in one world, as a level builder would paste them.
struct SequenceExamples : ::testing::Test {
    std::unique_ptr<ObjectWorld> world;
    void SetUp() override {
        GlobalManager::TimeStartScene = 0;
        hm::Json objects =
            SectionObjects("## Sequences: chains of objects that act when switched on");
        // A fatal failure in SetUp keeps the test body from running, so a page that lost its
        // examples fails here and not on a missing object later.
        ASSERT_GE(objects.size(), 6u) << "the scare and the timed door";
        objects.push_back(ObjectWorld::Player());
        // The box is 1 high and centred at -0.5, which puts its top at height 0, where the player
        // is teleported.
        objects.push_back({{"name", "Floor"},
                           {"position", {0, -0.5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}});
        world = std::make_unique<ObjectWorld>(objects);
        ASSERT_TRUE(world->app.Ok()) << world->app.ErrorText();
        world->app.RunFor(1);
    }
    ~SequenceExamples() override { GlobalManager::TimeStartScene = 0; }

    // Returns the first object of that name in visiting order. A missing name throws, so callers
    // can chain on the result without a null check.
    hm::SceneObject& Object(const char* name) {
        hm::SceneObject* found = nullptr;
        world->World().ForEachObject([&](hm::SceneObject& o) {
            if (o.Name() == name && !found) found = &o;
        });
        if (!found) throw std::runtime_error(std::string("no object ") + name);
        return *found;
    }
    PlayerController& Player() { return *PlayerController::Instance.Get(); }
};

TEST_F(SequenceExamples, TheScareTurnsTheCameraToAFigureThatAppearsGrowlsAndGoes) {
    hm::SceneObject& figure = Object("ScareFigure");
    ASSERT_FALSE(figure.ActiveSelf());
    PlayerController::Teleport({0, 0, -2}, hm::kQuatIdentity);
    world->app.RunFor(1);
    const hm::Transform& eye = Player().PlayerCamera()->GetTransform();
    // The direction is fixed before the camera turns, while eye stays a live reference:
    // eye.Forward() below is the view at the time of the check.
    const hm::Vec3 toFigure = figure.GetTransform().Position() - eye.Position();
    const double start = world->app.Now();
    // The contact hook is called directly, so the start of the sequence is known exactly and does
    // not depend on the player walking in.
    Object("Scare").GetComponent<TriggerLookAtPoint>()->OnTriggerEnter(
        *Player().GetComponent<hm::Collider>());
    EXPECT_FALSE(Player().IsActive);
    const bool appeared = world->app.RunUntil([&] { return figure.ActiveSelf(); }, 1.5);
    ASSERT_TRUE(appeared) << "the camera arrives at the figure";
    EXPECT_LT(hm::Angle(eye.Forward(), toFigure), 0.1f);
    ASSERT_NE(world->Playing(), nullptr);
    EXPECT_EQ(world->Playing()->Name(), "creature_growl_1");
    // 1.4 s and then 0.2 s more put the checks at 1.4 and 1.6 s after the figure appeared, on
    // either side of its 1.5 s.
    world->app.RunFor(1.4);
    EXPECT_TRUE(figure.ActiveSelf());
    world->app.RunFor(0.2);
    EXPECT_FALSE(figure.ActiveSelf()) << "gone after 1.5 s";
    // The figure's appearance has no fixed time, so the wait is worked out from start. The two
    // checks then fall at about 2.9 and 3.1 s, on either side of the moment control comes back.
    world->app.RunFor(start + 2.9 - world->app.Now());
    EXPECT_FALSE(Player().IsActive) << "the camera stays on the spot to the end";
    world->app.RunFor(0.2);
    EXPECT_TRUE(Player().IsActive);
    EXPECT_LT(hm::Angle(eye.Forward(), toFigure), 0.1f) << "the player looks where it was";
    EXPECT_FALSE(Object("Scare").ActiveSelf()) << "once";
}

TEST_F(SequenceExamples, TheLeverHoldsTheDoorOpenForEightSecondsAndCanDoItAgain) {
    auto* door = Object("Door_Vault").GetComponent<ObjectDoor>();
    auto* lever = Object("Lever").GetComponent<ObjectInvokeEvent>();
    // The second round starts from whatever state the first one left, which shows that the
    // sequence resets itself.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_FALSE(door->IsOpen);
        lever->Click(hm::RaycastHit{});
        EXPECT_TRUE(Object("VaultOpen").ActiveSelf());
        world->app.RunFor(7.5);
        EXPECT_TRUE(door->IsOpen) << "held open";
        // 7.5 s plus 3 s is 10.5 s after the click, which leaves 2.5 s beyond the 8 s for the door
        // to shut.
        world->app.RunFor(3);
        EXPECT_FALSE(door->IsOpen) << "shut once the 8 s ran out";
        EXPECT_FALSE(Object("VaultOpen").ActiveSelf()) << "ready for the lever again";
    }
}

}  // namespace
}  // namespace game
