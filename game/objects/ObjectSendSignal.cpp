/*
 * Forwards a fixed number to a signal receiver on another object. Start searches that object once
 * and keeps the result in ss, which Click then uses, so a click before Start or after a failed
 * search sends nothing.
 */
#include "game/objects/ObjectSendSignal.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"

namespace game {

HM_REGISTER_TYPE(ObjectSendSignal)

void ObjectSendSignal::Reflect(hm::TypeBuilder<ObjectSendSignal>& type) {
    type.Describe("A button that sends a fixed signal number to a puzzle.");
    type.Field("m_Numer", &ObjectSendSignal::m_Numer, "Signal number sent on each click");
    type.Field("m_ObjectReceiver", &ObjectSendSignal::m_ObjectReceiver,
               "Object that carries the signal receiver");
    type.Field("m_Icon", &ObjectSendSignal::m_Icon, "Icon shown while aimed at");
    type.OperationFn(
        "Click", [](ObjectSendSignal& o) { o.Click(hm::RaycastHit{}); }, "Sends the signal");
}

void ObjectSendSignal::Start() {
    // Cleared first so that a failed search cannot leave an earlier receiver in place.
    ss = nullptr;
    if (hm::SceneObject* receiver = m_ObjectReceiver.Get()) {
        for (const auto& c : receiver->Components()) {
            // The interface is found by a cast on each component; the first match in component
            // order wins, and further receivers on the object get no signal.
            if (auto* handler = dynamic_cast<ISendSignalHandler*>(c.get())) {
                ss = hm::Ref<ISendSignalHandler>::FromParts(c.get(), handler);
                break;
            }
        }
    }
    // Reached both when no object is set and when the object has no receiver among its components.
    if (!ss) hm::Log::Error("No Object Receiver object!");
}

void ObjectSendSignal::Click(const hm::RaycastHit& /*hit*/) {
    // The reference is resolved on each click, and an empty one drops the click silently.
    if (ISendSignalHandler* receiver = ss.Get()) receiver->SendSignal(m_Numer);
}

}  // namespace game
