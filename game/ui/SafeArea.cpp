/*
 * Checks in Awake that its object has a rectangle and notes the current safe area, then lets
 * UISafeArea's Awake carry on.
 */
#include "game/ui/SafeArea.h"

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game {

HM_REGISTER_TYPE(SafeArea)

void SafeArea::Reflect(hm::TypeBuilder<SafeArea>& type) {
    type.Describe("Fits its object's UI rectangle into the screen's safe area.");
    type.Base<UISafeArea>();
    type.State("safeAreaRect", &SafeArea::safeAreaRect,
               "The safe area when created: x, y, width, height in pixels");
}

void SafeArea::Awake() {
    panel = GetComponent<hm::RectTransform>();
    if (!panel) {
        hm::Log::Error(
            "SafeArea: the safe area cannot be applied: the scene object has no UI "
            "rectangle: " +
            Owner().Name());
        // The base Awake must not run on this path, as it would add the very rectangle found
        // missing.
        GetWorld().Destroy(&Owner());
        return;
    }
    // Without device services safeAreaRect keeps its four zeros.
    if (const auto* device = GetWorld().TryService<hm::DeviceServices>())
        safeAreaRect = device->SafeArea();
    UISafeArea::Awake();
}

}  // namespace game
