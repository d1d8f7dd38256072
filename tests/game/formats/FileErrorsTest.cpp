// Every kind of data file reports its mistakes in one form, through the one field codec:
// "file: place: Type.field: what is wrong", the file named within the data folder, the
// place (an object's path in a scene, a record's path in an asset file, a line in a shader)
// left out for the file's own fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/localization/LocalizationData.h"
#include "game/ui/ItemData.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::Status;

// Members are built in this order and destroyed in reverse: resources takes dir in its
// initializer, and world, which holds a pointer to resources, goes before it.
struct DataFolder {
    std::filesystem::path dir = hm::test::MakeTempDir("hm-formats");
    hm::Resources resources{dir};
    hm::ProjectSettings project;
    hm::World world;

    DataFolder() { world.SetService<hm::Resources>(&resources); }
    // Removes the folder while the members still exist, as they are destroyed after this body.
    // With the error_code overload a failed removal does not throw, which in a destructor would
    // end the whole test program.
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The path is relative to the folder. Parent folders are made first because ofstream creates
    // none; the stream is a temporary, so it is flushed and closed before a loader opens the file.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Loads an asset that must be refused: a non-null result fails the test, and the errors go
    // back to the caller. The check is an EXPECT because gtest's ASSERT macros return no value,
    // which a function returning Status does not allow.
    template <class T>
    Status Load(const std::string& path) {
        Status status;
        EXPECT_EQ(resources.Load<T>(path, &status), nullptr) << path << " loaded";
        return status;
    }
};

// One row of the table: load runs the reader on a folder that already holds text under file, and
// brings the errors back as a Status, whichever way that reader reports them.
struct Kind {
    const char* kind;
    const char* file;  // within the data folder
    const char* text;  // broken in one field
    std::function<Status(DataFolder&)> load;
    const char* error;  // the one error it gives
};

// "file: [place: ]Type.field: what" (a whole document of the wrong kind names no field).
const std::regex kOneForm(
    R"(^[\w/.]+\.(json|glsl|gltf): ([^:]+: )?[A-Z]\w*(\.[\w.\[\]]+)?: [^:]+$)");

TEST(DataFileErrors, EveryFileKindNamesFilePlaceAndFieldInOneForm) {
    const Kind kinds[] = {
        {"scene", "scenes/broken.json",
         R"({"objects": [{"name": "Lamp", "components": [{"type": "Light", "range": "far"}]}]})",
         [](DataFolder& d) {
             hm::SceneFile file(d.world, d.resources, d.project);
             return file.Load("scenes/broken.json").status;
         },
         "scenes/broken.json: Lamp: Light.range: expected a number, found a string"},
        {"template", "templates/lamp.json",
         R"({"name": "Lamp", "components": [{"type": "Light", "intensity": [1]}]})",
         [](DataFolder& d) {
             // The scene is given in memory as level.json and only refers to the template. The
             // error must name templates/lamp.json, which holds the mistake, not the scene that
             // pulled it in.
             hm::SceneFile file(d.world, d.resources, d.project);
             return file
                 .LoadJson(hm::Json::parse(R"({"objects": [{"template": "templates/lamp"}]})"),
                           "level.json")
                 .status;
         },
         "templates/lamp.json: Lamp: Light.intensity: expected a number, found an array"},
        {"animator controller", "anim/mob.controller.json",
         R"({"states": [{"name": "Idle", "speed": "fast"}]})",
         [](DataFolder& d) { return d.Load<hm::AnimatorController>("anim/mob"); },
         "anim/mob.controller.json: states[0]: AnimatorState.speed: expected a number, found a "
         "string"},
        {"animation clip", "anim/gate.anim.json",
         R"({"tracks": [{"path": "Bars", "property": "position.y", "interpolation": "cubic",
             "keys": [{"time": 0, "value": 0}]}]})",
         [](DataFolder& d) { return d.Load<hm::AnimationClip>("anim/gate"); },
         "anim/gate.anim.json: tracks[0]: AnimationTrack.interpolation: 'cubic' is not one of "
         "the names of this value"},
        {"shader", "shaders/Broken.glsl", "#pragma queue opaque\n#pragma blend sometimes\n",
         [](DataFolder& d) {
             hm::ShaderLibrary shaders(d.dir);
             hm::LogCapture log;
             EXPECT_EQ(shaders.Find("Broken"), nullptr);
             Status s;
             for (const std::string& line : log.Lines()) s.Add(line);
             return s;
         },
         "shaders/Broken.glsl: line 2: Shader.blend: 'sometimes' is not one of the names of this "
         "value"},
        {"material", "materials/wall.json",
         R"({"shader": "Standard", "floats": {"_Glossiness": "shiny"}})",
         [](DataFolder& d) { return d.Load<hm::Material>("materials/wall"); },
         "materials/wall.json: Material.floats._Glossiness: expected a number, found a string"},
        {"input bindings", "input.json",
         R"({"axes": {"Horizontal": [{"pad": "leftx", "dead": "x"}]}})",
         [](DataFolder& d) {
             hm::Input input;
             // LoadBindings only returns false; the errors gather in this context, which is also
             // what gives them the file name.
             hm::LoadContext ctx = hm::LoadContext::ForAssetFile(d.dir / "input.json", d.resources);
             EXPECT_FALSE(input.LoadBindings(d.dir / "input.json", ctx));
             return ctx.GetStatus();
         },
         "input.json: axes.Horizontal[0]: AxisSource.dead: expected a number, found a string"},
        {"audio mixer", "audio/main.mixer.json",
         R"({"groups": [{"name": "Master", "volume": "loud"}]})",
         [](DataFolder& d) { return d.Load<hm::AudioMixer>("audio/main"); },
         "audio/main.mixer.json: groups[0]: MixerGroup.volume: expected a number, found a string"},
        {"item record", "Resources/ItemData/key.json", R"({"_Name": "key", "_Count": "one"})",
         [](DataFolder& d) { return d.Load<ItemData>("ItemData/key"); },
         "Resources/ItemData/key.json: ItemData._Count: expected a whole number, found a string"},
        {"language table", "Resources/Localization/xx.json", R"(["menu_exit", "Exit"])",
         [](DataFolder& d) { return d.Load<LocalizationData>("Localization/xx"); },
         "Resources/Localization/xx.json: LocalizationData: expected one JSON object of key -> "
         "text, found an array"},
        {"project settings", "project.json", R"({"tags": ["Enemy", 3]})",
         [](DataFolder& d) { return d.project.Load(d.dir / "project.json"); },
         "project.json: ProjectSettings.tags[1]: expected a string, found a whole number"},
        {"texture settings", "textures/wall.png.json", R"({"filter": "sharp", "repeat": true})",
         [](DataFolder& d) {
             // The image itself must be readable, so that the filter is the only mistake: 2 x 2
             // pixels at 4 bytes each make the 16. Its folder exists already, made when
             // wall.png.json was written.
             EXPECT_TRUE(hm::WriteImageFile(d.dir / "textures/wall.png", 2, 2,
                                            std::vector<uint8_t>(16, 255)));
             return d.Load<hm::Texture>("textures/wall");
         },
         "textures/wall.png.json: TextureSettings.filter: 'sharp' is not one of the names of "
         "this value"},
        {"glTF mesh", "mesh/crate.gltf", R"({"asset": {"version": "2.0"}, "meshes": []})",
         [](DataFolder& d) { return d.Load<hm::Mesh>("mesh/crate"); },
         "mesh/crate.gltf: holds no triangles to draw"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        // A new folder for each row keeps files and loaded assets of one kind from reaching the
        // next.
        DataFolder data;
        data.Write(k.file, k.text);
        const Status status = k.load(data);
        // An ASSERT, because Errors()[0] is read next and an empty list has no such element. It
        // leaves the whole test, so later rows are not tried after a wrong count.
        ASSERT_EQ(status.Count(), 1u) << ::testing::PrintToString(status.Errors());
        const std::string& error = status.Errors()[0];
        EXPECT_EQ(error, k.error);
        // glTF is no record of ours: its refusals name their place ("mesh 0 primitive 1")
        // but no field.
        if (std::string(k.kind) != "glTF mesh") {
            // For the scene row the pattern takes "scenes/broken.json: " as the file, "Lamp: " as
            // the optional place, "Light.range: " as type and field, and the rest as the message,
            // which may hold no colon.
            EXPECT_TRUE(std::regex_match(error, kOneForm)) << error;
        }
    }
}

}  // namespace
}  // namespace game
