/*
 * Runs the SDL platform against a real display: frame pacing, drawing and capturing a window,
 * per-frame render statistics, and the refusal to open a window nobody could see. Tests that need
 * a display make sure of one first and skip, giving the reason, if there is none. The two
 * rendering tests run a whole Application from Start through its frames to Finish, then read back
 * the file it wrote to a temporary folder. They silence log output during the run and must switch
 * it on again on the skip path too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/host/AppConfig.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/engine/Display.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// Returns null when there is no display or the window cannot be opened. The reason then holds the
// explanation for the caller's skip message.
std::unique_ptr<SdlPlatform> OpenWindow(int width, int height, std::string& reason) {
    if (!test::EnsureDisplay(reason)) return nullptr;
    AppConfig config;
    config.width = width;
    config.height = height;
    Result<std::unique_ptr<SdlPlatform>> opened = SdlPlatform::Create(config);
    reason = opened.status.Text();
    return std::move(opened.value);
}

// A steady_clock duration as fractional seconds, so that parts of a millisecond are kept.
double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

TEST(SdlPlatform, HoldsTheTargetFrameRateWithoutVerticalSync) {
    std::string reason;
    LogCapture log;  // Xvfb has no vertical sync and says so
    auto window = OpenWindow(320, 200, reason);
    if (!window) GTEST_SKIP() << reason;
    EXPECT_EQ(window->ScreenSize(), Vec2(320, 200));
    Input input;
    EXPECT_TRUE(window->PumpEvents(input));
    // With vertical sync off, the target rate is what paces the frames.
    window->SetVSync(false);
    window->SetTargetFrameRate(50);
    // Ten frames at 50 per second; the test machine may be busy with other tests and
    // builds, so the best of up to ten tries counts (a try within 5 ms ends the search). A
    // late frame is made up by the next one.
    double wall = 0, reported = 0;
    // Stops after ten tries, or earlier once the best one lies within 5 ms of 0.2 s. The first try
    // runs regardless, as wall holds no measurement yet.
    for (int attempt = 0; attempt < 10 && !(attempt > 0 && std::abs(wall - 0.2) < 0.005);
         ++attempt) {
        // Ends the frame in progress outside the measurement, so that time spent before this try
        // is not charged to its first frame.
        window->FrameTime();
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        for (int i = 0; i < 10; ++i) {
            // A frame lasts 20 ms at this rate, so this one runs about 15 ms late. The total can
            // stay at 10 * 20 ms = 0.2 s if the following frames wait less.
            if (i == 3) std::this_thread::sleep_for(std::chrono::milliseconds(35));  // a slow frame
            sum += window->FrameTime();
        }
        const double took = Seconds(std::chrono::steady_clock::now() - start);
        // Keeps the try closest to the goal, together with the sum the platform reported for that
        // same try.
        if (attempt == 0 || std::abs(took - 0.2) < std::abs(wall - 0.2)) {
            wall = took;
            reported = sum;
        }
    }
    EXPECT_NEAR(wall, 0.2, 0.01);
    EXPECT_NEAR(reported, wall, 0.01);  // and the clock says what the wall clock saw
    window->SetTargetFrameRate(0);      // as fast as possible
    const auto fast = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) window->FrameTime();
    // At the earlier 50 frames per second these ten would take 0.2 s, so staying under 0.05 s
    // shows the limit is gone.
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - fast), 0.05);
}

TEST(SdlPlatform, WindowedRunRendersIntoTheWindowAndCapturesIt) {
    std::string reason;
    if (!test::EnsureDisplay(reason)) GTEST_SKIP() << reason;
    const auto userDir = test::MakeTempDir("hm-window");
    AppConfig config;
    config.dataDir = HM_DATA_DIR;
    config.userDir = userDir;
    config.width = 320;
    config.height = 200;
    config.seconds = 0.3;
    // The shot is due at 0.1 s, well inside the run of 0.3 s.
    config.screenshots = {{0.1, userDir / "window.png"}};
    Log::SetStdoutEnabled(false);
    {
        // The inner scope destroys the application before the image is read and its folder
        // removed.
        Application app(config);
        const Json scene = Json::parse(R"({"objects": [
          {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 1,
              1]}]}]})");
        // A failed start is a skip rather than a failure, and the log output must be restored
        // before leaving the test.
        if (const Status started = app.Start(&scene); !started) {
            Log::SetStdoutEnabled(true);
            GTEST_SKIP() << started.Text();
        }
        auto* render = app.GetWorld().TryService<RenderSystem>();
        ASSERT_NE(render, nullptr);
        EXPECT_FALSE(render->IsNull());
        EXPECT_EQ(render->ScreenSize(), Vec2(320, 200));
        while (!app.Done()) app.Frame();
        app.Finish();
    }
    Log::SetStdoutEnabled(true);
    Texture shot;
    ASSERT_EQ(ReadImageFile(userDir / "window.png", shot).Text(), "");
    EXPECT_EQ(shot.Width(), 320);
    // Four bytes per pixel, row by row: row 100, column 160 is the middle of the 320 by 200 image,
    // and + 2 selects its blue byte, at index 128642.
    EXPECT_EQ(shot.Pixels()[(100 * 320 + 160) * 4 + 2], 255);  // the blue background
    std::filesystem::remove_all(userDir);
}

TEST(SdlPlatform, FrameStatsReportTheRenderersWorkPerFrame) {
    std::string reason;
    if (!test::EnsureDisplay(reason)) GTEST_SKIP() << reason;
    const auto userDir = test::MakeTempDir("hm-framestats");
    AppConfig config;
    config.dataDir = HM_DATA_DIR;
    config.userDir = userDir;
    config.width = 320;
    config.height = 200;
    config.seconds = 0.5;
    // Naming this file is what asks the run for statistics; they are read after the application is
    // gone.
    config.frameStats = userDir / "stats.json";
    Log::SetStdoutEnabled(false);
    {
        Application app(config);
        // One cube in view: a draw of 12 triangles per frame, plus the (empty) overlay.
        const Json scene = Json::parse(R"({"objects": [
          {"name": "Camera", "components": [{"type": "Camera"}]},
          {"name": "Box", "position": [0, 0, 4], "components": [
            {"type": "MeshRenderer", "mesh": "cube",
                "material": {"asset": "materials/crate"}}]}]})");
        if (const Status started = app.Start(&scene); !started) {
            Log::SetStdoutEnabled(true);
            GTEST_SKIP() << started.Text();
        }
        ASSERT_FALSE(app.GetWorld().Service<RenderSystem>().IsNull());
        while (!app.Done()) app.Frame();
        app.Finish();
    }
    Log::SetStdoutEnabled(true);
    Result<Json> read = ReadJsonFile(userDir / "stats.json");
    ASSERT_TRUE(read) << read.status.Text();
    const Json& stats = read.value;
    for (const char* key : {"drawCalls", "stateChanges", "triangles", "renderSubmitMs"}) {
        ASSERT_TRUE(stats.contains(key)) << key << " in " << stats.dump();
        for (const char* part : {"mean", "median", "p95", "max"})
            EXPECT_TRUE(stats[key].contains(part)) << key << "." << part;
    }
    // Six faces of two triangles make 12. The median is compared so that a few unusual frames,
    // such as the first, cannot change the result.
    EXPECT_EQ(stats["triangles"]["median"].get<double>(), 12);
    EXPECT_GE(stats["drawCalls"]["median"].get<double>(), 1);
    EXPECT_GE(stats["stateChanges"]["median"].get<double>(), 1);
    EXPECT_GT(stats["renderSubmitMs"]["max"].get<double>(), 0);
    std::filesystem::remove_all(userDir);
}

TEST(SdlPlatform, RefusesAWindowThatNobodyCouldSee) {
    // Without a display SDL would choose its offscreen driver; the game says so instead.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer.
    const std::string saved = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppConfig config;
    Result<std::unique_ptr<SdlPlatform>> window = SdlPlatform::Create(config);
    // The driver setting is put back before anything is checked, so a failing expectation cannot
    // leave later tests on the offscreen driver. An empty old value is treated as not set.
    if (saved.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_EQ(window.value, nullptr);
    EXPECT_NE(window.status.Text().find("no display"), std::string::npos) << window.status.Text();
}

}  // namespace
}  // namespace hm
