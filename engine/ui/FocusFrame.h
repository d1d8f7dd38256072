#pragma once
#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace hm {

// The visible keyboard and gamepad focus: an outline drawn in its colour around the
// EventSystem's selection, while the selection is an active, interactable selectable on
// the same canvas. Place it last in its canvas so that it draws over the controls; its own
// rectangle does not matter, and pointers pass through it.
class FocusFrame : public Graphic {
public:
    static void Reflect(TypeBuilder<FocusFrame>& type);
    void Awake() override;

    float thickness = 3;  // canvas units
    float padding = 4;    // canvas units between the control's edge and the outline

    // The outer edge of the outline in screen pixels from the bottom left; none when no
    // outline is drawn.
    std::optional<hm::Rect> FramedRect() const;

    void Draw(GraphicDrawContext& context) override;
    bool HitTest(Vec2) const override { return false; }
};

}  // namespace hm
