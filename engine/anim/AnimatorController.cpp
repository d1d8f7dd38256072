/*
 * Loads an animator controller from JSON and turns the names in it into indices that Animator uses
 * directly. The reflected records first take the file as written; Reader then links them into a
 * controller, parameters and states before the transitions that name them. An error does not stop
 * the linking, so one load can report several, but a single one makes FromJson answer null. In a
 * controller that is returned, transitions and conditions therefore hold valid indices, with -1
 * left only for a transition from any state.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"

namespace hm {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

// A name's position is its enum value, so the list must follow the enum's order and count its
// length. Specialisations like this must stand before the first use of the names.
template <>
struct EnumNames<ParameterType> {
    static constexpr const char* kNames[] = {"bool", "int", "float", "trigger"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 4;
};

// LinkCondition also indexes this list, to quote the mode in an error.
template <>
struct EnumNames<ConditionMode> {
    static constexpr const char* kNames[] = {"if",   "ifNot",  "greater",
                                             "less", "equals", "notEquals"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 6;
};

namespace {

// The file as written, read by the codec; FromJson then links names to indices.
struct ParameterRecord {
    std::string name;
    ParameterType type = ParameterType::Bool;
    // Kept as raw JSON because its valid form depends on the type; LinkParameter checks it and
    // takes null as left out.
    Json defaultValue;

    static void Reflect(TypeBuilder<ParameterRecord>& type) {
        type.Describe("A value that code sets and conditions test.")
            .FileRecord("Animator controllers");
        type.Field("name", &ParameterRecord::name, "The parameter's name (\"Run\")").Required();
        type.Field("type", &ParameterRecord::type, "bool, int, float or trigger").Required();
        type.Field("default", &ParameterRecord::defaultValue,
                   "Its first value: true/false for bools and triggers, a number otherwise");
    }
};
HM_REGISTER_TYPE_AS(ParameterRecord, "AnimatorParameter")

struct StateRecord {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    // Counts only when the file writes wrapMode. LinkState asks the JSON for that, since this
    // default cannot be told from a written "loop".
    WrapMode wrapMode = WrapMode::Loop;

    static void Reflect(TypeBuilder<StateRecord>& type) {
        type.Describe("A state of the machine: a clip it plays, or none to wait.")
            .FileRecord("Animator controllers");
        type.Field("name", &StateRecord::name, "The state's name (\"Idle\")").Required();
        type.Field("clip", &StateRecord::clip, "The clip it plays, by asset or written inline");
        type.Field("speed", &StateRecord::speed, "Multiplies the clip's time");
        type.Field("wrapMode", &StateRecord::wrapMode,
                   "loop or clampForever (once holds too); left out, the clip's, held at its end");
    }
};
HM_REGISTER_TYPE_AS(StateRecord, "AnimatorState")

struct ConditionRecord {
    std::string param;
    // This default serves bools and triggers; for numbers LinkCondition refuses a condition that
    // leaves the mode out.
    ConditionMode mode = ConditionMode::If;
    float value = 0;

    static void Reflect(TypeBuilder<ConditionRecord>& type) {
        type.Describe("A test of a parameter; a transition fires when all of its hold.")
            .FileRecord("Animator controllers");
        type.Field("param", &ConditionRecord::param, "The parameter tested").Required();
        type.Field("mode", &ConditionRecord::mode,
                   "if / ifNot (bools; if for triggers, the default), greater / less (ints, "
                   "floats), equals / notEquals (ints)");
        type.Field("value", &ConditionRecord::value, "The number compared with");
    }
};
HM_REGISTER_TYPE_AS(ConditionRecord, "AnimatorCondition")

struct TransitionRecord {
    // The word "any" is reserved: a state of that name could be a target but not be named as a
    // source.
    std::string from;
    std::string to;
    std::vector<ConditionRecord> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
    float duration = 0;

    static void Reflect(TypeBuilder<TransitionRecord>& type) {
        type.Describe("A way from one state to another: conditions, an exit time, or both.")
            .FileRecord("Animator controllers");
        type.Field("from", &TransitionRecord::from, "A state, or \"any\" for every state")
            .Required();
        type.Field("to", &TransitionRecord::to, "The state it goes to").Required();
        type.Field("conditions", &TransitionRecord::conditions, "All must hold");
        type.Field("hasExitTime", &TransitionRecord::hasExitTime,
                   "Wait for the source state's exit time");
        type.Field("exitTime", &TransitionRecord::exitTime,
                   "Normalised time of the source state (1: its end)");
        type.Field("duration", &TransitionRecord::duration,
                   "Seconds of cross-fade from the old state's pose to the new one (0: a cut)");
        type.Field("canTransitionToSelf", &TransitionRecord::canTransitionToSelf,
                   "From any state: may fire while already in the target");
    }
};
HM_REGISTER_TYPE_AS(TransitionRecord, "AnimatorTransition")

struct ControllerRecord {
    std::vector<ParameterRecord> parameters;
    std::vector<StateRecord> states;
    std::vector<TransitionRecord> transitions;
    std::string defaultState;

    static void Reflect(TypeBuilder<ControllerRecord>& type) {
        type.Describe("A state machine for Animator (data/anim/<name>.controller.json).")
            .FileRecord("Animator controllers", true);
        type.Field("parameters", &ControllerRecord::parameters, "The parameters code sets");
        type.Field("states", &ControllerRecord::states, "At least one state").Required();
        type.Field("transitions", &ControllerRecord::transitions, "The ways between states");
        type.Field("defaultState", &ControllerRecord::defaultState,
                   "The state it starts in; left out, the first");
    }
};
HM_REGISTER_TYPE_AS(ControllerRecord, "AnimatorController")

// Which modes make sense for a parameter type.
bool ModeFits(ParameterType type, ConditionMode mode) {
    // A trigger can be tested only as set, as firing is what clears it. Floats get no equality,
    // which Animator decides by rounding: 0.6 would equal 1.
    switch (type) {
        case ParameterType::Trigger:
            return mode == ConditionMode::If;
        case ParameterType::Bool:
            return mode == ConditionMode::If || mode == ConditionMode::IfNot;
        case ParameterType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case ParameterType::Int:
            return mode != ConditionMode::If && mode != ConditionMode::IfNot;
    }
    return false;
}

// Whether the document gives `key` in item i of `list` (fields whose absence means more
// than their default).
bool Has(const Json& item, const char* key) {
    return item.is_object() && item.contains(key);
}
const Json& ItemOf(const Json& doc, const char* list, size_t i) {
    // One shared null to refer to when there is no such item; Has answers false for it. The shape
    // is checked before indexing because the document is still as the file gave it.
    static const Json kNone;
    if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array() || i >= doc[list].size())
        return kNone;
    return doc[list][i];
}
std::string Item(const std::string& list, size_t i) {
    // Builds the place shown with an error; nested calls give "transitions[1].conditions[0]".
    return list + "[" + std::to_string(i) + "]";
}

std::shared_ptr<Asset> LoadController(const std::filesystem::path& file, LoadContext& ctx) {
    Json doc;
    if (!ReadJsonFile(file, doc, ctx)) return nullptr;
    return AnimatorController::FromJson(doc, ctx);
}

// Registers the loader during static initialisation, without a call from elsewhere; the constant
// exists only to run the lambda.
const bool kControllerLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AnimatorController)),
                              Resources::Loader{{".controller.json", ".json"}, &LoadController});
    return true;
}();

}  // namespace

// 32-bit FNV-1a over the name's bytes, with the multiplication wrapping at 32 bits. An empty name
// gives the start value 2166136261. Two names can share a hash, so the lookups here compare the
// names themselves.
uint32_t AnimatorController::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    // Unsigned, so that a byte above 127 is not sign-extended before the xor, whatever the
    // platform's char is.
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Linear search answering the first match, or -1. During a load it sees only what has been linked
// so far, which the duplicate check in LinkParameter relies on.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The steps of FromJson: each links one list of the file's records to the controller's
// indices, reporting at the record's place what does not fit.
class AnimatorController::Reader {
public:
    // Holds references only, so the document, the context and the controller must outlive it.
    Reader(const Json& doc, LoadContext& ctx, AnimatorController& c)
        : doc_(doc), ctx_(ctx), c_(c) {}

    void Parameters(const std::vector<ParameterRecord>& records) {
        for (size_t i = 0; i < records.size(); ++i)
            c_.parameters_.push_back(LinkParameter(records[i], i));
    }

    void States(const std::vector<StateRecord>& records) {
        // Reports a list that is there but empty; one left out is a matter for the field's
        // Required().
        if (Has(doc_, "states") && records.empty()) {
            RecordPlace at(ctx_, "", "AnimatorController", "states");
            ctx_.Error("a controller needs at least one state");
        }
        for (size_t i = 0; i < records.size(); ++i) c_.states_.push_back(LinkState(records[i], i));
    }

    void DefaultState(const std::string& name) {
        // Left out, the controller's initial value stands. A name that is written, even an empty
        // one, must match a state.
        if (!Has(doc_, "defaultState")) return;
        c_.defaultState_ = c_.FindState(name);
        if (c_.defaultState_ < 0) {
            RecordPlace at(ctx_, "", "AnimatorController", "defaultState");
            ctx_.Error("no state '" + name + "'");
            c_.defaultState_ = 0;
        }
    }

    void Transitions(const std::vector<TransitionRecord>& records) {
        for (size_t i = 0; i < records.size(); ++i)
            c_.transitions_.push_back(LinkTransition(records[i], i));
    }

private:
    AnimatorController::Parameter LinkParameter(const ParameterRecord& p, size_t i) {
        const std::string place = Item("parameters", i);
        AnimatorController::Parameter parameter;
        parameter.name = p.name;
        parameter.type = p.type;
        // The parameter is appended after this function returns, so the search meets only earlier
        // ones and the error lands on the second of a pair.
        if (c_.FindParameter(parameter.name) >= 0) {
            RecordPlace at(ctx_, place, "AnimatorParameter", "name");
            ctx_.Error("a second parameter '" + parameter.name + "'");
        }
        const Json& d = p.defaultValue;
        // True and false become 1 and 0, the form Animator keeps them in. A number for a bool, or
        // true for an int, is an error; null leaves the default alone.
        const bool flag = p.type == ParameterType::Bool || p.type == ParameterType::Trigger;
        if (d.is_boolean() && flag) {
            parameter.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
        } else if (d.is_number() && !flag) {
            RecordPlace at(ctx_, place, "AnimatorParameter", "default");
            // An int's default need not be whole: 2.5 is stored as it is, and GetInteger rounds it
            // to 3.
            ReadFiniteNumber(d, parameter.defaultValue, ctx_);
        } else if (!d.is_null()) {
            RecordPlace at(ctx_, place, "AnimatorParameter", "default");
            ctx_.Error("does not fit the parameter's type");
        }
        return parameter;
    }

    AnimatorController::State LinkState(const StateRecord& s, size_t i) {
        AnimatorController::State state;
        state.name = s.name;
        state.hash = StringToHash(state.name);
        state.clip = s.clip;
        if (c_.FindState(state.name) >= 0) {
            RecordPlace at(ctx_, Item("states", i), "AnimatorState", "name");
            ctx_.Error("a second state '" + state.name + "'");
        }
        // Held at its end rather than rewound: a state's pose stays until it is left.
        if (state.clip)
            state.wrap =
                state.clip->Wrap() == WrapMode::Loop ? WrapMode::Loop : WrapMode::ClampForever;
        // A written mode outranks the clip's. Once turns into ClampForever on both paths, so
        // neither a clip's own Once nor a written "once" reaches Animator.
        if (Has(ItemOf(doc_, "states", i), "wrapMode"))
            state.wrap = s.wrapMode == WrapMode::Once ? WrapMode::ClampForever : s.wrapMode;
        state.speed = s.speed;
        return state;
    }

    AnimatorController::Transition LinkTransition(const TransitionRecord& t, size_t i) {
        const std::string place = Item("transitions", i);
        AnimatorController::Transition tr;
        // -1 means any state, but a name that is not found gives -1 too. The test below therefore
        // looks at the text as well, and its error keeps such a transition out of a finished
        // controller.
        tr.from = t.from == "any" ? -1 : c_.FindState(t.from);
        if (t.from != "any" && tr.from < 0) {
            RecordPlace at(ctx_, place, "AnimatorTransition", "from");
            ctx_.Error("no state '" + t.from + "'");
        }
        tr.to = c_.FindState(t.to);
        if (tr.to < 0) {
            RecordPlace at(ctx_, place, "AnimatorTransition", "to");
            ctx_.Error("no state '" + t.to + "'");
        }
        tr.hasExitTime = t.hasExitTime;
        tr.exitTime = t.exitTime;
        tr.canTransitionToSelf = t.canTransitionToSelf;
        // A negative length counts as 0, which is a cut.
        tr.duration = std::max(0.0f, t.duration);
        // The record cannot show which fields were left out, so the JSON is passed along beside
        // it.
        const Json& written = ItemOf(doc_, "transitions", i);
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            // The conditional yields a temporary, a copy of the item or a null, which the
            // reference keeps alive to the end of the loop body.
            const Json& condWritten = Has(written, "conditions") &&
                                              written["conditions"].is_array() &&
                                              k < written["conditions"].size()
                                          ? written["conditions"][k]
                                          : Json();
            AnimatorController::Condition condition;
            // A condition that fails to link is not added; its error already makes the load fail.
            if (LinkCondition(t.conditions[k], condWritten, Item(place + ".conditions", k),
                              condition))
                tr.conditions.push_back(condition);
        }
        // Looks at the conditions in the file, not at those linked, so a condition that failed
        // above does not draw this second error.
        if (t.conditions.empty() && !tr.hasExitTime) {
            RecordPlace at(ctx_, place, "AnimatorTransition", "conditions");
            ctx_.Error("a transition needs conditions or an exit time, or it would fire at once");
        }
        return tr;
    }

    // False, with the one error, when the condition tests no parameter or does not fit its
    // type; `written` is its object as the file gives it (mode and value may be left out).
    bool LinkCondition(const ConditionRecord& j, const Json& written, const std::string& place,
                       AnimatorController::Condition& condition) {
        condition.parameter = c_.FindParameter(j.param);
        if (condition.parameter < 0) {
            RecordPlace at(ctx_, place, "AnimatorCondition", "param");
            ctx_.Error("no parameter '" + j.param + "'");
            return false;
        }
        const ParameterType type = c_.parameters_[static_cast<size_t>(condition.parameter)].type;
        condition.mode = j.mode;
        // Tested before the fit; otherwise the record's default If would be blamed as a mode the
        // file never gave.
        if (!Has(written, "mode") && type != ParameterType::Bool &&
            type != ParameterType::Trigger) {
            RecordPlace at(ctx_, place, "AnimatorCondition", "mode");
            ctx_.Error("an int or float condition needs a \"mode\" and a \"value\"");
            return false;
        }
        if (!ModeFits(type, condition.mode)) {
            RecordPlace at(ctx_, place, "AnimatorCondition", "mode");
            ctx_.Error(std::string("'") +
                       EnumNames<ConditionMode>::names[static_cast<int>(condition.mode)] +
                       "' does not fit the parameter's type");
            return false;
        }
        // If and IfNot ask only whether the value is zero, so a number written beside them is
        // ignored.
        const bool needsValue =
            condition.mode != ConditionMode::If && condition.mode != ConditionMode::IfNot;
        // 0 is a valid number to compare with, so a missing value shows only in the JSON, not in
        // the record's default.
        if (needsValue && !Has(written, "value")) {
            RecordPlace at(ctx_, place, "AnimatorCondition", "value");
            ctx_.Error("expected a number to compare with");
            return false;
        }
        if (needsValue) condition.threshold = j.value;
        return true;
    }

    const Json& doc_;
    LoadContext& ctx_;
    AnimatorController& c_;
};

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc,
                                                                 LoadContext& ctx) {
    // The context may already carry errors from before; only those added from here on count
    // against this controller.
    const size_t before = ctx.Errors().size();
    // The context belongs to the caller, so both settings are put back once the records are read.
    const bool recordsWere = ctx.recordsArePlaces, partialWere = ctx.keepPartialValues;
    ctx.recordsArePlaces = ctx.keepPartialValues = true;
    ControllerRecord data;
    ReadFileRecord(doc, data, ctx);
    ctx.recordsArePlaces = recordsWere;
    ctx.keepPartialValues = partialWere;
    // Stands after the settings are restored, so this way out leaves them as they were too.
    if (!doc.is_object()) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    Reader reader(doc, ctx, *c);
    // The order matters: the default state and the transitions look up states, and conditions look
    // up parameters. Linking transitions first would report their names as unknown.
    reader.Parameters(data.parameters);
    reader.States(data.states);
    reader.DefaultState(data.defaultState);
    reader.Transitions(data.transitions);
    if (ctx.Errors().size() != before) return nullptr;
    return c;
}

}  // namespace hm
