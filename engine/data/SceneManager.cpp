/*
 * Swaps the world's scene, at once in LoadScene or through a queue that EndFrame works off. Only
 * the front of the queue advances, so a load held back by allowSceneActivation also holds up those
 * behind it. The queue and the caller share the operation object, which carries progress and
 * errors out and the activation flag in.
 */
#include "engine/data/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/World.h"

namespace hm {

SceneManager::SceneManager(World& world, Resources& resources, const ProjectSettings& project)
    : world_(world), resources_(resources), project_(project) {}

Status SceneManager::LoadScene(const std::string& path) {
    ++loadSteps_;
    world_.ClearScene();
    SceneFile file(world_, resources_, project_);
    // Set before loading, so the world already names the new scene while its objects come to life.
    world_.SetScenePath(path);
    return file.Load(path).status;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& path) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->path = path;
    pending_.push_back({op, Stage::Read, {}});
    return op;
}

void SceneManager::EndFrame() {
    if (pending_.empty()) return;
    ++loadSteps_;
    // One load at a time, a stage per frame, so a loading screen can show progress.
    Pending& p = pending_.front();
    switch (p.stage) {
        case Stage::Read: {
            Result<Json> read = ReadJsonFile(resources_.DataDir() / p.op->path);
            p.document = std::move(read.value);
            if (!read) {
                p.op->status.Add(p.op->path + ": " + read.status.Text());
                p.op->failed = true;
            }
            p.op->progress = 0.5f;
            p.stage = Stage::Check;
            break;
        }
        case Stage::Check: {
            SceneFile file(world_, resources_, project_);
            // Check builds the document beside the running scene and abandons it, so mistakes show
            // while the old scene is still whole.
            p.op->status = file.Check(p.document, p.op->path);
            p.op->failed = !p.op->status.Ok();
            p.op->progress = 0.9f;
            p.stage = Stage::Ready;
            break;
        }
        case Stage::Ready:
            break;
    }
    if (p.op->failed) {
        for (const std::string& e : p.op->status.Errors()) Log::Error(e);
        p.op->isDone = true;
        pending_.erase(pending_.begin());
        return;
    }
    // Check leaves the stage at Ready, so an allowed load activates in that same call: progress
    // goes 0.5, then 1. It rests at 0.9 only while activation is held back.
    if (p.stage != Stage::Ready || !p.op->allowSceneActivation) return;
    // Moved out and erased first, because `p` refers into pending_ and would dangle if the scene
    // change queued another load.
    Pending done = std::move(p);
    pending_.erase(pending_.begin());
    world_.ClearScene();
    world_.SetScenePath(done.op->path);
    SceneFile file(world_, resources_, project_);
    SceneLoadResult result = file.LoadJson(done.document, done.op->path);
    for (const std::string& e : result.status.Errors()) Log::Error(e);
    done.op->status = result.status;
    done.op->failed = !result.Ok();
    done.op->progress = 1;
    done.op->isDone = true;
}

}  // namespace hm
