/*
 * Checks what the game learns from its device and may ask of it: language, safe area, web links,
 * vibration and screenshots, all in runs without a window. Most tests build DeviceServices
 * directly on the Headless fixture, with EnvVar setting the environment for a scope and LogCapture
 * counting complaints. Services are made anew after each change of environment or config, so an
 * answer belongs to the settings in force at that moment. The last test takes the services from a
 * whole running app instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/host/AppConfig.h"
#include "engine/host/Platform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

// Sets an environment variable for one scope.
class EnvVar {
public:
    // A null value removes the variable for the scope. The old value is copied, because setenv may
    // invalidate what getenv returned; the name is kept as a bare pointer and must outlive this
    // object.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // had_ tells a variable that was empty from one that was not set, so the latter is removed
    // again.
    ~EnvVar() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

struct Headless {
    World world;
    AppConfig config;
    Resources resources{HM_DATA_DIR};
    NullPlatform platform{1.0f / 60, Vec2(1280, 720)};
    std::unique_ptr<DeviceServices> Make() {
        return std::make_unique<DeviceServices>(world, config, resources, platform, nullptr);
    }
};

TEST(DeviceServices, LanguageIsTheTwoLettersOfTheLocale) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // Either "_" or "-" may follow the letters, and capitals are lowered: "EN_us" gives "en". The
    // C and POSIX locales name no language and give an empty code.
    for (const Case c :
         {Case{"de_CH.UTF-8", "de"}, Case{"pt", "pt"}, Case{"zh-Hans", "zh"}, Case{"EN_us", "en"},
          Case{"C.UTF-8", ""}, Case{"POSIX", ""}, Case{"C", ""}, Case{"", ""}}) {
        EXPECT_EQ(LanguageOfLocale(c.locale), c.code) << c.locale;
    }
    Headless h;
    // The two LC_ variables are cleared so that LANG decides, whatever the machine running the
    // test has set.
    EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "tr_TR.UTF-8");
    EXPECT_EQ(h.Make()->SystemLanguage(), "tr");
    {
        EnvVar c("LANG", "C.UTF-8");  // names no language
        EXPECT_EQ(h.Make()->SystemLanguage(), "en");
    }
    // LANG is back to Turkish here, since the inner EnvVar has ended, and the option still comes
    // first.
    h.config.lang = "ru";  // --lang wins
    EXPECT_EQ(h.Make()->SystemLanguage(), "ru");
}

TEST(DeviceServices, OnlyWebAddressesAreOpenedAndHeadlessRunsOnlyNoteThem) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme may be in capitals, but something must follow the slashes, and a space is refused
    // both at the front and inside.
    for (const Case c :
         {Case{"https://example.org/store?id=7", true}, Case{"HTTP://example.org", true},
          Case{"https://", false}, Case{"ftp://example.org", false},
          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
          Case{"https://a b", false}, Case{" https://example.org", false}}) {
        EXPECT_EQ(DeviceServices::IsWebAddress(c.url), c.ok) << c.url;
    }
    Headless h;
    auto services = h.Make();
    // Starts after the services exist, so the single line expected below comes from the refused
    // address and the accepted one adds none.
    LogCapture log;
    EXPECT_TRUE(services->OpenURL("https://example.org/store"));
    EXPECT_FALSE(services->OpenURL("file:///etc/passwd"));
    ASSERT_EQ(services->OpenedUrls().size(), 1u);
    EXPECT_EQ(services->OpenedUrls()[0], "https://example.org/store");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("file:///etc/passwd"), std::string::npos);
}

TEST(DeviceServices, SafeAreaIsTheScreenUnlessTheEnvironmentSetsOne) {
    Headless h;
    EXPECT_EQ(h.Make()->SafeArea(), Vec4(0, 0, 1280, 720));
    {
        EnvVar area("HM_SAFE_AREA", "88,0,1104,690");  // a phone's notch and home bar
        EXPECT_EQ(h.Make()->SafeArea(), Vec4(88, 0, 1104, 690));
    }
    LogCapture log;
    EnvVar bad("HM_SAFE_AREA", "88,0,wide");
    // One bad number rejects the whole value: the 88 that could be read is not used, and the full
    // screen is returned with one line logged.
    EXPECT_EQ(h.Make()->SafeArea(), Vec4(0, 0, 1280, 720));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(DeviceServices, HeadlessRunHasNoVibratorAndNoScreenToCapture) {
    test::TestApp app(Json::parse(R"({"objects": []})"));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* services = app.GetWorld().TryService<DeviceServices>();
    ASSERT_NE(services, nullptr);
    EXPECT_FALSE(services->HasVibrator());
    EXPECT_FALSE(services->Vibrate(20));
    EXPECT_FALSE(services->CaptureScreenshot("shot.png"));
    EXPECT_EQ(services->ScreenSize(), Vec2(1280, 720));
    EXPECT_FALSE(DeviceServices::ApplicationVersion().empty());
    EXPECT_NE(DeviceServices::ApplicationVersion(), "0.0.0");  // CMake's project version
}

}  // namespace
}  // namespace hm
