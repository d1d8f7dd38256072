#pragma once
#include <string>

#include "engine/data/FieldCodec.h"

namespace hm {

class Collider;

// Tells the physics that one of the collider's fields was set (defined with Collider).
void NoteColliderFieldSet(Collider* collider);

// A field of a collider that reads as its value and, when set, tells the physics that the
// collider must be looked at again, so that the simulation need not compare every
// collider's fields at every step.
template <class T>
class ColliderField {
public:
    ColliderField(Collider* owner, T value) : value_(value), owner_(owner) {}
    // A copy (the field codec reads into one) tells the same collider.
    ColliderField(const ColliderField&) = default;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value) {
        value_ = value;
        NoteColliderFieldSet(owner_);
        return *this;
    }

    operator const T&() const { return value_; }
    const T& Get() const { return value_; }

    friend bool operator==(const ColliderField& a, const T& b) { return a.value_ == b; }
    friend bool operator==(const ColliderField& a, const ColliderField& b) {
        return a.value_ == b.value_;
    }

private:
    T value_;
    Collider* owner_;
};

template <class T>
struct FieldCodec<ColliderField<T>> {
    static std::string TypeName() { return FieldCodec<T>::TypeName(); }
    static bool Read(const Json& v, ColliderField<T>& out, LoadContext& ctx) {
        T value = out;
        if (!FieldCodec<T>::Read(v, value, ctx)) return false;
        out = value;
        return true;
    }
    static Json Write(const ColliderField<T>& v) { return FieldCodec<T>::Write(v.Get()); }
};

}  // namespace hm
