#pragma once
#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;

// Fades and locks a whole UI subtree: its alpha multiplies the colours of every graphic
// below, `interactable` false disables every selectable below, `blocksRaycasts` false
// lets pointers pass through every graphic below. Groups above combine unless
// ignoreParentGroups.
class CanvasGroup : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& type);

    float alpha = 1;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined state of the groups on and above `object` (enabled groups only).
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect On(const SceneObject& object);
};

}  // namespace hm
