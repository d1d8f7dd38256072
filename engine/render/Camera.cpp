/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and
 * converts points between world, viewport and screen. The conversions share one chain: TargetSize
 * gives the target in pixels, PixelRect the camera's part of it, Aspect its shape, and
 * ViewDirection the slope of a perspective ray through it. Enabled cameras register with the
 * world's RenderSystem, which then answers for the list of cameras; a world without one is scanned
 * instead.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/TypeBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Camera)

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Describe("Draws the scene from its object, looking along +z.");
    type.Field("fieldOfView", &Camera::fieldOfView, "Vertical field of view, degrees");
    type.Field("nearClip", &Camera::nearClip, "Nearest distance drawn, metres");
    type.Field("farClip", &Camera::farClip, "Farthest distance drawn, metres");
    type.Field("backgroundColor", &Camera::backgroundColor, "Colour of the cleared screen");
    type.Field("clearFlags", &Camera::clearFlags,
               "What is cleared first: skybox, solidColor, depth or nothing");
    type.Field("depth", &Camera::depth, "Order among cameras: lower draws first");
    type.Field("cullingMask", &Camera::cullingMask, "Layers drawn, one bit per layer; -1 all");
    type.Field(
        "layerCullDistances", &Camera::layerCullDistances,
        "Per layer, the distance beyond which renderers are not drawn, metres; 0 uses farClip");
    type.Field("targetTexture", &Camera::targetTexture,
               "Render texture drawn into; null for the screen");
    type.Field("orthographic", &Camera::orthographic, "Parallel projection instead of perspective");
    type.Field("orthographicSize", &Camera::orthographicSize,
               "Half the orthographic view's height, metres");
    type.Field("rect", &Camera::rect, "Part of the target drawn: x, y, width, height from 0 to 1");
}

namespace {

// The enabled cameras of a world without a renderer (no registry): a scan.
std::vector<Camera*> ScanCameras(World& world) {
    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    }
    return cameras;
}

}  // namespace

// OnDisable nulls system_, so this unregisters just a camera destroyed while still registered.
// ForgetRenderSystem clears the pointer too, which keeps this from calling a renderer that let go
// first.
Camera::~Camera() {
    if (system_) system_->Unregister(this);
}

void Camera::OnEnable() {
    system_ = GetWorld().TryService<RenderSystem>();
    if (system_) system_->Register(this);
}

void Camera::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

std::vector<Camera*> Camera::AllCameras(World& world) {
    std::vector<Camera*> cameras;
    if (const RenderSystem* render = world.TryService<RenderSystem>()) {
        render->SortedCameras(cameras);
        return cameras;
    }
    cameras = ScanCameras(world);
    // Sequence settles equal depths, so the draw order does not depend on the order the scan finds
    // the cameras in.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->Sequence() < b->Sequence();
    });
    return cameras;
}

// Finds the lowest Sequence among the tagged cameras and among all enabled ones in a single pass,
// so the order of the registry does not matter.
Camera* Camera::Main(World& world) {
    const RenderSystem* render = world.TryService<RenderSystem>();
    const std::vector<Camera*> scanned = render ? std::vector<Camera*>{} : ScanCameras(world);
    const std::vector<Camera*>& cameras = render ? render->Cameras() : scanned;
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    for (Camera* c : cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!first || c->Sequence() < first->Sequence()) first = c;
        if (c->Owner().CompareTag("MainCamera") && (!tagged || c->Sequence() < tagged->Sequence()))
            tagged = c;
    }
    return tagged ? tagged : first;
}

Vec2 Camera::TargetSize() const {
    if (targetTexture) {
        return Vec2(static_cast<float>(targetTexture->Width()),
                    static_cast<float>(targetTexture->Height()));
    }
    // The renderer it announced itself to, else (disabled) the world's.
    if (const RenderSystem* r = system_ ? system_ : GetWorld().TryService<RenderSystem>())
        return r->ScreenSize();
    // Reached with neither a target texture nor a renderer; a fixed size keeps Aspect and the
    // conversions usable.
    return Vec2(1280, 720);
}

// The corners are clamped, not the size, so a rectangle hanging over the edge is cut off there:
// rect (0.5, 0, 1, 1) on 1280 × 720 gives (640, 0, 640, 720).
Vec4 Camera::PixelRect() const {
    const Vec2 size = TargetSize();
    const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    const float x1 = Clamp01(rect.x + rect.z), y1 = Clamp01(rect.y + rect.w);
    return Vec4(x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y);
}

float Camera::Aspect() const {
    const Vec4 r = PixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // Near is kept above 0 and far above near, or the projection would divide by zero. LH_NO means
    // +z ahead and clip depth from -1 to 1, as OpenGL expects.
    const float nearZ = std::max(nearClip, 1e-4f);
    const float farZ = std::max(farClip, nearZ + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearZ, farZ);
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out, so a scaled object does not stretch the view.
    return glm::inverse(TRS(t.Position(), t.Rotation(), kVecOne));
}

float Camera::CullDistance(int layer) const {
    if (layer >= 0 && static_cast<size_t>(layer) < layerCullDistances.size()) {
        const float d = layerCullDistances[static_cast<size_t>(layer)];
        // A layer can shorten the view but not lengthen it: with farClip 1000, a distance of 50
        // gives 50 and one of 2000 gives 1000.
        if (d > 0) return std::min(d, farClip);
    }
    return farClip;
}

// z stays 1, so multiplying the result by a depth gives the point at that depth. With a 60 degree
// view the top edge (ndc.y = 1) has y = tan 30° ≈ 0.577.
Vec3 Camera::ViewDirection(Vec2 ndc) const {
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return Vec3(ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f);
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Vec2 ndc = viewport * 2.0f - 1.0f;
    const Transform& t = GetTransform();
    const Quat rotation = t.Rotation();
    Ray ray;
    if (orthographic) {
        const Vec3 local(ndc.x * orthographicSize * Aspect(), ndc.y * orthographicSize, nearClip);
        ray.origin = t.Position() + Rotate(rotation, local);
        ray.direction = Rotate(rotation, kVecForward);
        return ray;
    }
    // From the near plane, as the picture starts there.
    const Vec3 local = ViewDirection(ndc);
    ray.origin = t.Position() + Rotate(rotation, local * nearClip);
    ray.direction = Normalized(Rotate(rotation, local));
    return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec4 r = PixelRect();
    // An empty rectangle maps to its centre instead of dividing by zero.
    const Vec2 viewport(r.z > 0 ? (screen.x - r.x) / r.z : 0.5f,
                        r.w > 0 ? (screen.y - r.y) / r.w : 0.5f);
    return ViewportPointToRay(viewport);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 cam = WorldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * cam;
    // In perspective w is the depth in front of the camera, and 0 in the camera's own plane.
    // Behind the camera it is negative, which mirrors x and y, so a caller has to look at the
    // returned z as well.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec4 r = PixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec4 r = PixelRect();
    const Vec2 viewport(r.z > 0 ? (screen.x - r.x) / r.z : 0.5f,
                        r.w > 0 ? (screen.y - r.y) / r.w : 0.5f);
    const Vec2 ndc = viewport * 2.0f - 1.0f;
    Vec3 local;
    if (orthographic) {
        local = Vec3(ndc.x * orthographicSize * Aspect(), ndc.y * orthographicSize, screen.z);
    } else {
        // screen.z is depth along the view axis, not distance along the ray, so points with the
        // same z lie on a plane parallel to the near plane.
        local = ViewDirection(ndc) * screen.z;
    }
    const Transform& t = GetTransform();
    return t.Position() + Rotate(t.Rotation(), local);
}

}  // namespace hm
