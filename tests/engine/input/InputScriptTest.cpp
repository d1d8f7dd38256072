/*
 * Parses text scripts of timed input and plays them into an Input, then checks what a game would
 * read from it frame by frame. A script without frame lines goes by its times, while a recording
 * goes by its frame lines and carries the settings of the run ahead of them. Other tests cover the
 * messages for bad lines, the round trip through Format and FormatSettings, and Input on its own
 * with pointer motion, axes and buttons. A frame begins with BeginFrame, then takes its events,
 * and EndEvents closes it with the time step where axes have to move.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace hm {
namespace {

TEST(InputScript, PlaysEventsIntoTheFrameTheyFallIn) {
    InputScript script;
    ASSERT_EQ(script
                  .Parse(R"(# walk forward, then run
0.50 key W down
0.50 key Left Shift down     # names with spaces
1.00 axis Horizontal 1.0
1.20 mouse move 40 -10
1.30 mouse button left down
1.31 mouse button left up
2.00 touch 1 down 200 600
2.10 touch 1 move 260 600
2.20 touch 1 up 260 600
3.00 pad button a down
3.00 pad axis rightx 0.6
)",
                         "walk.txt")
                  .Text(),
              "");
    // The comment line is no event, and the comment after the Left Shift line is cut off without
    // becoming part of the key's name.
    EXPECT_EQ(script.Events().size(), 11u);

    Input input;
    // Needed before positions are played: script y counts from the top, and turning it over takes
    // the screen's height.
    input.SetScreenSize({1280, 720});
    // The order matters: BeginFrame ends the one-frame states such as GetKeyDown, PlayUntil feeds
    // in the events not yet played up to and including t, and EndEvents finishes the frame.
    auto frame = [&](double t) {
        input.BeginFrame();
        script.PlayUntil(t, input);
        input.EndEvents(1.0f / 60);
    };
    frame(0.49);
    EXPECT_FALSE(input.GetKey("W"));
    frame(0.51);
    EXPECT_TRUE(input.GetKeyDown("w"));
    EXPECT_TRUE(input.GetKey("left shift"));
    frame(0.53);
    EXPECT_TRUE(input.GetKey("W"));
    EXPECT_FALSE(input.GetKeyDown("W")) << "down holds for one frame only";
    frame(1.0);
    // A scripted axis has its full value after a single step of 1/60 s; it isn't eased in as a key
    // axis is.
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    frame(1.2);
    EXPECT_EQ(input.MouseDelta(), Vec2(40, 10)) << "script y grows downwards, input y upwards";
    frame(1.32);  // down and up inside one frame: both are seen
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    frame(2.0);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // y is 720 - 600 = 120, counted from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 120));
    EXPECT_TRUE(input.GetMouseButtonDown(0)) << "the first finger is also the mouse";
    frame(2.1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Movement since the touch's last position: 260 - 200 = 60 in x, with y unchanged.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(60, 0));
    frame(2.2);
    // A lifted finger is still listed in the frame it ends, so a game can see the end, and is gone
    // in the next one.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    frame(2.25);
    EXPECT_EQ(input.TouchCount(), 0);
    frame(3.0);
    EXPECT_TRUE(input.GetPadButtonDown("a"));
    EXPECT_FLOAT_EQ(input.GetPadAxis("rightx"), 0.6f);
    EXPECT_TRUE(script.Finished());
}

TEST(InputScript, MistakesNameTheirLineAndNothingIsKept) {
    InputScript script;
    EXPECT_EQ(
        script
            .Parse("0.5 key W down\nsoon key W up\n0.2 key W up\n1.0 key W sideways\n1.5 jump\n",
                   "bad.txt")
            .Errors(),
        (std::vector<std::string>{
            "bad.txt:2: expected a time in seconds, found 'soon'",
            "bad.txt:3: times must not go backwards",
            "bad.txt:4: cannot read 'key W sideways'",
            "bad.txt:5: cannot read 'jump'",
        }));
    EXPECT_TRUE(script.Events().empty());
}

// 1e400 is too large even for a double, whereas 1e39 fits a double but not a float, whose largest
// value is about 3.4e38.
TEST(InputScript, NonFiniteNumbersAreRefused) {
    // A NaN time would hold back every later event; an infinite one never comes.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"nan key W down", "s:1: expected a time in seconds, found 'nan'"},
        {"inf key W down", "s:1: expected a time in seconds, found 'inf'"},
        {"1e400 key W down", "s:1: expected a time in seconds, found '1e400'"},
        {"0 axis Vertical nan", "s:1: cannot read 'axis Vertical nan'"},
        {"0 mouse move 1e39 0", "s:1: cannot read 'mouse move 1e39 0'"},
        {"0 prefs {\"floats\": {\"a\": 1e400}}", "s:1: prefs: not JSON"},
    };
    for (const auto& c : cases) {
        InputScript script;
        // The good line after the bad one must add no error of its own: a refused time doesn't
        // count as the time that later lines are compared with.
        EXPECT_EQ(script.Parse(std::string(c.line) + "\n0.5 key W up\n", "s").Errors(),
                  std::vector<std::string>{c.error})
            << c.line;
    }
}

TEST(InputScript, FormatWritesWhatParseReads) {
    InputScript script;
    // Already in the form Format writes, with times to three decimals and buttons by name, because
    // the result is compared as text. A line such as "0.25 key W down" would parse but come back
    // different.
    const std::string text =
        "0.250 key Left Shift down\n1.000 axis Vertical -0.5\n1.500 mouse move 3 -4\n"
        "2.000 mouse button right up\n2.500 touch 3 move 10 20\n3.000 pad button leftshoulder "
        "down\n"
        "3.500 pad axis lefty 0.25\n4.000 mouse position 640 360\n";
    ASSERT_EQ(script.Parse(text, "t").Text(), "");
    std::string again;
    for (const auto& e : script.Events()) again += InputScript::Format(e) + "\n";
    EXPECT_EQ(again, text);
}

// A recording's frames step the run, and each event plays in the frame whose line it
// follows, even where its written time (rounded) would put it in another frame.
TEST(InputScript, ARecordingStepsByItsFramesAndPlaysEventsInTheirFrame) {
    // Settings stand before the first frame line and events after the frame they belong to. The
    // same word can be either: "screen 1600 900" is a setting here, and "screen 800 600" after a
    // frame line is an event.
    InputScript script;
    ASSERT_EQ(script
                  .Parse(R"(# recorded
0 seed 18446744073709551615
0 scene scenes/with space.json
0 lang de
0 screen 1600 900
0 prefs {"ints": {"langCheck": 1}, "floats": {"f": 0.1}, "strings": {"s": "a \u0023  b"}}
0.013 frame 0.0133333
0.013 key W down
0.030 frame 0.0171
0.030 mouse move 1.25 -0.5
0.030 screen 800 600
0.030 focus lost
0.047 frame 0.017
0.047 quit
)",
                         "rec.txt")
                  .Text(),
              "");
    const InputScript::RunSettings& settings = script.Settings();
    // The largest 64-bit value; read by way of a double it would lose its last digits.
    EXPECT_EQ(settings.seed, std::optional<uint64_t>(18446744073709551615u));
    EXPECT_EQ(settings.scene, "scenes/with space.json");
    EXPECT_EQ(settings.lang, "de");
    EXPECT_EQ(settings.screen, std::optional<Vec2>(Vec2(1600, 900)));
    ASSERT_TRUE(settings.prefs);
    EXPECT_EQ((*settings.prefs)["strings"]["s"], "a #  b") << "spaces inside texts are kept";
    EXPECT_EQ(script.Frames(), (std::vector<float>{0.0133333f, 0.0171f, 0.017f}));

    // The settings read back from what FormatSettings writes, '#' included.
    InputScript again;
    ASSERT_EQ(again.Parse(InputScript::FormatSettings(settings), "again").Text(), "");
    EXPECT_EQ(again.Settings().prefs, settings.prefs);
    EXPECT_EQ(again.Settings().seed, settings.seed);
    EXPECT_EQ(again.Settings().scene, settings.scene);

    Input input;
    input.SetScreenSize(*settings.screen);
    std::vector<InputScript::Event::Kind> played;
    // The step is taken first, as that moves the script on to its next frame line and so settles
    // which events PlayUntil may play. The fallback of 0.5 differs from the recorded steps, so
    // using it by mistake would show.
    auto frame = [&](float fallback) {
        const float dt = script.NextFrameTime(fallback);
        input.BeginFrame();
        // A time far past every event: a recording goes by its frames, not by times.
        script.PlayUntil(100, input, [&](const auto& e) { played.push_back(e.kind); });
        input.EndEvents(dt);
        return dt;
    };
    EXPECT_EQ(frame(0.5f), 0.0133333f);
    EXPECT_TRUE(input.GetKeyDown("W"));
    // The mouse move belongs to the second frame and must not play yet, although PlayUntil was
    // given a time of 100.
    EXPECT_EQ(input.MouseDelta(), Vec2(0, 0));
    EXPECT_EQ(frame(0.5f), 0.0171f);
    EXPECT_EQ(input.MouseDelta(), Vec2(1.25f, 0.5f));
    EXPECT_EQ(input.ScreenSize(), Vec2(800, 600));
    EXPECT_EQ(frame(0.5f), 0.017f);
    EXPECT_EQ(frame(0.5f), 0.5f) << "past the last frame line, the runner's own step";
    using Kind = InputScript::Event::Kind;
    // The callback sees input events alone: settings and frame lines are not among them.
    EXPECT_EQ(played, (std::vector<Kind>{Kind::Key, Kind::MouseMove, Kind::Screen, Kind::Focus,
                                         Kind::Quit}));
    EXPECT_TRUE(script.Finished());
}

// Covers lines with a wrong form and values that don't fit their type: 4294967297 is 2^32 + 1 and
// would wrap to 1 as a 32-bit integer, and 1e300 is beyond a float.
TEST(InputScript, RecordingMistakesNameTheirLine) {
    const struct {
        const char* line;
        const char* first;  // the message as the script's first line
        const char* later;  // after a frame line (the run's settings are refused there)
    } cases[] = {
        {"0 seed -1", "expected 'seed N', a whole number from 0", "the run's seed comes before"},
        {"0 seed", "expected 'seed N', a whole number from 0", "the run's seed comes before"},
        {"0 lang", "expected 'lang CODE'", "the run's lang comes before"},
        {"0 prefs {\"ints\": ", "prefs: not JSON", "the run's prefs comes before"},
        {"0 prefs {\"ints\": {\"a\": \"x\"}}", "prefs: ints.a: a value of the wrong type",
         "the run's prefs comes before"},
        {"0 prefs {\"ints\": {\"a\": 4294967297}}", "prefs: ints.a: a value of the wrong type",
         "the run's prefs comes before"},
        {"0 prefs {\"floats\": {\"a\": 1e300}}", "prefs: floats.a: a value of the wrong type",
         "the run's prefs comes before"},
        {"0 prefs {\"bools\": {}}", "prefs: unknown preference section 'bools'",
         "the run's prefs comes before"},
        {"0 screen 0 720", "expected 'screen WIDTH HEIGHT' in pixels",
         "cannot read 'screen 0 720'"},
        {"0 frame -0.1", "expected 'frame DT', a time step of 0 s or more",
         "expected 'frame DT', a time step of 0 s or more"},
        {"0 frame inf", "expected 'frame DT', a time step of 0 s or more",
         "expected 'frame DT', a time step of 0 s or more"},
        {"0 focus maybe", "cannot read 'focus maybe'", "cannot read 'focus maybe'"},
        {"0 quit now", "cannot read 'quit now'", "cannot read 'quit now'"},
    };
    for (const auto& c : cases) {
        InputScript script;
        EXPECT_EQ(script.Parse(std::string(c.line) + "\n", "r").Errors(),
                  std::vector<std::string>{std::string("r:1: ") + c.first})
            << c.line;
        // The key line is valid and would be an event, which gives the check for empty Events
        // below something to catch.
        const std::vector<std::string> errors =
            script.Parse(std::string("0 frame 0.1\n0 key W down\n") + c.line + "\n", "r").Errors();
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // A prefix test, since the messages about late settings go on after the part given in the
        // table.
        EXPECT_EQ(errors[0].rfind(std::string("r:3: ") + c.later, 0), 0u) << errors[0];
        EXPECT_TRUE(script.Events().empty()) << "nothing of a bad script is kept";
    }
}

TEST(Input, TheFirstReportedPointerPositionIsNoMotion) {
    Input input;
    input.BeginFrame();
    input.SetMousePosition({640, 360});  // a window opening under the cursor
    // There is no earlier position to measure from; a difference to (0, 0) would throw the view by
    // 640 and 360 at the start.
    EXPECT_EQ(input.MouseDelta(), Vec2(0, 0));
    input.BeginFrame();
    input.SetMousePosition({650, 355});
    // 650 - 640 = 10 and 355 - 360 = -5. SetMousePosition takes input coordinates, so y isn't
    // turned over as it is for a script's mouse move.
    EXPECT_EQ(input.MouseDelta(), Vec2(10, -5));
    EXPECT_EQ(input.MousePosition(), Vec2(650, 355));
}

TEST(Input, KeyAxesEaseAndButtonsCombineDevices) {
    Input input;
    // One axis with two sources: the keys d and a, which ease towards their value, and the pad's
    // leftx, which is taken as it stands outside its dead zone of 0.19.
    input.SetAxisSources("Horizontal",
                         {Input::AxisSource{{"d"}, {"a"}, "", "", 3, 3, 0.001f, true, false},
                          Input::AxisSource{{}, {}, "", "leftx", 1, 1, 0.19f, false, false}});
    // The button can be held by the key e, mouse button 0 or the pad's x, whichever is down.
    input.SetButton("Fire", Input::Button{{"e"}, {0}, {"x"}});
    input.BeginFrame();
    input.SetKey("D", true);
    input.EndEvents(0.1f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-6);  // sensitivity 3 per second
    // The raw value ignores the easing and is at its full 1 while the eased one has reached 3 *
    // 0.1 = 0.3.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    input.BeginFrame();
    input.SetKey("D", false);
    input.SetPadAxis("leftx", -0.1f);  // inside the dead zone
    input.EndEvents(0.05f);
    // The released key falls back at 3 per second: 0.3 - 3 * 0.05 = 0.15. The pad's -0.1 adds
    // nothing.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.15f, 1e-6);
    input.BeginFrame();
    input.SetPadAxis("leftx", -0.8f);
    input.EndEvents(0.05f);
    // Strength is the distance from zero, so a negative value can win; the key source has eased
    // back to 0 by now. The pad's value isn't rescaled for the dead zone.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.8f) << "the strongest source wins";

    input.BeginFrame();
    input.SetPadButton("x", true);
    // Read before any EndEvents: buttons change as soon as they are set, unlike eased axes.
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    input.BeginFrame();
    input.SetMouseButton(0, true);
    // The pad button was not released, so it stays held across BeginFrame. Pressing a second
    // device therefore is no new press of the combined button.
    EXPECT_TRUE(input.GetButton("Fire"));
    EXPECT_FALSE(input.GetButtonDown("Fire")) << "already held by the pad";
    // A name that was not set up reads as not pressed.
    EXPECT_FALSE(input.GetButton("Nothing"));
}

}  // namespace
}  // namespace hm
