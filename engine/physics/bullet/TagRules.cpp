/*
 * Resolves a hit on a tagged collision object to one collider, and decides from two tags whether
 * their objects are paired.
 */
#include "engine/physics/bullet/TagRules.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/bullet/PhysicsBody.h"
#include "engine/physics/bullet/PhysicsEntry.h"

namespace hm {

Collider* TagRules::ColliderOf(const ObjectTag& tag, int child) {
    if (tag.role != TagRole::Body) return tag.entry ? tag.entry->collider : nullptr;
    const PhysicsBody* body = tag.body;
    if (!body || body->parts.empty()) return nullptr;
    // An index out of range, such as -1, still names the collider of a body with one part; with
    // several parts it is ambiguous and gives null.
    if (child < 0 || child >= static_cast<int>(body->parts.size())) {
        return body->parts.size() == 1 ? body->parts.front()->collider : nullptr;
    }
    return body->parts[static_cast<size_t>(child)]->collider;
}

bool TagRules::PairAllowed(const ObjectTag& a, const ObjectTag& b,
                           const PhysicsSettings& settings) {
    // Testing `a.body` first keeps two tags that both have no body from counting as one.
    if (a.body && a.body == b.body) return false;
    if ((a.role == TagRole::Body && a.body->hollow) ||
        (b.role == TagRole::Body && b.body->hollow)) {
        return false;
    }
    if (!settings.Collides(a.layer, b.layer)) return false;
    if (a.trigger || b.trigger) return a.Moves() || b.Moves();
    return a.IsDynamicBody() || b.IsDynamicBody();
}

}  // namespace hm
