/*
 * Loads small JSON scenes into a World and checks the components, references, event calls and
 * error texts that result. The two test components describe their members in Reflect, and the
 * scenes then address those members by the registered names. The fixture gives each test its own
 * world, resource cache, project and SceneFile, so a test can count objects from zero. Most tests
 * go from JSON text through Load to lookups in the world, while the others instantiate a template
 * directly, check a document without building it, or inspect the type registry.
 */
#include <gtest/gtest.h>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneTemplate.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/World.h"
#include "support/engine/TestApp.h"

namespace hm {

enum class TestMode { Idle, Walk, Run };
// Names stand in the order of the enumerators: "Run" at index 2 belongs to TestMode::Run. A new
// enumerator needs its name at the same position and count raised to match.
template <>
struct EnumNames<TestMode> {
    static constexpr const char* kNames[] = {"Idle", "Walk", "Run"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

namespace {

// Has a member for each kind of value the scenes below set: numbers, text, flag, vector, colour,
// enum, references to an object and to a component, a list of references and an event list. The
// members said and awakeCount are not registered, so they change through code alone and tell the
// tests what really ran.
class TestDoor : public Component {
public:
    float m_Speed = 1;
    int m_Count = 0;
    std::string m_Text = "door_locked";
    bool m_Locked = false;
    Vec3 m_Angle{0, 0, 0};
    Color m_Color;
    TestMode m_Mode = TestMode::Idle;
    Ref<SceneObject> m_Handle;
    Ref<TestDoor> m_Other;
    std::vector<Ref<SceneObject>> m_Parts;
    EventList m_OnOpen;
    // Registered as state rather than as a field, so a scene that tries to set it gets an error of
    // its own instead of "unknown field".
    int opened = 0;
    std::string said;
    int awakeCount = 0;

    // Counts instead of setting a flag, so that a second Awake shows up as well as a missing one.
    void Awake() override { ++awakeCount; }
    void Open() { ++opened; }
    void Say(const std::string& s) { said = s; }
    void Lock(bool locked) { m_Locked = locked; }
    void SetSpeed(float s) { m_Speed = s; }

    // The strings are the keys a scene uses; the member pointers supply the type each value is
    // checked against. Renaming a string breaks the scenes that use it even if the member keeps
    // its name.
    static void Reflect(TypeBuilder<TestDoor>& type) {
        type.Field("m_Speed", &TestDoor::m_Speed, "Swing speed, degrees per second");
        type.Field("m_Count", &TestDoor::m_Count);
        type.Field("m_Text", &TestDoor::m_Text);
        type.Field("m_Locked", &TestDoor::m_Locked);
        type.Field("m_Angle", &TestDoor::m_Angle);
        type.Field("m_Color", &TestDoor::m_Color);
        type.Field("m_Mode", &TestDoor::m_Mode);
        type.Field("m_Handle", &TestDoor::m_Handle);
        type.Field("m_Other", &TestDoor::m_Other);
        type.Field("m_Parts", &TestDoor::m_Parts);
        type.Field("m_OnOpen", &TestDoor::m_OnOpen);
        type.State("opened", &TestDoor::opened);
        // The signature decides what "arg" may be: Open takes none, so giving one is an error, and
        // Say takes a string, so the number 5 is refused.
        type.Operation("Open", &TestDoor::Open);
        type.Operation("Say", &TestDoor::Say);
        type.Operation("Lock", &TestDoor::Lock);
        type.Operation("SetSpeed", &TestDoor::SetSpeed);
    }
};
HM_REGISTER_TYPE(TestDoor)

// A derived class sees its base's fields and operations.
class TestBigDoor : public TestDoor {
public:
    float m_Weight = 100;
    static void Reflect(TypeBuilder<TestBigDoor>& type) {
        // This Reflect hides the static one of TestDoor, so the base's fields and operations have
        // to be brought in explicitly here.
        type.Base<TestDoor>();
        type.Field("m_Weight", &TestBigDoor::m_Weight);
    }
};
HM_REGISTER_TYPE(TestBigDoor)

struct SceneFileFixture : ::testing::Test {
    World world;
    Resources resources{HM_FIXTURES_DIR "/data"};
    ProjectSettings project;
    // Built from the three members above, so it has to stay declared after them: members are
    // constructed in the order of their declaration.
    SceneFile file{world, resources, project};

    // No file is read. The second argument is the document's name, which returns as the prefix of
    // each message.
    SceneLoadResult Load(const char* text) { return file.LoadJson(Json::parse(text), "test.json"); }
};

// Door_1 refers to Door_2, which comes later in the document, and to its own child. Such
// references can be resolved only once the objects they name exist, so this also covers forward
// references.
TEST_F(SceneFileFixture, ReadsEveryKindOfFieldAndResolvesReferences) {
    auto r = Load(R"({"objects": [
        {"name": "Door_1", "position": [0, 0, 4], "rotation": [0, 90, 0], "layer": "Ignore Raycast",
         "components": [{"type": "TestDoor", "m_Speed": 2.5, "m_Count": 3, "m_Text": "hello",
                         "m_Locked": true, "m_Angle": [0, 90, 0], "m_Color": [1, 0, 0],
                         "m_Mode": "Run", "m_Handle": {"object": "Door_1/Handle"},
                         "m_Other": {"object": "Door_2"},
                         "m_Parts": [{"object": "Door_2"}, null],
                         "m_OnOpen": [{"object": "Door_2", "component": "TestDoor", "call": "Open"},
                                      {"object": "Door_2", "component": "TestDoor", "call": "Say",
                                          "arg": "hi"},
                                      {"object": "Door_1/Handle", "call": "SetActive",
                                          "arg": false}]}],
         "children": [{"name": "Handle", "position": [0.4, 1, 0]}]},
        {"name": "Door_2", "components": [{"type": "TestDoor", "enabled": false}]}]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.status.Errors());
    SceneObject* d1 = world.Find("Door_1");
    SceneObject* d2 = world.Find("Door_2");
    auto* door = d1->GetComponent<TestDoor>();
    EXPECT_EQ(door->m_Speed, 2.5f);
    EXPECT_EQ(door->m_Count, 3);
    EXPECT_EQ(door->m_Text, "hello");
    EXPECT_TRUE(door->m_Locked);
    // The scene gives three components; the missing alpha becomes 1.
    EXPECT_EQ(door->m_Color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(door->m_Mode, TestMode::Run);
    EXPECT_EQ(door->m_Handle.Get(), world.Find("Door_1/Handle"));
    EXPECT_EQ(door->m_Other.Get(), d2->GetComponent<TestDoor>());
    ASSERT_EQ(door->m_Parts.size(), 2u);
    EXPECT_EQ(door->m_Parts[0].Get(), d2);
    // A null entry keeps its place in the list as an empty reference, which is why the size is 2
    // and not 1.
    EXPECT_FALSE(door->m_Parts[1]);
    // The scene gives the layer by name; "Ignore Raycast" is number 2 in a ProjectSettings that
    // has loaded no file.
    EXPECT_EQ(d1->Layer(), 2);
    EXPECT_NEAR(d1->GetTransform().Forward().x, 1.0f, 1e-5);  // yaw 90 faces +x
    EXPECT_FALSE(d2->GetComponent<TestDoor>()->Enabled());
    // Load itself has run Awake, and once: no frame was stepped in between.
    EXPECT_EQ(door->awakeCount, 1);

    // Runs the three calls in the list: Open without an argument, Say with "hi", and
    // SetActive(false), whose entry names no component and so goes to the object itself.
    door->m_OnOpen.Invoke();
    EXPECT_EQ(d2->GetComponent<TestDoor>()->opened, 1) << "a disabled component still takes calls";
    EXPECT_EQ(d2->GetComponent<TestDoor>()->said, "hi");
    EXPECT_FALSE(world.Find("Door_1/Handle")->ActiveSelf());
}

TEST_F(SceneFileFixture, ReportsEveryMistakeAtOnceAndStartsNothing) {
    auto r = Load(R"({"objects": [
        {"name": "A", "components": [{"type": "NoSuchType"}]},
        {"name": "B", "colour": [1, 1, 1], "components": [
            {"type": "TestDoor", "m_Sped": 1, "m_Count": 1.5, "m_Speed": "fast",
             "m_Handle": {"object": "Nowhere"}, "m_Mode": "Fly", "m_Angle": [1, 2],
             "opened": 3,
             "m_OnOpen": [{"object": "A", "component": "TestDoor", "call": "Open"},
                          {"object": "B", "component": "TestDoor", "call": "Fly"},
                          {"object": "B", "component": "TestDoor", "call": "Say", "arg": 5},
                          {"object": "B", "component": "TestDoor", "call": "Open", "arg": 1}]}]},
        {"name": "C", "layer": "Lava", "tag": "Nope"},
        {"components": []}]})");
    EXPECT_FALSE(r.Ok());
    // The order is part of the check. Mistakes in the object entries come first, those of C and
    // the unnamed object included, and the field mistakes of B follow although B precedes C in the
    // scene. Within B they keep the order in which its entry writes the keys.
    const std::vector<std::string> expected = {
        "test.json: A: NoSuchType: unknown component type",
        "test.json: B: colour: unknown key of an object entry",
        "test.json: C: layer: no layer named 'Lava' in project.json",
        "test.json: C: tag: no tag 'Nope' in project.json",
        "test.json: (unnamed): name: every object needs a name",
        "test.json: B: TestDoor.m_Sped: unknown field",
        "test.json: B: TestDoor.m_Count: expected a whole number, found a number",
        "test.json: B: TestDoor.m_Speed: expected a number, found a string",
        "test.json: B: TestDoor.m_Handle: no object 'Nowhere'",
        "test.json: B: TestDoor.m_Mode: 'Fly' is not one of the names of this value",
        "test.json: B: TestDoor.m_Angle: expected [x, y, z], found an array of 2",
        "test.json: B: TestDoor.opened: is state, not a designer field; it cannot be set in data",
        "test.json: B: TestDoor.m_OnOpen[0]: object 'A' has no TestDoor",
        "test.json: B: TestDoor.m_OnOpen[1]: 'TestDoor' has no operation 'Fly'",
        "test.json: B: TestDoor.m_OnOpen[2]: expected a string, found a whole number",
        "test.json: B: TestDoor.m_OnOpen[3]: 'Open' takes no argument",
    };
    EXPECT_EQ(r.status.Errors(), expected);
    EXPECT_EQ(world.ObjectCount(), 0u) << "a failed load leaves nothing behind";
}

// Front's component entry has the type of one already in the template, so it changes that
// component; fields it doesn't name keep the template's values.
TEST_F(SceneFileFixture, TemplatesInstantiateWithOverridesAndPathsFromTheirRoot) {
    // templates/door.json in the fixture data folder: a root "Door" with a TestDoor whose
    // m_Handle points at its own child "Handle".
    auto r = Load(R"({"objects": [
        {"template": "templates/door", "name": "Front", "position": [1, 2, 3],
         "components": [{"type": "TestDoor", "m_Speed": 9, "m_Other": {"object": "Back"}}]},
        {"template": "templates/door", "name": "Back"}]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.status.Errors());
    auto* front = world.Find("Front")->GetComponent<TestDoor>();
    auto* back = world.Find("Back")->GetComponent<TestDoor>();
    EXPECT_EQ(front->m_Speed, 9.0f);
    EXPECT_EQ(back->m_Speed, 4.0f);  // the template's own value
    EXPECT_EQ(front->m_Text, "template text");
    EXPECT_EQ(front->m_Other.Get(), back);
    // The same path in the template leads to a different child in each instance, because it is
    // resolved from the instance's root and not from the world.
    EXPECT_EQ(front->m_Handle.Get(), world.Find("Front/Handle"));
    EXPECT_EQ(back->m_Handle.Get(), world.Find("Back/Handle"));
    EXPECT_EQ(world.Find("Front")->GetTransform().Position(), Vec3(1, 2, 3));
    // The template's event list survives the override with its one call, neither dropped nor
    // doubled.
    EXPECT_EQ(front->m_OnOpen.Calls().size(), 1u);
}

TEST_F(SceneFileFixture, DerivedTypesInheritFieldsAndOperations) {
    auto r = Load(R"({"objects": [{"name": "G", "components": [
        {"type": "TestBigDoor", "m_Speed": 3, "m_Weight": 7,
         "m_OnOpen": [{"object": "G", "component": "TestBigDoor", "call": "SetSpeed",
             "arg": 11}]}]}]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.status.Errors());
    auto* big = world.Find("G")->GetComponent<TestBigDoor>();
    EXPECT_EQ(big->m_Speed, 3.0f);
    EXPECT_EQ(big->m_Weight, 7.0f);
    // The call was found through the derived type's name, yet SetSpeed is the base's operation and
    // writes the base's member: 3 becomes 11.
    big->m_OnOpen.Invoke();
    EXPECT_EQ(big->m_Speed, 11.0f);
    // A reference typed as the base finds the derived component.
    EXPECT_EQ(world.Find("G")->GetComponent<TestDoor>(), big);
}

TEST_F(SceneFileFixture, InstantiatingATemplateAtRunTimeAwakesItAtOnce) {
    auto templ = resources.Load<SceneTemplate>("templates/door");
    ASSERT_TRUE(templ);
    world.SetService<Resources>(&resources);
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* door = Instantiate(world, *templ, &parent->GetTransform());
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetTransform().Parent(), &parent->GetTransform());
    // Read straight after Instantiate, so Awake has run before the call returned, not at some
    // later step of the world.
    EXPECT_EQ(door->GetComponent<TestDoor>()->awakeCount, 1);
    EXPECT_EQ(door->GetComponent<TestDoor>()->m_Handle.Get(),
              &door->GetTransform().Find("Handle")->Object());
}

TEST_F(SceneFileFixture, ATemplateThatContainsItselfIsAnError) {
    auto r = Load(R"({"objects": [{"template": "templates/loop"}]})");
    EXPECT_FALSE(r.Ok());
    // Asserted before element 0 is read, since indexing an empty list would be undefined. One
    // error also shows that the expansion stops where the loop closes instead of reporting it
    // again at further levels.
    ASSERT_EQ(r.status.Errors().size(), 1u);
    EXPECT_NE(r.status.Errors()[0].find("template 'templates/loop' contains itself"),
              std::string::npos)
        << r.status.Errors()[0];
}

TEST(SceneFileCheck, CheckingADocumentRunsNothingAndLeavesNothing) {
    World world;
    Resources resources{HM_FIXTURES_DIR "/data"};
    ProjectSettings project;
    SceneFile file(world, resources, project);
    // Takes the parsed document and the name for its messages and returns a Status alone. The
    // world handed to the SceneFile is looked at afterwards to show that object X was not created
    // in it.
    const Status checked = file.Check(
        Json::parse(R"({"objects": [{"name": "X", "components": [{"type": "TestDoor"}]}]})"), "x");
    EXPECT_TRUE(checked) << checked.Text();
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// A component entry's own keys name the component and switch it: a field of the same
// name could never be set from a scene file, only shown in the dump under a clashing key.
TEST(SceneFileCheck, NoComponentHasAFieldNamedLikeAnEntrysOwnKey) {
    // Goes through the registry instead of a fixed list, so a component type newly registered in
    // this test program is covered without a change here. Types that are no components are
    // skipped, as they have no component entry to clash with.
    for (const TypeInfo* type : TypeRegistry::Get().All()) {
        if (!type->isComponent) continue;
        for (const char* key : {"type", "enabled"}) {
            EXPECT_EQ(type->FindField(key), nullptr)
                << type->name << " has a field '" << key << "'";
        }
    }
}

}  // namespace
}  // namespace hm
