#pragma once
#include <string>
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/puzzles/SButtons.h"
#include "game/puzzles/SCodes.h"

namespace game {

// A telephone keypad. A pressed key sinks in along its own backward axis, springs back, and
// then appends its character to a six-character display shown as a hint; whenever the last
// six characters match a code, that code's effects fire. One key moves at a time.
class QuestPhone : public hm::Component {
public:
    std::vector<SCodes> m_Codes;                // tested in order; the first match fires
    std::vector<SButtons> m_Buttons;            // the keys
    static constexpr float MOVE_TIME = 0.18f;   // seconds a key travels inward
    static constexpr float MOVE_SPEED = 0.03f;  // units per second along its forward axis
    std::string stack = "000000";               // the display, oldest character first
    hm::RoutineHandle moveRoutine;
    hm::Ref<hm::SceneObject> moveObject;  // the key being moved
    float moveLength = 0;                 // travel time counter; 0: no key is moving
    bool moveInvert = false;              // the moving key is on its way back out

    // Presses key `o`; ignored while another key moves.
    void MoveButton(const hm::Ref<hm::SceneObject>& o);

    static void Reflect(hm::TypeBuilder<QuestPhone>& type);

private:
    void PushStack(char s);
    hm::Routine CMoveButton();
    const SButtons* FindKey(const hm::SceneObject* o) const;
    void Register();
};

}  // namespace game
