/*
 * Runs the whole application headless on a small scene and judges it by what it leaves behind:
 * picture files, the times of drawn frames and log lines. Each test takes ShotConfig, adds its
 * screenshot requests, starts the app with kScene, calls Frame until Done and then Finish. The
 * first two tests skip where there is no display or GL context, while the last one forces a video
 * driver without GL and expects the run to complete all the same.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/engine/Display.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

const std::filesystem::path kTestData = HM_SOURCE_DIR "/tests/engine/render/data";
const std::filesystem::path kShots = HM_BINARY_DIR "/render-screenshots";

// A small room: a checkered floor, lit and emissive shapes, a glass pane, fog, three kinds
// of light. Pictures land in the build tree for a person to look at.
const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 2.2, -6], "rotation": [15, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.05, 0.05, 0.08, 1]}]},
  {"name": "Lighting", "components": [{"type": "SceneLighting", "fog": true,
      "fogMode": "exponentialSquared",
     "fogDensity": 0.035, "fogColor": [0.05, 0.05, 0.08, 1], "ambientLight": [0.15, 0.15, 0.18,
         1]}]},
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "lightType": "directional", "color": [1, 0.95, 0.85, 1],
       "intensity": 0.6}]},
  {"name": "Lamp", "position": [2.5, 1.5, 0],
   "components": [{"type": "Light", "lightType": "point", "color": [1, 0.5, 0.2, 1],
       "intensity": 1.5, "range": 5}]},
  {"name": "Spot", "position": [-2, 4, 1], "rotation": [90, 0, 0],
   "components": [{"type": "Light", "lightType": "spot", "color": [0.4, 0.6, 1, 1], "intensity": 2,
       "range": 8, "spotAngle": 40}]},
  {"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": "plane",
      "material": {"asset": "materials/floor"}}]},
  {"name": "Cube", "position": [-1.5, 0.5, 1], "rotation": [0, 30, 0],
   "components": [{"type": "MeshRenderer", "mesh": "cube",
       "material": {"asset": "materials/red"}}]},
  {"name": "Ball", "position": [0.3, 0.6, 0], "scale": [1.2, 1.2, 1.2],
   "components": [{"type": "MeshRenderer", "mesh": "sphere",
       "material": {"asset": "materials/glow"}}]},
  {"name": "Pillar", "position": [2, 1, 2],
   "components": [{"type": "MeshRenderer", "mesh": "cylinder",
       "material": {"asset": "materials/red"}}]},
  {"name": "Pill", "position": [-3, 1, 4],
   "components": [{"type": "MeshRenderer", "mesh": "capsule",
       "material": {"asset": "materials/glow"}}]},
  {"name": "Glass", "position": [1.2, 0.8, -2], "scale": [1.2, 1.2, 1],
   "components": [{"type": "MeshRenderer", "mesh": "quad",
       "material": {"asset": "materials/glass"}}]},
  {"name": "Far", "position": [0, 2, 40], "scale": [8, 4, 1],
   "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"asset": "materials/red"}}]}
]})";

AppConfig ShotConfig(const std::filesystem::path& userDir) {
    AppConfig config;
    config.headless = true;
    config.dataDir = kTestData;
    config.userDir = userDir;
    config.width = 640;
    config.height = 360;
    // The run has to outlast every screenshot request in these tests, the latest of which is at
    // 0.4 s.
    config.seconds = 0.5;
    config.seed = 1;
    return config;
}

TEST(Screenshot, HeadlessRunWritesTheFrameAtTheRequestedTimeOnAHiddenSurface) {
    std::string reason;
    if (!test::EnsureDisplay(reason)) GTEST_SKIP() << reason;
    const auto userDir = test::MakeTempDir("hm-shot");
    std::filesystem::create_directories(kShots);
    // kShots outlives the test, so pictures of an earlier run are removed first; otherwise the
    // reads below could succeed on old files.
    std::filesystem::remove(kShots / "scene.png");
    std::filesystem::remove(kShots / "scene.jpg");
    AppConfig config = ShotConfig(userDir);
    // Both requests name the same time, so one moment of the run has to yield two files, one in
    // each format.
    config.screenshots = {{0.25, kShots / "scene.png"}, {0.25, kShots / "scene.jpg"}};
    LogCapture log;
    Log::SetStdoutEnabled(false);
    {
        // The block ends the app's life before its user folder is deleted and before the captured
        // log is read, so lines logged during shutdown count too.
        Application app(config);
        const Json scene = Json::parse(kScene);
        ASSERT_EQ(app.Start(&scene).Text(), "");
        while (!app.Done()) app.Frame();
        app.Finish();
    }
    Log::SetStdoutEnabled(true);
    std::filesystem::remove_all(userDir);
    for (const std::string& line : log.Lines()) {
        // A run that worked logs nothing. A line about the GL context means this machine cannot
        // draw, which skips the test; any other line is a failure.
        if (line.find("GL context") != std::string::npos) GTEST_SKIP() << line;
        ADD_FAILURE() << "unexpected log line: " << line;
    }
    Texture png, jpg;
    ASSERT_EQ(ReadImageFile(kShots / "scene.png", png).Text(), "");
    ASSERT_EQ(ReadImageFile(kShots / "scene.jpg", jpg).Text(), "");
    EXPECT_EQ(png.Width(), 640);
    EXPECT_EQ(png.Height(), 360);
    EXPECT_EQ(jpg.Width(), 640);
    // The top left is the background; the floor fills the bottom middle with light.
    auto at = [&](int x, int y) { return &png.Pixels()[(static_cast<size_t>(y) * 640 + x) * 4]; };
    // Pixels are four bytes each, row by row from the top, so (5, 5) starts at byte (5 * 640 + 5)
    // * 4 = 12820. The background's red of 0.05 is about 13 of 255, which leaves some room below
    // 25.
    EXPECT_LT(at(5, 5)[0], 25);
    EXPECT_GT(at(320, 340)[0] + at(320, 340)[1], 60);
}

TEST(Screenshot, HeadlessRunDrawsOnlyTheFramesJustBeforeEachScreenshot) {
    std::string reason;
    if (!test::EnsureDisplay(reason)) GTEST_SKIP() << reason;
    const auto userDir = test::MakeTempDir("hm-shot");
    AppConfig config = ShotConfig(userDir);
    // A step of 0.01 s makes the frame times predictable: about 20 frames up to the first picture
    // and 20 more up to the second.
    config.frameTime = 0.01f;
    config.screenshots = {{0.2, userDir / "a.png"}, {0.4, userDir / "b.png"}};
    std::vector<double> drawnAt;
    {
        Application app(config);
        const Json scene = Json::parse(kScene);
        ASSERT_EQ(app.Start(&scene).Text(), "");
        RenderSystem* render = app.GetWorld().TryService<RenderSystem>();
        ASSERT_NE(render, nullptr);
        // Without GL no frame would count as drawn and the checks on drawnAt would fail for the
        // wrong reason.
        if (render->IsNull()) GTEST_SKIP() << "no GL context";
        while (!app.Done()) {
            app.Frame();
            // The camera count tells drawn frames from those that only advanced the world. The
            // time is read after Frame, so it belongs to the frame just counted.
            if (render->Stats().cameras > 0)
                drawnAt.push_back(app.GetWorld().GetTime().UnscaledTimeAsDouble());
        }
        app.Finish();
    }
    EXPECT_TRUE(std::filesystem::exists(userDir / "a.png"));
    EXPECT_TRUE(std::filesystem::exists(userDir / "b.png"));
    std::filesystem::remove_all(userDir);
    // About five frames before each picture and its own, none between or after them.
    ASSERT_FALSE(drawnAt.empty());
    for (double t : drawnAt) {
        // The window reaches back 0.06 s, which at 0.01 s a frame holds the picture's own frame
        // and the five before it, roughly 0.15 to 0.20. The 1e-6 absorbs rounding in the summed
        // time.
        const bool beforeA = t > 0.2 - 0.06 && t < 0.2 + 1e-6;
        const bool beforeB = t > 0.4 - 0.06 && t < 0.4 + 1e-6;
        EXPECT_TRUE(beforeA || beforeB) << "drawn at " << t << " s";
    }
    // Two pictures with at most six frames each give 12; the lower bound of 2 is the pictures' own
    // frames.
    EXPECT_LE(drawnAt.size(), 12u);
    EXPECT_GE(drawnAt.size(), 2u);
}

TEST(Screenshot, WithoutAnyGlTheRunSaysSoOnceAndGoesOn) {
    // SDL's dummy video driver has no GL at all (its offscreen driver would make one
    // without any display, through EGL).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = driver ? driver : "";
    // Has to come before the Application is built, since SDL reads the variable when its video
    // subsystem starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const auto userDir = test::MakeTempDir("hm-shot");
    AppConfig config = ShotConfig(userDir);
    config.screenshots = {{0.1, userDir / "never.png"}};
    LogCapture log;
    Log::SetStdoutEnabled(false);
    {
        Application app(config);
        const Json scene = Json::parse(kScene);
        // Lack of GL is no start error: Start still returns an empty text and the loop runs to its
        // end.
        ASSERT_EQ(app.Start(&scene).Text(), "");
        while (!app.Done()) app.Frame();
        app.Finish();
    }
    Log::SetStdoutEnabled(true);
    // The environment belongs to the whole process, so the driver is put back before the checks
    // below, where a failed ASSERT leaves the test at once.
    if (saved.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(std::filesystem::exists(userDir / "never.png"));
    std::filesystem::remove_all(userDir);
    // Exactly one line for the whole run, not one a frame; the ASSERT also guards the access to
    // the first line that follows.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("--screenshot needs a GL context"), std::string::npos)
        << log.Lines()[0];
}

}  // namespace
}  // namespace hm
