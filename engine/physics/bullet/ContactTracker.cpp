/*
 * Turns the contact points of one simulated step into enter, stay, exit and contact events, and
 * later hands them to components. Collect feeds each manifold and each noted controller touch
 * through Observe, which compares it with the pairs remembered from earlier steps; EndStep then
 * ends the pairs that nobody reported. Nothing is called back at that point: events wait in a
 * queue until Dispatch delivers them one by one, checking again that they still hold. Forget can
 * cut in at any time, even from inside a callback, and its exits join the same queue.
 */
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

// By the time contacts are read the solver has already changed the velocities, so the one saved
// before the step is used. A collider without a built body counts as standing still.
Vec3 VelocityOf(const ObjectTag& tag) {
    return tag.body && tag.body->built ? tag.body->preStepVelocity : Vec3(0, 0, 0);
}

}  // namespace

// A collider on the same object as its body yields one receiver, so that object does not hear an
// event twice. out[1] is written only when 2 is returned.
int ContactTracker::Receivers(Collider& c, SceneObject* out[2]) {
    out[0] = &c.Owner();
    if (Rigidbody* rb = c.AttachedRigidbody(); rb && &rb->Owner() != &c.Owner()) {
        out[1] = &rb->Owner();
        return 2;
    }
    return 1;
}

// The answer is cached in the pair and worked out again only when listeners_ differs from the
// count it was made with. That count has to be above 0, because 0 in listenersAt marks a pair not
// looked at yet.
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

// pairs_ and partners_ change together: each pair is listed under both of its colliders. Forget
// relies on this when it dereferences the result of Find unchecked.
void ContactTracker::Add(const Key& key, const Pair& pair) {
    pairs_.Insert(key, pair);
    partners_[key.first].push_back(key.second);
    partners_[key.second].push_back(key.first);
}

// The last partner fills the gap, so removal shifts nothing but the list keeps no order;
// QueueExits sorts for that reason. Empty lists are erased, so colliders that touch nothing leave
// no entry behind.
void ContactTracker::DropPartner(uint64_t of, uint64_t partner) {
    auto it = partners_.find(of);
    if (it == partners_.end()) return;
    std::vector<uint64_t>& list = it->second;
    auto p = std::find(list.begin(), list.end(), partner);
    if (p != list.end()) {
        *p = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

void ContactTracker::Erase(const Key& key) {
    DropPartner(key.first, key.second);
    DropPartner(key.second, key.first);
    pairs_.Erase(key);
}

void ContactTracker::QueueExits() {
    std::sort(exits_.begin(), exits_.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [key, pair] : exits_) QueueExit(key, pair);
    exits_.clear();
}

// Either argument order gives the same key: sequences 9 and 4 become {4, 9}. The key therefore
// does not say which collider is the pair's a; the pair itself keeps that.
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
        // Distances are negative where shapes penetrate, so the smallest is the deepest: of 0.004,
        // -0.01 and 0.001 the second point is taken.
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
    // A depth of -1 passes both trigger limits, and awake is set, so a touch can start an overlap
    // or keep one going. If a manifold already reported the pair, Observe ignores the touch.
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
    if (Pair* found = pairs_.Find(key)) {
        Pair& pair = *found;
        // Only the first report of a pair in a step counts. A trigger gap of 0.001 keeps an
        // existing overlap but would not begin one; at 0.003 the pair stays unseen and EndStep
        // ends it.
        if (pair.seen || (pair.trigger && o.depth > kTriggerSlop)) return;
        pair.seen = true;
        if (pair.trigger && (o.awake || HearsStay(pair)))
            Queue({Kind::Stay, key, pair.id, pair.a, pair.b, {}, {}});
        return;
    }
    if (o.depth > (o.trigger ? 0.0f : kContactSlop)) return;
    // The pair starts out seen, so the EndStep of this same step keeps it. The fresh id tells this
    // meeting from an earlier one of the same colliders.
    Pair pair{o.a, o.b, nextId_++, o.trigger, true};
    Add(key, pair);
    if (o.trigger) {
        Queue({Kind::Enter, key, pair.id, pair.a, pair.b, {}, {}});
        return;
    }
    Event e{Kind::Contact, key, pair.id, pair.a, pair.b, {}, {}};
    e.forA.collider = o.b;
    e.forA.rigidbody = o.b->AttachedRigidbody();
    // Each side gets the other's velocity relative to its own: with A at (3, 0, 0) and B at rest,
    // A is told (-3, 0, 0) and B (3, 0, 0). The normal is flipped likewise, so that it points
    // towards the collider being told.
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

// Has to run after every Observe of the step, since it clears the seen marks for the next one.
// Partners are dropped by hand because Erase would change pairs_ during its own walk. Pairs that
// are not triggers end without an event.
void ContactTracker::EndStep() {
    pairs_.EraseIf([this](const Key& key, Pair& pair) {
        if (pair.seen) {
            pair.seen = false;
            return false;
        }
        if (pair.trigger) exits_.emplace_back(key, pair);
        DropPartner(key.first, key.second);
        DropPartner(key.second, key.first);
        return true;
    });
    QueueExits();
}

void ContactTracker::QueueExit(const Key& key, const Pair& pair) {
    // If neither side has been told of the enter, no exit is owed; the enter still in the queue is
    // dropped by Current, as its pair is gone.
    if (!pair.entered[0] && !pair.entered[1]) return;
    Event e{Kind::Exit, key, pair.id, pair.a, pair.b, {}, {}};
    e.sides[0] = pair.entered[0];
    e.sides[1] = pair.entered[1];
    Queue(std::move(e));
}

void ContactTracker::Forget(const Collider& collider, bool notify) {
    const uint64_t seq = collider.Sequence();
    if (auto partners = partners_.find(seq); partners != partners_.end()) {
        forgotten_.clear();
        // The keys are copied out first because Erase shortens this very partner list and finally
        // removes it from the map.
        for (uint64_t other : partners->second) forgotten_.push_back(std::minmax(seq, other));
        for (const Key& key : forgotten_) {
            const Pair& pair = *pairs_.Find(key);
            if (notify && pair.trigger) exits_.emplace_back(key, pair);
            Erase(key);
        }
        QueueExits();
    }
    if (touches_.empty()) return;
    std::erase_if(touches_, [&collider](const auto& t) {
        return t.first.Unchecked() == &collider || t.second.Unchecked() == &collider;
    });
}

// An exit is queued as its pair is erased, so it cannot be checked against pairs_. For the rest
// the id must match too: if pair 7 ended and the same colliders met again as pair 12, an event
// left from 7 is dropped.
bool ContactTracker::Current(const Event& e) const {
    if (e.kind == Kind::Exit) return true;
    const Pair* pair = pairs_.Find(e.key);
    return pair && pair->id == e.pairId;
}

void ContactTracker::Dispatch() {
    // A call from inside a callback returns at once; the outer loop reaches whatever was queued
    // meanwhile.
    if (dispatching_) return;
    dispatching_ = true;
    // Callbacks may queue more (exits of colliders they switch off): index loop.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // Moved out: a callback that queues more may move the list.
        const Event e = std::move(queue_[i]);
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
        // Marked before the callbacks run, so that if one of them removes a collider, the exit
        // queued by Forget includes this side.
        if (e.kind == Kind::Enter) pairs_.Find(e.key)->entered[side] = true;
        SceneObject* receivers[2];
        const int count = Receivers(*self, receivers);
        for (int r = 0; r < count; ++r) {
            SceneObject* receiver = receivers[r];
            if (!receiver->ActiveInHierarchy()) continue;
            // Handles, since a callback may destroy the components after it. Deliver does
            // not nest (Dispatch does not), so one list serves every call.
            // A stay is heard only by the classes that override OnTriggerStay.
            const uint32_t needs = e.kind == Kind::Stay ? kHookTriggerStay : 0;
            hearers_.clear();
            for (const auto& c : receiver->Components()) {
                // With needs at 0 the mask test passes for any component, so only stays are
                // filtered by hook.
                if (!c->IsBeingDestroyed() && (c->Hooks() & needs) == needs)
                    hearers_.emplace_back(c.get());
            }
            for (const Ref<Component>& ref : hearers_) {
                Component* c = ref.Get();
                // Looked up anew before each call, as the previous callback may have destroyed the
                // other collider or ended the overlap.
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
