// OpenAL Soft: one device and context per audio system, one AL source per voice, one AL
// buffer per clip (shared by its voices, freed once the clip is gone). The audio system
// computes gains and directions itself, so the distance model is off and every source is
// placed relative to the listener.
#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace hm {
namespace {

// Plays each voice through an AL source of its own and maps voice ids to those sources. Start
// finds or uploads the clip's buffer, sets the source up and plays it; later calls look the voice
// up by id and do nothing, or report a neutral value, when it is unknown. A voice that has ended
// keeps its source until Stop or the destructor deletes it. Advance does not move playback, since
// OpenAL keeps time itself, but uses the call to free buffers. AL calls act on the current
// context, so the methods select theirs first.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        MakeCurrent();
        alDistanceModel(AL_NONE);
    }

    // The order matters: OpenAL refuses to delete a buffer that a source still uses, and a context
    // should not be current when it is destroyed or outlive its device.
    ~OpenAlBackend() override {
        MakeCurrent();
        for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* Name() const override { return "openal"; }

    Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset,
                const VoiceParams& params) override {
        // Id 0 stands for no voice; real ids start at 1.
        if (!clip || clip->Samples() == 0) return 0;
        MakeCurrent();
        const ALuint buffer = BufferFor(clip);
        if (!buffer) return 0;
        ALuint source = 0;
        // Clears any older error, so that the check below speaks for alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Apply(source, params);
        // Set before playing, so that the sound begins at the offset rather than jumping to it.
        if (offset > 0) alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
        alSourcePlay(source);
        const Voice id = next_++;
        voices_[id] = Entry{source, clip};
        return id;
    }

    void SetParams(Voice voice, const VoiceParams& params) override {
        if (const Entry* e = Find(voice)) {
            MakeCurrent();
            Apply(e->source, params);
        }
    }

    void SetPaused(Voice voice, bool paused) override {
        if (const Entry* e = Find(voice)) {
            MakeCurrent();
            if (paused) {
                alSourcePause(e->source);
            } else if (State(e->source) == AL_PAUSED) {
                alSourcePlay(e->source);
            }
        }
    }

    void Stop(Voice voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        MakeCurrent();
        alSourceStop(it->second.source);
        // The source goes before the entry: erasing the entry may drop the last hold on the clip,
        // after which Advance may delete the buffer.
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    bool IsAlive(Voice voice) const override {
        const Entry* e = Find(voice);
        if (!e) return false;
        MakeCurrent();
        const ALint state = State(e->source);
        // A paused voice counts as alive; one that ran to its end reads AL_STOPPED and does not.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    double Time(Voice voice) const override {
        const Entry* e = Find(voice);
        if (!e) return 0;
        MakeCurrent();
        ALfloat seconds = 0;
        alGetSourcef(e->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetTime(Voice voice, double seconds) override {
        if (const Entry* e = Find(voice)) {
            MakeCurrent();
            alSourcef(e->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
        }
    }

    void Advance(double) override {
        // Buffers of clips that no voice and no one else holds any more.
        MakeCurrent();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    // Holding the clip keeps its buffer from expiring for as long as the source uses it.
    struct Entry {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    // The weak pointer lets the clip die; its expiry is the sign that the buffer can go.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    // The current context is shared by the whole process, so another audio system may have changed
    // it since the last call.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    const Entry* Find(Voice voice) const {
        auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    static ALint State(ALuint source) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    static void Apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, p.gain);
        alSourcef(source, AL_PITCH, p.pitch);
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Our axes are left-handed with z forward; OpenAL looks down -z.
        if (p.positioned) {
            // A sound straight ahead, (0, 0, 1), is handed over as (0, 0, -1).
            alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
        } else {
            // At the listener's own position the sound has no direction.
            alSource3f(source, AL_POSITION, 0, 0, 0);
        }
    }

    // Returns the clip's buffer, uploading the samples on first use, or 0 when OpenAL reports an
    // error. Entries are keyed by address, which is why a match must also be unexpired before it
    // is reused.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) {
            if (!it->second.clip.expired()) return it->second.buffer;
            // Another clip now lives at the address of one that was freed.
            alDeleteBuffers(1, &it->second.buffer);
            buffers_.erase(it);
        }
        ALuint buffer = 0;
        // Drops earlier errors; the single check after the upload then covers both generating and
        // filling the buffer.
        alGetError();
        alGenBuffers(1, &buffer);
        const auto& data = clip->Data();
        alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)),
                     clip->Frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[clip.get()] = Buffer{clip, buffer};
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<Voice, Entry> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    Voice next_ = 1;
};

}  // namespace

// Opens the default device. Until the backend is built, nothing owns the device or context, so
// each failure path releases them by hand; afterwards the destructor does.
Result<std::unique_ptr<AudioBackend>> CreateOpenAlBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        return {nullptr, Status::Failure("no audio device could be opened")};
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return {nullptr, Status::Failure("the audio device would not take a context")};
    }
    return {std::make_unique<OpenAlBackend>(device, context), {}};
}

}  // namespace hm
