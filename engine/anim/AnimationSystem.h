#pragma once
#include <vector>

#include "engine/scene/WorldSystem.h"

namespace hm {

class World;
class Animation;
class Animator;

// Steps every enabled Animation and Animator on an active object once per frame, after
// Update and the frame's routines, with the frame's scaled time. Installed into every
// world (order 500); components find it as the world's service.
class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}

    void AfterUpdate() override;

    void Add(Animation& animation);
    void Remove(Animation& animation);
    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    World& world_;
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
    bool stepping_ = false;
};

}  // namespace hm
