#pragma once
// Components that animation tests animate and call, and a world with the animation system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/World.h"

namespace hm::test {

// Has a colour and a few other fields, like an image or a renderer would.
class TestTint : public Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    int level = 0;
    std::string label;
    static void Reflect(TypeBuilder<TestTint>& type);
};

// Records the calls that clip events make.
class TestReceiver : public Component {
public:
    std::vector<std::string> calls;
    void OnFootStep() { calls.push_back("step"); }
    void OnStart() { calls.push_back("start"); }
    void OnEnd() { calls.push_back("end"); }
    void Say(const std::string& s) { calls.push_back("say " + s); }
    void Show(const Ref<SceneObject>& o) {
        calls.push_back("show");
        if (o) o->SetActive(true);
    }
    void StopAnimation();
    static void Reflect(TypeBuilder<TestReceiver>& type);
};

struct AnimWorld : ::testing::Test {
    World world;
    AnimationSystem* system = world.AddSystem(std::make_unique<AnimationSystem>(world));

    // A clip from its JSON text; fails the test on any load error.
    static std::shared_ptr<AnimationClip> Clip(const std::string& json);
    // The errors of a clip that should not load.
    static std::vector<std::string> ClipErrors(const std::string& json);
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Frame(dt);
    }
};

}  // namespace hm::test
