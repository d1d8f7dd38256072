/*
 * Checks the data that rendering works from, with no picture read back: built-in meshes, material,
 * shader and image files, pooled textures, and components read from scenes. File tests load
 * through a Resources or a ShaderLibrary rooted at a data folder, and often compare pointers to
 * prove that an asset is shared or kept apart. Broken inputs are matched against the error text,
 * so rewording a message means changing the expectation here. Renderers are built from a world and
 * a size instead of a window surface, and each test makes its own worlds and stores.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

const std::filesystem::path kTestData = HM_SOURCE_DIR "/tests/engine/render/data";

// Walks the triangles of each built-in mesh and compares the normal given by their winding with
// the direction that should be outside. A mesh with reversed winding would pass the size check but
// fail here.
TEST(Primitives, EveryTriangleFacesOutwardAndNormalsAgree) {
    World world;
    RenderSystem render(world, Vec2(64, 64));
    struct Case {
        const char* name;
        Vec3 facing;  // zero: closed, outward from the centre
        Vec3 extents;
    };
    for (const Case c :
         {Case{"cube", {}, {0.5f, 0.5f, 0.5f}}, Case{"sphere", {}, {0.5f, 0.5f, 0.5f}},
          Case{"cylinder", {}, {0.5f, 1, 0.5f}}, Case{"capsule", {}, {0.5f, 1, 0.5f}},
          Case{"plane", kVecUp, {5, 0, 5}}, Case{"quad", -kVecForward, {0.5f, 0.5f, 0}}}) {
        SCOPED_TRACE(c.name);
        auto m = render.Primitive(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m, render.Primitive(c.name));  // shared by the renderer's renderers
        EXPECT_TRUE(Mesh::IsPrimitive(c.name));
        // Must hold before the loop below, which reads indices three at a time and would run past
        // the end on an incomplete triangle.
        ASSERT_EQ(m->indices.size() % 3, 0u);
        ASSERT_GT(m->TriangleCount(), 0);
        EXPECT_NEAR(Distance(m->BoundsExtents(), c.extents), 0, 1e-4f);
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                       d = m->positions[m->indices[t + 2]];
            // The order of the corners decides the sign: b - a = (0, 0, 1) and d - a = (1, 0, 0)
            // give (0, 1, 0), and swapping b and d gives (0, -1, 0). A triangle without area gives
            // zero, which the strict comparison below also refuses.
            const Vec3 face = Cross(b - a, d - a);
            // For the closed shapes, which are convex, the way from the mesh's centre to the
            // triangle's centroid points outward. The flat plane and quad have no inside, so they
            // bring a fixed direction.
            const Vec3 out =
                c.facing == Vec3(0, 0, 0) ? (a + b + d) / 3.0f - m->BoundsCenter() : c.facing;
            ASSERT_GT(Dot(face, out), 0) << "triangle " << t / 3;
            // Vertex normals lean the same way as the face.
            ASSERT_GT(Dot(m->normals[m->indices[t]], face), 0) << "triangle " << t / 3;
        }
    }
    // An unknown name yields null from the renderer and from the mesh factory alike, not some
    // default shape.
    EXPECT_EQ(render.Primitive("cone"), nullptr);
    EXPECT_EQ(Mesh::MakePrimitive("cone"), nullptr);
    EXPECT_FALSE(Mesh::IsPrimitive("cone"));
    // Another world's renderer has meshes of its own.
    World other;
    RenderSystem otherRender(other, Vec2(64, 64));
    EXPECT_NE(otherRender.Primitive("cube"), render.Primitive("cube"));
}

TEST(MaterialFile, ReadsValuesTexturesAndKeywords) {
    Resources resources(kTestData);
    Status error;
    // The material brings its shader and textures with it, so one Load call exercises the whole
    // chain. The texture is compared by pointer with a separate load from the same store.
    auto floor = resources.Load<Material>("materials/floor", &error);
    ASSERT_NE(floor, nullptr) << error.Text();
    ASSERT_NE(floor->GetShader(), nullptr);
    EXPECT_EQ(floor->GetShader()->Name(), "Standard");
    EXPECT_EQ(floor->GetVector("_MainTex_ST"), Vec4(4, 4, 0, 0));
    auto checker = floor->GetTexture("_MainTex");
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker, resources.Load<Texture>("textures/checker"));  // one asset, shared
    EXPECT_EQ(checker->filter, Texture::Filter::Point);               // from checker.png.json
    EXPECT_TRUE(checker->repeat);
    auto glow = resources.Load<Material>("materials/glow", &error);
    ASSERT_NE(glow, nullptr) << error.Text();
    EXPECT_TRUE(glow->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(glow->GetColor("_Color"), (Color{0.2f, 0.3f, 0.9f, 1}));
    auto glass = resources.Load<Material>("materials/glass", &error);
    ASSERT_NE(glass, nullptr) << error.Text();
    EXPECT_EQ(glass->RenderQueue(), Shader::kQueueTransparent);
}

TEST(MaterialFile, NamesEveryMistakeWithTheFile) {
    Resources resources(kTestData);
    Status status;
    // The file holds several mistakes and a single load has to report all three checked below, so
    // reading must go on after the first. Searching for each message leaves their order open.
    EXPECT_EQ(resources.Load<Material>("materials/bad", &status), nullptr);
    const std::string error = status.Text();
    EXPECT_NE(error.find("materials/bad.json: Material.colors._Color: expected [r, g, b, a]"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("materials/bad.json: Material.floats._Glossiness: expected a number"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("materials/bad.json: Material.tint: unknown field"), std::string::npos)
        << error;
}

TEST(MeshRendererMaterial, OwnCopyLeavesTheSharedMaterialAlone) {
    World world;
    auto shared = std::make_shared<Material>();
    shared->SetColor("_Color", Color{1, 0, 0, 1});
    auto* a = world.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first GetMaterial call gives this renderer a private copy, and later calls return that
    // same copy. Colours and keywords set on it must not reach the shared material, which b still
    // shows.
    Material* own = a->GetMaterial();
    EXPECT_EQ(own, a->GetMaterial());  // made once
    own->SetColor("_Color", Color{0, 1, 0, 1});
    own->EnableKeyword("K");
    EXPECT_EQ(shared->GetColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(shared->IsKeywordEnabled("K"));
    EXPECT_EQ(b->SharedMaterial(), shared);
    // Once the copy exists, SharedMaterial returns the copy for a, no longer the material that was
    // set.
    EXPECT_NE(a->SharedMaterial(), shared);
    a->SetSharedMaterial(shared);  // shows the shared one again, and a later copy is fresh
    EXPECT_EQ(a->GetMaterial()->GetColor("_Color"), (Color{1, 0, 0, 1}));
}

TEST(ShaderFile, PragmasSetStateAndIncludesKeepTheirLineNumbers) {
    Shader s;
    LoadContext ctx;
    ctx.file = "T.glsl";
    const std::string text =
        "#pragma keywords A B\n#pragma queue transparent\n#pragma blend additive\n#pragma zwrite "
        "off\n"
        "#pragma cull off\n#include \"Include/Blit.glsl\"\nvoid main() {}\n";
    ASSERT_TRUE(s.Parse("T", "T.glsl", text, {HM_SOURCE_DIR "/engine/shaders"}, ctx))
        << ctx.GetStatus().Text();
    EXPECT_EQ(s.Keywords(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s.KeywordIndex("B"), 1);
    EXPECT_EQ(s.Queue(), Shader::kQueueTransparent);
    EXPECT_EQ(s.Blend(), BlendMode::Additive);
    EXPECT_FALSE(s.ZWrite());
    EXPECT_EQ(s.Cull(), CullMode::Off);
    // One part for the file itself and one for its include.
    ASSERT_EQ(s.Parts().size(), 2u);
    // The include is source number 1 from its line 1; the file goes on as number 0 at line 7.
    EXPECT_NE(s.Text().find("#line 1 1\n"), std::string::npos);
    EXPECT_NE(s.Text().find("#line 7 0\nvoid main() {}"), std::string::npos) << s.Text();

    struct Bad {
        const char* text;
        const char* message;
    };
    for (const Bad b :
         {Bad{"\n\n#pragma blend sometimes\n",
              "T.glsl: line 3: Shader.blend: 'sometimes' is not one of the names of this value"},
          Bad{"#pragma passes 0\n", "T.glsl: line 1: Shader.passes: expected 1 to 16"},
          Bad{"#pragma queue later\n",
              "T.glsl: line 1: Shader.queue: expected opaque, transparent, overlay or a number"},
          // Numbers beyond an int are refused, never wrapped into some other queue.
          Bad{"#pragma queue 4294967296\n",
              "T.glsl: line 1: Shader.queue: expected opaque, transparent, overlay or a number"},
          Bad{"#pragma queue 18446744073709551615\n",
              "T.glsl: line 1: Shader.queue: expected opaque, transparent, overlay or a number"},
          Bad{"\n#include \"Nowhere.glsl\"\n",
              "T.glsl: line 2: #include: cannot find the include \"Nowhere.glsl\""},
          Bad{"#include \"../secret\"\n",
              "T.glsl: line 1: #include: must name a file in the shader folder"}}) {
        Shader bad;
        // A fresh context for each case, so that errors of an earlier one do not add up.
        LoadContext badCtx;
        badCtx.file = "T.glsl";
        EXPECT_FALSE(bad.Parse("T", "T.glsl", b.text, {HM_SOURCE_DIR "/engine/shaders"}, badCtx));
        // Comparing the whole list demands exactly one error with exactly this text; a follow-on
        // error would fail too.
        EXPECT_EQ(badCtx.Errors(), std::vector<std::string>{b.message});
    }
    // A queue by number, up to the largest an int holds.
    for (const int queue : {2500, 2147483647}) {
        Shader numbered;
        LoadContext numberedCtx;
        const std::string pragma = "#pragma queue " + std::to_string(queue) + "\n";
        // The include folders can be empty because this text includes nothing. 2147483647 is 2^31
        // - 1, the last value before the refused range.
        ASSERT_TRUE(numbered.Parse("T", "T.glsl", pragma, {}, numberedCtx))
            << numberedCtx.GetStatus().Text();
        EXPECT_EQ(numbered.Queue(), queue);
    }
}

TEST(ShaderFile, MissingShaderIsReportedOnce) {
    ShaderLibrary shaders(kTestData);
    // The capture has to start before the first lookup, or the only message would be missed.
    LogCapture log;
    EXPECT_EQ(shaders.Find("Test/Nothing"), nullptr);
    // The second miss must return null again without logging, so the library has to remember names
    // it failed to find.
    EXPECT_EQ(shaders.Find("Test/Nothing"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Test/Nothing"), std::string::npos);
    // The engine's own shaders are found beside a game's.
    EXPECT_NE(shaders.Find("Hidden/BlitCopy"), nullptr);
    EXPECT_EQ(shaders.Find("Test/Invert"), shaders.Find("Test/Invert"));
}

// Each store of assets and each renderer has its shaders: pointing one at another data
// folder (as a second world in a test does) neither clears nor changes the other's.
TEST(ShaderFile, EveryStoreOfAssetsHasShadersOfItsOwn) {
    Resources first(kTestData);
    Resources second(HM_DATA_DIR);
    // Of gives the library that belongs to a store, and the same one on each call. Addresses are
    // compared because identity matters here, not equal contents.
    ShaderLibrary& mine = ShaderLibrary::Of(first);
    EXPECT_EQ(&ShaderLibrary::Of(first), &mine);
    ASSERT_NE(&ShaderLibrary::Of(second), &mine);
    const auto invert = mine.Find("Test/Invert");
    ASSERT_NE(invert, nullptr);
    LogCapture log;
    EXPECT_EQ(ShaderLibrary::Of(second).Find("Test/Invert"), nullptr);  // not in that folder
    // If the two libraries shared state, this change of folder would drop or replace the shader
    // that mine already holds; the next line would then get another pointer or null.
    ShaderLibrary::Of(second).SetDataFolder(kTestData / "elsewhere");
    EXPECT_EQ(mine.Find("Test/Invert"), invert);
    // A material finds its shader through the library of the store that loads it, so both sides
    // are the same object.
    EXPECT_EQ(first.Load<Material>("materials/floor")->GetShader(), mine.Find("Standard"));
    // A renderer made without a store knows the engine's shaders, and only its own.
    World world;
    RenderSystem render(world, Vec2(64, 64));
    EXPECT_NE(render.Shaders().Find("Hidden/BlitCopy"), nullptr);
    EXPECT_NE(&render.Shaders(), &mine);
}

TEST(ImageFiles, PngAndJpegRoundTripAndLoadAsTexturesAndSprites) {
    const auto dir = test::MakeTempDir("hm-images");
    std::vector<uint8_t> rgba(4 * 3 * 4);
    // 48 bytes, with values wrapping past 255: byte 13 is 260 - 256 = 4. The alpha bytes vary as
    // well (the first is 60), so the exact comparison below also shows that partly transparent
    // pixels survive.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 20);
    ASSERT_EQ(WriteImageFile(dir / "textures/grid.png", 4, 3, rgba).Text(), "");
    ASSERT_EQ(WriteImageFile(dir / "textures/photo.jpg", 4, 3, rgba).Text(), "");
    // An ofstream creates no folders, so the side files are written after the images, when the
    // textures folder exists. Each temporary stream closes at the end of its statement, which puts
    // the text on disk before Resources reads it.
    std::ofstream(dir / "textures/grid.png.json")
        << R"({"border": [1, 2, 1, 0], "filter": "point"})";
    std::ofstream(dir / "textures/junk.png") << "not a picture";

    Resources resources(dir);
    Status status;
    auto grid = resources.Load<Texture>("textures/grid", &status);
    ASSERT_NE(grid, nullptr) << status.Text();
    EXPECT_EQ(grid->Pixels(), rgba);  // PNG keeps every byte
    // JPEG is lossy and has no alpha channel, so the size is checked and not the bytes.
    auto photo = resources.Load<Texture>("textures/photo", &status);
    ASSERT_NE(photo, nullptr) << status.Text();
    EXPECT_EQ(photo->Width(), 4);
    // The same path loads as another type. The side file gives no rect, and the sprite then covers
    // the whole 4 × 3 image.
    auto sprite = resources.Load<Sprite>("textures/grid", &status);
    ASSERT_NE(sprite, nullptr) << status.Text();
    EXPECT_EQ(sprite->rect, Vec4(0, 0, 4, 3));
    EXPECT_EQ(sprite->border, Vec4(1, 2, 1, 0));
    EXPECT_EQ(sprite->texture->filter, Texture::Filter::Point);
    EXPECT_EQ(resources.Load<Texture>("textures/junk", &status), nullptr);
    EXPECT_NE(status.Text().find("textures/junk.png: "), std::string::npos) << status.Text();
    std::filesystem::remove_all(dir);
}

// A side file is read by the field codec: a mistake refuses the image and is named by
// file and field, the side file's own name first.
TEST(ImageFiles, ABrokenSideFileRefusesTheImageNamingItsField) {
    // Each entry holds a broken side file and how its error must begin; the rest of the message is
    // left open. The last text is a lone brace, so its syntax error lies at column 2, just after
    // it.
    const struct {
        const char* side;
        const char* starts;
    } cases[] = {
        {R"({"repeat": "yes"})",
         "textures/grid.png.json: TextureSettings.repeat: expected true or false"},
        {R"({"border": [1, 2]})", "textures/grid.png.json: TextureSettings.border: "},
        {R"({"filter": 5})", "textures/grid.png.json: TextureSettings.filter: "},
        {R"({"wrap": true})",
         "textures/grid.png.json: TextureSettings.wrap: unknown field of TextureSettings"},
        {R"(["point"])", "textures/grid.png.json: expected an object with the fields of "},
        {"{", "textures/grid.png.json: line 1, column 2: syntax error"},
    };
    const auto dir = test::MakeTempDir("hm-image-sides");
    ASSERT_EQ(WriteImageFile(dir / "textures/grid.png", 2, 2, std::vector<uint8_t>(16, 9)).Text(),
              "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // Opening the stream truncates the file, so each case replaces the side file of the one
        // before.
        std::ofstream(dir / "textures/grid.png.json") << c.side;
        // A new store for each case, so that nothing loaded under an earlier side file can be
        // reused.
        Resources resources(dir);
        // Textures and sprites are separate asset types, and both have to refuse the image with
        // the same single error.
        for (const bool sprite : {false, true}) {
            Status status;
            const bool loaded = sprite
                                    ? resources.Load<Sprite>("textures/grid", &status) != nullptr
                                    : resources.Load<Texture>("textures/grid", &status) != nullptr;
            EXPECT_FALSE(loaded);
            ASSERT_EQ(status.Count(), 1u) << status.Text();
            // rfind with position 0 can match only at the very start, so a result of 0 means that
            // the message begins with the expected text.
            EXPECT_EQ(status.Errors()[0].rfind(c.starts, 0), 0u) << status.Errors()[0];
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(RenderTexturePool, GivesBackTheSameTextureAndFreesIdleOnes) {
    RenderTexturePool pool;
    auto a = pool.Get(64, 32, 24);
    auto b = pool.Get(64, 32, 24);
    EXPECT_NE(a, b);  // both taken
    // Release makes a the only idle texture of this size and depth, so the next matching Get has
    // to return it and not create a third.
    pool.Release(a);
    EXPECT_EQ(pool.Get(64, 32, 24), a);
    EXPECT_NE(pool.Get(64, 32, 0), a);  // another depth: another texture
    pool.Release(a);
    pool.Release(b);
    // Only idle textures are counted. The one of depth 0 was never released, so the count is 2 and
    // not 3.
    EXPECT_EQ(pool.PooledCount(), 2);
    // Each Trim stands for one frame. With a limit of 3, four of them are enough to free both idle
    // textures.
    for (int frame = 0; frame < 4; ++frame) pool.Trim(3);
    EXPECT_EQ(pool.PooledCount(), 0);
}

TEST(RenderTexturePool, EachWorldsRendererHasItsOwn) {
    World first, second;
    // The renderer is added as a system, not just constructed, so that the world's Frame reaches
    // it and can trim its pool.
    auto* a = first.AddSystem(std::make_unique<RenderSystem>(first, Vec2(64, 64)));
    auto* b = second.AddSystem(std::make_unique<RenderSystem>(second, Vec2(64, 64)));
    auto texture = a->Temporaries().Get(32, 32, 24);
    a->Temporaries().Release(texture);
    // The size and depth match the idle texture exactly, so a pool common to both renderers would
    // have handed it out here.
    EXPECT_NE(b->Temporaries().Get(32, 32, 24), texture) << "another world's texture";
    EXPECT_EQ(a->Temporaries().PooledCount(), 1);
    // The first world's frames free its idle texture; the second's taken one stays.
    for (int frame = 0; frame < 4; ++frame) first.Frame(1.0f / 60);
    EXPECT_EQ(a->Temporaries().PooledCount(), 0);
    // This texture was never released, so it does not count as pooled; no frame of the second
    // world has run.
    EXPECT_EQ(b->Temporaries().PooledCount(), 0);
}

TEST(RenderComponentsInScenes, ReadTheirFieldsAndNameWrongMeshes) {
    test::TestApp app(Json::parse(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 45, "clearFlags": "depth",
                                      "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 0, 25]}]},
      {"name": "Lamp", "components": [{"type": "Light", "lightType": "spot", "spotAngle": 50}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "capsule"}]}]})"));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* cam = app.Get<Camera>("Cam");
    EXPECT_EQ(cam->fieldOfView, 45);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    // The list has ten entries, so its last value, 25, belongs to layer 9.
    EXPECT_EQ(cam->CullDistance(9), 25);
    EXPECT_EQ(cam->CullDistance(31), cam->farClip);  // the list was short
    EXPECT_EQ(app.Get<Light>("Lamp")->type, LightType::Spot);
    // The mesh name is resolved by the renderer of the app's world. That renderer keeps one mesh
    // per name, so the pointers are equal.
    EXPECT_EQ(app.Get<MeshRenderer>("Box")->GetMesh(),
              app.GetWorld().Service<RenderSystem>().Primitive("capsule"));

    test::TestApp bad(Json::parse(R"({"objects": [
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "cubeish"}]}]})"));
    // A wrong mesh name makes loading the scene fail instead of leaving the object without a mesh.
    // The error has to give both the bad name and the object it stands on.
    EXPECT_FALSE(bad.Ok());
    EXPECT_NE(bad.ErrorText().find("no built-in mesh 'cubeish'"), std::string::npos)
        << bad.ErrorText();
    EXPECT_NE(bad.ErrorText().find("Box"), std::string::npos) << bad.ErrorText();
}

}  // namespace
}  // namespace hm
