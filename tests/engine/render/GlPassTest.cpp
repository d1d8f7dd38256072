#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

const std::filesystem::path kTestData = HM_SOURCE_DIR "/tests/engine/render/data";

// A post-process as the game's is built: the camera draws into a temporary texture set in
// OnPreRender; OnPostRender passes it through a material to the screen.
class PostProcess : public Component {
public:
    std::shared_ptr<Material> material;
    std::shared_ptr<RenderTexture> target;
    void OnPreRender() override {
        target = GetWorld().Service<RenderSystem>().Temporaries().Get(160, 120, 24);
        GetComponent<Camera>()->targetTexture = target;
    }
    void OnPostRender() override {
        GetComponent<Camera>()->targetTexture = nullptr;
        GetWorld().Service<Graphics>().Blit(target.get(), nullptr, material.get());
        GetWorld().Service<RenderSystem>().Temporaries().Release(target);
    }
};

class GlPass : public GlScene {
protected:
    void SetUp() override {
        GlScene::SetUp();
        if (!IsSkipped()) render->Shaders().SetDataFolder(kTestData);
    }
};

TEST_F(GlPass, PostProcessDrawsTheCameraIntoATextureAndThroughAMaterialToTheScreen) {
    Camera* camera = AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    AddMesh("cube", {0, 0, 3}, MakeMaterial("Unlit", Color{1, 0, 0, 1}));
    AddMesh("cube", {-2.2f, 1.4f, 5}, MakeMaterial("Unlit", Color{0, 1, 0, 1}));  // up left
    auto* post = camera->Owner().AddComponent<PostProcess>();
    post->material = std::make_shared<Material>(render->Shaders().Find("Test/Invert"));
    ASSERT_NE(post->material->GetShader(), nullptr);
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{0, 255, 255})) << At(80, 60);    // red inverted
    EXPECT_TRUE(Near(At(2, 118), Rgb{255, 255, 255})) << At(2, 118);  // black inverted
    // The picture keeps its way up through the texture: the green cube stays top left.
    const Vec3 green = camera->WorldToScreenPoint({-2.2f, 1.4f, 4.5f});
    const int gx = static_cast<int>(green.x), gy = kHeight - 1 - static_cast<int>(green.y);
    EXPECT_TRUE(Near(At(gx, gy), Rgb{255, 0, 255})) << At(gx, gy) << " at " << gx << ", " << gy;
    post->material->SetFloat("_Amount", 0);  // a plain copy
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{255, 0, 0})) << At(80, 60);
    EXPECT_EQ(render->Temporaries().PooledCount(), 1);  // given back, and taken again each frame
}

TEST_F(GlPass, BlitCopiesBetweenTexturesWithoutAMaterial) {
    Camera* camera = AddCamera({0, 0, 0}, Color{0, 0, 1, 1});
    auto first = std::make_shared<RenderTexture>(160, 120, 24);
    camera->targetTexture = first;
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{0, 0, 0})) << At(80, 60);  // the screen saw nothing
    camera->targetTexture = nullptr;
    camera->clearFlags = CameraClearFlags::Nothing;
    // Copy into a second texture, then onto the screen from a pre-render hook.
    auto second = std::make_shared<RenderTexture>(40, 30, 0);
    Graphics& g = world->Service<Graphics>();
    struct Show : Component {
        std::function<void()> fn;
        void OnPostRender() override { fn(); }
    };
    camera->Owner().AddComponent<Show>()->fn = [&] {
        g.Blit(first.get(), second.get());
        g.Blit(second.get(), nullptr);
    };
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{0, 0, 255})) << At(80, 60);
}

TEST_F(GlPass, ShaderThatDoesNotCompileIsReportedOnceWithFileAndLineAndDrawnMagenta) {
    LogCapture log;
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    auto broken = std::make_shared<Material>(render->Shaders().Find("Test/Broken"));
    ASSERT_NE(broken->GetShader(), nullptr);  // its header is fine; GLSL finds the fault
    AddMesh("cube", {0, 0, 3}, broken);
    DrawFrame();
    DrawFrame();
    int reports = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("Broken.glsl") == std::string::npos) continue;
        ++reports;
        EXPECT_NE(line.find("Test/Broken.glsl:12: "), std::string::npos) << line;
        EXPECT_NE(line.find("undeclaredTint"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Near(At(80, 60), Rgb{255, 0, 255})) << At(80, 60);
}

TEST_F(GlPass, MaterialAndGlobalKeywordsChooseTheShaderVariant) {
    AddCamera();
    auto material = std::make_shared<Material>(render->Shaders().Find("Test/Tint"));
    MeshRenderer* r = AddMesh("cube", {0, 0, 3}, material);
    struct Case {
        bool red, blue;
        Rgb expected;
    };
    for (const Case& c : {Case{false, false, {0, 255, 0}}, Case{true, false, {255, 255, 0}},
                          Case{true, true, {255, 255, 255}}, Case{false, true, {0, 255, 255}}}) {
        c.red ? r->GetMaterial()->EnableKeyword("RED_ON")
              : r->GetMaterial()->DisableKeyword("RED_ON");
        c.blue ? Shader::EnableKeyword("BLUE_ON") : Shader::DisableKeyword("BLUE_ON");
        DrawFrame();
        EXPECT_TRUE(Near(At(80, 60), c.expected))
            << At(80, 60) << " red " << c.red << " blue " << c.blue;
    }
    Shader::DisableKeyword("BLUE_ON");
    // The renderer's own copy took the keyword; the shared material did not.
    EXPECT_FALSE(material->IsKeywordEnabled("RED_ON"));
}

// One pixel of one colour.
std::shared_ptr<Texture> Solid(Rgb c) {
    auto t = std::make_shared<Texture>(1, 1);
    t->Pixels() = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                   255};
    t->MarkChanged();
    return t;
}

TEST_F(GlPass, EachSamplerReadsItsOwnTextureFromDrawToDraw) {
    // Three materials of one four-sampler shader, each with its textures in other places:
    // a texture bound to another sampler's unit shows as a wrong colour.
    const auto red = Solid({255, 0, 0}), green = Solid({0, 255, 0}), blue = Solid({0, 0, 255});
    const auto black = Solid({0, 0, 0}), white = Solid({255, 255, 255});
    const struct {
        std::shared_ptr<Texture> a, b, c, d;
        float x;
        Rgb expected;
    } draws[] = {
        {red, green, blue, black, -2.2f, {255, 255, 255}},
        {white, black, white, black, 0, {255, 0, 255}},
        {green, white, red, blue, 2.2f, {0, 255, 0}},
    };
    Camera* camera = AddCamera({0, 0, 0}, Color{0.5f, 0.5f, 0.5f, 1});
    for (const auto& d : draws) {
        auto m = std::make_shared<Material>(render->Shaders().Find("Test/FourTextures"));
        ASSERT_NE(m->GetShader(), nullptr);
        m->SetTexture("_TexA", d.a);
        m->SetTexture("_TexB", d.b);
        m->SetTexture("_TexC", d.c);
        m->SetTexture("_TexD", d.d);
        AddMesh("cube", {d.x, 0, 5}, m);
    }
    for (int frame = 0; frame < 2; ++frame) {  // the second with every program linked
        DrawFrame();
        for (const auto& d : draws) {
            const Vec3 s = camera->WorldToScreenPoint({d.x, 0, 4.5f});
            const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);
            EXPECT_TRUE(Near(At(x, y), d.expected))
                << "frame " << frame << ", cube at " << d.x << ": " << At(x, y);
        }
    }
}

TEST_F(GlPass, AntiAliasingSmoothsEdgesAndKeepsThePicture) {
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    MeshRenderer* cube = AddMesh("cube", {0, 0, 3}, MakeMaterial("Unlit", Color{1, 1, 1, 1}));
    cube->GetTransform().SetRotation(EulerToQuat({0, 0, 30}));  // slanted edges
    auto greys = [this] {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] > 20 && pixels[i] < 235;
        return n;
    };
    DrawFrame();
    const int hard = greys();
    render->Quality().antiAliasing = 4;
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{255, 255, 255})) << At(80, 60);
    EXPECT_GT(greys(), hard + 40);  // blended pixels along the edges
}

}  // namespace
}  // namespace hm::test
