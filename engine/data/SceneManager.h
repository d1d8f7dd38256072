#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Status.h"
#include "engine/scene/WorldSystem.h"

namespace hm {

class World;
class Resources;
class ProjectSettings;

// A scene load in progress. Progress climbs to 0.9 while the file is read and checked;
// the new scene replaces the old one only once activation is allowed, at the end of a
// frame. If the file cannot be loaded the old scene stays and the errors are logged.
struct SceneLoadOperation {
    std::string path;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    Status status;
};

// Replaces the world's scene: at once between frames, or in the background.
class SceneManager : public WorldSystem {
public:
    SceneManager(World& world, Resources& resources, const ProjectSettings& project);

    // Loads `path` now, replacing everything not persistent. On failure the world is left
    // empty but for persistent objects.
    Status LoadScene(const std::string& path);
    // Starts a background load; the returned operation is updated every frame.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& path);

    void EndFrame() override;

    // Loading work done so far: one step for each load at once and for each stage of a
    // background load. A frame that changes it spent time loading, not playing.
    uint64_t LoadSteps() const { return loadSteps_; }

private:
    enum class Stage { Read, Check, Ready };
    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        Stage stage = Stage::Read;
        Json document;
    };

    World& world_;
    Resources& resources_;
    const ProjectSettings& project_;
    std::vector<Pending> pending_;
    uint64_t loadSteps_ = 0;
};

}  // namespace hm
