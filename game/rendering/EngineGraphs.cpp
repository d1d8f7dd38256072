/*
 * Samples three engine figures once per frame into graphs that the plotter draws. The graphs join
 * the current plotter in their constructors, so it must have been set by the time Start runs.
 * Start makes all three or none, which lets LateUpdate test just frameTime.
 */
#include "game/rendering/EngineGraphs.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/rendering/FloatPlotter.h"

namespace game {

HM_REGISTER_TYPE(EngineGraphs)

void EngineGraphs::Reflect(hm::TypeBuilder<EngineGraphs>& type) {
    type.Describe(
        "Debug builds: graphs of the frame time, the physics steps' time and the draw calls on "
        "the plotter.");
}

void EngineGraphs::Start() {
    if (!FloatPlotter::debugSwitch) return;
    // Bottom left, one above the other (pixels, y upwards).
    frameTime = std::make_unique<FloatPlot>(0.0f, 0.05f, hm::Rect(10, 10, 300, 80));
    frameTime->color = {0.3f, 1, 0.3f, 1};
    // Each graph is 80 pixels high and starts 90 above the one below, which leaves a gap of 10.
    physicsStep = std::make_unique<FloatPlot>(0.0f, 0.01f, hm::Rect(10, 100, 300, 80));
    physicsStep->color = {0.3f, 0.7f, 1, 1};
    drawCalls = std::make_unique<FloatPlot>(0.0f, 200.0f, hm::Rect(10, 190, 300, 80));
    drawCalls->color = {1, 0.8f, 0.2f, 1};
}

void EngineGraphs::LateUpdate() {
    if (!frameTime) return;
    frameTime->Push(GetTime().UnscaledDeltaTime());
    physicsStep->Push(static_cast<float>(hm::Physics::Of(GetWorld()).FrameStepSeconds()));
    // The counts of the last frame the renderer finished.
    if (auto* render = GetWorld().TryService<hm::RenderSystem>()) {
        // Without a renderer this graph gets no value, while the other two go on.
        drawCalls->Push(static_cast<float>(render->Stats().drawCalls));
    }
}

}  // namespace game
