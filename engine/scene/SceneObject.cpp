/*
 * Holds a scene object's own state and passes on to its world the changes that concern it. Setters
 * that find nothing to change return early; otherwise they store the value before telling the
 * world.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace hm {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// Sets only the object's own flag; activeInHierarchy_ depends on the parents too and is left to
// the world.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.RefreshActive(*this);
}

void SceneObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    ++world_.layerChanges_;
}

void SceneObject::MarkPersistent() {
    // Only whole trees survive; a child goes with its root.
    if (transform_.Parent()) transform_.SetParent(nullptr);
    persistent_ = true;
}

// Built from the leaf upwards: "C", then "B/C", then "A/B/C".
std::string SceneObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) {
        path = t->Object().Name() + "/" + path;
    }
    return path;
}

// Gives -1 for an object that is not among the roots.
int SceneObject::RootIndex() const {
    const auto& roots = world_.Roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void SceneObject::OnParentChanged(SceneObject* oldParent) {
    world_.OnParentChanged(*this, oldParent);
    // By index: a component may add components in its hook.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The reference survives growth of the vector, which moves only the owning pointers, not
        // the components.
        Component& c = *components_[i];
        if (!c.destroying_) c.OnTransformParentChanged();
    }
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, uint32_t hooks,
                                        int order) {
    Component* c = component.get();
    c->owner_ = this;
    c->hooks_ = hooks;
    c->executionOrder_ = order;
    components_.push_back(std::move(component));
    // Raised before the world is told, so whatever runs on attaching already sees lookups kept
    // under the old number as outdated.
    ++componentsVersion_;
    world_.OnComponentAttached(*c);
    return c;
}

}  // namespace hm
