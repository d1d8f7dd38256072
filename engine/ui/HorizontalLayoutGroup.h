#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

// Lines up the active children of its object from left to right, each at its own width,
// vertically centred: a row of HUD icons that grows and shrinks as children come and go.
class HorizontalLayoutGroup : public Component {
public:
    float spacing = 8;      // canvas units between two children
    float paddingLeft = 0;  // canvas units before the first child

    // Before drawing, after the frame's changes to the row.
    void LateUpdate() override;
    void Arrange();

    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& type);
};

}  // namespace hm
