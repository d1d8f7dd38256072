/*
 * Supplies what drawable UI components share: the rectangle lookup, the root canvas, the final
 * colour and a rectangular hit test. Awake makes sure there is a RectTransform and remembers it,
 * and HitTest goes through that cached reference.
 */
#include "engine/ui/Graphic.h"

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hm {

HM_REGISTER_TYPE(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color, "Colour, multiplied into the sprite or glyphs");
    type.Field("raycastTarget", &Graphic::raycastTarget,
               "Pointers hit it (and the controls above it)");
}

Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void Graphic::Awake() {
    rect_ = &RectTransform::Of(Owner());
}

RectTransform* Graphic::GetRectTransform() const {
    // An empty reference, as before Awake, is looked up again but never creates the component.
    if (RectTransform* r = rect_.Get()) return r;
    rect_ = GetComponent<RectTransform>();
    return rect_.Get();
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::RootOf(Owner());
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color * tint_;
    // Shown alpha 1 and group alpha 0.5 turn an alpha of 0.8 into 0.4.
    c.a *= shownAlpha_ * groupAlpha;
    return c;
}

bool Graphic::HitTest(Vec2 screenPoint) const {
    const RectTransform* r = GetRectTransform();
    return r && r->ContainsScreenPoint(screenPoint);
}

}  // namespace hm
