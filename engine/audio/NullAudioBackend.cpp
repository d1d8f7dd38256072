// The back end of headless runs: no device, no mixing, but each voice keeps its time so
// that sounds end when their clips do.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace hm {
namespace {

// Room for this many sounds at once before the voice list grows.
constexpr size_t kVoicesAtOnce = 32;

class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend() { voices_.reserve(kVoicesAtOnce); }
    const char* Name() const override { return "null"; }

    Voice Start(const std::shared_ptr<const AudioClip>& clip, double offset,
                const VoiceParams& params) override {
        if (!clip || clip->Length() <= 0) return 0;
        const Voice id = next_++;
        voices_.push_back(Entry{id, clip, std::max(0.0, offset), params, false});
        return id;
    }
    void SetParams(Voice voice, const VoiceParams& params) override {
        if (Entry* e = Find(voice)) e->params = params;
    }
    void SetPaused(Voice voice, bool paused) override {
        if (Entry* e = Find(voice)) e->paused = paused;
    }
    void Stop(Voice voice) override {
        std::erase_if(voices_, [voice](const Entry& e) { return e.id == voice; });
    }
    bool IsAlive(Voice voice) const override {
        const Entry* e = Find(voice);
        return e && !e->ended;
    }
    double Time(Voice voice) const override {
        const Entry* e = Find(voice);
        return e ? e->time : 0.0;
    }
    void SetTime(Voice voice, double seconds) override {
        if (Entry* e = Find(voice)) e->time = std::clamp(seconds, 0.0, e->clip->Length());
    }
    void Advance(double seconds) override {
        for (Entry& e : voices_) {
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
        Voice id;
        std::shared_ptr<const AudioClip> clip;
        double time = 0;
        VoiceParams params;
        bool paused = false;
        bool ended = false;
    };
    Entry* Find(Voice voice) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [voice](const Entry& e) { return e.id == voice; });
        return it == voices_.end() ? nullptr : &*it;
    }
    const Entry* Find(Voice voice) const {
        return const_cast<NullAudioBackend*>(this)->Find(voice);
    }

    // A few voices at a time: a list, which keeps its room from one sound to the next.
    std::vector<Entry> voices_;
    Voice next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace hm
