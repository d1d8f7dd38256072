#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {
class AudioClip;
class AudioSource;
class AudioSystem;
}  // namespace hm

namespace game {

class SoundCaptions;

// Captions for the sounds that matter, shown in the Text on its object while the settings'
// captions are on. When a source starts a clip that the sound captions name (data/audio/
// captions.json), its caption appears with where the sound came from as the listener hears
// it: on the left, on the right, behind, or no cue ahead and for sounds without a place. A
// caption stays up for its entry's seconds of unscaled time; the newest is the bottom line,
// and a caption already up with the same cue is kept up longer rather than repeated.
class CaptionDisplay : public hm::Component {
public:
    enum class Cue { None, Left, Right, Behind };
    struct Line {
        std::string key;
        Cue cue = Cue::None;
        double until = 0;  // unscaled time, s
    };

    // Null: "audio/captions" from the resources.
    std::shared_ptr<SoundCaptions> m_Captions;
    int m_MaxLines = 3;
    std::vector<Line> lines;  // oldest first

    // Where a sound at `sound` is heard by a listener at `ear` turned by `facing`: ahead
    // within 45 degrees of the view, behind within 60 degrees of straight back, else on its
    // side; nothing for a sound within half a metre.
    static Cue CueOf(hm::Vec3 ear, hm::Quat facing, hm::Vec3 sound);

    // Puts up a caption now (what a started clip does).
    void Show(const std::string& key, Cue cue, float seconds);
    // The line as shown: the caption's text in the current language, with its cue.
    static std::string TextOf(const Line& line);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(hm::TypeBuilder<CaptionDisplay>& type);

private:
    void OnClipStarted(const hm::AudioSource& source, const hm::AudioClip& clip);
    double Now() const;

    hm::AudioSystem* audio_ = nullptr;
    int listener_ = 0;
};

}  // namespace game
