/*
 * Checks the developer graphs from stored values up to overlay vertices. A FloatPlot joins the
 * plotter held in the static FloatPlotter::e when it is constructed, takes values through Push,
 * turns them into pixel points and leaves its plotter when destroyed; the plotter draws its set of
 * plots into a ScreenDrawList. EngineGraphs sits on top and feeds three such plots while the
 * switch is on. Since e and debugSwitch are static, order matters: a plotter must exist before a
 * plot that is to be drawn, and the switch is set before the app starts and put back after it has
 * gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/World.h"
#include "game/rendering/EngineGraphs.h"
#include "game/rendering/FloatPlot.h"
#include "game/rendering/FloatPlotter.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::test::TestApp;

// Sets the debug switch for one test and puts it back.
class DebugSwitch {
public:
    // Saves the old value before overwriting it. Declare it ahead of the TestApp in a scope:
    // locals are destroyed in reverse, so the app then starts and shuts down under the chosen
    // setting.
    explicit DebugSwitch(bool on) : old_(FloatPlotter::debugSwitch) {
        FloatPlotter::debugSwitch = on;
    }
    ~DebugSwitch() { FloatPlotter::debugSwitch = old_; }

private:
    bool old_;
};

// A camera with a plotter on its object; `material` names the line material or is empty.
hm::Json PlotterScene(const std::string& material) {
    hm::Json plotter{{"type", "FloatPlotter"}};
    // With an empty name the key is left out altogether, which is how the tests get a plotter
    // without a line material.
    if (!material.empty()) plotter["lineMaterial"] = {{"asset", material}};
    return hm::Json{
        {"objects", {{{"name", "Eyes"}, {"components", {{{"type", "Camera"}}, plotter}}}}}};
}

// Overlay vertices of exactly this colour.
int VerticesOf(const hm::ScreenDrawList& list, hm::Color color) {
    int n = 0;
    for (const hm::ScreenVertex& v : list.Vertices()) {
        // The comparison adds 1 or 0. It is exact, so it finds colours that reach the vertices
        // unchanged, not blended or rounded ones.
        n += v.color.r == color.r && v.color.g == color.g && v.color.b == color.b &&
             v.color.a == color.a;
    }
    return n;
}

TEST(FloatPlotTest, KeepsTheLastHundredValuesAndSpansTheWidth) {
    FloatPlot plot(0, 100, hm::Rect(10, 20, 200, 50));
    for (int i = 0; i < 100; ++i) plot.Push(static_cast<float>(i));
    EXPECT_EQ(plot.valueQueue.size(), 100u);
    plot.Push(100);  // the 101st drops the first
    ASSERT_EQ(plot.valueQueue.size(), 100u);
    EXPECT_EQ(plot.valueQueue.front(), 1);
    EXPECT_EQ(plot.valueQueue.back(), 100);
    const auto points = plot.LinePoints();
    ASSERT_EQ(points.size(), 100u);
    EXPECT_FLOAT_EQ(points.front().x, 10);
    // The step is a hundredth of the width, 200 / 100 = 2 pixels, so the hundredth point lies at
    // 10 + 99 * 2 = 208, one step short of the right edge at 210.
    EXPECT_FLOAT_EQ(points.back().x, 10 + 200.0f / 100 * 99);
    // After the drop the oldest value is 1, a hundredth of the range: 20 + 0.01 * 50 = 20.5. The
    // newest, 100, reaches the far edge at 20 + 50 = 70.
    EXPECT_FLOAT_EQ(points.front().y, 20 + 0.01f * 50);
    EXPECT_FLOAT_EQ(points.back().y, 70);
}

TEST(FloatPlotTest, ValuesOutsideTheRangeLieOnTheEdges) {
    FloatPlot plot(-1, 3, hm::Rect(0, 100, 50, 40));
    for (float v : {-5.0f, -1.0f, 1.0f, 3.0f, 99.0f}) plot.Push(v);
    const auto points = plot.LinePoints();
    ASSERT_EQ(points.size(), 5u);
    // The range -1 to 3 is 4 wide and the rectangle 40 high, so 1 lies at (1 + 1) / 4 = 0.5, or
    // 100 + 20 = 120. The values -5 and 99 are clamped to 100 and 140.
    const float expected[] = {100, 100, 120, 140, 140};
    for (size_t i = 0; i < points.size(); ++i) EXPECT_FLOAT_EQ(points[i].y, expected[i]) << i;
}

TEST(FloatPlotterTest, GraphsRegisterOnceWithTheLatestPlotterAndLeaveWhenDestroyed) {
    TestApp app(PlotterScene(""));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* first = app.Get<FloatPlotter>("Eyes");
    ASSERT_EQ(FloatPlotter::e.Get(), first);
    auto plot = std::make_unique<FloatPlot>(0.0f, 1.0f, hm::Rect(0, 0, 10, 10));
    // The plot has already joined through its constructor; inserting it again must leave one
    // entry, or it would be drawn twice.
    first->InsertPlot(*plot);
    EXPECT_EQ(first->plotSet.size(), 1u);
    auto* second = app.GetWorld().CreateObject("Second")->AddComponent<FloatPlotter>();
    EXPECT_EQ(FloatPlotter::e.Get(), second);
    FloatPlot later(0, 1, hm::Rect(0, 0, 10, 10));
    EXPECT_EQ(second->plotSet.count(&later), 1u);
    // By now e points to the second plotter, so the plot has to leave the one it joined. If it
    // went by e, the first would keep a dangling pointer.
    plot.reset();
    EXPECT_TRUE(first->plotSet.empty());
    EXPECT_EQ(FloatPlotter::PixelToScreen(hm::Vec2{640, 180}, {1280, 720}),
              hm::Vec3(0.5f, 0.25f, 0));
    // The z of 9 is dropped, and x and y are divided by the screen size: 320 / 1280 = 0.25 and 720
    // / 720 = 1.
    EXPECT_EQ(FloatPlotter::PixelToScreen(hm::Vec3{320, 720, 9}, {1280, 720}),
              hm::Vec3(0.25f, 1, 0));
}

TEST(FloatPlotterTest, DrawsBackgroundOutlineAndLineFlippedToTheOverlay) {
    TestApp app(PlotterScene(""));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    FloatPlot plot(0, 1, hm::Rect(100, 50, 200, 100));
    plot.color = {1, 0, 1, 1};
    plot.Push(0);
    plot.Push(1);
    hm::ScreenDrawList list;
    app.Get<FloatPlotter>("Eyes")->Draw(list, {1280, 720});
    // The fill covers the rectangle, y flipped: top 720 - 150, bottom 720 - 50.
    float minY = 1e9f, maxY = -1e9f;
    for (const auto& v : list.Vertices()) {
        // The alpha of 0.5 tells the fill from the outline and the line, which have alpha 1. A
        // float holds 0.5 exactly, so comparing with != works.
        if (v.color.a != 0.5f) continue;
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_FLOAT_EQ(minY, 570);
    EXPECT_FLOAT_EQ(maxY, 670);
    EXPECT_GT(VerticesOf(list, {0, 0, 0, 1}), 0) << "the outline";
    EXPECT_GT(VerticesOf(list, {1, 0, 1, 1}), 0) << "the line";
}

TEST(FloatPlotterTest, OnlyTheDebugSwitchDrawsOrComplainsOfTheMaterial) {
    {
        DebugSwitch off(false);
        TestApp app(PlotterScene(""));
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        // Built after the app so that it finds the plotter, and therefore destroyed before it,
        // while that plotter still exists.
        FloatPlot plot(0, 1, hm::Rect(0, 0, 100, 100));
        plot.color = {1, 0, 1, 1};
        plot.Push(0.5f);
        plot.Push(0.7f);
        app.Frame();
        EXPECT_FALSE(app.Log().Contains("Please assign a line material on the inspector"));
        EXPECT_EQ(VerticesOf(app.GetWorld().Service<hm::RenderSystem>().Overlay(), plot.color), 0);
    }
    {
        DebugSwitch on(true);
        TestApp app(PlotterScene(""));
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.Frame();
        EXPECT_TRUE(app.Log().Contains("Please assign a line material on the inspector"));
    }
    {
        DebugSwitch on(true);
        TestApp app(PlotterScene("materials/brass"));
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        FloatPlot plot(0, 1, hm::Rect(0, 0, 100, 100));
        plot.color = {1, 0, 1, 1};
        plot.Push(0.5f);
        plot.Push(0.7f);
        app.Frame();
        EXPECT_GT(VerticesOf(app.GetWorld().Service<hm::RenderSystem>().Overlay(), plot.color), 0);
    }
}

TEST(EngineGraphsTest, FeedsFrameTimePhysicsAndDrawCallsOnlyBehindTheSwitch) {
    for (bool debug : {false, true}) {
        DebugSwitch sw(debug);
        hm::Json scene = PlotterScene("materials/brass");
        scene["objects"][0]["components"].push_back({{"type", "EngineGraphs"}});
        scene["objects"].push_back(
            {{"name", "Falling"},
             {"position", {0, 5, 0}},
             {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}}}}});
        TestApp app(scene);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.RunFor(0.25);
        auto* graphs = app.Get<EngineGraphs>("Eyes");
        auto* plotter = app.Get<FloatPlotter>("Eyes");
        if (!debug) {
            EXPECT_EQ(graphs->frameTime, nullptr);
            EXPECT_TRUE(plotter->plotSet.empty());
            // Leaving the pass early still runs the destructors, so the switch is back at its old
            // value before the next pass sets it.
            continue;
        }
        ASSERT_NE(graphs->frameTime, nullptr);
        EXPECT_EQ(plotter->plotSet.size(), 3u);
        ASSERT_FALSE(graphs->frameTime->valueQueue.empty());
        EXPECT_NEAR(graphs->frameTime->valueQueue.back(), 1.0f / 60, 1e-4);
        EXPECT_EQ(graphs->drawCalls->valueQueue.size(), graphs->frameTime->valueQueue.size());
        // The steps of a falling body take time; a frame's figure is that frame's steps only.
        const auto& steps = graphs->physicsStep->valueQueue;
        ASSERT_EQ(steps.size(), graphs->frameTime->valueQueue.size());
        // A single frame may show 0, so it is the maximum that must be positive.
        EXPECT_GT(*std::max_element(steps.begin(), steps.end()), 0.0f);
        for (float s : steps) EXPECT_TRUE(s >= 0 && s < 0.1f) << s;
    }
}

}  // namespace
}  // namespace game
