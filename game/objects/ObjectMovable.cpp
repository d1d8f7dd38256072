/*
 * Lets the player carry an object and shows by its material whether it is in use. Click hands the
 * object to PlayerController, swaps the material, switches the linked objects and disables this
 * component; Drop undoes the switches. IsWorking, set by WorkingOff and WorkingOn, decides whether
 * Drop brings the renderer's own material back. Start has to find the renderer first, since the
 * material changes go through it.
 */
#include "game/objects/ObjectMovable.h"

#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "game/objects/ObjectSwitch.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(ObjectMovable)

void ObjectMovable::Reflect(hm::TypeBuilder<ObjectMovable>& type) {
    type.Describe("An object the player picks up, carries and drops.");
    type.Field("m_ActivateObject", &ObjectMovable::m_ActivateObject,
               "Activated on pick-up, deactivated on drop");
    type.Field("m_DeActivateObject", &ObjectMovable::m_DeActivateObject,
               "Deactivated on pick-up, activated on drop");
    type.Field("m_WorkOffline", &ObjectMovable::m_WorkOffline,
               "Material while carried and after it stopped working");
    type.Field("m_DeactivateTime", &ObjectMovable::m_DeactivateTime,
               "Seconds from stopping to deactivation; 0 never");
    type.State("m_MeshRenderer", &ObjectMovable::m_MeshRenderer, "Renderer whose material changes");
    type.State("m_WorkOn", &ObjectMovable::m_WorkOn, "The renderer's own material");
    type.State("IsWorking", &ObjectMovable::IsWorking, "Has not entered a push volume");
    type.State("icon", &ObjectMovable::icon, "Move while lying, Drop while carried");
    type.OperationFn(
        "Click", [](ObjectMovable& o) { o.Click(hm::RaycastHit{}); },
        "Takes it into the player's hands");
    type.Operation("Drop", &ObjectMovable::Drop, "Called when the player puts it down");
    type.Operation("WorkingOff", &ObjectMovable::WorkingOff, "Stops working");
    type.Operation("WorkingOn", &ObjectMovable::WorkingOn, "Works again");
    type.Operation("SetDeactivateTime", &ObjectMovable::SetDeactivateTime,
                   "Sets m_DeactivateTime, seconds");
}

void ObjectMovable::Start() {
    IsWorking = true;
    // Without an offline material there is nothing to swap, so no renderer is looked up.
    if (!m_WorkOffline) return;
    hm::MeshRenderer* renderer = GetComponent<hm::MeshRenderer>();
    // A renderer on the object itself wins; the children are searched only when it has none.
    if (!renderer) renderer = GetComponentInChildren<hm::MeshRenderer>();
    m_MeshRenderer = renderer;
    // Remembered before the first swap, as Drop and WorkingOn need it to restore the look.
    if (renderer) m_WorkOn = renderer->SharedMaterial();
}

// Click disables this component, so enabling it again on a drop also passes through here and
// clears the Drop icon.
void ObjectMovable::OnEnable() {
    icon = InteractionType::Move;
}

void ObjectMovable::Click(const hm::RaycastHit& /*hit*/) {
    hm::Log::Info("ObjectMovable.Click();");
    // While another object is carried this one is not taken, and stays as it was.
    if (!PlayerController::CatchAndCarry(&Owner())) return;
    // Shown whether or not the object still works; Drop sorts out the two cases.
    if (m_WorkOffline) Show(m_WorkOffline);
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    icon = InteractionType::Drop;
    // Deaf to the use buttons until the player drops it and enables it again.
    SetEnabled(false);
}

void ObjectMovable::Drop() {
    // An object that stopped working while carried keeps its offline material after the drop.
    if (m_WorkOn && IsWorking) Show(m_WorkOn);
    SetActiveIfSet(m_ActivateObject, false);
    SetActiveIfSet(m_DeActivateObject, true);
    icon = InteractionType::Move;
}

void ObjectMovable::WorkingOff() {
    IsWorking = false;
    if (m_WorkOffline) Show(m_WorkOffline);
    if (m_DeactivateTime != 0) {
        // A repeated call restarts the countdown instead of adding a second one: with 5 seconds,
        // calls at 0 and 3 deactivate the object at 8, not at 5.
        StopRoutine(deactivateRoutine);
        deactivateRoutine = StartRoutine(CDeactivate());
    }
}

void ObjectMovable::WorkingOn() {
    IsWorking = true;
    if (m_WorkOn) Show(m_WorkOn);
}

void ObjectMovable::Show(const std::shared_ptr<hm::Material>& material) {
    // Does nothing when Start found no renderer or the renderer is gone, so callers need not
    // check.
    if (hm::MeshRenderer* r = m_MeshRenderer.Get()) r->SetSharedMaterial(material);
}

hm::Routine ObjectMovable::CDeactivate() {
    co_await hm::Wait::Seconds(m_DeactivateTime);
    // Switches off the whole object, not just this component.
    Owner().SetActive(false);
}

}  // namespace game
