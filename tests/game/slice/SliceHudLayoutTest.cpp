#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

bool Overlap(const hm::Rect& a, const hm::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// The hint, dialog and task lines of the opening level, laid out on screens from 4:3 to
// 21:9: each stays on the screen and none overlaps another, so a hint never prints through
// a dialog line.
TEST(SliceHudLayout, HintDialogAndTaskLinesNeverOverlapFromFourThreeToTwentyOneNine) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{1024, 768},  {1280, 960},  {1440, 900}, {1280, 720},
                              {1920, 1080}, {2560, 1080}, {3440, 1440}};
    const char* lines[] = {"GameHUD/Hint", "GameHUD/Dialog", "GameHUD/NewTask"};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        hm::test::TestAppOptions options;
        options.width = s.width;
        options.height = s.height;
        hm::test::TestApp app(std::string("scenes/slice.json"), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.Frame();
        // The dialog and the task line are shown only at their moments: show them all.
        for (const char* line : lines) app.Find(line)->SetActive(true);
        app.Frame();
        std::vector<hm::Rect> rects;
        for (const char* line : lines) {
            const hm::Rect r = app.Get<hm::RectTransform>(line)->ScreenRect();
            EXPECT_GE(r.x, 0) << line;
            EXPECT_GE(r.y, 0) << line;
            EXPECT_LE(r.XMax(), s.width) << line;
            EXPECT_LE(r.YMax(), s.height) << line;
            rects.push_back(r);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << lines[i] << " overlaps " << lines[j];
            }
        }
    }
}

}  // namespace
}  // namespace game
