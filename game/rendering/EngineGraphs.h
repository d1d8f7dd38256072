#pragma once
#include <memory>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/rendering/FloatPlot.h"

namespace game {

// Feeds the debug overlay with what the engine did each frame: the frame time (0 to 50 ms),
// the CPU time of the frame's physics steps (0 to 10 ms) and the renderer's draw calls
// (0 to 200). Only while the debug switch is on (debug
// builds); otherwise it makes no graphs and does nothing.
class EngineGraphs : public hm::Component {
public:
    std::unique_ptr<FloatPlot> frameTime;
    std::unique_ptr<FloatPlot> physicsStep;
    std::unique_ptr<FloatPlot> drawCalls;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(hm::TypeBuilder<EngineGraphs>& type);
};

}  // namespace game
