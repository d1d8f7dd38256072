/*
 * Builds the place text that precedes each error message and chooses between the two ways of
 * naming a record. Place reads the file, objectPath, component and field slots as they stand at
 * the call, so a scoped place must still be alive when Error runs.
 */
#include "engine/data/LoadContext.h"

#include "engine/data/Resources.h"

namespace hm {

LoadContext LoadContext::ForAssetFile(const std::filesystem::path& file, Resources& resources) {
    LoadContext ctx;
    ctx.resources = &resources;
    ctx.project = resources.Project();
    ctx.file = std::filesystem::relative(file, resources.DataDir()).generic_string();
    ctx.recordsArePlaces = true;
    ctx.keepPartialValues = true;
    return ctx;
}

std::string LoadContext::Place() const {
    std::string place = file.empty() ? std::string("<data>") : file;
    if (!objectPath.empty()) place += ": " + objectPath;
    if (!component.empty() || !field.empty()) {
        place += ": " + component;
        if (!field.empty()) place += (component.empty() ? "" : ".") + field;
    }
    return place;
}

void LoadContext::Error(std::string_view message) {
    status_.Add(Place() + ": " + std::string(message));
}

namespace {
std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "." + b;
}
}  // namespace

RecordFieldPlace::RecordFieldPlace(LoadContext& ctx, const std::string& root,
                                   const std::string& record, std::string type,
                                   const std::string& field) {
    if (ctx.recordsArePlaces) {
        record_.emplace(ctx, JoinPath(root, record), std::move(type), field);
    } else {
        // Root "a", record "b[1]" and field "c" give "a.b[1].c"; an empty part adds no dot.
        field_.emplace(ctx.field, JoinPath(root, JoinPath(record, field)));
    }
}

std::string RecordFieldPlace::Root(const LoadContext& ctx) {
    // Must be taken before a RecordFieldPlace is made: its constructor overwrites these slots, and
    // a root read afterwards would already include the record.
    return ctx.recordsArePlaces ? JoinPath(ctx.objectPath, ctx.field) : ctx.field;
}

}  // namespace hm
