#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;
class RenderSystem;
class RenderTexture;
class World;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Looks along its object's forward (+z) with y up and draws the renderers on the layers of
// its culling mask. Screen points are pixels from the bottom left of its pixel rectangle
// (the screen's, or its target texture's).
class Camera : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& type);
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;   // metres
    float farClip = 1000;    // metres
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Skybox clears like SolidColor (there is no sky box).
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;       // cameras draw from the lowest depth up
    int cullingMask = -1;  // bit n draws layer n; -1 every layer
    // Per layer: renderers farther than this (metres, from the camera to their bounds
    // centre) are not drawn; 0 uses farClip.
    std::vector<float> layerCullDistances = std::vector<float>(kLayerCount, 0.0f);
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, metres
    Vec4 rect{0, 0, 1, 1};       // of the target, 0..1: x, y from the bottom left, w, h

    // The main camera: the first enabled one tagged "MainCamera", else the first enabled
    // one ("first": the one added to its object first); null when none.
    static Camera* Main(World& world);
    // Every enabled camera on an active object, by depth (then the order they were added).
    static std::vector<Camera*> AllCameras(World& world);

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    int registryIndex = -1;  // kept by RenderSystem
    void ForgetRenderSystem() {
        system_ = nullptr;
        registryIndex = -1;
    }

    Ray ScreenPointToRay(Vec2 screenPixelsFromBottomLeft) const;
    Ray ViewportPointToRay(Vec2 viewport) const;  // 0..1 over the pixel rectangle
    // x, y in screen pixels from the bottom left; z metres in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point at screen x, y and z metres in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // Pixel rectangle on the target: x, y from the bottom left, width, height.
    Vec4 PixelRect() const;
    Vec2 TargetSize() const;
    float Aspect() const;
    Mat4 ProjectionMatrix() const;
    Mat4 WorldToCameraMatrix() const;
    // The distance beyond which renderers on `layer` are not drawn.
    float CullDistance(int layer) const;

private:
    Vec3 ViewDirection(Vec2 ndc) const;  // camera space, not normalised

    RenderSystem* system_ = nullptr;
};

template <class E>
struct EnumNames;
inline constexpr const char* kCameraClearFlagNames[] = {"skybox", "solidColor", "depth", "nothing"};
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr const char* const* names = kCameraClearFlagNames;
    static constexpr int count = 4;
};

}  // namespace hm
