#pragma once
#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/player/UISafeArea.h"

namespace game {

// Fits the UI rectangle of its own object into the screen's safe area when created, and
// again whenever the screen or the safe area changes (as UISafeArea). Unlike UISafeArea it
// adds no rectangle: an object without one gets one error line and is removed.
class SafeArea : public UISafeArea {
public:
    hm::Ref<hm::RectTransform> panel;
    hm::Vec4 safeAreaRect{0, 0, 0, 0};  // x, y, width, height in pixels, as read when created

    void Awake() override;

    static void Reflect(hm::TypeBuilder<SafeArea>& type);
};

}  // namespace game
