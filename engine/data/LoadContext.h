#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class World;
class Resources;
class SceneObject;
class ProjectSettings;

// Where a value is being read from, to resolve references and to name the place of an
// error: "scenes/level.json: Door_1/Handle: ObjectDoor.m_Key: no asset 'ItemData/k9'".
class LoadContext {
public:
    World* world = nullptr;
    Resources* resources = nullptr;
    const ProjectSettings* project = nullptr;
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    // Resolves "A/B/C" within the document (scene roots or the template's root).
    std::function<SceneObject*(std::string_view)> resolveObject;

    // The context for reading an asset file of the data folder, named relative to it.
    static LoadContext ForAssetFile(const std::filesystem::path& file, Resources& resources);

    void Error(std::string_view message);
    const std::vector<std::string>& Errors() const { return errors_; }
    bool HasErrors() const { return !errors_.empty(); }
    void AddErrors(const std::vector<std::string>& errors);

    // Where the reader stands, "file: object: Component.field".
    std::string Place() const;
    // Every error in one line, without the leading "file: " (for a loader whose caller
    // names the file itself).
    std::string ErrorsWithinFile() const;

private:
    std::vector<std::string> errors_;
};

// Scoped change of the place named in errors.
class LoadPlace {
public:
    LoadPlace(std::string& slot, std::string value) : slot_(&slot), saved_(std::move(slot)) {
        *slot_ = std::move(value);
    }
    ~LoadPlace() { *slot_ = std::move(saved_); }
    LoadPlace(const LoadPlace&) = delete;
    LoadPlace& operator=(const LoadPlace&) = delete;

private:
    std::string* slot_;
    std::string saved_;
};

}  // namespace hm
