#pragma once
// Trigger overlaps and first contacts between bodies, step by step, and their callbacks.
// Private to engine/physics.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/scene/Object.h"

namespace hm {

class Collider;

// Events are gathered for a whole step first and handed out afterwards, so that callbacks
// may switch objects off or destroy them: each event checks that both colliders still live
// (and that an overlap still stands) before it is delivered. A collider that leaves the
// world ends its overlaps at once with OnTriggerExit.
class ContactTracker {
public:
    // A capsule controller touched a trigger volume during a Move; counts for the next step.
    void NoteTouch(Collider& controller, Collider& trigger);
    // Reads the contacts of the step just simulated and queues their events.
    void Collect(btDispatcher& dispatcher);
    // The collider leaves the world; its overlaps end (with OnTriggerExit when `notify`).
    void Forget(const Collider& collider, bool notify);
    // Delivers the queued events (also those that callbacks cause meanwhile).
    void Dispatch();
    bool Dispatching() const { return dispatching_; }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    enum class Kind { Enter, Stay, Exit, Contact };
    struct Pair {
        Ref<Collider> a, b;
        uint64_t id = 0;
        bool trigger = false;
        bool seen = false;
        bool entered[2] = {false, false};  // each side has heard OnTriggerEnter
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
    };

    static Key KeyOf(const Collider& a, const Collider& b);
    void Observe(const Observed& o);
    void EndStep();
    void Deliver(const Event& e);
    void Queue(Event e) { queue_.push_back(std::move(e)); }
    void QueueExit(const Key& key, const Pair& pair);
    bool Current(const Event& e) const;

    std::map<Key, Pair> pairs_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> touches_;
    std::vector<Event> queue_;
    uint64_t nextId_ = 1;
    bool dispatching_ = false;
};

}  // namespace hm
