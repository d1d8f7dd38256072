/*
 * Moves a playhead through a clip. Step fires the events it passes and then samples the new time,
 * while Advance only moves the time. Jump marks the playhead as fresh, which makes the next Step
 * handle the events exactly at that time instead of moving. The binding is made on first use and
 * kept until another clip is set.
 */
#include "engine/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace hm {
namespace {

// A frame longer than this many passes of a looping clip fires the events of the last
// pass only: a stall must not turn into thousands of calls.
constexpr int kMaxPassesPerStep = 16;

}  // namespace

void ClipPlayback::SetClip(std::shared_ptr<AnimationClip> clip) {
    // Must compare before the move below. Setting the same clip again keeps its resolved targets
    // and just restarts it.
    if (clip != clip_) binding_.reset();
    clip_ = std::move(clip);
    Jump(0);
}

void ClipPlayback::Jump(float time) {
    const float length = clip_ ? clip_->Length() : 0.0f;
    time_ = std::clamp(time, 0.0f, length);
    loops_ = 0;
    fresh_ = true;
}

// Needs a clip. The root of the first call stays bound until the clip changes; a later call's root
// is not looked at.
ClipBinding& ClipPlayback::BindingFor(SceneObject& root) {
    if (!binding_) binding_.emplace(root, clip_);
    return *binding_;
}

void ClipPlayback::Sample(SceneObject& root) {
    if (clip_) BindingFor(root).Sample(time_);
}

void ClipPlayback::Advance(float delta, WrapMode wrap) {
    if (!clip_) return;
    // The next Step will not fire events at the time playback started from.
    fresh_ = false;
    const float length = clip_->Length();
    float t = time_ + delta;
    if (wrap == WrapMode::Loop && length > 0) {
        // floor also wraps backward play: with length 2, t = 5 gives 2 passes and 1, and t = -0.5
        // gives -1 and 1.5.
        const float passes = std::floor(t / length);
        loops_ += static_cast<int>(std::max(0.0f, passes));
        t -= passes * length;
    }
    time_ = std::clamp(t, 0.0f, length);
}

ClipPlayback::Result ClipPlayback::Step(SceneObject& root, float delta, WrapMode wrap,
                                        const std::function<bool()>& goOn, bool sample) {
    if (!clip_) return Result::Playing;
    ClipBinding& bound = BindingFor(root);
    // Stands in for the binding: samples only when asked to.
    struct Sampler {
        ClipBinding& binding;
        bool on;
        void Sample(float time) {
            if (on) binding.Sample(time);
        }
        bool FireEvents(float from, float to, bool includeFrom, const std::function<bool()>& go) {
            return binding.FireEvents(from, to, includeFrom, go);
        }
    } binding{bound, sample};
    const float length = clip_->Length();
    if (fresh_) {
        // Where it was started or moved to: sample there, with the events exactly there.
        fresh_ = false;
        // fresh_ is cleared before the events run, so a Jump made by one of them sets it again for
        // the next Step.
        if (!binding.FireEvents(time_, time_, true, goOn)) return Result::Interrupted;
        binding.Sample(time_);
        return Result::Playing;
    }
    if (delta == 0) {
        binding.Sample(time_);
        return Result::Playing;
    }
    if (length <= 0) {
        binding.Sample(0);
        if (wrap != WrapMode::Once) return Result::Playing;
        Jump(0);
        return Result::Ended;
    }
    const bool forward = delta > 0;
    const float end = forward ? length : 0.0f;    // where the playhead leaves the clip
    const float start = forward ? 0.0f : length;  // where a loop comes back in
    float from = time_;
    float to = time_ + delta;
    bool includeFrom = false;
    // Landing exactly on the end is not a wrap yet; the next moving step wraps.
    const auto beyond = [&](float t) { return forward ? t > end : t < end; };
    if (wrap == WrapMode::Loop) {
        int passes = 0;
        while (beyond(to)) {
            if (++passes > kMaxPassesPerStep) {
                // Sixteen passes have fired by now; the rest are cut to the last one. With length
                // 1, from 0 by 20.3, to is 4.3 here and becomes 0.3.
                to = start + std::fmod(to - start, forward ? length : -length);
                from = start;
                includeFrom = true;
                break;
            }
            if (!binding.FireEvents(from, end, includeFrom, goOn)) return Result::Interrupted;
            ++loops_;
            from = start;
            // Backward with length 2, from 0.5 by -1: to is -0.5, events fire down to 0, then to
            // becomes 1.5 and the span 2 to 1.5 follows.
            to -= forward ? length : -length;
            includeFrom = true;
        }
        if (!binding.FireEvents(from, to, includeFrom, goOn)) return Result::Interrupted;
        time_ = to;
        binding.Sample(time_);
        return Result::Playing;
    }
    const bool reachesEnd = forward ? to >= end : to <= end;
    // In the modes that stay at the end, further steps span end to end and fire nothing.
    if (reachesEnd) to = end;
    if (!binding.FireEvents(from, to, includeFrom, goOn)) return Result::Interrupted;
    time_ = to;
    binding.Sample(time_);
    if (reachesEnd && wrap == WrapMode::Once) {
        // The end was sampled just before, so the object keeps that pose while the playhead
        // rewinds.
        Jump(0);
        return Result::Ended;
    }
    return Result::Playing;
}

}  // namespace hm
