/*
 * Keeps one mark per listed object in putIt and completes when every mark is set. Start sizes the
 * marks to m_Objects, OnTriggerEnter sets the mark of the object that came in, and Complete does
 * the switching, fires the events and turns the volume off. No handler clears a mark when an
 * object leaves.
 */
#include "game/triggers/TriggerObjectPush.h"

#include <algorithm>

#include "game/triggers/TriggerRules.h"

namespace game {

HM_REGISTER_TYPE(TriggerObjectPush)

void TriggerObjectPush::Reflect(hm::TypeBuilder<TriggerObjectPush>& type) {
    type.Describe(
        "Completes once every listed movable object has entered; each movable that enters "
        "stops working.");
    type.Field("m_ActivateObject", &TriggerObjectPush::m_ActivateObject,
               "Activated on completion.");
    type.Field("m_DeActivateObject", &TriggerObjectPush::m_DeActivateObject,
               "Deactivated on completion.");
    type.Field("EnterEvents", &TriggerObjectPush::EnterEvents, "Invoked on completion.");
    type.Field("m_Objects", &TriggerObjectPush::m_Objects,
               "The movable objects that must all be brought in.");
    type.Property("arrived", [](const TriggerObjectPush& t) {
        return static_cast<int>(std::count(t.putIt.begin(), t.putIt.end(), true));
    });
}

void TriggerObjectPush::Start() {
    putIt.assign(m_Objects.size(), false);
}

void TriggerObjectPush::OnTriggerEnter(hm::Collider& other) {
    if (TriggerRules::SceneJustStarted()) return;
    ObjectMovable* movable = other.Owner().GetComponent<ObjectMovable>();
    if (!movable) return;
    // Before the first frame the marks may not be made yet.
    if (putIt.size() != m_Objects.size()) putIt.assign(m_Objects.size(), false);
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        const ObjectMovable* listed = m_Objects[i].Get();
        // Compared by owning object, since the collider gives the object and the list holds its
        // component. With two different objects listed, the first to enter sets one mark of two
        // and the second completes.
        if (listed && &listed->Owner() == &other.Owner()) {
            putIt[i] = true;
            break;
        }
    }
    // Reached by an unlisted movable too: it stops working but sets no mark.
    movable->WorkingOff();
    if (std::all_of(putIt.begin(), putIt.end(), [](bool b) { return b; })) Complete();
}

void TriggerObjectPush::Complete() {
    if (auto* o = m_ActivateObject.Get()) o->SetActive(true);
    if (auto* o = m_DeActivateObject.Get()) o->SetActive(false);
    EnterEvents.Invoke();
    Owner().SetActive(false);
}

}  // namespace game
