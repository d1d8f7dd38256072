/*
 * Places a row of children by walking them in hierarchy order with a running x, again on every
 * LateUpdate. Anchors, pivot and position of the active children are overwritten each time; their
 * widths are read, not changed.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace hm {

HM_REGISTER_TYPE(HorizontalLayoutGroup)

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.Describe("Lines up the active children from left to right, vertically centred.");
    type.Field("spacing", &HorizontalLayoutGroup::spacing, "Canvas units between two children.");
    type.Field("paddingLeft", &HorizontalLayoutGroup::paddingLeft,
               "Canvas units before the first child.");
}

void HorizontalLayoutGroup::LateUpdate() {
    Arrange();
}

void HorizontalLayoutGroup::Arrange() {
    float x = paddingLeft;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->Object();
        if (!o.ActiveSelf() || o.IsBeingDestroyed()) continue;
        RectTransform& r = RectTransform::Of(o);
        r.SetAnchors({0, 0.5f}, {0, 0.5f});
        r.SetPivot({0, 0.5f});
        r.SetAnchoredPosition({x, 0});
        // Padding 10, spacing 8 and widths 32 and 20 place children at 10 and 50.
        x += r.SizeDelta().x + spacing;
    }
}

}  // namespace hm
