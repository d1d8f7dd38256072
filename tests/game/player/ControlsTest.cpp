// The HUD widgets: joystick, look pad, buttons and the auto-click button.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/player/PlayerScene.h"
#include "game/player/UIButton.h"
#include "game/player/UIJoystick.h"
#include "game/player/UILook.h"

namespace game::test {
namespace {

// Dereferences without a check: the scene must hold a player whose joystick is set.
UIJoystick& Joystick(PlayerApp& p) {
    return *p.Player().m_UIJoystick.Get();
}

// The cases fix the mapping from axes to stick. (1, 1) is cut back to length 1, while (0.5, 0.5),
// of length 0.71, passes unchanged. (-0.9, 0) is raised to a full -1. (0.01, 0.01) gives zero and
// (0.02, 0) is kept, so the edge of the dead zone lies between those two.
TEST(Controls, TheJoystickIgnoresTheDeadZoneAndNormalisesFullDeflection) {
    struct Case {
        float h, v;
        float x, y;
    };
    // The component of a diagonal of length 1, about 0.7071.
    const float d = std::sqrt(0.5f);
    for (const Case c : {Case{1, 1, d, d}, Case{0.5f, 0.5f, 0.5f, 0.5f}, Case{0.01f, 0.01f, 0, 0},
                         Case{-0.9f, 0, -1, 0}, Case{0.02f, 0, 0.02f, 0}}) {
        SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
        PlayerApp p(Scene({Floor(), Player()}),
                    WithScript("0.5 axis Horizontal " + std::to_string(c.h) +
                               "\n0.5 axis Vertical " + std::to_string(c.v) + "\n"));
        p.app.RunFor(0.6);
        UIJoystick& joystick = Joystick(p);
        const hm::Vec3 stick = joystick.StickPosition();
        EXPECT_NEAR(stick.x, c.x, 1e-4);
        EXPECT_NEAR(stick.y, c.y, 1e-4);
        // The knob shows the deflection over the 120 px travel, and goes home with the keys.
        const hm::Transform& knob = joystick.uiJoystickStick->GetTransform();
        // For example, 0.7071 puts the knob at 84.85 px, and the input of -0.9 puts it at -120 px,
        // the full travel.
        EXPECT_NEAR(knob.LocalPosition().x, c.x * 120, 1e-2);
        // The script sets the axes and never releases them, so they are let go by hand; the frame
        // that follows lets the joystick read the zeros.
        p.app.GetInput().HoldAxis("Horizontal", 0);
        p.app.GetInput().HoldAxis("Vertical", 0);
        p.app.Frame();
        EXPECT_EQ(joystick.StickPosition(), hm::Vec3(0, 0, 0));
        EXPECT_NEAR(glm::length(knob.LocalPosition()), 0, 1e-4);
    }
}

// The pad is pressed at its centre, (180, 540). The last move ends at (580, 240), an offset of 400
// and 300 px with length 500. Scaled to length 1 that is (0.8, 0.6), so the clamp must shorten the
// vector as a whole; clamping each axis by itself would give (1, 1).
TEST(Controls, AFingerDraggedFarOutsideKeepsTheStickAtTheRim) {
    // From the joystick's centre 60 px to the right, then 400 px to the right and 300 px up
    // (the script's y counts down).
    PlayerApp p(Scene({Floor(), Player()}),
                WithScript(Touch(0.5, 1, "down", kJoystick) + Touch(0.6, 1, "move", {240, 540}) +
                           Touch(0.7, 1, "move", {580, 240}) + Touch(1.0, 1, "up", {580, 240})));
    // Stops between the moves at 0.6 s and 0.7 s, so the stick is read while the finger is still
    // inside the travel.
    p.app.RunFor(0.65);
    UIJoystick& joystick = Joystick(p);
    EXPECT_TRUE(UIJoystick::IsDownButton);
    EXPECT_NEAR(joystick.StickPosition().x, 0.5f, 1e-3) << "60 px of a 120 px travel";
    EXPECT_NEAR(joystick.StickPosition().y, 0, 1e-3);
    p.app.RunFor(0.15);
    const hm::Vec3 s = joystick.StickPosition();
    EXPECT_NEAR(std::hypot(s.x, s.y), 1, 1e-4);
    EXPECT_NEAR(s.x, 0.8f, 1e-3);  // the direction (400, 300) kept
    EXPECT_NEAR(s.y, 0.6f, 1e-3);
    const hm::Vec3 knob = joystick.uiJoystickStick->GetTransform().LocalPosition();
    EXPECT_NEAR(std::hypot(knob.x, knob.y), 120, 0.01f);
    // Brings the clock to 1.2 s, past the lift at 1.0 s, which must clear both the static flag and
    // the stick.
    p.app.RunFor(0.4);
    EXPECT_FALSE(UIJoystick::IsDownButton);
    EXPECT_EQ(joystick.StickPosition(), hm::Vec3(0, 0, 0));
}

// Smoothing closes half of the remaining gap in each frame. With full = 1.65 the first three
// frames give 0.825, 1.2375 and 1.44375. The axis is held from a known frame, so each later frame
// can be matched with one expected value.
TEST(Controls, LookSmoothingReachesHalfOfASteadyInputInTheFirstFrame) {
    PlayerApp p(Scene({Manager(true), Floor(), Player()}));
    UILook& look = *p.Player().m_MouseLook.Get();
    p.app.RunFor(0.5);
    p.app.GetInput().HoldAxis("Mouse X", 1);
    // Sensitivity 1.1 x 5, smoothing 2, then 0.3 degrees per unit.
    const float full = 1.1f * 5 * 0.3f;
    const float expected[] = {full / 2, full * 3 / 4, full * 7 / 8};
    for (float e : expected) {
        // Exactly one frame per expected value: an extra one would shift the whole series.
        p.app.Frame();
        EXPECT_NEAR(look.HeadPosition().x, e, 1e-5);
    }
}

// The pause must end the drag, not merely suspend it. The finger never lifts, so if the drag
// survived, the 0.9 s move would turn the player once time runs again.
TEST(Controls, DraggingOnTheLookPadWhilePausedTurnsNothingAndEndsTheDrag) {
    const ScreenPoint pad{640, 200};
    PlayerApp p(Scene({Floor(), Player()}),
                WithScript(Touch(0.5, 1, "down", pad) + Touch(0.6, 1, "move", {700, 200}) +
                           Touch(0.7, 1, "move", {720, 200}) + Touch(0.9, 1, "move", {760, 200})));
    UILook& look = *p.Player().m_MouseLook.Get();
    // Just past the 0.6 s move, so the drag is under way and the smoothed look is not yet back at
    // zero.
    p.app.RunFor(0.62);
    EXPECT_TRUE(look.isDrag);
    EXPECT_GT(look.HeadPosition().x, 0);
    p.app.RunFor(0.02);
    // A time scale of 0 is the pause. The script and RunFor go on regardless, which is how the 0.7
    // s move can arrive during it.
    p.app.GetWorld().GetTime().SetTimeScale(0);
    // Taken after the pause has begun, so the comparison at the end covers both the paused move
    // and the later one.
    const float yaw = p.Player().GetTransform().LocalEulerAngles().y;
    p.app.RunFor(0.1);  // the 0.7 s move comes while paused
    EXPECT_FALSE(look.isDrag);
    p.app.GetWorld().GetTime().SetTimeScale(1);
    p.app.RunFor(0.3);  // the 0.9 s move comes after the drag ended
    EXPECT_FALSE(look.isDrag);
    // 40 px would turn about 8 degrees; what is left is the smoothing's last trace of the
    // 0.6 s move.
    EXPECT_NEAR(hm::DeltaAngle(yaw, p.Player().GetTransform().LocalEulerAngles().y), 0, 0.5f);
}

// The yaw is compared at 1.0 s and again at 1.5 s. A last movement that stayed in the look input
// after the lift, or under a resting finger, would keep turning the head between the two readings.
TEST(Controls, TheLookPadTurnsTheHeadOnlyInFramesInWhichThePointerMoved) {
    // Each drag moves 60 px, then 40 px; in the first two cases the last movement arrives
    // in the frame of the lift (the drag event comes before the pointer-up).
    struct Case {
        const char* name;
        std::string script;
    };
    const ScreenPoint pad{640, 200};
    const Case cases[] = {
        {"a finger lifted in the frame of its last move", Touch(0.5, 1, "down", pad) +
                                                              Touch(0.6, 1, "move", {700, 200}) +
                                                              Touch(0.7, 1, "up", {740, 200})},
        {"a mouse drag in touch mode released in the frame of its last move",
         "0.5 mouse position 640 200\n0.5 mouse button left down\n"
         "0.6 mouse position 700 200\n0.7 mouse position 740 200\n0.7 mouse button left up\n"},
        {"a finger held still after its moves",
         Touch(0.5, 1, "down", pad) + Touch(0.6, 1, "move", {700, 200}) +
             Touch(0.7, 1, "move", {740, 200}) + Touch(1.6, 1, "up", {740, 200})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Floor(), Player()}), WithScript(c.script));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        auto yaw = [&] { return p.Player().GetTransform().LocalEulerAngles().y; };
        const float before = yaw();
        // The last movement comes at 0.7 s, which leaves 0.3 s for the smoothing to die out. That
        // is about 18 frames, and 18 halvings leave roughly 4 millionths.
        p.app.RunFor(1.0);
        const float turned = hm::DeltaAngle(before, yaw());
        EXPECT_GT(turned, 5) << "the drag turned the head";
        const UILook& look = *p.Player().m_MouseLook.Get();
        // Ends at 1.5 s. In the third case the finger lifts at 1.6 s, so it is still resting on
        // the pad here.
        p.app.RunFor(0.5);
        // The smoothing halves what is left each frame: nothing measurable after 0.3 s.
        EXPECT_NEAR(look.HeadPosition().x, 0, 1e-4);
        EXPECT_NEAR(hm::DeltaAngle(before, yaw()), turned, 0.01f) << "still turning";
    }
}

// The manager starts outside keyboard mode, so the pad press must be what turns KeyboardControl
// on. That state has to outlast the player, which is destroyed with its scene and replaced by the
// one in the test room.
TEST(Controls, AConnectedGamepadPlaysOnAfterASceneLoad) {
    // Pad A at 0.5 s switches to gamepad play; the shipped test room is loaded at 1 s, and
    // the right stick is pushed at 2 s.
    PlayerApp p(Scene({Manager(false), Floor(), Player()}),
                WithScript("0.5 pad button a down\n0.6 pad button a up\n"
                           "2.0 pad axis rightx 0.8\n2.5 pad axis rightx 0\n"));
    ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
    p.app.RunFor(1.0);
    ASSERT_TRUE(PlayerController::IsConnectedJoystic());
    ASSERT_TRUE(GameManager::Instance->KeyboardControl());
    // The Ref does not keep its target alive: it turns false once the first player is destroyed,
    // which the check after the load relies on.
    const hm::Ref<PlayerController> before(PlayerController::Instance);

    const hm::Status loaded =
        p.app.GetWorld().Service<hm::SceneManager>().LoadScene("scenes/test_room.json");
    ASSERT_TRUE(loaded) << loaded.Text();
    // Gives the new scene half a second to start, and ends before the stick is pushed at 2.0 s.
    p.app.RunFor(0.5);
    ASSERT_FALSE(before) << "the first scene's player went with its scene";
    ASSERT_TRUE(PlayerController::Instance);
    EXPECT_TRUE(GameManager::Instance->KeyboardControl()) << "gamepad play goes on";
    EXPECT_FALSE(p.app.Find("Player/HUD/SafeArea/Jump")->ActiveSelf()) << "no touch HUD";
    EXPECT_FALSE(p.app.Find("Player/HUD/SafeArea/Joystick")->GetComponent<hm::Image>()->Enabled());
    // Asks for the player at each call, so it reads the new scene's player and holds no reference
    // to the destroyed one.
    auto yaw = [&] { return p.Player().GetTransform().LocalEulerAngles().y; };
    const float start = yaw();
    // Runs from 1.5 s to 2.5 s, which takes in the whole push of the right stick.
    p.app.RunFor(1.0);
    EXPECT_GT(hm::DeltaAngle(start, yaw()), 20) << "the right stick looks";
}

// The badge and its label are separate graphics and both must follow the mode. The touch controls
// do the opposite, the jump button through its object and the joystick through its image.
TEST(Controls, KeyLabelsShowOnlyInKeyboardMode) {
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "touch");
        PlayerApp p(Scene({Manager(keyboard), Floor(), Player()}));
        p.app.RunFor(0.1);
        for (const char* key :
             {"Player/HUD/SafeArea/FirstAid/Key", "Player/HUD/SafeArea/FirstAid/Key/Label"}) {
            const hm::SceneObject* o = p.app.Find(key);
            ASSERT_NE(o, nullptr) << key;
            EXPECT_EQ(o->GetComponent<hm::Graphic>()->Enabled(), keyboard) << key;
        }
        EXPECT_EQ(p.app.Find("Player/HUD/SafeArea/Jump")->ActiveSelf(), !keyboard);
        EXPECT_EQ(p.app.Find("Player/HUD/SafeArea/Joystick")->GetComponent<hm::Image>()->Enabled(),
                  !keyboard);
    }
}

// Gamepad cases start in touch mode and switch by the tap on pad A. Glyphs come from the binding
// in force: with Drop on H and the right shoulder, the keyboard badge reads H and the gamepad
// badge RB. A binding without a pad button has nothing to name, so its badge is hidden on a
// gamepad.
TEST(Controls, KeyBadgesNameTheBoundKeysOrWithAGamepadItsButtons) {
    // The badges of the use, drop and first-aid buttons; "" where the badge is hidden.
    struct Case {
        const char* name;
        bool keyboard;
        std::string script;
        hm::Input::Button dropBinding;  // replaces the "Drop" binding when it has keys or pads
        const char* use;
        const char* drop;
        const char* firstAid;
    };
    const std::string padA = "0.2 pad button a down\n0.3 pad button a up\n";
    const Case cases[] = {
        {"touch", false, "", {}, "", "", ""},
        {"keyboard", true, "", {}, "E", "G", "Q"},
        {"gamepad", false, padA, {}, "X", "B", "Y"},
        {"keyboard, drop bound to H", true, "", {{"H"}, {}, {"rightshoulder"}}, "E", "H", "Q"},
        {"gamepad, drop bound to the right shoulder",
         false,
         padA,
         {{"H"}, {}, {"rightshoulder"}},
         "X",
         "RB",
         "Y"},
        {"gamepad, drop bound to keys only", false, padA, {{"H"}, {}, {}}, "X", "", "Y"},
    };
    const char* const base = "Player/HUD/SafeArea/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Manager(c.keyboard), Floor(), Player()}), WithScript(c.script));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        // Without keys in the case, the game's own Drop binding stays, as in the first three
        // cases.
        if (!c.dropBinding.keys.empty()) p.app.GetInput().SetButton("Drop", c.dropBinding);
        // The use and drop buttons show only while aiming or carrying: shown here by hand.
        p.app.Find("Player/HUD/SafeArea/Interaction/Use")->SetActive(true);
        p.app.Find("Player/HUD/SafeArea/Interaction/Drop")->SetActive(true);
        // Long enough for the pad tap at 0.2 s to 0.3 s to have switched the mode.
        p.app.RunFor(0.5);
        const std::pair<const char*, const char*> badges[] = {{"Interaction/Use/Key", c.use},
                                                              {"Interaction/Drop/Key", c.drop},
                                                              {"FirstAid/Key", c.firstAid}};
        for (const auto& [path, glyph] : badges) {
            SCOPED_TRACE(path);
            const std::string key = std::string(base) + path;
            const hm::SceneObject* badge = p.app.Find(key);
            const hm::Text* label = p.app.Get<hm::Text>(key + "/Label");
            ASSERT_TRUE(badge && label);
            const bool shown = *glyph != 0;
            EXPECT_EQ(badge->GetComponent<hm::Graphic>()->Enabled(), shown);
            EXPECT_EQ(label->Enabled(), shown);
            // The text is compared only when shown; what a hidden label holds does not matter.
            if (shown) {
                EXPECT_EQ(label->text, glyph);
            }
        }
    }
}

// The pending click is a flag, not a counter: the second tap finds it set and adds nothing.
// Reading it with IsClick also clears it, so the second reading is false.
TEST(Controls, AButtonClickedTwiceBeforeAnyReadingGivesOneClick) {
    PlayerApp p(Scene({Floor(), Player()}),
                WithScript(Touch(0.5, 1, "down", kJumpButton) + Touch(0.55, 1, "up", kJumpButton) +
                           Touch(0.7, 1, "down", kJumpButton) + Touch(0.75, 1, "up", kJumpButton)));
    UIButton& jump = *p.Player().m_UIJump.Get();
    p.app.RunFor(0.52);
    EXPECT_TRUE(jump.IsDown());
    EXPECT_TRUE(UIButton::IsDownButton);
    // Both taps are over by 0.75 s, so the button is up and its click still waits to be read.
    p.app.RunFor(0.5);
    EXPECT_FALSE(jump.IsDown());
    EXPECT_TRUE(jump.IsClick());
    EXPECT_FALSE(jump.IsClick());
}

// The button is clicked by its component, with no touch in the script. The click may come once,
// and afterwards the start menu is no longer due; when it was not due to begin with, twelve frames
// pass without a click.
TEST(Controls, TheAutoClickButtonClicksOnTheThirdFrameOnlyWhileTheStartMenuIsDue) {
    for (const bool due : {true, false}) {
        SCOPED_TRACE(due ? "start menu due" : "start menu done");
        hm::Json scene = Scene(
            {{{"name", "Global"}, {"components", hm::Json::array({{{"type", "GlobalManager"}}})}},
             {{"name", "Menu"},
              {"components", hm::Json::array({{{"type", "Canvas"}}})},
              {"children", hm::Json::array({{{"name", "Open"},
                                             {"components", hm::Json::array({
                                                                {{"type", "Image"}},
                                                                {{"type", "Button"}},
                                                                {{"type", "UIButtonGlobalClick"}},
                                                            })}}})}}});
        hm::test::TestApp app(scene);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        // Static state, so both cases set it explicitly, before the first frame the test runs.
        GlobalManager::SetStartMenu(due);
        std::vector<int64_t> frames;
        app.Find("Menu/Open")->GetComponent<hm::Button>()->onClick.AddListener([&] {
            // One entry per click, so the size of the list is the number of clicks.
            frames.push_back(app.GetWorld().GetTime().FrameCount());
        });
        for (int i = 0; i < 12; ++i) app.Frame();
        if (due) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_FALSE(GlobalManager::StartMenu());
        } else {
            EXPECT_TRUE(frames.empty());
        }
    }
}

}  // namespace
}  // namespace game::test
