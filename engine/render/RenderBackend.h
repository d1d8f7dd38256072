#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderStats.h"

namespace hm {

class ShaderLibrary;

class GlSurface;
class Material;
class Mesh;
class RenderTexture;
class ScreenDrawList;
class Texture;
struct RenderSettings;

// A light as one draw sees it, in world space.
struct LightData {
    int type = 0;  // LightType
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 1};  // where the light shines (spot and directional)
    Vec3 color{1, 1, 1};      // linear colour × intensity
    float range = 10;         // metres
    float spotCos = -1;       // cosine of half the spot angle
    float spotAngle = 30;     // full cone, degrees
    bool castsShadows = false;
    uint64_t id = 0;  // the Light it comes from: the same from frame to frame
    // Set when the light got shadow views this frame: its first layer of the shadow maps
    // (a spot light has one, a point light six), and how far to push a surface point off
    // the surface, per metre from the light, so that it does not shadow itself.
    int shadowLayer = -1;
    float shadowNormalOffset = 0;
};

// One depth picture of the frame's shadow maps: what a spot light sees, or one of the six
// sides a point light sees (+x, -x, +y, -y, +z, -z).
struct ShadowView {
    Mat4 viewProjection{1.0f};
    uint32_t firstCaster = 0;  // into ViewData::shadowCasters
    uint32_t casterCount = 0;
    // Set by ShadowCache: the layer of the maps it goes into, whether it is drawn this
    // frame (the layer does not hold it yet) and what it shows, hashed.
    int layer = -1;
    bool draw = false;
    uint64_t key = 0;
};

struct ShadowCaster {
    const Mesh* mesh = nullptr;
    Mat4 model{1.0f};
    // Skinned casters: their pose, as DrawItem's.
    const Vec4* boneRows = nullptr;
    int boneCount = 0;
};

// One mesh to draw with one material, already culled and sorted.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    float distance = 0;  // from the camera, metres
    uint64_t order = 0;  // the renderer's creation order: decides ties when sorting
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;  // 0: the whole mesh
    uint8_t lightCount = 0;
    uint8_t lights[4] = {};  // indexes into ViewData::lights
    // Skinned draws: three rows of an affine matrix per joint (the renderer's, valid for
    // the frame); none for a static mesh.
    const Vec4* boneRows = nullptr;
    int boneCount = 0;
};

// Everything one camera draws.
struct ViewData {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0, 0, 0};
    RenderTexture* target = nullptr;  // null: the screen
    Vec4 viewport{0, 0, 0, 0};        // pixels of the target: x, y from the bottom left, w, h
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0, 0, 0, 1};
    const RenderSettings* settings = nullptr;
    const std::vector<DrawItem>* items = nullptr;  // opaque first, then transparent
    const std::vector<LightData>* lights = nullptr;
    float time = 0;  // seconds since the start, scaled
    // Drawn into the shadow maps (square, `shadowResolution` texels) before the view.
    const std::vector<ShadowView>* shadowViews = nullptr;
    const std::vector<ShadowCaster>* shadowCasters = nullptr;
    int shadowResolution = 0;
    // The matrix each layer was drawn with, 16 floats a layer: the lit shaders sample
    // through these, as a layer not drawn this frame still shows an earlier view.
    const float* shadowMatrices = nullptr;
    int shadowLayerCount = 0;
};

// What the renderer needs of a graphics API. The GL back end draws; the null back end of
// headless runs only keeps the screen size.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual bool IsNull() const = 0;
    virtual Vec2 ScreenSize() const = 0;
    // `antiAliasing`: samples of the screen (0 or 1: none).
    virtual void BeginFrame(int antiAliasing, RenderStats& stats) = 0;
    virtual void DrawView(const ViewData& view) = 0;
    // Draws `source` over the whole destination (null: the screen) through `material`'s
    // pass (null material: a plain copy).
    virtual void Blit(const Texture* source, RenderTexture* destination, const Material* material,
                      int pass) = 0;
    virtual void DrawOverlay(const ScreenDrawList& list) = 0;
    // The screen as drawn so far, rows from the top.
    virtual bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual void Present() = 0;
};

class NullBackend : public RenderBackend {
public:
    explicit NullBackend(Vec2 screenSize) : screenSize_(screenSize) {}
    bool IsNull() const override { return true; }
    Vec2 ScreenSize() const override { return screenSize_; }
    void BeginFrame(int, RenderStats&) override {}
    void DrawView(const ViewData&) override {}
    void Blit(const Texture*, RenderTexture*, const Material*, int) override {}
    void DrawOverlay(const ScreenDrawList&) override {}
    bool ReadScreen(std::vector<uint8_t>&, int&, int&) override { return false; }
    void Present() override {}

private:
    Vec2 screenSize_;
};

// The OpenGL 3.3 back end on the surface's current context; null with the reason when the
// context is not good enough.
std::unique_ptr<RenderBackend> MakeGlBackend(GlSurface& surface, ShaderLibrary& shaders,
                                             std::string& error);

}  // namespace hm
