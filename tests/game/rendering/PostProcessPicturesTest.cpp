// The post-process effect drawn by the GL renderer on a hidden surface (Xvfb with Mesa when
// there is no display) and probed pixel by pixel: the grain animates and grows as a danger
// source comes near, bloom lights up the dark around a bright lamp, the grading moves the
// colours, the scene texture's multisampling smooths edges, and with post-processing off
// the overlay carries the signal while the camera draws straight to the screen. Each
// picture is written into the build tree for a person to look at. Skips without GL 3.3.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/IProximityNoise.h"
#include "game/rendering/PostProcessEffect.h"
#include "support/engine/Display.h"

namespace game {
namespace {

using P = PostProcessEffect;

// Stands in for a mob: every frame it reports its squared horizontal distance to the
// camera, as mobs do at their player checks.
class DangerSource : public hm::Component {
public:
    // Must be set before the first frame, since Update dereferences it without a check.
    hm::Transform* target = nullptr;
    void Update() override {
        const hm::Vec3 a = GetTransform().Position(), b = target->Position();
        // Height is left out and no root is taken: at {1, 0, 1} from a camera at the origin the
        // report is 1 + 1 = 2 m².
        const float dx = a.x - b.x, dz = a.z - b.z;
        IProximityNoise::Report(GetTime().TimeSinceStart(), dx * dx + dz * dz);
    }
};

// Channels from 0 to 255, held as int so that differences may go negative and squares do not
// overflow.
struct Rgb {
    int r, g, b;
};

class PostProcessPictures : public ::testing::Test {
protected:
    // Builds a small world by hand in the order its parts need: services first, then the renderer
    // that takes over the surface, then the UI system that draws into the renderer's overlay, and
    // the camera with its effect last. A skip here keeps the test body from running, but TearDown
    // still runs, so it touches nothing except global state.
    void SetUp() override {
        P::m_Noise = true;
        std::string reason;
        auto surface = hm::test::MakeHiddenGlSurface(w, h, reason);
        // Checked before anything uses the surface, as it is moved into the renderer below.
        if (!surface) GTEST_SKIP() << reason;
        world = std::make_unique<hm::World>();
        resources = std::make_unique<hm::Resources>(std::string(HM_SOURCE_DIR) + "/data");
        world->SetService<hm::Resources>(resources.get());
        world->SetService<const hm::ProjectSettings>(&project);
        world->SetService<hm::ProjectSettings>(&project);
        render = world->AddSystem(std::make_unique<hm::RenderSystem>(
            *world, std::move(surface), &hm::ShaderLibrary::Of(*resources)));
        if (render->IsNull()) GTEST_SKIP() << "the GL context cannot be used by the renderer";
        ui = world->AddSystem(std::make_unique<hm::UISystem>(*world, &render->Overlay()));
        world->SetService<hm::EventSystem>(&ui->Events());
        hm::SceneObject* o = world->CreateObject("Camera");
        camera = o->AddComponent<hm::Camera>();
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
        effect = o->AddComponent<P>();
        ASSERT_NE(effect->m_Material, nullptr) << "the grading shader is missing";
        // More than two grain textures are needed, because the effect does not animate with two.
        for (int i = 0; i < 4; ++i) {
            auto grain = resources->Load<hm::Texture>("textures/grain/grain_" + std::to_string(i));
            ASSERT_NE(grain, nullptr);
            effect->m_NoiseTextures.push_back(grain);
        }
        // Neutral grading: the gamma setting cancels the tint factor's +0.45.
        effect->m_Gamma = -P::GAMMA_CORRECT;
        // Bloom starts off so that a test which is not about it sees the plain picture.
        effect->m_Bloom = false;
    }
    void TearDown() override {
        P::m_Noise = true;
        hm::Shader::DisableKeyword("LOW_GRAPHICS");
    }

    // The object is named after its mesh, which is how the bloom test finds the lamp again. Each
    // mesh gets its own Unlit material, so its colour needs no light in the scene and can be
    // compared with fixed numbers.
    hm::MeshRenderer* AddMesh(const char* mesh, hm::Vec3 at, hm::Color color, float size = 1) {
        hm::SceneObject* o = world->CreateObject(mesh);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale({size, size, size});
        auto* r = o->AddComponent<hm::MeshRenderer>();
        r->mesh.primitive = mesh;
        auto m = std::make_shared<hm::Material>(render->Shaders().Find("Unlit"));
        m->SetColor("_Color", color);
        r->SetSharedMaterial(m);
        return r;
    }

    // Runs `frames` frames, then one more that is written to `name` and read back.
    void Shoot(const char* name, int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(1.0f / 60.0f);
        // The request comes before the frame it is meant for; the file and the pixels read back
        // then show the same frame. A call thus runs `frames` + 1 frames in all.
        ASSERT_TRUE(render->RequestScreenshot(std::filesystem::path(HM_BINARY_DIR) / name));
        world->Frame(1.0f / 60.0f);
        int rw = 0, rh = 0;
        ASSERT_TRUE(render->ReadScreen(pixels, rw, rh));
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
    }
    // x, y from the top left.
    Rgb At(int x, int y) const {
        // Four bytes a pixel, rows from the top: at a width of 320 the pixel (10, 2) starts at
        // byte (2 * 320 + 10) * 4 = 2600.
        const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Mean and spread of the green channel over a box.
    struct Stats {
        double mean, deviation;
    };
    Stats Green(int x0, int y0, int bw, int bh) const {
        double sum = 0, squares = 0;
        for (int y = y0; y < y0 + bh; ++y) {
            for (int x = x0; x < x0 + bw; ++x) {
                sum += At(x, y).g;
                squares += At(x, y).g * At(x, y).g;
            }
        }
        const double n = bw * bh, mean = sum / n;
        // The variance is the mean of the squares less the square of the mean. On a flat area
        // rounding can push it slightly below 0, and the max keeps the root from turning into NaN.
        return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
    }
    // Mean brightness of the pixels between radii r0 and r1 around the centre.
    double Ring(double r0, double r1) const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Adding 0.5 measures from the middle of the pixel. The ring includes r0 but not
                // r1, so neighbouring rings share no pixel. It must hold at least one pixel, since
                // the mean divides by their number.
                const double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
                if (r < r0 || r >= r1) continue;
                const Rgb p = At(x, y);
                sum += (p.r + p.g + p.b) / 3.0;
                ++n;
            }
        }
        return sum / n;
    }

    const int w = 320, h = 180;
    hm::ProjectSettings project;
    // Members are destroyed from the last to the first, so the world goes before the resources and
    // the project settings whose addresses it was given. The raw pointers below belong to the
    // world.
    std::unique_ptr<hm::Resources> resources;
    std::unique_ptr<hm::World> world;
    hm::RenderSystem* render = nullptr;
    hm::UISystem* ui = nullptr;
    hm::Camera* camera = nullptr;
    P* effect = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_F(PostProcessPictures, GrainAnimatesAndGrowsAsADangerSourceComesNear) {
    hm::SceneObject* danger = world->CreateObject("Danger");
    danger->GetTransform().SetPosition({0, 0, 10});  // 100 m²: the grain rests
    danger->AddComponent<DangerSource>()->target = &camera->GetTransform();

    Shoot("postprocess-grain-rest-a.png", 3);
    const std::vector<uint8_t> first = pixels;
    const Stats rest = Green(0, 0, w, h);
    Shoot("postprocess-grain-rest-b.png", 3);  // 0.067 s on: another grain frame
    int changed = 0;
    // Starts at byte 1 and steps by 4 to compare the green channel alone. A third of the 57600
    // pixels must differ.
    for (size_t i = 1; i < pixels.size(); i += 4) changed += pixels[i] != first[i];
    EXPECT_GT(changed, w * h / 3) << "the grain must move from frame to frame";
    EXPECT_NEAR(rest.mean, 128, 3) << "grain is centred on the picture's own value";
    EXPECT_GT(rest.deviation, 1);

    // A nearer report counts at once, even within a running window, so the few frames of the next
    // shot are enough for the grain to reach full strength.
    danger->GetTransform().SetPosition({1, 0, 1});  // 2 m²: the strongest grain
    Shoot("postprocess-grain-near.png", 2);
    const Stats near = Green(0, 0, w, h);
    EXPECT_NEAR(effect->m_NoiseStrength, 0.225f, 1e-6f);
    EXPECT_GT(near.deviation, rest.deviation * 6) << "rest " << rest.deviation;
    EXPECT_NEAR(near.mean, 128, 6);
}

TEST_F(PostProcessPictures, BloomBrightensTheDarkAroundABrightLamp) {
    camera->backgroundColor = {0, 0, 0, 1};
    // Without this the grain could lift the black background, and the rings outside the lamp are
    // expected to stay below 2.
    P::SetNoise(false);
    AddMesh("sphere", {0, 0, 5}, {1, 1, 0.9f, 1});  // about 31 px across, in the middle
    effect->BloomThreshold = 0.5f;
    effect->BloomSoftness = 0.5f;
    effect->BloomDiffuse = 2;
    Shoot("postprocess-lamp-plain.png");
    // The lamp's radius is about 15.5 pixels, so the first ring lies wholly inside it, the second
    // just outside its edge and the third far out in the dark. With a half height of 90 the widest
    // ring still fits in the picture.
    const double lampPlain = Ring(0, 10), glowPlain = Ring(19, 26), farPlain = Ring(60, 70);
    effect->m_Bloom = true;
    Shoot("postprocess-lamp-bloom.png");
    const double lampBloom = Ring(0, 10), glowBloom = Ring(19, 26), farBloom = Ring(60, 70);
    EXPECT_GT(lampPlain, 220);
    EXPECT_LT(glowPlain, 2) << "no light outside the lamp without bloom";
    EXPECT_GT(glowBloom, glowPlain + 12) << "a halo around the lamp";
    // Equality is allowed because the lamp may already be at full brightness, with nothing left
    // for bloom to add.
    EXPECT_GE(lampBloom, lampPlain);
    EXPECT_LT(farBloom, farPlain + 1) << "the halo fades: the far dark stays dark";

    // A dim lamp is under the threshold: no halo.
    world->Destroy(world->Find("sphere"));
    // Threshold and softness of 0.5 give a knee of 0.25, so the soft range starts at 0.5 - 0.25 =
    // 0.25. A lamp of 0.2 stays below even that, although bloom is still on.
    AddMesh("sphere", {0, 0, 5}, {0.2f, 0.2f, 0.2f, 1});
    Shoot("postprocess-lamp-dim.png");
    EXPECT_LT(Ring(19, 26), 2);
}

TEST_F(PostProcessPictures, GradingMovesTheColours) {
    P::SetNoise(false);
    camera->backgroundColor = {0.8f, 0.3f, 0.2f, 1};
    AddMesh("cube", {-2.2f, 1.2f, 5}, {0.1f, 0.1f, 0.1f, 1});  // a dark box up left
    Shoot("postprocess-grade-neutral.png");
    // The background is probed near the bottom right corner, away from the box. The box probe is
    // at (90, 50), above and left of the centre; were the picture upside down, it would find
    // background there, with a red of about 204 instead of about 26.
    const Rgb bg = At(w - 10, h - 10), box = At(w / 2 - 70, h / 2 - 40);
    EXPECT_NEAR(bg.r, 204, 3);
    EXPECT_NEAR(bg.g, 77, 3);
    EXPECT_NEAR(bg.b, 51, 3);
    EXPECT_LT(box.r, 40) << "the picture keeps its way up";

    struct Case {
        const char* what;
        float saturation, exposure, contrast, brightness;
        // Lambdas without captures convert to this plain function pointer, so what they compare
        // has to come in as arguments: the graded colour and the neutral one.
        bool (*expected)(Rgb graded, Rgb plain);
    };
    // One stop doubles the colour: red 0.8 goes past 1 and clips at 255, green rises from 77 to
    // about 153 and blue from 51 to about 102. Contrast moves values away from the middle, so red
    // at 0.8 climbs while blue at 0.2 sinks.
    const Case cases[] = {
        {"saturation -1 gives grey", -1, 0, 0, 0,
         [](Rgb c, Rgb) { return std::abs(c.r - c.g) <= 2 && std::abs(c.g - c.b) <= 2; }},
        {"one stop up", 0, 1, 0, 0,
         [](Rgb c, Rgb p) { return c.r == 255 && c.g > p.g + 50 && c.b > p.b + 35; }},
        {"contrast: bright up, dark down", 0, 0, 0.5f, 0,
         [](Rgb c, Rgb p) { return c.r > p.r + 30 && c.b < p.b - 30; }},
        {"brightness up", 0, 0, 0, 0.4f,
         [](Rgb c, Rgb p) { return c.g > p.g + 20 && c.b > p.b + 20; }},
    };
    for (const Case& c : cases) {
        // All four values are written on every pass, so that no case inherits the setting of the
        // one before.
        effect->Saturation = c.saturation;
        effect->Exposure = c.exposure;
        effect->Contrast = c.contrast;
        effect->Brightness = c.brightness;
        Shoot("postprocess-grade.png");
        const Rgb graded = At(w - 10, h - 10);
        EXPECT_TRUE(c.expected(graded, bg))
            << c.what << ": " << graded.r << ", " << graded.g << ", " << graded.b;
    }
}

TEST_F(PostProcessPictures, TheScenesMultisamplingSmoothsEdges) {
    P::SetNoise(false);
    camera->backgroundColor = {0, 0, 0, 1};
    hm::MeshRenderer* cube = AddMesh("cube", {0, 0, 3}, {1, 1, 1, 1});
    // Turned by 30 degrees, the edges run at a slant across the pixel grid, and many pixels are
    // partly covered. Edges along the grid would leave little to blend.
    cube->GetTransform().SetRotation(hm::EulerToQuat({0, 0, 30}));
    // Counts the in-between values in the red channel of the latest shot. The cube is unlit white
    // on black, so such a value comes from blending at an edge.
    auto greys = [this] {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] > 20 && pixels[i] < 235;
        return n;
    };
    effect->m_AntiAliasing = false;
    Shoot("postprocess-edges-hard.png");
    // Taken before the next shot, which overwrites the pixels the lambda reads.
    const int hard = greys();
    effect->m_AntiAliasing = true;
    Shoot("postprocess-edges-smooth.png");
    EXPECT_GT(greys(), hard + 100) << "blended pixels along the edges";
}

TEST_F(PostProcessPictures, SwitchedOffTheOverlayCarriesTheSignalAndTheCameraDrawsStraight) {
    hm::SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<hm::Canvas>();
    hm::SceneObject* noise = world->CreateObject("PseudoNoise", &canvas->GetTransform());
    auto* rect = noise->AddComponent<hm::RectTransform>();
    // Anchors in opposite corners and a size delta of 0 stretch the image over the whole canvas,
    // so the statistics below may use the full picture.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = noise->AddComponent<hm::Image>();
    image->sprite = resources->Load<hm::Sprite>("textures/grain/pseudo_noise");
    ASSERT_NE(image->sprite, nullptr);
    image->color = {1, 1, 1, 0};
    noise->SetActive(false);
    effect->m_PseudoNoise = image;

    // The grain switch comes first because the later call settles whether the overlay is shown,
    // and here it must be the off switch.
    P::SetNoise(true);
    P::SetIsOn(false);
    EXPECT_TRUE(noise->ActiveSelf());
    // The report is made once, by hand. The two frames of the shot take about 0.03 s, far from the
    // 5 s after which the signal rests.
    P::SetNoiseDistance(world->GetTime().TimeSinceStart(), 2);  // a mob at 2 m²: alpha 0.6
    Shoot("postprocess-off-overlay.png");
    EXPECT_EQ(camera->targetTexture, nullptr);
    // No frame has been drawn with the effect on before this point, so the pool must still be
    // empty.
    EXPECT_EQ(render->Temporaries().PooledCount(), 0) << "no texture taken while it is off";
    const Stats off = Green(0, 0, w, h);
    EXPECT_LT(off.mean, 128 - 25) << "the dark overlay lies over the grey";
    EXPECT_GT(off.deviation, 5) << "with its blotches, not a flat veil";

    P::SetIsOn(true);
    EXPECT_FALSE(noise->ActiveSelf());
    Shoot("postprocess-on.png");
    EXPECT_NEAR(Green(0, 0, w, h).mean, 128, 3);
    // The effect hands its texture back to the pool, where it is still counted once the frame is
    // over.
    EXPECT_GE(render->Temporaries().PooledCount(), 1) << "the scene went through a texture";
}

}  // namespace
}  // namespace game
