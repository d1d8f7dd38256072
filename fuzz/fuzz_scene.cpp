// The scene loader with the game's components and its own templates (the shipped data
// folder): any document is built and taken down again, or refused with its errors.
#include "engine/data/JsonFile.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hm::ProjectSettings project = [] {
        hm::ProjectSettings p;
        (void)p.Load(std::filesystem::path(HM_DATA_DIR) / "project.json");
        return p;
    }();
    const hm::Result<hm::Json> parsed = hm::ParseJsonText(hm::fuzz::Text(data, size));
    if (!parsed) return 0;
    const hm::Json& doc = parsed.value;
    hm::World world;
    hm::Resources resources{HM_DATA_DIR};
    resources.SetProject(&project);
    hm::SceneFile file(world, resources, project);
    (void)file.Check(doc, "fuzz.json");
    return 0;
}
