/*
 * Converts the device's safe area from pixels to anchor fractions, once on waking and again
 * whenever an update finds that the area or the screen size has changed.
 */
#include "game/player/UISafeArea.h"

#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace game {

HM_REGISTER_TYPE(UISafeArea)

void UISafeArea::Reflect(hm::TypeBuilder<UISafeArea>& type) {
    type.Describe("Fits its rectangle to the screen's safe area.");
}

void UISafeArea::Awake() {
    Fit();
}

void UISafeArea::Update() {
    Fit();
}

void UISafeArea::Fit() {
    const auto* device = GetWorld().TryService<hm::DeviceServices>();
    if (!device) return;
    const hm::Vec2 screen = device->ScreenSize();
    const hm::Vec4 area = device->SafeArea();
    // The size test also keeps the divisions below from dividing by zero.
    if (screen.x <= 0 || screen.y <= 0 || (area == applied_ && screen == screen_)) return;
    applied_ = area;
    screen_ = screen;
    hm::RectTransform& rect = hm::RectTransform::Of(Owner());
    // The area holds x, y, width and height: on a 2000 by 1000 screen, (100, 0, 1800, 1000) gives
    // anchors (0.05, 0) to (0.95, 1).
    rect.SetAnchors({area.x / screen.x, area.y / screen.y},
                    {(area.x + area.z) / screen.x, (area.y + area.w) / screen.y});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

}  // namespace game
