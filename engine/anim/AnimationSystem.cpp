/*
 * Keeps raw pointers to the enabled animation components and steps them once a frame, plain
 * animations before animators. Components add and remove themselves, possibly while a step is
 * running, so removal blanks the slot while stepping_ is set and the blanks are swept after both
 * loops. The system does not own the components: each must be removed before it is destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/host/SystemInstaller.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

const bool kInstaller = RegisterSystemInstaller(500, "animation", [](AppContext& context) {
    context.world.AddSystem(std::make_unique<AnimationSystem>(context.world));
});

// Removal during a pass leaves a hole, filled in after it, so that the pass never skips
// or repeats a component.
template <class T>
void Forget(std::vector<T*>& list, T* item, bool stepping) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    if (stepping) {
        *it = nullptr;
    } else {
        list.erase(it);
    }
}

}  // namespace

void AnimationSystem::AfterUpdate() {
    const float dt = world_.GetTime().DeltaTime();
    stepping_ = true;
    // Indices, not iterators: a step may append to the list and reallocate it. The size is read
    // anew, so the newcomer is still reached.
    for (size_t i = 0; i < animations_.size(); ++i) {
        if (Animation* a = animations_[i]) a->Step(dt);
    }
    for (size_t i = 0; i < animators_.size(); ++i) {
        if (Animator* a = animators_[i]) a->Step(dt);
    }
    stepping_ = false;
    std::erase(animations_, nullptr);
    std::erase(animators_, nullptr);
}

void AnimationSystem::Add(Animation& animation) {
    // A component listed twice would advance twice a frame.
    if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end()) {
        animations_.push_back(&animation);
    }
}

void AnimationSystem::Remove(Animation& animation) {
    Forget(animations_, &animation, stepping_);
}

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
}

void AnimationSystem::Remove(Animator& animator) {
    Forget(animators_, &animator, stepping_);
}

}  // namespace hm
