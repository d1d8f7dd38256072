/*
 * Keeps the set of live graphs and draws them into the renderer's overlay. InsertPlot and
 * RemovePlot keep the set and each graph's back reference in step, and Awake makes the newest
 * plotter the one that new graphs join. After a camera has rendered, OnPostRender checks its
 * preconditions and hands over to Draw.
 */
#include "game/rendering/FloatPlotter.h"

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/World.h"
#include "game/rendering/FloatPlot.h"

namespace game {

hm::Ref<FloatPlotter> FloatPlotter::e;
bool FloatPlotter::debugSwitch = hm::DeviceServices::IsDebugBuild();

HM_REGISTER_TYPE(FloatPlotter)

void FloatPlotter::Reflect(hm::TypeBuilder<FloatPlotter>& type) {
    type.Describe("Draws the debug line graphs after its camera has rendered (debug builds).");
    type.Field("lineMaterial", &FloatPlotter::lineMaterial, "Unlit material of the lines");
    type.Property(
        "plotCount", [](const FloatPlotter& p) { return static_cast<int>(p.plotSet.size()); },
        "Graphs registered");
}

void FloatPlotter::InsertPlot(FloatPlot& plot) {
    // A graph belongs to one plotter at a time. Left in the old set, its pointer would dangle
    // there once the graph is destroyed.
    if (FloatPlotter* old = plot.plotter_.Get(); old && old != this) old->RemovePlot(plot);
    plotSet.insert(&plot);
    plot.plotter_ = this;
}

void FloatPlotter::RemovePlot(FloatPlot& plot) {
    plotSet.erase(&plot);
    if (plot.plotter_.Get() == this) plot.plotter_ = nullptr;
}

hm::Vec3 FloatPlotter::PixelToScreen(hm::Vec2 pixels, hm::Vec2 screen) {
    return {pixels.x / screen.x, pixels.y / screen.y, 0};
}

hm::Vec3 FloatPlotter::PixelToScreen(hm::Vec3 pixels, hm::Vec2 screen) {
    return PixelToScreen(hm::Vec2{pixels.x, pixels.y}, screen);
}

void FloatPlotter::Awake() {
    e = this;
}

void FloatPlotter::OnDestroy() {
    // Graphs may outlive the plotter; without this link their destructors have nothing to call.
    for (FloatPlot* plot : plotSet) plot->plotter_ = nullptr;
    plotSet.clear();
    // A newer plotter may already have taken this place and must keep it.
    if (e.Get() == this) e = nullptr;
}

void FloatPlotter::Draw(hm::ScreenDrawList& list, hm::Vec2 screen) const {
    // Graph points are y upwards; the overlay's are y downwards.
    auto flip = [&](hm::Vec2 p) { return hm::Vec2{p.x, screen.y - p.y}; };
    const hm::Color black{0, 0, 0, 1};
    for (const FloatPlot* plot : plotSet) {
        const hm::Rect& r = plot->rect;
        // The corners run around the rectangle from the bottom left, so 1 and 3 are top left and
        // bottom right. On a screen 720 high, y from 10 to 90 becomes 710 to 630.
        const hm::Vec2 corners[4] = {flip({r.x, r.y}), flip({r.x, r.YMax()}),
                                     flip({r.XMax(), r.YMax()}), flip({r.XMax(), r.y})};
        list.AddQuad(corners[1], corners[3], plot->backgroundColor);
        for (int i = 0; i < 4; ++i) list.AddLine(corners[i], corners[(i + 1) % 4], black);
        const std::vector<hm::Vec2> points = plot->LinePoints();
        // Starts at 1 because each segment needs a previous point; a graph with fewer than two
        // values shows just its frame.
        for (size_t i = 1; i < points.size(); ++i) {
            list.AddLine(flip(points[i - 1]), flip(points[i]), plot->color);
        }
    }
}

void FloatPlotter::OnPostRender() {
    if (!debugSwitch) return;
    if (!lineMaterial) {
        hm::Log::Error("Please assign a line material on the inspector");
        return;
    }
    auto* render = GetWorld().TryService<hm::RenderSystem>();
    if (!render) return;
    Draw(render->Overlay(), render->ScreenSize());
}

}  // namespace game
