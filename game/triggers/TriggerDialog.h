#pragma once
#include <string>
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Plays a sequence of dialog lines when the player walks in. Each line pauses the game until
// the player dismisses it; the next follows once the game runs again. Empty entries are
// skipped.
class TriggerDialog : public hm::Component {
public:
    std::vector<std::string> m_Text;  // language keys, in order; empty entries show nothing
    bool m_SelfDisable = true;        // deactivate the volume's own object after the last line
    hm::RoutineHandle coroutine;
    bool isRun = false;  // the sequence has started since the component was last enabled

    // Scaled time between a line's dismissal and the next line, s.
    static constexpr double kLineGapSeconds = 0.01;

    void OnEnable() override;
    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerDialog>& type);

private:
    hm::Routine CShowDialogs();
};

}  // namespace game
