/*
 * Turns a class's Reflect function into the type-erased closures of a TypeInfo, so that data can
 * read, write and call members through a void pointer. RegisterType queues a reflector at static
 * initialisation; the registry's first lookup runs it, and it fills in the name, the factories
 * and, through a TypeBuilder, the fields and operations. Each closure casts its void pointer back
 * to T, so callers must pass the address of a T and not of one of its bases. FieldCodec converts
 * between JSON and C++ values.
 */
#pragma once
// Registration of a class's designer fields, dump-only state and public operations:
//
//   // In the class:  static void Reflect(hm::TypeBuilder<ObjectDoor>& type);
//   // In its .cpp:
//   HM_REGISTER_TYPE(ObjectDoor)
//   void ObjectDoor::Reflect(hm::TypeBuilder<ObjectDoor>& type) {
//       type.Field("m_openDoorAngle", &ObjectDoor::m_openDoorAngle, "Open angle, degrees");
//       type.State("IsOpen", &ObjectDoor::IsOpen);
//       type.Operation("Open", &ObjectDoor::Open);
//   }

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace hm {

// Writes straight into the TypeInfo it was given and returns itself for chaining. It holds a
// reference, so it must not outlive that TypeInfo.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& Describe(std::string text) {
        info_.description = std::move(text);
        return *this;
    }

    // A record of an asset file kind, documented under that heading of docs/formats.md;
    // `root` for the record that is the whole file.
    TypeBuilder& FileRecord(std::string format, bool root = false) {
        info_.format = std::move(format);
        info_.formatRoot = root;
        return *this;
    }

    // Inherits the fields and operations registered for B.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // The link goes by type index, so B may be registered before or after T; sealing resolves
        // it. The cast steps through T* because a B subobject need not start at T's address: with
        // B at offset 16, the void pointer must move by 16 before B's closures can use it.
        TypeRegistry::Get().AddBase(
            std::type_index(typeid(T)), std::type_index(typeid(B)),
            [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); });
        return *this;
    }

    // A designer field: read from scene files, written to the dump.
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member, std::string description = {}) {
        return AddField<M, C>(std::move(name), member, std::move(description), true);
    }
    // Public state: written to the dump only.
    template <class M, class C>
    TypeBuilder& State(std::string name, M C::*member, std::string description = {}) {
        // Differs from Field in the designer flag alone; the entry still gets a reader, so code
        // that loads data has to check the flag.
        return AddField<M, C>(std::move(name), member, std::move(description), false);
    }
    // Marks the field registered last as one the level must set.
    TypeBuilder& Required() {
        // Fields, state and properties share one list, so this has to come before the next of them
        // is added. Operations in between do not matter. With an empty list it does nothing.
        if (!info_.fields.empty()) info_.fields.back().required = true;
        return *this;
    }
    // A value computed by `getter(const T&)`, written to the dump only.
    template <class Getter>
    TypeBuilder& Property(std::string name, Getter getter, std::string description = {}) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        // There is no member behind a property, so valueType stays void and setFloat stays empty.
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::TypeName();
        f.description = std::move(description);
        f.designer = false;
        // Reading reports an error instead of leaving the function empty, so a caller can invoke
        // it as for other fields.
        f.read = [](void*, const Json&, LoadContext& ctx) { ctx.Error("is read-only"); };
        f.write = [getter](const void* self) {
            return Json(FieldCodec<V>::Write(getter(*static_cast<const T*>(self))));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A public operation with no argument or one.
    template <class R, class C, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...), std::string description = {}) {
        // C is the class that declares fn, which may be a base of T; calling through T& handles
        // both. The result of fn is dropped.
        return AddOperation<C, A...>(std::move(name), std::move(description),
                                     [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }
    // A pointer to a const member function is a different type, so it needs an overload of its
    // own.
    template <class R, class C, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...) const, std::string description = {}) {
        return AddOperation<C, A...>(std::move(name), std::move(description),
                                     [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }
    // An operation written as `fn(T&)` or `fn(T&, Arg)`.
    template <class Arg = void, class Fn>
    TypeBuilder& OperationFn(std::string name, Fn fn, std::string description = {}) {
        // Arg cannot be deduced from a callable, so the caller names it: OperationFn<float>(name,
        // fn) binds one float, while OperationFn(name, fn) binds none.
        if constexpr (std::is_void_v<Arg>) {
            return AddOperation<T>(std::move(name), std::move(description),
                                   [fn](T& self) { fn(self); });
        } else {
            return AddOperation<T, Arg>(std::move(name), std::move(description),
                                        [fn](T& self, const std::decay_t<Arg>& a) { fn(self, a); });
        }
    }

private:
    // C is deduced apart from T because a pointer to an inherited member has the declaring class
    // in its type: &Derived::x is an M Base::* when x is declared in Base.
    template <class M, class C>
    TypeBuilder& AddField(std::string name, M C::*member, std::string description, bool designer) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.description = std::move(description);
        f.designer = designer;
        f.valueType = std::type_index(typeid(M));
        // The codec works on a copy that starts from the current value, so a failed read leaves
        // the member as it was unless the context keeps partial values.
        f.read = [member](void* self, const Json& v, LoadContext& ctx) {
            C& obj = *static_cast<T*>(self);
            M value = obj.*member;
            // An asset file's reader keeps what it could read, to check the rest.
            if (FieldCodec<M>::Read(v, value, ctx) || ctx.keepPartialValues)
                obj.*member = std::move(value);
        };
        f.write = [member](const void* self) {
            const C& obj = *static_cast<const T*>(self);
            return Json(FieldCodec<M>::Write(obj.*member));
        };
        if constexpr (std::is_same_v<M, float>) {
            // A float has no elements, so a negative index means the member itself and 0 or above
            // is refused.
            f.setFloat = [member](void* self, int element, float v) {
                if (element >= 0) return false;
                static_cast<C&>(*static_cast<T*>(self)).*member = v;
                return true;
            };
        } else if constexpr (std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> ||
                             std::is_same_v<M, Vec4> || std::is_same_v<M, Color>) {
            // Treats the value as a plain run of floats, so these types must hold nothing else.
            // With a size of 12 bytes, count is 12 / 4 = 3: elements 0 to 2 are set, while 3 and
            // -1 return false and change nothing.
            f.setFloat = [member](void* self, int element, float v) {
                C& obj = *static_cast<T*>(self);
                M value = obj.*member;
                constexpr int count = static_cast<int>(sizeof(M) / sizeof(float));
                if (element < 0 || element >= count) return false;
                reinterpret_cast<float*>(&value)[element] = v;
                obj.*member = value;
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Builds the bind step, which checks the argument while the context can still report errors,
    // and returns a call that needs just the object. An empty BoundCall signals failure.
    template <class C, class... A, class Call>
    TypeBuilder& AddOperation(std::string name, std::string description, Call call) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        OperationInfo op;
        op.name = std::move(name);
        op.description = std::move(description);
        if constexpr (sizeof...(A) == 0) {
            op.bind = [call, opName = op.name](const Json* arg, LoadContext& ctx) {
                // A JSON null counts as no argument.
                if (arg && !arg->is_null()) {
                    ctx.Error("'" + opName + "' takes no argument");
                    return OperationInfo::BoundCall{};
                }
                return OperationInfo::BoundCall(
                    [call](void* self) { call(*static_cast<T*>(self)); });
            };
        } else {
            using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            op.argType = FieldCodec<Arg>::TypeName();
            // The converted value is stored in the bound call, so later invocations do no JSON
            // work and pass the same value again. A null pointer means the argument is absent; a
            // JSON null goes to the codec.
            op.bind = [call, opName = op.name](const Json* arg, LoadContext& ctx) {
                if (!arg) {
                    ctx.Error("'" + opName + "' needs an argument (" + FieldCodec<Arg>::TypeName() +
                              ")");
                    return OperationInfo::BoundCall{};
                }
                Arg value{};
                if (!FieldCodec<Arg>::Read(*arg, value, ctx)) return OperationInfo::BoundCall{};
                return OperationInfo::BoundCall(
                    [call, value](void* self) { call(*static_cast<T*>(self), value); });
            };
        }
        // The same name with and without an argument: one entry that binds by the data.
        for (OperationInfo& other : info_.operations) {
            // Joins two entries when exactly one of them takes an argument. If Open() is followed
            // by Open(float), the existing entry takes over the float's argType: no argument or
            // null then binds Open(), and 30 binds Open(30).
            if (other.name != op.name || other.argType.empty() == op.argType.empty()) continue;
            // Has to be worked out first, since other.argType may be filled in below.
            const bool otherTakesNone = other.argType.empty();
            // Copies, because other.bind is replaced below by a function that calls both.
            auto none = otherTakesNone ? other.bind : op.bind;
            auto one = otherTakesNone ? op.bind : other.bind;
            if (otherTakesNone) other.argType = op.argType;
            other.argOptional = true;
            const std::string& noneText = otherTakesNone ? other.description : op.description;
            const std::string& oneText = otherTakesNone ? op.description : other.description;
            other.description = "Without an argument: " + noneText + ". With one: " + oneText;
            other.bind = [none, one](const Json* arg, LoadContext& ctx) {
                return (arg && !arg->is_null()) ? one(arg, ctx) : none(nullptr, ctx);
            };
            return *this;
        }
        info_.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& info_;
};

// Fills in what every registered type needs and queues its reflection function.
template <class T>
bool RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&)) {
    // Default-constructible assets also get a .json loader. It is registered at once, not when the
    // registry is sealed, so it is there before the type is first looked up.
    if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>) {
        Resources::RegisterLoader(
            std::type_index(typeid(T)),
            Resources::Loader{{".json"}, [](const std::filesystem::path& file, LoadContext& ctx) {
                                  auto asset = std::make_shared<T>();
                                  return LoadRecordAsset(std::type_index(typeid(T)), asset,
                                                         asset.get(), file, ctx);
                              }});
    }
    // This function runs at the first lookup, so `name` must still be valid then; a string literal
    // is.
    return TypeRegistry::Get().Add(std::type_index(typeid(T)), [name, reflect](TypeInfo& info) {
        info.name = name;
        info.isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Object, T>) {
            // The dynamic_cast gives null for an object that is not a T, and otherwise the T
            // address that the field closures cast back from. Converting the Object pointer
            // straight to void* could give a different address.
            info.cast = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
        }
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
            info.addTo = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        }
        // Objects are left out here; components are made through addTo instead. The
        // shared_ptr<void> still destroys a T, since make_shared fixed the deleter.
        if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
            info.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        }
        // Runs last, so Reflect finds the name and factories already set. A null reflect registers
        // a type with no fields or operations.
        TypeBuilder<T> builder(info);
        if (reflect) reflect(builder);
    });
}

}  // namespace hm

// Use it at namespace scope in a .cpp: in a header, every source file including it would register
// the class again, and sealing reports the repeats as errors. Class is pasted into the variable's
// name, so it must be a plain identifier without `::`: ObjectDoor gives hmRegisteredObjectDoor.
// Reflect must be accessible from there.
#define HM_REGISTER_TYPE(Class)                              \
    [[maybe_unused]] static const bool hmRegistered##Class = \
        ::hm::RegisterType<Class>(#Class, &Class::Reflect);
// The same, under a name of its own (a file's record named as data and messages say it).
#define HM_REGISTER_TYPE_AS(Class, Name)                     \
    [[maybe_unused]] static const bool hmRegistered##Class = \
        ::hm::RegisterType<Class>(Name, &Class::Reflect);
