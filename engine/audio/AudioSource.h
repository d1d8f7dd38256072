#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

class AudioSystem;

// Plays clips at its object's position (spatial) or straight to both ears (2D).
// - Play() starts `clip` from the beginning, also on a paused source; PlayOneShot adds an
//   overlapping voice that the source's clip, Play and loop do not touch.
// - Pause() holds every voice of the source, UnPause() goes on, Stop() ends them all.
// - IsPlaying() is true while any voice of the source sounds and is not paused: it turns
//   false when a clip has run to its end, on a device and with the null back end alike.
// - Disabling the source, or deactivating its object, stops it; enabling it again plays
//   only if playOnAwake is set (then Play runs at every enable).
// - Time runs in unscaled time (a paused game does not slow sounds down), times pitch.
// A world without an AudioSystem plays nothing and IsPlaying() stays false.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip of the main voice (0 when it plays nothing). Setting it moves a
    // playing or paused voice; Play always starts at 0.
    double Time() const;
    void SetTime(double seconds);

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // A different clip stops the main voice.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool Spatial() const { return spatial_; }
    void SetSpatial(bool on) { spatial_ = on; }
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    float MinDistance() const { return minDistance_; }
    float MaxDistance() const { return maxDistance_; }
    void SetDistances(float minDistance, float maxDistance);
    const AudioMixerGroup& MixerGroup() const { return mixerGroup_; }
    void SetMixerGroup(AudioMixerGroup group) { mixerGroup_ = std::move(group); }

    // The voices now sounding or paused, main voice first (for the audio system and tests).
    struct VoiceSlot {
        AudioBackend::Voice voice = 0;
        std::shared_ptr<AudioClip> clip;  // keeps the samples alive while the voice plays
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
    };
    const std::vector<VoiceSlot>& Voices() const { return voices_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& type);

private:
    friend class AudioSystem;
    VoiceSlot* MainVoice();
    const VoiceSlot* MainVoice() const;
    void StopVoice(VoiceSlot& slot);
    // Drops the voices that reached their end (called by the audio system each frame).
    void ForgetEndedVoices();
    void Detach();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool spatial_ = false;
    float spatialBlend_ = 1;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioMixerGroup mixerGroup_;

    AudioSystem* system_ = nullptr;  // while enabled and active
    std::vector<VoiceSlot> voices_;
};

}  // namespace hm
