#pragma once

namespace hm {

// A subsystem that takes part in the frame loop of a world (physics, animation, audio,
// rendering, UI). The world calls its phases in the order of the loop; a system fills
// in only what it needs.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    // Once per physics step, after FixedUpdate and the routines waiting for the step:
    // simulate and report contacts.
    virtual void FixedStep() {}
    // After the physics steps, before Start and Update (pointer events of the UI).
    virtual void BeforeUpdate() {}
    // After Update and the frame's routines (animation).
    virtual void AfterUpdate() {}
    // After LateUpdate (audio listener).
    virtual void AfterLateUpdate() {}
    // Cameras and UI; OnGUI of components follows.
    virtual void Render() {}
    // After OnGUI: draw immediate-mode labels, capture screenshots, present.
    virtual void Present() {}
    // After the end-of-frame routines and the deferred destructions.
    virtual void EndFrame() {}
};

}  // namespace hm
