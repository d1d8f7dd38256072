// With captions on, a mob's knock on a door is captioned on the side the player hears it.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyScene.h"
#include "game/ui/CaptionDisplay.h"

namespace game::test {
namespace {

hm::Json DoorAhead() {
    return {{"name", "Door"},
            {"position", {0, 0, 2}},
            {"components",
             {{{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {1.4, 2, 0.1}}},
              {{"type", "ObjectDoor"}, {"m_openDoorAngle", {0, 90, 0}}}}}};
}

hm::Json CaptionLine() {
    hm::Json line{{"name", "Line"},
                  {"components",
                   {{{"type", "RectTransform"}, {"sizeDelta", {900, 110}}},
                    {{"type", "Text"}, {"fontSize", 26}},
                    {{"type", "CaptionDisplay"}}}}};
    return {{"name", "Captions"}, {"components", {{{"type", "Canvas"}}}}, {"children", {line}}};
}

TEST(MobCaption, AKnockIsCaptionedOnTheSideItCameFrom) {
    // The mob wanders from the origin up to the door at z = 2 and knocks; the player stands
    // 8 m away (too far to be chased), turned by `yaw`.
    const struct {
        const char* where;
        bool captions;
        hm::Vec3 player;
        float yaw;
        const char* shown;
    } cases[] = {
        {"to the player's left", true, {8, 0, 1}, 0, "\u25C0 Knocking"},
        {"to the player's right", true, {-8, 0, 1}, 0, "Knocking \u25B6"},
        {"ahead", true, {0, 0, -8}, 0, "Knocking"},
        {"behind", true, {0, 0, -8}, 180, "Knocking (behind)"},
        {"to the right of a player facing +x", true, {1, 0, 9}, 90, "Knocking \u25B6"},
        {"captions off", false, {8, 0, 1}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EnemyWorld w(hm::Json::array({DoorAhead(), MobAt("Mob", {0, 0, 0}), CaptionLine()}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        GameManager::GameSettings.captions = c.captions;
        w.PlacePlayer(c.player);
        w.app.Find("Player")->GetTransform().SetRotation(hm::EulerToQuat({0, c.yaw, 0}));
        Mob& mob = w.MobRef();
        mob.State = TState::Wander;
        mob.incAngle = 0;
        mob.waitForSeconds = 100;
        mob.lastUpdate = static_cast<float>(w.app.Now());
        mob.lastJumpTime = static_cast<float>(w.app.Now()) - 6;
        const hm::Text& text = *w.app.Get<hm::Text>("Captions/Line");
        bool knocked = false;
        std::string shownAtKnock;
        w.RunEach(4, [&] {
            if (!knocked && mob.State == TState::Knock) {
                knocked = true;
                w.app.Frame();  // the caption is drawn in the frame's late update
                // The newest caption is the bottom line (the mob's steps may be up too).
                shownAtKnock = text.text.substr(text.text.rfind('\n') + 1);
            }
        });
        ASSERT_TRUE(knocked);
        EXPECT_EQ(shownAtKnock, c.shown);
        GameManager::GameSettings = SGameSettings{};
    }
}

}  // namespace
}  // namespace game::test
