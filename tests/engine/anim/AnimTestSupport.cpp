/*
 * Registers the test components' fields and operations under the names that clip JSON uses, and
 * loads clips from JSON text for the tests. Clip expects the load to succeed and ClipErrors
 * expects it to fail.
 */
#include "AnimTestSupport.h"

#include "engine/anim/Animation.h"

namespace hm::test {

void TestTint::Reflect(TypeBuilder<TestTint>& type) {
    type.Field("color", &TestTint::color);
    type.Field("intensity", &TestTint::intensity);
    type.Field("level", &TestTint::level);
    type.Field("label", &TestTint::label);
}
HM_REGISTER_TYPE(TestTint)

void TestReceiver::StopAnimation() {
    calls.push_back("stop");
    // When called by a clip event, this stops the clip from within the frame that is playing it.
    if (auto* a = GetComponent<Animation>()) a->Stop();
}

void TestReceiver::Reflect(TypeBuilder<TestReceiver>& type) {
    type.Operation("OnFootStep", &TestReceiver::OnFootStep);
    type.Operation("OnStart", &TestReceiver::OnStart);
    type.Operation("OnEnd", &TestReceiver::OnEnd);
    type.Operation("Say", &TestReceiver::Say);
    type.Operation("Show", &TestReceiver::Show);
    type.Operation("StopAnimation", &TestReceiver::StopAnimation);
}
HM_REGISTER_TYPE(TestReceiver)

std::shared_ptr<AnimationClip> AnimWorld::Clip(const std::string& json) {
    LoadContext ctx;
    ctx.file = "test.anim.json";
    auto clip = AnimationClip::FromJson(Json::parse(json), "", ctx);
    // A failed load is reported with its errors, but the null clip is still returned to the
    // caller.
    EXPECT_TRUE(clip) << ::testing::PrintToString(ctx.Errors());
    return clip;
}

std::vector<std::string> AnimWorld::ClipErrors(const std::string& json) {
    LoadContext ctx;
    ctx.file = "test.anim.json";
    EXPECT_FALSE(AnimationClip::FromJson(Json::parse(json), "", ctx)) << json;
    return ctx.Errors();
}

}  // namespace hm::test
