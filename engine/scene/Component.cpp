/*
 * Forwards a component's requests to the object that owns it and, through that object, to its
 * world. The owner pointer is null until the component is attached, so none of these methods may
 * be called from a constructor. Routines and delayed calls are filed with the world's scheduler
 * under the component's own address.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace hm {

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
World& Component::GetWorld() const {
    return owner_->GetWorld();
}
const Time& Component::GetTime() const {
    return owner_->GetWorld().GetTime();
}
const std::string& Component::Name() const {
    return owner_->Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World& world = GetWorld();
    if (enabled) {
        // Before Awake or on an inactive object only the flag changes.
        if (awoken_ && !live_ && !destroying_ && owner_->ActiveInHierarchy())
            world.EnableComponent(*this);
    } else if (live_) {
        world.DisableComponent(*this);
    }
}

// An empty handle comes back on refusal, but also when the routine ended before its first wait.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->ActiveInHierarchy() || destroying_) {
        Log::Error("Routine couldn't be started because the game object '" + owner_->Name() +
                   "' is inactive!");
        return {};
    }
    return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().Routines().Stop(handle);
}
void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return GetWorld().Routines().IsRunning(handle);
}

// Unlike StartRoutine this has no activity check. Negative seconds count as 0, and even then fn
// waits for a frame pass.
CallHandle Component::CallLater(double seconds, std::function<void()> fn, double repeatSeconds) {
    return GetWorld().Routines().ScheduleCall(this, seconds, std::move(fn), repeatSeconds);
}

void Component::CancelCall(CallHandle handle) {
    GetWorld().Routines().CancelCall(handle);
}
void Component::CancelAllCalls() {
    GetWorld().Routines().CancelCalls(this);
}

}  // namespace hm
