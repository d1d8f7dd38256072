#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace hm {

class SceneObject;
class World;
class Collider;
struct Collision;
struct ControllerColliderHit;

// The hooks a component can override. The world calls a per-frame hook only on the
// components whose class overrides it, so a component without Update costs nothing per
// frame. Override hooks in the public section of the class (the world detects them by
// type when the component is added). Never call the base version of a hook.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookPreRender = 1u << 4,
    kHookPostRender = 1u << 5,
};
// Not a per-frame list but a hook bit too: the class hears OnTriggerStay (the physics
// skips the stays of sleeping overlaps that nobody hears).
constexpr uint32_t kHookTriggerStay = 1u << 16;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const Time& GetTime() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsBeingDestroyed() const { return destroying_; }
    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

    // Lifecycle hooks, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The object's Transform got another parent (or none).
    virtual void OnTransformParentChanged() {}
    // Physics callbacks (for trigger volumes, rigid bodies and capsule controllers).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    // Timed routines belong to their component: they end when its object is deactivated
    // or destroyed, and cannot start while it is inactive (an error line is logged).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Calls `fn` after `seconds` of scaled time (then every `repeatSeconds` if > 0).
    // Scheduled calls end with the component, not with deactivation.
    CallHandle CallLater(double seconds, std::function<void()> fn, double repeatSeconds = 0);
    void CancelCall(CallHandle handle);
    void CancelAllCalls();

    // Shortcuts to the owner's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    uint32_t Hooks() const { return hooks_; }
    // Lower runs first among components with per-frame hooks; equal orders keep the
    // order in which components were created.
    int ExecutionOrder() const { return executionOrder_; }
    uint64_t Sequence() const { return sequence_; }

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    uint32_t hooks_ = 0;
    int executionOrder_ = 0;
    uint64_t sequence_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool destroying_ = false;
    bool destroyed_ = false;  // OnDestroy has run
};

// Which per-frame hooks class T overrides.
template <class T>
constexpr uint32_t HooksOf() {
    uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), decltype(&Component::OnGUI)>)
        h |= kHookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnPreRender), decltype(&Component::OnPreRender)>)
        h |= kHookPreRender;
    if constexpr (!std::is_same_v<decltype(&T::OnPostRender), decltype(&Component::OnPostRender)>)
        h |= kHookPostRender;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
        h |= kHookTriggerStay;
    return h;
}

// A class may declare `static constexpr int kExecutionOrder = -100;` to run earlier.
template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; }) {
        return T::kExecutionOrder;
    } else {
        return 0;
    }
}

}  // namespace hm
