/*
 * Turns JSON into field values, object references, event lists and whole records, and back again.
 * Readers report problems to the LoadContext, whose field path follows the value being read so
 * that messages can name it. A record's keys are looked up in its TypeInfo and handed to each
 * field's read function; LoadRecordAsset does this for a whole file. An event entry is resolved in
 * steps, object, component, operation, then argument, and its texts are kept beside the finished
 * call so that the list can be written out without its targets.
 */
#include "engine/data/FieldCodec.h"

#include <algorithm>
#include <optional>

#include "engine/data/JsonFile.h"
#include "engine/scene/World.h"

namespace hm {

std::string JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

std::string JsonNumberText(const Json& value) {
    return value.dump();
}

// Fills out only after every element has passed, so a failed read leaves the caller's value as it
// was. count may be at most 4, the size of the local buffer.
bool ReadFloats(const Json& v, float* out, int count, LoadContext& ctx, const char* what) {
    if (!v.is_array() || v.size() != static_cast<size_t>(count)) {
        ctx.Error(std::string("expected ") + what + ", found " + JsonKindName(v) +
                  (v.is_array() ? " of " + std::to_string(v.size()) : ""));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) {
            ctx.Error(std::string("expected ") + what + " of numbers");
            return false;
        }
    }
    float values[4];
    for (int i = 0; i < count; ++i) {
        if (!ReadFiniteNumber(v[static_cast<size_t>(i)], values[i], ctx)) return false;
    }
    std::copy(values, values + count, out);
    return true;
}

bool FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext& ctx) {
    // [r, g, b] takes alpha 1.
    if (v.is_array() && v.size() == 3) {
        float rgb[3];
        if (!ReadFloats(v, rgb, 3, ctx, "[r, g, b, a]")) return false;
        out = Color{rgb[0], rgb[1], rgb[2], 1};
        return true;
    }
    // Arrays of any length other than 3 or 4 also end up here and get the error from ReadFloats.
    float rgba[4];
    if (!ReadFloats(v, rgba, 4, ctx, "[r, g, b, a]")) return false;
    out = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// Takes either {"quat": [w, x, y, z]}, with w first, or three Euler angles. The quaternion is
// normalised, so [2, 0, 0, 0] becomes the identity, as does one of all zeros.
bool FieldCodec<Quat>::Read(const Json& v, Quat& out, LoadContext& ctx) {
    if (v.is_object() && v.contains("quat")) {
        float wxyz[4];
        if (!ReadFloats(v["quat"], wxyz, 4, ctx, "{\"quat\": [w, x, y, z]}")) return false;
        out = Normalized(Quat(wxyz[0], wxyz[1], wxyz[2], wxyz[3]));
        return true;
    }
    Vec3 euler;
    if (!ReadFloats(v, &euler.x, 3, ctx, "Euler degrees [x, y, z]")) return false;
    out = EulerToQuat(euler);
    return true;
}

// Writes the Euler form whichever form was read. Angles come back in [0, 360), so a turn of -30
// degrees about y is written as about 330.
Json FieldCodec<Quat>::Write(const Quat& q) {
    const Vec3 e = QuatToEuler(q);
    return Json::array({e.x, e.y, e.z});
}

// A component is written as its owner's path plus its type name; the name is left out when the
// type is not registered.
Json WriteObjectRef(const Object* target) {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return Json{{"object", o->Path()}};
    if (auto* c = dynamic_cast<const Component*>(target)) {
        Json j{{"object", c->Owner().Path()}};
        if (const TypeInfo* t = TypeRegistry::Get().TypeOf(*c)) j["component"] = t->name;
        return j;
    }
    return nullptr;
}

// Null is an error here, so a caller that allows it must test for it first. componentName is left
// untouched when the key is absent, which is why it should start out empty. A null return means
// the error has already been reported.
SceneObject* ReadObjectPath(const Json& v, LoadContext& ctx, std::string* componentName) {
    if (!v.is_object() || !v.contains("object") || !v["object"].is_string()) {
        ctx.Error("expected {\"object\": \"path\"} or null, found " + JsonKindName(v));
        return nullptr;
    }
    if (v.contains("component")) {
        if (!v["component"].is_string()) {
            ctx.Error("\"component\" must be a type name");
            return nullptr;
        }
        *componentName = v["component"].get<std::string>();
    }
    const std::string path = v["object"].get<std::string>();
    // Without a resolver in the context, every path counts as not found.
    SceneObject* object = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (!object) ctx.Error("no object '" + path + "'");
    return object;
}

Component* FindComponentNamed(SceneObject& object, const std::string& typeName, LoadContext& ctx) {
    const TypeInfo* wanted = TypeRegistry::Get().Find(typeName);
    if (!wanted) {
        ctx.Error("unknown component type '" + typeName + "'");
        return nullptr;
    }
    // The first component that passes IsA wins, so component order decides when several match.
    for (const auto& c : object.Components()) {
        const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
        if (t && t->IsA(*wanted)) return c.get();
    }
    ctx.Error("object '" + object.Path() + "' has no " + typeName);
    return nullptr;
}

// All or nothing: a bad entry is reported and skipped so that later entries are still checked, but
// out changes only if every entry was good. Null gives an empty list.
bool FieldCodec<EventList>::Read(const Json& v, EventList& out, LoadContext& ctx) {
    if (v.is_null()) {
        out = EventList{};
        return true;
    }
    if (!v.is_array()) {
        ctx.Error("expected an array of calls, found " + JsonKindName(v));
        return false;
    }
    EventList list;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        // The second entry of a field onClick is reported as onClick[1].
        LoadPlace place(ctx.field, ctx.field + "[" + std::to_string(i) + "]");
        const Json& entry = v[i];
        if (!entry.is_object() || !entry.contains("call") || !entry["call"].is_string()) {
            ctx.Error("a call needs {\"object\", \"component\", \"call\"}");
            ok = false;
            continue;
        }
        std::string componentName;
        SceneObject* object = ReadObjectPath(entry, ctx, &componentName);
        if (!object) {
            ok = false;
            continue;
        }
        Object* target = object;
        const TypeInfo* type = nullptr;
        // With no component named, the call goes to the scene object itself.
        if (componentName.empty() || componentName == "SceneObject") {
            type = TypeRegistry::Get().Find("SceneObject");
        } else {
            Component* c = FindComponentNamed(*object, componentName, ctx);
            if (!c) {
                ok = false;
                continue;
            }
            target = c;
            type = TypeRegistry::Get().TypeOf(*c);
        }
        const std::string opName = entry["call"].get<std::string>();
        const OperationInfo* op = type ? type->FindOperation(opName) : nullptr;
        if (!op) {
            ctx.Error("'" + (type ? type->name : componentName) + "' has no operation '" + opName +
                      "'");
            ok = false;
            continue;
        }
        const Json* arg = entry.contains("arg") ? &entry["arg"] : nullptr;
        // The argument is bound once, at load time, so a bad one rejects the entry here rather
        // than when the event fires.
        OperationInfo::BoundCall bound = op->bind(arg, ctx);
        if (!bound) {
            ok = false;
            continue;
        }
        EventList::Call call;
        call.target = Ref<Object>(target);
        // Captures by value, because the call outlives this loop. The cast turns the Object back
        // into the pointer the operation expects; if it gives null, the call does nothing.
        call.invoke = [cast = type->cast, bound](Object& o) {
            if (void* self = cast(&o)) bound(self);
        };
        call.objectPath = object->Path();
        call.component = componentName;
        call.operation = opName;
        call.arg = arg ? *arg : Json();
        list.AddCall(std::move(call));
    }
    if (ok) out = std::move(list);
    return ok;
}

// Works from the texts stored at load time and never touches the live targets. An empty component
// or a null argument is left out.
Json FieldCodec<EventList>::Write(const EventList& list) {
    Json a = Json::array();
    for (const EventList::Call& call : list.Calls()) {
        Json j{{"object", call.objectPath}, {"call", call.operation}};
        if (!call.component.empty()) j["component"] = call.component;
        if (!call.arg.is_null()) j["arg"] = call.arg;
        a.push_back(std::move(j));
    }
    return a;
}

// Reads straight into self, so after a failure some fields may already hold new values. Every key
// is still visited, to collect all the errors in one pass.
bool ReadRecordFields(const TypeInfo& type, void* self, const Json& v, LoadContext& ctx) {
    if (!v.is_object()) {
        ctx.Error("expected an object with the fields of " + type.name + ", found " +
                  JsonKindName(v));
        return false;
    }
    // Success is judged by whether the error count grew, so errors reported before this call do
    // not make it fail.
    const size_t before = ctx.Errors().size();
    // In an asset file the record is the place ("states[1]"), its fields named after its
    // type; elsewhere its fields continue the field path of the component.
    std::optional<RecordPlace> record;
    if (ctx.recordsArePlaces) {
        std::string place = ctx.objectPath;
        // An object path door and a field states[1] give the place door.states[1].
        if (!ctx.field.empty()) place += (place.empty() ? "" : ".") + ctx.field;
        record.emplace(ctx, std::move(place), type.name);
    }
    for (const auto& [key, value] : v.items()) {
        const FieldInfo* field = type.FindField(key);
        // Nested records extend the path: key delay inside field spawn is reported as spawn.delay.
        LoadPlace place(ctx.field, ctx.field.empty() ? key : ctx.field + "." + key);
        // State fields that are not for designers are refused just like unknown keys.
        if (!field || !field->designer) {
            ctx.Error(std::string("unknown field of ") + type.name);
            continue;
        }
        field->read(self, value, ctx);
    }
    for (const FieldInfo& field : type.fields) {
        // Only presence counts here: a required key with a bad value got its error above and is
        // not also called missing.
        if (!field.required || v.contains(field.name)) continue;
        LoadPlace place(ctx.field, ctx.field.empty() ? field.name : ctx.field + "." + field.name);
        ctx.Error("missing");
    }
    return ctx.Errors().size() == before;
}

// Writes state fields as well as designer ones, so the result can hold keys that ReadRecordFields
// refuses.
Json WriteRecordFields(const TypeInfo& type, const void* self) {
    Json j = Json::object();
    for (const FieldInfo& f : type.fields) j[f.name] = f.write(self);
    return j;
}

}  // namespace hm

namespace hm {

// Fields are written through self while asset is only handed back, so both must refer to the same
// record. Any failure returns null, even if some fields were already filled.
std::shared_ptr<Asset> LoadRecordAsset(std::type_index type, std::shared_ptr<Asset> asset,
                                       void* self, const std::filesystem::path& file,
                                       LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) {
        ctx.Error("the record type is not registered");
        return nullptr;
    }
    Json json;
    if (!ReadJsonFile(file, json, ctx)) return nullptr;
    if (!ReadRecordFields(*info, self, json, ctx)) return nullptr;
    return asset;
}

}  // namespace hm
