#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Status.h"

namespace hm {

class AudioClip;

// How one voice sounds this frame. The audio system works out the final gain (source
// volume, one-shot scale, mixer groups, distance) and the direction of the sound as the
// listener hears it, so back ends only play.
struct VoiceParams {
    float gain = 1;   // linear, 0 silent
    float pitch = 1;  // playback rate, 1 = as recorded
    bool loop = false;
    // Positioned around the listener; otherwise centred (2D).
    bool positioned = false;
    // Unit vector from the listener towards the sound, in the listener's axes
    // (x right, y up, z forward).
    Vec3 direction{0, 0, 1};
};

// What plays sounds: OpenAL Soft on a device, or the null back end of headless runs,
// which plays nothing but keeps each voice's time so that a voice ends with its clip.
class AudioBackend {
public:
    using Voice = uint32_t;  // 0 is no voice

    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Starts `clip` at `offset` seconds; 0 when it cannot play. The voice keeps the clip.
    virtual Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset,
                        const VoiceParams& params) = 0;
    virtual void SetParams(Voice voice, const VoiceParams& params) = 0;
    virtual void SetPaused(Voice voice, bool paused) = 0;
    // Ends the voice and frees it.
    virtual void Stop(Voice voice) = 0;
    // Not yet at the end of its clip (paused voices count).
    virtual bool IsAlive(Voice voice) const = 0;
    // Seconds into the clip.
    virtual double Time(Voice voice) const = 0;
    virtual void SetTime(Voice voice, double seconds) = 0;
    // Once per frame with the unscaled frame time: the null back end moves its voices on;
    // a device keeps its own clock.
    virtual void Advance(double seconds) = 0;
};

std::unique_ptr<AudioBackend> CreateNullAudioBackend();
// OpenAL Soft on the default device (ALSOFT_DRIVERS and ALSOFT_CONF choose it); null with
// the reason when no device or context can be opened.
Result<std::unique_ptr<AudioBackend>> CreateOpenAlBackend();

}  // namespace hm
