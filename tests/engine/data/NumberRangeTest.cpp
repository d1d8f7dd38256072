// Numbers from data files: a value the field's type cannot hold is refused with the
// located error and leaves the field as it was, never wrapped, rounded to infinity or
// turned into an enumeration value without a name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Light.h"

namespace hm {
namespace {

// Reads `text` as a T into a field that holds `start`; the error, or "" and the value read.
template <class T>
std::function<std::string(const Json&)> Reader(T start, T* read = nullptr) {
    return [start, read](const Json& v) {
        T field = start;
        LoadContext ctx;
        ctx.file = "level.json";
        ctx.field = "f";
        const bool ok = FieldCodec<T>::Read(v, field, ctx);
        EXPECT_EQ(ok, !ctx.HasErrors());
        if (read) *read = field;
        if (!ok) {
            EXPECT_TRUE(field == start) << "a refused value leaves the field alone";
        }
        return ctx.GetStatus().Text();
    };
}

TEST(NumberRange, ValuesOutsideTheirTypeAreRefused) {
    const struct {
        const char* json;
        std::function<std::string(const Json&)> read;
        const char* error;
    } cases[] = {
        {"2147483648", Reader<int>(5),
         "f: expected a whole number from -2147483648 to 2147483647, found 2147483648"},
        {"-2147483649", Reader<int>(5),
         "f: expected a whole number from -2147483648 to 2147483647, found -2147483649"},
        {"4294967296", Reader<int>(5),
         "f: expected a whole number from -2147483648 to 2147483647, found 4294967296"},
        {"1e10", Reader<int>(5),
         "f: expected a whole number from -2147483648 to 2147483647, found 10000000000.0"},
        {"18446744073709551615", Reader<int64_t>(5),
         "f: expected a whole number from -9223372036854775808 to 9223372036854775807, found "
         "18446744073709551615"},
        {"-1", Reader<uint32_t>(5u), "f: expected a whole number from 0 to 4294967295, found -1"},
        {"256", Reader<uint8_t>(uint8_t{5}), "f: expected a whole number from 0 to 255, found 256"},
        {"1.5", Reader<int>(5), "f: expected a whole number, found a number"},
        {"1e300", Reader<float>(0.5f), "f: the number 1e+300 is too large"},
        {"-1e39", Reader<float>(0.5f), "f: the number -1e+39 is too large"},
        {"[0, 1e300, 0]", Reader<Vec3>(Vec3(1, 2, 3)), "f: the number 1e+300 is too large"},
        {"[0, 0, 0, -1e300]", Reader<Color>(Color{1, 1, 1, 1}),
         "f: the number -1e+300 is too large"},
        {"-1", Reader<LightType>(LightType::Spot),
         "f: expected a name or a number from 0 to 2, found -1"},
        {"999", Reader<LightType>(LightType::Spot),
         "f: expected a name or a number from 0 to 2, found 999"},
        {"4294967296", Reader<LightType>(LightType::Spot),
         "f: expected a name or a number from 0 to 2, found 4294967296"},
        {"\"sun\"", Reader<LightType>(LightType::Spot),
         "f: 'sun' is not one of the names of this value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(Json::parse(c.json)), std::string("level.json: ") + c.error) << c.json;
    }
}

TEST(NumberRange, TheEndsOfEachTypeAreKept) {
    int i = 0;
    float f = 0;
    uint8_t b = 0;
    LightType light = LightType::Point;
    EXPECT_EQ(Reader<int>(5, &i)(Json::parse("-2147483648")), "");
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(Reader<int>(5, &i)(Json::parse("2147483647.0")), "");
    EXPECT_EQ(i, INT32_MAX);
    EXPECT_EQ(Reader<uint8_t>(uint8_t{5}, &b)(Json::parse("255")), "");
    EXPECT_EQ(b, 255);
    EXPECT_EQ(Reader<float>(0.5f, &f)(Json::parse("3.4e38")), "");
    EXPECT_FLOAT_EQ(f, 3.4e38f);
    EXPECT_EQ(Reader<LightType>(LightType::Spot, &light)(Json::parse("2")), "");
    EXPECT_EQ(light, LightType::Directional);
}

TEST(PhysicsClock, TheStepHasAFloorAndAFrameACap) {
    Time time;
    time.SetFixedDeltaTime(1e-30f);
    EXPECT_EQ(time.FixedDeltaTime(), Time::kMinFixedDeltaTime);
    time.SetFixedDeltaTime(std::nanf(""));
    EXPECT_EQ(time.FixedDeltaTime(), Time::kMinFixedDeltaTime);
    // A whole stalled frame at the shortest step would be 333 steps; the cap ends it sooner,
    // and the dropped time is not owed to the next frame.
    for (int frame = 0; frame < 3; ++frame) {
        time.BeginFrame(Time::kMaxFrameTime);
        int steps = 0;
        while (time.NextFixedStep()) ++steps;
        time.EndFixedSteps();
        EXPECT_EQ(steps, Time::kMaxFixedStepsPerFrame) << "frame " << frame;
    }
    // Light frames are not touched by the cap: 0.02 s steps in 0.1 s frames, 5 each.
    Time light;
    light.SetFixedDeltaTime(0.02f);
    int total = 0;
    for (int frame = 0; frame < 10; ++frame) {
        light.BeginFrame(0.1f);
        while (light.NextFixedStep()) ++total;
        light.EndFixedSteps();
    }
    EXPECT_EQ(total, 50);
}

}  // namespace
}  // namespace hm
