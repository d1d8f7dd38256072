#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

// The clips of an Animation as they are read from data, with the name of the default clip
// so that the two fields check each other whichever comes first in the file.
struct AnimationClipSet {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::string defaultName;
};
// The "clip" field: the default clip by name (one of "clips") or as a clip asset.
struct AnimationDefaultClip {
    AnimationClipSet* set = nullptr;
};

template <>
struct FieldCodec<AnimationClipSet> {
    static std::string TypeName() { return "array of animation clips"; }
    static bool Read(const Json& v, AnimationClipSet& out, LoadContext& ctx);
    static Json Write(const AnimationClipSet& set);
};
template <>
struct FieldCodec<AnimationDefaultClip> {
    static std::string TypeName() { return "clip name"; }
    static bool Read(const Json& v, AnimationDefaultClip& out, LoadContext& ctx);
    static Json Write(const AnimationDefaultClip& clip);
};

// Named clips played on this object and its children. Clips advance in scaled time and
// are sampled after Update (AfterUpdate phase), so a clip started in Update shows its
// first frame in the same frame.
// - Play() plays the default clip (the first clip when none is named), Play(name) a named
//   one; either stops the others and starts from the beginning, unless that clip is
//   already playing (then it goes on; Rewind restarts it).
// - Stop() stops everything, Stop(name) one clip, and rewinds; the pose stays as last
//   sampled.
// - Disabling the component or deactivating its object stops every clip; enabling it
//   again plays the default clip only with playAutomatically (then at every enable).
// - Play on a component that is not active and enabled does nothing and answers false.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    bool Play();
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Back to time 0 (every clip, or one), playing or not.
    void Rewind();
    void Rewind(std::string_view name);
    // Samples every playing clip at its present time, now.
    void Sample();

    // Null when no clip has that name.
    AnimationState* State(std::string_view name);
    const AnimationState* State(std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& States() const { return states_; }

    // The default clip. Setting one that is not among the clips adds it under its name.
    std::shared_ptr<AnimationClip> Clip() const;
    void SetClip(std::shared_ptr<AnimationClip> clip);
    // Adds (or replaces) a clip under `name`, or its own name when empty.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    int ClipCount() const { return static_cast<int>(states_.size()); }
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }

    // Moves every playing clip on by `deltaTime` seconds of scaled time (the animation system).
    void Step(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Animation>& type);

private:
    void SyncStates();
    AnimationState* Find(std::string_view name);
    void Begin(AnimationState& state);

    AnimationClipSet clips_;
    AnimationDefaultClip clip_;
    bool playAutomatically_ = true;

    std::vector<std::unique_ptr<AnimationState>> states_;
    size_t syncedClips_ = 0;   // how many entries of clips_ have states
    uint64_t generation_ = 0;  // grows at every Play, Stop and Rewind: events check it
    bool registered_ = false;
};

}  // namespace hm
