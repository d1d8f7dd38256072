// The developer aids and the reward card drawn by the GL renderer on a hidden surface (Xvfb
// with Mesa when there is no display), written as pictures into the build tree and probed
// pixel by pixel. Skips where there is no display or no GL 3.3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/rendering/FloatPlot.h"
#include "game/rendering/FloatPlotter.h"
#include "game/rendering/ShowFPS.h"
#include "game/services/RewardCard.h"
#include "support/engine/Display.h"

namespace game {
namespace {

struct Rgb {
    int r, g, b;
};

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        auto surface = hm::test::MakeHiddenGlSurface(w, h, reason);
        if (!surface) GTEST_SKIP() << reason;
        const std::string data = std::string(HM_SOURCE_DIR) + "/data";
        world = std::make_unique<hm::World>();
        resources = std::make_unique<hm::Resources>(data);
        world->SetService<hm::Resources>(resources.get());
        world->SetService<const hm::ProjectSettings>(&project);
        world->SetService<hm::ProjectSettings>(&project);
        render = world->AddSystem(std::make_unique<hm::RenderSystem>(
            *world, std::move(surface), &hm::ShaderLibrary::Of(*resources)));
        if (render->IsNull()) GTEST_SKIP() << "the GL context cannot be used by the renderer";
        ui = world->AddSystem(std::make_unique<hm::UISystem>(*world, &render->Overlay()));
        world->SetService<hm::EventSystem>(&ui->Events());
        camera = world->CreateObject("Camera");
        camera->AddComponent<hm::Camera>()->backgroundColor = {0, 0, 0.2f, 1};
    }

    // Draws a frame, writes it to `name` in the build tree and reads it back.
    void Shoot(const char* name) {
        const std::filesystem::path shot = std::filesystem::path(HM_BINARY_DIR) / name;
        world->Frame(1.0f / 60.0f);
        ASSERT_TRUE(render->RequestScreenshot(shot));
        world->Frame(1.0f / 60.0f);
        int rw = 0, rh = 0;
        ASSERT_TRUE(render->ReadScreen(pixels, rw, rh));
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
    }
    // x, y in pixels from the bottom left.
    Rgb At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // The 1-pixel magenta line crosses column x within 2 pixels of height y.
    bool LineNear(int x, int y) const {
        for (int dy = -2; dy <= 2; ++dy) {
            const Rgb p = At(x, y + dy);
            if (p.r > 150 && p.b > 150 && p.g < 80) return true;
        }
        return false;
    }
    // Pixels in the box (bottom left x0, y0) brighter than `level` in red and green.
    int Bright(int x0, int y0, int bw, int bh, int level) const {
        int n = 0;
        for (int y = y0; y < y0 + bh; ++y) {
            for (int x = x0; x < x0 + bw; ++x) n += At(x, y).r > level && At(x, y).g > level;
        }
        return n;
    }

    const int w = 640, h = 360;
    hm::ProjectSettings project;
    std::unique_ptr<hm::Resources> resources;
    std::unique_ptr<hm::World> world;
    hm::RenderSystem* render = nullptr;
    hm::UISystem* ui = nullptr;
    hm::SceneObject* camera = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_F(Pictures, FrameRateLabelAndAGraph) {
    const bool old = FloatPlotter::debugSwitch;
    FloatPlotter::debugSwitch = true;
    auto* plotter = camera->AddComponent<FloatPlotter>();
    plotter->lineMaterial = std::make_shared<hm::Material>();
    hm::SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<hm::Canvas>();
    hm::SceneObject* label = world->CreateObject("Fps", &canvas->GetTransform());
    auto* rect = label->AddComponent<hm::RectTransform>();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({400, 80});
    rect->SetAnchoredPosition({20, -20});
    auto* text = label->AddComponent<hm::Text>();
    text->fontSize = 48;
    text->color = {1, 1, 1, 1};
    label->AddComponent<ShowFPS>()->m_Text = text;

    FloatPlot plot(0, 1, hm::Rect(100, 40, 400, 120));
    plot.color = {1, 0, 1, 1};
    for (int i = 0; i < 100; ++i) plot.Push(i < 50 ? 0.5f : 2.0f);  // the second half: clamped
    Shoot("diagnostics.png");
    FloatPlotter::debugSwitch = old;

    EXPECT_EQ(text->text, "59 FPS");  // 1 / (1/60 s as a float), truncated
    // The label's glyphs near the top left; nothing bright below it on the clear colour.
    EXPECT_GT(Bright(0, h - 300, 440, 280, 200), 0);
    EXPECT_TRUE(Near(At(600, 300), {0, 0, 51}));
    // The graph: half-black over the clear colour inside, the line at mid-height on the
    // left half and on the top edge (clamped) on the right half.
    EXPECT_TRUE(Near(At(150, 70), {0, 0, 25}));
    EXPECT_TRUE(LineNear(200, 100));
    EXPECT_TRUE(LineNear(400, 160));
    EXPECT_FALSE(LineNear(400, 100)) << "no line where the clamped half is not";
    EXPECT_TRUE(Near(At(550, 100), {0, 0, 51})) << "outside the graph's rectangle";
}

TEST_F(Pictures, RewardCardCountsDownOverTheWholeScreen) {
    auto* card = world->CreateObject("Ads")->AddComponent<RewardCard>();
    card->Show();
    Shoot("reward_card.png");
    EXPECT_TRUE(card->showing);
    // The card's dark fill in every corner, its golden countdown in the middle.
    for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
        EXPECT_TRUE(Near(At(x, y), {13, 10, 20}, 8)) << x << "," << y;
    }
    EXPECT_GT(Bright(w / 4, h / 4, w / 2, h / 2, 150), 100);
}

}  // namespace
}  // namespace game
