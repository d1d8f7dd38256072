#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

namespace game {

// The loading screen: loads `sceneName` in the background, in place of the current
// scene, and fills its progress bar as the load goes on.
class SceneLoader : public hm::Component {
public:
    // A path in the data folder ("scenes/level.json"); a bare name means
    // scenes/<name>.json.
    std::string sceneName;
    // Its fill amount shows the progress: full once the background part is done.
    hm::Ref<hm::Image> ImageLoader;

    void Start() override;

    // The scene file that sceneName names.
    static std::string ScenePath(const std::string& name);

    static void Reflect(hm::TypeBuilder<SceneLoader>& type);

private:
    hm::Routine AsyncLoad();
};

}  // namespace game
