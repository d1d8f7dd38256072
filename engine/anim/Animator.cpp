/*
 * Drives a controller's state machine for one object and poses it each frame. Setters write
 * parameters into values_, which the next Step reads: the current clip advances, a running
 * cross-fade is mixed, then at most one transition fires and the new state shows in the same
 * frame. Whatever is indexed by state or parameter belongs to running_; when controller_ differs,
 * Reset rebuilds it before use. Clip events can call back into this object in the middle of a
 * step, so generation_ and registered_ tell Step whether the state it was working on is still
 * current.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Animator)

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

namespace {

const char* TypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Describe("Runs an animator controller: parameters, states and transitions.");
    // A value written through the member pointer bypasses SetController; comparing running_ with
    // controller_ before use catches it.
    type.Field("controller", &Animator::controller_, "The state machine (anim/<name>.controller)");
    type.Field("speed", &Animator::speed_, "Multiplies scaled time for every state");
    type.Property(
        "state", [](const Animator& a) { return a.CurrentStateName(); }, "The current state");
    type.Property(
        "playback", [](const Animator& a) { return a.IsInPlayback(); }, "In playback mode: frozen");
    type.OperationFn<std::string>(
        "SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); },
        "Sets a trigger parameter");
    type.OperationFn<std::string>(
        "ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); },
        "Clears a trigger parameter");
    type.OperationFn<std::string>(
        "Play", [](Animator& a, const std::string& n) { a.Play(n); },
        "Goes to the state of that name");
    type.OperationFn(
        "StartPlayback", [](Animator& a) { a.StartPlayback(); }, "Freezes the animator");
    type.OperationFn(
        "StopPlayback", [](Animator& a) { a.StopPlayback(); }, "Lets it run again");
}

Animator::~Animator() {
    // Covers destruction without a prior OnDisable, which would leave the system a dangling
    // pointer.
    if (registered_) {
        if (auto* system = GetWorld().TryService<AnimationSystem>()) system->Remove(*this);
    }
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    Reset();
}

void Animator::Reset() {
    // From here the indices in values_, playbacks_ and state_ refer to this controller, kept alive
    // by running_ even when controller_ is swapped.
    running_ = controller_;
    fadeFrom_ = -1;
    // The keys depend on the state count and the contents on the clips, so no map outlives a
    // change of controller.
    trackMaps_.clear();
    values_.clear();
    playbacks_.clear();
    state_ = -1;
    if (!running_) return;
    // Same order as the controller's parameters, so a parameter's index is also its place in
    // values_.
    for (const auto& p : running_->Parameters()) values_.push_back(p.defaultValue);
    playbacks_.resize(running_->States().size());
    for (size_t i = 0; i < playbacks_.size(); ++i)
        playbacks_[i].SetClip(running_->States()[i].clip);
    Enter(running_->DefaultState(), 0);
}

// Makes a state current with its playhead at a fraction of the clip: 0.5 of a 2 s clip jumps to 1
// s. The state must be a valid index into running_. Nothing is posed here; that is left to a step.
// A fade under way is dropped.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    fadeFrom_ = -1;
    const auto& s = running_->States()[static_cast<size_t>(state)];
    playbacks_[static_cast<size_t>(state)].Jump(normalizedTime *
                                                (s.clip ? s.clip->Length() : 0.0f));
    // Counts re-entering the same state too, which comparing state_ would miss.
    ++generation_;
}

void Animator::Awake() {
    if (running_ != controller_) Reset();
}

void Animator::OnEnable() {
    // Without a change of controller, enabling again resumes the state, playhead and parameters
    // that OnDisable left.
    if (running_ != controller_) Reset();
    if (auto* system = GetWorld().TryService<AnimationSystem>()) {
        system->Add(*this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        if (auto* system = GetWorld().TryService<AnimationSystem>()) system->Remove(*this);
        registered_ = false;
    }
}

// Index of the parameter with this name and type, or -1. It is looked up in controller_, since the
// const getters may ask before Reset has run; the setters reset first, so for them the index fits
// values_.
int Animator::Parameter(std::string_view name, ParameterType type, bool report) const {
    const auto& controller = running_ == controller_ ? running_ : controller_;
    const int index = controller ? controller->FindParameter(name) : -1;
    const bool fits =
        index >= 0 && controller->Parameters()[static_cast<size_t>(index)].type == type;
    if (fits) return index;
    if (report && controller) {
        // Type and name form the key together: asking for "Run" as a bool and later as an int
        // warns once for each.
        const std::string key = std::string(TypeName(type)) + " " + std::string(name);
        if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
            reported_.push_back(key);
            const std::string& file = controller->AssetPath();
            Log::Warning("Animator on '" + Owner().Path() + "': no " + TypeName(type) +
                         " parameter '" + std::string(name) + "'" +
                         (file.empty() ? "" : " in " + file));
        }
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (running_ != controller_) Reset();
    const int i = Parameter(name, ParameterType::Bool, true);
    if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (running_ != controller_) Reset();
    const int i = Parameter(name, ParameterType::Int, true);
    // Held as a float, exact for whole numbers up to 16,777,216 either side of zero; GetInteger
    // rounds back.
    if (i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::SetFloat(std::string_view name, float value) {
    if (running_ != controller_) Reset();
    const int i = Parameter(name, ParameterType::Float, true);
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (running_ != controller_) Reset();
    const int i = Parameter(name, ParameterType::Trigger, true);
    if (i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (running_ != controller_) Reset();
    const int i = Parameter(name, ParameterType::Trigger, true);
    if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Float, true);
    if (i < 0) return 0;
    // A const getter cannot Reset, so until the new controller starts it answers the default the
    // parameter will begin with.
    if (running_ != controller_)
        return controller_->Parameters()[static_cast<size_t>(i)].defaultValue;
    return values_[static_cast<size_t>(i)];
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Bool, true);
    if (i < 0) return false;
    if (running_ != controller_)
        return controller_->Parameters()[static_cast<size_t>(i)].defaultValue != 0;
    return values_[static_cast<size_t>(i)] != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Int, true);
    if (i < 0) return 0;
    const float v = running_ != controller_
                        ? controller_->Parameters()[static_cast<size_t>(i)].defaultValue
                        : values_[static_cast<size_t>(i)];
    return static_cast<int>(std::lround(v));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Trigger, true);
    // While a new controller waits for its Reset, values_ still belongs to the old one and must
    // not be read with this index.
    return i >= 0 && running_ == controller_ && values_[static_cast<size_t>(i)] != 0;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string kNone;
    if (!running_ || state_ < 0) return kNone;
    return running_->States()[static_cast<size_t>(state_)].name;
}

uint32_t Animator::CurrentStateHash() const {
    if (!running_ || state_ < 0) return 0;
    return running_->States()[static_cast<size_t>(state_)].hash;
}

bool Animator::IsInState(std::string_view name) const {
    // The index test keeps an empty name from matching the lack of a state, whose name is empty as
    // well.
    return CurrentStateName() == name && state_ >= 0;
}

float Animator::CurrentStateNormalizedTime() const {
    const ClipPlayback* playback = Current();
    if (!playback) return 0;
    const auto& clip = playback->Clip();
    // No clip, or one of no length, counts as finished, so an exit time of 1 or less passes at
    // once.
    if (!clip || clip->Length() <= 0) return 1;
    // Grows past 1 as loops add up: Loops() at 2 and the playhead 0.5 s into a 2 s clip give 2.25.
    return playback->Loops() + playback->Time() / clip->Length();
}

float Animator::CurrentStateTime() const {
    const ClipPlayback* playback = Current();
    return playback ? playback->Time() : 0.0f;
}

ClipPlayback* Animator::Current() {
    return running_ && state_ >= 0 ? &playbacks_[static_cast<size_t>(state_)] : nullptr;
}

const ClipPlayback* Animator::Current() const {
    return const_cast<Animator*>(this)->Current();
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (running_ != controller_) Reset();
    const int s = running_ ? running_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + Owner().Path() + "': no state '" + std::string(stateName) +
                     "'");
        return false;
    }
    // Called from a clip event, this raises generation_ and so tells the step under way to stop.
    Enter(s, normalizedTime);
    return true;
}

void Animator::StartPlayback() {
    playbackMode_ = true;
}
void Animator::StopPlayback() {
    playbackMode_ = false;
}

// Exit time and conditions must all hold; without conditions the exit time alone decides. It is
// measured on the current state, also for transitions from any state.
bool Animator::Holds(const AnimatorController::Transition& t) const {
    if (t.hasExitTime && CurrentStateNormalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Ints are kept as floats, so both sides are rounded first: 2.6 and 3 count as
                // equal.
                ok = std::lround(v) == std::lround(c.threshold);
                break;
            case ConditionMode::NotEquals:
                ok = std::lround(v) != std::lround(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Fires the first transition that holds, in the controller's order, and then stops, so a chain of
// transitions that all hold moves one state per frame.
bool Animator::TryTransitions() {
    const auto& transitions = running_->Transitions();
    // Transitions from any state are tried first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // Without this, a condition that stays true would restart the target every frame.
            if (t.from == -1 && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!Holds(t)) continue;
            // Triggers are consumed only once the whole transition holds; one that fails on
            // another condition leaves them set for a later frame.
            for (const auto& c : t.conditions) {
                const auto& p = running_->Parameters()[static_cast<size_t>(c.parameter)];
                if (p.type == ParameterType::Trigger) values_[static_cast<size_t>(c.parameter)] = 0;
            }
            const int from = state_;
            Enter(t.to, 0);
            // Set up after Enter, which clears fadeFrom_. A state has a single playhead, so a
            // transition to itself cannot fade and cuts instead. If a fade was already running,
            // its older state is dropped and the new fade starts from the state being left.
            if (t.duration > 0 && from >= 0 && from != t.to) {
                fadeFrom_ = from;
                fadeDuration_ = t.duration;
                fadeElapsed_ = 0;
            }
            return true;
        }
    }
    return false;
}

namespace {

// Compares what two tracks drive, not how: their keys and their step and cubic flags may differ.
bool SameTarget(const AnimationTrack& a, const AnimationTrack& b) {
    return a.property == b.property && a.element == b.element && a.path == b.path &&
           a.componentType == b.componentType && a.field == b.field &&
           a.materialProperty == b.materialProperty;
}

}  // namespace

// Built once per ordered pair of states, both of which need a clip. Old tracks A, B, C and new
// tracks A, C, D give 0, 2, -1, -2, 1: D has no partner, and after the -2 comes B, which only the
// old clip moves. The reference stays valid until Reset clears the maps.
const std::vector<int>& Animator::TrackMap(int from, int to) {
    // With three states, going from 1 to 2 gives 1 × 3 + 2 = 5; no other pair does, because to is
    // below the count.
    const uint32_t key = static_cast<uint32_t>(from) * static_cast<uint32_t>(playbacks_.size()) +
                         static_cast<uint32_t>(to);
    auto it = trackMaps_.find(key);
    if (it != trackMaps_.end()) return it->second;
    const auto& a = playbacks_[static_cast<size_t>(from)].Clip()->Tracks();
    const auto& b = playbacks_[static_cast<size_t>(to)].Clip()->Tracks();
    std::vector<int> map(b.size(), -1);
    std::vector<bool> matched(a.size(), false);
    for (size_t i = 0; i < b.size(); ++i) {
        // Clips of one model list their joints in one order: try the same place first.
        if (i < a.size() && SameTarget(a[i], b[i])) {
            map[i] = static_cast<int>(i);
        } else {
            for (size_t j = 0; j < a.size(); ++j) {
                if (SameTarget(a[j], b[i])) {
                    map[i] = static_cast<int>(j);
                    break;
                }
            }
        }
        if (map[i] >= 0) matched[static_cast<size_t>(map[i])] = true;
    }
    map.push_back(-2);
    for (size_t j = 0; j < a.size(); ++j)
        if (!matched[j]) map.push_back(static_cast<int>(j));
    return trackMaps_.emplace(key, std::move(map)).first->second;
}

void Animator::ApplyFade() {
    ClipPlayback& to = playbacks_[static_cast<size_t>(state_)];
    ClipPlayback& from = playbacks_[static_cast<size_t>(fadeFrom_)];
    // The fade is over, or one side has no clip to mix: the new state is shown in full. This also
    // keeps a zero duration out of the division below.
    if (!to.Clip() || !from.Clip() || fadeElapsed_ >= fadeDuration_) {
        fadeFrom_ = -1;
        if (to.Clip()) to.Sample(Owner());
        return;
    }
    // 0.1 s into a 0.4 s fade gives 0.25: three quarters old pose, one quarter new.
    const float weight = fadeElapsed_ / fadeDuration_;
    ClipBinding& toBinding = to.BindingFor(Owner());
    ClipBinding& fromBinding = from.BindingFor(Owner());
    toBinding.Evaluate(to.Time(), toValues_);
    fromBinding.Evaluate(from.Time(), fromValues_);
    const std::vector<int>& map = TrackMap(fadeFrom_, state_);
    const auto& tracks = to.Clip()->Tracks();
    size_t i = 0;
    for (; i < tracks.size(); ++i) {
        const int j = map[i];
        const Vec4 v =
            j >= 0 ? tracks[i].Blend(fromValues_[static_cast<size_t>(j)], toValues_[i], weight)
                   : toValues_[i];
        toBinding.ApplyTrack(i, v);
    }
    // What only the old state moves holds its pose until the fade ends.
    for (++i; i < map.size(); ++i) {
        // The loop began one past the -2 marker, so each entry here is an index into the old
        // clip's tracks.
        const size_t j = static_cast<size_t>(map[i]);
        fromBinding.ApplyTrack(j, fromValues_[j]);
    }
}

void Animator::Step(float deltaTime) {
    if (running_ != controller_) Reset();
    if (!running_ || state_ < 0 || playbackMode_) return;
    const auto& state = running_->States()[static_cast<size_t>(state_)];
    // Taken before the clip runs, because its events may call Play or SetController, or disable
    // this component.
    const uint64_t generation = generation_;
    const auto goOn = [this, generation] { return generation_ == generation && registered_; };
    // During a fade the clip's own step is told not to pose the object; ApplyFade writes the mixed
    // pose instead.
    const bool fading = fadeFrom_ >= 0;
    const auto result =
        Current()->Step(Owner(), deltaTime * speed_ * state.speed, state.wrap, goOn, !fading);
    // Going on would fade or test transitions for a state that is no longer current, or for a
    // disabled animator.
    if (result == ClipPlayback::Result::Interrupted || !registered_) return;
    if (fading && fadeFrom_ >= 0) {
        const auto& left = running_->States()[static_cast<size_t>(fadeFrom_)];
        playbacks_[static_cast<size_t>(fadeFrom_)].Advance(deltaTime * speed_ * left.speed,
                                                           left.wrap);
        // Neither state's own speed counts here: with speed_ at 2, a 0.4 s fade takes 0.2 s of
        // scaled time.
        fadeElapsed_ += deltaTime * speed_;
        ApplyFade();
    }
    if (TryTransitions()) {
        // The new state shows its first frame now (a cross-fade's: the old pose).
        const auto& next = running_->States()[static_cast<size_t>(state_)];
        // Read afresh, since entering the state raised the counter and the earlier value would
        // look like an interruption.
        const uint64_t entered = generation_;
        const bool fade = fadeFrom_ >= 0;
        Current()->Step(
            Owner(), 0, next.wrap,
            [this, entered] { return generation_ == entered && registered_; }, !fade);
        // Checked again because that call may itself have led to another state.
        if (fade && fadeFrom_ >= 0 && generation_ == entered) ApplyFade();
    }
}

}  // namespace hm
