/*
 * Runs the UI twice per frame: BeforeUpdate refreshes, lays out, collects pointer targets and
 * dispatches events, then Render refreshes and lays out again so that changes made during Update
 * are drawn. Layout fills sorted_ with the root canvases, and both the target pass and the drawing
 * pass walk that list, so it has to run before them. They share one traversal, Walk, with
 * different visitors, which keeps what can be clicked in step with what is drawn. Canvases and
 * selectables are non-owning pointers that the components add and remove themselves.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/host/Platform.h"
#include "engine/host/SystemInstaller.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace hm {
namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The renderer is looked up when the installer runs, so it must already be a service of the world
// for its overlay to be used here; otherwise the UI draws into its own list.
const bool kInstalled = RegisterSystemInstaller(400, "ui", [](AppContext& context) {
    RenderSystem* render = context.world.TryService<RenderSystem>();
    UISystem* ui = context.world.AddSystem(
        std::make_unique<UISystem>(context.world, render ? &render->Overlay() : nullptr));
    // Headless (no screenshots) the overlay is never drawn: texts are still laid out, for
    // what reads them, but no geometry is made.
    ui->SetBuildsGeometry(render && !render->IsNull());
    context.world.SetService<EventSystem>(&ui->Events());
});

// Screen rectangles as x, y, width, height; a negative width means none.
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    // {0, 0, 100, 100} and {60, 40, 100, 100} give {60, 40, 40, 60}. Rectangles that do not meet
    // give a size of 0, not a negative one, which would read as no clip at all.
    if (a.z < 0) return b;
    if (b.z < 0) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Visits the graphics of a canvas in drawing order with the alpha, pointer blocking and
// clip (screen, from the bottom left) of their groups and masks.
struct WalkState {
    // Walk takes this by value, so what a group or mask changes reaches its own object and the
    // subtree below, not the siblings.
    float alpha = 1;
    bool blocks = true;
    Vec4 clip{0, 0, -1, -1};
};

template <class Visitor>
void Walk(SceneObject& o, WalkState state, Visitor& visitor) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) return;
    const RectTransform* rect = o.GetComponent<RectTransform>();
    RectTransform::Parts scanned;
    if (!rect) {
        // An object without a rectangle keeps nothing: found each time (they are rare).
        scanned.graphics = o.GetComponents<Graphic>();
        scanned.groups = o.GetComponents<CanvasGroup>();
    }
    const RectTransform::Parts& parts = rect ? rect->UiParts() : scanned;
    for (CanvasGroup* g : parts.groups) {
        if (!g->IsActiveAndEnabled()) continue;
        // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25. A group that ignores its
        // parents starts again from its own values, so it would stay at 0.5 and can take pointers
        // below a group that blocks none.
        if (g->ignoreParentGroups) {
            state.alpha = g->alpha;
            state.blocks = g->blocksRaycasts;
        } else {
            state.alpha *= g->alpha;
            state.blocks = state.blocks && g->blocksRaycasts;
        }
    }
    bool masked = false;
    if (rect && parts.mask && parts.mask->IsActiveAndEnabled()) {
        const Rect sr = rect->ScreenRect();
        // Narrowed by the enclosing clip before it is pushed, so a nested mask can't show more
        // than its parent does. The push comes before this object's own graphics, which are
        // therefore clipped too.
        state.clip = Intersect(state.clip, {sr.x, sr.y, sr.width, sr.height});
        masked = true;
        visitor.PushClip(state.clip);
    }
    for (Graphic* g : parts.graphics) {
        if (g->IsActiveAndEnabled()) visitor.Graphic(*g, state);
    }
    // By index: the visitors do not change the hierarchy, but a child list is not copied.
    const std::vector<Transform*>& children = o.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) Walk(children[i]->Object(), state, visitor);
    if (masked) visitor.PopClip();
}

}  // namespace

UISystem::UISystem(World& world, ScreenDrawList* overlay)
    : world_(world), events_(world), overlay_(overlay) {}

UISystem::~UISystem() = default;

ScreenDrawList& UISystem::Overlay() {
    return overlay_ ? *overlay_ : ownOverlay_;
}

Vec2 UISystem::ScreenSize() const {
    // The override counts only when both sides are positive; its default of {0, 0} leaves it off.
    // Each source below is passed over in the same way while it reports no size.
    if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
    if (const RenderSystem* render = world_.TryService<RenderSystem>()) {
        const Vec2 s = render->ScreenSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    if (const Platform* platform = world_.TryService<Platform>()) {
        const Vec2 s = platform->ScreenSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    if (const Input* input = world_.TryService<Input>()) {
        const Vec2 s = input->ScreenSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    return {1280, 720};
}

std::shared_ptr<Font> UISystem::DefaultFont() {
    if (defaultFontTried_) return defaultFont_;
    // Set before loading, so a failure is remembered as well: later calls return null without
    // touching the disk or logging again.
    defaultFontTried_ = true;
    const ProjectSettings* project = world_.TryService<ProjectSettings>();
    Resources* resources = world_.TryService<Resources>();
    if (project) {
        const Json& ui = project->Section("ui");
        if (ui.is_object() && ui.contains("font")) {
            const Json& setting = ui["font"];
            std::string error = "expected a font path";
            if (setting.is_string()) {
                const std::string path = setting.get<std::string>();
                Status why;
                if (resources) defaultFont_ = resources->Load<Font>(path, &why);
                if (!why.Ok()) error = why.Text();
                // A path that Resources could not load is tried as a plain file only when
                // absolute; a relative one goes straight to the fallback.
                if (!defaultFont_ && std::filesystem::path(path).is_absolute()) {
                    auto font = std::make_shared<Font>();
                    const Status loaded = font->LoadFile(path);
                    if (loaded)
                        defaultFont_ = font;
                    else
                        error = loaded.Text();
                }
            }
            if (!defaultFont_) {
                Log::Error("data/project.json: ui.font: " + error + "; using " + kFallbackFont);
            }
        }
    }
    if (!defaultFont_) {
        auto font = std::make_shared<Font>();
        if (const Status loaded = font->LoadFile(kFallbackFont); loaded) {
            defaultFont_ = font;
        } else {
            Log::Error("No font for UI texts: " + loaded.Text() + " (install fonts-dejavu-core)");
        }
    }
    return defaultFont_;
}

// Adding twice keeps one entry, so a canvas is not walked and drawn twice.
void UISystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

void UISystem::AddSelectable(Selectable* selectable) {
    if (std::find(selectables_.begin(), selectables_.end(), selectable) == selectables_.end()) {
        selectables_.push_back(selectable);
    }
}

void UISystem::RemoveSelectable(Selectable* selectable) {
    std::erase(selectables_, selectable);
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> roots;
    SortCanvases(roots);
    return roots;
}

void UISystem::SortCanvases(std::vector<Canvas*>& roots) const {
    roots.clear();
    // Nested canvases are left out because the walk reaches them from their root.
    for (Canvas* c : canvases_) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    // No two canvases share an enable order, so an unstable sort (which needs no buffer)
    // gives the one order.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Order() < b->Order();
    });
}

void UISystem::RefreshSelectables() {
    // A copy: a refresh may enable or disable selectables.
    refreshing_.assign(selectables_.begin(), selectables_.end());
    for (Selectable* s : refreshing_) {
        // Tested at its turn, so a selectable disabled by an earlier refresh in this pass is
        // skipped.
        if (s->IsActiveAndEnabled()) s->Refresh();
    }
}

void UISystem::Layout() {
    const Vec2 screen = ScreenSize();
    SortCanvases(sorted_);
    for (Canvas* c : sorted_) {
        // The root is sized first because the rectangles below it are placed from its size.
        c->FitScreen(screen);
        RectTransform::Of(c->Owner()).ApplyChanged();
    }
}

void UISystem::CollectTargets() {
    struct Collector {
        std::vector<EventSystem::Target>& targets;
        void Graphic(hm::Graphic& g, const WalkState& s) {
            // Targets are gathered in drawing order, so a later one lies above an earlier one.
            // Each carries its clip, which is why the two clip calls below do nothing.
            if (g.raycastTarget && s.blocks) targets.push_back({&g, s.clip});
        }
        void PushClip(const Vec4&) {}
        void PopClip() {}
    } collector{targets_};
    for (Canvas* c : sorted_) Walk(c->Owner(), {}, collector);
    events_.SwapTargets(targets_);
}

bool UISystem::FrameIsDrawn() const {
    const RenderSystem* render = world_.TryService<RenderSystem>();
    return !render || render->DrawsThisFrame();
}

void UISystem::Draw() {
    RefreshSelectables();
    Layout();
    ScreenDrawList& list = Overlay();
    // Only the system's own list is emptied here, or its geometry would pile up from frame to
    // frame; a supplied overlay is left as it is.
    if (!overlay_) list.Clear();
    const Vec2 screen = ScreenSize();
    struct Drawer {
        UISystem* ui;
        ScreenDrawList& list;
        float screenHeight;
        bool geometry;
        // Initialised from the members above, so it has to stay declared after them.
        GraphicDrawContext context{list, ui, screenHeight, 1};
        void Graphic(hm::Graphic& g, const WalkState& s) {
            context.groupAlpha = s.alpha;
            // Runs even without geometry, so texts are laid out for code that reads them.
            g.Prepare(ui);
            if (geometry) g.Draw(context);
        }
        // The overlay counts from the top left.
        void PushClip(const Vec4& c) {
            // The clip's top edge becomes its y: on a screen 720 high, y 100 with height 50 gives
            // 720 - 150 = 570.
            if (geometry) list.PushClip({c.x, screenHeight - (c.y + c.w), c.z, c.w});
        }
        void PopClip() {
            // Same condition as the push, and fixed for the whole pass, so pushes and pops stay
            // paired.
            if (geometry) list.PopClip();
        }
    } drawer{this, list, screen.y, buildsGeometry_ && FrameIsDrawn()};
    for (Canvas* c : sorted_) Walk(c->Owner(), {}, drawer);
}

void UISystem::BeforeUpdate() {
    RefreshSelectables();
    Layout();
    CollectTargets();
    // Comes last so that events are tested against this frame's rectangles; without an Input
    // service none are dispatched.
    if (Input* input = world_.TryService<Input>()) events_.Process(*input);
}

void UISystem::Render() {
    Draw();
}

}  // namespace hm
