/*
 * Drives SdlInputDevices with hand-made device events and checks the Input state they produce. One
 * test looks at the conversion of units, axes and finger ids. The other records four frames to a
 * file, plays that file into a second Input and expects both to look alike. In each frame the
 * Input begins first, then the devices are given it, and the events come after that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/SdlInputDevices.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// What a frame's input looks like from the game's side.
struct Seen {
    bool w;
    Vec2 mouse;
    bool left;
    int touches;
    Vec2 touch;
    bool padA;
    float rightX, leftTrigger;
};

// Takes the state to compare. With no finger down there is no touch to ask for, so (-1, -1) stands
// in for its position.
Seen Look(const Input& in) {
    return {in.GetKey("W"),
            in.MousePosition(),
            in.GetMouseButton(0),
            in.TouchCount(),
            in.TouchCount() ? in.GetTouch(0).position : Vec2(-1, -1),
            in.GetPadButton("a"),
            in.GetPadAxis("rightx"),
            in.GetPadAxis("lefttrigger")};
}

// Positions may differ by a hundredth of a pixel and axes by a thousandth, which leaves room for
// rounding on the way through a text file.
void ExpectSame(const Seen& a, const Seen& b, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(a.w, b.w);
    EXPECT_NEAR(a.mouse.x, b.mouse.x, 0.01f);
    EXPECT_NEAR(a.mouse.y, b.mouse.y, 0.01f);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.touches, b.touches);
    EXPECT_NEAR(a.touch.x, b.touch.x, 0.01f);
    EXPECT_NEAR(a.touch.y, b.touch.y, 0.01f);
    EXPECT_EQ(a.padA, b.padA);
    EXPECT_NEAR(a.rightX, b.rightX, 1e-3f);
    EXPECT_NEAR(a.leftTrigger, b.leftTrigger, 1e-3f);
}

// A HiDPI window: 640 × 360 points, 1280 × 720 pixels.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::MakeTempDir("hm-input");
        // Sets the scale of 2 pixels per point that the expected positions rely on.
        devices.SetMetrics({640, 360}, {1280, 720});
        ASSERT_EQ(recorder.Open(dir / "rec.txt").Text(), "");
        devices.SetRecorder(&recorder);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    InputRecorder recorder;
    SdlInputDevices devices;
    Input live;
};

TEST_F(SdlInput, EventsBecomePixelsFromTheBottomLeftAndScaledValues) {
    live.BeginFrame();
    devices.BeginFrame(live);
    devices.MouseMotion({100, 50}, {0, 0}, false);  // points from the top left
    devices.MouseButton(1, true);                   // SDL's left
    devices.Finger(987654321, TouchPhase::Began, {0.25f, 0.5f});
    // Half deflection: 16384 / 32767 is just over 0.5.
    devices.PadAxis("rightx", 16384);
    devices.PadAxis("lefttrigger", 32767);
    devices.PadAxis("lefty", -32768);
    EXPECT_EQ(live.ScreenSize(), Vec2(1280, 720));
    // The finger came last and, being the first finger, moved the mouse too.
    ASSERT_EQ(live.TouchCount(), 1);
    EXPECT_EQ(live.GetTouch(0).fingerId, 0);  // SDL's big id becomes the first free small one
    // A finger's place is a fraction of the window from the top left: x is 0.25 * 1280 = 320, and
    // y is (1 - 0.5) * 720 = 360.
    EXPECT_EQ(live.GetTouch(0).position, Vec2(320, 360));
    EXPECT_TRUE(live.GetMouseButton(0));
    EXPECT_NEAR(live.GetPadAxis("rightx"), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(live.GetPadAxis("lefttrigger"), 1.0f);
    // The negative end of the raw range is one larger than the positive end, yet it must come out
    // as -1 exactly and not slightly beyond.
    EXPECT_FLOAT_EQ(live.GetPadAxis("lefty"), -1.0f);
    // The numbered axes' extra sources: both triggers on one axis, the d-pad as two.
    EXPECT_FLOAT_EQ(live.GetPadAxis("triggers"), -1.0f);
    devices.PadAxis("righttrigger", 32767);
    // The left trigger counts as negative and the right as positive, so both fully pressed cancel
    // out.
    EXPECT_FLOAT_EQ(live.GetPadAxis("triggers"), 0.0f);
    devices.PadButton("dpleft", true);
    devices.PadButton("dpdown", true);
    EXPECT_EQ(live.GetPadAxis("dpadx"), -1.0f);
    EXPECT_EQ(live.GetPadAxis("dpady"), 1.0f);
    devices.PadButton("dpright", true);
    // Left is still held, so pressing right as well brings the axis back to the middle.
    EXPECT_EQ(live.GetPadAxis("dpadx"), 0.0f);

    live.BeginFrame();
    devices.BeginFrame(live);
    // The finger is lifted before the mouse moves, because while down it moves the mouse position
    // as well.
    devices.Finger(987654321, TouchPhase::Ended, {0.25f, 0.5f});
    devices.MouseMotion({100, 50}, {0, 0}, false);
    devices.MouseMotion({110, 40}, {10, -10}, false);
    // From (110, 40) in points: x is 110 * 2 = 220 and y is (360 - 40) * 2 = 640.
    EXPECT_EQ(live.MousePosition(), Vec2(220, 640));  // 2 pixels a point; y flipped
    // A locked cursor reports motion only: y up for the game.
    live.BeginFrame();
    devices.BeginFrame(live);
    devices.MouseMotion({0, 0}, {3, -2}, true);
    // The motion of (3, -2) points doubles to (6, -4) pixels, and the flip of y makes it (6, 4).
    EXPECT_EQ(live.MouseDelta(), Vec2(6, 4));
}

TEST_F(SdlInput, RecordingPlaysBackToTheSameInput) {
    std::vector<Seen> frames;
    // Runs one live frame. The recorder learns the frame's time before the events so that they are
    // filed under it, and the snapshot is taken after EndEvents, at the same point as in the
    // replay loop.
    auto frame = [&](double time, auto&& events) {
        live.BeginFrame();
        recorder.BeginFrame(time, 0.1f);
        devices.BeginFrame(live);
        events();
        recorder.Flush();
        live.EndEvents(0.1f);
        frames.push_back(Look(live));
    };
    frame(0.1, [&] {
        devices.Key("W", true);
        devices.MouseMotion({300, 200}, {0, 0}, false);
        devices.PadButton("a", true);
        devices.PadAxis("rightx", -20000);
    });
    frame(0.2, [&] {
        devices.Finger(77, TouchPhase::Began, {0.1f, 0.9f});
        devices.PadAxis("lefttrigger", 8000);
    });
    frame(0.3, [&] {
        devices.Finger(77, TouchPhase::Moved, {0.4f, 0.8f});
        devices.Key("W", false);
        devices.PadButton("a", false);
    });
    frame(0.4, [&] {
        devices.Finger(77, TouchPhase::Ended, {0.4f, 0.8f});
        devices.MouseButton(3, true);
    });

    // The recorder still has this file open; the Flush at the end of each frame is what makes its
    // contents readable here.
    std::ifstream in(dir / "rec.txt");
    std::stringstream text;
    text << in.rdbuf();
    InputScript script;
    const Status parsed = script.Parse(text.str(), "rec.txt");
    ASSERT_TRUE(parsed) << parsed.Text() << "\n" << text.str();
    Input replay;
    // No SdlInputDevices feeds this Input, so its screen size has to be given directly.
    replay.SetScreenSize({1280, 720});
    const double times[] = {0.1, 0.2, 0.3, 0.4};
    for (size_t i = 0; i < frames.size(); ++i) {
        replay.BeginFrame();
        // The length comes from the recording: 0.1 is returned, not the 1 passed in.
        EXPECT_FLOAT_EQ(script.NextFrameTime(1), 0.1f);
        script.PlayUntil(times[i], replay);
        replay.EndEvents(0.1f);
        ExpectSame(Look(replay), frames[i], ("frame " + std::to_string(i + 1)).c_str());
    }
    // The four frames must use up the script, with no event left over.
    EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace hm
