/*
 * Couples an object's on and off switch to a fixed run of scene changes, each direction first
 * passing its own test in OnEnableRules. No record is kept of how things stood before: OnDisable
 * sets the opposite of what OnEnable sets. The two tests don't consult each other, so an undo
 * doesn't depend on whether the enabling acted.
 */
#include "game/events/AnimationOnEnable.h"

#include "game/events/OnEnableRules.h"

namespace game {

HM_REGISTER_TYPE(AnimationOnEnable)

void AnimationOnEnable::Reflect(hm::TypeBuilder<AnimationOnEnable>& type) {
    type.Describe(
        "When switched on: switches two objects, plays its animations and shows a hint; with "
        "m_OnDisableEnable, switching it off undoes the switching and stops them.");
    type.Field("m_ActivateObject", &AnimationOnEnable::m_ActivateObject,
               "Activated when enabled (deactivated when disabled, with m_OnDisableEnable).");
    type.Field("m_DeActivateObject", &AnimationOnEnable::m_DeActivateObject,
               "Deactivated when enabled (activated when disabled, with m_OnDisableEnable).");
    type.Field("m_Animation", &AnimationOnEnable::m_Animation,
               "All play their default clips when enabled, in order.");
    type.Field("m_DialogText", &AnimationOnEnable::m_DialogText,
               "Language key of a hint shown when enabled.");
    type.Field("m_StartEnable", &AnimationOnEnable::m_StartEnable,
               "Act even during the scene's first half second.");
    type.Field("m_OnDisableEnable", &AnimationOnEnable::m_OnDisableEnable, "Undo when disabled.");
}

void AnimationOnEnable::OnEnable() {
    if (!OnEnableRules::MayAct(m_StartEnable)) return;
    // A reference that is unset reads as null and its step is skipped, so every field is optional.
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    // An empty entry is passed over and the ones after it still play.
    for (const auto& ref : m_Animation) {
        if (auto* a = ref.Get()) a->Play();
    }
    OnEnableRules::ShowHint(m_DialogText);
}

void AnimationOnEnable::OnDisable() {
    // Stops here during teardown too, so a closing scene doesn't activate objects on its way out.
    if (!OnEnableRules::MayUndo(*this, m_OnDisableEnable)) return;
    if (auto* o = m_ActivateObject.Get()) o->SetActive(false);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(true);
    for (const auto& ref : m_Animation) {
        if (auto* a = ref.Get()) a->Stop();
    }
}

}  // namespace game
