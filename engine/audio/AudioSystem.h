#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Math.h"
#include "engine/scene/WorldSystem.h"

namespace hm {

class World;
class AudioClip;
class AudioSource;
class AudioListener;

// The world's audio: owns the back end, moves voices on, follows the listener and keeps
// every voice's gain and direction up to date. Installed into every world (order 300):
// OpenAL Soft unless --headless, the null back end with it or when no device opens.
// Sources and listeners find it as the world's service.
class AudioSystem : public WorldSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& Backend() { return *backend_; }
    const AudioBackend& Backend() const { return *backend_; }

    // Moves the voices on by the frame's unscaled time and forgets those that ended, so
    // that IsPlaying() reads the same all through Update.
    void BeforeUpdate() override;
    // The listener takes its object's place; every voice gets its gain and direction.
    void AfterLateUpdate() override;

    // Scales everything heard, linear.
    float MasterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    // The listener's pose in world space, as of the last AfterLateUpdate.
    Vec3 ListenerPosition() const { return listenerPosition_; }
    Quat ListenerRotation() const { return listenerRotation_; }
    // The voice parameters of a source now (volume scale of a one-shot included).
    VoiceParams ParamsFor(const AudioSource& source, float volumeScale) const;

    // Told of each clip a source starts, by Play or by PlayOneShot (captions listen here),
    // in the order the listeners were added. A listener may remove itself or another.
    using ClipStartedListener =
        std::function<void(const AudioSource& source, const AudioClip& clip)>;
    // The id to remove it with.
    int AddClipStartedListener(ClipStartedListener listener);
    void RemoveClipStartedListener(int id);
    void NotifyClipStarted(const AudioSource& source, const AudioClip& clip);

    // Kept by the components themselves.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

private:
    void UpdateListener();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last one hears
    Vec3 listenerPosition_{0, 0, 0};
    Quat listenerRotation_{1, 0, 0, 0};
    float masterVolume_ = 1;
    std::vector<std::pair<int, ClipStartedListener>> clipStartedListeners_;
    int nextClipStartedListener_ = 1;
};

}  // namespace hm
