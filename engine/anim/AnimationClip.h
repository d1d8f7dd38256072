#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/core/Json.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/TypeInfo.h"

namespace hm {

struct ModelAnimation;

// What a clip does when its time reaches the end (or 0, played backwards).
enum class WrapMode {
    Once,          // samples the last frame, stops and rewinds
    Loop,          // starts again from the beginning
    ClampForever,  // holds the last frame and goes on playing
};

template <>
struct EnumNames<WrapMode> {
    static constexpr const char* kNames[] = {"once", "loop", "clampForever"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

// A call at a time of a clip to a public operation of a component on the animated object
// (or of the object itself when no component is named).
struct AnimationEvent {
    float time = 0;         // clip seconds
    std::string component;  // as written; empty for the scene object
    std::string operation;
    Json arg;  // null when the operation takes none
    const TypeInfo* type = nullptr;
    const OperationInfo* op = nullptr;
    // Bound when the clip loads; empty when the argument names an object, which is bound
    // against the animated object's scene when the clip first plays there.
    OperationInfo::BoundCall call;
};

// Keyframed tracks and events, played by Animation and by the Animator's states. Loaded
// from data/anim/<name>.anim.json or written inline where a clip is expected.
class AnimationClip : public Asset {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Seconds: the "length" in data, else the time of the last key or event.
    float Length() const { return length_; }
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap) { wrap_ = wrap; }
    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }  // in time order
    // Where it was read from, for messages ("anim/gate.anim.json").
    const std::string& Source() const { return source_; }

    // Builds a clip from its JSON form. `name` serves when the data names none (an asset's
    // file name). Mistakes are reported through ctx (file and place); null if there were any.
    static std::shared_ptr<AnimationClip> FromJson(const Json& data, const std::string& name,
                                                   LoadContext& ctx);
    // A clip of an animation of a skinned model: its joints' position, orientation and
    // scale tracks, by the joints' paths below the model's top node.
    static std::shared_ptr<AnimationClip> FromModelAnimation(const ModelAnimation& animation,
                                                             WrapMode wrap);

private:
    static std::vector<AnimationTrack> TracksOf(const ModelAnimation& animation);

    std::string name_;
    std::string source_;
    float length_ = 0;
    WrapMode wrap_ = WrapMode::Once;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

// A clip in a field: {"asset": "anim/gate"} for a clip file, or the clip written inline
// as an object (then it needs a "name").
template <>
struct FieldCodec<std::shared_ptr<AnimationClip>> {
    static std::string TypeName() { return "animation clip"; }
    static bool Read(const Json& v, std::shared_ptr<AnimationClip>& out, LoadContext& ctx);
    static Json Write(const std::shared_ptr<AnimationClip>& clip);
};

}  // namespace hm
