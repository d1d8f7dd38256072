#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Json.h"

namespace hm {

class Component;
class Object;
class SceneObject;
class LoadContext;

// A field of a registered class: how to read it from data and write it to the dump.
// Designer fields can be set in scene files; state fields are only written out.
struct FieldInfo {
    std::string name;
    std::string typeName;     // for messages and the reference, e.g. "float", "ref Text"
    std::string description;  // one sentence, with the unit where it matters
    bool designer = true;
    // Data must give it: a record read without it is refused; for components, a check over
    // the shipped scenes holds the level to it.
    bool required = false;
    std::type_index valueType{typeid(void)};  // the C++ type of the member
    std::function<void(void* self, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* self)> write;
    // For float, vector and colour members: sets component `element` of the value (-1:
    // a float member itself) as `read` would, without going through JSON, so that an
    // animated field costs no allocation. False when the element does not fit the member.
    std::function<bool(void* self, int element, float value)> setFloat;
};

// A public operation that event lists, buttons and clip events can call. Binding checks
// and converts the argument once, when the data is loaded.
struct OperationInfo {
    using BoundCall = std::function<void(void* self)>;
    std::string name;
    std::string argType;  // empty when it takes no argument
    // Registered both with an argument and without: an entry without one binds the
    // no-argument form (argType names the argument of the other).
    bool argOptional = false;
    std::string description;
    // Returns an empty function (after reporting to ctx) when the argument does not fit.
    std::function<BoundCall(const Json* arg, LoadContext& ctx)> bind;
};

// Everything the data layer knows of one class.
struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::string description;
    bool isComponent = false;
    // Records of an asset file kind ("Animator controllers"): listed in docs/formats.md
    // under that heading, the file's own record (`formatRoot`) first.
    std::string format;
    bool formatRoot = false;
    std::vector<FieldInfo> fields;          // bases' first, after the registry is sealed
    std::vector<OperationInfo> operations;  // bases' first
    std::vector<const TypeInfo*> bases;     // nearest first

    // Components: adds one to an object. Records and assets: makes a fresh one.
    std::function<Component*(SceneObject&)> addTo;
    std::function<std::shared_ptr<void>()> create;
    // From an object of this dynamic type (or derived) to the pointer its fields expect;
    // null if the object is not one.
    std::function<void*(Object*)> cast;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName) const;
    bool IsA(const TypeInfo& other) const;
};

// Every registered class, by name and by C++ type. Filled by static registrations before
// main; sealed (bases merged in) on first lookup.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    const TypeInfo* Find(std::string_view name);
    const TypeInfo* Find(std::type_index type);
    template <class T>
    const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of an object's dynamic class (nearest registered class).
    const TypeInfo* TypeOf(const Object& object);
    std::vector<const TypeInfo*> All();

    // Used by the registration macro.
    using Reflector = std::function<void(TypeInfo&)>;
    bool Add(std::type_index type, Reflector reflect);
    // Bases whose fields and operations a type inherits; resolved when sealing.
    void AddBase(std::type_index type, std::type_index base, std::function<void*(void*)> toBase);

private:
    struct Pending {
        std::type_index type;
        Reflector reflect;
    };
    struct BaseLink {
        std::type_index type;
        std::type_index base;
        std::function<void*(void*)> toBase;
    };
    void Seal();

    std::vector<Pending> pending_;
    std::vector<BaseLink> baseLinks_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace hm
