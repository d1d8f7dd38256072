/*
 * Turns drags, the mouse or a gamepad stick into a head movement for each frame, headPosition_. In
 * touch play OnDrag stores the corrected movement in targetPosition, Update scales and smooths it,
 * and a routine started by OnPointerDown clears it at the end of the frame, so a finger at rest
 * adds nothing. In keyboard mode Update reads the axes and ignores targetPosition. smoothV carries
 * over between frames, so with smoothing above 1 the head eases out after the input stops.
 */
#include "game/player/UILook.h"

#include <algorithm>

#include "engine/host/Platform.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

// The raw axes of the gamepad's look stick for each `joytype` of the settings.
struct LookAxes {
    const char* horizontal;
    const char* vertical;
};
// The row order matters, because joytype is the index. Update accepts 0 to 2, so a new row needs
// that check widened.
constexpr LookAxes kGamepadLayouts[] = {
    {"Axis 4", "Axis 5"}, {"Axis 3", "Axis 4"}, {"Axis 3", "Axis 6"}};

float ScreenWidth(const hm::World& world) {
    if (const auto* platform = world.TryService<hm::Platform>()) return platform->ScreenSize().x;
    if (const auto* input = world.TryService<hm::Input>()) return input->ScreenSize().x;
    // With no service to ask, 800 makes the screen correction exactly 1.
    return 800;
}

}  // namespace

HM_REGISTER_TYPE(UILook)

void UILook::Reflect(hm::TypeBuilder<UILook>& type) {
    type.Describe(
        "The look pad: a drag over it, or the mouse or gamepad in keyboard mode, turns the head.");
    type.Field("m_Sensitivity", &UILook::m_Sensitivity, "Look sensitivity, 0.01 .. 100");
    type.Field("m_Smoothing", &UILook::m_Smoothing,
               "0.01 .. 100; each frame the head movement goes 1 / m_Smoothing of the way");
    type.State("isDrag", &UILook::isDrag);
    type.State("smoothV", &UILook::smoothV, "Smoothed movement");
    type.State("screenCorrection", &UILook::screenCorrection, "800 / screen width in pixels");
    type.State("targetPosition", &UILook::targetPosition, "This frame's corrected drag, pixels");
    type.Property(
        "HeadPosition", [](const UILook& l) { return l.HeadPosition(); },
        "Degrees this frame: x right, y up");
    type.Property("InvertY", [](const UILook&) { return InvertY; });
    type.Operation("SetSensitivity", &UILook::SetSensitivity);
    type.Operation("SetSmoothing", &UILook::SetSmoothing);
    type.Operation("ScreenCorrections", &UILook::ScreenCorrections);
    type.Operation("ResetPosition", &UILook::ResetPosition);
}

void UILook::Awake() {
    ScreenCorrections();
}

void UILook::SetSensitivity(float v) {
    m_Sensitivity = std::clamp(v, 0.01f, 100.0f);
    // Recomputing here also picks up a changed screen width and drops the movement stored for this
    // frame.
    ScreenCorrections();
}

void UILook::SetSmoothing(float v) {
    // The lower bound keeps 1 / m_Smoothing in Update finite.
    m_Smoothing = std::clamp(v, 0.01f, 100.0f);
}

void UILook::ScreenCorrections() {
    targetPosition = {0, 0};
    headPosition_ = {0, 0};
    const float width = ScreenWidth(GetWorld());
    // Makes a drag over the same share of the screen count the same: a width of 1600 gives 1 / 2 =
    // 0.5, halving the pixels. A width of 0 keeps the previous factor.
    if (width > 0) screenCorrection = 1 / (width * 0.00125f);
}

void UILook::ResetPosition() {
    // Clearing smoothV as well stops any easing still under way, which ScreenCorrections lets run
    // on.
    smoothV = {0, 0};
    targetPosition = {0, 0};
    headPosition_ = {0, 0};
}

bool UILook::Paused() const {
    return GetTime().TimeScale() == 0;
}

hm::Routine UILook::CEventDragTick() {
    // The pad turns the head only in frames in which the pointer moved. The frame of the
    // lift is cleared too: its last movement arrives before the pointer-up.
    for (;;) {
        // Waiting for the end of the frame lets Update read the movement before it is cleared.
        co_await hm::Wait::EndOfFrame();
        targetPosition = {0, 0};
        if (!isDrag) co_return;
    }
}

void UILook::OnPointerDown(hm::PointerEventData& /*eventData*/) {
    if (Paused()) return;
    isDrag = true;
    // A new press can come before the old routine has seen the lift; stopping it keeps a single
    // routine clearing.
    StopRoutine(EventDragTick);
    EventDragTick = StartRoutine(CEventDragTick());
}

void UILook::OnDrag(hm::PointerEventData& eventData) {
    if (!isDrag) return;
    if (Paused()) {
        targetPosition = {0, 0};
        // A pause ends the drag: later movement is ignored until a new press.
        isDrag = false;
        StopRoutine(EventDragTick);
        return;
    }
    targetPosition = eventData.delta * screenCorrection;
}

void UILook::OnPointerUp(hm::PointerEventData& /*eventData*/) {
    if (Paused()) return;
    // The clearing routine ends by itself after this frame's clear.
    isDrag = false;
}

void UILook::OnDisable() {
    // Its routines stop with it: nothing would clear a drag's last movement.
    isDrag = false;
    targetPosition = {0, 0};
}

void UILook::Update() {
    if (Paused()) return;
    GameManager* gm = GameManager::Instance.Get();
    hm::Vec2 target{0, 0};
    if (gm && gm->KeyboardControl()) {
        float h = 0, v = 0;
        if (const auto* input = GetWorld().TryService<hm::Input>()) {
            if (PlayerController::IsConnectedJoystic()) {
                const int joytype = GameManager::GameSettings.joytype;
                if (joytype >= 0 && joytype < 3) {
                    h = input->GetAxisRaw(kGamepadLayouts[joytype].horizontal);
                    v = input->GetAxisRaw(kGamepadLayouts[joytype].vertical);
                }
            } else {
                h = input->GetAxisRaw("Mouse X");
                v = input->GetAxisRaw("Mouse Y");
            }
        }
        const float s = m_Sensitivity * 5;
        target = {h * s, InvertY ? -v * s : v * s};
    } else {
        target = targetPosition * m_Sensitivity;
    }
    // The step is per frame, whatever its length. With m_Smoothing at 4, f is 0.25, and a target
    // of 8 takes smoothV from 0 to 2, then 3.5. The cap at 1 prevents overshoot for values below
    // 1.
    const float f = std::min(1 / m_Smoothing, 1.0f);
    smoothV += (target - smoothV) * f;
    headPosition_ = smoothV * MULTIPLER;
}

}  // namespace game
