/*
 * Lets the broadphase pair two objects only if both have a tag and TagRules allows the pair under
 * the physics settings.
 */
#include "engine/physics/bullet/PairFilter.h"

#include "engine/physics/bullet/TagRules.h"

namespace hm {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ObjectTag* ta = TagRules::Of(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectTag* tb = TagRules::Of(static_cast<const btCollisionObject*>(b->m_clientObject));
    return ta && tb && TagRules::PairAllowed(*ta, *tb, settings_);
}

}  // namespace hm
