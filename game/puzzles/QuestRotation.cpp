/*
 * Turns puzzle items by a fixed angle about one local axis and completes when all of them are
 * home. Awake loads the turn size, which Start needs for the random starting turns. A signal then
 * starts CRotation, which turns one item over several physics steps, tests all the items and, if
 * they are home, runs the completion. isBusy covers the whole turn, so currentNum and angle serve
 * one turn at a time; completion sets it again, and a solved puzzle takes no more signals.
 */
#include "game/puzzles/QuestRotation.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/objects/ObjectSwitch.h"

namespace game {
namespace {

struct TurnSize {
    float maxSteps, step, turnAngle;
};

// Indexed by the number of m_RotationType. In each row maxSteps times step must equal turnAngle: 9
// * 10 = 90, 9 * 5 = 45, 10 * 3 = 30. The shuffle uses turnAngle and the animation the other two,
// so a row that broke this could leave items unable to come home.
constexpr TurnSize kTurnSizes[] = {{9, 10, 90}, {9, 5, 45}, {10, 3, 30}};

}  // namespace

HM_REGISTER_TYPE(QuestRotation)

void QuestRotation::Reflect(hm::TypeBuilder<QuestRotation>& type) {
    type.Describe("A rotation puzzle: items turned in steps about a local axis until home.");
    type.Field("m_Triggers", &QuestRotation::m_Triggers,
               "Deactivated on completion (the buttons); as many as items");
    type.Field("m_Items", &QuestRotation::m_Items, "The turning objects, by signal number");
    type.Field("m_Direction", &QuestRotation::m_Direction, "The local axis of all turns");
    type.Field("m_RotationType", &QuestRotation::m_RotationType,
               "Turn size: R90, R45 or R30 degrees");
    type.Field("m_ClickSound", &QuestRotation::m_ClickSound, "Played on each accepted signal");
    type.Field("m_ActivateObject", &QuestRotation::m_ActivateObject, "Activated on completion");
    type.Field("m_DeActivateObject", &QuestRotation::m_DeActivateObject,
               "Deactivated on completion");
    type.Field("m_Animation", &QuestRotation::m_Animation, "Its default clip plays on completion");
    type.Field("EnterEvents", &QuestRotation::EnterEvents, "Invoked on completion");
    type.State("isBusy", &QuestRotation::isBusy, "A turn is running, or the puzzle is solved");
    type.State("currentNum", &QuestRotation::currentNum, "The item being turned");
    type.State("angle", &QuestRotation::angle, "Steps done in the current turn");
    type.State("maxSteps", &QuestRotation::maxSteps, "Steps per turn");
    type.State("step", &QuestRotation::step, "Degrees per step");
    type.State("turnAngle", &QuestRotation::turnAngle, "Degrees per turn");
    type.OperationFn<int>(
        "SendSignal", [](QuestRotation& q, int num) { q.SendSignal(num); }, "Turns item `num`");
}

void QuestRotation::Awake() {
    const int type = static_cast<int>(m_RotationType);
    // A value outside the table leaves the three fields untouched instead of reading past the
    // array.
    if (type < 0 || type > 2) return;
    const TurnSize& size = kTurnSizes[type];
    maxSteps = size.maxSteps;
    step = size.step;
    turnAngle = size.turnAngle;
}

// Start and CRotation scale this unit vector by degrees to get the rotation. A direction outside 0
// to 2 gives a zero vector, which turns nothing.
hm::Vec3 QuestRotation::Axis() const {
    const int axis = static_cast<int>(m_Direction);
    hm::Vec3 v{0, 0, 0};
    if (axis >= 0 && axis <= 2) v[axis] = 1;
    return v;
}

void QuestRotation::Start() {
    // On a mismatch the items keep their placed orientation, but signals are still accepted.
    if (m_Items.size() != m_Triggers.size()) {
        hm::Log::Error("Error Items count objects!");
        return;
    }
    for (const auto& item : m_Items) {
        // k counts whole turns, so clicks can undo it. For an item placed at home, k = 3 means 270
        // degrees with 90-degree turns, one click from home, or 135 with 45-degree turns, five
        // clicks away.
        const int k = Rand.Range(0, 4);
        if (hm::SceneObject* o = item.Get()) {
            o->GetTransform().Rotate(Axis() * (k * turnAngle), hm::Space::Self);
        }
    }
}

void QuestRotation::SendSignal(int32_t num) {
    if (!Enabled() || isBusy) return;
    hm::Log::Info("QuestRotation.SendSignal(" + std::to_string(num) + ");");
    // Only the items' own buttons send signals; another number has nothing to turn.
    if (num < 0 || num >= static_cast<int32_t>(m_Items.size())) return;
    if (m_ClickSound) GameManager::PlaySoundAtPosition(m_ClickSound, 1, GetTransform().Position());
    currentNum = num;
    angle = 0;
    isBusy = true;
    StartRoutine(CRotation());
}

hm::Routine QuestRotation::CRotation() {
    while (angle < maxSteps) {
        // Looked up on each step, as the item may be gone after a wait. The steps are counted all
        // the same, so isBusy is cleared in the end.
        if (hm::SceneObject* item = m_Items[static_cast<size_t>(currentNum)].Get()) {
            item->GetTransform().Rotate(Axis() * step, hm::Space::Self);
        }
        angle += 1;
        co_await hm::Wait::FixedStep();
    }
    isBusy = false;
    // Leaving here keeps isBusy clear for the next signal; only the solved path goes on to set it
    // again.
    if (!IsSolved()) co_return;
    for (const auto& trigger : m_Triggers) SetActiveIfSet(trigger, false);
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    if (hm::Animation* a = m_Animation.Get()) a->Play();
    EnterEvents.Invoke();
    hm::Log::Info("QuestRotation.isComplete = true;");
    isBusy = true;
}

bool QuestRotation::IsSolved() const {
    for (const auto& item : m_Items) {
        const hm::SceneObject* o = item.Get();
        if (!o) continue;
        const hm::Vec3 e = o->GetTransform().LocalEulerAngles();
        // All three angles are tested because m_Direction may pick any axis. They are local, so
        // turning a parent does not affect the result.
        if (!Utils::IsHomeAngle(e.x) || !Utils::IsHomeAngle(e.y) || !Utils::IsHomeAngle(e.z)) {
            return false;
        }
    }
    return true;
}

}  // namespace game
