/*
 * Tests derive from GlScene, place objects with the Add helpers, call DrawFrame and then compare
 * colours from At with Near. SetUp must run first, because it creates the world and the renderer
 * that the helpers use. A derived SetUp calls it and then checks IsSkipped, since a skip returns
 * only from the base method and render may still be null. DrawFrame refills the one pixel buffer,
 * so At reads the latest picture.
 */
#pragma once
// A world drawn by the GL renderer on a small hidden surface, for tests that read the
// picture back. Skips (with the reason) where there is no display or no GL 3.3.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "support/engine/Display.h"

namespace hm::test {

struct Rgb {
    int r, g, b;
};

class GlScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        std::string reason;
        auto surface = MakeHiddenGlSurface(kWidth, kHeight, reason);
        if (!surface) GTEST_SKIP() << reason;
        world = std::make_unique<World>();
        // The world takes ownership of the renderer; render is only borrowed and is valid as long
        // as world lives.
        render = world->AddSystem(std::make_unique<RenderSystem>(*world, std::move(surface)));
        render->Shaders().SetDataFolder(HM_DATA_DIR);
        if (render->IsNull()) GTEST_SKIP() << "the GL context cannot be used by the renderer";
    }

    Camera* AddCamera(Vec3 position = {0, 0, 0}, Color background = {0, 0, 0, 1}) {
        SceneObject* o = world->CreateObject("Camera");
        o->GetTransform().SetPosition(position);
        Camera* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }

    std::shared_ptr<Material> MakeMaterial(const char* shader, Color color) {
        auto m = std::make_shared<Material>(render->Shaders().Find(shader));
        m->SetColor("_Color", color);
        return m;
    }

    MeshRenderer* AddMesh(const char* mesh, Vec3 position, std::shared_ptr<Material> material,
                          int layer = 0) {
        SceneObject* o = world->CreateObject(mesh);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->mesh.primitive = mesh;
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    // Runs one frame and reads the screen back.
    void DrawFrame() {
        world->Frame(1.0f / 60.0f);
        int w = 0, h = 0;
        ASSERT_TRUE(render->ReadScreen(pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }

    // x, y in pixels from the top left.
    Rgb At(int x, int y) const {
        // Four bytes per pixel, rows from the top: At(80, 60) starts at (60 × 160 + 80) × 4 =
        // 38720. Nothing checks the range, so x must stay in 0..159 and y in 0..119.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    std::vector<uint8_t> pixels;
};

inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace hm::test
