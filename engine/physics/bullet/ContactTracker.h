#pragma once
// Trigger overlaps and first contacts between bodies, step by step, and their callbacks.
// Private to engine/physics.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/FlatPairMap.h"
#include "engine/scene/Object.h"

namespace hm {

class Collider;
class Component;
class SceneObject;

// Events are gathered for a whole step first and handed out afterwards, so that callbacks
// may switch objects off or destroy them: each event checks that both colliders still live
// (and that an overlap still stands) before it is delivered. A collider that leaves the
// world ends its overlaps at once with OnTriggerExit. An overlap between two colliders
// that both sleep hears no OnTriggerStay unless a component on either side has one.
class ContactTracker {
public:
    // A capsule controller touched a trigger volume during a Move; counts for the next step.
    void NoteTouch(Collider& controller, Collider& trigger);
    // Reads the contacts of the step just simulated and queues their events. `listeners`
    // grows whenever the components that could hear a pair may have changed.
    void Collect(btDispatcher& dispatcher, uint64_t listeners);
    // The collider leaves the world; its overlaps end (with OnTriggerExit when `notify`).
    void Forget(const Collider& collider, bool notify);
    // Delivers the queued events (also those that callbacks cause meanwhile).
    void Dispatch();
    bool Dispatching() const { return dispatching_; }

private:
    using Key = std::pair<uint64_t, uint64_t>;  // the colliders' sequence numbers, smaller first
    enum class Kind { Enter, Stay, Exit, Contact };
    struct Pair {
        Ref<Collider> a, b;
        uint64_t id = 0;
        bool trigger = false;
        bool seen = false;
        bool entered[2] = {false, false};  // each side has heard OnTriggerEnter
        bool hearsStay = false;            // as of `listenersAt`
        uint64_t listenersAt = 0;          // 0: not looked at yet
    };
    struct Event {
        Kind kind;
        Key key;
        uint64_t pairId;
        Ref<Collider> a, b;
        Collision forA, forB;          // Contact only
        bool sides[2] = {true, true};  // Exit: only the sides that heard the enter
    };
    struct Observed {
        Collider* a;
        Collider* b;
        bool trigger;
        float depth;  // smallest distance of the contact's points, metres
        Vec3 point, normalOnB;
        Vec3 velocityA, velocityB;  // before the step, m/s
        bool awake;                 // either side moved in the step
    };

    static Key KeyOf(const Collider& a, const Collider& b);
    // The objects that hear about a collider's contacts: its own and its body's; returns
    // how many.
    static int Receivers(Collider& c, SceneObject* out[2]);
    bool HearsStay(Pair& pair) const;
    void Add(const Key& key, const Pair& pair);
    void Erase(const Key& key);
    void DropPartner(uint64_t of, uint64_t partner);
    // Queues the exits gathered in exits_, in key order (as they would come from a sorted
    // walk of the pairs), so that the order of callbacks does not depend on the hashing.
    void QueueExits();
    void Observe(const Observed& o);
    void EndStep();
    void Deliver(const Event& e);
    void Queue(Event e) { queue_.push_back(std::move(e)); }
    void QueueExit(const Key& key, const Pair& pair);
    bool Current(const Event& e) const;

    FlatPairMap<Pair> pairs_;
    // Each collider's partners, so that the pairs of a collider leaving the world are found
    // without a walk over all pairs.
    std::unordered_map<uint64_t, std::vector<uint64_t>> partners_;
    std::vector<std::pair<Key, Pair>> exits_;  // reused by EndStep and Forget
    std::vector<Key> forgotten_;               // reused by Forget
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> touches_;
    std::vector<Event> queue_;
    std::vector<Ref<Component>> hearers_;  // reused by Deliver
    uint64_t listeners_ = 0;
    uint64_t nextId_ = 1;
    bool dispatching_ = false;
};

}  // namespace hm
