/*
 * Works out how the enabled groups on an object and its ancestors combine. The parents are walked
 * on each call and nothing is cached, so a changed field counts from the next call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace hm {

HM_REGISTER_TYPE(CanvasGroup)

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.Describe("Alpha, interactivity and pointer blocking of a UI subtree.");
    type.Field("alpha", &CanvasGroup::alpha, "Multiplies the alpha of every graphic below, 0..1");
    type.Field("interactable", &CanvasGroup::interactable, "False disables every control below");
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts, "False lets pointers pass through");
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
               "Groups above have no effect");
}

CanvasGroup::Effect CanvasGroup::On(const SceneObject& object) {
    Effect effect;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->Object().GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, its ignoreParentGroups included.
            if (!g->IsActiveAndEnabled()) continue;
            // Alphas multiply, so 0.5 inside 0.5 gives 0.25, while a single false flag settles its
            // result for the whole walk.
            effect.alpha *= g->alpha;
            effect.interactable = effect.interactable && g->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the whole object is read, so groups beside the stopping one still count,
        // whatever their order.
        if (stop) break;
    }
    return effect;
}

}  // namespace hm
