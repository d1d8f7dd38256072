#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "game/core/IInteraction.h"
#include "game/ui/ItemData.h"

namespace game {

// A crafting table that builds traps from parts. A click with every part carried takes one
// unit of each, builds for m_WaitSec with its bar filling, and calls up the next monster
// wave; the finished trap, taken from a fixed pool, lies on the table until its object is
// deactivated (picked up). Refusals play m_Not and show one hint, tested in the order
// missing part, table busy, pool used up.
class QuestWorkbench : public hm::Component, public IInteraction {
public:
    std::vector<hm::Ref<hm::SceneObject>> m_PollObjects;  // the traps; inactive ones are free
    std::vector<std::shared_ptr<ItemData>> m_Items;       // the parts, one unit each
    hm::Ref<hm::SceneObject> m_TrapPoint;                 // where the finished trap lies
    hm::Ref<hm::Slider> m_ProgressBar;                    // 0 to 1, shown only during a build
    float m_WaitSec = 5;                                  // build time, scaled seconds
    // Each build activates the first wave object that is not active yet; a wave object holds
    // whatever the level puts in it (mobs, their spawners, an event volume).
    std::vector<hm::Ref<hm::SceneObject>> m_MonsterWaves;
    std::string m_MessageNeedPrefix = "workbench_need_";  // + the missing part's name
    std::string m_MessageTableBusy = "workbench_table_busy";
    std::string m_MessageMaxTraps = "workbench_max_traps";  // its text holds "%count%"
    std::shared_ptr<hm::AudioClip> m_Not;                   // the refusal sound
    hm::Ref<hm::Animation> animation;                       // found before the first frame
    hm::Ref<hm::Collider> collider;                         // found before the first frame
    hm::Ref<hm::SceneObject> newObject;                     // the trap being or last built
    bool isBusy = false;                                    // a build is running
    float progress = 0;                                     // 0 to 1

    void Start() override;
    void FixedUpdate() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return InteractionType::Use; }

    // Activates the first free pool object at `point`'s world position and rotation; none
    // when every pool object is taken.
    hm::SceneObject* PutObjectAtPoint(hm::SceneObject* point);

    static void Reflect(hm::TypeBuilder<QuestWorkbench>& type);

private:
    void Refuse(const std::string& text, bool local);
    hm::SceneObject* ProgressBarObject() const;
};

}  // namespace game
