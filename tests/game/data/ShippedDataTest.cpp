// Checks over the scenes and templates the game ships: what the code reads from them must
// be there. A scene that loads and plays can still leave a field unset that only matters
// later (a first-aid kit that Q never uses, a sensitivity that never reaches the look pad).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/data/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/ui/ItemData.h"
#include "support/engine/TestApp.h"
#include "tests/game/data/RequiredFields.h"

namespace game {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(HM_SOURCE_DIR) / "data";

// Item-record fields that may stay unset, and why.
const std::set<std::pair<std::string, std::string>> kOptionalItemFields{
    {"ObjectDoor", "m_Key"},                     // unset: the door is not locked
    {"GameManager", "m_Data_Part_Transformer"},  // only a level with a parts counter counts
};

bool IsItemRecordField(const hm::FieldInfo& f) {
    return f.designer && f.valueType == std::type_index(typeid(std::shared_ptr<ItemData>));
}

std::vector<std::string> JsonFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectEveryRequiredFieldSet(hm::test::TestApp& app, const std::string& where) {
    ASSERT_TRUE(app.Ok()) << where << ": " << app.ErrorText();
    const std::vector<std::string> unset = test::UnsetRequiredFields(app.GetWorld(), where);
    std::string list;
    for (const std::string& u : unset) list += "\n  " + u;
    EXPECT_TRUE(unset.empty()) << "required fields left unset:" << list;
}

// A field of an item record that the code reads is required; one it may do without is
// named above. A new item field has to be put in one of the two kinds.
TEST(ShippedData, EveryItemRecordFieldIsRequiredOrKnownToBeOptional) {
    int itemFields = 0;
    for (const hm::TypeInfo* type : hm::TypeRegistry::Get().All()) {
        for (const hm::FieldInfo& f : type->fields) {
            if (!IsItemRecordField(f)) continue;
            ++itemFields;
            const bool optional = kOptionalItemFields.count({type->name, f.name}) > 0;
            EXPECT_NE(f.required, optional)
                << type->name << "." << f.name
                << (optional ? " is listed as optional but registered as required"
                             : " is an item record the level may leave unset: register it "
                               "Required() or list it as optional here, with the reason");
        }
    }
    EXPECT_GE(itemFields, 9) << "the item fields of the player, doors and item objects";
}

TEST(ShippedData, EveryRequiredFieldOfTheShippedScenesIsSet) {
    const std::vector<std::string> scenes = JsonFilesIn(kData / "scenes");
    ASSERT_FALSE(scenes.empty());
    for (const std::string& name : scenes) {
        hm::test::TestApp app("scenes/" + name + ".json", hm::test::TestAppOptions{});
        ExpectEveryRequiredFieldSet(app, "scenes/" + name + ".json");
    }
}

TEST(ShippedData, EveryRequiredFieldOfTheShippedTemplatesIsSet) {
    const std::vector<std::string> templates = JsonFilesIn(kData / "templates");
    ASSERT_FALSE(templates.empty());
    for (const std::string& name : templates) {
        const hm::Json scene{
            {"objects", {{{"template", "templates/" + name}, {"name", "Checked"}}}}};
        hm::test::TestApp app(scene);
        ExpectEveryRequiredFieldSet(app, "templates/" + name + ".json");
    }
}

// The check itself: a scene that leaves the look pad and the player's items unset is
// caught, field by field.
TEST(ShippedData, TheCheckNamesEachUnsetRequiredField) {
    const hm::Json scene{
        {"objects",
         {{{"name", "Manager"}, {"components", {{{"type", "GameManager"}}}}},
          {{"name", "Player"},
           {"components",
            {{{"type", "PlayerController"}, {"m_FirstAid", {{"asset", "ItemData/fa"}}}}}}}}}};
    hm::test::TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    const std::vector<std::string> unset = test::UnsetRequiredFields(app.GetWorld(), "probe");
    const std::set<std::string> got(unset.begin(), unset.end());
    EXPECT_EQ(got, (std::set<std::string>{"probe: Manager: GameManager.m_MouseLook",
                                          "probe: Player: PlayerController.m_ShieldItem",
                                          "probe: Player: PlayerController.m_SteroidsItem"}));
}

}  // namespace
}  // namespace game
