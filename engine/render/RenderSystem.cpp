/*
 * Draws a world frame by frame from registries of its enabled cameras, lights and mesh renderers.
 * Render resets the overlay and statistics, decides whether the frame is drawn, and takes the
 * cameras by depth; each one collects lights, plans shadow views, builds a draw list and passes it
 * all to the back end as one ViewData. Present then adds the overlay, reports the statistics,
 * writes due screenshots and shows the frame, following the decision Render stored in drawing_.
 * The light, shadow and draw lists are members refilled for each camera, so one view must be drawn
 * before the next is built.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/host/AppConfig.h"
#include "engine/host/FrameSamples.h"
#include "engine/host/Platform.h"
#include "engine/host/SystemInstaller.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowCache.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// Picks one of three renderers: on the platform's own GL surface, on a hidden surface when
// screenshots are asked for, or the null one when neither is to be had.
const bool kInstaller = RegisterSystemInstaller(200, "render", [](AppContext& context) {
    ShaderLibrary* shaders = &ShaderLibrary::Of(context.resources);
    std::unique_ptr<RenderSystem> system;
    if (auto* surface = dynamic_cast<GlSurface*>(&context.platform)) {
        system = std::make_unique<RenderSystem>(context.world, *surface, shaders);
    } else if (!context.config.screenshots.empty()) {
        // A headless run that wants pictures draws on a hidden surface when it can.
        auto hidden = CreateHiddenSurface(context.config.width, context.config.height);
        if (hidden.value) {
            system =
                std::make_unique<RenderSystem>(context.world, std::move(hidden.value), shaders);
            system->DrawOnlyForScreenshots(true);
        } else {
            Log::Error("--screenshot needs a GL context and none could be made (" +
                       hidden.status.Text() + "); no screenshot will be written");
        }
    }
    if (!system)
        system =
            std::make_unique<RenderSystem>(context.world, context.platform.ScreenSize(), shaders);
    // Needs the final choice of renderer, because a null one drops the requests.
    system->ScheduleScreenshots(context.config.screenshots);
    system->ReportTo(context.world.TryService<FrameSamples>());
    // The world takes the system over here, so the calls that set it up come before the move.
    context.world.AddSystem(std::move(system));
});

// How long before a screenshot a run that draws only for its pictures starts drawing: a
// few frames, so the picture is not the first frame drawn after a long pause.
constexpr double kDrawBeforeScreenshot = 0.05;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// registryIndex is both the item's place in the list and the mark that it is registered (-1: not),
// so adding an item twice changes nothing.
template <class T>
void AddTo(std::vector<T*>& list, T* item) {
    if (item->registryIndex >= 0) return;
    item->registryIndex = static_cast<int>(list.size());
    list.push_back(item);
}

// Compares the pointer at the stored index too, so an item with a stale index, or one from another
// list, is not taken for an entry and the removals below leave the list alone.
template <class T>
bool Holds(const std::vector<T*>& list, const T* item) {
    const int i = item->registryIndex;
    return i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == item;
}

// Constant time: the last entry moves into the gap and takes its index.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item) {
    if (!Holds(list, item)) return;
    T* last = list.back();
    // Removing B from [A, B, C, D] gives [A, D, C] with D at index 1. When the item is itself the
    // last entry, these two lines assign it to itself, and the -1 has to be written after them to
    // stay.
    list[static_cast<size_t>(item->registryIndex)] = last;
    last->registryIndex = item->registryIndex;
    list.pop_back();
    item->registryIndex = -1;
}

// Keeps the order of the others: which of two equally near lights a draw gets, and the
// order its lights are summed in, follow the order the lights were enabled in.
template <class T>
void OrderedRemove(std::vector<T*>& list, T* item) {
    if (!Holds(list, item)) return;
    const int i = item->registryIndex;
    list.erase(list.begin() + i);
    // Every later entry moved down by one: after removing index 1 of four, the old 2 and 3 become
    // 1 and 2. The cost grows with the list, unlike SwapRemove.
    for (size_t k = static_cast<size_t>(i); k < list.size(); ++k)
        list[k]->registryIndex = static_cast<int>(k);
    item->registryIndex = -1;
}

}  // namespace

RenderSystem::RenderSystem(World& world, Vec2 screenSize, ShaderLibrary* shaders) : world_(world) {
    UseShaders(shaders);
    backend_ = std::make_unique<NullBackend>(screenSize);
    Init();
}

RenderSystem::RenderSystem(World& world, GlSurface& surface, ShaderLibrary* shaders)
    : world_(world) {
    // Comes first because the GL back end is made with *shaders_, which is null until then.
    UseShaders(shaders);
    std::string error;
    backend_ = MakeGlBackend(surface, *shaders_, error);
    if (!backend_) {
        Log::Error("The renderer cannot use this GL context (" + error +
                   "); nothing will be drawn");
        // The null back end keeps ScreenSize() answering, and IsNull() is true from here on, so
        // DrawCamera and the screenshot requests take their headless paths.
        backend_ = std::make_unique<NullBackend>(surface.DrawableSize());
    }
    Init();
}

// The delegated constructor only borrows the surface, which the parameter keeps alive meanwhile;
// ownership moves to the member once the back end stands.
RenderSystem::RenderSystem(World& world, std::unique_ptr<GlSurface> surface, ShaderLibrary* shaders)
    : RenderSystem(world, *surface, shaders) {
    ownedSurface_ = std::move(surface);
}

void RenderSystem::UseShaders(ShaderLibrary* shaders) {
    if (!shaders) {
        ownShaders_ = std::make_unique<ShaderLibrary>();
        shaders = ownShaders_.get();
    }
    shaders_ = shaders;
}

// The world gets plain pointers to objects this system owns, so the destructor has to withdraw
// them.
void RenderSystem::Init() {
    settings_ = std::make_unique<RenderSettings>();
    quality_ = std::make_unique<QualitySettings>();
    shadowCache_ = std::make_unique<ShadowCache>();
    graphics_ = std::make_unique<Graphics>(*this);
    world_.SetService<RenderSettings>(settings_.get());
    world_.SetService<QualitySettings>(quality_.get());
    world_.SetService<Graphics>(graphics_.get());
}

RenderSystem::~RenderSystem() {
    // A run that never reached its first frame (a scene that did not load) says nothing.
    if (world_.GetTime().FrameCount() > 0) {
        for (const TimedShot& shot : timedShots_) {
            char when[32];
            std::snprintf(when, sizeof when, "%g", shot.time);
            Log::Warning(std::string("The screenshot at ") + when + " s (" + shot.file.string() +
                         ") was not taken: the run ended first");
        }
    }
    // Components may outlive the system. A mesh renderer loses its pointer to it and gets index -1
    // again; with the old index kept, AddTo would refuse it in another renderer's list.
    for (MeshRenderer* r : renderers_) r->ForgetRenderSystem();
    for (Light* l : lights_) l->ForgetRenderSystem();
    for (Camera* c : cameras_) c->ForgetRenderSystem();
    // Each service is withdrawn only if it is still this system's own, so one that another owner
    // has set since stays in place.
    if (world_.TryService<RenderSettings>() == settings_.get())
        world_.SetService<RenderSettings>(nullptr);
    if (world_.TryService<QualitySettings>() == quality_.get())
        world_.SetService<QualitySettings>(nullptr);
    if (world_.TryService<Graphics>() == graphics_.get()) world_.SetService<Graphics>(nullptr);
    // GPU objects go while the context is still there.
    temporaries_.Clear();
    // The back end works on the surface's context, so it goes before the surface. With a borrowed
    // surface the second reset has nothing to free.
    backend_.reset();
    ownedSurface_.reset();
}

Vec2 RenderSystem::ScreenSize() const {
    return backend_->ScreenSize();
}
bool RenderSystem::IsNull() const {
    return backend_->IsNull();
}

const std::shared_ptr<Mesh>& RenderSystem::Primitive(std::string_view name) {
    // The map's transparent comparison finds a string_view without building a string. References
    // into a std::map survive later insertions, so the returned one stays good as more primitives
    // are added.
    auto it = primitives_.find(name);
    if (it == primitives_.end()) {
        // Unknown names are kept too (as null), so a wrong name is looked up once.
        it = primitives_.emplace(std::string(name), Mesh::MakePrimitive(name)).first;
    }
    return it->second;
}

void RenderSystem::Register(MeshRenderer* renderer) {
    AddTo(renderers_, renderer);
}
void RenderSystem::Unregister(MeshRenderer* renderer) {
    SwapRemove(renderers_, renderer);
}
void RenderSystem::Register(Light* light) {
    AddTo(lights_, light);
}
void RenderSystem::Unregister(Light* light) {
    OrderedRemove(lights_, light);
}
void RenderSystem::Register(Camera* camera) {
    AddTo(cameras_, camera);
}
void RenderSystem::Unregister(Camera* camera) {
    SwapRemove(cameras_, camera);
}

void RenderSystem::SortedCameras(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : cameras_) {
        if (c->IsActiveAndEnabled()) out.push_back(c);
    }
    // Sequence() decides between equal depths: std::sort does not keep the order of ties, and
    // cameras_ itself is reordered by SwapRemove.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->Sequence() < b->Sequence();
    });
}

// In a picture run, a shot set for 2 s makes frames draw from 1.95 s on. Once taken it leaves
// timedShots_, and drawing stops until the next one comes near or a request is pending.
bool RenderSystem::DrawsThisFrame() const {
    if (!drawOnlyForScreenshots_ || !pendingShots_.empty()) return true;
    const double now = world_.GetTime().UnscaledTimeAsDouble();
    return std::any_of(timedShots_.begin(), timedShots_.end(), [now](const TimedShot& shot) {
        return shot.time <= now + kDrawBeforeScreenshot;
    });
}

void RenderSystem::Render() {
    const auto start = std::chrono::steady_clock::now();
    // Both resets come before the early return: a skipped frame reports zero counts, and overlay
    // entries do not pile up over frames that Present never draws.
    overlay_.Clear();
    stats_ = RenderStats{};
    // Decided once, so Render and Present agree. A screenshot requested between them on a skipped
    // frame stays pending and makes the next frame draw.
    drawing_ = DrawsThisFrame();
    if (!drawing_) return;
    backend_->BeginFrame(quality_->antiAliasing, stats_);
    // Works on a copy, so registering or unregistering in a hook does not shift the list being
    // walked; a camera enabled by a hook waits for the next frame.
    SortedCameras(frameCameras_);
    // By index: a hook may enable or disable cameras while the list is walked.
    for (size_t i = 0; i < frameCameras_.size(); ++i) {
        Ref<Camera> alive(frameCameras_[i]);
        RenderCamera(*frameCameras_[i]);
        if (!alive) break;  // a hook destroyed it; the list is stale
    }
    // Present adds the overlay's share, so time spent between the two calls is not counted, while
    // the cameras' hooks are.
    stats_.submitMs += MillisecondsSince(start);
}

void RenderSystem::RenderCamera(Camera& camera) {
    Ref<Camera> alive(&camera);
    // Taken first: a hook may add or remove components of the camera's object.
    const size_t hooksFrom = cameraHooks_.size();
    // Collects weak references to the components that want either hook, so that callHooks does not
    // walk the object's component list while hooks change it.
    for (const auto& c : camera.Owner().Components()) {
        if (c->Hooks() & (kHookPreRender | kHookPostRender)) cameraHooks_.emplace_back(c.get());
    }
    const size_t hooksTo = cameraHooks_.size();
    // Checks each component again right before its call, as an earlier hook may have destroyed or
    // disabled it. Entries are read by index because cameraHooks_ could grow and move during a
    // hook.
    const auto callHooks = [&](uint32_t hook) {
        for (size_t i = hooksFrom; i < hooksTo; ++i) {
            Component* c = cameraHooks_[i].Get();
            if (!c || !(c->Hooks() & hook) || !c->IsActiveAndEnabled()) continue;
            if (hook == kHookPreRender) {
                c->OnPreRender();
            } else {
                c->OnPostRender();
            }
        }
    };
    callHooks(kHookPreRender);
    // OnPreRender may have destroyed or disabled the camera; then neither the scene nor
    // OnPostRender follows.
    if (alive && camera.IsActiveAndEnabled()) {
        DrawCamera(camera);
        callHooks(kHookPostRender);
    }
    // Drops only the entries this call added, leaving those that were there before it.
    cameraHooks_.resize(hooksFrom);
}

void RenderSystem::DrawCamera(Camera& camera) {
    ++stats_.cameras;
    // Headless nothing is drawn and nothing reads the draw list: it is not built.
    if (IsNull()) return;
    // The order of these steps matters: the plan starts from the collected lights, the cache works
    // on the planned views, and the draw list is built from the lights after both.
    DrawListBuilder::CollectLights(lights_, frameLights_);
    const Mat4 cameraViewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    ShadowPlanner::Plan(camera.GetTransform().Position(), quality_->shadowLights,
                        quality_->shadowResolution, renderers_, frameLights_, shadowViews_,
                        shadowCasters_, &cameraViewProjection);
    shadowCache_->Update(frameLights_, shadowViews_, shadowCasters_, quality_->shadowResolution,
                         quality_->shadowRedrawBudget, world_.GetTime().FrameCount());
    // Added up rather than assigned, as every camera of the frame plans its own views.
    stats_.shadowViews += static_cast<int>(shadowViews_.size());
    // Made on first need and then kept. While the shader is not found, the pointer stays null,
    // Build receives null, and the next camera looks again.
    if (!errorMaterial_ && !IsNull()) {
        if (auto shader = shaders_->Find("Hidden/InternalError"))
            errorMaterial_ = std::make_shared<Material>(shader);
    }
    DrawListBuilder::Build(camera, renderers_, frameLights_, errorMaterial_.get(), items_, stats_);

    // Holds pointers into this system's lists and settings, so it is good only until the next
    // camera refills them.
    ViewData view;
    view.view = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix();
    view.position = camera.GetTransform().Position();
    view.target = camera.targetTexture.get();
    view.viewport = camera.PixelRect();
    // Skybox clears to the background colour just as SolidColor does. A flag other than these two
    // and Nothing clears depth alone, which leaves an earlier camera's picture behind the new one.
    view.clearColor = camera.clearFlags == CameraClearFlags::SolidColor ||
                      camera.clearFlags == CameraClearFlags::Skybox;
    view.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    view.background = camera.backgroundColor;
    view.settings = settings_.get();
    view.items = &items_;
    view.lights = &frameLights_;
    view.time = world_.GetTime().TimeSinceStart();
    view.shadowViews = &shadowViews_;
    view.shadowCasters = &shadowCasters_;
    view.shadowResolution = quality_->shadowResolution;
    view.shadowMatrices = shadowCache_->Matrices();
    view.shadowLayerCount = shadowCache_->LayerCount();
    backend_->DrawView(view);
}

void RenderSystem::Present() {
    if (!drawing_) return;
    const auto start = std::chrono::steady_clock::now();
    backend_->DrawOverlay(overlay_);
    stats_.submitMs += MillisecondsSince(start);
    // Sampled after the overlay is drawn, so its batches and time are included; skipped frames add
    // no samples.
    if (samples_) {
        samples_->Add("drawCalls", stats_.drawCalls);
        samples_->Add("stateChanges", stats_.stateChanges);
        samples_->Add("triangles", stats_.triangles);
        samples_->Add("renderSubmitMs", stats_.submitMs);
    }
    // After the overlay, so that pictures include it, and before Present, since a GL back buffer
    // need not keep its content once shown.
    WriteDueScreenshots();
    backend_->Present();
}

void RenderSystem::EndFrame() {
    // Does not look at drawing_, so the pool is trimmed on skipped frames too.
    temporaries_.Trim();
}

void RenderSystem::ScheduleScreenshots(const std::vector<ScreenshotRequest>& requests) {
    for (const ScreenshotRequest& r : requests) timedShots_.push_back({r.time, r.file});
    // Emptying the list also spares the destructor a warning for each shot that could never be
    // taken.
    if (!requests.empty() && IsNull()) {
        // The installer has said why already; the requests are dropped with it.
        timedShots_.clear();
    }
}

bool RenderSystem::RequestScreenshot(std::filesystem::path file) {
    if (IsNull()) {
        Log::Error("Screenshot " + file.string() + " not written: this run has no GL context");
        return false;
    }
    // Only queues the file: true means accepted, not written. The picture is taken in the next
    // Present that draws, and a failure there is only logged.
    pendingShots_.push_back(std::move(file));
    return true;
}

bool RenderSystem::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    return backend_->ReadScreen(rgba, width, height);
}

void RenderSystem::WriteDueScreenshots() {
    const double now = world_.GetTime().UnscaledTimeAsDouble();
    std::vector<std::filesystem::path> due;
    due.swap(pendingShots_);
    for (auto it = timedShots_.begin(); it != timedShots_.end();) {
        // The small margin absorbs rounding in the clock: a shot at 2 s is taken at 1.9999995 s
        // instead of a frame late.
        if (it->time <= now + 1e-6) {
            due.push_back(it->file);
            it = timedShots_.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) return;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // One read serves all files due, so they show the same frame. They have already left both
    // lists, so after a failed read they are logged and not tried again.
    if (!backend_->ReadScreen(pixels, w, h)) {
        for (const auto& f : due)
            Log::Error("Screenshot " + f.string() + " not written: the screen cannot be read");
        return;
    }
    for (const auto& f : due) {
        // A file that fails does not stop the others.
        if (const Status written = WriteImageFile(f, w, h, pixels); !written)
            Log::Error("Screenshot not written: " + written.Text());
    }
}

}  // namespace hm
