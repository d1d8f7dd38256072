// The back end of headless runs: no device, no mixing, but each voice keeps its time so
// that sounds end when their clips do.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace hm {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }

    Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset,
                const VoiceParams& params) override {
        if (!clip || clip->Length() <= 0) return 0;
        const Voice id = next_++;
        voices_[id] = Entry{clip, std::max(0.0, offset), params, false};
        return id;
    }
    void SetParams(Voice voice, const VoiceParams& params) override {
        if (Entry* e = Find(voice)) e->params = params;
    }
    void SetPaused(Voice voice, bool paused) override {
        if (Entry* e = Find(voice)) e->paused = paused;
    }
    void Stop(Voice voice) override { voices_.erase(voice); }
    bool IsAlive(Voice voice) const override {
        auto it = voices_.find(voice);
        return it != voices_.end() && !it->second.ended;
    }
    double Time(Voice voice) const override {
        auto it = voices_.find(voice);
        return it == voices_.end() ? 0.0 : it->second.time;
    }
    void SetTime(Voice voice, double seconds) override {
        if (Entry* e = Find(voice)) e->time = std::clamp(seconds, 0.0, e->clip->Length());
    }
    void Advance(double seconds) override {
        for (auto& [id, e] : voices_) {
            if (e.paused || e.ended) continue;
            const double length = e.clip->Length();
            e.time += seconds * e.params.pitch;
            if (e.params.loop) {
                e.time = std::fmod(e.time, length);
            } else if (e.time >= length) {
                e.time = length;
                e.ended = true;
            }
        }
    }

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;
        double time = 0;
        VoiceParams params;
        bool paused = false;
        bool ended = false;
    };
    Entry* Find(Voice voice) {
        auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    std::unordered_map<Voice, Entry> voices_;
    Voice next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace hm
