#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>

#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"

namespace hm {
namespace {

// How many numbers a reflected field of this kind animates, 0 when it cannot be animated.
int WidthOfField(const std::string& typeName, bool& step) {
    step = typeName == "bool" || typeName == "int";
    if (typeName == "float" || typeName == "bool" || typeName == "int") return 1;
    if (typeName == "vector2") return 2;
    if (typeName == "vector3") return 3;
    if (typeName == "vector4" || typeName == "colour") return 4;
    return 0;
}

// ".x" / ".r" and so on: which number of the property.
int ElementIndex(const std::string& suffix) {
    static const char* const kNames[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    for (int i = 0; i < 8; ++i) {
        if (suffix == kNames[i]) return i % 4;
    }
    return -1;
}

bool ReadKeyValue(const Json& v, int width, Vec4& out, LoadContext& ctx) {
    if (width == 1 && v.is_boolean()) {
        out = Vec4(v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
        return true;
    }
    if (width == 1 && v.is_number()) {
        out = Vec4(v.get<float>(), 0, 0, 0);
        return true;
    }
    if (width == 1) {
        ctx.Error("expected a number or true/false, found " + JsonKindName(v));
        return false;
    }
    static const char* const kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    float values[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, values, width, ctx, kShapes[width])) return false;
    out = Vec4(values[0], values[1], values[2], values[3]);
    return true;
}

bool ReadProperty(const Json& t, AnimationTrack& track, LoadContext& ctx) {
    if (!t.contains("property") || !t["property"].is_string()) {
        LoadPlace place(ctx.field, ctx.field + ".property");
        ctx.Error("a track needs a \"property\"");
        return false;
    }
    LoadPlace place(ctx.field, ctx.field + ".property");
    track.propertyName = t["property"].get<std::string>();
    const size_t dot = track.propertyName.find('.');
    const std::string base = track.propertyName.substr(0, dot);
    std::string suffix = dot == std::string::npos ? "" : track.propertyName.substr(dot + 1);
    if (t.contains("component")) {
        if (!t["component"].is_string()) {
            ctx.Error("\"component\" must be a type name");
            return false;
        }
        const std::string typeName = t["component"].get<std::string>();
        track.componentType = TypeRegistry::Get().Find(typeName);
        if (!track.componentType || !track.componentType->isComponent) {
            ctx.Error("unknown component type '" + typeName + "'");
            return false;
        }
        if (base == "enabled") {
            track.property = TrackProperty::Enabled;
            track.width = 1;
            track.step = true;
        } else if (base == "material") {
            // "material._Color" or "material._Color.a": a colour of the renderer's material.
            const TypeInfo* renderer = TypeRegistry::Get().Find("MeshRenderer");
            if (!renderer || !track.componentType->IsA(*renderer)) {
                ctx.Error("'material' tracks animate a MeshRenderer, not a " + typeName);
                return false;
            }
            const size_t part = suffix.find('.');
            track.materialProperty = suffix.substr(0, part);
            suffix = part == std::string::npos ? "" : suffix.substr(part + 1);
            if (track.materialProperty.empty()) {
                ctx.Error("expected \"material.<colour name>\", such as \"material._Color\"");
                return false;
            }
            track.property = TrackProperty::MaterialColor;
            track.width = 4;
        } else {
            track.field = track.componentType->FindField(base);
            if (!track.field) {
                ctx.Error(typeName + " has no field '" + base + "'");
                return false;
            }
            track.property = TrackProperty::Field;
            track.width = WidthOfField(track.field->typeName, track.step);
            if (track.width == 0) {
                ctx.Error("field '" + base + "' of " + typeName + " (" + track.field->typeName +
                          ") cannot be animated");
                return false;
            }
        }
    } else if (base == "position" || base == "rotation" || base == "scale") {
        track.property = base == "position"   ? TrackProperty::Position
                         : base == "rotation" ? TrackProperty::Rotation
                                              : TrackProperty::Scale;
        track.width = 3;
    } else if (base == "active") {
        track.property = TrackProperty::Active;
        track.width = 1;
        track.step = true;
    } else {
        ctx.Error(
            "unknown property '" + track.propertyName +
            "'; expected position, rotation, scale, active, or a \"component\" and its field");
        return false;
    }
    if (!suffix.empty()) {
        track.element = ElementIndex(suffix);
        if (track.width == 1 || track.element < 0 || track.element >= track.width) {
            ctx.Error("'" + track.propertyName + "' names no part of the property");
            return false;
        }
    }
    return true;
}

bool ReadTrack(const Json& t, AnimationTrack& track, LoadContext& ctx) {
    if (!t.is_object()) {
        ctx.Error("expected a track object, found " + JsonKindName(t));
        return false;
    }
    const size_t before = ctx.Errors().size();
    for (const auto& [key, value] : t.items()) {
        if (key != "path" && key != "property" && key != "component" && key != "keys" &&
            key != "interpolation") {
            LoadPlace place(ctx.field, ctx.field + "." + key);
            ctx.Error("unknown key of a track");
        }
    }
    if (t.contains("path")) {
        LoadPlace place(ctx.field, ctx.field + ".path");
        FieldCodec<std::string>::Read(t["path"], track.path, ctx);
    }
    const bool propertyOk = ReadProperty(t, track, ctx);
    if (t.contains("interpolation")) {
        LoadPlace place(ctx.field, ctx.field + ".interpolation");
        const Json& mode = t["interpolation"];
        if (mode == "step") {
            track.step = true;
        } else if (mode != "linear") {
            ctx.Error("expected \"linear\" or \"step\"");
        }
    }
    LoadPlace keysPlace(ctx.field, ctx.field + ".keys");
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
        ctx.Error("a track needs at least one key {\"time\": seconds, \"value\": ...}");
        return false;
    }
    if (!propertyOk) return false;
    const int width = track.element >= 0 ? 1 : track.width;
    const Json& keys = t["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
        LoadPlace place(ctx.field, ctx.field + "[" + std::to_string(i) + "]");
        const Json& k = keys[i];
        if (!k.is_object() || !k.contains("time") || !k["time"].is_number() ||
            !k.contains("value")) {
            ctx.Error("expected {\"time\": seconds, \"value\": ...}");
            continue;
        }
        AnimationKey key;
        key.time = k["time"].get<float>();
        if (key.time < 0 || (!track.keys.empty() && key.time < track.keys.back().time)) {
            ctx.Error("key times must be 0 or more and in order");
            continue;
        }
        LoadPlace valuePlace(ctx.field, ctx.field + ".value");
        if (ReadKeyValue(k["value"], width, key.value, ctx)) track.keys.push_back(key);
    }
    return ctx.Errors().size() == before;
}

bool ReadEvent(const Json& e, AnimationEvent& event, LoadContext& ctx) {
    if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("call") ||
        !e["call"].is_string()) {
        ctx.Error("expected {\"time\": seconds, \"component\": type, \"call\": operation}");
        return false;
    }
    for (const auto& [key, value] : e.items()) {
        if (key != "time" && key != "component" && key != "call" && key != "arg") {
            LoadPlace place(ctx.field, ctx.field + "." + key);
            ctx.Error("unknown key of an event");
            return false;
        }
    }
    event.time = e["time"].get<float>();
    if (event.time < 0) {
        ctx.Error("an event's time must be 0 or more");
        return false;
    }
    event.operation = e["call"].get<std::string>();
    if (e.contains("component")) {
        if (!e["component"].is_string()) {
            ctx.Error("\"component\" must be a type name");
            return false;
        }
        event.component = e["component"].get<std::string>();
    }
    const std::string typeName = event.component.empty() ? "SceneObject" : event.component;
    event.type = TypeRegistry::Get().Find(typeName);
    if (!event.type) {
        ctx.Error("unknown component type '" + typeName + "'");
        return false;
    }
    event.op = event.type->FindOperation(event.operation);
    if (!event.op) {
        ctx.Error("'" + typeName + "' has no operation '" + event.operation + "'");
        return false;
    }
    if (e.contains("arg")) event.arg = e["arg"];
    // An object named by the argument is looked for where the clip plays, unless the clip
    // is read as part of a scene, which can resolve it now.
    const bool namesObject = event.arg.is_object() && event.arg.contains("object");
    if (namesObject && !ctx.resolveObject) return true;
    LoadPlace place(ctx.field, ctx.field + ".arg");
    event.call = event.op->bind(event.arg.is_null() ? nullptr : &event.arg, ctx);
    return static_cast<bool>(event.call);
}

std::shared_ptr<Asset> LoadClipAsset(const std::filesystem::path& file, LoadContext& ctx) {
    Json doc;
    if (!ReadJsonFile(file, doc, ctx)) return nullptr;
    // "gate.anim.json" is the clip "gate".
    std::string name = file.stem().string();
    if (name.size() > 5 && name.ends_with(".anim")) name.resize(name.size() - 5);
    return AnimationClip::FromJson(doc, name, ctx);
}

const bool kClipLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AnimationClip)),
                              Resources::Loader{{".anim.json", ".json"}, &LoadClipAsset});
    return true;
}();

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& data, const std::string& name,
                                                       LoadContext& ctx) {
    if (!data.is_object()) {
        ctx.Error("expected a clip object {\"tracks\": [...], \"events\": [...]}, found " +
                  JsonKindName(data));
        return nullptr;
    }
    const size_t before = ctx.Errors().size();
    auto clip = std::make_shared<AnimationClip>();
    clip->source_ = ctx.file;
    const std::string here = ctx.field;
    auto at = [&](const std::string& key) { return here.empty() ? key : here + "." + key; };
    for (const auto& [key, value] : data.items()) {
        if (key != "name" && key != "length" && key != "wrapMode" && key != "tracks" &&
            key != "events") {
            LoadPlace place(ctx.field, at(key));
            ctx.Error("unknown key of a clip");
        }
    }
    clip->name_ = name;
    if (data.contains("name")) {
        LoadPlace place(ctx.field, at("name"));
        FieldCodec<std::string>::Read(data["name"], clip->name_, ctx);
    }
    if (clip->name_.empty()) {
        LoadPlace place(ctx.field, at("name"));
        ctx.Error("a clip written inline needs a \"name\"");
    }
    if (data.contains("wrapMode")) {
        LoadPlace place(ctx.field, at("wrapMode"));
        FieldCodec<WrapMode>::Read(data["wrapMode"], clip->wrap_, ctx);
    }
    float end = 0;
    if (data.contains("tracks")) {
        const Json& tracks = data["tracks"];
        if (!tracks.is_array()) {
            LoadPlace place(ctx.field, at("tracks"));
            ctx.Error("expected an array of tracks");
        }
        for (size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
            LoadPlace place(ctx.field, at("tracks[" + std::to_string(i) + "]"));
            AnimationTrack track;
            if (ReadTrack(tracks[i], track, ctx)) {
                end = std::max(end, track.keys.back().time);
                clip->tracks_.push_back(std::move(track));
            }
        }
    }
    if (data.contains("events")) {
        const Json& events = data["events"];
        if (!events.is_array()) {
            LoadPlace place(ctx.field, at("events"));
            ctx.Error("expected an array of events");
        }
        for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
            LoadPlace place(ctx.field, at("events[" + std::to_string(i) + "]"));
            AnimationEvent event;
            if (ReadEvent(events[i], event, ctx)) {
                end = std::max(end, event.time);
                clip->events_.push_back(std::move(event));
            }
        }
        std::stable_sort(
            clip->events_.begin(), clip->events_.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip->length_ = end;
    if (data.contains("length")) {
        LoadPlace place(ctx.field, at("length"));
        if (!data["length"].is_number() || data["length"].get<float>() < 0) {
            ctx.Error("expected the clip's length in seconds");
        } else {
            clip->length_ = data["length"].get<float>();
        }
    }
    if (ctx.Errors().size() != before) return nullptr;
    return clip;
}

bool FieldCodec<std::shared_ptr<AnimationClip>>::Read(const Json& v,
                                                      std::shared_ptr<AnimationClip>& out,
                                                      LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (v.is_object() && v.contains("asset")) {
        if (v.size() != 1) {
            ctx.Error("a clip asset reference is {\"asset\": \"anim/name\"} alone");
            return false;
        }
        if (!v["asset"].is_string()) {
            ctx.Error("expected {\"asset\": \"anim/name\"}");
            return false;
        }
        if (!ctx.resources) {
            ctx.Error("assets cannot be loaded here");
            return false;
        }
        Status why;
        auto clip = ctx.resources->Load<AnimationClip>(v["asset"].get<std::string>(), &why);
        if (!clip) {
            ctx.Error(why.Text());
            return false;
        }
        out = std::move(clip);
        return true;
    }
    if (!v.is_object()) {
        ctx.Error("expected {\"asset\": \"anim/name\"}, a clip object or null, found " +
                  JsonKindName(v));
        return false;
    }
    auto clip = AnimationClip::FromJson(v, "", ctx);
    if (!clip) return false;
    out = std::move(clip);
    return true;
}

Json FieldCodec<std::shared_ptr<AnimationClip>>::Write(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) return nullptr;
    if (!clip->AssetPath().empty()) return Json{{"asset", clip->AssetPath()}};
    return Json{{"name", clip->Name()}};
}

}  // namespace hm
