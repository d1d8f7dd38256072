#pragma once
// How each kind of designer field is read from scene data and written to the state dump.
// A codec's Read reports what is wrong through the LoadContext and leaves the field as it
// was; Write gives the JSON form, as it would be written in a scene file.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

#include "engine/core/Math.h"
#include "engine/data/Asset.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeInfo.h"
#include "engine/events/EventList.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace hm {

template <class T, class Enable = void>
struct FieldCodec;  // undefined: a field of this type cannot be registered

// Optional names for the values of an enumeration, so data may say "Use" instead of 3.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;  // array indexed by value
    static constexpr int count = 0;
};

std::string JsonKindName(const Json& value);

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const Json& v, bool& out, LoadContext& ctx) {
        if (!v.is_boolean()) {
            ctx.Error("expected true or false, found " + JsonKindName(v));
            return false;
        }
        out = v.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

// A number as a data file wrote it, for errors ("4294967296", "1e+300").
std::string JsonNumberText(const Json& value);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "int"; }
    static bool Read(const Json& v, T& out, LoadContext& ctx) {
        using Limits = std::numeric_limits<T>;
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max())) {
                out = static_cast<T>(v.get<uint64_t>());
                return true;
            }
            return OutOfRange(v, ctx);
        }
        if (v.is_number_integer()) {
            const int64_t n = v.get<int64_t>();
            if (n >= static_cast<int64_t>(Limits::min()) &&
                (n < 0 || static_cast<uint64_t>(n) <= static_cast<uint64_t>(Limits::max()))) {
                out = static_cast<T>(n);
                return true;
            }
            return OutOfRange(v, ctx);
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (d == std::floor(d)) {
                // [min, 2^digits): both ends exact in a double, unlike max itself.
                const double end = std::ldexp(1.0, Limits::digits);
                if (d >= static_cast<double>(Limits::min()) && d < end) {
                    out = static_cast<T>(d);
                    return true;
                }
                return OutOfRange(v, ctx);
            }
        }
        ctx.Error("expected a whole number, found " + JsonKindName(v));
        return false;
    }
    static Json Write(const T& v) { return v; }

private:
    static bool OutOfRange(const Json& v, LoadContext& ctx) {
        ctx.Error("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) +
                  " to " + std::to_string(std::numeric_limits<T>::max()) + ", found " +
                  JsonNumberText(v));
        return false;
    }
};

// A number from a file as T, refused when T cannot hold it (1e300 in a float would be
// infinite, and infinities and NaN break every computation they reach).
template <class T>
bool ReadFiniteNumber(const Json& v, T& out, LoadContext& ctx) {
    const T value = static_cast<T>(v.get<double>());
    if (!std::isfinite(value)) {
        ctx.Error("the number " + JsonNumberText(v) + " is too large");
        return false;
    }
    out = value;
    return true;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "float"; }
    static bool Read(const Json& v, T& out, LoadContext& ctx) {
        if (!v.is_number()) {
            ctx.Error("expected a number, found " + JsonKindName(v));
            return false;
        }
        return ReadFiniteNumber(v, out, ctx);
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const Json& v, std::string& out, LoadContext& ctx) {
        if (!v.is_string()) {
            ctx.Error("expected a string, found " + JsonKindName(v));
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

// An enumeration by name or by number; a number must be one of the named values. One
// without names (bit flags, kept as state) takes any number its type holds.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string TypeName() { return "enum"; }
    static bool Read(const Json& v, E& out, LoadContext& ctx) {
        // By the count: comparing the names' address with null is no constant expression
        // for every compiler under the sanitizers.
        if constexpr (EnumNames<E>::count == 0) {
            std::underlying_type_t<E> n{};
            if (!FieldCodec<std::underlying_type_t<E>>::Read(v, n, ctx)) return false;
            out = static_cast<E>(n);
            return true;
        }
        if (v.is_number_integer() || v.is_number_unsigned()) {
            const bool negative = v.is_number_integer() && v.get<int64_t>() < 0;
            if (!negative && v.get<uint64_t>() < static_cast<uint64_t>(EnumNames<E>::count)) {
                out = static_cast<E>(v.get<int>());
                return true;
            }
            ctx.Error("expected a name or a number from 0 to " +
                      std::to_string(EnumNames<E>::count - 1) + ", found " + JsonNumberText(v));
            return false;
        }
        if (v.is_string()) {
            for (int i = 0; i < EnumNames<E>::count; ++i) {
                if (v.get<std::string>() == EnumNames<E>::names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
            ctx.Error("'" + v.get<std::string>() + "' is not one of the names of this value");
            return false;
        }
        ctx.Error("expected a whole number or a name, found " + JsonKindName(v));
        return false;
    }
    static Json Write(const E& v) {
        const int i = static_cast<int>(v);
        if constexpr (EnumNames<E>::count > 0) {
            if (i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
        }
        return i;
    }
};

// Any JSON value, checked by the reader that owns the field (a default whose kind depends
// on another field, an argument).
template <>
struct FieldCodec<Json> {
    static std::string TypeName() { return "value"; }
    static bool Read(const Json& v, Json& out, LoadContext&) {
        out = v;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

// Fixed-size float arrays: vectors, colours, quaternions.
bool ReadFloats(const Json& v, float* out, int count, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<Vec2> {
    static std::string TypeName() { return "vector2"; }
    static bool Read(const Json& v, Vec2& out, LoadContext& ctx) {
        return ReadFloats(v, &out.x, 2, ctx, "[x, y]");
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static std::string TypeName() { return "vector3"; }
    static bool Read(const Json& v, Vec3& out, LoadContext& ctx) {
        return ReadFloats(v, &out.x, 3, ctx, "[x, y, z]");
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec4> {
    static std::string TypeName() { return "vector4"; }
    static bool Read(const Json& v, Vec4& out, LoadContext& ctx) {
        return ReadFloats(v, &out.x, 4, ctx, "[x, y, z, w]");
    }
    static Json Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <>
struct FieldCodec<Color> {
    static std::string TypeName() { return "colour"; }
    static bool Read(const Json& v, Color& out, LoadContext& ctx);
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Euler degrees [x, y, z] or {"quat": [w, x, y, z]}.
template <>
struct FieldCodec<Quat> {
    static std::string TypeName() { return "rotation"; }
    static bool Read(const Json& v, Quat& out, LoadContext& ctx);
    static Json Write(const Quat& q);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "array of " + FieldCodec<T>::TypeName(); }
    static bool Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) {
            ctx.Error("expected an array, found " + JsonKindName(v));
            return false;
        }
        std::vector<T> items(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            LoadPlace place(ctx.field, ctx.field + "[" + std::to_string(i) + "]");
            ok = FieldCodec<T>::Read(v[i], items[i], ctx) && ok;
        }
        // See LoadContext::keepPartialValues; elsewhere a field that fails is left alone.
        if (ok || ctx.keepPartialValues) out = std::move(items);
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(FieldCodec<T>::Write(item));
        return a;
    }
};

// Objects of name: value, in name order ({"_Glossiness": 0.5, "_Metallic": 0}).
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static std::string TypeName() { return "names to " + FieldCodec<T>::TypeName(); }
    static bool Read(const Json& v, std::map<std::string, T>& out, LoadContext& ctx) {
        if (!v.is_object()) {
            ctx.Error("expected an object of name: value, found " + JsonKindName(v));
            return false;
        }
        std::map<std::string, T> items;
        bool ok = true;
        for (const auto& [name, item] : v.items()) {
            LoadPlace place(ctx.field, ctx.field + "." + name);
            ok = FieldCodec<T>::Read(item, items[name], ctx) && ok;
        }
        if (ok || ctx.keepPartialValues) out = std::move(items);
        return ok;
    }
    static Json Write(const std::map<std::string, T>& v) {
        Json j = Json::object();
        for (const auto& [name, item] : v) j[name] = FieldCodec<T>::Write(item);
        return j;
    }
};

// References to scene objects and components: {"object": "A/B"} with an optional
// "component": "Type". Without it, the first component of the field's type is taken.
Json WriteObjectRef(const Object* target);
SceneObject* ReadObjectPath(const Json& v, LoadContext& ctx, std::string* componentName);
Component* FindComponentNamed(SceneObject& object, const std::string& typeName, LoadContext& ctx);

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() { return "reference"; }
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = {};
            return true;
        }
        std::string componentName;
        SceneObject* object = ReadObjectPath(v, ctx, &componentName);
        if (!object) return false;
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
            if (componentName.empty()) {
                out = Ref<T>(object);
                return true;
            }
        }
        if (!componentName.empty()) {
            Component* c = FindComponentNamed(*object, componentName, ctx);
            if (!c) return false;
            T* p = dynamic_cast<T*>(static_cast<Object*>(c));
            if (!p) {
                ctx.Error("component '" + componentName + "' does not fit this field");
                return false;
            }
            out = Ref<T>::FromParts(c, p);
            return true;
        }
        if constexpr (!std::is_same_v<T, SceneObject> && !std::is_same_v<T, Object>) {
            for (const auto& c : object->Components()) {
                if (T* p = dynamic_cast<T*>(static_cast<Object*>(c.get()))) {
                    out = Ref<T>::FromParts(c.get(), p);
                    return true;
                }
            }
            ctx.Error("object '" + v.value("object", std::string()) +
                      "' has no component that fits this field");
        }
        return false;
    }
    static Json Write(const Ref<T>& r) { return WriteObjectRef(r.ObjectPtr()); }
};

// Assets by path: {"asset": "ItemData/k1"}.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::string TypeName() { return "asset"; }
    static bool Read(const Json& v, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string()) {
            ctx.Error("expected {\"asset\": \"path\"} or null, found " + JsonKindName(v));
            return false;
        }
        if (!ctx.resources) {
            ctx.Error("assets cannot be loaded here");
            return false;
        }
        Status why;
        auto asset = ctx.resources->Load<T>(v["asset"].get<std::string>(), &why);
        if (!asset) {
            ctx.Error(why.Text());
            return false;
        }
        out = std::move(asset);
        return true;
    }
    static Json Write(const std::shared_ptr<T>& a) {
        if (!a) return nullptr;
        return Json{{"asset", a->AssetPath()}};
    }
};

// Event lists: [{"object": "A/B", "component": "Type", "call": "Operation", "arg": ...}].
template <>
struct FieldCodec<EventList> {
    static std::string TypeName() { return "event list"; }
    static bool Read(const Json& v, EventList& out, LoadContext& ctx);
    static Json Write(const EventList& list);
};

// Plain records with their own reflection table, as JSON objects.
bool ReadRecordFields(const TypeInfo& type, void* self, const Json& v, LoadContext& ctx);
Json WriteRecordFields(const TypeInfo& type, const void* self);
// Reads a record asset's JSON file into `self` (the same object as `asset`).
std::shared_ptr<Asset> LoadRecordAsset(std::type_index type, std::shared_ptr<Asset> asset,
                                       void* self, const std::filesystem::path& file,
                                       LoadContext& ctx);
// Reads the whole document `v` of an asset file as the record T, the file's own fields
// named after T; false after reporting every mistake.
template <class T>
bool ReadFileRecord(const Json& v, T& out, LoadContext& ctx) {
    const TypeInfo* t = TypeRegistry::Get().Find<T>();
    if (!t) {
        ctx.Error("record type is not registered");
        return false;
    }
    return ReadRecordFields(*t, &out, v, ctx);
}

template <class T>
concept ReflectedRecord = requires {
    &T::Reflect;
}
&&!std::is_base_of_v<Object, T>;

template <ReflectedRecord T>
struct FieldCodec<T> {
    static std::string TypeName() {
        const TypeInfo* t = TypeRegistry::Get().Find<T>();
        return t ? t->name : "record";
    }
    static bool Read(const Json& v, T& out, LoadContext& ctx) {
        const TypeInfo* t = TypeRegistry::Get().Find<T>();
        if (!t) {
            ctx.Error("record type is not registered");
            return false;
        }
        return ReadRecordFields(*t, &out, v, ctx);
    }
    static Json Write(const T& value) {
        const TypeInfo* t = TypeRegistry::Get().Find<T>();
        return t ? WriteRecordFields(*t, &value) : Json();
    }
};

}  // namespace hm
