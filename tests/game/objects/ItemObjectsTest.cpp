/*
 * Clicks the objects that give, need, take or exchange items and checks what each click did to the
 * inventory, the score, the hint, the sounds and the scene. Each test builds a small world from
 * JSON, makes sure it loaded, gives the component its item record and sounds, stocks the inventory
 * and then clicks once. Clickable wires the object to the switches and the door in Props, and
 * EffectsFired reads them back, so the two depend on the same paths. The inventory is reached
 * through static calls, not through the world object. Tables of cases cover counts, prices and
 * hint sounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/ObjectExchange.h"
#include "game/objects/ObjectItem.h"
#include "game/objects/ObjectRemoveItem.h"
#include "game/objects/ObjectUseItem.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/PlayerController.h"

namespace game::test {
namespace {

// Names each case after its own name field. GoogleTest accepts only letters, digits and
// underscores there, and no name twice within a suite.
constexpr auto CaseName = [](const auto& param) { return std::string(param.param.name); };

// The objects an item object switches, and a door its event list opens.
hm::Json Props() {
    // On starts inactive and Off active, so each switch leaves a visible change when it fires.
    return {{"name", "Props"},
            {"children",
             {{{"name", "On"}, {"active", false}},
              {{"name", "Off"}},
              {{"name", "Door"},
               {"components", {{{"type", "ObjectDoor"}, {"m_openDoorAngle", {0, 90, 0}}}}}}}}};
}

// An object carrying `component`, with the switches and the event list wired.
hm::Json Clickable(const std::string& name, hm::Json component) {
    // These paths lead into Props(), so a scene that uses Clickable has to hold Props() too. The
    // component was passed by value, so the caller's JSON stays as it was.
    component["m_ActivateObject"] = Ref("Props/On");
    component["m_DeActivateObject"] = Ref("Props/Off");
    component["EnterEvents"] = hm::Json::array(
        {{{"object", "Props/Door"}, {"component", "ObjectDoor"}, {"call", "Open"}}});
    // The object sits under a parent, so tests find it as "Stand/" plus its name.
    return {{"name", "Stand"}, {"children", {{{"name", name}, {"components", {component}}}}}};
}

// Whether the switches and the event list fired.
bool EffectsFired(ObjectWorld& w) {
    const bool on = w.app.Find("Props/On")->ActiveSelf();
    const bool off = !w.app.Find("Props/Off")->ActiveSelf();
    const bool events = w.Get<ObjectDoor>("Props/Door")->IsMoving();
    EXPECT_TRUE(on == off && off == events) << on << off << events;
    return on && off && events;
}

// The expected units are the count, brought into 1 to 1000, times the record's units per AddItem.
struct PickUpCase {
    const char* name;
    int count;        // m_Count
    int recordCount;  // the record's units per AddItem
    int units;        // expected in the inventory
    // Differs from count where that was out of range: the click writes the corrected value back
    // into m_Count.
    int keptCount;    // m_Count after the click
};

void PrintTo(const PickUpCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectItemPickUp : public ::testing::TestWithParam<PickUpCase> {};

TEST_P(ObjectItemPickUp, AddsTheUnitsAndPaysTheScoreOnce) {
    const PickUpCase& c = GetParam();
    ObjectWorld w(hm::Json::array(
        {Props(), Clickable("Gear", {{"type", "ObjectItem"}, {"m_Count", c.count}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* item = w.Get<ObjectItem>("Stand/Gear");
    // The last argument is the record's score. It is paid once per click, not per unit: 100 + 7 =
    // 107 in each case, even with a thousand units.
    item->m_Item = w.Item("gr", c.recordCount, 7);
    w.SetScore(100);

    // Started after the set-up, so it holds just the lines of the click.
    hm::LogCapture log;
    item->Click(hm::RaycastHit{});
    EXPECT_EQ(InventorySystem::CountItem(item->m_Item), c.units);
    EXPECT_EQ(item->m_Count, c.keptCount);
    EXPECT_EQ(w.Score(), 107);
    EXPECT_EQ(w.Hint(), "You picked something up.");
    // A picked-up object switches itself off, so it cannot be clicked in the scene again.
    EXPECT_FALSE(w.app.Find("Stand/Gear")->ActiveSelf());
    EXPECT_TRUE(EffectsFired(w));
    EXPECT_EQ(log.Count("ObjectItem.Click(gr);"), 1);
}

// A count of 3 with a record of 2 gives 6 units. 0 and -4 are raised to 1, and 1500 is cut to
// 1000; each corrected count is also what m_Count keeps.
INSTANTIATE_TEST_SUITE_P(Items, ObjectItemPickUp,
                         ::testing::Values(PickUpCase{"ThreeTimesARecordOfTwo", 3, 2, 6, 3},
                                           PickUpCase{"ZeroCountsAsOne", 0, 1, 1, 1},
                                           PickUpCase{"NegativeCountsAsOne", -4, 1, 1, 1},
                                           PickUpCase{"AtMostAThousand", 1500, 1, 1000, 1000}),
                         CaseName);

// The text has to be emptied on purpose: the pick-up cases above leave the field out and still get
// a hint. Without a hint the item is still taken.
TEST(ObjectItem, WithoutAHintTextShowsNothing) {
    ObjectWorld w(hm::Json::array(
        {Props(), Clickable("Gear", {{"type", "ObjectItem"}, {"m_GetItemText", ""}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* item = w.Get<ObjectItem>("Stand/Gear");
    item->m_Item = w.Item("gr");
    // Clears what was shown before, so an empty hint afterwards is the click's doing.
    w.ClearHint();
    item->Click(hm::RaycastHit{});
    EXPECT_EQ(w.Hint(), "");
    EXPECT_EQ(InventorySystem::CountItem(item->m_Item), 1);
}

TEST(ObjectItem, ReadsItsRecordFromTheItemFolder) {
    ObjectWorld w(hm::Json::array(
        {Props(),
         Clickable("Key", {{"type", "ObjectItem"}, {"m_Item", {{"asset", "ItemData/k1"}}}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* item = w.Get<ObjectItem>("Stand/Key");
    ASSERT_TRUE(item->m_Item);
    // The same record the inventory loaded: units of it count as one kind.
    EXPECT_EQ(item->m_Item, InventorySystem::GetItemData("k1"));
    // The score is compared with its value before the click and the record's own score, so the
    // test holds whatever number the item file gives.
    const int before = w.Score();
    item->Click(hm::RaycastHit{});
    EXPECT_EQ(InventorySystem::StorageToString(), "k1");
    EXPECT_EQ(w.Score(), before + item->m_Item->Score());
}

// A door keyed with one spelling of the key's file opens with a key picked up under
// another: one file is one record.
TEST(ObjectItem, AKeyPickedUpUnderOneSpellingOpensADoorKeyedUnderAnother) {
    // Each of the three spellings stands once on the item's side and once on the door's, and no
    // pair uses the same spelling twice.
    const std::pair<const char*, const char*> cases[] = {
        {"ItemData/k1", "Resources/ItemData/k1"},
        {"Resources/ItemData/k1", "ItemData/k1.json"},
        {"ItemData/k1.json", "ItemData/k1"},
    };
    for (const auto& [pickedUp, keyed] : cases) {
        const hm::Json gate{{"name", "Gate"},
                            {"components",
                             {{{"type", "BoxCollider"}, {"size", {1, 2, 0.1}}},
                              {{"type", "ObjectDoor"},
                               {"m_openDoorAngle", {0, 90, 0}},
                               {"m_Key", {{"asset", keyed}}}}}}};
        ObjectWorld w(hm::Json::array(
            {Props(), Clickable("Key", {{"type", "ObjectItem"}, {"m_Item", {{"asset", pickedUp}}}}),
             gate}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        auto* door = w.Get<ObjectDoor>("Gate");
        EXPECT_EQ(door->m_Key, w.Get<ObjectItem>("Stand/Key")->m_Item) << pickedUp << " " << keyed;
        w.Get<ObjectItem>("Stand/Key")->Click(hm::RaycastHit{});
        // Exactly one key, which also shows that nothing was left over from the pair before.
        // Without it the door could open for the wrong reason, or not at all.
        ASSERT_EQ(InventorySystem::StorageToString(), "k1");
        door->Click(hm::RaycastHit{});
        // A door that has used its key no longer names one, so the empty name stands for an
        // unlocked door.
        EXPECT_EQ(door->GetKeyName(), "") << "picked up as " << pickedUp << ", keyed " << keyed;
        EXPECT_EQ(InventorySystem::StorageToString(), "") << "the key was used";
    }
}

struct UseCase {
    const char* name;
    bool carried;
};

void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectUseItemClick : public ::testing::TestWithParam<UseCase> {};

// Using an item asks only that it is carried: the count stays 1 after a successful click. Without
// the item there is the refusal hint and nothing else: no switches, no sound, no log line.
TEST_P(ObjectUseItemClick, FiresOnlyWithTheItemAndKeepsIt) {
    const bool carried = GetParam().carried;
    auto sound = Clip("use");
    ObjectWorld w(hm::Json::array({Props(), Clickable("Lever", {{"type", "ObjectUseItem"},
                                                                {"m_UsedItemText", "door_unlocked"},
                                                                {"m_DeactivateSelf", true}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* use = w.Get<ObjectUseItem>("Stand/Lever");
    use->m_Item = w.Item("nh");
    use->m_Sound = sound;
    if (carried) InventorySystem::AddItem(use->m_Item);

    hm::LogCapture log;
    use->Click(hm::RaycastHit{});
    EXPECT_EQ(InventorySystem::CountItem(use->m_Item), carried ? 1 : 0);
    EXPECT_EQ(EffectsFired(w), carried);
    EXPECT_EQ(w.Hint(), carried ? "The lock gives way." : "You need something for this.");
    EXPECT_EQ(w.Playing(), carried ? sound : nullptr);
    EXPECT_EQ(log.Count("ObjectUseItem.Click(nh);"), carried ? 1 : 0);
    // m_DeactivateSelf takes effect only when the use succeeds, so a refused object stays and can
    // be tried again.
    EXPECT_EQ(w.app.Find("Stand/Lever")->ActiveSelf(), !carried);
}

INSTANTIATE_TEST_SUITE_P(Items, ObjectUseItemClick,
                         ::testing::Values(UseCase{"Carried", true}, UseCase{"Missing", false}),
                         CaseName);

// Units left are carried minus count when there are enough, and carried unchanged otherwise: a
// refusal takes no part of the price.
struct RemoveCase {
    const char* name;
    int count;    // m_Count
    int carried;  // units before the click
    int left;     // units after it
    const char* hint;
    bool fired;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectRemoveItemClick : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(ObjectRemoveItemClick, TakesTheCountOrRefuses) {
    const RemoveCase& c = GetParam();
    auto used = Clip("used");
    auto refused = Clip("refused");
    ObjectWorld w(hm::Json::array(
        {Props(), Clickable("Socket", {{"type", "ObjectRemoveItem"}, {"m_Count", c.count}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* remove = w.Get<ObjectRemoveItem>("Stand/Socket");
    remove->m_Item = w.Item("pt");
    remove->m_Sound = used;
    remove->m_NotHaveSound = refused;
    auto other = w.Item("gr");
    // One unit of another kind, which must survive the click: only units of m_Item may be taken.
    InventorySystem::AddItem(other);
    for (int n = 0; n < c.carried; ++n) InventorySystem::AddItem(remove->m_Item);
    // Needed for the zero case, which expects an empty hint after the click.
    w.ClearHint();

    hm::LogCapture log;
    remove->Click(hm::RaycastHit{});
    EXPECT_EQ(InventorySystem::CountItem(remove->m_Item), c.left);
    EXPECT_EQ(InventorySystem::CountItem(other), 1);
    EXPECT_EQ(w.Hint(), c.hint);
    EXPECT_EQ(EffectsFired(w), c.fired);
    EXPECT_EQ(w.app.Find("Stand/Socket")->ActiveSelf(), !c.fired);
    // With a positive count one of the object's two sounds must play: the first when the items are
    // taken, the second when there are too few or none. The zero case leaves the sound unchecked.
    if (c.count > 0) {
        EXPECT_EQ(w.Playing(), c.fired ? used : refused);
    }
    // The log line comes once the player holds at least one unit.
    EXPECT_EQ(log.Count("ObjectRemoveItem.Click(pt);"), c.count > 0 && c.carried > 0 ? 1 : 0);
}

// Taking 3 of 4 leaves 1; with 2 of 3 both stay and the hint names the 3 needed. With no unit at
// all the hint gives no number. A count of 0 does nothing, even with 5 units carried: no hint, no
// effects, and the object stays active.
INSTANTIATE_TEST_SUITE_P(
    Items, ObjectRemoveItemClick,
    ::testing::Values(
        RemoveCase{"TooFewRefusesWithTheCount", 3, 2, 2, "You need 3 transformer parts.", false},
        RemoveCase{"EnoughTakesExactlyTheCount", 3, 4, 1, "You used the item.", true},
        RemoveCase{"NoneShowsTheUncountedHint", 3, 0, 0, "You need something for this.", false},
        RemoveCase{"OneTakesOne", 1, 1, 0, "You used the item.", true},
        RemoveCase{"ZeroIsInert", 0, 5, 5, "", false}),
    CaseName);

// The gate's animation hangs on the object's name, not just on gateAnim being set. The trigger is
// built from the constant but looked up by its written-out name, so a change of the constant fails
// here, before a scene that uses the old name goes quiet.
TEST(ObjectRemoveItem, TheGateTriggerPlaysTheGate) {
    hm::Json gate{{"name", "Gate"},
                  {"components",
                   {{{"type", "Animation"},
                     {"playAutomatically", false},
                     {"clips", {{{"name", "Gate_Animation"}, {"length", 2}}}}}}}};
    hm::Json trigger = Clickable(ObjectRemoveItem::kGateObjectName,
                                 {{"type", "ObjectRemoveItem"}, {"gateAnim", Ref("Gate")}});
    ObjectWorld w(hm::Json::array({Props(), gate, trigger}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* remove = w.Get<ObjectRemoveItem>("Stand/Trigger_Activate_Gate");
    // No m_Count is given in the scene and one unit is enough, so the count defaults to one.
    remove->m_Item = w.Item("pt");
    InventorySystem::AddItem(remove->m_Item);
    auto* anim = w.Get<hm::Animation>("Gate");
    // The gate has to be at rest first, or the check after the click would prove nothing; hence
    // playAutomatically is false above.
    ASSERT_FALSE(anim->IsPlaying());
    remove->Click(hm::RaycastHit{});
    EXPECT_TRUE(anim->IsPlaying("Gate_Animation"));
}

// The name begins with the gate trigger's name and differs only in its ending, so the match has to
// be exact, not by prefix.
TEST(ObjectRemoveItem, AnotherNameDoesNotPlayTheGate) {
    hm::Json gate{{"name", "Gate"},
                  {"components",
                   {{{"type", "Animation"},
                     {"playAutomatically", false},
                     {"clips", {{{"name", "Gate_Animation"}, {"length", 2}}}}}}}};
    ObjectWorld w(
        hm::Json::array({Props(), gate,
                         Clickable("Trigger_Activate_Gate_2",
                                   {{"type", "ObjectRemoveItem"}, {"gateAnim", Ref("Gate")}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* remove = w.Get<ObjectRemoveItem>("Stand/Trigger_Activate_Gate_2");
    remove->m_Item = w.Item("pt");
    // The needed unit is carried, so a missing item cannot be why the gate stays still.
    InventorySystem::AddItem(remove->m_Item);
    remove->Click(hm::RaycastHit{});
    EXPECT_FALSE(w.Get<hm::Animation>("Gate")->IsPlaying());
}

// scoreAfter and storageAfter belong together: either the price is paid and the units change, or
// neither happens.
struct ExchangeCase {
    const char* name;
    int score;
    int fromUnits;
    int scoreAfter;
    const char* message;
    const char* storageAfter;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectExchangeClick : public ::testing::TestWithParam<ExchangeCase> {};

// The scene sets no price, so the default of 10 applies, and it buys the change of all units at
// once.
TEST_P(ObjectExchangeClick, ChargesThePriceOnceForEveryUnit) {
    const ExchangeCase& c = GetParam();
    ObjectWorld w(
        hm::Json::array({{{"name", "Doll"}, {"components", {{{"type", "ObjectExchange"}}}}}}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* doll = w.Get<ObjectExchange>("Doll");
    doll->m_From = w.Item("frg");
    doll->m_To = w.Item("frgf");
    auto other = w.Item("gr");
    // Units of the given item stand between others, to show that each keeps its place.
    for (int n = 0; n < c.fromUnits; ++n) {
        InventorySystem::AddItem(doll->m_From);
        // The other item goes in after the first unit, giving frg,gr,frg,frg,frg for four. With no
        // units to give it is not added either, so that case starts and ends with an empty
        // inventory.
        if (n == 0) InventorySystem::AddItem(other);
    }
    w.SetScore(c.score);
    doll->Click(hm::RaycastHit{});
    EXPECT_EQ(w.Score(), c.scoreAfter);
    EXPECT_EQ(w.Hint(), c.message);
    EXPECT_EQ(InventorySystem::StorageToString(), c.storageAfter);
}

// A score of 9 is one short and changes nothing. A score of 10 is just enough and falls to 0 for
// all four units, not 10 for each; gr stays second, so units are replaced in their places. With
// nothing to give, the message counts 0 and the 50 points stay.
INSTANTIATE_TEST_SUITE_P(
    Items, ObjectExchangeClick,
    ::testing::Values(ExchangeCase{"BelowThePrice", 9, 4, 9,
                                   "The doll wants 10 points. You do not have them.",
                                   "frg,gr,frg,frg,frg"},
                      ExchangeCase{"AtThePrice", 10, 4, 0,
                                   "The doll takes what you give. You get 4 in return.",
                                   "frgf,gr,frgf,frgf,frgf"},
                      ExchangeCase{"NothingToGive", 50, 0, 50,
                                   "The doll takes what you give. You get 0 in return.", ""}),
    CaseName);

// Which hints come with the hint sound on the player's source: the pick-up, use and
// exchange messages always; the door's never; the removal's only when the object has no
// sound of its own for that outcome.
struct HintSoundCase {
    const char* name;
    hm::Json object;
    // Runs inside the test, once the world exists. It gets the world as an argument because the
    // case is made before there is one.
    std::function<void(ObjectWorld&)> click;
    bool withSound;
};

void PrintTo(const HintSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class HintSound : public ::testing::TestWithParam<HintSoundCase> {};

TEST_P(HintSound, ComesOnlyWhereTheObjectHasNoSoundOfItsOwn) {
    const HintSoundCase& c = GetParam();
    // The hint sound plays on the player's source, so these worlds need a player, unlike most
    // above.
    ObjectWorld w(hm::Json::array({ObjectWorld::Player(), c.object}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.UsePlayer();
    w.ClearHint();
    c.click(w);
    // Each case must show a hint, so a case without the sound is truly a silent hint and not a
    // click that did nothing.
    EXPECT_NE(w.Hint(), "");
    EXPECT_EQ(w.HintSoundPlayed(), c.withSound);
}

// A root object named "Thing" with a single component, the name ClickWith looks up. It has no
// links to Props, so EffectsFired cannot be used with it.
hm::Json Holder(const char* type, hm::Json fields = hm::Json::object()) {
    fields["type"] = type;
    return {{"name", "Thing"}, {"components", {fields}}};
}

template <class T>
std::function<void(ObjectWorld&)> ClickWith(int carried, bool ownSound, bool removeSound = false) {
    // Captures by copy, since the returned function is called long after ClickWith has returned.
    return [=](ObjectWorld& w) {
        auto* thing = w.Get<T>("Thing");
        auto item = w.Item("gr");
        thing->m_Item = item;
        // Compiled only for ObjectRemoveItem, so the other types need not have these two fields;
        // for them both sound flags have no effect.
        if constexpr (std::is_same_v<T, ObjectRemoveItem>) {
            // ownSound sets the refusal sound alone. So the "Removed" case, which passes true and
            // carries the item, succeeds without a sound of its own and still expects the hint
            // sound.
            if (ownSound) thing->m_NotHaveSound = Clip("refused");
            if (removeSound) thing->m_Sound = Clip("used");
        }
        for (int n = 0; n < carried; ++n) InventorySystem::AddItem(item);
        thing->Click(hm::RaycastHit{});
    };
}

INSTANTIATE_TEST_SUITE_P(
    Items, HintSound,
    ::testing::Values(
        HintSoundCase{"PickUp", Holder("ObjectItem"), ClickWith<ObjectItem>(0, false), true},
        HintSoundCase{"UseMissing", Holder("ObjectUseItem"), ClickWith<ObjectUseItem>(0, false),
                      true},
        HintSoundCase{"RemoveMissing", Holder("ObjectRemoveItem"),
                      ClickWith<ObjectRemoveItem>(0, false), true},
        HintSoundCase{"RemoveMissingWithItsSound", Holder("ObjectRemoveItem"),
                      ClickWith<ObjectRemoveItem>(0, true), false},
        HintSoundCase{"RemoveTooFewWithItsSound", Holder("ObjectRemoveItem", {{"m_Count", 2}}),
                      ClickWith<ObjectRemoveItem>(1, true), false},
        HintSoundCase{"Removed", Holder("ObjectRemoveItem"), ClickWith<ObjectRemoveItem>(1, true),
                      true},
        HintSoundCase{"RemovedWithItsSound", Holder("ObjectRemoveItem"),
                      ClickWith<ObjectRemoveItem>(1, false, true), false},
        HintSoundCase{
            "Exchange", Holder("ObjectExchange"),
            [](ObjectWorld& w) { w.Get<ObjectExchange>("Thing")->Click(hm::RaycastHit{}); }, true},
        HintSoundCase{"LockedDoor", Holder("ObjectDoor", {{"m_LockedText", "door_locked"}}),
                      [](ObjectWorld& w) {
                          auto* door = w.Get<ObjectDoor>("Thing");
                          // This click puts no key into the inventory, so the door stays locked
                          // and answers with its locked text.
                          door->m_Key = w.Item("k1");
                          door->Click(hm::RaycastHit{});
                      },
                      false}),
    CaseName);

TEST(ObjectItem, PlaysThePlayersPickUpSound) {
    ObjectWorld w(hm::Json::array({ObjectWorld::Player(), Holder("ObjectItem")}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    auto* player = w.Get<PlayerController>("Player");
    // A player without this sound would leave nothing to look for below.
    ASSERT_TRUE(player->m_GetItemSound);
    ClickWith<ObjectItem>(0, false)(w);
    const auto sounds = w.PlayerSounds();
    // Searched among all the player's sounds, because a pick-up brings the hint sound as well.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), player->m_GetItemSound), sounds.end());
}

// The icon is written in the scene as the name of an InteractionType value, here "Use2", and the
// object must report that value.
TEST(ObjectExchange, ReportsItsDesignersIcon) {
    ObjectWorld w(hm::Json::array(
        {{{"name", "Doll"}, {"components", {{{"type", "ObjectExchange"}, {"m_Icon", "Use2"}}}}}}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    EXPECT_EQ(w.Get<ObjectExchange>("Doll")->GetIconType(), InteractionType::Use2);
}

}  // namespace
}  // namespace game::test
