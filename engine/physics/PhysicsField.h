#pragma once
#include <string>
#include <type_traits>

#include "engine/data/FieldCodec.h"

namespace hm {

class Collider;
class Rigidbody;

// Tell the physics that one of a component's fields was set (defined with each component).
void NotePhysicsFieldSet(Collider* collider);
void NotePhysicsFieldSet(Rigidbody* body);

// A field of a physics component that reads as its value and, when set, tells the physics
// that the component must be looked at again, so that the simulation need not compare every
// component's fields at every step.
template <class Owner, class T>
class PhysicsField {
public:
    PhysicsField(Owner* owner, T value) : value_(value), owner_(owner) {}
    // A copy (the field codec reads into one) tells the same component.
    PhysicsField(const PhysicsField&) = default;
    PhysicsField& operator=(const PhysicsField& other) { return *this = other.value_; }
    PhysicsField& operator=(const T& value) {
        value_ = value;
        NotePhysicsFieldSet(owner_);
        return *this;
    }

    operator const T&() const { return value_; }
    const T& Get() const { return value_; }

    // Against anything its value compares with (a float field against 5, say).
    template <class U>
    requires(!std::is_same_v<U, PhysicsField>) friend bool operator==(const PhysicsField& a,
                                                                      const U& b) {
        return a.value_ == b;
    }
    friend bool operator==(const PhysicsField& a, const PhysicsField& b) {
        return a.value_ == b.value_;
    }

private:
    T value_;
    Owner* owner_;
};

template <class Owner, class T>
struct FieldCodec<PhysicsField<Owner, T>> {
    static std::string TypeName() { return FieldCodec<T>::TypeName(); }
    static bool Read(const Json& v, PhysicsField<Owner, T>& out, LoadContext& ctx) {
        T value = out;
        if (!FieldCodec<T>::Read(v, value, ctx)) return false;
        out = value;
        return true;
    }
    static Json Write(const PhysicsField<Owner, T>& v) { return FieldCodec<T>::Write(v.Get()); }
};

}  // namespace hm
