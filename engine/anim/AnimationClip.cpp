/*
 * Turns clip JSON and the animations of skinned models into AnimationClip objects. Reading takes
 * two steps: the field codec fills plain records, then AnimationClip::FromJson resolves the names
 * in them to types, fields, operations and models through ReadTrack and ReadEvent. Mistakes gather
 * in the LoadContext on the way, so several can be reported from one read, and a clip that added
 * any comes back null. Clip files reach FromJson through LoadClipAsset and inline clips through
 * the field codec at the end. FromModelAnimation needs no records: it converts the model's
 * channels with TracksOf, which FromJson also uses when a clip names a model.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>

#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeBuilder.h"
#include "engine/mesh/SkinnedModel.h"

namespace hm {
namespace {

// How many numbers a reflected field of this kind animates, 0 when it cannot be animated.
int WidthOfField(const std::string& typeName, bool& step) {
    step = typeName == "bool" || typeName == "int";
    if (typeName == "float" || typeName == "bool" || typeName == "int") return 1;
    if (typeName == "vector2") return 2;
    if (typeName == "vector3") return 3;
    if (typeName == "vector4" || typeName == "colour") return 4;
    // A width of 0 is the refusal: ReadProperty reports the field as one that cannot be animated.
    return 0;
}

// ".x" / ".r" and so on: which number of the property.
int ElementIndex(const std::string& suffix) {
    static const char* const kNames[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    for (int i = 0; i < 8; ++i) {
        // The two sets of names share their positions through the remainder: "y" is entry 1 and
        // "g" is entry 5, and both give 1. The width of the property is not known here, so
        // ReadProperty checks that the index lies inside it.
        if (suffix == kNames[i]) return i % 4;
    }
    return -1;
}

// Reads one key's value into the leading numbers of a Vec4 and leaves the rest 0. `width` is the
// count the track animates, 1 to 4. With width 1 the value is a plain number or true/false (kept
// as 1 or 0), not an array of one.
bool ReadKeyValue(const Json& v, int width, Vec4& out, LoadContext& ctx) {
    if (width == 1 && v.is_boolean()) {
        out = Vec4(v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
        return true;
    }
    if (width == 1 && v.is_number()) {
        float f = 0;
        if (!ReadFiniteNumber(v, f, ctx)) return false;
        out = Vec4(f, 0, 0, 0);
        return true;
    }
    if (width == 1) {
        ctx.Error("expected a number or true/false, found " + JsonKindName(v));
        return false;
    }
    // Indexed by width, so the first two entries only fill the places of 0 and 1; width 1 has
    // returned above.
    static const char* const kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    float values[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, values, width, ctx, kShapes[width])) return false;
    out = Vec4(values[0], values[1], values[2], values[3]);
    return true;
}

// Only what a written track may ask for. Cubic tracks come from model animations alone, in
// TracksOf.
enum class Interpolation { Linear, Step };

}  // namespace

// A specialisation has to stand in the namespace of its template, which is why the unnamed
// namespace closes above and opens again below. It also has to come before TrackRecord, whose
// reflected field uses the enum. The names follow the order of the enumerators.
template <>
struct EnumNames<Interpolation> {
    static constexpr const char* kNames[] = {"linear", "step"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};

namespace {

// The clip as written, read by the field codec; FromJson then finds what the names name.
struct KeyRecord {
    float time = 0;
    // Kept as raw JSON because its shape depends on the property: the codec reads a key without
    // knowing the track's width, and ReadTrack converts the value once ReadProperty has found it.
    Json value;

    static void Reflect(TypeBuilder<KeyRecord>& type) {
        type.Describe("A value of a track at a time.").FileRecord("Animation clips");
        type.Field("time", &KeyRecord::time, "Clip seconds, 0 or more, in order").Required();
        type.Field("value", &KeyRecord::value,
                   "A number (true/false for steps) or an array as wide as the property")
            .Required();
    }
};
// The registered name is repeated as text where ReadTrack reports a key's place, so a change here
// has to be made there too. The same holds for the other records below.
HM_REGISTER_TYPE_AS(KeyRecord, "AnimationKey")

struct TrackRecord {
    std::string path;
    std::string property;
    std::string component;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<KeyRecord> keys;

    static void Reflect(TypeBuilder<TrackRecord>& type) {
        type.Describe("Keyframes of one property of the animated object or a child.")
            .FileRecord("Animation clips");
        type.Field("path", &TrackRecord::path, "The child animated, by path; left out, the object");
        type.Field("property", &TrackRecord::property,
                   "position, rotation, scale (.x/.y/.z for one), active; with a component, "
                   "its field, enabled, or material.<colour name>")
            .Required();
        type.Field("component", &TrackRecord::component, "The component whose field it animates");
        type.Field("interpolation", &TrackRecord::interpolation, "linear (default) or step");
        type.Field("keys", &TrackRecord::keys, "At least one").Required();
    }
};
HM_REGISTER_TYPE_AS(TrackRecord, "AnimationTrack")

struct EventRecord {
    float time = 0;
    std::string component;
    std::string call;
    // Stays null when left out, which ReadEvent passes on as no argument.
    Json arg;

    static void Reflect(TypeBuilder<EventRecord>& type) {
        type.Describe("A call to an operation at a time of the clip.")
            .FileRecord("Animation clips");
        type.Field("time", &EventRecord::time, "Clip seconds, 0 or more").Required();
        type.Field("component", &EventRecord::component,
                   "The component called; left out, the scene object");
        type.Field("call", &EventRecord::call, "The operation (docs/components.md)").Required();
        type.Field("arg", &EventRecord::arg, "Its argument, when it takes one");
    }
};
HM_REGISTER_TYPE_AS(EventRecord, "AnimationEvent")

struct ClipRecord {
    std::string name;
    std::string model;
    std::string clip;
    // 0 is also a length that may be written, so this value cannot show whether the field was
    // there; FromJson asks the JSON itself.
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<TrackRecord> tracks;
    std::vector<EventRecord> events;

    static void Reflect(TypeBuilder<ClipRecord>& type) {
        type.Describe(
                "Keyframed tracks and events (data/anim/<name>.anim.json, or written "
                "inline where a clip is expected).")
            .FileRecord("Animation clips", true);
        type.Field("name", &ClipRecord::name, "Needed inline; a file's clip is named after it");
        type.Field("model", &ClipRecord::model,
                   "A skinned model (\"models/monster\") whose animation gives the tracks");
        type.Field("clip", &ClipRecord::clip, "With a model: the name of its animation");
        type.Field("length", &ClipRecord::length,
                   "Seconds; left out, the time of the last key or event");
        type.Field("wrapMode", &ClipRecord::wrapMode, "once (default), loop or clampForever");
        type.Field("tracks", &ClipRecord::tracks, "The animated properties");
        type.Field("events", &ClipRecord::events, "Calls at times of the clip");
    }
};
HM_REGISTER_TYPE_AS(ClipRecord, "AnimationClip")

std::string Item(const std::string& list, size_t i) {
    // Builds the place of an array entry for messages: Item("tracks", 2) is "tracks[2]", and its
    // first key becomes "tracks[2].keys[0]".
    return list + "[" + std::to_string(i) + "]";
}

// Resolves the property as written into what the track animates, how many numbers wide it is and,
// with a suffix, which one of them. For "position.y" the base is "position", the suffix "y", the
// width 3 and the element 1. Answers false after reporting the first mistake, and the track may
// then be half filled.
bool ReadProperty(const TrackRecord& t, AnimationTrack& track, LoadContext& ctx) {
    track.propertyName = t.property;
    const size_t dot = track.propertyName.find('.');
    const std::string base = track.propertyName.substr(0, dot);
    std::string suffix = dot == std::string::npos ? "" : track.propertyName.substr(dot + 1);
    if (!t.component.empty()) {
        const std::string& typeName = t.component;
        track.componentType = TypeRegistry::Get().Find(typeName);
        if (!track.componentType || !track.componentType->isComponent) {
            ctx.Error("unknown component type '" + typeName + "'");
            return false;
        }
        // "enabled" and "material" are tested before the fields, so on a component these two names
        // mean the built-in property even if its type has a field of that name.
        if (base == "enabled") {
            track.property = TrackProperty::Enabled;
            track.width = 1;
            track.step = true;
        } else if (base == "material") {
            // "material._Color" or "material._Color.a": a colour of the renderer's material.
            const TypeInfo* renderer = TypeRegistry::Get().Find("MeshRenderer");
            if (!renderer || !track.componentType->IsA(*renderer)) {
                ctx.Error("'material' tracks animate a MeshRenderer, not a " + typeName);
                return false;
            }
            // The suffix still holds everything after "material.". For "material._Color.a" it is
            // "_Color.a": the colour name is "_Color" and the suffix shrinks to "a", which the
            // common check at the end turns into element 3. Without a second dot the suffix
            // becomes empty and the whole colour is animated.
            const size_t part = suffix.find('.');
            track.materialProperty = suffix.substr(0, part);
            suffix = part == std::string::npos ? "" : suffix.substr(part + 1);
            if (track.materialProperty.empty()) {
                ctx.Error("expected \"material.<colour name>\", such as \"material._Color\"");
                return false;
            }
            track.property = TrackProperty::MaterialColor;
            track.width = 4;
        } else {
            // The field's registered type name decides the width: a "vector3" field takes three
            // numbers a key, a "colour" four.
            track.field = track.componentType->FindField(base);
            if (!track.field) {
                ctx.Error(typeName + " has no field '" + base + "'");
                return false;
            }
            track.property = TrackProperty::Field;
            track.width = WidthOfField(track.field->typeName, track.step);
            if (track.width == 0) {
                ctx.Error("field '" + base + "' of " + typeName + " (" + track.field->typeName +
                          ") cannot be animated");
                return false;
            }
        }
    } else if (base == "position" || base == "rotation" || base == "scale") {
        track.property = base == "position"   ? TrackProperty::Position
                         : base == "rotation" ? TrackProperty::Rotation
                                              : TrackProperty::Scale;
        track.width = 3;
    } else if (base == "active") {
        // On or off has nothing in between, so the track steps whatever interpolation was written.
        track.property = TrackProperty::Active;
        track.width = 1;
        track.step = true;
    } else {
        ctx.Error(
            "unknown property '" + track.propertyName +
            "'; expected position, rotation, scale, active, or a \"component\" and its field");
        return false;
    }
    // One check serves every kind of property, so it has to run after the width is set. A property
    // one number wide has no parts, and an index past the width is refused: "rotation.w" gives 3
    // with width 3 and fails, while "scale.b" gives 2 and passes.
    if (!suffix.empty()) {
        track.element = ElementIndex(suffix);
        if (track.width == 1 || track.element < 0 || track.element >= track.width) {
            ctx.Error("'" + track.propertyName + "' names no part of the property");
            return false;
        }
    }
    return true;
}

// The track's checks after the codec read it; `root` and `at` name the track's place.
bool ReadTrack(const TrackRecord& t, const Json& written, AnimationTrack& track, LoadContext& ctx,
               const std::string& root, const std::string& at) {
    // Counted at the start so that the end can tell whether this track added a mistake; errors of
    // earlier tracks do not count against it.
    const size_t before = ctx.Errors().size();
    track.path = t.path;
    track.step = t.interpolation == Interpolation::Step;
    // A property left out was reported by the codec.
    bool propertyOk = written.is_object() && written.contains("property");
    if (propertyOk) {
        RecordFieldPlace place(ctx, root, at, "AnimationTrack", "property");
        propertyOk = ReadProperty(t, track, ctx);
    }
    // Tested before the result of the property, so a track with a wrong property and no keys
    // reports both.
    if (t.keys.empty()) {
        if (written.is_object() && written.contains("keys")) {  // else the codec said so
            RecordFieldPlace place(ctx, root, at, "AnimationTrack", "keys");
            ctx.Error("a track needs at least one key {\"time\": seconds, \"value\": ...}");
        }
        return false;
    }
    // Without a property there is no width to read the key values with.
    if (!propertyOk) return false;
    // A track of one part takes plain numbers: the keys of "position.y" hold 2, those of
    // "position" [0, 2, 0].
    const int width = track.element >= 0 ? 1 : track.width;
    for (size_t i = 0; i < t.keys.size(); ++i) {
        const std::string keyAt = Item(at + ".keys", i);
        AnimationKey key;
        key.time = t.keys[i].time;
        // Compares with the last key that was accepted, not the last one written. Equal times
        // pass. With times 0, 2, 1, 1.5 and good values, both 1 and 1.5 are reported, since each
        // lies before 2.
        if (key.time < 0 || (!track.keys.empty() && key.time < track.keys.back().time)) {
            RecordFieldPlace place(ctx, root, keyAt, "AnimationKey", "time");
            ctx.Error("key times must be 0 or more and in order");
            continue;
        }
        RecordFieldPlace place(ctx, root, keyAt, "AnimationKey", "value");
        if (ReadKeyValue(t.keys[i].value, width, key.value, ctx)) track.keys.push_back(key);
    }
    // A bad key is skipped above so that the later ones are still checked, but its error fails the
    // whole track here. FromJson takes the last key of a track that passes, so a rejected key must
    // leave an error behind.
    return ctx.Errors().size() == before;
}

bool ReadEvent(const EventRecord& e, const Json& written, AnimationEvent& event, LoadContext& ctx,
               const std::string& root, const std::string& at) {
    // The checks build on each other: the operation is looked up in the type found before it, and
    // the argument is bound by that operation. The first one to fail ends the event, so an event
    // reports its mistakes one at a time, unlike the keys of a track.
    event.time = e.time;
    if (event.time < 0) {
        RecordFieldPlace place(ctx, root, at, "AnimationEvent", "time");
        ctx.Error("an event's time must be 0 or more");
        return false;
    }
    if (e.call.empty()) {
        if (written.is_object() && written.contains("call")) {  // else the codec said so
            RecordFieldPlace place(ctx, root, at, "AnimationEvent", "call");
            ctx.Error("expected the name of an operation");
        }
        return false;
    }
    event.operation = e.call;
    event.component = e.component;
    // An event that names no component calls the object itself, whose operations are registered
    // under this type name.
    const std::string typeName = event.component.empty() ? "SceneObject" : event.component;
    event.type = TypeRegistry::Get().Find(typeName);
    if (!event.type) {
        RecordFieldPlace place(ctx, root, at, "AnimationEvent", "component");
        ctx.Error("unknown component type '" + typeName + "'");
        return false;
    }
    event.op = event.type->FindOperation(event.operation);
    if (!event.op) {
        RecordFieldPlace place(ctx, root, at, "AnimationEvent", "call");
        ctx.Error("'" + typeName + "' has no operation '" + event.operation + "'");
        return false;
    }
    event.arg = e.arg;
    // An object named by the argument is looked for where the clip plays, unless the clip
    // is read as part of a scene, which can resolve it now.
    const bool namesObject = event.arg.is_object() && event.arg.contains("object");
    // The event is accepted with an empty call, so its argument has not been checked yet. Whoever
    // plays the clip has to bind it before calling.
    if (namesObject && !ctx.resolveObject) return true;
    RecordFieldPlace place(ctx, root, at, "AnimationEvent", "arg");
    // A missing argument and a written null look the same here: both reach the operation as a null
    // pointer.
    event.call = event.op->bind(event.arg.is_null() ? nullptr : &event.arg, ctx);
    return static_cast<bool>(event.call);
}

std::shared_ptr<Asset> LoadClipAsset(const std::filesystem::path& file, LoadContext& ctx) {
    Json doc;
    if (!ReadJsonFile(file, doc, ctx)) return nullptr;
    // "gate.anim.json" is the clip "gate".
    std::string name = file.stem().string();
    // stem() takes off only the last extension, so "gate.anim.json" arrives as "gate.anim" and
    // loses five more characters; "gate.json" is "gate" already. The size test keeps a file called
    // just ".anim.json" from ending with an empty name.
    if (name.size() > 5 && name.ends_with(".anim")) name.resize(name.size() - 5);
    return AnimationClip::FromJson(doc, name, ctx);
}

// The constant exists for its initialiser, which registers the loader during static
// initialisation; its value carries nothing.
const bool kClipLoader = [] {
    Resources::RegisterLoader(std::type_index(typeid(AnimationClip)),
                              Resources::Loader{{".anim.json", ".json"}, &LoadClipAsset});
    return true;
}();

}  // namespace

// Makes one track for each channel, with the joint's path and the keys copied in order. A channel
// must hold a value for each of its times, and for a cubic spline both tangents too, since they
// are read by the same index.
std::vector<AnimationTrack> AnimationClip::TracksOf(const ModelAnimation& animation) {
    std::vector<AnimationTrack> tracks;
    tracks.reserve(animation.channels.size());
    for (const ModelAnimation::Channel& c : animation.channels) {
        AnimationTrack track;
        track.path = c.path;
        switch (c.property) {
            case ModelAnimation::Property::Translation:
                track.property = TrackProperty::Position;
                track.propertyName = "position";
                track.width = 3;
                break;
            case ModelAnimation::Property::Rotation:
                // Not the Rotation of written tracks, which is three numbers wide: this one keeps
                // the channel's four numbers as they are.
                track.property = TrackProperty::Orientation;
                track.propertyName = "orientation";
                track.width = 4;
                break;
            case ModelAnimation::Property::Scale:
                track.property = TrackProperty::Scale;
                track.propertyName = "scale";
                track.width = 3;
                break;
        }
        // With both flags false the track is linear. Tangents are copied only for cubic tracks;
        // other keys keep their defaults.
        track.step = c.interpolation == ModelAnimation::Interpolation::Step;
        track.cubic = c.interpolation == ModelAnimation::Interpolation::CubicSpline;
        track.keys.resize(c.times.size());
        for (size_t k = 0; k < c.times.size(); ++k) {
            AnimationKey& key = track.keys[k];
            key.time = c.times[k];
            key.value = c.values[k];
            if (track.cubic) {
                key.inTangent = c.inTangents[k];
                key.outTangent = c.outTangents[k];
            }
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// Nothing is looked up by name here, so no LoadContext is needed and the result is never null. The
// clip has no events and no source, and its length is the animation's own, not the time of the
// last key.
std::shared_ptr<AnimationClip> AnimationClip::FromModelAnimation(const ModelAnimation& animation,
                                                                 WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = animation.name;
    clip->wrap_ = wrap;
    clip->length_ = animation.length;
    clip->tracks_ = TracksOf(animation);
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& data, const std::string& name,
                                                       LoadContext& ctx) {
    if (!data.is_object()) {
        ctx.Error("expected a clip object {\"tracks\": [...], \"events\": [...]}, found " +
                  JsonKindName(data));
        return nullptr;
    }
    // The caller's context may already hold errors from elsewhere; only those added after this
    // point make the clip null.
    const size_t before = ctx.Errors().size();
    const std::string root = RecordFieldPlace::Root(ctx);
    ClipRecord record;
    const bool partialWere = ctx.keepPartialValues;
    // The context belongs to the caller, so the setting is put back right after the records are
    // read.
    ctx.keepPartialValues = true;  // every mistake of the clip in one run
    ReadFileRecord(data, record, ctx);
    ctx.keepPartialValues = partialWere;
    auto clip = std::make_shared<AnimationClip>();
    clip->source_ = ctx.file;
    // A name in the data wins over the one passed in, even when it is empty, and is then reported.
    // Inline clips are passed an empty name and so must bring their own.
    clip->name_ = data.contains("name") ? record.name : name;
    if (clip->name_.empty()) {
        RecordFieldPlace place(ctx, root, "", "AnimationClip", "name");
        ctx.Error("a clip written inline needs a \"name\"");
    }
    clip->wrap_ = record.wrapMode;
    float end = 0;
    // "clip" alone also enters, to report that it has no model to look in. Each failure leaves
    // `model` or `animation` null, and reading goes on so that mistakes in the tracks and events
    // are found as well.
    if (!record.model.empty() || data.contains("clip")) {
        RecordFieldPlace place(ctx, root, "", "AnimationClip", "model");
        std::shared_ptr<SkinnedModel> model;
        if (record.model.empty()) {
            ctx.Error("\"clip\" names an animation of a \"model\", and there is none");
        } else if (!ctx.resources) {
            ctx.Error("assets cannot be loaded here");
        } else {
            Status why;
            model = ctx.resources->Load<SkinnedModel>(record.model, &why);
            if (!model) ctx.Error(why.Text());
        }
        const ModelAnimation* animation = model ? model->FindAnimation(record.clip) : nullptr;
        if (model && !animation) {
            std::string names;
            for (const auto& a : model->Animations()) names += (names.empty() ? "" : ", ") + a.name;
            ctx.Error("'" + record.model + "' has no animation '" + record.clip + "' (it has " +
                      (names.empty() ? "none" : names) + ")");
        }
        if (animation) {
            // The model's tracks come first and the written ones are added after them, so a clip
            // can extend an animation. `end` starts at the animation's length and only grows from
            // there.
            clip->tracks_ = TracksOf(*animation);
            end = animation->length;
        }
    }
    for (size_t i = 0; i < record.tracks.size(); ++i) {
        AnimationTrack track;
        // The records and the raw JSON are walked with the same index, so the codec has to keep
        // one record for each written entry, faulty ones included. The raw entry is what tells a
        // field left out from an empty one.
        if (ReadTrack(record.tracks[i], data["tracks"][i], track, ctx, root, Item("tracks", i))) {
            // Keys are in order, so the last is the latest. A model animation of 2 seconds, a last
            // key at 2.5 and an event at 3 give a length of 3.
            end = std::max(end, track.keys.back().time);
            clip->tracks_.push_back(std::move(track));
        }
    }
    for (size_t i = 0; i < record.events.size(); ++i) {
        AnimationEvent event;
        if (ReadEvent(record.events[i], data["events"][i], event, ctx, root, Item("events", i))) {
            end = std::max(end, event.time);
            clip->events_.push_back(std::move(event));
        }
    }
    // Events may be written in any order, but Events() promises time order. The sort is stable so
    // that calls at the same time keep the order of the file.
    std::stable_sort(
        clip->events_.begin(), clip->events_.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    clip->length_ = end;
    // A written length replaces the computed one even when it is shorter than the last key; 0 is
    // accepted too.
    if (data.contains("length")) {
        if (record.length < 0) {
            RecordFieldPlace place(ctx, root, "", "AnimationClip", "length");
            ctx.Error("expected the clip's length in seconds");
        } else {
            clip->length_ = record.length;
        }
    }
    // Checked only at the end, so the whole clip has been read and its mistakes reported before it
    // is dropped.
    if (ctx.Errors().size() != before) return nullptr;
    return clip;
}

bool FieldCodec<std::shared_ptr<AnimationClip>>::Read(const Json& v,
                                                      std::shared_ptr<AnimationClip>& out,
                                                      LoadContext& ctx) {
    // Null is a valid value and clears the field. On every failure below `out` keeps what it held.
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    // The "asset" key alone decides between a reference and an inline clip, so an object that
    // mixes it with clip fields is refused instead of having them ignored.
    if (v.is_object() && v.contains("asset")) {
        if (v.size() != 1) {
            ctx.Error("a clip asset reference is {\"asset\": \"anim/name\"} alone");
            return false;
        }
        if (!v["asset"].is_string()) {
            ctx.Error("expected {\"asset\": \"anim/name\"}");
            return false;
        }
        if (!ctx.resources) {
            ctx.Error("assets cannot be loaded here");
            return false;
        }
        Status why;
        auto clip = ctx.resources->Load<AnimationClip>(v["asset"].get<std::string>(), &why);
        if (!clip) {
            ctx.Error(why.Text());
            return false;
        }
        out = std::move(clip);
        return true;
    }
    if (!v.is_object()) {
        ctx.Error("expected {\"asset\": \"anim/name\"}, a clip object or null, found " +
                  JsonKindName(v));
        return false;
    }
    auto clip = AnimationClip::FromJson(v, "", ctx);
    if (!clip) return false;
    out = std::move(clip);
    return true;
}

// A clip with an asset path is written as the reference that Read loads again; one without is
// written by its name alone, with no tracks or events.
Json FieldCodec<std::shared_ptr<AnimationClip>>::Write(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) return nullptr;
    if (!clip->AssetPath().empty()) return Json{{"asset", clip->AssetPath()}};
    return Json{{"name", clip->Name()}};
}

}  // namespace hm
