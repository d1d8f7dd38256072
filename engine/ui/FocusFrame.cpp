/*
 * Draws four bars around the control the event system has selected, read afresh at each draw, so
 * no focus state is kept here. Draw asks FramedRect for the outer edge in screen pixels from the
 * bottom left, flips it into overlay pixels and adds one quad per side. An empty result from
 * FramedRect means nothing is drawn.
 */
#include "engine/ui/FocusFrame.h"

#include <algorithm>

#include "engine/data/TypeBuilder.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace hm {

HM_REGISTER_TYPE(FocusFrame)

void FocusFrame::Reflect(TypeBuilder<FocusFrame>& type) {
    type.Describe("An outline around the keyboard and gamepad selection on its canvas.");
    type.Base<Graphic>();
    type.Field("thickness", &FocusFrame::thickness, "Width of the outline, canvas units");
    type.Field("padding", &FocusFrame::padding,
               "Gap between the selected control and the outline, canvas units");
}

void FocusFrame::Awake() {
    Graphic::Awake();
    // Overwrites whatever was set before Awake, so a frame lying over a control does not take its
    // clicks.
    raycastTarget = false;
}

std::optional<hm::Rect> FocusFrame::FramedRect() const {
    const UISystem* ui = GetWorld().TryService<UISystem>();
    if (!ui || !IsActiveAndEnabled()) return std::nullopt;
    const SceneObject* selected = ui->Events().CurrentSelected();
    if (!selected || !selected->ActiveInHierarchy()) return std::nullopt;
    const Selectable* selectable = selected->GetComponent<Selectable>();
    if (!selectable || !selectable->IsActiveAndEnabled() || !selectable->IsInteractable())
        return std::nullopt;
    const Canvas* canvas = GetCanvas();
    if (!canvas || Canvas::RootOf(*selected) != canvas) return std::nullopt;
    const RectTransform* rect = selected->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const hm::Rect r = rect->ScreenRect();
    // Padding and thickness are canvas units, the rectangle is pixels: 4 and 3 at scale 2 push
    // each edge out by 14.
    const float out = (padding + thickness) * canvas->ScaleFactor();
    return hm::Rect{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
}

void FocusFrame::Draw(GraphicDrawContext& context) {
    const std::optional<hm::Rect> frame = FramedRect();
    if (!frame) return;
    const Color c = FinalColor(context.groupAlpha);
    if (c.a <= 0) return;
    const Canvas* canvas = GetCanvas();
    const float t = std::max(1.0f, thickness * (canvas ? canvas->ScaleFactor() : 1));
    // Overlay pixels count from the top left.
    const float left = frame->x, right = frame->XMax();
    // On a 1080 pixel high screen a frame from y 36 to 104 gives top 976 and bottom 1044.
    const float top = context.screenHeight - frame->YMax();
    const float bottom = context.screenHeight - frame->y;
    context.list.AddQuad({left, top}, {right, top + t}, c);
    context.list.AddQuad({left, bottom - t}, {right, bottom}, c);
    // The side bars stop at the top and bottom ones, so a translucent colour is not blended twice
    // in the corners.
    context.list.AddQuad({left, top + t}, {left + t, bottom - t}, c);
    context.list.AddQuad({right - t, top + t}, {right, bottom - t}, c);
}

}  // namespace hm
