#pragma once
// A walk of Bullet's broadphase trees along a segment. Private to engine/physics.
#include <utility>
#include <vector>

#include "engine/physics/bullet/BulletMath.h"

namespace hm {

// Bullet's own ray walk of the broadphase visits the whole length of the segment in tree
// order whatever it has already hit (and, in this build, allocates its stack for every
// ray). This one takes nearer branches first and drops every branch that begins beyond
// the nearest hit so far.
class TreeWalk {
public:
    // Calls `leaf(proxy)` for each object whose box, grown by the moving shape's box
    // (`shapeMin`, `shapeMax` around its origin; zero for a ray), the segment enters within
    // `reach()` metres of `from`. `reach` is asked again as hits come in.
    template <class Reach, class Leaf>
    static void Along(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                      const btVector3& shapeMin, const btVector3& shapeMax, Reach&& reach,
                      Leaf&& leaf);
};

template <class Reach, class Leaf>
void TreeWalk::Along(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     const btVector3& shapeMin, const btVector3& shapeMax, Reach&& reach,
                     Leaf&& leaf) {
    const btVector3 dir = (to - from).normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
        signs[i] = inverse[i] < 0;
    }
    // Where the segment enters the node's (grown) box, if it does before `limit`.
    const bool grown = !shapeMin.isZero() || !shapeMax.isZero();
    const auto enters = [&](const btDbvtNode* node, btScalar limit, btScalar& t) {
        const btVector3 bounds[2] = {grown ? node->volume.Mins() - shapeMax : node->volume.Mins(),
                                     grown ? node->volume.Maxs() - shapeMin : node->volume.Maxs()};
        return btRayAabb2(from, inverse, signs, bounds, t, 0, limit);
    };
    thread_local std::vector<std::pair<const btDbvtNode*, btScalar>> walkStack;
    auto& stack = walkStack;
    auto* broadphase = static_cast<btDbvtBroadphase*>(world.getBroadphase());
    for (const btDbvt& tree : broadphase->m_sets) {
        btScalar t = 0;
        if (!tree.m_root || !enters(tree.m_root, reach(), t)) continue;
        stack.clear();
        stack.emplace_back(tree.m_root, t);
        while (!stack.empty()) {
            const auto [node, entry] = stack.back();
            stack.pop_back();
            if (entry >= reach()) continue;
            if (node->isleaf()) {
                leaf(static_cast<btBroadphaseProxy*>(node->data));
                continue;
            }
            btScalar t0 = 0, t1 = 0;
            const bool hit0 = enters(node->childs[0], reach(), t0);
            const bool hit1 = enters(node->childs[1], reach(), t1);
            // The nearer child goes on top of the stack, to be walked first.
            if (hit0 && hit1) {
                const bool firstNearer = t0 <= t1;
                stack.emplace_back(node->childs[firstNearer ? 1 : 0], firstNearer ? t1 : t0);
                stack.emplace_back(node->childs[firstNearer ? 0 : 1], firstNearer ? t0 : t1);
            } else if (hit0) {
                stack.emplace_back(node->childs[0], t0);
            } else if (hit1) {
                stack.emplace_back(node->childs[1], t1);
            }
        }
    }
}

}  // namespace hm
