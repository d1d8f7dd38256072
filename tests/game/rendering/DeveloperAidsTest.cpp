/*
 * Checks three developer aids: a frame rate label refreshed on a timer, a count of the light
 * probes on an object, and a key handler for screenshots and pausing. Text formatting is tested
 * through static functions without a world. The rest runs in a TestApp with a small inline scene,
 * and where keys matter a script of timed key events drives it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/rendering/PRcount.h"
#include "game/rendering/Screenshot.h"
#include "game/rendering/ShowFPS.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::test::TestApp;

TEST(ShowFPSTest, LabelTruncatesTheRateOfTheLastFrame) {
    struct Case {
        float frame;
        const char* label;
    };
    // 1 / 0.016 = 62.5; the float nearest 1/60 is a little above it, so truncation gives
    // 59; a frame longer than a second reads 0; a zero frame (the first) reads 0.
    const Case cases[] = {{0.016f, "62 FPS"},
                          {1.0f / 60.0f, "59 FPS"},
                          {0.1f, "10 FPS"},
                          {2.0f, "0 FPS"},
                          {0.0f, "0 FPS"}};
    for (const Case& c : cases) EXPECT_EQ(ShowFPS::Label(c.frame), c.label) << c.frame;
}

TEST(ShowFPSTest, RefreshesTheLabelOnlyEveryRefreshTime) {
    hm::test::TestAppOptions options;
    // A fixed frame time makes the rate predictable: 1 / 0.016 = 62.5, which is shown as 62.
    options.frameTime = 0.016f;
    TestApp app(hm::Json::parse(R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Fps", "components": [{"type": "Text", "text": "-"},
                {"type": "ShowFPS", "m_Text": {"object": "Hud/Fps"}, "m_RefreshTime": 0.5}]}]}]})"),
                options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* text = app.Get<hm::Text>("Hud/Fps");
    auto* fps = app.Get<ShowFPS>("Hud/Fps");
    // The dash from the scene marks a label that has not been written yet.
    app.RunUntil([&] { return text->text != "-"; }, 1);
    EXPECT_EQ(text->text, "62 FPS");
    const float due = fps->timer;
    // The timer holds the moment of the next refresh, not the time left. The tolerance is a little
    // more than one frame of 0.016.
    EXPECT_NEAR(due, app.Now() + 0.5, 0.02);
    // Someone else writes the label; it stays until the refresh is due.
    text->text = "-";
    // Stops short of the 0.5 second refresh time; the 0.2 seconds that follow carry the clock past
    // it, to about 0.6.
    app.RunFor(0.4);
    EXPECT_EQ(text->text, "-");
    app.RunFor(0.2);
    EXPECT_EQ(text->text, "62 FPS");
    // The refresh also moved the due time on, so the next one waits again.
    EXPECT_GT(fps->timer, due);
}

TEST(PRcountTest, CountsTheProbesOfItsOwnObjectsGroup) {
    TestApp app(hm::Json::parse(R"({"objects": [
        {"name": "Probes", "components": [
            {"type": "LightProbeGroup", "probePositions": [[0,0,0],[1,0,0],[0,2,0]]},
            {"type": "PRcount"}]},
        {"name": "Lonely", "components": [{"type": "PRcount"}]}]})"));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // The counts are read only after a frame has run.
    app.Frame();
    EXPECT_EQ(app.Get<PRcount>("Probes")->_count, 3);
    EXPECT_EQ(app.Get<PRcount>("Probes")->Label(), "Probes: 3");
    // The group on the other object must not be counted here, so an object without one reads 0.
    EXPECT_EQ(app.Get<PRcount>("Lonely")->_count, 0);
    EXPECT_EQ(PRcount::LabelRect({1280, 720}), hm::Rect(100, 548, 1280, 36));
}

TEST(ScreenshotTest, FileNameHasNoLeadingZeros) {
    // The last number stays 5 and is not padded to 05.
    EXPECT_EQ(Screenshot::FileName(2, 1280, 720, 5), "Screen2_1280x720_5.jpg");
    EXPECT_EQ(Screenshot::FileName(13, 800, 600, 59), "Screen13_800x600_59.jpg");
}

// Z, the menu pauses the game, Z again: the key keeps its own state, so its second press
// resumes the game whatever the menu did.
TEST(ScreenshotTest, PauseKeyFlipsItsOwnStateEvenAfterTheMenuPaused) {
    hm::test::TestAppOptions options;
    // Each press is released after 0.02 seconds. The presses lie far enough apart for the test to
    // act between them.
    options.script = "0.10 key Z down\n0.12 key Z up\n0.50 key Z down\n0.52 key Z up\n";
    TestApp app(hm::Json::parse(R"({"objects": [
        {"name": "Keys", "components": [{"type": "Screenshot"}]}]})"),
                options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* keys = app.Get<Screenshot>("Keys");
    hm::Time& time = app.GetWorld().GetTime();
    // The limit ends before the second press at 0.50, so the pause can only come from the first.
    app.RunUntil([&] { return keys->paused; }, 0.3);
    EXPECT_TRUE(keys->paused);
    EXPECT_EQ(time.TimeScale(), 0);
    // The menu resumes and then pauses again (its pause sets the clock like this).
    time.SetTimeScale(1);
    time.SetTimeScale(0);
    // Begins soon after 0.10, so 0.6 seconds reach past the second press. The time scale is 0
    // here, so the script has to run on a clock that the pause does not stop.
    app.RunUntil([&] { return !keys->paused; }, 0.6);
    EXPECT_FALSE(keys->paused);
    EXPECT_EQ(time.TimeScale(), 1);
}

TEST(ScreenshotTest, ReturnNumbersCapturesFromTwoAndClaimsNothingWithoutARenderer) {
    hm::test::TestAppOptions options;
    options.script = "0.10 key Return down\n0.12 key Return up\n";
    TestApp app(hm::Json::parse(R"({"objects": [
        {"name": "Keys", "components": [{"type": "Screenshot"}]}]})"),
                options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.3);
    // One press leaves the counter at 2, even though no picture could be taken.
    EXPECT_EQ(app.Get<Screenshot>("Keys")->counter, 2);
    // Searches each line for the ending alone, so the check does not depend on the file name
    // before it.
    for (const std::string& line : app.Log().Lines()) {
        EXPECT_EQ(line.find(" saved."), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace game
