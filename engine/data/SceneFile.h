#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Status.h"

namespace hm {

class World;
class Resources;
class ProjectSettings;
class SceneObject;
class SceneTemplate;
class Transform;

// The objects a load added at the top (its roots), or every mistake found, each naming
// file and place.
using SceneLoadResult = Result<std::vector<SceneObject*>>;

// Builds objects from scene and template files. A file with mistakes adds nothing to the
// world: every error is reported and nothing of it starts. When it loads, all Awake and
// OnEnable calls of the new objects run before any of their Start.
class SceneFile {
public:
    // Bounds on what one load builds, so that a broken or hostile file is an error and not
    // a stack overflow or the end of the machine's memory: nesting of objects (templates
    // included) and objects in all (templates expanded).
    static constexpr int kMaxSceneDepth = 64;
    static constexpr size_t kMaxSceneObjects = 100000;

    SceneFile(World& world, Resources& resources, const ProjectSettings& project)
        : world_(world), resources_(resources), project_(project) {}

    // `path` is relative to the data folder ("scenes/slice.json").
    SceneLoadResult Load(const std::string& path);
    // `label` names the document in messages.
    SceneLoadResult LoadJson(const Json& document, const std::string& label);
    // Builds the document and takes it down again without running anything of it: the
    // errors a load would report.
    Status Check(const Json& document, const std::string& label);
    SceneLoadResult Instantiate(const SceneTemplate& templ, Transform* parent);

private:
    SceneLoadResult Build(const Json& document, const std::string& label, bool keep);

    World& world_;
    Resources& resources_;
    const ProjectSettings& project_;
};

// Instantiates a template in the world (with the world's Resources and ProjectSettings
// services); null, with the errors logged, when it cannot be built.
SceneObject* Instantiate(World& world, const SceneTemplate& templ, Transform* parent = nullptr);

}  // namespace hm
