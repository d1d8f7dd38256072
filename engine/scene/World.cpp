/*
 * Owns the scene objects and takes their components from Awake through OnEnable, Start and the
 * per-frame hooks to OnDisable and OnDestroy. RefreshActive decides who is active: creation,
 * reparenting, the end of a batch and destruction all go through it, and it calls Awake, OnEnable
 * and OnDisable at once. Start waits in a queue that Frame empties before the hooks run.
 * Destruction has two halves: Destroy marks and deactivates immediately, while FlushDestroyed
 * calls OnDestroy and frees the memory later.
 */
#include "engine/scene/World.h"

#include <algorithm>

namespace hm {

World::World() = default;

World::~World() {
    // Tear down without callbacks into a half-destroyed world: routines first, then the
    // objects, then the systems that might still hold component pointers.
    batchDepth_ = 0;
    for (auto& o : objects_) {
        for (auto& c : o->components_) routines_.StopAll(c.get());
    }
    objects_.clear();
    roots_.clear();
    systems_.clear();
}

SceneObject* World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* object = objects_.back().get();
    // Must be set before the object is parented or refreshed below, since RefreshActive keeps it
    // inactive only because of this flag.
    if (batchDepth_ > 0) {
        object->inBatch_ = true;
        batchObjects_.push_back(object);
    }
    // Entered as a root even when a parent is given: it has no parent yet, and OnParentChanged
    // takes it off the list when SetParent moves it below one.
    roots_.push_back(object);
    if (parent) {
        object->GetTransform().SetParent(parent, false);  // also refreshes the active state
    } else {
        RefreshActive(*object);
    }
    return object;
}

bool World::InBatch(const SceneObject& object) const {
    return object.inBatch_;
}

size_t World::BeginBatch() {
    ++batchDepth_;
    return batchObjects_.size();
}

void World::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<SceneObject*> batch;
    // Emptied before any callback runs, so a batch opened from an Awake collects its own objects.
    batch.swap(batchObjects_);
    std::vector<SceneObject*> batchRoots;
    // Only the topmost objects of the batch need a refresh, as RefreshActive walks down to the
    // rest. This reads the batch flags, so it comes before they are cleared.
    for (SceneObject* o : batch) {
        const Transform* parent = o->GetTransform().Parent();
        if (!parent || !parent->Object().inBatch_) batchRoots.push_back(o);
    }
    // All flags go before the first refresh: a child still flagged would count as inactive and be
    // left out when its parent is activated.
    for (SceneObject* o : batch) o->inBatch_ = false;
    // A batch root may have been destroyed by an earlier root's Awake; skip those.
    std::vector<Ref<SceneObject>> roots(batchRoots.begin(), batchRoots.end());
    for (auto& root : roots) {
        if (SceneObject* o = root.Get()) RefreshActive(*o);
    }
}

void World::AbandonBatch(size_t mark) {
    if (batchDepth_ == 0) return;
    mark = std::min(mark, batchObjects_.size());
    std::vector<SceneObject*> batch(batchObjects_.begin() + static_cast<std::ptrdiff_t>(mark),
                                    batchObjects_.end());
    batchObjects_.resize(mark);
    const bool outermost = --batchDepth_ == 0;
    for (SceneObject* o : batch) {
        o->destroying_ = true;
        o->removed_ = true;
    }
    // Runs after all are marked, so only links to surviving parents are cut; those would otherwise
    // keep a pointer to a freed child.
    for (SceneObject* o : batch) {
        Transform& t = o->GetTransform();
        if (t.Parent() && !t.Parent()->Object().removed_) t.Detach();
    }
    // Roots go first, because the test reads the objects that the next line frees.
    std::erase_if(roots_, [](SceneObject* o) { return o->removed_; });
    std::erase_if(objects_, [](const auto& o) { return o->removed_; });
    // Objects of outer batches go on waiting; if this was the outermost, start them.
    if (outermost && !batchObjects_.empty()) {
        // Raises the depth to 1 so that EndBatch brings it back to 0 and takes its normal path for
        // the objects left.
        ++batchDepth_;
        EndBatch();
    }
}

void World::OnParentChanged(SceneObject& object, SceneObject* oldParent) {
    const bool isRoot = object.GetTransform().Parent() == nullptr;
    const bool wasRoot = oldParent == nullptr;
    if (wasRoot && !isRoot) std::erase(roots_, &object);
    if (!wasRoot && isRoot) roots_.push_back(&object);
    // Persistence belongs to roots only; ClearScene looks at nothing else, and a child goes with
    // its root.
    if (!isRoot) object.persistent_ = false;
    RefreshActive(object);
}

void World::RefreshActive(SceneObject& object) {
    // Collect every object of the subtree whose state changes, top down. The list is kept
    // from one change to the next; a change made from a callback takes a fresh one.
    std::vector<SceneObject*> changed;
    changed.swap(refreshScratch_);
    changed.clear();
    struct Walker {
        World& world;
        std::vector<SceneObject*>& out;
        void Visit(SceneObject& o, bool parentActive) {
            const bool active =
                o.activeSelf_ && parentActive && !o.destroying_ && !world.InBatch(o);
            // An object that keeps its state ends the walk here, since its children depend on it
            // and keep theirs. A change must therefore be refreshed from the object where it
            // happened.
            if (active == o.activeInHierarchy_) return;
            out.push_back(&o);
            for (Transform* child : o.GetTransform().Children()) Visit(child->Object(), active);
        }
    };
    const Transform* parent = object.GetTransform().Parent();
    Walker{*this, changed}.Visit(object, parent ? parent->Object().activeInHierarchy_ : true);
    if (changed.empty()) {
        changed.swap(refreshScratch_);
        return;
    }
    // The first entry speaks for all: below an object just turned on, children were off and can
    // only turn on, and the reverse. The flags are all set before any callback, so callbacks see
    // the new state of the whole subtree.
    const bool activating = !changed.front()->activeInHierarchy_;
    for (SceneObject* o : changed) o->activeInHierarchy_ = activating;
    if (activating) {
        Activate(changed);
    } else {
        Deactivate(changed);
    }
    changed.swap(refreshScratch_);
}

void World::Activate(std::vector<SceneObject*>& changed) {
    for (SceneObject* o : changed) {
        // A callback may have switched it off again or added components: index loop.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component& c = *o->components_[i];
            if (c.destroying_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            // Checked afresh, because Awake may have disabled or destroyed the component, switched
            // the object off, or already made the component live.
            if (c.enabled_ && !c.live_ && !c.destroying_ && o->activeInHierarchy_)
                EnableComponent(c);
        }
    }
}

void World::Deactivate(std::vector<SceneObject*>& changed) {
    for (SceneObject* o : changed) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            routines_.StopAll(&c);
            // An earlier OnDisable may have switched the object on again; its remaining live
            // components then stay live.
            if (c.live_ && !o->activeInHierarchy_) DisableComponent(c);
        }
    }
}

HookList* World::ListFor(HookBits hook) {
    switch (hook) {
        case kHookUpdate:
            return &update_;
        case kHookFixedUpdate:
            return &fixedUpdate_;
        case kHookLateUpdate:
            return &lateUpdate_;
        case kHookOnGUI:
            return &onGui_;
        case kHookPreRender:
        case kHookPostRender:
            return nullptr;
    }
    return nullptr;
}

void World::EnableComponent(Component& c) {
    // Live state and hook lists are settled before OnEnable, so a disable from inside that
    // callback finds everything it has to undo.
    c.live_ = true;
    for (uint32_t bit = 1; bit <= kHookOnGUI; bit <<= 1) {
        if (c.hooks_ & bit) ListFor(static_cast<HookBits>(bit))->Add(&c);
    }
    // Disabling and enabling again before Start queues the component twice; RunPendingStarts skips
    // the second entry because started_ is set by then.
    if (!c.started_) startQueue_.emplace_back(&c);
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    c.live_ = false;
    for (uint32_t bit = 1; bit <= kHookOnGUI; bit <<= 1) {
        if (c.hooks_ & bit) ListFor(static_cast<HookBits>(bit))->Remove(&c);
    }
    c.OnDisable();
}

void World::OnComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    SceneObject& o = c.Owner();
    // On an inactive object Awake waits until Activate reaches the component.
    if (!o.activeInHierarchy_) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.live_ && !c.destroying_ && o.activeInHierarchy_) EnableComponent(c);
}

void World::RunPendingStarts() {
    // Starts run in execution order, whatever the order of the file; equal orders keep the
    // order in which the components were enabled. Starts may enable further components:
    // those start in the same pass, after the ones already waiting.
    auto order = [](const Ref<Component>& r) { return r ? r.Get()->ExecutionOrder() : 0; };
    std::vector<Ref<Component>> batch;
    while (!startQueue_.empty()) {
        batch.swap(startQueue_);
        std::stable_sort(batch.begin(), batch.end(),
                         [&](const auto& a, const auto& b) { return order(a) < order(b); });
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            // A component disabled before its Start is dropped here; EnableComponent queues it
            // again later.
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            c->Start();
        }
        batch.clear();
    }
}

void World::Destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    struct Marker {
        static void Mark(SceneObject& o) {
            o.destroying_ = true;
            for (Transform* child : o.GetTransform().Children()) Mark(child->Object());
        }
    };
    // The whole subtree is marked first, because RefreshActive reads the marks to turn it off.
    // Only the top object is queued; FlushDestroyed gathers the children.
    Marker::Mark(*object);
    RefreshActive(*object);
    destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    ++component->owner_->componentsVersion_;
    routines_.StopAll(component);
    if (component->live_) DisableComponent(*component);
    componentDestroyQueue_.push_back(component);
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; loop until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            routines_.CancelCalls(c);
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
        // Freed in a second pass, so each OnDestroy above can still reach the other components of
        // this round.
        for (Component* c : components) {
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }

        std::vector<SceneObject*> objects;
        objects.swap(destroyQueue_);
        // An object can appear twice, for instance when a child and then its parent were destroyed
        // in one frame. destroyed_ keeps OnDestroy to one call per component.
        std::vector<SceneObject*> doomed;
        struct Collector {
            static void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
                for (Transform* child : o.GetTransform().Children()) Collect(child->Object(), out);
                out.push_back(&o);  // children first
            }
        };
        for (SceneObject* o : objects) Collector::Collect(*o, doomed);
        for (SceneObject* o : doomed) {
            for (auto& c : o->components_) {
                routines_.StopAll(c.get());
                routines_.CancelCalls(c.get());
                if (c->awoken_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->OnDestroy();
                }
            }
        }
        for (SceneObject* o : doomed) o->removed_ = true;
        for (SceneObject* o : objects) {
            Transform& t = o->GetTransform();
            if (t.Parent() && !t.Parent()->Object().removed_) t.Detach();
        }
        std::erase_if(roots_, [](SceneObject* o) { return o->removed_; });
        std::erase_if(objects_, [](const auto& p) { return p->removed_; });
    }
}

void World::ClearScene() {
    // Copied first, since Destroy runs OnDisable, which may change roots_.
    std::vector<SceneObject*> doomed;
    for (SceneObject* root : roots_) {
        if (!root->persistent_) doomed.push_back(root);
    }
    for (SceneObject* root : doomed) Destroy(root);
    FlushDestroyed();
}

void World::Frame(float unscaledFrameTime) {
    time_.BeginFrame(unscaledFrameTime);

    RunPendingStarts();
    // May run several times or not at all in a frame, so starts are also run before it and again
    // before Update.
    while (time_.NextFixedStep()) {
        RunPendingStarts();
        fixedUpdate_.ForEach([](Component* c) { c->FixedUpdate(); });
        routines_.RunFixedStep();
        for (auto& s : systems_) s->FixedStep();
    }
    time_.EndFixedSteps();

    for (auto& s : systems_) s->BeforeUpdate();
    RunPendingStarts();
    update_.ForEach([](Component* c) {
        // A component enabled during this pass or by a routine has not had its Start yet; it waits
        // for the next frame's starts.
        if (c->started_) c->Update();
    });
    routines_.RunFrame();
    for (auto& s : systems_) s->AfterUpdate();
    lateUpdate_.ForEach([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    for (auto& s : systems_) s->AfterLateUpdate();

    for (auto& s : systems_) s->Render();
    onGui_.ForEach([](Component* c) { c->OnGUI(); });
    for (auto& s : systems_) s->Present();

    routines_.RunEndOfFrame();
    // Comes after the hooks and routines, so pointers to objects destroyed during the frame stay
    // valid until here.
    FlushDestroyed();
    for (auto& s : systems_) s->EndFrame();
}

void World::SetApplicationPaused(bool paused) {
    // Gathered before any call, since callbacks may create or destroy objects. The references come
    // back null for components that are gone by their turn.
    std::vector<Ref<Component>> live;
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            if (c->live_) live.emplace_back(c.get());
        }
    }
    for (auto& ref : live) {
        if (Component* c = ref.Get()) c->OnApplicationPause(paused);
    }
}

SceneObject* World::Find(std::string_view pathOrName) const {
    // For A/B/C this looks for B/C below each root named A until one has it. Unlike a bare name, a
    // path also finds inactive objects.
    if (pathOrName.find('/') != std::string_view::npos) {
        const size_t slash = pathOrName.find('/');
        const std::string_view rootName = pathOrName.substr(0, slash);
        for (SceneObject* root : roots_) {
            if (root->Name() != rootName || root->destroying_) continue;
            if (Transform* t = root->GetTransform().Find(pathOrName.substr(slash + 1))) {
                return &t->Object();
            }
        }
        return nullptr;
    }
    for (const auto& o : objects_) {
        if (o->activeInHierarchy_ && o->Name() == pathOrName) return o.get();
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy_ && o->Tag() == tag) return o.get();
    }
    return nullptr;
}

}  // namespace hm
