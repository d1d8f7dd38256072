/*
 * Checks that a horizontal layout group places its active children from left to right, starting at
 * the left padding and adding each width plus the spacing. Arrange is called by hand because no
 * frame runs here.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace hm {
namespace {

TEST(HorizontalLayoutGroup, LinesUpActiveChildrenByTheirWidths) {
    World world;
    SceneObject* row = world.CreateObject("Row");
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->paddingLeft = 5;
    const float widths[] = {64, 32, 48};
    std::vector<RectTransform*> items;
    for (float w : widths) {
        SceneObject* child = world.CreateObject("Item", &row->GetTransform());
        RectTransform& r = RectTransform::Of(*child);
        r.SetSizeDelta({w, 40});
        items.push_back(&r);
    }
    items[1]->Owner().SetActive(false);  // an inactive child takes no room
    group->Arrange();
    EXPECT_EQ(items[0]->AnchoredPosition(), Vec2(5, 0));
    EXPECT_EQ(items[2]->AnchoredPosition(), Vec2(5 + 64 + 10, 0));
    // Anchored and pivoted at the left middle, so a y of 0 centres the item in the row.
    EXPECT_EQ(items[2]->AnchorMin(), Vec2(0, 0.5f));
    EXPECT_EQ(items[2]->Pivot(), Vec2(0, 0.5f));
    items[1]->Owner().SetActive(true);
    group->Arrange();
    // The returning child takes the place at 79 and pushes the last one to 121.
    EXPECT_EQ(items[1]->AnchoredPosition(), Vec2(79, 0));
    EXPECT_EQ(items[2]->AnchoredPosition(), Vec2(79 + 32 + 10, 0));
}

}  // namespace
}  // namespace hm
