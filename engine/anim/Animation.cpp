/*
 * Plays named keyframe clips on a scene object. The JSON codecs fill a shared set of clips plus a
 * default name, and SyncStates turns the clips into playable states the first time something needs
 * them. Play, Stop and Rewind change those states, while Step moves the playing one forward in
 * time. Changes that affect playback raise generation_, which is how a Step already under way
 * notices them. OnEnable registers the component with the AnimationSystem, if the world has one,
 * and Step does nothing while it is unregistered.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Animation)

namespace {

bool HasClipNamed(const std::vector<std::shared_ptr<AnimationClip>>& clips,
                  const std::string& name) {
    return std::any_of(clips.begin(), clips.end(),
                       [&](const auto& c) { return c && c->Name() == name; });
}

}  // namespace

// Replaces out.clips only when the whole array is good, so a failed read leaves the old set as it
// was. A bad entry does not end the loop, so one load reports the errors of later entries too.
// Names must be unique because states are looked up by name.
bool FieldCodec<AnimationClipSet>::Read(const Json& v, AnimationClipSet& out, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.Error(
            "expected an array of clips ({\"asset\": \"anim/name\"} or clip objects), found " +
            JsonKindName(v));
        return false;
    }
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        LoadPlace place(ctx.field, ctx.field + "[" + std::to_string(i) + "]");
        std::shared_ptr<AnimationClip> clip;
        if (!FieldCodec<std::shared_ptr<AnimationClip>>::Read(v[i], clip, ctx)) {
            ok = false;
            continue;
        }
        if (!clip) {
            ctx.Error("expected a clip, found null");
            ok = false;
            continue;
        }
        if (HasClipNamed(clips, clip->Name())) {
            ctx.Error("a second clip named '" + clip->Name() + "'");
            ok = false;
            continue;
        }
        clips.push_back(std::move(clip));
    }
    // Catches a default name that was read before the clips and could not be checked then. An
    // empty array with a default name set fails here as well.
    if (ok && !out.defaultName.empty() && !HasClipNamed(clips, out.defaultName)) {
        ctx.Error("the default clip '" + out.defaultName + "' is not among these clips");
        ok = false;
    }
    if (ok) out.clips = std::move(clips);
    return ok;
}

Json FieldCodec<AnimationClipSet>::Write(const AnimationClipSet& set) {
    Json a = Json::array();
    for (const auto& c : set.clips)
        a.push_back(FieldCodec<std::shared_ptr<AnimationClip>>::Write(c));
    return a;
}

// Needs out.set to point at the clip set. Null clears the default, a string names a clip, and
// anything else is read as a clip, which joins the set unless one of that name is already there.
bool FieldCodec<AnimationDefaultClip>::Read(const Json& v, AnimationDefaultClip& out,
                                            LoadContext& ctx) {
    AnimationClipSet& set = *out.set;
    if (v.is_null()) {
        set.defaultName.clear();
        return true;
    }
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        // The clips may come after this field; then they check the name.
        if (!set.clips.empty() && !HasClipNamed(set.clips, name)) {
            ctx.Error("no clip '" + name + "' among the clips");
            return false;
        }
        set.defaultName = name;
        return true;
    }
    std::shared_ptr<AnimationClip> clip;
    if (!FieldCodec<std::shared_ptr<AnimationClip>>::Read(v, clip, ctx)) return false;
    if (!HasClipNamed(set.clips, clip->Name())) set.clips.push_back(clip);
    set.defaultName = clip->Name();
    return true;
}

Json FieldCodec<AnimationDefaultClip>::Write(const AnimationDefaultClip& clip) {
    // Null is what Read takes as "no default", so an unset default survives a round trip.
    if (!clip.set || clip.set->defaultName.empty()) return nullptr;
    return clip.set->defaultName;
}

void Animation::Reflect(TypeBuilder<Animation>& type) {
    type.Describe("Named keyframed clips played on this object and its children.");
    type.Field("clips", &Animation::clips_, "The clips, by asset or written inline");
    type.Field("clip", &Animation::clip_, "The default clip, by name (or a clip asset)");
    type.Field("playAutomatically", &Animation::playAutomatically_,
               "Play the default clip whenever the component is enabled");
    type.Property("isPlaying", [](const Animation& a) { return a.IsPlaying(); });
    type.Property(
        "playing",
        [](const Animation& a) {
            for (const auto& s : a.States()) {
                if (s->IsPlaying()) return s->Name();
            }
            return std::string();
        },
        "The clip playing, or empty");
    type.OperationFn(
        "Play", [](Animation& a) { a.Play(); }, "Plays the default clip");
    type.OperationFn<std::string>(
        "PlayClip", [](Animation& a, const std::string& name) { a.Play(name); },
        "Plays the clip of that name");
    type.OperationFn(
        "Stop", [](Animation& a) { a.Stop(); }, "Stops every clip");
    type.OperationFn(
        "Rewind", [](Animation& a) { a.Rewind(); }, "Every clip back to its start");
}

Animation::Animation() {
    // The "clip" field has no storage of its own: it edits the default name inside clips_, so this
    // pointer must be set before that field is read.
    clip_.set = &clips_;
}

Animation::~Animation() {
    // OnDisable clears registered_, so this acts only when the component is destroyed while still
    // registered.
    if (registered_) {
        if (auto* system = GetWorld().TryService<AnimationSystem>()) system->Remove(*this);
    }
}

// syncedClips_ counts the clips already handled, so repeated calls add only the new tail: with 3
// clips and 2 synced, one state is made. Null clips are counted but get no state, so indices in
// states_ and clips may differ.
void Animation::SyncStates() {
    for (; syncedClips_ < clips_.clips.size(); ++syncedClips_) {
        const auto& clip = clips_.clips[syncedClips_];
        if (clip) states_.push_back(std::make_unique<AnimationState>(clip->Name(), clip));
    }
}

AnimationState* Animation::Find(std::string_view name) {
    SyncStates();
    for (auto& s : states_) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

AnimationState* Animation::State(std::string_view name) {
    return Find(name);
}

const AnimationState* Animation::State(std::string_view name) const {
    // The lookup may create missing states, hence the cast.
    return const_cast<Animation*>(this)->Find(name);
}

std::shared_ptr<AnimationClip> Animation::Clip() const {
    // Without a default name the first clip stands in. A default name that matches no state gives
    // null, not the first clip.
    if (clips_.defaultName.empty()) return clips_.clips.empty() ? nullptr : clips_.clips.front();
    const AnimationState* s = State(clips_.defaultName);
    return s ? s->Clip() : nullptr;
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) {
        clips_.defaultName.clear();
        return;
    }
    SyncStates();
    // Matches the clip itself, not its name, and takes the state's name, since a clip may be added
    // under another one: after AddClip(walk, "stroll"), SetClip(walk) makes "stroll" the default.
    const auto it = std::find_if(states_.begin(), states_.end(),
                                 [&](const auto& s) { return s->Clip() == clip; });
    if (it != states_.end()) {
        clips_.defaultName = (*it)->Name();
        return;
    }
    AddClip(clip);
    clips_.defaultName = clip->Name();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return;
    SyncStates();
    if (name.empty()) name = clip->Name();
    // A name in use keeps its state object, so pointers to it stay valid, but playback stops and
    // the clip is swapped. The wrap mode is read before clip is moved from.
    if (AnimationState* existing = Find(name)) {
        existing->playing_ = false;
        existing->wrap_ = clip->Wrap();
        existing->playback_.SetClip(std::move(clip));
        ++generation_;
        return;
    }
    clips_.clips.push_back(clip);
    // Marks the new clip as synced, or SyncStates would make a second state for it. The SyncStates
    // call above ensures this jump skips no earlier clip.
    syncedClips_ = clips_.clips.size();
    states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
}

// Leaves only this state playing and rewinds those it stops. A state that is already playing
// carries on from where it is.
void Animation::Begin(AnimationState& state) {
    for (auto& s : states_) {
        if (s.get() != &state && s->playing_) {
            s->playing_ = false;
            s->playback_.Restart();
        }
    }
    if (!state.playing_) {
        state.playback_.Restart();
        state.playing_ = true;
    }
    ++generation_;
}

bool Animation::Play() {
    SyncStates();
    if (!clips_.defaultName.empty()) return Play(clips_.defaultName);
    if (states_.empty()) return false;
    return Play(states_.front()->Name());
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = Find(name);
    if (!state || !IsActiveAndEnabled()) return false;
    Begin(*state);
    return true;
}

void Animation::Stop() {
    SyncStates();
    for (auto& s : states_) {
        s->playing_ = false;
        s->playback_.Restart();
    }
    ++generation_;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->playing_ = false;
        s->playback_.Restart();
        ++generation_;
    }
}

bool Animation::IsPlaying() const {
    // No sync is needed: a clip without a state cannot be playing.
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = State(name);
    return s && s->playing_;
}

// Leaves the playing flags alone, so a playing clip goes on from its start.
void Animation::Rewind() {
    SyncStates();
    for (auto& s : states_) s->playback_.Restart();
    ++generation_;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->playback_.Restart();
        ++generation_;
    }
}

void Animation::Sample() {
    for (auto& s : states_) {
        if (s->playing_) s->playback_.Sample(Owner());
    }
}

void Animation::Step(float deltaTime) {
    // The size and registered_ are read again on each pass, and states are reached by index, so
    // the loop tolerates states being added or the component being disabled during a step.
    for (size_t i = 0; i < states_.size() && registered_; ++i) {
        AnimationState& s = *states_[i];
        if (!s.playing_) continue;
        // One reference captured: the function holds it without allocating.
        struct Watch {
            const Animation* self;
            uint64_t generation;
            const AnimationState* state;
        } const watch{this, generation_, &s};
        // Turns false once playback has changed under the running step: if generation was 4 and a
        // Play call makes it 5, the step belongs to an outdated request.
        const auto goOn = [&watch] {
            return watch.self->generation_ == watch.generation && watch.self->registered_ &&
                   watch.state->playing_;
        };
        // Speed scales the time passed: 0.02 s at speed 2 advances the clip by 0.04 s. An ended
        // state only loses its flag here; Begin rewinds it when it is next played.
        if (s.playback_.Step(Owner(), deltaTime * s.speed_, s.wrap_, goOn) ==
            ClipPlayback::Result::Ended) {
            s.playing_ = false;
        }
    }
}

void Animation::OnEnable() {
    SyncStates();
    if (auto* system = GetWorld().TryService<AnimationSystem>()) {
        system->Add(*this);
        registered_ = true;
    }
    if (playAutomatically_) Play();
}

void Animation::OnDisable() {
    // Stopping also raises generation_, and clearing registered_ ends the loop of a Step in
    // progress.
    Stop();
    if (registered_) {
        if (auto* system = GetWorld().TryService<AnimationSystem>()) system->Remove(*this);
        registered_ = false;
    }
}

}  // namespace hm
