// The slice's steady-state frames make no heap allocation: headless, past its first
// seconds, standing and walking. When a frame does allocate, the call stacks say where.
#include <gtest/gtest.h>

#include <string>

#include "CountingAllocator.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// Closes the two waking lines as the playthrough does, then walks towards the cellar
// door turning a little, and stands.
constexpr const char* kScript = R"(1.90 key E down
1.95 key E up
2.90 key E down
2.95 key E up
3.00 mouse move -17 0
3.20 key W down
3.60 mouse move 40 0
4.00 mouse move -40 0
4.40 key W up
)";

struct Window {
    const char* what;
    double from, to;  // seconds of the run
};

// The allocations made by the frames from `from` to `to`, with the first stacks when any.
long CountFrames(test::TestApp& app, double from, double to, std::string& stacks) {
    app.RunUntil([&] { return app.Now() >= from; }, from + 1);
    test::CountingAllocator::Start();
    while (app.Now() < to) app.Frame();
    const long count = test::CountingAllocator::Stop();
    for (const std::string& s : test::CountingAllocator::Stacks()) stacks += s;
    return count;
}

TEST(SliceAllocations, SteadyFramesAllocateNothing) {
    test::TestAppOptions options;
    options.script = kScript;
    options.seed = 7;
    test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    for (const Window& w : {Window{"walking", 3.4, 4.3}, Window{"standing", 5.0, 6.0}}) {
        std::string stacks;
        const long count = CountFrames(app, w.from, w.to, stacks);
        EXPECT_EQ(count, 0) << w.what << " from " << w.from << " s to " << w.to << " s:\n"
                            << stacks;
    }
}

}  // namespace
}  // namespace hm
