#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"

namespace hm {

class World;
class Resources;
class SceneObject;
class ProjectSettings;

// Where a value is being read from, to resolve references and to name the place of an
// error. Every file kind reports its mistakes in one form, "file: place: Type.field: what
// is wrong": in a scene the place is the object's path
//   "scenes/level.json: Door_1/Handle: ObjectDoor.m_Key: no asset 'ItemData/k9'",
// in an asset file the record's path within the file (none for the file's own fields)
//   "anim/mob.controller.json: states[1]: AnimatorState.speed: expected a number, found a string".
// The errors collect in a Status.
class LoadContext {
public:
    World* world = nullptr;
    Resources* resources = nullptr;
    const ProjectSettings* project = nullptr;
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    // Asset files: each record read by the codec is a place of its own ("states[1]"), its
    // fields named after its type. Scenes keep records inside the component's field path.
    bool recordsArePlaces = false;
    // A whole file's reader keeps what the codec could read of a failing field, to check
    // the rest and report every mistake in one run (the file is refused all the same).
    bool keepPartialValues = false;
    // Resolves "A/B/C" within the document (scene roots or the template's root).
    std::function<SceneObject*(std::string_view)> resolveObject;

    // The context for reading an asset file of the data folder, named relative to it.
    static LoadContext ForAssetFile(const std::filesystem::path& file, Resources& resources);

    void Error(std::string_view message);
    const Status& GetStatus() const { return status_; }
    const std::vector<std::string>& Errors() const { return status_.Errors(); }
    bool HasErrors() const { return !status_.Ok(); }
    void AddErrors(const Status& errors) { status_.Add(errors); }

    // Where the reader stands, "file: object: Component.field".
    std::string Place() const;

private:
    Status status_;
};

// Scoped change of the place named in errors.
class LoadPlace {
public:
    LoadPlace(std::string& slot, std::string value) : slot_(&slot), saved_(std::move(slot)) {
        *slot_ = std::move(value);
    }
    ~LoadPlace() { *slot_ = std::move(saved_); }
    LoadPlace(const LoadPlace&) = delete;
    LoadPlace& operator=(const LoadPlace&) = delete;

private:
    std::string* slot_;
    std::string saved_;
};

// Scoped move to a record of an asset file and one of its fields, for the checks a loader
// makes after the codec read the record: "states[1]" and "AnimatorState", "name".
class RecordPlace {
public:
    RecordPlace(LoadContext& ctx, std::string place, std::string type, std::string field = {})
        : place_(ctx.objectPath, std::move(place)),
          type_(ctx.component, std::move(type)),
          field_(ctx.field, std::move(field)) {}

private:
    LoadPlace place_;
    LoadPlace type_;
    LoadPlace field_;
};

// The place of a record's field, for the checks a reader makes after the codec read the
// record: `record` is its path from `root`, where the reader started (Root(ctx) then). In
// an asset file the record is the place ("tracks[0]: AnimationTrack.keys"); in a scene the
// path continues the component's field ("Animation.clips[1].tracks[0].keys").
class RecordFieldPlace {
public:
    RecordFieldPlace(LoadContext& ctx, const std::string& root, const std::string& record,
                     std::string type, const std::string& field);
    static std::string Root(const LoadContext& ctx);

private:
    std::optional<RecordPlace> record_;
    std::optional<LoadPlace> field_;
};

}  // namespace hm
