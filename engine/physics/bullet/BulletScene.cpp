/*
 * Mirrors the world's colliders and rigid bodies in a Bullet dynamics world and steps it. Each
 * gets a record that waits on a pending list until the next sync builds it; later changes are
 * found through transform versions, dirty lists and layer counts. Records remember their slots in
 * these lists, so removal blanks a slot and the passes skip nulls. Step syncs, applies forces,
 * simulates, writes poses back and then dispatches contact events. MarkSynced has to follow this
 * code's own transform writes, or they look like outside changes.
 */
#include "engine/physics/bullet/BulletScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/TypeInfo.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/ControllerMotor.h"
#include "engine/physics/bullet/DynamicsWorld.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// This many colliders entering at once (a scene loading) rebalance the broadphase.
constexpr size_t kBatchForRebalance = 64;
// Scale changes smaller than this (relative) keep the built shape.
constexpr float kScaleTolerance = 1e-5f;

// The tolerance is relative to the largest component of a: at scale 100 a change of 0.0005 passes,
// as 100 × 1e-5 allows 0.001. The floor of 1e-6 keeps it above zero when a is zero.
bool SameScale(Vec3 a, Vec3 b) {
    const Vec3 d = glm::abs(a - b);
    const float m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), 1e-6f});
    return d.x <= kScaleTolerance * m && d.y <= kScaleTolerance * m && d.z <= kScaleTolerance * m;
}

// Removes in constant time by moving the last element into the gap: taking B out of A, B, C, D
// leaves A, D, C, with D's index set to 1. The item is destroyed here, so callers must be done
// with it.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    const size_t i = item.index;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

std::string TypeName(const Collider& c) {
    const TypeInfo* t = TypeRegistry::Get().TypeOf(c);
    return t ? t->name : "Collider";
}

}  // namespace

BulletScene::BulletScene(World& world, PhysicsWorld& owner, PhysicsSettings settings)
    : world_(world), owner_(owner), settings_(settings), probe_(world, "physics probe") {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairCache_ = std::make_unique<PairCache>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                config_.get());
    dynamics_->setGravity(ToBt(settings_.gravity));
    dynamics_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Static geometry is never re-measured each step; we update what moved ourselves.
    dynamics_->setForceUpdateAllAabbs(false);
    MarkSynced();
}

// Components may outlive the scene, so their pointers into it are cleared. Bodies are freed before
// entries because their compounds point at the entries' shapes.
BulletScene::~BulletScene() {
    for (auto& b : bodies_) {
        if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
        b->rigidbody->body_ = nullptr;
        b->rigidbody->world_ = nullptr;
    }
    for (auto& e : entries_) {
        if (e->inWorld) dynamics_->removeCollisionObject(e->object.get());
        e->collider->entry_ = nullptr;
        e->collider->world_ = nullptr;
    }
    bodies_.clear();
    entries_.clear();
}

// Tells without a walk whether a transform changed since the last sync. It relies on versions
// coming from one counter that the transforms share: synced at 41, the probe's own write reads 42
// if nothing else moved and 43 if one other transform did. On a mismatch the baseline stays, so
// the scene counts as changed until MarkSynced.
bool BulletScene::CheckClean() {
    probe_.GetTransform().SetLocalPosition(kVecZero);
    const uint64_t v = probe_.GetTransform().WorldVersion();
    if (v != syncedVersion_ + 1) return false;
    syncedVersion_ = v;
    return true;
}

// Takes a fresh probe version as the baseline. Call it after the passes have run, since it also
// hides a change they have not picked up.
void BulletScene::MarkSynced() {
    probe_.GetTransform().SetLocalPosition(kVecZero);
    syncedVersion_ = probe_.GetTransform().WorldVersion();
}

// Makes the record and queues it; the Bullet object follows in BuildPending. Colliders that answer
// true to ComparedEachStep also go on a list that SyncFields compares every time, noted or not.
void BulletScene::AddCollider(Collider& c) {
    auto e = std::make_unique<PhysicsEntry>();
    e->collider = &c;
    e->transform = &c.GetTransform();
    e->index = entries_.size();
    e->pending = true;
    e->pendingSlot = pendingEntries_.size();
    c.entry_ = e.get();
    c.world_ = &owner_;
    pendingEntries_.push_back(e.get());
    if (c.ComparedEachStep()) {
        e->watched = true;
        e->watchedSlot = watchedEntries_.size();
        watchedEntries_.push_back(e.get());
    }
    entries_.push_back(std::move(e));
}

// The dirty flag keeps an entry from being listed twice, however many fields are set before the
// next step.
void BulletScene::NoteFieldsSet(Collider& c) {
    PhysicsEntry* e = c.entry_;
    if (!e || e->dirty) return;
    e->dirty = true;
    e->dirtySlot = dirtyEntries_.size();
    dirtyEntries_.push_back(e);
}

void BulletScene::ListInterpolating(PhysicsBody& b) {
    if (b.interpolatingSlot != SIZE_MAX) return;
    b.interpolatingSlot = interpolating_.size();
    interpolating_.push_back(&b);
}

void BulletScene::NoteFieldsSet(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    // Tested ahead of the dirty check, since interpolation may be switched on for a body that is
    // already dirty. Switching it off is left to Interpolate, which drops the body from the list.
    if (b && rb.interpolate) ListInterpolating(*b);
    if (!b || b->dirty) return;
    b->dirty = true;
    b->dirtySlot = dirtyBodies_.size();
    dirtyBodies_.push_back(b);
}

void BulletScene::NotePending(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b || b->forced) return;
    b->forced = true;
    b->forcedSlot = forcedBodies_.size();
    forcedBodies_.push_back(b);
}

// Contacts are forgotten while the record still exists. Their events go out last, when the
// collider's pointers are cleared and SwapRemove has freed the record.
void BulletScene::RemoveCollider(Collider& c, bool notify) {
    PhysicsEntry* e = c.entry_;
    if (!e) return;
    contacts_.Forget(c, notify);
    // Without notice only as the world goes down: its transforms may be gone already.
    Unbuild(*e, notify);
    if (e->pending) pendingEntries_[e->pendingSlot] = nullptr;
    if (e->dirty) dirtyEntries_[e->dirtySlot] = nullptr;
    if (e->watched) {
        watchedEntries_[e->watchedSlot] = nullptr;
        // Closed up once half of the list is holes, so that the list stays short.
        if (++watchedHoles_ * 2 > watchedEntries_.size()) {
            std::erase(watchedEntries_, nullptr);
            // The erase shifted the slots, and a stale one would make a later removal blank
            // another collider's place.
            for (size_t i = 0; i < watchedEntries_.size(); ++i) watchedEntries_[i]->watchedSlot = i;
            watchedHoles_ = 0;
        }
    }
    c.entry_ = nullptr;
    c.world_ = nullptr;
    SwapRemove(entries_, *e);
    if (notify) contacts_.Dispatch();
}

void BulletScene::AddBody(Rigidbody& rb) {
    auto b = std::make_unique<PhysicsBody>();
    b->rigidbody = &rb;
    b->transform = &rb.GetTransform();
    b->index = bodies_.size();
    b->pending = true;
    b->pendingSlot = pendingBodies_.size();
    rb.body_ = b.get();
    rb.world_ = &owner_;
    pendingBodies_.push_back(b.get());
    bodies_.push_back(std::move(b));
    // Colliders on this object or below it may now belong to this body, so the next pass looks up
    // the owner of each built entry even if nothing moved.
    reattach_ = true;
    // Forces given before the body was last taken out still count.
    if (rb.pending_.Any()) NotePending(rb);
    if (rb.interpolate) ListInterpolating(*bodies_.back());
}

// Saves the velocities for a later return, frees the Bullet body and sends its colliders back
// through the build queue. pending_ is left alone, so unapplied forces survive.
void BulletScene::RemoveBody(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b) return;
    if (b->built) {
        rb.velocity_ = ToVec3(b->body->getLinearVelocity());
        rb.angularVelocity_ = ToVec3(b->body->getAngularVelocity());
        if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
        // The body and its compound refer to the colliders' shapes: they go first.
        std::vector<PhysicsEntry*> riders = b->parts;
        riders.insert(riders.end(), b->followers.begin(), b->followers.end());
        b->parts.clear();
        b->followers.clear();
        b->body.reset();
        b->compound.reset();
        // The compound is gone, so Unbuild has none to edit. When built again, each collider joins
        // a body further up or stands on its own.
        for (PhysicsEntry* e : riders) {
            Unbuild(*e, false);
            if (e->pending) continue;
            e->pending = true;
            e->pendingSlot = pendingEntries_.size();
            pendingEntries_.push_back(e);
        }
        if (auto it = owned_.find(b->tag.owner); it != owned_.end()) {
            it->second.body = nullptr;
            if (it->second.entries.empty()) owned_.erase(it);
        }
    }
    if (b->pending) pendingBodies_[b->pendingSlot] = nullptr;
    if (b->dirty) dirtyBodies_[b->dirtySlot] = nullptr;
    if (b->forced) forcedBodies_[b->forcedSlot] = nullptr;
    if (b->interpolatingSlot != SIZE_MAX) interpolating_[b->interpolatingSlot] = nullptr;
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    SwapRemove(bodies_, *b);
    reattach_ = true;
}

// The light sync that queries and controller moves run first. It takes in new components and
// changed transforms; field changes on what is already built wait for SyncAll or SyncBody.
void BulletScene::EnsureSynced() {
    const bool clean = CheckClean();
    if (clean && pendingEntries_.empty() && pendingBodies_.empty() && !reattach_) return;
    BuildPending();
    if (!clean || reattach_) {
        PassEntries();
        PassBodies();
    }
    FinishBodies();
    MarkSynced();
}

// The full sync before a step. Building comes first because the passes skip unbuilt records, and
// FinishBodies comes last to rebuild the compounds marked on the way.
void BulletScene::SyncAll() {
    const bool clean = CheckClean();
    // Read before SyncFields, which brings seenLayerChanges_ up to date and would hide the change
    // from SyncBodyFields.
    const bool layersChanged = world_.LayerChanges() != seenLayerChanges_;
    BuildPending();
    SyncFields();
    const bool moved = !clean || reattach_;
    if (moved) PassEntries();
    SyncBodyFields(layersChanged);
    if (moved) PassBodies();
    FinishBodies();
    MarkSynced();
}

// Bodies come before colliders, so that colliders find their body built. Each list is swapped out
// first, so whatever is queued during the build lands in a fresh one.
void BulletScene::BuildPending() {
    if (pendingBodies_.empty() && pendingEntries_.empty()) return;
    std::vector<PhysicsBody*> bodies;
    bodies.swap(pendingBodies_);
    for (PhysicsBody* b : bodies) {
        if (!b) continue;
        b->pending = false;
        if (!b->built) BuildBody(*b);
    }
    std::vector<PhysicsEntry*> entries;
    entries.swap(pendingEntries_);
    size_t built = 0;
    for (PhysicsEntry* e : entries) {
        if (!e) continue;
        e->pending = false;
        if (!e->built) Build(*e);
        ++built;
    }
    // A scene just came in: rebuild the broadphase trees whole rather than leave them as
    // one-by-one insertion made them (ray casts walk them much faster).
    if (built >= kBatchForRebalance) broadphase_->optimize();
}

// Rebuilds entries whose fields differ from what was built. Candidates are the noted ones, the
// watched ones and, when the world's layer counter moved, those with an outdated layer. Unbuilt
// entries are skipped because Build reads the current values.
void BulletScene::SyncFields() {
    if (!dirtyEntries_.empty()) {
        // In the order of the collider list, as a pass over every collider would go.
        std::vector<PhysicsEntry*>& dirty = scratchEntries_;
        dirty.clear();
        for (PhysicsEntry* e : dirtyEntries_) {
            if (!e) continue;
            e->dirty = false;
            dirty.push_back(e);
        }
        dirtyEntries_.clear();
        std::sort(dirty.begin(), dirty.end(),
                  [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->index < b->index; });
        for (PhysicsEntry* e : dirty) {
            if (e->built && FieldsChanged(*e)) Rebuild(*e);
        }
    }
    for (size_t i = 0; i < watchedEntries_.size(); ++i) {
        PhysicsEntry* e = watchedEntries_[i];
        if (e && e->built && FieldsChanged(*e)) Rebuild(*e);
    }
    if (world_.LayerChanges() != seenLayerChanges_) {
        seenLayerChanges_ = world_.LayerChanges();
        for (size_t i = 0; i < entries_.size(); ++i) {
            PhysicsEntry& e = *entries_[i];
            if (e.built && e.collider->Owner().Layer() != e.tag.layer) Rebuild(e);
        }
    }
}

// A new owning body or a scale beyond the tolerance needs a rebuild, since Build works both into
// the shape; otherwise refreshing the pose is enough. With reattach_ set, entries that did not
// move are checked too.
void BulletScene::PassEntries() {
    const bool reattach = reattach_;
    reattach_ = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        PhysicsEntry& e = *entries_[i];
        if (!e.built) continue;
        const bool moved = e.transform->WorldVersion() != e.syncedVersion;
        if (!moved && !reattach) continue;
        if (AttachedBody(*e.collider) != e.tag.body ||
            !SameScale(e.transform->LossyScale(), e.scale)) {
            Rebuild(e);
            continue;
        }
        if (moved) RefreshPose(e);
    }
}

// After a layer change every built body is compared, which covers the dirty ones as well, so their
// list is just emptied.
void BulletScene::SyncBodyFields(bool layersChanged) {
    auto changed = [](const PhysicsBody& b) {
        return !(b.Wanted() == b.params) || b.rigidbody->Owner().Layer() != b.tag.layer;
    };
    if (layersChanged) {
        for (PhysicsBody* b : dirtyBodies_) {
            if (b) b->dirty = false;
        }
        dirtyBodies_.clear();
        for (auto& b : bodies_) {
            if (b->built && changed(*b)) b->Reinsert(*dynamics_);
        }
        return;
    }
    if (dirtyBodies_.empty()) return;
    // In the order of the body list, as a pass over every body would go.
    std::vector<PhysicsBody*>& dirty = scratchBodies_;
    dirty.clear();
    for (PhysicsBody* b : dirtyBodies_) {
        if (!b) continue;
        b->dirty = false;
        dirty.push_back(b);
    }
    dirtyBodies_.clear();
    std::sort(dirty.begin(), dirty.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->index < b->index; });
    for (PhysicsBody* b : dirty) {
        if (b->built && changed(*b)) b->Reinsert(*dynamics_);
    }
}

void BulletScene::PassBodies() {
    for (auto& b : bodies_) {
        if (b->built && b->transform->WorldVersion() != b->syncedVersion)
            b->TeleportToTransform(*dynamics_);
    }
}

// Compares the live fields with the values Build stored. A controller's isTrigger is left out
// because Build ignores it; comparing it would rebuild a controller marked as trigger at each
// check. Scale is left to PassEntries.
bool BulletScene::FieldsChanged(const PhysicsEntry& e) const {
    const Collider& c = *e.collider;
    if (c.Owner().Layer() != e.tag.layer || !(c.Shape() == e.shape)) return true;
    if (c.IsController())
        return static_cast<const CharacterController&>(c).detectCollisions != e.detect;
    return c.isTrigger != e.tag.trigger;
}

// The nearest registered body on the collider's object or an ancestor. A disabled body has no
// body_ and is passed over, so the collider can belong to one further up; null means there is
// none.
PhysicsBody* BulletScene::AttachedBody(const Collider& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->Object().Components()) {
            auto* rb = dynamic_cast<const Rigidbody*>(component.get());
            if (rb && rb->body_ && rb->world_ == &owner_) return rb->body_;
        }
    }
    return nullptr;
}

// A controller stays upright: the transform's rotation can move its center but does not tilt its
// shape.
btTransform BulletScene::EntryPose(const PhysicsEntry& e) const {
    const Vec3 center = e.transform->TransformPoint(e.shape.center);
    return ToBt(center, e.tag.controller ? kQuatIdentity : e.transform->Rotation());
}

// Gives an unbuilt entry one of three roles: a solid collider under a body becomes a part of its
// compound, a controller or a trigger under a body becomes a follower with its own kinematic
// object, and the rest are static objects. The shape, scale and tag stored here are the baseline
// for later change checks.
void BulletScene::Build(PhysicsEntry& e) {
    ++builds_;
    Collider& c = *e.collider;
    SceneObject& owner = c.Owner();
    PhysicsBody* body = AttachedBody(c);
    if (body && !body->built) BuildBody(*body);
    e.tag = ObjectTag{};
    e.tag.entry = &e;
    e.tag.owner = &owner;
    e.tag.layer = owner.Layer();
    e.tag.controller = c.IsController();
    e.tag.trigger = !e.tag.controller && c.isTrigger;
    e.tag.body = body;
    e.shape = c.Shape();
    e.scale = e.transform->LossyScale();
    if (e.tag.controller) {
        const auto& cc = static_cast<const CharacterController&>(c);
        e.detect = cc.detectCollisions;
        e.bt = ShapeFactory::MakeController(cc.radius, cc.height, e.scale);
    } else {
        e.bt = shapes_.Make(e.shape, e.scale, body && !e.tag.trigger);
    }
    // The flag survives rebuilds of the entry, so a lasting problem does not fill the log.
    if (!e.bt.problem.empty() && !e.warned) {
        e.warned = true;
        Log::Warning(world_.ScenePath() + ": " + owner.Path() + ": " + TypeName(c) + ": " +
                     e.bt.problem);
    }
    e.isPart = body && !e.tag.trigger && !e.tag.controller;
    if (e.isPart) {
        e.tag.role = TagRole::Body;
        body->parts.push_back(&e);
        body->compoundDirty = true;
    } else {
        e.tag.role = body || e.tag.controller ? TagRole::Follower : TagRole::Static;
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.bt.shape.get());
        e.object->setUserPointer(&e.tag);
        int flags = e.tag.role == TagRole::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (e.tag.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        // Bullet skips a pair when both sides are inactive. Followers stay active so that their
        // overlaps with static or sleeping objects are still tested.
        e.object->forceActivationState(e.tag.role == TagRole::Static ? ISLAND_SLEEPING
                                                                     : DISABLE_DEACTIVATION);
        e.object->setWorldTransform(EntryPose(e));
        if (body) body->followers.push_back(&e);
        // A controller without detectCollisions keeps its object for MoveController but stays out
        // of the world. Masks of -1 set every bit, which leaves the choice of pairs to the filter.
        if (!e.tag.controller || e.detect) {
            dynamics_->addCollisionObject(e.object.get(), -1, -1);
            e.inWorld = true;
        }
    }
    e.syncedVersion = e.transform->WorldVersion();
    e.built = true;
    Own(e);
}

void BulletScene::BuildBody(PhysicsBody& b) {
    b.Build();
    owned_[b.tag.owner].body = &b;
    // Its fields are taken in with those of the bodies whose fields were set.
    NoteFieldsSet(*b.rigidbody);
}

// Takes the entry out of Bullet and frees its shape, keeping the record for another Build. With
// rebuildBody the compound is rebuilt at once; without it the child is just removed and the
// rebuild left to FinishBodies.
void BulletScene::Unbuild(PhysicsEntry& e, bool rebuildBody) {
    if (!e.built) return;
    Disown(e);
    PhysicsBody* body = e.tag.body;
    if (e.isPart) {
        if (body) {
            std::erase(body->parts, &e);
            // The compound refers to this shape: it lets go of it before the shape goes.
            if (rebuildBody && body->built) {
                body->RebuildCompound(*dynamics_);
            } else if (body->compound) {
                body->compound->removeChildShape(e.bt.shape.get());
                body->compoundDirty = true;
            }
        }
    } else {
        if (e.inWorld) dynamics_->removeCollisionObject(e.object.get());
        if (body) std::erase(body->followers, &e);
    }
    e.object.reset();
    e.bt = BuiltShape{};
    e.inWorld = false;
    e.isPart = false;
    e.childIndex = -1;
    e.built = false;
    e.tag.body = nullptr;
}

void BulletScene::Rebuild(PhysicsEntry& e) {
    Unbuild(e, true);
    Build(e);
}

void BulletScene::RefreshPose(PhysicsEntry& e) {
    e.syncedVersion = e.transform->WorldVersion();
    if (e.isPart) {
        // Parts move with their body; only a change relative to it reshapes the compound.
        PhysicsBody& b = *e.tag.body;
        const btTransform pose = b.PartPose(e);
        const float moved = (pose.getOrigin() - e.partPose.getOrigin()).length2();
        // For unit quaternions the dot product is the cosine of half the angle between them, so 1
        // - 1e-6 lets about 0.16 degrees pass. The absolute value is needed because q and -q are
        // the same rotation.
        const float turned = std::fabs(pose.getRotation().dot(e.partPose.getRotation()));
        if (moved > 1e-10f || turned < 1 - 1e-6f) b.compoundDirty = true;
        return;
    }
    e.object->setWorldTransform(EntryPose(e));
    // The step does not re-measure every box, so without this the object would be looked for at
    // its old place.
    if (e.inWorld) dynamics_->updateSingleAabb(e.object.get());
}

void BulletScene::Own(PhysicsEntry& e) {
    owned_[e.tag.owner].entries.push_back(&e);
}

void BulletScene::Disown(PhysicsEntry& e) {
    auto it = owned_.find(e.tag.owner);
    if (it == owned_.end()) return;
    std::erase(it->second.entries, &e);
    if (it->second.entries.empty() && !it->second.body) owned_.erase(it);
}

// Refreshes what sits at or below a transform that physics itself moved. Callers mark the scene
// synced afterwards, which would otherwise hide the stale poses of child colliders and bodies.
// Owner and scale are not checked here.
void BulletScene::SyncSubtree(const Transform& root) {
    if (auto it = owned_.find(&root.Object()); it != owned_.end()) {
        for (PhysicsEntry* e : it->second.entries) {
            if (e->transform->WorldVersion() != e->syncedVersion) RefreshPose(*e);
        }
        if (PhysicsBody* b = it->second.body;
            b && b->transform->WorldVersion() != b->syncedVersion) {
            b->TeleportToTransform(*dynamics_);
        }
    }
    for (const Transform* child : root.Children()) SyncSubtree(*child);
}

void BulletScene::FinishBodies() {
    for (auto& b : bodies_) {
        if (b->built && b->compoundDirty) b->RebuildCompound(*dynamics_);
    }
}

// Brings one body up to date between steps, so that velocity calls act on its current fields.
// Field changes on its followers and on other bodies wait for SyncAll.
void BulletScene::SyncBody(Rigidbody& rb) {
    EnsureSynced();
    PhysicsBody* b = rb.body_;
    if (!b || !b->built) return;
    bool changed = false;
    std::vector<PhysicsEntry*>& parts = scratchEntries_;
    // A copy, because Rebuild takes a part out of b->parts and appends it again.
    parts.assign(b->parts.begin(), b->parts.end());
    for (PhysicsEntry* part : parts) {
        if (FieldsChanged(*part)) {
            Rebuild(*part);
            changed = true;
        }
    }
    if (changed) FinishBodies();
    if (!(b->Wanted() == b->params)) b->Reinsert(*dynamics_);
    MarkSynced();
}

void BulletScene::ApplyForces() {
    if (forcedBodies_.empty()) return;
    std::vector<PhysicsBody*>& forced = scratchBodies_;
    forced.clear();
    for (PhysicsBody* b : forcedBodies_) {
        if (b) forced.push_back(b);
    }
    forcedBodies_.clear();
    std::sort(forced.begin(), forced.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->index < b->index; });
    for (PhysicsBody* b : forced) {
        if (b->built && b->inWorld) {
            b->forced = false;
            b->ApplyPending(*dynamics_);
        } else {
            // Kept for the step at which it is in the world.
            b->forcedSlot = forcedBodies_.size();
            forcedBodies_.push_back(b);
        }
    }
}

// The sync comes before the forces because it builds pending bodies, and a body has to be built
// and in the world to take them.
void BulletScene::Step(float dt) {
    SyncAll();
    ApplyForces();
    for (auto& b : bodies_) {
        if (!b->built || !b->inWorld) continue;
        b->ApplyDrag(dt);
        // Taken ahead of the simulation, so that it is the older of the two poses interpolation
        // blends.
        b->previousPose = b->body->getWorldTransform();
        b->preStepVelocity = ToVec3(b->body->getLinearVelocity());
    }
    // One step of exactly dt: no substeps, no interpolation inside Bullet.
    dynamics_->stepSimulation(dt, 0, dt);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i]->WriteBack()) SyncSubtree(*bodies_[i]->transform);
    }
    // The transforms just written are the simulation's own; without this the next sync would pass
    // over the records because of them.
    MarkSynced();
    // Who may hear an overlap changes with new components and with colliders built anew
    // (on another body, say); both counts only grow.
    contacts_.Collect(*dispatcher_, world_.LastComponentSequence() + builds_);
    // Comes after MarkSynced, so that transforms changed by event handlers count as new changes.
    contacts_.Dispatch();
}

void BulletScene::Interpolate(float alpha) {
    if (interpolating_.empty()) return;
    // Read before blending writes a transform. If something else had moved, the scene stays
    // unmarked at the end and the next sync picks that change up.
    const bool clean = CheckClean();
    // Those switched off (and removed) leave; the rest go in the order of the body list.
    std::erase_if(interpolating_, [](PhysicsBody* b) {
        if (b && b->rigidbody->interpolate) return false;
        if (b) b->interpolatingSlot = SIZE_MAX;
        return true;
    });
    std::sort(interpolating_.begin(), interpolating_.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->index < b->index; });
    for (size_t i = 0; i < interpolating_.size(); ++i) {
        PhysicsBody& b = *interpolating_[i];
        b.interpolatingSlot = i;
        if (b.Interpolate(alpha)) SyncSubtree(*b.transform);
    }
    if (clean) MarkSynced();
}

void BulletScene::SetGravity(Vec3 gravity) {
    settings_.gravity = gravity;
    dynamics_->setGravity(ToBt(gravity));
    for (auto& b : bodies_) {
        if (b->built && b->inWorld && !b->params.isKinematic) b->body->activate(true);
    }
}

// Refreshing a proxy takes the object out of the broadphase and puts it back, which drops its
// pairs and sends new ones through the filter. The cost grows with the number of objects.
void BulletScene::RefilterAll() {
    btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) dynamics_->refreshBroadphaseProxy(objects[i]);
}

// Moves a controller by motion and reports what it met. hits is appended to, not cleared; an
// unregistered controller leaves it untouched and gets None.
CollisionFlags BulletScene::MoveController(CharacterController& cc, Vec3 motion,
                                           std::vector<ControllerColliderHit>& hits) {
    EnsureSynced();
    PhysicsEntry* e = cc.entry_;
    if (!e || !e->built) return CollisionFlags::None;
    // EnsureSynced does not compare fields, so a changed shape is taken in here.
    if (FieldsChanged(*e)) {
        Rebuild(*e);
        MarkSynced();
    }
    Transform& t = cc.GetTransform();
    ControllerMotor::Params params;
    params.skinWidth = std::max(cc.skinWidth, 0.0f);
    params.stepOffset = std::max(cc.stepOffset, 0.0f);
    params.slopeLimit = cc.slopeLimit;
    params.layer = cc.Owner().Layer();
    ControllerMotor motor(*dynamics_, *e->object, t, settings_, params, motorScratch_);
    // The motor works with the shape's center. Adding the difference to the transform keeps the
    // offset between the two.
    const Vec3 start = ToVec3(EntryPose(*e).getOrigin());
    const ControllerMotor::Result& r = motor.Move(start, motion, cc.isGrounded());
    const Vec3 delta = r.end - start;
    if (SqrMagnitude(delta) > 0) t.SetPosition(t.Position() + delta);
    e->syncedVersion = 0;  // its pose is set below whatever the transform says
    SyncSubtree(t);
    MarkSynced();
    for (Collider* trigger : r.triggers) contacts_.NoteTouch(cc, *trigger);
    const float length = Magnitude(motion);
    // A zero motion has no direction, and dividing by its length would give NaN. A motion of (0,
    // 0, -0.2) gives (0, 0, -1).
    const Vec3 direction = length > 0 ? motion / length : Vec3(0);
    for (const ControllerMotor::Contact& c : r.contacts) {
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = c.collider;
        hit.rigidbody = c.collider->AttachedRigidbody();
        hit.point = c.point;
        hit.normal = c.normal;
        hit.moveDirection = direction;
        hit.moveLength = c.moved;
        hits.push_back(hit);
    }
    return r.flags;
}

}  // namespace hm
