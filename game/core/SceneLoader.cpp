/*
 * Replaces the running scene with another while showing progress. Start zeroes the scene timer and
 * launches AsyncLoad, which requests the scene, holds back its activation and fills the bar frame
 * by frame until the background part is done.
 */
#include "game/core/SceneLoader.h"

#include <algorithm>

#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/GlobalManager.h"

namespace game {
namespace {

// The background part of a load ends at this progress; activation does the rest.
constexpr float kBackgroundDone = 0.9f;

}  // namespace

HM_REGISTER_TYPE(SceneLoader)

void SceneLoader::Reflect(hm::TypeBuilder<SceneLoader>& type) {
    type.Describe("Loads a scene in the background in place of this one, with a progress bar.");
    type.Field("sceneName", &SceneLoader::sceneName,
               "Scene to load: a data path, or a bare name for scenes/<name>.json");
    type.Field("ImageLoader", &SceneLoader::ImageLoader, "Progress bar (fill amount)");
}

std::string SceneLoader::ScenePath(const std::string& name) {
    // A slash or a .json ending marks a finished path; a bare "level" becomes scenes/level.json.
    if (name.find('/') != std::string::npos || name.ends_with(".json")) return name;
    return "scenes/" + name + ".json";
}

void SceneLoader::Start() {
    if (GlobalManager::Instance) GlobalManager::TimeStartScene = 0;
    StartRoutine(AsyncLoad());
}

hm::Routine SceneLoader::AsyncLoad() {
    co_await hm::Wait::NextFrame();
    auto* scenes = GetWorld().TryService<hm::SceneManager>();
    if (!scenes) co_return;
    auto operation = scenes->LoadSceneAsync(ScenePath(sceneName));
    operation->allowSceneActivation = false;
    while (!operation->isDone) {
        if (hm::Image* bar = ImageLoader.Get()) {
            // Progress 0.45 shows as a half-full bar and 0.9 as a full one; the cap holds it there
            // during activation.
            bar->fillAmount = std::min(1.0f, operation->progress / kBackgroundDone);
        }
        if (operation->progress >= kBackgroundDone) operation->allowSceneActivation = true;
        co_await hm::Wait::NextFrame();
    }
}

}  // namespace game
