/*
 * Tests the carried items and what the HUD shows of them: storage strings, icons, counters and the
 * trap button. Start builds a fresh world for a test, which then changes the inventory through
 * static calls and reads the result from the HUD objects or from the storage string. Rows of icons
 * are replaced within a frame, while the old ones stay in the scene until it ends, so the helpers
 * filter them. Trap placement needs a further step: a click is only a flag until a frame runs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/objects/ObjectItem.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/UIButton.h"

namespace game::test {
namespace {

// Serves as the name generator of the parameterized suite. The framework accepts only letters,
// digits and underscores in such names, and they must be unique within the suite.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// The world is built by Start and not by SetUp, so each test can choose its extra objects and
// inventory fields. A test has to call Start before any other helper, since world is null until
// then.
class InventoryTest : public ::testing::Test {
protected:
    void Start(const hm::Json& extra = hm::Json::array(),
               const hm::Json& inventoryFields = hm::Json::object()) {
        // The flag is static and outlives a world, so it is set before the new one is built and
        // again in TearDown. Otherwise a test that used up the trap hint would change the next
        // one.
        InventorySystem::SetFirstUseOfTrap(true);
        world = std::make_unique<ObjectWorld>(extra, hm::test::TestAppOptions{}, inventoryFields);
        // On failure this leaves Start only; the calling test carries on.
        ASSERT_TRUE(world->app.Ok()) << world->app.ErrorText();
        world->Inventory().m_ItemPrefab = IconTemplate();
    }
    void TearDown() override { InventorySystem::SetFirstUseOfTrap(true); }

    // The icons of the HUD row (without those destroyed at the end of this frame).
    std::vector<hm::SceneObject*> Icons() {
        std::vector<hm::SceneObject*> icons;
        for (hm::Transform* child : world->app.Find("Hud/Items")->GetTransform().Children()) {
            // A replaced icon is still a child until the frame ends. Skipping it lets a test read
            // the new row straight after a change, without running a frame.
            if (!child->Object().IsBeingDestroyed()) icons.push_back(&child->Object());
        }
        return icons;
    }
    // The icon must have a child named Count, as the result of Find is dereferenced unchecked. The
    // object itself is returned so that a test can ask both for its text and for whether it is
    // shown.
    static hm::SceneObject& CountOf(hm::SceneObject& icon) {
        return icon.GetTransform().Find("Count")->Object();
    }
    std::string Text(const char* path) { return world->Get<hm::Text>(path)->text; }
    bool TrapButtonShown() { return world->app.Find("Hud/Trap")->ActiveSelf(); }
    static std::shared_ptr<ItemData> Record(const char* name) {
        return InventorySystem::GetItemData(name);
    }

    std::unique_ptr<ObjectWorld> world;
};

TEST_F(InventoryTest, LoadsEveryRecordOfTheItemFolder) {
    Start();
    // The number is exact, so adding or removing a record file means changing it here.
    EXPECT_EQ(world->Inventory().items.size(), 42u);
    auto k1 = Record("k1");
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->CCount(), 1);
    EXPECT_EQ(k1->Score(), 50);
    ASSERT_TRUE(k1->Icon());
    EXPECT_EQ(k1->Icon()->texture->Width(), 64);
    EXPECT_FALSE(Record("K1"));  // names compare exactly
    EXPECT_FALSE(Record(""));
}

TEST_F(InventoryTest, AnEmptyInventoryHidesTheTrapButtonAndCountsNothing) {
    Start();
    EXPECT_FALSE(TrapButtonShown());
    EXPECT_EQ(Text("Hud/TrapCount"), "0");
    EXPECT_EQ(Text("Hud/FirstAid"), "0");
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(InventorySystem::StorageToString(), "");
}

TEST_F(InventoryTest, ARecordOfThreeUnitsRoundTripsThroughTheStorageString) {
    Start();
    // One AddItem of this record puts three units into the storage, which is why its name is
    // written three times. Reading takes one unit per name: if each name brought the full three,
    // the count after reading would be 9.
    auto triple = world->Item("pw3", 3);
    InventorySystem::AddItem(triple);
    InventorySystem::AddItem(Record("k1"));
    EXPECT_EQ(InventorySystem::CountItem(triple), 3);
    const std::string text = InventorySystem::StorageToString();
    EXPECT_EQ(text, "pw3,pw3,pw3,k1");
    InventorySystem::StorageFromString(text);
    EXPECT_EQ(InventorySystem::CountItem(triple), 3);  // one unit per name
    EXPECT_EQ(InventorySystem::StorageToString(), text);
}

TEST_F(InventoryTest, EveryRecordRoundTrips) {
    Start();
    std::string all;
    for (const auto& record : world->Inventory().items) {
        // The comma goes in front of each name but the first, which gives the form that
        // StorageToString writes, with no trailing separator.
        all += (all.empty() ? "" : ",") + record->Name();
    }
    InventorySystem::StorageFromString(all);
    EXPECT_EQ(InventorySystem::StorageToString(), all);
    // Compares element by element, so the storage must hold the same records in the same order as
    // the loaded list, once each, even where a record stands for several units.
    EXPECT_EQ(world->Inventory().storage, world->Inventory().items);
}

struct StorageCase {
    const char* name;
    const char* text;
    const char* read;  // the storage string after reading `text`
};

// Found by the framework through the namespace of StorageCase; failure messages then show the case
// name in place of the raw bytes of the struct.
void PrintTo(const StorageCase& c, std::ostream* os) {
    *os << c.name;
}

class StorageFromString : public InventoryTest,
                          public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageFromString, KeepsTheKnownNamesInOrder) {
    Start();
    // Reading must replace the contents, not add to them. This unit is carried beforehand, and gr
    // appears in none of the expected strings.
    InventorySystem::AddItem(Record("gr"));
    InventorySystem::StorageFromString(GetParam().text);
    EXPECT_EQ(InventorySystem::StorageToString(), GetParam().read);
}

// Pieces are split at commas and compared untrimmed. "K1, k1,k1 " gives "K1", " k1" and "k1 ",
// which differ from k1 by case or by a space, so nothing is kept.
INSTANTIATE_TEST_SUITE_P(
    Inventory, StorageFromString,
    ::testing::Values(StorageCase{"Empty", "", ""}, StorageCase{"Known", "fa,fa,trp", "fa,fa,trp"},
                      StorageCase{"UnknownNamesDropped", "k1,nope,k2", "k1,k2"},
                      StorageCase{"EmptyPiecesDropped", ",k1,,k2,", "k1,k2"},
                      StorageCase{"NamesAreExact", "K1, k1,k1 ", ""},
                      StorageCase{"Repeated", "k2,k1,k2", "k2,k1,k2"}),
    CaseName);

TEST_F(InventoryTest, TrapsAndFirstAidGetCountersNotIcons) {
    Start();
    // Mixed on purpose: the three trp and two fa are counted wherever they stand in the string.
    InventorySystem::StorageFromString("fa,trp,fa,trp,trp");
    EXPECT_TRUE(Icons().empty());
    EXPECT_TRUE(TrapButtonShown());
    EXPECT_EQ(Text("Hud/TrapCount"), "3");
    EXPECT_EQ(Text("Hud/FirstAid"), "2");
    InventorySystem::StorageFromString("fa");
    EXPECT_FALSE(TrapButtonShown());
    EXPECT_EQ(Text("Hud/TrapCount"), "0");
}

TEST_F(InventoryTest, OneIconPerKindInTheOrderOfFirstUnits) {
    Start();
    // The first gr stands before k1, so the row is gr, k1; the second gr only raises its count to
    // 2. The trp and fa in between take no place in the row.
    InventorySystem::StorageFromString("gr,trp,k1,gr,fa");
    const auto icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetComponent<hm::Image>()->sprite, Record("gr")->Icon());
    EXPECT_EQ(icons[1]->GetComponent<hm::Image>()->sprite, Record("k1")->Icon());
    EXPECT_TRUE(CountOf(*icons[0]).ActiveSelf());
    EXPECT_EQ(CountOf(*icons[0]).GetComponent<hm::Text>()->text, "2");
    EXPECT_FALSE(CountOf(*icons[1]).ActiveSelf());  // one unit: no count
    world->app.Frame();
    EXPECT_EQ(Icons().size(), 2u);  // the earlier rows are gone at the end of the frame
}

TEST_F(InventoryTest, ExchangeKeepsThePlacesAndTheGroupOrderFollows) {
    Start();
    InventorySystem::StorageFromString("gr,k1,gr,k2");
    // The result is the number of units replaced. Both gr become nh at their old places, so the
    // string keeps its order and length.
    EXPECT_EQ(InventorySystem::Exchange(Record("gr"), Record("nh")), 2);
    EXPECT_EQ(InventorySystem::StorageToString(), "nh,k1,nh,k2");
    // The changed unit joins a kind that is already carried. The k2 group now begins at the second
    // place and holds two units, so there are still two icons and the second one shows 2.
    EXPECT_EQ(InventorySystem::Exchange(Record("k1"), Record("k2")), 1);
    EXPECT_EQ(InventorySystem::StorageToString(), "nh,k2,nh,k2");
    const auto icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetComponent<hm::Image>()->sprite, Record("nh")->Icon());
    EXPECT_EQ(icons[1]->GetComponent<hm::Image>()->sprite, Record("k2")->Icon());
    EXPECT_EQ(CountOf(*icons[1]).GetComponent<hm::Text>()->text, "2");
}

TEST_F(InventoryTest, OnlyAChangeOrARemovalRebuildsTheRow) {
    Start();
    InventorySystem::StorageFromString("gr");
    hm::SceneObject* icon = Icons().at(0);
    // No k1 is carried, so nothing is replaced. The same icon pointer afterwards shows that the
    // row was left alone, not rebuilt with an equal look.
    EXPECT_EQ(InventorySystem::Exchange(Record("k1"), Record("k2")), 0);
    EXPECT_EQ(Icons().at(0), icon);
    InventorySystem::RemoveItem(Record("k1"));  // not carried: rebuilt all the same
    // The pointer may still be read here because no frame has ended since the removal.
    EXPECT_TRUE(icon->IsBeingDestroyed());
    EXPECT_EQ(InventorySystem::StorageToString(), "gr");
}

TEST_F(InventoryTest, RemoveTakesTheFirstUnit) {
    Start();
    // Taking the first k1 leaves gr,k1; taking the last would leave k1,gr, so the string tells the
    // two apart.
    InventorySystem::StorageFromString("k1,gr,k1");
    InventorySystem::RemoveItem(Record("k1"));
    EXPECT_EQ(InventorySystem::StorageToString(), "gr,k1");
    EXPECT_TRUE(InventorySystem::HasItem(Record("k1")));
    EXPECT_FALSE(InventorySystem::HasItem(Record("k2")));
}

TEST_F(InventoryTest, ASecondInventoryRemovesItself) {
    Start(hm::Json::array(
        {{{"name", "Inventory2"}, {"components", {{{"type", "InventorySystem"}}}}}}));
    // The instance is still the one from the world's own scene, and the late one has taken its
    // whole object with it.
    EXPECT_EQ(InventorySystem::Instance->Owner().Name(), "Inventory");
    EXPECT_EQ(world->app.Find("Inventory2"), nullptr);
}

// A pool of two traps, and the player whose hands point places them. The traps name their
// item record as `item`.
hm::Json TrapPool(const std::string& item = "ItemData/trp") {
    // The traps start inactive, which marks them as free, and kinematic, so physics does not move
    // them before they are placed. The mass of 2 enters the expected throw speed. The lambda holds
    // item by reference and is called only within this function.
    auto trap = [&item](const char* name) {
        return hm::Json{{"name", name},
                        {"active", false},
                        {"components",
                         {{{"type", "BoxCollider"}, {"size", {0.3, 0.1, 0.3}}},
                          {{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", 2}},
                          {{"type", "ObjectItem"}, {"m_Item", {{"asset", item}}}}}}};
    };
    hm::Json pool{{"name", "Traps"}, {"children", {trap("Trap1"), trap("Trap2")}}};
    // The quarter turn about y makes the hands' forward differ from the world's z axis, so a throw
    // that ignored the player's rotation would show up in the velocity checks.
    hm::Json player{
        {"name", "Player"},
        {"position", {2, 0, 0}},
        {"rotation", {0, 90, 0}},
        {"components", {{{"type", "PlayerController"}, {"m_HandsPoint", Ref("Player/Hands")}}}},
        {"children", {{{"name", "Hands"}, {"position", {0, 1.2, 0.6}}}}}};
    return hm::Json::array({pool, player});
}

// The order of this list decides which trap goes first: Trap1, then Trap2. The paths must match
// the names made in TrapPool.
hm::Json PoolFields() {
    return {{"m_PollTraps", {Ref("Traps/Trap1"), Ref("Traps/Trap2")}}};
}

TEST_F(InventoryTest, TheTrapButtonPlacesTheFirstFreeTrapAtTheHands) {
    Start(TrapPool(), PoolFields());
    InventorySystem::StorageFromString("trp,trp,trp");
    auto* button = world->Get<UIButton>("Hud/Trap");
    hm::SceneObject* trap1 = world->app.Find("Traps/Trap1");
    hm::SceneObject* trap2 = world->app.Find("Traps/Trap2");
    const hm::Vec3 hands = world->app.Find("Player/Hands")->GetTransform().Position();

    // Sets a flag and nothing more; the trap is placed during the frame that follows.
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_FALSE(button->IsClick());  // consumed by the physics step
    EXPECT_TRUE(trap1->ActiveSelf());
    EXPECT_FALSE(trap2->ActiveSelf());
    EXPECT_EQ(world->Hint(), "Trap set. It fires once. Powder makes it ready again.");
    EXPECT_FALSE(InventorySystem::FirstUseOfTrap());
    EXPECT_EQ(InventorySystem::StorageToString(), "trp,trp");
    EXPECT_EQ(Text("Hud/TrapCount"), "2");
    auto* body = trap1->GetComponent<hm::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    // Thrown along the hands' forward (world +x) with an impulse of 1 N s on 2 kg; it
    // started at the hands, unturned.
    world->app.Frame();
    // An impulse of 1 on a mass of 2 gives 1 / 2 = 0.5 m/s along x. At that speed the trap would
    // need 0.2 s to cover the 0.1 m allowed below, so the bound shows that it began at the hands.
    // The height has a wider tolerance than z because gravity acts by now.
    EXPECT_NEAR(body->velocity().x, 0.5f, 0.02f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 0.02f);
    const hm::Vec3 p = trap1->GetTransform().Position();
    EXPECT_NEAR(p.z, hands.z, 1e-3);
    EXPECT_NEAR(p.y, hands.y, 0.1);
    EXPECT_GT(p.x, hands.x);
    EXPECT_LT(p.x, hands.x + 0.1f);
    EXPECT_NEAR(hm::Angle(trap1->GetTransform().Rotation(), hm::kQuatIdentity), 0, 1);

    // Cleared so that the empty text below proves that the second press wrote no hint, and not
    // merely that the old one was still there.
    world->ClearHint();
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_TRUE(trap2->ActiveSelf());
    EXPECT_EQ(InventorySystem::StorageToString(), "trp");
    EXPECT_EQ(world->Hint(), "");  // the hint comes once

    // Every trap of the pool is out: nothing is placed and nothing removed.
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_EQ(InventorySystem::StorageToString(), "trp");
}

// The pool's traps may spell their record's file in any way: it is still the record the
// inventory carries, so each trap placed uses up a carried one (traps are not endless).
TEST_F(InventoryTest, APlacedTrapUsesUpACarriedOneWhateverTheSpellingOfItsRecord) {
    for (const char* spelling : {"ItemData/trp", "Resources/ItemData/trp", "ItemData/trp.json",
                                 "Resources/ItemData/trp.json"}) {
        // The old world has to go first. Start assigns the result of make_unique, which builds the
        // new world before the pointer releases the old one, so two inventories would exist at the
        // same time.
        world.reset();
        Start(TrapPool(spelling), PoolFields());
        // The trap must hold the very record the inventory looks up by name; that is what lets
        // placing it take a unit away.
        EXPECT_EQ(world->Get<ObjectItem>("Traps/Trap1")->GetItemData(), Record("trp")) << spelling;
        InventorySystem::StorageFromString("trp,trp");
        auto* button = world->Get<UIButton>("Hud/Trap");
        // Two traps are carried and two presses follow: after the first "trp" is left, after the
        // second nothing.
        for (const char* left : {"trp", ""}) {
            button->SetIsClick(true);
            world->app.Frame();
            EXPECT_EQ(InventorySystem::StorageToString(), left) << spelling;
        }
        EXPECT_EQ(Text("Hud/TrapCount"), "0") << spelling;
        EXPECT_FALSE(TrapButtonShown()) << spelling;
    }
}

TEST_F(InventoryTest, TheFirstPressShowsTheHintEvenWithoutAFreeTrap) {
    // No pool is passed, so a press finds nothing to place. The hint and its flag do not depend on
    // that, while the carried trap stays.
    Start();
    InventorySystem::StorageFromString("trp");
    auto* button = world->Get<UIButton>("Hud/Trap");
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_EQ(world->Hint(), "Trap set. It fires once. Powder makes it ready again.");
    EXPECT_FALSE(InventorySystem::FirstUseOfTrap());
    EXPECT_EQ(InventorySystem::StorageToString(), "trp");
    world->ClearHint();
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_EQ(world->Hint(), "");
    // A loaded game may set it back.
    InventorySystem::SetFirstUseOfTrap(true);
    button->SetIsClick(true);
    world->app.Frame();
    EXPECT_EQ(world->Hint(), "Trap set. It fires once. Powder makes it ready again.");
}

TEST_F(InventoryTest, WithoutAPressNothingHappens) {
    Start(TrapPool(), PoolFields());
    InventorySystem::StorageFromString("trp");
    // Half a second of frames with a trap carried and two free ones: only the click is missing.
    world->app.RunFor(0.5);
    EXPECT_FALSE(world->app.Find("Traps/Trap1")->ActiveSelf());
    EXPECT_TRUE(InventorySystem::FirstUseOfTrap());
}

}  // namespace
}  // namespace game::test
