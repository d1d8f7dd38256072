#pragma once
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Stretches its rectangle over the screen's safe area (free of notches and rounded
// corners, from the device services), so that the HUD below it stays touchable and
// visible on any phone. Put it on a full-screen child of the canvas.
class UISafeArea : public hm::Component {
public:
    static constexpr int kExecutionOrder = -100;  // before the widgets measure themselves

    void Awake() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<UISafeArea>& type);

private:
    void Fit();
    hm::Vec4 applied_{-1, -1, -1, -1};  // the safe area last fitted, pixels
    hm::Vec2 screen_{0, 0};
};

}  // namespace game
