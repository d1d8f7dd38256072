/*
 * Runs a build in two halves joined by isBusy. Click tests the refusals, reserves a trap, takes
 * the parts and starts a wave; FixedUpdate then advances progress and shows the trap at the end.
 * Every refusal comes before the first part is removed, so a refused click costs no parts.
 * newObject carries the trap from one half to the other, and afterwards its active state tells
 * whether the table is still occupied.
 */
#include "game/puzzles/QuestWorkbench.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/InventorySystem.h"

namespace game {

HM_REGISTER_TYPE(QuestWorkbench)

void QuestWorkbench::Reflect(hm::TypeBuilder<QuestWorkbench>& type) {
    type.Describe("A crafting table that builds traps from parts and calls up a wave each time.");
    type.Field("m_PollObjects", &QuestWorkbench::m_PollObjects,
               "The pool of trap objects; an inactive one is free");
    type.Field("m_Items", &QuestWorkbench::m_Items, "The parts, one unit of each per build");
    type.Field("m_TrapPoint", &QuestWorkbench::m_TrapPoint, "Where the finished trap lies");
    type.Field("m_ProgressBar", &QuestWorkbench::m_ProgressBar,
               "Slider showing the build, 0 to 1; its object is shown only during a build");
    type.Field("m_WaitSec", &QuestWorkbench::m_WaitSec, "Build time, seconds");
    type.Field("m_MonsterWaves", &QuestWorkbench::m_MonsterWaves,
               "Wave objects; each build activates the first inactive one");
    type.Field("m_MessageNeedPrefix", &QuestWorkbench::m_MessageNeedPrefix,
               "Language key prefix for a missing part; the part's name is appended");
    type.Field("m_MessageTableBusy", &QuestWorkbench::m_MessageTableBusy,
               "Language key shown while a finished trap lies on the table");
    type.Field("m_MessageMaxTraps", &QuestWorkbench::m_MessageMaxTraps,
               "Language key shown when the pool is used up; \"%count%\" is the pool size");
    type.Field("m_Not", &QuestWorkbench::m_Not, "The refusal sound");
    type.State("isBusy", &QuestWorkbench::isBusy, "A build is running");
    type.State("progress", &QuestWorkbench::progress, "Build progress, 0 to 1");
    type.OperationFn(
        "Click", [](QuestWorkbench& q) { q.Click(hm::RaycastHit{}); },
        "Acts as a click of the player");
}

void QuestWorkbench::Start() {
    animation = GetComponent<hm::Animation>();
    collider = GetComponent<hm::Collider>();
}

// Null when no bar is assigned; FixedUpdate tests for that, so a table works without one.
hm::SceneObject* QuestWorkbench::ProgressBarObject() const {
    const hm::Slider* bar = m_ProgressBar.Get();
    return bar ? &bar->Owner() : nullptr;
}

// Pass true for local when text is a language key, and false when it is already the finished text,
// as after the count has been filled in.
void QuestWorkbench::Refuse(const std::string& text, bool local) {
    if (m_Not) PlayerController::PlaySound(m_Not, 0.5f, true);
    GameManager::ShowHintText(text, GameManager::kHintSeconds, false, local);
}

// The active state is the only bookkeeping: no list of taken traps is kept, so a deactivated trap
// can be handed out again. Empty entries are skipped.
hm::SceneObject* QuestWorkbench::PutObjectAtPoint(hm::SceneObject* point) {
    for (const auto& ref : m_PollObjects) {
        hm::SceneObject* o = ref.Get();
        if (!o || o->ActiveInHierarchy()) continue;
        o->SetActive(true);
        if (point) {
            o->GetTransform().SetPositionAndRotation(point->GetTransform().Position(),
                                                     point->GetTransform().Rotation());
        }
        return o;
    }
    return nullptr;
}

void QuestWorkbench::Click(const hm::RaycastHit& /*hit*/) {
    hm::Log::Info("QuestWorkbench.Click();");
    if (isBusy) return;
    for (const auto& part : m_Items) {
        // The first missing part decides the hint: with the default prefix, a part named Wire
        // gives the key workbench_need_Wire.
        if (!part || InventorySystem::HasItem(part)) continue;
        Refuse(m_MessageNeedPrefix + part->Name(), true);
        return;
    }
    // Has to come before newObject is overwritten below, or the trap still lying on the table
    // would be forgotten.
    if (hm::SceneObject* last = newObject.Get(); last && last->ActiveInHierarchy()) {
        Refuse(m_MessageTableBusy, true);
        return;
    }
    hm::SceneObject* trap = PutObjectAtPoint(m_TrapPoint.Get());
    newObject = hm::Ref<hm::SceneObject>(trap);
    if (!trap) {
        Refuse(GameManager::ReplaceText(m_MessageMaxTraps, "%count%",
                                        std::to_string(m_PollObjects.size())),
               false);
        return;
    }
    // PutObjectAtPoint has just activated it. While hidden it looks free to the pool again, but
    // isBusy keeps a second click from taking it.
    trap->SetActive(false);  // hidden until the build ends
    if (hm::Animation* a = animation.Get()) a->Play();
    isBusy = true;
    if (hm::Collider* c = collider.Get()) c->SetEnabled(false);
    progress = 0;
    // Emptied before FixedUpdate shows the bar, so the full bar of the previous build does not
    // appear.
    if (hm::Slider* bar = m_ProgressBar.Get()) bar->SetValue(0);
    for (const auto& part : m_Items) {
        if (part) InventorySystem::RemoveItem(part);
    }
    // At most one wave per build: with the first active and the second not, the second starts.
    // When all are active, the build goes on without a new one.
    for (const auto& wave : m_MonsterWaves) {
        hm::SceneObject* o = wave.Get();
        if (!o || o->ActiveInHierarchy()) continue;
        o->SetActive(true);
        break;
    }
}

void QuestWorkbench::FixedUpdate() {
    if (!isBusy) return;
    hm::SceneObject* barObject = ProgressBarObject();
    if (barObject && !barObject->ActiveInHierarchy()) barObject->SetActive(true);
    // For example, a step of 0.02 s and a build time of 5 s add 0.004, so a build takes about 250
    // steps. The clamp below keeps the last step from passing 1.
    progress += GetTime().FixedDeltaTime() / m_WaitSec;
    if (progress >= 1) progress = 1;
    if (hm::Slider* bar = m_ProgressBar.Get()) bar->SetValue(progress);
    if (progress < 1) return;
    isBusy = false;
    if (hm::Collider* c = collider.Get()) c->SetEnabled(true);
    if (hm::SceneObject* trap = newObject.Get()) trap->SetActive(true);
    if (hm::Animation* a = animation.Get()) a->Stop();
    if (barObject) barObject->SetActive(false);
}

}  // namespace game
