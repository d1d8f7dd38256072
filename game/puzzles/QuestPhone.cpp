/*
 * Animates a key press and, once the key is back, updates the display and looks it up in the code
 * table. MoveButton starts CMoveButton, which counts moveLength up and then down in physics steps
 * and finally calls Register. moveLength is both timer and lock: it leaves 0 at the press, returns
 * to 0 just before Register, and presses in between are ignored. moveObject carries the key from
 * the press to Register.
 */
#include "game/puzzles/QuestPhone.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/objects/ObjectSwitch.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

constexpr float kDisplaySeconds = 5;
constexpr float kMoving = 0.01f;  // moveLength at or above this: a key is on its way

}  // namespace

HM_REGISTER_TYPE(QuestPhone)

void QuestPhone::Reflect(hm::TypeBuilder<QuestPhone>& type) {
    type.Describe("A telephone keypad with a six-character display and a table of codes.");
    type.Field("m_Codes", &QuestPhone::m_Codes, "The codes, tested in order");
    type.Field("m_Buttons", &QuestPhone::m_Buttons, "The keys");
    type.State("stack", &QuestPhone::stack, "The display, oldest character first");
    type.State("moveLength", &QuestPhone::moveLength, "Travel time of the moving key; 0: none");
    type.State("moveInvert", &QuestPhone::moveInvert, "The moving key is on its way back");
    type.Operation("MoveButton", &QuestPhone::MoveButton, "Presses the key object given");
}

void QuestPhone::MoveButton(const hm::Ref<hm::SceneObject>& o) {
    if (moveLength != 0) return;
    moveObject = o;
    moveLength = kMoving;
    moveInvert = false;
    StopRoutine(moveRoutine);
    const SButtons* record = FindKey(o.Get());
    moveRoutine = StartRoutine(CMoveButton());
    if (record && record->tone) PlayerController::PlaySound(record->tone, 0.5f, true);
}

void QuestPhone::PushStack(char s) {
    // One character leaves as one enters, which keeps the length: "000123" followed by 4 becomes
    // "001234".
    stack.erase(0, 1);
    stack.push_back(s);
}

const SButtons* QuestPhone::FindKey(const hm::SceneObject* o) const {
    // Without this test a null object would match a table entry whose own button is missing, since
    // both sides would be null.
    if (!o) return nullptr;
    for (const SButtons& b : m_Buttons) {
        if (b.button.Get() == o) return &b;
    }
    return nullptr;
}

hm::Routine QuestPhone::CMoveButton() {
    while (moveLength >= kMoving) {
        const float dt = GetTime().FixedDeltaTime();
        // Looked up anew on each step, because the object may be gone after a wait. The count goes
        // on without it, so the keypad is released either way.
        hm::SceneObject* key = moveObject.Get();
        // The count starts at 0.01, so with a physics step of 0.02 s it reaches 0.19 after nine
        // steps, passes MOVE_TIME, and the key turns back.
        if (moveLength > MOVE_TIME) moveInvert = true;
        if (!moveInvert) {
            moveLength += dt;
            if (key) key->GetTransform().Translate({0, 0, -MOVE_SPEED * dt}, hm::Space::Self);
        } else {
            moveLength -= dt;
            if (key) key->GetTransform().Translate({0, 0, MOVE_SPEED * dt}, hm::Space::Self);
        }
        co_await hm::Wait::FixedStep();
    }
    moveLength = 0;
    Register();
}

void QuestPhone::Register() {
    std::string shown;
    hm::SceneObject* key = moveObject.Get();
    if (const SButtons* record = FindKey(key)) {
        hm::Log::Info("QuestPhone.Click() " + key->Name() + " " + record->key);
        if (record->key == "*") {
            stack = "000000";
        } else if (!record->key.empty()) {
            PushStack(record->key[0]);
        }
        GameManager::ShowHintText(stack, kDisplaySeconds, false, false);
        shown = stack;
    }
    for (const SCodes& c : m_Codes) {
        if (c.code != shown) continue;
        SetActiveIfSet(c.activate, true);
        SetActiveIfSet(c.stroke, true);
        SetActiveIfSet(c.deactivate, false);
        if (!c.message.empty()) GameManager::ShowDialogText(c.message, true);
        if (c.sound) PlayerController::PlaySound(c.sound, 0.5f, true);
        // The stack is kept after a match, so the next character slides the window on by one
        // instead of starting afresh.
        break;
    }
}

}  // namespace game
