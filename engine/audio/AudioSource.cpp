/*
 * Starts and controls the voices of one source. Play keeps at most one main voice, at the front of
 * voices_, and PlayOneShot adds its voices behind it; both ask the AudioSystem for the parameters,
 * start the clip on its back end and then announce it. The volume, pitch and distance setters only
 * change fields, which the system reads when it next refreshes the voices. system_ is set in
 * OnEnable and cleared in Detach, and without it the playing methods do nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Describe("Plays audio clips at its object's position or in 2D.");
    type.Field("clip", &AudioSource::clip_, "The clip Play starts");
    type.Field("volume", &AudioSource::volume_, "Linear volume, 0..1");
    type.Field("loop", &AudioSource::loop_, "Start the clip again when it ends");
    type.Field("playOnAwake", &AudioSource::playOnAwake_, "Play whenever the source is enabled");
    type.Field("spatial", &AudioSource::spatial_,
               "Heard from its position (3D); otherwise the same in both ears");
    type.Field("mixerGroup", &AudioSource::mixerGroup_, "The mixer group it plays through");
    type.Field("pitch", &AudioSource::pitch_, "Playback rate, 1 as recorded (0.01..3)");
    type.Field("minDistance", &AudioSource::minDistance_, "Full volume up to here, metres");
    type.Field("maxDistance", &AudioSource::maxDistance_, "No quieter beyond here, metres");
    type.Field("spatialBlend", &AudioSource::spatialBlend_,
               "When spatial: 0 sounds 2D, 1 fully 3D (distance and direction)");
    type.Property(
        "isPlaying", [](const AudioSource& s) { return s.IsPlaying(); },
        "A voice of the source sounds and is not paused");
    type.Property(
        "time", [](const AudioSource& s) { return s.Time(); }, "Seconds into the clip");
    type.Operation("Play", &AudioSource::Play, "Plays the clip from the beginning");
    type.Operation("Stop", &AudioSource::Stop, "Stops every voice of the source");
    type.Operation("Pause", &AudioSource::Pause, "Holds every voice");
    type.Operation("UnPause", &AudioSource::UnPause, "Goes on after Pause");
    type.OperationFn<std::shared_ptr<AudioClip>>(
        "PlayOneShot",
        [](AudioSource& s, const std::shared_ptr<AudioClip>& clip) { s.PlayOneShot(clip, 1); },
        "Plays a clip once over whatever the source plays");
}

AudioSource::~AudioSource() {
    Detach();
}

void AudioSource::OnEnable() {
    // Room for a few sounds at once (footsteps overlap), so that playing them allocates
    // nothing frame by frame.
    constexpr size_t kVoicesAtOnce = 4;
    voices_.reserve(kVoicesAtOnce);
    // Looked up before playOnAwake is handled, since Play returns at once without a system.
    system_ = GetWorld().TryService<AudioSystem>();
    if (system_) system_->AddSource(*this);
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Detach();
}

// Voices go first, because StopVoice needs system_ to reach the back end. A second call, as when a
// disabled source is destroyed, finds nothing left to do.
void AudioSource::Detach() {
    Stop();
    if (system_) system_->RemoveSource(*this);
    system_ = nullptr;
}

AudioSource::VoiceSlot* AudioSource::MainVoice() {
    for (VoiceSlot& v : voices_) {
        if (!v.oneShot) return &v;
    }
    return nullptr;
}

const AudioSource::VoiceSlot* AudioSource::MainVoice() const {
    return const_cast<AudioSource*>(this)->MainVoice();
}

// Frees the voice but leaves its slot in voices_ for the caller to erase. The zero keeps a second
// call from stopping the same voice again.
void AudioSource::StopVoice(VoiceSlot& slot) {
    if (system_ && slot.voice) system_->Backend().Stop(slot.voice);
    slot.voice = 0;
}

// Without a system or clip the current main voice is left alone. Otherwise it ends even if the new
// one then cannot start.
void AudioSource::Play() {
    if (!system_ || !clip_) return;
    if (VoiceSlot* main = MainVoice()) {
        StopVoice(*main);
        std::erase_if(voices_, [](const VoiceSlot& v) { return !v.oneShot; });
    }
    const AudioBackend::Voice voice =
        system_->Backend().Start(clip_, 0, system_->ParamsFor(*this, 1));
    if (!voice) return;
    // The slot starts unpaused, so Play on a paused source is heard while its paused one-shots
    // stay held.
    voices_.insert(voices_.begin(), VoiceSlot{voice, clip_, 1, false, false});
    system_->NotifyClipStarted(*this, *clip_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!system_ || !clip) return;
    VoiceParams params = system_->ParamsFor(*this, volumeScale);
    // ParamsFor copies the source's loop setting, which would keep a one-shot from ending.
    params.loop = false;
    const AudioBackend::Voice voice = system_->Backend().Start(clip, 0, params);
    if (!voice) return;
    voices_.push_back(VoiceSlot{voice, clip, volumeScale, true, false});
    system_->NotifyClipStarted(*this, *clip);
}

void AudioSource::Pause() {
    if (!system_) return;
    // The flag belongs to each slot, so a voice started after Pause sounds while the older ones
    // stay held.
    for (VoiceSlot& v : voices_) {
        if (!v.paused) system_->Backend().SetPaused(v.voice, true);
        v.paused = true;
    }
}

void AudioSource::UnPause() {
    if (!system_) return;
    for (VoiceSlot& v : voices_) {
        if (v.paused) system_->Backend().SetPaused(v.voice, false);
        v.paused = false;
    }
}

void AudioSource::Stop() {
    for (VoiceSlot& v : voices_) StopVoice(v);
    voices_.clear();
}

bool AudioSource::IsPlaying() const {
    if (!system_) return false;
    for (const VoiceSlot& v : voices_) {
        // The paused flag is tested separately because IsAlive is true for paused voices too.
        if (!v.paused && system_->Backend().IsAlive(v.voice)) return true;
    }
    return false;
}

double AudioSource::Time() const {
    const VoiceSlot* main = MainVoice();
    return main && system_ ? system_->Backend().Time(main->voice) : 0.0;
}

// Without a main voice the time is not remembered for a later Play; negative seconds become 0.
void AudioSource::SetTime(double seconds) {
    VoiceSlot* main = MainVoice();
    if (main && system_) system_->Backend().SetTime(main->voice, std::max(0.0, seconds));
}

// Setting the same clip again leaves its voice playing. A different one does not start by itself,
// and one-shots go on.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (VoiceSlot* main = MainVoice()) {
        StopVoice(*main);
        std::erase_if(voices_, [](const VoiceSlot& v) { return !v.oneShot; });
    }
    clip_ = std::move(clip);
}

// ParamsFor repeats the limits of these setters, because Reflect binds the fields themselves.
void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.01f, 3.0f);
}
void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
}

// The minimum is settled first so that the maximum cannot fall below it: (5, 2) is stored as 5 and
// 5, which leaves no fall-off with distance.
void AudioSource::SetDistances(float minDistance, float maxDistance) {
    minDistance_ = std::max(0.01f, minDistance);
    maxDistance_ = std::max(minDistance_, maxDistance);
}

// A voice at its end still has to be freed, so it is stopped before its slot is dropped. Paused
// voices count as alive and stay.
void AudioSource::ForgetEndedVoices() {
    if (!system_) return;
    std::erase_if(voices_, [this](VoiceSlot& v) {
        if (system_->Backend().IsAlive(v.voice)) return false;
        StopVoice(v);
        return true;
    });
}

}  // namespace hm
