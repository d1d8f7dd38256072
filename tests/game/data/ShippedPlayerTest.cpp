// The shipped player template in the opening level: what its item fields make work.
#include <gtest/gtest.h>

#include <string>

#include "game/player/PlayerController.h"
#include "game/ui/InventorySystem.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// A carried first-aid kit is used by Q (the template names the kit's record), once per
// press, and heals.
TEST(ShippedPlayer, QUsesACarriedFirstAidKitInTheOpeningLevel) {
    hm::test::TestAppOptions options;
    // Return presses the start menu's "New game" first.
    options.script = "0.10 key Return down\n0.15 key Return up\n1.00 key Q down\n1.10 key Q up\n";
    hm::test::TestApp app(std::string("scenes/slice.json"), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.5);
    PlayerController* player = PlayerController::Instance.Get();
    ASSERT_TRUE(player);
    const auto kit = InventorySystem::GetItemData(InventorySystem::kFirstAidName);
    ASSERT_TRUE(kit);
    player->SetHealth(40);
    InventorySystem::AddItem(kit);
    InventorySystem::AddItem(kit);
    app.RunFor(0.8);
    EXPECT_EQ(InventorySystem::CountItem(kit), 1) << "one kit for one press";
    EXPECT_EQ(player->health, 100.0f);
}

}  // namespace
}  // namespace game
