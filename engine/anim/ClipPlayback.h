#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBinding.h"

namespace hm {

class SceneObject;

// The playhead of one clip on one object: its time, the wrap at the ends, the events it
// passes and the sampling. A playhead that was just started or moved samples where it
// stands first (events exactly there included) and moves on from the next step.
class ClipPlayback {
public:
    enum class Result { Playing, Ended, Interrupted };

    void SetClip(std::shared_ptr<AnimationClip> clip);
    const std::shared_ptr<AnimationClip>& Clip() const { return clip_; }

    float Time() const { return time_; }
    // Whole passes of a looping clip since the last jump (the Animator's normalised time
    // counts them).
    int Loops() const { return loops_; }
    // A jump: no events between the old time and the new one.
    void Jump(float time);
    void Restart() { Jump(0); }

    // Moves the time on by `delta` clip seconds (negative plays backwards), fires the
    // events passed, once per pass of a loop, and samples. Ended: a `Once` clip reached its
    // end; its last frame was sampled and the time is back at 0. Interrupted: an event
    // returned `goOn` false; nothing after it ran.
    // `sample` false leaves the tracks unapplied (a cross-fade applies the blend itself).
    Result Step(SceneObject& root, float delta, WrapMode wrap, const std::function<bool()>& goOn,
                bool sample = true);
    // Moves the time on without events or sampling: the state a cross-fade leaves.
    void Advance(float delta, WrapMode wrap);
    // The clip bound to `root` (made on first use); needs a clip.
    ClipBinding& BindingFor(SceneObject& root);
    // Applies the tracks at the present time without moving or firing.
    void Sample(SceneObject& root);

private:
    std::shared_ptr<AnimationClip> clip_;
    std::optional<ClipBinding> binding_;
    float time_ = 0;
    int loops_ = 0;
    bool fresh_ = true;
};

}  // namespace hm
