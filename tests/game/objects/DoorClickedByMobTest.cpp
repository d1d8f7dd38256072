#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/WorldObjectScene.h"

namespace game::test {
namespace {

// Walks straight ahead on its capsule and, when it runs into something, probes the way
// ahead as a mob does (a 0.5 m ray from 0.7 m up, at most once every 5 s) and clicks the
// door it finds.
class MobDouble : public hm::Component {
public:
    float speed = 1.5f;  // m/s
    float lastProbe = -10;
    int probes = 0;

    void FixedUpdate() override {
        auto* controller = GetComponent<hm::CharacterController>();
        controller->Move(GetTransform().Forward() * speed * GetTime().DeltaTime());
    }

    void OnControllerColliderHit(const hm::ControllerColliderHit& /*contact*/) override {
        const float t = GetTime().TimeSinceStart();
        if (t - lastProbe <= 5) return;
        lastProbe = t;
        ++probes;
        hm::RaycastHit hit;
        const hm::Vec3 from = GetTransform().Position() + hm::Vec3(0, 0.7f, 0);
        if (hm::Physics::Raycast(GetWorld(), from, GetTransform().Forward(), 0.5f,
                                 hm::LayerMask::kEverything, hit)) {
            if (auto* door = hit.Object()->GetComponent<ObjectDoor>()) door->Click(hit);
        }
    }
};

// What a click on the locked door changed, 3 s after the mob set off.
struct Outcome {
    int clicks = 0;
    int keysLeft = 0;
    std::string hint;
    std::string keyName;
    bool opened = false;   // moving or open
    float handleDown = 0;  // deepest handle angle seen, degrees
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{clicks " << o.clicks << ", keys " << o.keysLeft << ", hint '" << o.hint << "', key '"
        << o.keyName << "', opened " << o.opened << ", handle " << o.handleDown << "}";
}

Outcome ClickLockedDoor(bool byMob, bool carryKey) {
    hm::Json door{{"name", "Door"},
                  {"position", {0, 0, 2}},
                  {"components",
                   {{{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {1.2, 2, 0.1}}},
                    {{"type", "ObjectDoor"},
                     {"m_openDoorAngle", {0, 90, 0}},
                     {"m_handle", Ref("Door/Handle")},
                     {"m_LockedText", "door_locked"},
                     {"m_UnLockedText", "door_unlocked"}}}},
                  {"children", {{{"name", "Handle"}, {"position", {0.4, 1, -0.06}}}}}};
    hm::Json mob{{"name", "Mob"},
                 {"components",
                  {{{"type", "CharacterController"},
                    {"center", {0, 1, 0}},
                    {"radius", 0.4},
                    {"height", 2}}}}};
    ObjectWorld w(hm::Json::array({door, mob}));
    if (!w.app.Ok()) {
        ADD_FAILURE() << w.app.ErrorText();
        return {};
    }
    ObjectDoor& d = *w.Get<ObjectDoor>("Door");
    auto key = w.Item("k3");
    d.m_Key = key;
    if (carryKey) InventorySystem::AddItem(key);

    hm::LogCapture log;
    MobDouble* double_ = nullptr;
    if (byMob) {
        double_ = w.app.Find("Mob")->AddComponent<MobDouble>();
    } else {
        w.app.RunFor(0.5);
        d.Click(hm::RaycastHit{});
    }
    Outcome o;
    hm::SceneObject* handle = w.app.Find("Door/Handle");
    w.app.RunUntil(
        [&] {
            o.handleDown = std::max(o.handleDown, handle->GetTransform().LocalEulerAngles().z);
            return false;
        },
        3.0 - w.app.Now());
    if (double_) {
        EXPECT_EQ(double_->probes, 1);
    }
    o.clicks = log.Count("ObjectDoor.Click();");
    o.keysLeft = InventorySystem::CountItem(key);
    o.hint = w.Hint();
    o.keyName = d.GetKeyName();
    o.opened = d.IsMoving() || d.IsOpen;
    return o;
}

class DoorClickedByMob : public ::testing::TestWithParam<bool> {};

// A mob that runs into a locked door has exactly the effects of the player's click: the
// inventory is searched for the key, the key is used up, the hints show.
TEST_P(DoorClickedByMob, HasTheEffectsOfThePlayersClick) {
    const bool carryKey = GetParam();
    const Outcome byMob = ClickLockedDoor(true, carryKey);
    const Outcome direct = ClickLockedDoor(false, carryKey);
    EXPECT_EQ(byMob, direct);
    EXPECT_EQ(byMob.clicks, 1);
    if (carryKey) {
        EXPECT_EQ(byMob.keysLeft, 0);
        EXPECT_EQ(byMob.hint, "The lock gives way.");
        EXPECT_EQ(byMob.keyName, "");
        EXPECT_TRUE(byMob.opened);
    } else {
        EXPECT_EQ(byMob.hint, "Locked.");
        EXPECT_EQ(byMob.keyName, "k3");
        EXPECT_FALSE(byMob.opened);
        EXPECT_NEAR(byMob.handleDown, 30, 1e-3);  // it rattled
    }
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorClickedByMob, ::testing::Bool(), [](const auto& param) {
    return std::string(param.param ? "CarryingTheKey" : "WithoutTheKey");
});

}  // namespace
}  // namespace game::test
