/*
 * Plays a clip's data onto live objects: sampled track values are written to targets found from a
 * root object, and events become calls on that root or one of its components. Sample and
 * ApplyTrack both pass through Resolve, which finds and caches a track's target, and then Apply,
 * which writes the value. FireEvents picks the events inside a time span and has Bind prepare each
 * call the first time it is needed. targets_ and events_ run parallel to the clip's tracks and
 * events, so one index serves both sides.
 */
#include "engine/anim/ClipBinding.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// Shapes a sampled value as the JSON a field's reader takes. Blended values fall between whole
// numbers, so a bool turns true from 0.5 up and an int is rounded: 2.4 gives 2, 2.5 gives 3. Needs
// track.field to be set.
Json FieldValue(const AnimationTrack& track, Vec4 value) {
    const std::string& kind = track.field->typeName;
    if (kind == "bool") return value.x >= 0.5f;
    if (kind == "int") return static_cast<int>(std::lround(value.x));
    if (track.width == 1) return value.x;
    Json a = Json::array();
    for (int i = 0; i < track.width; ++i) a.push_back(value[i]);
    return a;
}

}  // namespace

ClipBinding::ClipBinding(SceneObject& root, std::shared_ptr<const AnimationClip> clip)
    : root_(&root), clip_(std::move(clip)) {
    // Reads clip_, not the parameter, which has been moved from. The clip must not be null.
    targets_.resize(clip_->Tracks().size());
    events_.resize(clip_->Events().size());
    for (size_t i = 0; i < events_.size(); ++i) {
        const AnimationEvent& e = clip_->Events()[i];
        if (e.call) {
            events_[i].call = e.call;
            // The clip already carries a ready call, so Bind returns at once and never needs this
            // event's op.
            events_[i].bound = true;
        }
    }
}

// The flag belongs to one track's target or one event and is not cleared here. After the first
// message, a different mistake on the same track stays silent too.
void ClipBinding::Report(bool& reported, const std::string& what) const {
    if (reported) return;
    reported = true;
    const SceneObject* root = root_.Get();
    Log::Error("Animation on '" + (root ? root->Path() : std::string("?")) + "': clip '" +
               clip_->Name() + "'" + (clip_->Source().empty() ? "" : " (" + clip_->Source() + ")") +
               ": " + what);
}

// Returns the track's object, or null when the track must be skipped. On success target.object is
// set, and so is target.component if the track names a component type; Apply relies on both.
SceneObject* ClipBinding::Resolve(const AnimationTrack& track, Target& target) {
    // The path is only searched while the cached reference is empty, so an object that is renamed
    // or moved stays the target as long as it lives.
    SceneObject* object = target.object.Get();
    if (!object) {
        SceneObject* root = root_.Get();
        if (!root) return nullptr;
        if (track.path.empty()) {
            object = root;
        } else if (Transform* t = root->GetTransform().Find(track.path)) {
            object = &t->Object();
        }
        if (!object) {
            Report(target.reported, "no object '" + track.path + "' below it");
            return nullptr;
        }
        target.object = object;
    }
    if (track.componentType && !target.component.Get()) {
        for (const auto& c : object->Components()) {
            const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
            // IsA lets a track that names a base type match a derived component; the first match
            // in component order wins.
            if (type && type->IsA(*track.componentType) && !object->IsBeingDestroyed()) {
                target.component = c.get();
                break;
            }
        }
        if (!target.component.Get()) {
            Report(target.reported, "'" + object->Path() + "' has no " + track.componentType->name +
                                        " for the track '" + track.propertyName + "'");
            return nullptr;
        }
    }
    return object;
}

// Tracks are applied in clip order, so when two write the same property the later one wins. A
// track without a target is skipped alone.
void ClipBinding::Sample(float time) {
    const auto& tracks = clip_->Tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        Target& target = targets_[i];
        if (!Resolve(track, target)) continue;
        Apply(track, target, track.Evaluate(time));
    }
}

// Looks up no targets, so values also has entries for tracks whose target is missing. Entry i
// belongs to track i, the index ApplyTrack expects.
void ClipBinding::Evaluate(float time, std::vector<Vec4>& values) const {
    const auto& tracks = clip_->Tracks();
    values.resize(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) values[i] = tracks[i].Evaluate(time);
}

// The index is not checked: it must be below the clip's track count.
void ClipBinding::ApplyTrack(size_t index, Vec4 value) {
    const AnimationTrack& track = clip_->Tracks()[index];
    Target& target = targets_[index];
    if (Resolve(track, target)) Apply(track, target, value);
}

// Call only after Resolve succeeded for this target, because the object reference is used
// unchecked.
void ClipBinding::Apply(const AnimationTrack& track, Target& target, Vec4 value) {
    SceneObject& object = *target.object.Get();
    Transform& t = object.GetTransform();
    // A single-element track carries its number in value.x and keeps the other axes: element 1
    // with 5 turns (1, 2, 3) into (1, 5, 3). This lets separate tracks drive x, y and z of one
    // vector.
    auto merged = [&](Vec3 current) {
        if (track.element < 0) return Vec3(value);
        current[track.element] = value.x;
        return current;
    };
    switch (track.property) {
        case TrackProperty::Position:
            t.SetLocalPosition(merged(t.LocalPosition()));
            break;
        case TrackProperty::Rotation:
            t.SetLocalEulerAngles(merged(t.LocalEulerAngles()));
            break;
        case TrackProperty::Scale:
            t.SetLocalScale(merged(t.LocalScale()));
            break;
        case TrackProperty::Orientation:
            // The track value ends with w, while this constructor takes w first.
            t.SetLocalRotation(Quat(value.w, value.x, value.y, value.z));
            break;
        case TrackProperty::Active:
            // Compared first, so SetActive runs only on a real change and not on every sample.
            if (object.ActiveSelf() != (value.x >= 0.5f)) object.SetActive(value.x >= 0.5f);
            break;
        case TrackProperty::Enabled:
            target.component.Get()->SetEnabled(value.x >= 0.5f);
            break;
        case TrackProperty::MaterialColor: {
            auto* renderer = dynamic_cast<MeshRenderer*>(target.component.Get());
            Material* material = renderer ? renderer->GetMaterial() : nullptr;
            if (!material) {
                Report(target.reported, "'" + object.Path() + "' has no material for the track '" +
                                            track.propertyName + "'");
                return;
            }
            // Read, changed and written back, so a track for one channel leaves the other three as
            // they are.
            Color c = material->GetColor(track.materialProperty);
            if (track.element >= 0) {
                float* parts[] = {&c.r, &c.g, &c.b, &c.a};
                *parts[track.element] = value.x;
            } else {
                c = Color{value.x, value.y, value.z, value.w};
            }
            material->SetColor(track.materialProperty, c);
            break;
        }
        case TrackProperty::Field: {
            Component* component = target.component.Get();
            // The field's accessors work on an untyped pointer to the concrete component, which
            // this cast supplies.
            void* self = track.componentType->cast(component);
            if (!self) return;
            // Floats straight in when the member takes them; JSON (which reports what does
            // not fit) otherwise.
            if (track.field->setFloat && std::isfinite(value.x) &&
                (track.element >= 0 || (track.width == 1 && track.field->typeName == "float")) &&
                track.field->setFloat(self, track.element, value.x)) {
                break;
            }
            Json json;
            // One element is changed inside the field's current value: [1, 2, 3] with element 2
            // and 9 is read back as [1, 2, 9]. A field that isn't an array, or is too short, is
            // left alone.
            if (track.element >= 0) {
                json = track.field->write(self);
                if (!json.is_array() || json.size() <= static_cast<size_t>(track.element)) return;
                json[static_cast<size_t>(track.element)] = value.x;
            } else {
                json = FieldValue(track, value);
            }
            LoadContext ctx;
            track.field->read(self, json, ctx);
            if (ctx.HasErrors()) Report(target.reported, ctx.Errors().front());
            break;
        }
    }
}

// Returns whether the event has a call. Here bound means tried, not succeeded, so a failed attempt
// is not repeated on later passes.
bool ClipBinding::Bind(size_t index) {
    BoundEvent& bound = events_[index];
    if (bound.bound) return static_cast<bool>(bound.call);
    bound.bound = true;
    SceneObject* root = root_.Get();
    if (!root) return false;
    const AnimationEvent& e = clip_->Events()[index];
    LoadContext ctx;
    ctx.world = &root->GetWorld();
    ctx.resources = ctx.world->TryService<Resources>();
    ctx.file = clip_->Source();
    // Paths in an argument name objects below the animated object, else from the scene root.
    ctx.resolveObject = [this](std::string_view path) -> SceneObject* {
        SceneObject* r = root_.Get();
        if (!r) return nullptr;
        if (Transform* t = r->GetTransform().Find(path)) return &t->Object();
        return r->GetWorld().Find(path);
    };
    bound.call = e.op->bind(&e.arg, ctx);
    if (!bound.call) {
        Report(bound.reported, "event '" + e.operation + "': " +
                                   (ctx.HasErrors() ? ctx.Errors().front() : "cannot be bound"));
    }
    return static_cast<bool>(bound.call);
}

// The span is open at its start, so steps that follow each other never fire an event twice: with
// one at 0.5, the step 0.2 to 0.5 fires it and 0.5 to 0.8 does not. Playing order depends on the
// clip's events being sorted by time.
bool ClipBinding::FireEvents(float from, float to, bool includeFrom,
                             const std::function<bool()>& goOn) {
    const auto& events = clip_->Events();
    const bool backward = from > to;
    for (size_t n = 0; n < events.size(); ++n) {
        const size_t i = backward ? events.size() - 1 - n : n;
        const AnimationEvent& e = events[i];
        const bool inside =
            backward ? (e.time < from || (includeFrom && e.time <= from)) && e.time >= to
                     : (e.time > from || (includeFrom && e.time >= from)) && e.time <= to;
        if (!inside) continue;
        // Fetched anew for each event, since an earlier call may have destroyed the object.
        SceneObject* root = root_.Get();
        if (!root || !Bind(i)) continue;
        void* self = nullptr;
        // An event without a component name is called on the root object itself.
        if (e.component.empty()) {
            self = e.type->cast(root);
        } else {
            for (const auto& c : root->Components()) {
                const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
                if (type && type->IsA(*e.type)) {
                    self = e.type->cast(c.get());
                    break;
                }
            }
        }
        if (!self) {
            Report(events_[i].reported,
                   "event '" + e.operation + "': '" + root->Path() + "' has no " + e.component);
            // Only this event is dropped; later ones in the span still fire.
            continue;
        }
        events_[i].call(self);
        if (!goOn()) return false;
    }
    return true;
}

}  // namespace hm
