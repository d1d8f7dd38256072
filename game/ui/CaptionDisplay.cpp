/*
 * Turns clip starts into timed caption lines. While enabled it listens to the audio system; a
 * started clip is looked up by name, given a direction cue and passed to Show, which extends or
 * adds an entry in lines. LateUpdate then drops expired entries and rewrites the Text from the
 * rest. Times are on the unscaled clock, so captions run out even while game time is slowed or
 * stopped.
 */
#include "game/ui/CaptionDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/SoundCaptions.h"

namespace game {

HM_REGISTER_TYPE(CaptionDisplay)

void CaptionDisplay::Reflect(hm::TypeBuilder<CaptionDisplay>& type) {
    type.Describe(
        "Shows captions for the sounds named in the sound captions, with the side they came "
        "from, while the captions setting is on.");
    type.Field("m_Captions", &CaptionDisplay::m_Captions,
               "Sound captions; unset: audio/captions (data/audio/captions.json)");
    type.Field("m_MaxLines", &CaptionDisplay::m_MaxLines, "Captions up at once");
}

double CaptionDisplay::Now() const {
    return GetWorld().GetTime().UnscaledTimeAsDouble();
}

void CaptionDisplay::OnEnable() {
    if (!m_Captions) {
        if (auto* resources = GetWorld().TryService<hm::Resources>())
            m_Captions = resources->Load<SoundCaptions>("audio/captions");
    }
    audio_ = GetWorld().TryService<hm::AudioSystem>();
    if (audio_) {
        listener_ = audio_->AddClipStartedListener(
            [this](const hm::AudioSource& source, const hm::AudioClip& clip) {
                OnClipStarted(source, clip);
            });
    }
}

void CaptionDisplay::OnDisable() {
    // The callback captures this, so it must not outlive the enabled period.
    if (audio_) audio_->RemoveClipStartedListener(listener_);
    audio_ = nullptr;
    lines.clear();
    if (hm::Text* text = GetComponent<hm::Text>()) text->text.clear();
}

CaptionDisplay::Cue CaptionDisplay::CueOf(hm::Vec3 ear, hm::Quat facing, hm::Vec3 sound) {
    const hm::Vec3 to = sound - ear;
    // Only the parts of the offset along the listener's right and forward axes count; a sound
    // straight overhead therefore gets no cue.
    const float side = hm::Dot(to, hm::Rotate(facing, hm::kVecRight));
    const float ahead = hm::Dot(to, hm::Rotate(facing, hm::kVecForward));
    // 0.25 is half a metre squared, which spares a square root.
    if (side * side + ahead * ahead < 0.25f) return Cue::None;
    // Zero is straight ahead and positive is to the right: side 1, ahead 0 gives 90, Right; side
    // -1, ahead -1 gives -135, Behind.
    const float degrees = std::atan2(side, ahead) * 180 / 3.14159265f;
    if (std::fabs(degrees) <= 45) return Cue::None;
    if (std::fabs(degrees) >= 120) return Cue::Behind;
    return degrees > 0 ? Cue::Right : Cue::Left;
}

void CaptionDisplay::OnClipStarted(const hm::AudioSource& source, const hm::AudioClip& clip) {
    if (!GameManager::GameSettings.captions || !m_Captions || !audio_) return;
    const SoundCaptions::Entry* entry = m_Captions->Find(clip.Name());
    if (!entry) return;
    const bool placed = source.Spatial() && source.SpatialBlend() > 0;
    const Cue cue = placed ? CueOf(audio_->ListenerPosition(), audio_->ListenerRotation(),
                                   source.GetTransform().Position())
                           : Cue::None;
    Show(entry->key, cue, entry->seconds);
}

void CaptionDisplay::Show(const std::string& key, Cue cue, float seconds) {
    const double until = Now() + seconds;
    // The cue is part of the match, so the same caption from another side gets its own line.
    const auto same = std::find_if(lines.begin(), lines.end(),
                                   [&](const Line& l) { return l.key == key && l.cue == cue; });
    if (same != lines.end()) {
        // A repeat never shortens a caption: one up until 12 s, shown again at 10 s for 1 s, still
        // ends at 12. It also keeps its place in the order.
        same->until = std::max(same->until, until);
        return;
    }
    lines.push_back({key, cue, until});
    // At least one line is allowed, whatever m_MaxLines holds. Beyond the limit the oldest go:
    // with 4 lines and a limit of 3, the first is erased.
    const size_t most = static_cast<size_t>(std::max(1, m_MaxLines));
    if (lines.size() > most) lines.erase(lines.begin(), lines.end() - static_cast<long>(most));
}

std::string CaptionDisplay::TextOf(const Line& line) {
    LocalizationManager* lm = LocalizationManager::Instance.Get();
    // Without a localization manager the bare key is shown, with no cue.
    if (!lm) return line.key;
    const std::string caption = lm->GetLocalizedValue(line.key);
    const char* form = nullptr;
    switch (line.cue) {
        case Cue::Left:
            form = "caption_left";
            break;
        case Cue::Right:
            form = "caption_right";
            break;
        case Cue::Behind:
            form = "caption_behind";
            break;
        case Cue::None:
            return caption;
    }
    std::string text = lm->GetLocalizedValue(form);
    const std::string placeholder = "%caption%";
    const size_t at = text.find(placeholder);
    // A translated form that lacks the placeholder loses the cue rather than the caption.
    if (at == std::string::npos) return caption;
    return text.replace(at, placeholder.size(), caption);
}

void CaptionDisplay::LateUpdate() {
    // Turning the setting off also removes the captions already up, and the Text goes blank in
    // this same call.
    if (!GameManager::GameSettings.captions) lines.clear();
    const double now = Now();
    std::erase_if(lines, [&](const Line& l) { return l.until <= now; });
    hm::Text* text = GetComponent<hm::Text>();
    if (!text) return;
    std::string shown;
    for (const Line& line : lines) shown += (shown.empty() ? "" : "\n") + TextOf(line);
    text->text = shown;
}

}  // namespace game
