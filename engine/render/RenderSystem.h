#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/Object.h"
#include "engine/scene/WorldSystem.h"

namespace hm {

class World;
class Camera;
class Component;
class FrameSamples;
class Light;
class Material;
class Mesh;
struct DrawItem;
struct LightData;
struct ShadowView;
struct ShadowCaster;
class ShadowCache;
class MeshRenderer;
class Graphics;
class GlSurface;
class RenderBackend;
class RenderTexture;
struct RenderSettings;
struct QualitySettings;
struct ScreenshotRequest;

// The renderer of a world, a world service in every run: with a window (or a hidden GL
// surface) it draws through OpenGL 3.3; headless it is the null renderer, which draws
// nothing but keeps cameras, the overlay and the statistics working.
//
// Each frame: Render (cleared overlay, then every enabled camera by depth: OnPreRender of
// the components on the camera's object, the scene, OnPostRender); the UI system and OnGUI
// add to the overlay after it; Present draws the overlay over the 3D view, writes the
// screenshots that are due, then shows the frame.
class RenderSystem : public WorldSystem {
public:
    // Each takes its shaders from `shaders` (which must outlive the system: the library of
    // the world's store of assets), or without one from a library of its own that knows
    // only the engine's shaders until Shaders().SetDataFolder is called.
    // The null renderer of a screen of `screenSize` pixels.
    RenderSystem(World& world, Vec2 screenSize, ShaderLibrary* shaders = nullptr);
    // Draws on `surface`, which must outlive the system.
    RenderSystem(World& world, GlSurface& surface, ShaderLibrary* shaders = nullptr);
    // Draws on a surface of its own (a hidden one).
    RenderSystem(World& world, std::unique_ptr<GlSurface> surface,
                 ShaderLibrary* shaders = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Screen-space drawing over the 3D view, in pixels from the top left.
    ScreenDrawList& Overlay() { return overlay_; }
    // Pixels of the screen (the window's drawable size, or the configured size headless).
    Vec2 ScreenSize() const;
    bool IsNull() const;
    // Counts of the last frame.
    const RenderStats& Stats() const { return stats_; }

    // The built-in mesh of that name (see Mesh::MakePrimitive), made once for this
    // renderer's renderers; null for another name.
    const std::shared_ptr<Mesh>& Primitive(std::string_view name);

    // The shaders this renderer draws with.
    ShaderLibrary& Shaders() { return *shaders_; }

    // Temporary render textures for passes, trimmed at the end of each frame.
    RenderTexturePool& Temporaries() { return temporaries_; }

    RenderSettings& Settings() { return *settings_; }
    QualitySettings& Quality() { return *quality_; }
    Graphics& GetGraphics() { return *graphics_; }

    // Writes this frame (or the next, once this one is presented) to `file` as PNG or
    // JPEG by its suffix. False, with one log line, when there is no GL context.
    bool RequestScreenshot(std::filesystem::path file);
    // Screenshots due at unscaled times (the --screenshot requests).
    void ScheduleScreenshots(const std::vector<ScreenshotRequest>& requests);
    // A run drawing only for its pictures (headless with --screenshot) skips the frames
    // that no screenshot is taken of, except the few just before one: the game runs every
    // frame the same, and a picture run costs its pictures instead of every frame.
    void DrawOnlyForScreenshots(bool on) { drawOnlyForScreenshots_ = on; }
    // Whether this frame is drawn (always, unless drawing only for screenshots).
    bool DrawsThisFrame() const;
    // The pixels of the frame drawn so far (rows from the top, RGBA8); false when null.
    bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);

    // Cameras, renderers and lights announce themselves while enabled. Renderers and
    // cameras are kept in no particular order (a removal moves the last one into the gap);
    // lights keep the order they were enabled in.
    void Register(MeshRenderer* renderer);
    void Unregister(MeshRenderer* renderer);
    void Register(Light* light);
    void Unregister(Light* light);
    void Register(Camera* camera);
    void Unregister(Camera* camera);
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    // The enabled cameras by depth, then the order they were added to their objects.
    void SortedCameras(std::vector<Camera*>& out) const;

    void Render() override;
    void Present() override;
    void EndFrame() override;

    RenderBackend& Backend() { return *backend_; }
    // Each frame's draw calls, state changes, triangles and submission time go to
    // `samples` (null: nowhere); for --frame-stats.
    void ReportTo(FrameSamples* samples) { samples_ = samples; }

private:
    void Init();
    void RenderCamera(Camera& camera);
    void DrawCamera(Camera& camera);
    void WriteDueScreenshots();

    World& world_;
    std::unique_ptr<GlSurface> ownedSurface_;
    bool drawOnlyForScreenshots_ = false;
    bool drawing_ = true;  // DrawsThisFrame() as decided when the frame began drawing
    void UseShaders(ShaderLibrary* shaders);
    std::unique_ptr<ShaderLibrary> ownShaders_;
    ShaderLibrary* shaders_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<RenderSettings> settings_;
    std::unique_ptr<QualitySettings> quality_;
    std::unique_ptr<Graphics> graphics_;
    ScreenDrawList overlay_;
    RenderTexturePool temporaries_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> primitives_;
    RenderStats stats_;
    FrameSamples* samples_ = nullptr;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Camera*> frameCameras_;
    std::vector<Ref<Component>> cameraHooks_;
    std::vector<LightData> frameLights_;
    std::vector<DrawItem> items_;
    std::vector<ShadowView> shadowViews_;
    std::vector<ShadowCaster> shadowCasters_;
    std::unique_ptr<ShadowCache> shadowCache_;
    std::shared_ptr<Material> errorMaterial_;  // for renderers without a usable material
    struct TimedShot {
        double time;
        std::filesystem::path file;
    };
    std::vector<TimedShot> timedShots_;
    std::vector<std::filesystem::path> pendingShots_;
};

}  // namespace hm
