#pragma once
#include <cstdint>

namespace hm {

// The clocks of one world. Scaled time advances by the unscaled frame time times the time
// scale; unscaled time always advances. While a physics step runs, DeltaTime() is the
// fixed step and Time() the physics clock.
class Time {
public:
    // Longest frame the simulation accepts, seconds: a stall does not turn into a leap.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    // Shortest physics step a project may ask for, seconds.
    static constexpr float kMinFixedDeltaTime = 0.001f;
    // Most physics steps one frame runs: under overload the time left over is dropped,
    // so a frame that falls behind does not make the next one longer still.
    static constexpr int kMaxFixedStepsPerFrame = 50;

    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since the world started.
    float TimeSinceStart() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    double TimeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    double UnscaledTimeAsDouble() const { return unscaledTime_; }
    float FixedTime() const { return static_cast<float>(fixedTime_); }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Kept at kMinFixedDeltaTime or more.
    void SetFixedDeltaTime(float step);

    // Driven by the world's loop.
    void BeginFrame(float unscaledFrameTime);
    // True while another physics step fits into the scaled time of this frame.
    bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    int fixedStepsThisFrame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace hm
