#include "engine/ui/UISystem.h"

#include <algorithm>
#include <filesystem>
#include <functional>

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

const bool kInstalled = RegisterSystemInstaller(400, "ui", [](AppContext& context) {
    RenderSystem* render = context.world.TryService<RenderSystem>();
    UISystem* ui = context.world.AddSystem(
        std::make_unique<UISystem>(context.world, render ? &render->Overlay() : nullptr));
    context.world.SetService<EventSystem>(&ui->Events());
});

// Screen rectangles as x, y, width, height; a negative width means none.
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    if (a.z < 0) return b;
    if (b.z < 0) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Visits the graphics of a canvas in drawing order with the alpha, pointer blocking and
// clip (screen, from the bottom left) of their groups and masks.
struct Walker {
    struct State {
        float alpha = 1;
        bool blocks = true;
        Vec4 clip{0, 0, -1, -1};
    };
    std::function<void(Graphic&, const State&)> onGraphic;
    std::function<void(const Vec4&)> onPushClip;
    std::function<void()> onPopClip;

    void Walk(SceneObject& o, State state) {
        if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) return;
        for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
            if (!g->IsActiveAndEnabled()) continue;
            if (g->ignoreParentGroups) {
                state.alpha = g->alpha;
                state.blocks = g->blocksRaycasts;
            } else {
                state.alpha *= g->alpha;
                state.blocks = state.blocks && g->blocksRaycasts;
            }
        }
        bool masked = false;
        if (RectMask* mask = o.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
            if (const RectTransform* r = o.GetComponent<RectTransform>()) {
                const Rect sr = r->ScreenRect();
                state.clip = Intersect(state.clip, {sr.x, sr.y, sr.width, sr.height});
                masked = true;
                if (onPushClip) onPushClip(state.clip);
            }
        }
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (g->IsActiveAndEnabled()) onGraphic(*g, state);
        }
        const std::vector<Transform*> children = o.GetTransform().Children();
        for (Transform* child : children) Walk(child->Object(), state);
        if (masked && onPopClip) onPopClip();
    }
};

}  // namespace

UISystem::UISystem(World& world, ScreenDrawList* overlay)
    : world_(world), events_(world), overlay_(overlay) {}

UISystem::~UISystem() = default;

ScreenDrawList& UISystem::Overlay() {
    return overlay_ ? *overlay_ : ownOverlay_;
}

Vec2 UISystem::ScreenSize() const {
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
                if (resources) defaultFont_ = resources->Load<Font>(path, &error);
                if (!defaultFont_ && std::filesystem::path(path).is_absolute()) {
                    auto font = std::make_shared<Font>();
                    if (font->LoadFile(path, error)) defaultFont_ = font;
                }
            }
            if (!defaultFont_) {
                Log::Error("data/project.json: ui.font: " + error + "; using " + kFallbackFont);
            }
        }
    }
    if (!defaultFont_) {
        auto font = std::make_shared<Font>();
        std::string error;
        if (font->LoadFile(kFallbackFont, error)) {
            defaultFont_ = font;
        } else {
            Log::Error("No font for UI texts: " + error + " (install fonts-dejavu-core)");
        }
    }
    return defaultFont_;
}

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
    for (Canvas* c : canvases_) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Order() < b->Order();
    });
    return roots;
}

void UISystem::RefreshSelectables() {
    const std::vector<Selectable*> selectables = selectables_;
    for (Selectable* s : selectables) {
        if (s->IsActiveAndEnabled()) s->Refresh();
    }
}

void UISystem::Layout() {
    const Vec2 screen = ScreenSize();
    for (Canvas* c : SortedCanvases()) {
        c->FitScreen(screen);
        RectTransform::Of(c->Owner()).ApplyTree();
    }
}

void UISystem::CollectTargets() {
    std::vector<EventSystem::Target> targets;
    Walker walker;
    walker.onGraphic = [&](Graphic& g, const Walker::State& s) {
        if (g.raycastTarget && s.blocks) targets.push_back({&g, s.clip});
    };
    for (Canvas* c : SortedCanvases()) walker.Walk(c->Owner(), {});
    events_.SetTargets(std::move(targets));
}

void UISystem::Draw() {
    RefreshSelectables();
    Layout();
    ScreenDrawList& list = Overlay();
    if (!overlay_) list.Clear();
    const Vec2 screen = ScreenSize();
    GraphicDrawContext context{list, this, screen.y, 1};
    Walker walker;
    walker.onGraphic = [&](Graphic& g, const Walker::State& s) {
        context.groupAlpha = s.alpha;
        g.Prepare(this);
        g.Draw(context);
    };
    // The overlay counts from the top left.
    walker.onPushClip = [&](const Vec4& c) {
        list.PushClip({c.x, screen.y - (c.y + c.w), c.z, c.w});
    };
    walker.onPopClip = [&] { list.PopClip(); };
    for (Canvas* c : SortedCanvases()) walker.Walk(c->Owner(), {});
}

void UISystem::BeforeUpdate() {
    RefreshSelectables();
    Layout();
    CollectTargets();
    if (Input* input = world_.TryService<Input>()) events_.Process(*input);
}

void UISystem::Render() {
    Draw();
}

}  // namespace hm
