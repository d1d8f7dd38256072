#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Json.h"
#include "engine/data/Asset.h"

namespace hm {

class Resources;

// A state machine for Animator, from data/anim/<name>.controller.json: parameters, states
// that each play a clip, and transitions with conditions on the parameters. Shared by
// every Animator that uses it; the running state lives in each Animator.
class AnimatorController : public Asset {
public:
    enum class ParameterType { Bool, Int, Float, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct State {
        std::string name;
        uint32_t hash = 0;                    // StringToHash(name)
        std::shared_ptr<AnimationClip> clip;  // may be empty: the state only waits
        float speed = 1;
        WrapMode wrap = WrapMode::Loop;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = -1;
        std::vector<Condition> conditions;  // all must hold
        bool hasExitTime = false;
        float exitTime = 1;                // normalised time of the source state
        bool canTransitionToSelf = false;  // for transitions from any state
        float duration = 0;                // seconds of cross-fade; 0 switches at once
    };

    // Reads the document; every mistake goes to ctx, naming the file and place.
    static std::shared_ptr<AnimatorController> FromJson(const Json& document, LoadContext& ctx);

    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<State>& States() const { return states_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    int DefaultState() const { return defaultState_; }
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // FNV-1a of the name: stable across runs, for comparing states without strings.
    static uint32_t StringToHash(std::string_view name);

private:
    class Reader;

    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;
};

}  // namespace hm
