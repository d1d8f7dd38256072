#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/HookList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WorldSystem.h"

namespace hm {

// The running game: every scene object, the clocks, the routines, the systems that take
// part in the frame loop and the services the application lends it. One frame runs:
//   time -> physics steps (FixedUpdate, step routines, simulation) -> Start -> Update ->
//   frame routines and scheduled calls -> LateUpdate -> render, OnGUI -> end-of-frame
//   routines -> deferred destructions.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }

    // Objects. A new object is active and has no parent.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deactivates at once; removed with its children at the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys every object not marked persistent, now (between frames).
    void ClearScene();

    // While a batch is open, new objects wait: nothing of theirs runs until the outermost
    // batch ends, and then every Awake of the batch runs before any Start.
    // BeginBatch returns a mark for AbandonBatch.
    size_t BeginBatch();
    void EndBatch();
    // Ends the batch begun at `mark`, destroying the objects created since without running
    // anything of theirs (a load that failed).
    void AbandonBatch(size_t mark);

    const std::vector<SceneObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }
    // Every object, in the order of creation.
    template <class F>
    void ForEachObject(F&& visit) const;

    // "A/B/C" from the roots; a bare name finds the first active object of that name.
    SceneObject* Find(std::string_view pathOrName) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Systems take part in the loop, in the order added; the world owns them.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system);
    // Services are lent by the application (input, resources, preferences, back ends);
    // systems are services too.
    template <class T>
    void SetService(T* service);
    template <class T>
    T* TryService() const;
    template <class T>
    T& Service() const;

    // One frame of the loop.
    void Frame(float unscaledFrameTime);
    void SetApplicationPaused(bool paused);

    // Grows whenever an object's layer changes; lets systems skip comparing layers.
    uint64_t LayerChanges() const { return layerChanges_; }
    // The sequence number of the last component added (Component::Sequence).
    uint64_t LastComponentSequence() const { return nextSequence_ - 1; }

    // The scene of this world, for messages and the state dump.
    const std::string& ScenePath() const { return scenePath_; }
    void SetScenePath(std::string path) { scenePath_ = std::move(path); }

private:
    friend class SceneObject;
    friend class Component;

    void RefreshActive(SceneObject& object);
    void Activate(std::vector<SceneObject*>& changed);
    void Deactivate(std::vector<SceneObject*>& changed);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void OnComponentAttached(Component& c);
    void OnParentChanged(SceneObject& object, SceneObject* oldParent);
    void RunPendingStarts();
    void FlushDestroyed();
    bool InBatch(const SceneObject& object) const;
    HookList* ListFor(HookBits hook);

    Time time_;
    RoutineScheduler routines_{time_};
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    // The per-frame hooks the world calls. OnPreRender and OnPostRender have no list: the
    // renderer calls them on the components of each camera's object.
    HookList update_, fixedUpdate_, lateUpdate_, onGui_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<SceneObject*> batchObjects_;
    int batchDepth_ = 0;
    uint64_t nextSequence_ = 1;
    uint64_t layerChanges_ = 0;
    std::vector<SceneObject*> refreshScratch_;  // reused by RefreshActive
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, void*> services_;
    std::string scenePath_;
};

template <class F>
void World::ForEachObject(F&& visit) const {
    for (const auto& o : objects_) visit(*o);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->IsBeingDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (T* p = o->GetComponent<T>()) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> result;
    for (const auto& o : objects_) {
        if (o->IsBeingDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
        for (T* p : o->GetComponents<T>()) result.push_back(p);
    }
    return result;
}

template <class T>
T* World::AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    SetService<T>(raw);
    return raw;
}

template <class T>
void World::SetService(T* service) {
    if (service) {
        services_[std::type_index(typeid(T))] = const_cast<std::remove_const_t<T>*>(service);
    } else {
        services_.erase(std::type_index(typeid(T)));
    }
}

template <class T>
T* World::TryService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T& World::Service() const {
    T* s = TryService<T>();
    if (!s) std::abort();  // a programming error: the application did not lend it
    return *s;
}

}  // namespace hm
