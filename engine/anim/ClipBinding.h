#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Object.h"

namespace hm {

class SceneObject;
class Component;

// A clip bound to the object it animates: each track's target found by its path (and
// component), each event's receiver and argument. Targets are looked up again when they
// were destroyed or not there yet; a track whose target is missing is skipped with one
// log line.
class ClipBinding {
public:
    ClipBinding(SceneObject& root, std::shared_ptr<const AnimationClip> clip);

    // Applies every track's value at `time` (clip seconds).
    void Sample(float time);
    // Every track's value at `time`, one per track, without applying them (for blending).
    void Evaluate(float time, std::vector<Vec4>& values) const;
    // Applies `value` to track `index`'s target.
    void ApplyTrack(size_t index, Vec4 value);
    // Calls the events between `from` (excluded unless `includeFrom`) and `to` (included),
    // in the order the playhead meets them: from > to is a span played backwards.
    // Stops early, returning false, as soon as `goOn` answers false after a call (the
    // event stopped or restarted the animation, or destroyed its object).
    bool FireEvents(float from, float to, bool includeFrom, const std::function<bool()>& goOn);

    const AnimationClip& Clip() const { return *clip_; }

private:
    struct Target {
        Ref<SceneObject> object;
        Ref<Component> component;
        bool reported = false;
    };
    struct BoundEvent {
        OperationInfo::BoundCall call;
        bool bound = false;
        bool reported = false;
    };
    SceneObject* Resolve(const AnimationTrack& track, Target& target);
    void Apply(const AnimationTrack& track, Target& target, Vec4 value);
    bool Bind(size_t index);
    void Report(bool& reported, const std::string& what) const;

    Ref<SceneObject> root_;
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_;  // one per track
    std::vector<BoundEvent> events_;
};

}  // namespace hm
