#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

// Runs an AnimatorController on this object: holds the parameters, plays the current
// state's clip and takes the first transition whose conditions hold, once per frame after
// Update (AfterUpdate phase, scaled time). A transition with a duration cross-fades: for
// that many seconds the old state goes on playing and the pose moves from its values to the
// new state's in proportion to the time gone (half-way at half the duration); without one
// it switches at once.
// A trigger stays set until a transition that tests it fires (it is then consumed) or
// ResetTrigger clears it.
// Freezing: StartPlayback() enters playback mode, in which the animator neither advances,
// nor transitions, nor fires events; the pose and the state stay as they are and parameters
// may still be set. StopPlayback() goes on from there. `speed` 0 freezes the clip too, but
// transitions still run. A disabled Animator does nothing and keeps its state.
class Animator : public Component {
public:
    // The asset in use; setting another one restarts from its default state.
    const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Parameters by name. A name the controller does not have, or of another type, is
    // reported once per name and ignored (the getters answer false / 0).
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    // Whether a trigger is set and waiting.
    bool IsTriggerSet(std::string_view name) const;

    // The current state; empty without a controller.
    const std::string& CurrentStateName() const;
    uint32_t CurrentStateHash() const;
    bool IsInState(std::string_view name) const;
    // Seconds into the current state's clip, and that over the clip's length.
    float CurrentStateTime() const;
    float CurrentStateNormalizedTime() const;

    // Goes to a state at once (at normalised time `normalizedTime`); false if no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0);

    // Whether a cross-fade from another state is under way.
    bool IsInTransition() const { return fadeFrom_ >= 0; }

    void StartPlayback();
    void StopPlayback();
    bool IsInPlayback() const { return playbackMode_; }
    // Multiplies scaled time for every state.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // One frame of `deltaTime` seconds of scaled time (the animation system).
    void Step(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

    static void Reflect(TypeBuilder<Animator>& type);

private:
    int Parameter(std::string_view name, AnimatorController::ParameterType type, bool report) const;
    void Reset();
    void Enter(int state, float normalizedTime);
    bool Holds(const AnimatorController::Transition& t) const;
    bool TryTransitions();
    ClipPlayback* Current();
    const ClipPlayback* Current() const;
    void ApplyFade();
    const std::vector<int>& TrackMap(int from, int to);

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1;

    std::shared_ptr<AnimatorController> running_;  // what values_ and state_ belong to
    std::vector<float> values_;                    // per parameter of running_
    int state_ = -1;
    // One playhead per state of running_, so that each binds its clip to this object once.
    std::vector<ClipPlayback> playbacks_;
    bool playbackMode_ = false;
    // The cross-fade: the state left, its length and the time gone, in animator seconds.
    int fadeFrom_ = -1;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    std::vector<Vec4> fromValues_, toValues_;
    // Per pair of states (from × count + to): for each track of the new state's clip the
    // matching track of the old one, or -1; then -2 and the old tracks without a match.
    std::unordered_map<uint32_t, std::vector<int>> trackMaps_;
    bool registered_ = false;
    uint64_t generation_ = 0;
    mutable std::vector<std::string> reported_;
};

}  // namespace hm
