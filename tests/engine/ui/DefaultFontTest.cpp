// The default font of texts: the project's "ui" setting, found as a data path or an
// absolute path, and the fallback with one log line when the setting is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

// The font expected whenever the setting is absent or unusable: those cases compare against its
// advance.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// The width of an 'm' at size 100 serves as a fingerprint of a font, so a test can tell which file
// was used without comparing paths.
float AdvanceOfM(const std::string& file) {
    Font font;
    const Status loaded = font.LoadFile(file);
    EXPECT_TRUE(loaded) << loaded.Text();
    return font.Advance(font.GlyphIndex(U'm'), 100);
}

TEST(UiDefaultFont, ProjectSettingChoosesTheFontAndABadOneFallsBack) {
    const std::filesystem::path data = MakeTempDir("hm-ui-font");
    std::filesystem::create_directories(data / "fonts");
    std::filesystem::copy_file(kSerif, data / "fonts" / "Body.ttf");
    const float sans = AdvanceOfM(kSans), serif = AdvanceOfM(kSerif);
    // With equal advances the cases below could not tell the chosen font from the fallback.
    ASSERT_NE(sans, serif);
    // Each case pairs a setting with the advance of the font it must lead to, and with whether a
    // log line is due.
    const struct {
        const char* name;
        Json setting;
        float advance;
        bool logged;
    } cases[] = {
        {"no setting", nullptr, sans, false},
        {"a data path", "fonts/Body.ttf", serif, false},
        {"an absolute path", kSerif, serif, false},
        {"a file that is not there", "fonts/Missing.ttf", sans, true},
        {"not a string", 12, sans, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json project = Json::object();
        // A null setting leaves the "ui" key out altogether, so the first case covers a project
        // without the setting, not one holding a null.
        if (!c.setting.is_null()) project["ui"] = {{"font", c.setting}};
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the app starts; each case overwrites the previous one.
        std::ofstream(data / "project.json") << project.dump();
        TestAppOptions options;
        options.dataDir = data;
        TestApp app(
            CanvasScene({Box("Label", {0, 0, 400, 100}, {{{"type", "Text"}, {"text", "mmm"}}})}),
            options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.Frame();
        const Font* font = app.Get<Text>("Canvas/Label")->ResolvedFont();
        ASSERT_TRUE(font);
        EXPECT_FLOAT_EQ(font->Advance(font->GlyphIndex(U'm'), 100), c.advance);
        // Lines are counted, not just looked for, so a complaint logged twice fails too.
        int lines = 0;
        for (const std::string& l : app.Log().Lines())
            lines += l.find("ui.font") != std::string::npos;
        EXPECT_EQ(lines, c.logged ? 1 : 0);
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace hm::test
