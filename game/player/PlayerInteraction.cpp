// PlayerController, its interaction: the touch and keyboard click input, the aiming and
// tap rays, the icon shown, carrying and dropping.
#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/IInteraction.h"
#include "game/core/Layers.h"
#include "game/objects/ObjectMovable.h"
#include "game/player/PlayerController.h"
#include "game/player/UIButton.h"
#include "game/player/UIJoystick.h"

namespace game {
namespace {

// The first component on the hit collider's object that answers the contract.
IInteraction* InteractionOn(const hm::RaycastHit& hit) {
    hm::SceneObject* object = hit.Object();
    if (!object) return nullptr;
    for (const auto& component : object->Components()) {
        if (auto* interaction = dynamic_cast<IInteraction*>(component.get())) return interaction;
    }
    return nullptr;
}

// The interface is cast across to the component that implements it; null, or an implementation
// that is no component, counts as disabled.
bool IsEnabled(IInteraction* interaction) {
    const auto* component = dynamic_cast<hm::Component*>(interaction);
    return component && component->Enabled();
}

// A button that is not set counts as not clicked.
bool TakeClick(const hm::Ref<UIButton>& button) {
    UIButton* b = button.Get();
    return b && b->IsClick();
}

template <class T>
void SetObjectActive(const hm::Ref<T>& ref, bool active) {
    if (T* c = ref.Get()) c->Owner().SetActive(active);
}

}  // namespace

// In touch mode a press and its quick release on the free screen set doClick, which TapRay acts on
// in the physics step. In keyboard mode the input buttons feed doUse and the HUD's run and jump
// buttons instead.
void PlayerController::ReadClickInput(float t) {
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!input) return;
    const bool keyboard = KeyboardMode();
    // A press on a HUD button or the joystick does not start a click, nor does one within 0.3 s of
    // the last press or click.
    if (!keyboard && !UIButton::IsDownButton && !UIJoystick::IsDownButton &&
        input->GetMouseButtonDown(0) && t - clickTime > CLICK_TIMEOUT) {
        clickTime = t;
        keyDown = true;
    } else if (keyboard) {
        if (input->GetButtonDown("Fire")) doUse = true;
        // The held state is copied every frame, so letting go of the key also releases the HUD
        // button.
        if (UIButton* run = m_UIRun.Get()) run->SetIsDown(input->GetButton("Run"));
        if (UIButton* jump = m_UIJump.Get()) jump->SetIsDown(input->GetButton("Jump"));
    }
    // A press at 10.0 s released at 10.2 s is a click, one released at 10.35 s is not. The click
    // then moves clickTime to 10.2 s, so the next press counts only after 10.5 s.
    if (keyDown && input->GetMouseButtonUp(0) && t - clickTime < CLICK_TIMEOUT) {
        hm::Log::Info("Player.Click()");
        keyDown = false;
        doClick = true;
        clickTime = t;
    }
}

bool PlayerController::AimingRay(float t) {
    // The ray rests while something is carried, which leaves the drop button in place, and
    // otherwise waits 0.1 s after the last hit.
    if (objCarry || t - raycastTime <= 0.1f) return false;
    const hm::Camera* camera = m_Camera.Get();
    if (!camera) return false;
    const hm::Transform& eye = camera->GetTransform();
    hm::RaycastHit hit;
    // Open sky: the icon stays and the ray is tried again at the next step.
    if (!hm::Physics::Raycast(GetWorld(), eye.Position(), eye.Forward(), RAYCAST_DISTANCE,
                              layerMask, hit)) {
        return true;
    }
    InteractionType icon = InteractionType::Crossair;
    IInteraction* interaction = InteractionOn(hit);
    if (interaction && interaction->GetInteractionDistance() > hit.distance &&
        IsEnabled(interaction)) {
        // The buttons are asked only while an enabled target is within its own distance, and the
        // first one clicked ends the check.
        if (TakeClick(m_UIUse) || TakeClick(m_UIUse2) || TakeClick(m_UIEye) ||
            TakeClick(m_UIMove) || doUse) {
            interaction->Click(hit);
        }
        // Asked after the click, so that the icon matches the state the click left behind.
        icon = interaction->GetIconType();
    }
    UpdateInteractionIcon(icon);
    raycastTime = t;
    return true;
}

void PlayerController::TapRay() {
    if (!doClick) return;
    const hm::Camera* camera = m_Camera.Get();
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!camera || !input) return;
    // The ray goes through the pointer's position at this physics step, not through the screen
    // centre as the aiming ray does.
    const hm::Ray ray = camera->ScreenPointToRay(input->MousePosition());
    hm::RaycastHit hit;
    if (!hm::Physics::Raycast(GetWorld(), ray.origin, ray.direction, RAYCAST_THING_DISTANCE,
                              layerMask, hit)) {
        return;
    }
    // A tap reaches disabled components too, and leaves the icon alone.
    IInteraction* interaction = InteractionOn(hit);
    if (interaction && interaction->GetInteractionDistance() >= hit.distance)
        interaction->Click(hit);
}

void PlayerController::DropCarried() {
    // Read at every step, so a click with nothing carried is used up.
    if (!TakeClick(m_UIDrop)) return;
    hm::SceneObject* carried = objCarry.Get();
    if (!carried) return;
    // This must come before the detaching and before objCarry is cleared, since it finds the
    // object through objCarry and places it at the hands point or nearer.
    KeepCarriedInFront();
    Detach(*carried);
    if (auto* body = carried->GetComponent<hm::Rigidbody>()) {
        // Undoes the kinematic state set by CatchAndCarry; the impulse below would not move a
        // kinematic body.
        body->isKinematic = false;
        // A body with frozen rotation could not right itself after the drop, so it is set upright
        // here.
        if (body->freezeRotation) carried->GetTransform().SetRotation(hm::kQuatIdentity);
        // The push follows the body's yaw and not the camera's pitch. As an impulse of length 1 it
        // gives a 2 kg object 0.5 m/s.
        body->AddForce(GetTransform().Forward(), hm::ForceMode::Impulse);
    }
    if (auto* movable = carried->GetComponent<ObjectMovable>()) {
        movable->SetEnabled(true);
        movable->Drop();
    }
    objCarry = nullptr;
}

int PlayerController::SolidLayersFor(int layer) const {
    // The layers the carried object would collide with, but the player's own.
    const hm::PhysicsWorld& physics = hm::Physics::Of(GetWorld());
    int mask = 0;
    // One bit for each of the 32 layers: colliding with layers 0 and 3 alone gives 1 + 8 = 9. The
    // player's layer is left out because the ray starts at the player's own camera and would be
    // stopped by the body.
    for (int other = 0; other < 32; ++other) {
        if (other != Layers::kPlayer && physics.LayersCollide(layer, other)) mask |= 1 << other;
    }
    return mask;
}

// Casts a ray from the camera through the hands point and shortens the object's distance until its
// box clears every surface hit. If a wall leaves too little room in front of the capsule, the body
// is moved back and everything is measured again, at most twice; the third pass places the object
// with whatever room there is.
void PlayerController::KeepCarriedInFront() {
    hm::SceneObject* carried = objCarry.Get();
    const hm::SceneObject* hands = m_HandsPoint.Get();
    const hm::Camera* camera = m_Camera.Get();
    if (!carried || !hands || !camera) return;
    hm::Transform& transform = carried->GetTransform();
    hm::CharacterController* body = m_CharacterController.Get();
    const int solid = SolidLayersFor(carried->Layer());
    // A wall closer than the object's depth pushes the body back, and the object is placed
    // again from where the body then stands.
    for (int pass = 0; pass < 3; ++pass) {
        // Read again in each pass, because moving the body has moved the camera and the hands with
        // it.
        const hm::Vec3 origin = camera->GetTransform().Position();
        const hm::Vec3 hold = hands->GetTransform().Position();
        // The object goes to the hold point first, so that the bounds below are measured there.
        transform.SetPosition(hold);
        const float reach = hm::Distance(origin, hold);
        // With the hands at the camera there is no direction to cast in, and the division below
        // would fail.
        if (reach < 1e-4f) return;
        const hm::Vec3 dir = (hold - origin) / reach;
        // The object's box around the hold point: `below` and `above` reach from it to the
        // box's lower and upper corners.
        hm::Vec3 below{0, 0, 0}, above{0, 0, 0};
        bool any = false;
        for (const hm::Collider* c : carried->GetComponentsInChildren<hm::Collider>()) {
            // Triggers and disabled colliders stop nothing, so they do not add to the box.
            if (c->isTrigger || !c->Enabled()) continue;
            const hm::Bounds b = c->Bounds();
            // Starting from zero, the box always includes the hold point itself, even when the
            // colliders lie to one side of it.
            below = glm::max(below, hold - b.min);
            above = glm::max(above, b.max - hold);
            any = true;
        }
        if (!any) return;
        // The distance to the farthest possible corner lengthens the ray, so that a wall just
        // behind the hold point is found too.
        const float size = glm::length(glm::max(below, above));
        float along = reach;  // how far from the camera the object's position may go
        bool wall = false;    // a steep surface sets the limit
        for (const hm::RaycastHit& hit :
             hm::Physics::Of(GetWorld())
                 .RaycastAll(origin, dir, reach + size, solid, hm::QueryTriggers::Ignore)) {
            const hm::SceneObject* o = hit.Object();
            // The object's own colliders lie on the ray and must not block it.
            if (!o || o->GetTransform().IsChildOf(transform)) continue;
            const hm::Vec3 n = hit.normal;
            // The cosine between the ray and the surface's inward normal: 1 is head-on. Surfaces
            // seen edge-on or from behind are skipped, which also keeps the division below away
            // from zero.
            const float facing = -glm::dot(dir, n);
            if (facing <= 1e-3f) continue;
            // How far the box reaches into the surface, measured along its normal.
            const float extent =
                glm::dot(glm::max(n, 0.0f), below) + glm::dot(glm::max(-n, 0.0f), above);
            // A slanted surface needs more distance along the ray for the same clearance. With a
            // hit at 1 m and an extent of 0.3 m, head-on gives 1 - 0.31 = 0.69 m, and facing 0.5
            // gives 1 - 0.62 = 0.38 m.
            const float limit = hit.distance - (extent + CARRY_SKIN) / facing;
            if (limit < along) {
                along = limit;
                // Belongs to the surface with the smallest limit so far. Floors, ceilings and
                // slopes up to about 45 degrees do not count as walls, so they never push the body
                // back.
                wall = std::abs(n.y) < 0.7f;
            }
        }
        // Where the box, held out along the ray, clears the body's capsule.
        const hm::Vec3 flat{dir.x, 0, dir.z};
        const float flatLength = glm::length(flat);
        float clear = 0;
        // When the player looks almost straight up or down, there is no useful horizontal
        // direction to back away in; clear stays 0 and the object is simply placed.
        if (body && flatLength > 0.1f) {
            const hm::Vec3 u = flat / flatLength;
            const float back =
                glm::dot(glm::max(u, 0.0f), below) + glm::dot(glm::max(-u, 0.0f), above);
            // Dividing by flatLength turns a horizontal distance into one along the ray: radius
            // 0.4, back 0.3 and flatLength 0.8 give 0.71 / 0.8, about 0.89 m.
            clear = (body->radius + CARRY_SKIN + back) / flatLength;
        }
        // Nothing shortens the reach, so the object stays at the hold point where it was already
        // put.
        if (along >= reach) return;
        if (!wall || along >= clear || pass == 2) {
            // The lower bound of 0 keeps the object from ending up behind the camera when the
            // surface is nearer than the box is deep.
            transform.SetPosition(origin + dir * std::max(along, 0.0f));
            return;
        }
        // flat keeps its length below 1, so only the horizontal share of the missing distance is
        // moved: 0.39 m missing along the ray with flatLength 0.8 moves the body 0.31 m back.
        body->Move(-flat * (clear - along));
    }
}

void PlayerController::Detach(hm::SceneObject& carried) {
    carried.GetTransform().SetParent(nullptr, true);
}

// Hides all six widgets and then shows the one that fits, so two are never left on together.
// Asking for the same type again does nothing, even if objCarry has changed since.
void PlayerController::UpdateInteractionIcon(InteractionType t) {
    if (t == lastIcon) return;
    SetObjectActive(m_UICross, false);
    SetObjectActive(m_UIUse, false);
    SetObjectActive(m_UIUse2, false);
    SetObjectActive(m_UIDrop, false);
    SetObjectActive(m_UIEye, false);
    SetObjectActive(m_UIMove, false);
    switch (t) {
        case InteractionType::Eye:
            SetObjectActive(m_UIEye, true);
            break;
        case InteractionType::Use:
            SetObjectActive(m_UIUse, true);
            break;
        case InteractionType::Use2:
            SetObjectActive(m_UIUse2, true);
            break;
        case InteractionType::Move:
            SetObjectActive(m_UIMove, true);
            break;
        case InteractionType::Drop:
            SetObjectActive(m_UIDrop, true);
            break;
        case InteractionType::HideAll:
            break;
        default:
            // The plain crosshair request turns into the drop button while something is carried,
            // so callers need not check for it.
            if (objCarry) {
                SetObjectActive(m_UIDrop, true);
            } else {
                SetObjectActive(m_UICross, true);
            }
            break;
    }
    // Remembers the type asked for, not the widget shown; the two differ when a crosshair request
    // shows the drop button.
    lastIcon = t;
}

void PlayerController::ActiveOn() {
    UpdateInteractionIcon(InteractionType::Crossair);
    IsActive = true;
}

// Recording HideAll as the last icon is what lets the crosshair request in ActiveOn get past the
// check for an unchanged type.
void PlayerController::ActiveOff() {
    UpdateInteractionIcon(InteractionType::HideAll);
    IsActive = false;
}

// Asking again for the object already held succeeds without repeating the sound or the placing.
// Another active object in the hands refuses the new one.
bool PlayerController::CatchAndCarry(hm::SceneObject* obj) {
    PlayerController* player = Instance.Get();
    if (!player || !obj) return false;
    if (hm::SceneObject* carried = player->objCarry.Get()) {
        if (carried == obj) return true;
        // A carried object that has been deactivated no longer occupies the hands; it is detached
        // and the new one takes its place.
        if (carried->ActiveInHierarchy()) return false;
        player->Detach(*carried);
        player->objCarry = nullptr;
    }
    hm::SceneObject* hands = player->m_HandsPoint.Get();
    if (!hands) {
        hm::Log::Warning(player->Owner().Path() +
                         ": PlayerController.m_HandsPoint is not set; nothing can be carried");
        return false;
    }
    // Physics must not pull the object out of the hands while it is carried; DropCarried turns
    // this off again.
    if (auto* body = obj->GetComponent<hm::Rigidbody>()) body->isKinematic = true;
    hm::Transform& t = obj->GetTransform();
    t.SetParent(&hands->GetTransform(), true);
    t.SetPosition(hands->GetTransform().Position());
    t.SetLocalRotation(hm::kQuatIdentity);
    player->objCarry = obj;
    if (hm::AudioSource* audio = player->m_Audio.Get()) {
        if (player->m_CatchAndCarry) audio->PlayOneShot(player->m_CatchAndCarry);
    }
    player->UpdateInteractionIcon(InteractionType::Drop);
    return true;
}

// Returns null when there is no player or no hands point, so callers must check the result.
hm::Transform* PlayerController::GetHandsPoint() {
    PlayerController* player = Instance.Get();
    hm::SceneObject* hands = player ? player->m_HandsPoint.Get() : nullptr;
    return hands ? &hands->GetTransform() : nullptr;
}

void PlayerController::ResetClickTime() {
    if (PlayerController* player = Instance.Get()) {
        // 0.6 s is twice CLICK_TIMEOUT, so a release that follows comes too late for a click,
        // while a new press is accepted at once.
        player->clickTime = player->GetTime().TimeSinceStart() - 0.6f;
    }
}

}  // namespace game
