/*
 * Keeps one persistent object that adds up scaled frame time in a static counter and holds the
 * start-menu flag. The first instance to awake claims Instance and zeroes the counter, and
 * SceneLoader zeroes it again when a load begins.
 */
#include "game/core/GlobalManager.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game {

hm::Ref<GlobalManager> GlobalManager::Instance;
float GlobalManager::TimeStartScene = 0;

HM_REGISTER_TYPE(GlobalManager)

void GlobalManager::Reflect(hm::TypeBuilder<GlobalManager>& type) {
    type.Describe("Survives scene loads; the scene timer and the start-menu flag.");
    type.Field("m_StartMenu", &GlobalManager::m_StartMenu,
               "The start menu is still to be opened in this run");
    type.Property(
        "TimeStartScene", [](const GlobalManager&) { return TimeStartScene; },
        "Seconds of scaled time since the scene began");
    type.OperationFn<bool>(
        "SetStartMenu", [](GlobalManager&, bool value) { SetStartMenu(value); },
        "Whether the next start of the game scene opens the start menu (the end of the level)");
}

bool GlobalManager::StartMenu() {
    return Instance ? Instance->m_StartMenu : false;
}

void GlobalManager::SetStartMenu(bool value) {
    if (Instance) Instance->m_StartMenu = value;
}

void GlobalManager::Awake() {
    // A scene that brings its own manager takes the second branch: the newcomer asks for its own
    // owner to be destroyed and leaves Instance alone, so the m_StartMenu already changed during
    // the run is kept.
    if (!Instance) {
        TimeStartScene = 0;
        Instance = this;
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(&Owner());
    }
    Owner().MarkPersistent();
}

void GlobalManager::Update() {
    TimeStartScene += GetTime().DeltaTime();
}

}  // namespace game
