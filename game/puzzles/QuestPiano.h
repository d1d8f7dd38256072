#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ISendSignalHandler.h"

namespace game {

// A piano that must be played a melody: each key's button sends its note number, the last
// six notes show as a hint, and the piano completes when they spell m_CompleteCode. It keeps
// no progress for the save game: a restored piano starts from an empty window.
class QuestPiano : public hm::Component, public ISendSignalHandler {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;    // on completion
    hm::Ref<hm::SceneObject> m_DeActivateObject;  // on completion
    hm::EventList EnterEvents;                    // on completion
    std::string m_CompleteText = "text_empty";    // language key of the dialog; "" for none
    std::string m_CompleteCode = "CEGEFE";        // the melody, six note letters
    std::vector<std::shared_ptr<hm::AudioClip>> m_SoundCode;  // key sounds by signal number
    std::string stack = "______";                             // the last six notes, oldest first

    // The note letter of a signal number: C D E F G A B for 0 to 6, A for any other.
    static char NoteOf(int32_t num);

    void SendSignal(int32_t num) override;
    int32_t GetInSignals() override { return 0; }
    void SetInSignals(int32_t /*num*/) override {}
    int32_t GetCountSuccessSignal() override { return 0; }

    static void Reflect(hm::TypeBuilder<QuestPiano>& type);

private:
    void PushStack(char s);
};

}  // namespace game
