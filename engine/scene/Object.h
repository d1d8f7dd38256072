#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace hm {

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeBlock {
    class Object* object = nullptr;
};

// Base of everything a handle can point at: scene objects, components.
class Object {
public:
    Object() : life_(std::make_shared<LifeBlock>(LifeBlock{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeBlock>& Life() const { return life_; }

private:
    std::shared_ptr<LifeBlock> life_;
};

// A weak handle: reads as none once its object has been destroyed. T may be a class
// derived from Object or an interface that such a class implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*> Ref(U* p)
        : life_(p ? p->Life() : nullptr), ptr_(p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : life_(other.LifeRef()), ptr_(other.Unchecked()) {}

    // An interface pointer together with the object that carries it.
    static Ref FromParts(const Object* owner, T* p) {
        Ref r;
        if (owner && p) {
            r.life_ = owner->Life();
            r.ptr_ = p;
        }
        return r;
    }

    T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    const std::shared_ptr<LifeBlock>& LifeRef() const { return life_; }
    T* Unchecked() const { return ptr_; }
    Object* ObjectPtr() const { return life_ ? life_->object : nullptr; }

private:
    std::shared_ptr<LifeBlock> life_;
    T* ptr_ = nullptr;
};

}  // namespace hm
