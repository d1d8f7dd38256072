#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace hm {

class World;

// An object of the scene: a name, an active flag, a layer and tag, a transform with a
// place in the hierarchy, and its components. Created and destroyed through its World.
class SceneObject final : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& GetWorld() const { return world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every parent active too.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives the replacement of the scene (only on root objects).
    bool Persistent() const { return persistent_; }
    void MarkPersistent();
    bool IsBeingDestroyed() const { return destroying_; }

    // The path of names from the root, "A/B/C".
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Lookups. "In children" and "in parent" include this object itself. Components on
    // inactive objects are found in children only with includeInactive.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;

    // Index among the root objects of the world (roots only).
    int RootIndex() const;

    // Called by Transform when the parent changed.
    void OnParentChanged(SceneObject* oldParent);

    // Grows whenever a component is added or starts being destroyed; lets a component
    // keep what it found on its object until then.
    uint32_t ComponentsVersion() const { return componentsVersion_; }

private:
    friend class World;
    Component* AttachComponent(std::unique_ptr<Component> component, uint32_t hooks, int order);
    template <class T, class F>
    void VisitChildren(bool includeInactive, F&& visit) const;

    World& world_;
    std::string name_;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroying_ = false;
    bool inBatch_ = false;  // created in an open batch; waits for its end
    bool removed_ = false;  // being freed by the world
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(
        AttachComponent(std::move(component), HooksOf<T>(), ExecutionOrderOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* p = dynamic_cast<T*>(c.get())) result.push_back(p);
    }
    return result;
}

template <class T, class F>
void SceneObject::VisitChildren(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* p = dynamic_cast<T*>(c.get())) visit(p);
    }
    for (const Transform* child : transform_.Children()) {
        child->Object().VisitChildren<T>(includeInactive, visit);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    // Depth-first, this object first; stops at the first match.
    struct Finder {
        static bool Visit(const SceneObject& o, bool inactive, T*& out) {
            if (!inactive && !o.ActiveInHierarchy()) return false;
            if (T* p = o.GetComponent<T>()) {
                out = p;
                return true;
            }
            for (const Transform* child : o.GetTransform().Children()) {
                if (Visit(child->Object(), inactive, out)) return true;
            }
            return false;
        }
    };
    Finder::Visit(*this, includeInactive, found);
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    VisitChildren<T>(includeInactive, [&](T* p) { result.push_back(p); });
    return result;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (T* p = t->Object().GetComponent<T>()) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInParent() const {
    std::vector<T*> result;
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        for (T* p : t->Object().GetComponents<T>()) result.push_back(p);
    }
    return result;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace hm
