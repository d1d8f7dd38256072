// The player's interaction: taps, the keyboard and button paths, reach, icons, carrying.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/objects/ObjectMovable.h"
#include "game/player/ClickProbe.h"
#include "game/player/PlayerScene.h"
#include "game/player/UIButton.h"

namespace game::test {

// Registered so that scene JSON can name the probe as a component type.
HM_REGISTER_TYPE(ClickProbe)

namespace {

// The use button, where the HUD shows the one interaction button at a time.
constexpr ScreenPoint kActionButton{980, 530};

// A missing object counts as hidden, so a mistyped path would satisfy a check for false.
// ActiveSelf is the object's own flag and says nothing about its parents.
bool Shown(PlayerApp& p, const char* path) {
    hm::SceneObject* o = p.app.Find(path);
    return o && o->ActiveSelf();
}

// Dereferences without a check: the scene must contain a probe of this name.
ClickProbe& Probe(PlayerApp& p, const char* name = "probe") {
    return *p.app.Get<ClickProbe>(name);
}

struct TapCase {
    const char* name;
    std::string script;
    int clicks;
};

// A tap counts by how long it is held and by how soon it follows the last click: 0.1 s held clicks
// and 0.4 s does not, while a press 0.15 s after a click is ignored and one 0.45 s after is taken.
// Presses on the jump button and the joystick must not reach the probe, although it stands
// straight ahead.
TEST(PlayerInteraction, TapsClickWithinThreeTenthsOfASecondAndNeverThroughTheHud) {
    const TapCase cases[] = {
        {"a quick tap", Touch(1.0, 1, "down", kCentre) + Touch(1.1, 1, "up", kCentre), 1},
        {"a press held 0.4 s", Touch(1.0, 1, "down", kCentre) + Touch(1.4, 1, "up", kCentre), 0},
        // The second press comes 0.15 s after the first click.
        {"two quick taps",
         Touch(1.0, 1, "down", kCentre) + Touch(1.05, 1, "up", kCentre) +
             Touch(1.2, 1, "down", kCentre) + Touch(1.25, 1, "up", kCentre),
         1},
        {"taps 0.5 s apart",
         Touch(1.0, 1, "down", kCentre) + Touch(1.05, 1, "up", kCentre) +
             Touch(1.5, 1, "down", kCentre) + Touch(1.55, 1, "up", kCentre),
         2},
        {"a tap on the jump button",
         Touch(1.0, 1, "down", kJumpButton) + Touch(1.1, 1, "up", kJumpButton), 0},
        {"a tap on the joystick", Touch(1.0, 1, "down", kJoystick) + Touch(1.1, 1, "up", kJoystick),
         0},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Floor(), Player(), ProbeAt(1.8f)}), WithScript(c.script));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        p.app.RunFor(2.0);
        EXPECT_EQ(Probe(p).clicks, c.clicks);
        // Counted on both sides: the player must start the click and the probe must receive it,
        // equally often.
        EXPECT_EQ(p.app.Log().Count("Player.Click()"), c.clicks);
        EXPECT_EQ(p.app.Log().Count("ClickProbe.Click(probe)"), c.clicks);
    }
}

struct ReachCase {
    float distance;
    bool enabled;
    bool aimShowsUse;  // the aiming path finds it interactive
    bool tapClicks;
};

// Aiming and tapping are separate paths with separate conditions. At 1.5 m with the component
// disabled, aiming passes over the probe and leaves the crosshair up, yet the tap still clicks it.
// At 2.5 m neither gets through.
TEST(PlayerInteraction, AimingNeedsTheReachAndAnEnabledComponentWhileTapsIgnoreEnabled) {
    const ReachCase cases[] = {
        {2.5f, true, false, false},  // beyond the reach of 2 (the tap ray starts at the near plane)
        {1.5f, true, true, true},
        {1.5f, false, false, true},  // a disabled component
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance) + (c.enabled ? "" : ", disabled"));
        PlayerApp p(Scene({Floor(), Player(), ProbeAt(c.distance, 2, "Use", "probe", c.enabled)}),
                    WithScript(Touch(1.0, 1, "down", kCentre) + Touch(1.05, 1, "up", kCentre)));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        // Ends before the tap at 1.0 s, so the icons show the effect of aiming alone.
        p.app.RunFor(0.9);
        EXPECT_EQ(Shown(p, "Player/HUD/SafeArea/Interaction/Use"), c.aimShowsUse);
        EXPECT_EQ(Shown(p, "Player/HUD/Crosshair"), !c.aimShowsUse);
        p.app.RunFor(0.5);
        EXPECT_EQ(Probe(p).clicks, c.tapClicks ? 1 : 0);
    }
}

// The distance of the first hit of a ray, as the player's rays see it.
float HitDistance(PlayerApp& p, const hm::Ray& ray) {
    hm::RaycastHit hit;
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros need a function that returns void. After a
    // miss the distance returned has no meaning, but the test has already failed.
    EXPECT_TRUE(hm::Physics::Raycast(p.app.GetWorld(), ray.origin, ray.direction, 10, -1, hit));
    return hit.distance;
}

// Aiming needs a distance strictly below the reach, while a tap is measured from the near plane
// and so comes out shorter. With the reach equal to the aiming distance, aiming fails and the tap
// passes with nearClip to spare. At 1 mm above the tap's distance the result is the same, and at 1
// mm below it both fail.
TEST(PlayerInteraction, TheAimNeedsMoreThanTheReachAndATapFromTheNearPlaneNoMore) {
    // The aiming ray starts at the eye, the tap ray at the camera's near plane; each is
    // measured, and the reach set against it.
    enum class Set { AtAim, HairAboveTap, HairBelowTap };
    struct Case {
        const char* name;
        Set reach;
        bool aimShowsUse;
        int clicks;
    };
    const Case cases[] = {
        {"reach = the aiming ray's distance", Set::AtAim, false, 1},
        {"reach 1 mm beyond the tap ray's distance", Set::HairAboveTap, false, 1},
        {"reach 1 mm short of the tap ray's distance", Set::HairBelowTap, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a generous reach of 5, to show that the probe can be aimed at before the
        // reach is tightened.
        PlayerApp p(Scene({Floor(), Player(), ProbeAt(1.8f, 5)}),
                    WithScript(Touch(1.0, 1, "down", kCentre) + Touch(1.05, 1, "up", kCentre)));
        p.app.RunFor(0.5);
        EXPECT_TRUE(Shown(p, "Player/HUD/SafeArea/Interaction/Use"))
            << "within the first reach of 5 m";
        const hm::Camera& camera = *p.Player().PlayerCamera();
        const hm::Transform& eye = camera.GetTransform();
        const float aim = HitDistance(p, {eye.Position(), eye.Forward()});
        // Script points count y from the top and the camera counts it from the bottom, hence 720
        // minus y.
        const float tap = HitDistance(p, camera.ScreenPointToRay({kCentre.x, 720 - kCentre.y}));
        // Through the centre of the screen both rays run along the same line, so they differ by
        // just the near plane's distance.
        EXPECT_NEAR(aim - tap, camera.nearClip, 1e-4);
        Probe(p).reach = c.reach == Set::AtAim          ? aim
                         : c.reach == Set::HairAboveTap ? tap + 0.001f
                                                        : tap - 0.001f;
        // Gives the aim time to notice the new reach, and stops at 0.9 s, before the tap.
        p.app.RunFor(0.4);
        EXPECT_EQ(Shown(p, "Player/HUD/SafeArea/Interaction/Use"), c.aimShowsUse);
        EXPECT_EQ(Shown(p, "Player/HUD/Crosshair"), !c.aimShowsUse);
        p.app.RunFor(0.5);
        EXPECT_EQ(Probe(p).clicks, c.clicks);
    }
}

// Each icon must show its own element and hide the other five. Help and Crossair both lead to the
// crosshair.
TEST(PlayerInteraction, EachIconShowsItsButtonAndHelpShowsTheCrosshair) {
    const std::pair<const char*, const char*> cases[] = {
        {"Use", "SafeArea/Interaction/Use"},
        {"Use2", "SafeArea/Interaction/Use2"},
        {"Eye", "SafeArea/Interaction/Eye"},
        {"Move", "SafeArea/Interaction/Move"},
        {"Help", "Crosshair"},
        {"Crossair", "Crosshair"},
    };
    // Drop belongs to no icon in the cases; it is listed so that it is checked to stay hidden.
    const char* all[] = {"SafeArea/Interaction/Use",  "SafeArea/Interaction/Use2",
                         "SafeArea/Interaction/Eye",  "SafeArea/Interaction/Move",
                         "SafeArea/Interaction/Drop", "Crosshair"};
    for (const auto& [icon, shown] : cases) {
        SCOPED_TRACE(icon);
        PlayerApp p(Scene({Floor(), Player(), ProbeAt(1.5f, 2, icon)}));
        p.app.RunFor(0.5);
        for (const char* element : all) {
            const std::string path = std::string("Player/HUD/") + element;
            // Comparing through std::string compares the text; two const char pointers would
            // compare addresses.
            EXPECT_EQ(Shown(p, path.c_str()), std::string(element) == shown) << element;
        }
    }
}

// Each block builds its own app, which is gone before the next block starts. The count of
// Player.Click() tells the paths apart: a tap on the world logs it, the key and the use button do
// not.
TEST(PlayerInteraction, TheKeyboardAndTheUseButtonClickWhatIsAimedAt) {
    {
        SCOPED_TRACE("Fire in keyboard mode");
        PlayerApp p(Scene({Manager(true), Floor(), Player(), ProbeAt(1.5f)}),
                    WithScript("1.0 key E down\n1.1 key E up\n"));
        p.app.RunFor(1.5);
        EXPECT_EQ(Probe(p).clicks, 1);
        EXPECT_EQ(p.app.Log().Count("Player.Click()"), 0) << "the keyboard path is no tap";
    }
    {
        // At 3.0 m the probe cannot be aimed at, so the press has no target; it is not saved up
        // for later either.
        SCOPED_TRACE("Fire aimed at nothing within reach is dropped");
        PlayerApp p(Scene({Manager(true), Floor(), Player(), ProbeAt(3.0f)}),
                    WithScript("1.0 key E down\n1.1 key E up\n"));
        p.app.RunFor(1.5);
        EXPECT_EQ(Probe(p).clicks, 0);
    }
    {
        // Touch mode: the button is on screen because the probe is being aimed at, so the finger
        // lands on it and not on the world.
        SCOPED_TRACE("the on-screen use button");
        PlayerApp p(
            Scene({Floor(), Player(), ProbeAt(1.5f)}),
            WithScript(Touch(1.0, 1, "down", kActionButton) + Touch(1.1, 1, "up", kActionButton)));
        p.app.RunFor(1.5);
        EXPECT_EQ(Probe(p).clicks, 1);
        EXPECT_EQ(p.app.Log().Count("Player.Click()"), 0)
            << "a press on a HUD button is no world click";
    }
}

// A button that goes away while held may never see the lift, so it has to let go by itself. The
// flag IsDownButton is static and outlives the single press: left set, it would misreport later
// touches as presses on a button, and the tap at 2.0 s could be lost.
TEST(PlayerInteraction, AButtonHiddenOrDisabledWhileHeldLetsGoAndLaterTapsClick) {
    // The use button is pressed at 1.0 s; at 1.2 s it goes away while held; the finger
    // lifts at 1.4 s, and a tap on the world follows at 2.0 s.
    enum class Away { Hidden, Disabled };
    for (const Away away : {Away::Hidden, Away::Disabled}) {
        SCOPED_TRACE(away == Away::Hidden ? "hidden by looking away" : "its component disabled");
        PlayerApp p(
            Scene({Floor(), Player(), ProbeAt(1.5f)}),
            WithScript(Touch(1.0, 1, "down", kActionButton) + Touch(1.4, 1, "up", kActionButton) +
                       Touch(2.0, 1, "down", kCentre) + Touch(2.05, 1, "up", kCentre)));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        UIButton& use = *p.Player().m_UIUse.Get();
        hm::Transform& probe = p.app.Find("probe")->GetTransform();
        p.app.RunFor(1.1);
        ASSERT_TRUE(use.IsDown());
        ASSERT_TRUE(UIButton::IsDownButton);
        // Reaches 1.2 s with the finger still down, so the button goes away in the middle of a
        // press.
        p.app.RunFor(0.1);
        if (away == Away::Hidden) {
            probe.SetPosition({0, 1.7f, 4.1f});  // beyond its reach: the crosshair shows
        } else {
            use.SetEnabled(false);
        }
        // Ends at 1.5 s, after the finger has lifted at 1.4 s.
        p.app.RunFor(0.3);
        if (away == Away::Hidden) {
            EXPECT_FALSE(Shown(p, "Player/HUD/SafeArea/Interaction/Use"));
        }
        EXPECT_FALSE(use.IsDown());
        EXPECT_FALSE(UIButton::IsDownButton);
        // Back within reach for the tap at 2.0 s; in the Disabled case the probe was never moved
        // away.
        probe.SetPosition({0, 1.7f, 1.6f});
        p.app.RunFor(0.8);
        EXPECT_EQ(p.app.Log().Count("Player.Click()"), 1) << "the tap on the world counts";
        // The one click is the tap's: the interrupted press must not click, neither when the
        // button goes away nor when the finger lifts.
        EXPECT_EQ(Probe(p).clicks, 1);
    }
}

// The box is 0.3 m high, so a centre at 0.15 m sets it down on ground at height 0.
hm::Json Crate(const char* name, hm::Vec3 at) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components", hm::Json::array({{{"type", "BoxCollider"}, {"size", {0.3, 0.3, 0.3}}},
                                            {{"type", "Rigidbody"}, {"mass", 1}}})}};
}

// Hands hold one object: the second call is refused and leaves B without a parent. Holding makes
// the crate kinematic, which keeps gravity from pulling it away, and dropping has to undo both the
// parent and the kinematic flag before the throw can move it.
TEST(PlayerInteraction, CarryingHoldsOneObjectAndTheDropButtonThrowsItForward) {
    PlayerApp p(
        Scene({Floor(), Player(), Crate("A", {3, 0.15f, 3}), Crate("B", {-3, 0.15f, 3})}),
        WithScript(Touch(1.5, 1, "down", kActionButton) + Touch(1.55, 1, "up", kActionButton)));
    p.app.RunFor(0.5);
    hm::SceneObject* a = p.app.Find("A");
    hm::SceneObject* b = p.app.Find("B");
    PlayerController::CatchAndCarry(a);
    PlayerController::CatchAndCarry(b);
    const hm::Transform* hands = PlayerController::GetHandsPoint();
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(a->GetTransform().Parent(), hands);
    EXPECT_EQ(b->GetTransform().Parent(), nullptr) << "the second object stays where it was";
    EXPECT_NEAR(hm::Distance(a->GetTransform().Position(), hands->Position()), 0, 1e-4);
    EXPECT_TRUE(a->GetComponent<hm::Rigidbody>()->isKinematic);
    EXPECT_TRUE(Shown(p, "Player/HUD/SafeArea/Interaction/Drop"));

    p.app.RunFor(0.5);
    EXPECT_NEAR(hm::Distance(a->GetTransform().Position(), hands->Position()), 0, 1e-3)
        << "a carried object stays in the hands";
    // Taken while still in the hands, as the starting point for measuring the throw.
    const float heldZ = a->GetTransform().Position().z;
    // Runs from 1.0 s to 1.6 s. The finger lands where the use button would be, but while carrying
    // the drop button is the one shown there.
    p.app.RunFor(0.6);  // the drop button is tapped at 1.5 s
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(a->GetComponent<hm::Rigidbody>()->isKinematic);
    EXPECT_EQ(p.Player().objCarry.Get(), nullptr);
    p.app.RunFor(0.3);
    // An impulse of 1 on 1 kg: about 1 m/s forward (+z) while it falls.
    EXPECT_GT(a->GetTransform().Position().z, heldZ + 0.15f);
}

// A movable box 0.4 m wide with its own and its carried material and a switched object.
hm::Json Movable(const char* name, hm::Vec3 at, bool body) {
    hm::Json components = hm::Json::array(
        {{{"type", "BoxCollider"}, {"size", {0.4, 0.4, 0.4}}},
         {{"type", "MeshRenderer"}, {"mesh", "cube"}, {"material", {{"asset", "materials/crate"}}}},
         {{"type", "ObjectMovable"},
          {"m_WorkOffline", {{"asset", "materials/crate_held"}}},
          {"m_ActivateObject", {{"object", std::string("Lamps/") + name}}}}});
    if (body) components.push_back({{"type", "Rigidbody"}, {"mass", 1}});
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", components}};
}

// The objects the movables switch on when taken, Lamps/A and Lamps/B.
hm::Json Lamps() {
    return {{"name", "Lamps"},
            {"children", hm::Json::array({{{"name", "A"}, {"active", false}},
                                          {{"name", "B"}, {"active", false}}})}};
}

// Clicking a movable changes several things: its parent, its material, its icon, its enabled flag
// and its lamp. With the hands full none of them may change on B, so each is checked by itself;
// taking B after the drop shows that the refusal does not last.
TEST(PlayerInteraction, TappingASecondMovableWhileCarryingLeavesBothWhereTheyWere) {
    // A is taken into the hands; B hangs in the air 1.5 m ahead, at the eyes, and is tapped
    // at 1.0 s.
    PlayerApp p(Scene({Floor(), Player(), Movable("A", {2, 0.2f, 2}, true),
                       Movable("B", {0, 1.7f, 1.7f}, false), Lamps()}),
                WithScript(Touch(1.0, 1, "down", kCentre) + Touch(1.05, 1, "up", kCentre)));
    ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
    p.app.RunFor(0.5);
    auto* a = p.app.Get<ObjectMovable>("A");
    auto* b = p.app.Get<ObjectMovable>("B");
    // Kept as a pointer for an identity check later: B must still use the very same material.
    const hm::Material* bMaterial = p.app.Get<hm::MeshRenderer>("B")->SharedMaterial().get();
    const hm::Vec3 bAt = b->GetTransform().Position();
    // A lies off to the side at (2, 0.2, 2), out of the line of sight, so it is clicked directly.
    a->Click(hm::RaycastHit{});
    ASSERT_EQ(p.Player().objCarry.Get(), &a->Owner());
    p.app.RunFor(1.0);
    // One line from A and one from B. Without this check, a tap that missed B would pass all the
    // checks below.
    EXPECT_EQ(p.app.Log().Count("ObjectMovable.Click();"), 2) << "the tap reached B";

    EXPECT_EQ(p.Player().objCarry.Get(), &a->Owner()) << "A is still carried";
    EXPECT_EQ(a->GetTransform().Parent(), PlayerController::GetHandsPoint());
    EXPECT_EQ(a->GetIconType(), InteractionType::Drop);
    EXPECT_TRUE(p.app.Find("Lamps/A")->ActiveSelf());
    EXPECT_EQ(b->GetTransform().Parent(), nullptr) << "B is not taken";
    EXPECT_EQ(b->GetTransform().Position(), bAt);
    EXPECT_TRUE(b->Enabled()) << "B still answers the use buttons";
    EXPECT_EQ(b->GetIconType(), InteractionType::Move);
    EXPECT_EQ(p.app.Get<hm::MeshRenderer>("B")->SharedMaterial().get(), bMaterial);
    EXPECT_FALSE(p.app.Find("Lamps/B")->ActiveSelf());

    // Once A is down, B can be taken.
    p.Player().m_UIDrop->SetIsClick(true);
    p.app.RunFor(0.1);
    b->Click(hm::RaycastHit{});
    EXPECT_EQ(p.Player().objCarry.Get(), &b->Owner());
    // Taking B disables its component, the opposite of the refused tap, after which it was still
    // enabled.
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(p.app.Find("Lamps/B")->ActiveSelf());
}

}  // namespace
}  // namespace game::test
