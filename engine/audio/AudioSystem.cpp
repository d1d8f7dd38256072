/*
 * Chooses the back end at start-up and drives the sound once per frame. BeforeUpdate moves the
 * back end's time on and clears ended voices; AfterLateUpdate caches the listener's pose and then
 * sends fresh parameters for the voices of the registered sources. ParamsFor makes those
 * parameters from a source's settings, mixer gain and distance, also for voices just being
 * started. Sources and listeners are held as plain pointers, so each must remove itself before it
 * is destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/host/AppConfig.h"
#include "engine/host/SystemInstaller.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

const bool kInstaller = RegisterSystemInstaller(300, "audio", [](AppContext& context) {
    std::unique_ptr<AudioBackend> backend;
    // Headless runs skip the device, and a failed opening falls back to the null back end, so the
    // system can call its back end without checking for null.
    if (!context.config.headless) {
        Result<std::unique_ptr<AudioBackend>> opened = CreateOpenAlBackend();
        backend = std::move(opened.value);
        if (!backend)
            Log::Warning("Audio: " + opened.status.Text() + "; the game goes on without sound.");
    }
    if (!backend) backend = CreateNullAudioBackend();
    context.world.AddSystem(std::make_unique<AudioSystem>(context.world, std::move(backend)));
});

}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
    // Sources that outlive the system (a world torn down in another order) play nothing.
    for (AudioSource* s : sources_) {
        // With the slots and the pointer cleared, the source's later Detach reaches neither the
        // back end nor this destroyed system.
        for (auto& v : s->voices_) backend_->Stop(v.voice);
        s->voices_.clear();
        s->system_ = nullptr;
    }
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::max(0.0f, volume);
}

void AudioSystem::BeforeUpdate() {
    // Time moves first, so a voice that this step brings to its end is dropped in the same call.
    backend_->Advance(world_.GetTime().UnscaledDeltaTime());
    for (AudioSource* s : sources_) s->ForgetEndedVoices();
}

void AudioSystem::AfterLateUpdate() {
    // ParamsFor reads the cached pose, so it is refreshed first. A voice started between two of
    // these calls gets its first parameters from the pose cached by the earlier one.
    UpdateListener();
    for (AudioSource* s : sources_) {
        for (const AudioSource::VoiceSlot& v : s->voices_) {
            VoiceParams params = ParamsFor(*s, v.volumeScale);
            if (v.oneShot) params.loop = false;
            backend_->SetParams(v.voice, params);
        }
    }
}

void AudioSystem::UpdateListener() {
    if (listeners_.empty()) {
        listenerPosition_ = kVecZero;
        listenerRotation_ = kQuatIdentity;
        return;
    }
    const Transform& t = listeners_.back()->GetTransform();
    listenerPosition_ = t.Position();
    listenerRotation_ = t.Rotation();
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& source, float volumeScale) const {
    VoiceParams p;
    p.pitch = std::clamp(source.Pitch(), 0.01f, 3.0f);
    p.loop = source.Loop();
    float gain = std::clamp(source.Volume(), 0.0f, 1.0f) * std::max(0.0f, volumeScale) *
                 source.MixerGroup().Gain() * masterVolume_;
    const float blend = source.Spatial() ? std::clamp(source.SpatialBlend(), 0.0f, 1.0f) : 0.0f;
    if (blend > 0) {
        // Undoing the listener's rotation puts the offset in its own axes: for a listener facing
        // +x, a sound further along +x comes out straight ahead.
        const Vec3 offset = Rotate(Inverse(listenerRotation_),
                                   source.GetTransform().Position() - listenerPosition_);
        const float distance = Magnitude(offset);
        // Inverse distance, clamped: full volume within minDistance, no further fall
        // beyond maxDistance.
        const float minDistance = std::max(0.01f, source.MinDistance());
        const float maxDistance = std::max(minDistance, source.MaxDistance());
        // With distances 1 and 500, a sound 4 m away gets 1 / 4 = 0.25, and a blend of 0.5 makes
        // the factor 1 + (0.25 - 1) * 0.5 = 0.625. A minimum above 0 avoids dividing 0 by 0 at the
        // listener.
        const float attenuation = minDistance / std::clamp(distance, minDistance, maxDistance);
        gain *= 1 + (attenuation - 1) * blend;
        const Vec3 towards = distance > 1e-4f ? offset / distance : kVecForward;
        // A sound to the right at blend 0.5 gives (0.5, 0, 0.5), 45 degrees to the right. One
        // straight behind at 0.5 cancels to zero, the case the length check is for.
        const Vec3 direction = Normalized(kVecForward + (towards - kVecForward) * blend);
        if (Magnitude(direction) > 0.5f) {
            p.positioned = true;
            p.direction = direction;
        }
    }
    p.gain = gain;
    return p;
}

void AudioSystem::AddSource(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::RemoveSource(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing it first moves a listener already in the list to the back, the place UpdateListener
    // reads.
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

int AudioSystem::AddClipStartedListener(ClipStartedListener listener) {
    // Ids count up and are not reused, so an old id cannot remove a later listener.
    const int id = nextClipStartedListener_++;
    clipStartedListeners_.emplace_back(id, std::move(listener));
    return id;
}

void AudioSystem::RemoveClipStartedListener(int id) {
    std::erase_if(clipStartedListeners_, [id](const auto& entry) { return entry.first == id; });
}

void AudioSystem::NotifyClipStarted(const AudioSource& source, const AudioClip& clip) {
    // A copy: a listener may add or remove listeners while it is told.
    const auto listeners = clipStartedListeners_;
    for (const auto& [id, listener] : listeners) {
        // A listener removed by one told before it is skipped; one added meanwhile is not in the
        // copy and first hears of the next clip.
        const bool stillThere =
            std::any_of(clipStartedListeners_.begin(), clipStartedListeners_.end(),
                        [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere) listener(source, clip);
    }
}

}  // namespace hm
