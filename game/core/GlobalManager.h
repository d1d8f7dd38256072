#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// Lives for the whole run of the program: counts the time since the current scene began
// (so that state applied by a load sets nothing off) and remembers that the start menu
// is still due.
class GlobalManager : public hm::Component {
public:
    // The singleton; it survives scene loads.
    static hm::Ref<GlobalManager> Instance;
    // Seconds of scaled time since the first manager registered or a loader started.
    static float TimeStartScene;

    // The start menu has yet to be opened in this run of the program.
    bool m_StartMenu = true;

    // m_StartMenu of the singleton; false, and writes are dropped, while there is none.
    static bool StartMenu();
    static void SetStartMenu(bool value);

    void Awake() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<GlobalManager>& type);
};

}  // namespace game
