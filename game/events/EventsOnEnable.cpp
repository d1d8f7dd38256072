/*
 * Runs a one-shot set of effects when its object is switched on, and a partial reverse when it is
 * switched off. Both handlers ask OnEnableRules first and then work down the fields, skipping
 * those that are unset. The hint and the sound have no counterpart in OnDisable; only the two
 * objects and the animation are reversed, and the event list is invoked a second time.
 */
#include "game/events/EventsOnEnable.h"

#include "game/core/GameManager.h"
#include "game/events/OnEnableRules.h"

namespace game {

HM_REGISTER_TYPE(EventsOnEnable)

void EventsOnEnable::Reflect(hm::TypeBuilder<EventsOnEnable>& type) {
    type.Describe(
        "When switched on: switches two objects, plays an animation, a hint and a sound and "
        "invokes its events; with m_OnDisableEnable, switching it off undoes that.");
    type.Field("m_ActivateObject", &EventsOnEnable::m_ActivateObject,
               "Activated when enabled (deactivated when disabled, with m_OnDisableEnable).");
    type.Field("m_DeActivateObject", &EventsOnEnable::m_DeActivateObject,
               "Deactivated when enabled (activated when disabled, with m_OnDisableEnable).");
    type.Field("m_Animation", &EventsOnEnable::m_Animation,
               "Its default clip plays when enabled (stops when disabled, with "
               "m_OnDisableEnable).");
    type.Field("m_DialogText", &EventsOnEnable::m_DialogText,
               "Language key of a hint shown when enabled.");
    type.Field("EnterEvents", &EventsOnEnable::EnterEvents,
               "Invoked when enabled, and again when disabled with m_OnDisableEnable.");
    type.Field("m_Sound", &EventsOnEnable::m_Sound, "Played at the object's position.");
    type.Field("m_StartEnable", &EventsOnEnable::m_StartEnable,
               "Act even during the scene's first half second.");
    type.Field("m_OnDisableEnable", &EventsOnEnable::m_OnDisableEnable, "Undo when disabled.");
}

void EventsOnEnable::OnEnable() {
    if (!OnEnableRules::MayAct(m_StartEnable)) return;
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    if (auto* a = m_Animation.Get()) a->Play();
    OnEnableRules::ShowHint(m_DialogText);
    // Played at full volume where this object stands at that moment.
    if (m_Sound) GameManager::PlaySoundAtPosition(m_Sound, 1, GetTransform().Position());
    // Invoked last, so listeners find the two objects already switched and the animation started.
    EnterEvents.Invoke();
}

void EventsOnEnable::OnDisable() {
    if (!OnEnableRules::MayUndo(*this, m_OnDisableEnable)) return;
    if (auto* o = m_ActivateObject.Get()) o->SetActive(false);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(true);
    if (auto* a = m_Animation.Get()) a->Stop();
    // The same list as on enabling, called without an argument: a listener that must tell on from
    // off has to look at other state, such as the switched objects.
    EnterEvents.Invoke();
}

}  // namespace game
