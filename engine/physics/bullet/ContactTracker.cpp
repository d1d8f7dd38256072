#include "engine/physics/bullet/ContactTracker.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/PhysicsBody.h"
#include "engine/physics/bullet/TagRules.h"
#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// A new contact between bodies counts once its points come this close, metres; an ongoing
// one lasts while Bullet keeps any point (within its contact threshold), so that resting
// bodies do not flicker in and out of contact.
constexpr float kContactSlop = 0.005f;
// An overlap with a trigger volume begins at touching and lasts while the shapes stay
// within this of each other, metres.
constexpr float kTriggerSlop = 0.002f;

Vec3 VelocityOf(const ObjectTag& tag) {
    return tag.body && tag.body->built ? tag.body->preStepVelocity : Vec3(0, 0, 0);
}

}  // namespace

int ContactTracker::Receivers(Collider& c, SceneObject* out[2]) {
    out[0] = &c.Owner();
    if (Rigidbody* rb = c.AttachedRigidbody(); rb && &rb->Owner() != &c.Owner()) {
        out[1] = &rb->Owner();
        return 2;
    }
    return 1;
}

bool ContactTracker::HearsStay(Pair& pair) const {
    if (pair.listenersAt == listeners_) return pair.hearsStay;
    pair.listenersAt = listeners_;
    pair.hearsStay = false;
    for (Collider* c : {pair.a.Get(), pair.b.Get()}) {
        if (!c) continue;
        SceneObject* receivers[2];
        const int count = Receivers(*c, receivers);
        for (int i = 0; i < count; ++i) {
            for (const auto& component : receivers[i]->Components()) {
                if (component->Hooks() & kHookTriggerStay) pair.hearsStay = true;
            }
        }
    }
    return pair.hearsStay;
}

void ContactTracker::Add(const Key& key, const Pair& pair) {
    pairs_.emplace(key, pair);
    reversed_.emplace(key.second, key.first);
}

std::map<ContactTracker::Key, ContactTracker::Pair>::iterator ContactTracker::Erase(
    std::map<Key, Pair>::iterator it) {
    reversed_.erase({it->first.second, it->first.first});
    return pairs_.erase(it);
}

ContactTracker::Key ContactTracker::KeyOf(const Collider& a, const Collider& b) {
    return std::minmax(a.Sequence(), b.Sequence());
}

void ContactTracker::NoteTouch(Collider& controller, Collider& trigger) {
    touches_.emplace_back(&controller, &trigger);
}

void ContactTracker::Collect(btDispatcher& dispatcher, uint64_t listeners) {
    listeners_ = listeners;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* ta = TagRules::Of(m->getBody0());
        const ObjectTag* tb = TagRules::Of(m->getBody1());
        if (!ta || !tb) continue;
        const bool trigger = ta->trigger || tb->trigger;
        // A controller's capsule stops bodies but takes part only in trigger events.
        if (!trigger && (ta->controller || tb->controller)) continue;
        int deepest = 0;
        for (int p = 1; p < points; ++p) {
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = p;
        }
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        Collider* a = TagRules::ColliderOf(*ta, pt.m_index0);
        Collider* b = TagRules::ColliderOf(*tb, pt.m_index1);
        if (!a || !b) continue;
        // Bullet leaves the contacts between two sleeping objects as they were.
        const bool awake = m->getBody0()->isActive() || m->getBody1()->isActive();
        Observe({a, b, trigger, pt.getDistance(), ToVec3(pt.getPositionWorldOnB()),
                 ToVec3(pt.m_normalWorldOnB), VelocityOf(*ta), VelocityOf(*tb), awake});
    }
    for (auto& [controller, trigger] : touches_) {
        Collider* a = controller.Get();
        Collider* b = trigger.Get();
        if (a && b) Observe({a, b, true, -1, Vec3(0), Vec3(0), Vec3(0), Vec3(0), true});
    }
    touches_.clear();
    EndStep();
}

void ContactTracker::Observe(const Observed& o) {
    const Key key = KeyOf(*o.a, *o.b);
    auto it = pairs_.find(key);
    if (it != pairs_.end()) {
        Pair& pair = it->second;
        if (pair.seen || (pair.trigger && o.depth > kTriggerSlop)) return;
        pair.seen = true;
        if (pair.trigger && (o.awake || HearsStay(pair)))
            Queue({Kind::Stay, key, pair.id, pair.a, pair.b, {}, {}});
        return;
    }
    if (o.depth > (o.trigger ? 0.0f : kContactSlop)) return;
    Pair pair{o.a, o.b, nextId_++, o.trigger, true};
    Add(key, pair);
    if (o.trigger) {
        Queue({Kind::Enter, key, pair.id, pair.a, pair.b, {}, {}});
        return;
    }
    Event e{Kind::Contact, key, pair.id, pair.a, pair.b, {}, {}};
    e.forA.collider = o.b;
    e.forA.rigidbody = o.b->AttachedRigidbody();
    e.forA.relativeVelocity = o.velocityB - o.velocityA;
    e.forA.point = o.point;
    e.forA.normal = o.normalOnB;
    e.forB.collider = o.a;
    e.forB.rigidbody = o.a->AttachedRigidbody();
    e.forB.relativeVelocity = o.velocityA - o.velocityB;
    e.forB.point = o.point;
    e.forB.normal = -o.normalOnB;
    Queue(std::move(e));
}

void ContactTracker::EndStep() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& pair = it->second;
        if (pair.seen) {
            pair.seen = false;
            ++it;
            continue;
        }
        if (pair.trigger) QueueExit(it->first, pair);
        it = Erase(it);
    }
}

void ContactTracker::QueueExit(const Key& key, const Pair& pair) {
    if (!pair.entered[0] && !pair.entered[1]) return;
    Event e{Kind::Exit, key, pair.id, pair.a, pair.b, {}, {}};
    e.sides[0] = pair.entered[0];
    e.sides[1] = pair.entered[1];
    Queue(std::move(e));
}

void ContactTracker::Forget(const Collider& collider, bool notify) {
    const uint64_t seq = collider.Sequence();
    // In key order: first the pairs where the collider is the second (their first is
    // smaller), then those where it is the first.
    for (auto r = reversed_.lower_bound({seq, 0}); r != reversed_.end() && r->first == seq;) {
        auto it = pairs_.find({r->second, seq});
        ++r;  // Erase drops the reversed key
        if (notify && it->second.trigger) QueueExit(it->first, it->second);
        Erase(it);
    }
    for (auto it = pairs_.lower_bound({seq, 0}); it != pairs_.end() && it->first.first == seq;) {
        if (notify && it->second.trigger) QueueExit(it->first, it->second);
        it = Erase(it);
    }
    if (touches_.empty()) return;
    std::erase_if(touches_, [&collider](const auto& t) {
        return t.first.Unchecked() == &collider || t.second.Unchecked() == &collider;
    });
}

bool ContactTracker::Current(const Event& e) const {
    if (e.kind == Kind::Exit) return true;
    auto it = pairs_.find(e.key);
    return it != pairs_.end() && it->second.id == e.pairId;
}

void ContactTracker::Dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    // Callbacks may queue more (exits of colliders they switch off): index loop.
    for (size_t i = 0; i < queue_.size(); ++i) {
        const Event e = queue_[i];
        Deliver(e);
    }
    queue_.clear();
    dispatching_ = false;
}

void ContactTracker::Deliver(const Event& e) {
    // One side, then the other; before each component the pair is checked again.
    for (int side = 0; side < 2; ++side) {
        if (!e.sides[side]) continue;
        Collider* self = (side == 0 ? e.a : e.b).Get();
        Collider* other = (side == 0 ? e.b : e.a).Get();
        if (!self || !other || !Current(e)) return;
        if (e.kind == Kind::Enter) pairs_.find(e.key)->second.entered[side] = true;
        SceneObject* receivers[2];
        const int count = Receivers(*self, receivers);
        for (int r = 0; r < count; ++r) {
            SceneObject* receiver = receivers[r];
            if (!receiver->ActiveInHierarchy()) continue;
            // Handles, since a callback may destroy the components after it. Deliver does
            // not nest (Dispatch does not), so one list serves every call.
            hearers_.clear();
            for (const auto& c : receiver->Components()) {
                if (!c->IsBeingDestroyed()) hearers_.emplace_back(c.get());
            }
            for (const Ref<Component>& ref : hearers_) {
                Component* c = ref.Get();
                other = (side == 0 ? e.b : e.a).Get();
                if (!c || !other || !Current(e) || !receiver->ActiveInHierarchy()) break;
                switch (e.kind) {
                    case Kind::Enter:
                        c->OnTriggerEnter(*other);
                        break;
                    case Kind::Stay:
                        c->OnTriggerStay(*other);
                        break;
                    case Kind::Exit:
                        c->OnTriggerExit(*other);
                        break;
                    case Kind::Contact:
                        c->OnCollisionEnter(side == 0 ? e.forA : e.forB);
                        break;
                }
            }
        }
    }
}

}  // namespace hm
