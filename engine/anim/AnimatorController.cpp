#include "engine/anim/AnimatorController.h"

#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"

namespace hm {
namespace {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

bool ParseType(const std::string& s, ParameterType& out) {
    static const std::pair<const char*, ParameterType> kTypes[] = {
        {"bool", ParameterType::Bool},
        {"int", ParameterType::Int},
        {"float", ParameterType::Float},
        {"trigger", ParameterType::Trigger}};
    for (const auto& [name, type] : kTypes) {
        if (s == name) {
            out = type;
            return true;
        }
    }
    return false;
}

bool ParseMode(const std::string& s, ConditionMode& out) {
    static const std::pair<const char*, ConditionMode> kModes[] = {
        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals}};
    for (const auto& [name, mode] : kModes) {
        if (s == name) {
            out = mode;
            return true;
        }
    }
    return false;
}

// Which modes make sense for a parameter type.
bool ModeFits(ParameterType type, ConditionMode mode) {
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

void CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const char* what,
               LoadContext& ctx) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            LoadPlace place(ctx.field, ctx.field + "." + key);
            ctx.Error(std::string("unknown key of ") + what);
        }
    }
}

std::shared_ptr<Asset> LoadController(const std::filesystem::path& file, LoadContext& ctx) {
    Json doc;
    if (!ReadJsonFile(file, doc, ctx)) return nullptr;
    return AnimatorController::FromJson(doc, ctx);
}

const bool kControllerLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AnimatorController)),
                              Resources::Loader{{".controller.json", ".json"}, &LoadController});
    return true;
}();

}  // namespace

uint32_t AnimatorController::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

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

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc,
                                                                 LoadContext& ctx) {
    const size_t before = ctx.Errors().size();
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array() ||
        doc["states"].empty()) {
        ctx.Error(
            "a controller is {\"parameters\": [...], \"states\": [...], \"transitions\": [...]}"
            " with at least one state");
        return nullptr;
    }
    CheckKeys(doc, {"parameters", "states", "transitions", "defaultState"}, "a controller", ctx);
    auto c = std::make_shared<AnimatorController>();

    const Json empty = Json::array();
    const Json& params = doc.contains("parameters") ? doc["parameters"] : empty;
    if (!params.is_array()) ctx.Error("parameters: expected an array");
    for (size_t i = 0; params.is_array() && i < params.size(); ++i) {
        LoadPlace place(ctx.field, "parameters[" + std::to_string(i) + "]");
        const Json& p = params[i];
        Parameter parameter;
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
            !p.contains("type") || !p["type"].is_string() ||
            !ParseType(p["type"].get<std::string>(), parameter.type)) {
            ctx.Error(
                "expected {\"name\": ..., \"type\": \"bool\" | \"int\" | \"float\" | \"trigger\"}");
            continue;
        }
        CheckKeys(p, {"name", "type", "default"}, "a parameter", ctx);
        parameter.name = p["name"].get<std::string>();
        if (c->FindParameter(parameter.name) >= 0)
            ctx.Error("a second parameter '" + parameter.name + "'");
        if (p.contains("default")) {
            const Json& d = p["default"];
            if (d.is_boolean() && (parameter.type == ParameterType::Bool ||
                                   parameter.type == ParameterType::Trigger)) {
                parameter.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            } else if (d.is_number() && (parameter.type == ParameterType::Int ||
                                         parameter.type == ParameterType::Float)) {
                parameter.defaultValue = d.get<float>();
            } else {
                ctx.Error("the default does not fit the parameter's type");
            }
        }
        c->parameters_.push_back(std::move(parameter));
    }

    const Json& states = doc["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        LoadPlace place(ctx.field, "states[" + std::to_string(i) + "]");
        const Json& s = states[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            ctx.Error("a state needs a \"name\"");
            continue;
        }
        CheckKeys(s, {"name", "clip", "speed", "wrapMode"}, "a state", ctx);
        State state;
        state.name = s["name"].get<std::string>();
        state.hash = StringToHash(state.name);
        if (c->FindState(state.name) >= 0) ctx.Error("a second state '" + state.name + "'");
        if (s.contains("clip")) {
            LoadPlace clipPlace(ctx.field, ctx.field + ".clip");
            FieldCodec<std::shared_ptr<AnimationClip>>::Read(s["clip"], state.clip, ctx);
        }
        // Held at its end rather than rewound: a state's pose stays until it is left.
        if (state.clip)
            state.wrap =
                state.clip->Wrap() == WrapMode::Loop ? WrapMode::Loop : WrapMode::ClampForever;
        if (s.contains("wrapMode")) {
            LoadPlace wrapPlace(ctx.field, ctx.field + ".wrapMode");
            if (FieldCodec<WrapMode>::Read(s["wrapMode"], state.wrap, ctx) &&
                state.wrap == WrapMode::Once) {
                state.wrap = WrapMode::ClampForever;
            }
        }
        if (s.contains("speed")) {
            LoadPlace speedPlace(ctx.field, ctx.field + ".speed");
            FieldCodec<float>::Read(s["speed"], state.speed, ctx);
        }
        c->states_.push_back(std::move(state));
    }

    if (doc.contains("defaultState")) {
        LoadPlace place(ctx.field, "defaultState");
        const Json& d = doc["defaultState"];
        c->defaultState_ = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
        if (c->defaultState_ < 0) {
            ctx.Error("expected the name of a state");
            c->defaultState_ = 0;
        }
    }

    const Json& transitions = doc.contains("transitions") ? doc["transitions"] : empty;
    if (!transitions.is_array()) ctx.Error("transitions: expected an array");
    for (size_t i = 0; transitions.is_array() && i < transitions.size(); ++i) {
        LoadPlace place(ctx.field, "transitions[" + std::to_string(i) + "]");
        const Json& t = transitions[i];
        if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
            !t["to"].is_string()) {
            ctx.Error("a transition needs \"from\" (a state or \"any\") and \"to\"");
            continue;
        }
        CheckKeys(t, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"},
                  "a transition", ctx);
        Transition tr;
        const std::string from = t["from"].get<std::string>();
        tr.from = from == "any" ? -1 : c->FindState(from);
        if (from != "any" && tr.from < 0) ctx.Error("no state '" + from + "'");
        tr.to = c->FindState(t["to"].get<std::string>());
        if (tr.to < 0) ctx.Error("no state '" + t["to"].get<std::string>() + "'");
        if (t.contains("hasExitTime"))
            FieldCodec<bool>::Read(t["hasExitTime"], tr.hasExitTime, ctx);
        if (t.contains("exitTime")) FieldCodec<float>::Read(t["exitTime"], tr.exitTime, ctx);
        if (t.contains("canTransitionToSelf")) {
            FieldCodec<bool>::Read(t["canTransitionToSelf"], tr.canTransitionToSelf, ctx);
        }
        const Json& conditions = t.contains("conditions") ? t["conditions"] : empty;
        if (!conditions.is_array()) ctx.Error("conditions: expected an array");
        for (size_t k = 0; conditions.is_array() && k < conditions.size(); ++k) {
            LoadPlace cond(ctx.field, ctx.field + ".conditions[" + std::to_string(k) + "]");
            const Json& j = conditions[k];
            if (!j.is_object() || !j.contains("param") || !j["param"].is_string()) {
                ctx.Error("a condition needs a \"param\"");
                continue;
            }
            CheckKeys(j, {"param", "mode", "value"}, "a condition", ctx);
            Condition condition;
            condition.parameter = c->FindParameter(j["param"].get<std::string>());
            if (condition.parameter < 0) {
                ctx.Error("no parameter '" + j["param"].get<std::string>() + "'");
                continue;
            }
            const ParameterType type =
                c->parameters_[static_cast<size_t>(condition.parameter)].type;
            if (j.contains("mode") && (!j["mode"].is_string() ||
                                       !ParseMode(j["mode"].get<std::string>(), condition.mode))) {
                ctx.Error("mode: expected if, ifNot, greater, less, equals or notEquals");
                continue;
            }
            if (!j.contains("mode") && type != ParameterType::Bool &&
                type != ParameterType::Trigger) {
                ctx.Error("an int or float condition needs a \"mode\" and a \"value\"");
                continue;
            }
            if (!ModeFits(type, condition.mode)) {
                ctx.Error("mode '" + j.value("mode", std::string("if")) +
                          "' does not fit the parameter's type");
                continue;
            }
            const bool needsValue =
                condition.mode != ConditionMode::If && condition.mode != ConditionMode::IfNot;
            if (needsValue && (!j.contains("value") || !j["value"].is_number())) {
                ctx.Error("expected a number \"value\" to compare with");
                continue;
            }
            if (needsValue) condition.threshold = j["value"].get<float>();
            tr.conditions.push_back(condition);
        }
        if (conditions.empty() && !tr.hasExitTime) {
            ctx.Error("a transition needs conditions or an exit time, or it would fire at once");
        }
        c->transitions_.push_back(std::move(tr));
    }
    if (ctx.Errors().size() != before) return nullptr;
    return c;
}

}  // namespace hm
