/*
 * Runs a wheel lock from its shuffle to its opening. Start turns each wheel by a random number of
 * positions; after that a signal picks one wheel and starts CRotation, which turns it over several
 * physics steps and then tests all the wheels. isBusy ties these together: it is set before the
 * routine starts and turns signals away until the turn is done, so currentNum and angle serve one
 * turn at a time. Opening sets it again, so that an open lock takes no more signals.
 */
#include "game/puzzles/QuestLocker.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/objects/ObjectSwitch.h"

namespace game {

HM_REGISTER_TYPE(QuestLocker)

void QuestLocker::Reflect(hm::TypeBuilder<QuestLocker>& type) {
    type.Describe("A combination lock of six-position wheels, turned by signal buttons.");
    type.Field("m_ActivateObject", &QuestLocker::m_ActivateObject, "Activated when it opens");
    type.Field("m_DeActivateObject", &QuestLocker::m_DeActivateObject, "Deactivated when it opens");
    type.Field("m_Items", &QuestLocker::m_Items, "The wheels, indexed from 0 by signal number");
    type.Field("m_ClickSound", &QuestLocker::m_ClickSound, "Played on each accepted signal");
    type.Field("m_OpenSound", &QuestLocker::m_OpenSound, "Played when it opens");
    type.State("isBusy", &QuestLocker::isBusy, "A wheel is turning, or the lock is open");
    type.State("currentNum", &QuestLocker::currentNum, "The wheel being turned");
    type.State("angle", &QuestLocker::angle, "10-degree steps done in the current turn");
    type.OperationFn<int>(
        "SendSignal", [](QuestLocker& q, int num) { q.SendSignal(num); },
        "Turns wheel `num` one position");
}

void QuestLocker::Start() {
    for (const auto& wheel : m_Items) {
        const int k = Rand.Range(0, kPositions);
        if (hm::SceneObject* o = wheel.Get()) {
            o->GetTransform().Rotate({0, k * 60.0f, 0}, hm::Space::Self);
        }
    }
}

void QuestLocker::SendSignal(int32_t num) {
    if (!Enabled() || isBusy) return;
    hm::Log::Info("QuestLocker.SendSignal(" + std::to_string(num) + ");");
    // Only the wheels' own buttons send signals; another number has no wheel to turn.
    if (num < 0 || num >= static_cast<int32_t>(m_Items.size())) return;
    if (m_ClickSound) GameManager::PlaySoundAtPosition(m_ClickSound, 1, GetTransform().Position());
    currentNum = num;
    angle = 0;
    isBusy = true;
    StartRoutine(CRotation());
}

hm::Routine QuestLocker::CRotation() {
    // Six steps of 10 degrees make one 60-degree position, so kPositions doubles as the step
    // count. Changing either constant must keep the product equal to the 60 degrees used in Start.
    while (angle < kPositions) {
        if (hm::SceneObject* wheel = m_Items[static_cast<size_t>(currentNum)].Get()) {
            wheel->GetTransform().Rotate({0, kStepDegrees, 0}, hm::Space::Self);
        }
        angle += 1;
        co_await hm::Wait::FixedStep();
    }
    // Cleared before the test, because Open sets it again for good.
    isBusy = false;
    if (IsSolved()) Open();
}

bool QuestLocker::IsSolved() const {
    for (const auto& wheel : m_Items) {
        const hm::SceneObject* o = wheel.Get();
        // Only the local y angle counts, the one the wheels turn about. A wheel whose object is
        // gone does not hold the lock shut.
        if (o && !Utils::IsHomeAngle(o->GetTransform().LocalEulerAngles().y)) return false;
    }
    return true;
}

void QuestLocker::Open() {
    SetActiveIfSet(m_ActivateObject, true);
    SetActiveIfSet(m_DeActivateObject, false);
    const hm::Vec3 at = GetTransform().Position();
    Owner().SetActive(false);
    if (m_OpenSound) GameManager::PlaySoundAtPosition(m_OpenSound, 1, at);
    hm::Log::Info("QuestLocker.isComplete = true;");
    isBusy = true;
}

}  // namespace game
