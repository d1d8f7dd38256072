/*
 * Turns scene and template JSON into objects in a World, in two passes inside one world batch. The
 * first pass creates the objects, reads their headers, adds components and queues each accepted
 * component entry. The second, ApplyFields, reads the queued fields once all objects exist, so a
 * field may name an object that stands later in the document. Errors gather in one LoadContext,
 * and Finish then abandons the batch or ends it. Queued entries point into the JSON and into the
 * Builder, so both must stay alive and in place until Finish has run.
 */
#include "engine/data/SceneFile.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneTemplate.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// Templates are assets like any other: parsed once, shared.
const bool kTemplateLoader = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(SceneTemplate)),
        Resources::Loader{{".json"}, [](const std::filesystem::path& file, LoadContext& ctx) {
                              auto t = std::make_shared<SceneTemplate>();
                              Json doc;
                              if (!ReadJsonFile(file, doc, ctx)) return std::shared_ptr<Asset>();
                              // Either a bare object entry or {"objects": [entry]}.
                              if (doc.is_object() && doc.contains("objects")) {
                                  // With two entries there would be no single root for an instance
                                  // to stand for, and an empty list has none, so both are errors.
                                  if (!doc["objects"].is_array() || doc["objects"].size() != 1) {
                                      ctx.Error("a template holds exactly one root object");
                                      return std::shared_ptr<Asset>();
                                  }
                                  t->root = std::move(doc["objects"][0]);
                              } else {
                                  t->root = std::move(doc);
                              }
                              // Tested after both branches because the count check says nothing of
                              // the kind: {"objects": [5]} gets past it and is refused here.
                              if (!t->root.is_object()) {
                                  ctx.Error("a template is one object entry");
                                  return std::shared_ptr<Asset>();
                              }
                              return std::shared_ptr<Asset>(t);
                          }});
    return true;
}();

// A key outside this list is reported when an object is built from its entry. The list only
// permits keys, it reads nothing, so a new key needs a place here and code that reads it, usually
// in ReadObjectHeader.
const char* const kObjectKeys[] = {"name",     "active", "layer",      "tag",      "position",
                                   "rotation", "scale",  "components", "children", "template"};

// The objects a path in the document may name: the scene's roots, or a template's root.
struct Scope {
    // In document order. BuildEntry adds only objects built without a parent.
    std::vector<SceneObject*> roots;
    // Once set, it alone decides what a path means and `roots` is not consulted.
    SceneObject* templateRoot = nullptr;

    // Null when nothing matches. In a template with root "Mob" and child "Body", the paths "", "."
    // and "Mob" give the root, while "Body" and "Mob/Body" give the child. The search below the
    // root comes first, so a child that is itself called "Mob" wins over the root's own name.
    SceneObject* Resolve(std::string_view path) const {
        if (templateRoot) {
            if (path.empty() || path == ".") return templateRoot;
            if (Transform* t = templateRoot->GetTransform().Find(path)) return &t->Object();
            // The root's own name may lead the path.
            const size_t slash = path.find('/');
            if (path.substr(0, slash) == templateRoot->Name()) {
                if (slash == std::string_view::npos) return templateRoot;
                if (Transform* t = templateRoot->GetTransform().Find(path.substr(slash + 1))) {
                    return &t->Object();
                }
            }
            return nullptr;
        }
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // Roots may share a name. For "A/B" a first root "A" without a "B" does not end the
        // search; the next root "A" is tried.
        for (SceneObject* root : roots) {
            if (root->Name() != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->GetTransform().Find(path.substr(slash + 1)))
                return &t->Object();
        }
        return nullptr;
    }
};

// One component entry waiting for the second pass. It carries the file and object path as copies,
// because the context has moved on to other places by the time its fields are read and errors must
// still name the right one.
struct PendingFields {
    Component* component;
    const TypeInfo* type;
    // In the scene's document or a template's, both alive until the fields are applied:
    // entries are never copied (a copy of a deep value would recurse through it).
    const Json* entry;
    // The document the entry was written in, which for an override is the instance's and not the
    // template's.
    const Scope* scope;
    std::string file;
    std::string objectPath;
};

class Builder {
public:
    Builder(World& world, Resources& resources, const ProjectSettings& project)
        : world_(world), resources_(resources), project_(project) {
        ctx_.world = &world;
        ctx_.resources = &resources;
        ctx_.project = &project;
    }

    Scope& NewScope() { return scopes_.emplace_back(); }

    // Entry point for a top-level entry; children go through BuildChildren instead. Returns null
    // if the entry yields no object, with the reason in the context unless a size limit was
    // already reported.
    SceneObject* BuildEntry(const Json& entry, Transform* parent, Scope& scope,
                            const std::string& file) {
        LoadPlace filePlace(ctx_.file, file);
        if (!entry.is_object()) {
            ctx_.Error("an object entry must be a JSON object, found " + JsonKindName(entry));
            return nullptr;
        }
        SceneObject* object = entry.contains("template") ? BuildTemplate(entry, parent, scope)
                                                         : BuildObject(entry, parent, scope);
        if (object && !parent) scope.roots.push_back(object);
        return object;
    }

    // Second pass; run it after the last BuildEntry. Entries are applied in the order they were
    // queued, and a template's own components are queued before the overrides of its instance. If
    // the template sets a field to 10 and the instance sets it to 25, both are written and 25
    // stays.
    void ApplyFields() {
        for (PendingFields& p : pending_) {
            LoadPlace filePlace(ctx_.file, p.file);
            LoadPlace objectPlace(ctx_.objectPath, p.objectPath);
            LoadPlace componentPlace(ctx_.component, p.type->name);
            // Set anew for each entry, since the same path can mean different objects in a scene
            // and in a template it uses.
            ctx_.resolveObject = [scope = p.scope](std::string_view path) {
                return scope->Resolve(path);
            };
            for (const auto& [key, value] : p.entry->items()) {
                // Already used by AddComponentEntry to pick the type, so it is not looked up as a
                // field.
                if (key == "type") continue;
                LoadPlace fieldPlace(ctx_.field, key);
                // Belongs to every component and not to the type's field table, so it is handled
                // before FindField, which would otherwise have the say on it.
                if (key == "enabled") {
                    bool enabled = true;
                    if (FieldCodec<bool>::Read(value, enabled, ctx_))
                        p.component->SetEnabled(enabled);
                    continue;
                }
                const FieldInfo* field = p.type->FindField(key);
                if (!field) {
                    ctx_.Error("unknown field");
                    continue;
                }
                if (!field->designer) {
                    ctx_.Error("is state, not a designer field; it cannot be set in data");
                    continue;
                }
                // The reader works on an untyped object, so the Component pointer first goes
                // through the type's own cast.
                field->read(p.type->cast(p.component), value, ctx_);
            }
        }
        pending_.clear();
        // The resolver holds a pointer to a Scope of this builder and must not stay behind in the
        // context.
        ctx_.resolveObject = nullptr;
    }

    LoadContext& Context() { return ctx_; }

private:
    // Builds the template's root in a scope of its own, then lays the instance entry over it.
    // `outer` is the scope of the document holding the instance, and serves the overrides only.
    SceneObject* BuildTemplate(const Json& entry, Transform* parent, Scope& outer) {
        LoadPlace fieldPlace(ctx_.field, "template");
        if (!entry["template"].is_string()) {
            ctx_.Error("expected a template path");
            return nullptr;
        }
        const std::string path = entry["template"].get<std::string>();
        // The stack holds the templates being expanded right now, not all that were used. If
        // a.json holds b.json and b.json holds a.json, the stack is [a, b] when a comes up again,
        // and the load reports it instead of recursing without end. Two instances side by side are
        // fine.
        if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) {
            ctx_.Error("template '" + path + "' contains itself");
            return nullptr;
        }
        Status why;
        auto templ = resources_.Load<SceneTemplate>(path, &why);
        if (!templ) {
            ctx_.Error(why.Text());
            return nullptr;
        }
        // The queue will point into this template's JSON, so the builder shares ownership until it
        // is gone itself.
        templates_.push_back(templ);
        templateStack_.push_back(path);
        Scope& inner = NewScope();
        SceneObject* root;
        {
            // Named as the file it is, within the data folder ("templates/mob.json").
            const auto located = resources_.Locate(path, {".json"});
            LoadPlace filePlace(
                ctx_.file,
                located ? std::filesystem::relative(*located, resources_.DataDir()).generic_string()
                        : path);
            LoadPlace clearField(ctx_.field, "");
            root = BuildObject(templ->root, parent, inner);
        }
        // Popped before the overrides: children added there belong to the instance's document, not
        // to the template, and may use the same template again.
        templateStack_.pop_back();
        if (!root) return nullptr;
        // Setting it this late is enough, as paths are first resolved in ApplyFields.
        inner.templateRoot = root;
        LoadPlace clearField(ctx_.field, "");
        ApplyOverrides(entry, *root, outer);
        return root;
    }

    // The entry's "components" list, if it has one.
    void AddComponentEntries(const Json& entry, SceneObject& object, const Scope& scope,
                             bool overriding) {
        if (!entry.contains("components")) return;
        const Json& list = entry["components"];
        if (!list.is_array()) {
            LoadPlace f(ctx_.field, "components");
            ctx_.Error("expected an array of components");
            return;
        }
        for (const Json& c : list) AddComponentEntry(c, object, scope, overriding);
    }

    // The instance entry's keys over the template root: name, flags, transform, component
    // fields by type (resolved in the instance's document), and extra children.
    void ApplyOverrides(const Json& entry, SceneObject& root, Scope& outer) {
        // The header comes first because it can rename the root; the path taken on the next line
        // then shows the new name in messages.
        ReadObjectHeader(entry, root);
        LoadPlace objectPlace(ctx_.objectPath, root.Path());
        AddComponentEntries(entry, root, outer, true);
        BuildChildren(entry, root, outer);
    }

    // Counts and limits around BuildObjectFields, which does the work. Template roots come through
    // here too, so the objects of an expanded template count like those written out in the scene.
    SceneObject* BuildObject(const Json& entry, Transform* parent, Scope& scope) {
        if (!entry.is_object()) {
            ctx_.Error("an object entry must be a JSON object");
            return nullptr;
        }
        if (tooLarge_) return nullptr;
        // depth_ is the number of objects being built around this one. Roots see 0, so with a
        // limit of 64 the values 0 to 63 pass and an object inside 64 others is refused.
        if (depth_ >= SceneFile::kMaxSceneDepth) {
            tooLarge_ = true;
            ctx_.Error("objects nest deeper than " + std::to_string(SceneFile::kMaxSceneDepth) +
                       " levels, templates included");
            return nullptr;
        }
        if (objectCount_ >= SceneFile::kMaxSceneObjects) {
            tooLarge_ = true;
            ctx_.Error("the scene holds more than " + std::to_string(SceneFile::kMaxSceneObjects) +
                       " objects, templates expanded");
            return nullptr;
        }
        ++objectCount_;
        ++depth_;
        SceneObject* object = BuildObjectFields(entry, parent, scope);
        // Matches the increment above. BuildObjectFields has no way out that skips it short of an
        // exception, so siblings start from the same depth.
        --depth_;
        return object;
    }

    SceneObject* BuildObjectFields(const Json& entry, Transform* parent, Scope& scope) {
        const bool named = entry.contains("name") && entry["name"].is_string() &&
                           !entry["name"].get<std::string>().empty();
        SceneObject* object =
            world_.CreateObject(named ? entry["name"].get<std::string>() : "(unnamed)", parent);
        LoadPlace objectPlace(ctx_.objectPath, object->Path());
        if (!named) {
            LoadPlace f(ctx_.field, "name");
            ctx_.Error("every object needs a name");
        }
        for (const auto& [key, value] : entry.items()) {
            if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) ==
                std::end(kObjectKeys)) {
                LoadPlace f(ctx_.field, key);
                ctx_.Error("unknown key of an object entry");
            }
        }
        ReadObjectHeader(entry, *object);
        AddComponentEntries(entry, *object, scope, false);
        BuildChildren(entry, *object, scope);
        return object;
    }

    // Children share the scope of the document they are written in and are not added to its roots;
    // Resolve reaches them by walking down from a root.
    void BuildChildren(const Json& entry, SceneObject& object, Scope& scope) {
        if (!entry.contains("children")) return;
        const Json& children = entry["children"];
        if (!children.is_array()) {
            LoadPlace f(ctx_.field, "children");
            ctx_.Error("expected an array of objects");
            return;
        }
        for (const Json& child : children) {
            if (child.is_object() && child.contains("template")) {
                BuildTemplate(child, &object.GetTransform(), scope);
            } else {
                BuildObject(child, &object.GetTransform(), scope);
            }
        }
    }

    // Used for fresh objects and for overrides alike: a key that is absent leaves the object as it
    // is, which is how an instance keeps its template's values. A value that cannot be read is
    // reported and not set.
    void ReadObjectHeader(const Json& entry, SceneObject& object) {
        LoadPlace objectPlace(ctx_.objectPath, object.Path());
        if (entry.contains("name") && entry["name"].is_string())
            object.SetName(entry["name"].get<std::string>());
        if (entry.contains("active")) {
            LoadPlace f(ctx_.field, "active");
            bool active = true;
            if (FieldCodec<bool>::Read(entry["active"], active, ctx_)) object.SetActive(active);
        }
        if (entry.contains("layer")) {
            LoadPlace f(ctx_.field, "layer");
            const Json& layer = entry["layer"];
            if (layer.is_string()) {
                // A negative number means the project has no layer of that name.
                const int n = project_.LayerNumber(layer.get<std::string>());
                if (n < 0) {
                    ctx_.Error("no layer named '" + layer.get<std::string>() + "' in project.json");
                } else {
                    object.SetLayer(n);
                }
            } else if (layer.is_number_integer() && layer.get<int64_t>() >= 0 &&
                       layer.get<int64_t>() < ProjectSettings::kLayerCount) {
                // As 64 bits: 4294967296 must not wrap to layer 0.
                object.SetLayer(static_cast<int>(layer.get<int64_t>()));
            } else {
                ctx_.Error("expected a layer name or a number 0..31");
            }
        }
        if (entry.contains("tag")) {
            LoadPlace f(ctx_.field, "tag");
            std::string tag;
            if (FieldCodec<std::string>::Read(entry["tag"], tag, ctx_)) {
                if (!project_.HasTag(tag)) {
                    ctx_.Error("no tag '" + tag + "' in project.json");
                } else {
                    object.SetTag(tag);
                }
            }
        }
        Transform& t = object.GetTransform();
        if (entry.contains("position")) {
            LoadPlace f(ctx_.field, "position");
            Vec3 p = t.LocalPosition();
            if (FieldCodec<Vec3>::Read(entry["position"], p, ctx_)) t.SetLocalPosition(p);
        }
        if (entry.contains("rotation")) {
            LoadPlace f(ctx_.field, "rotation");
            Quat q = t.LocalRotation();
            if (FieldCodec<Quat>::Read(entry["rotation"], q, ctx_)) t.SetLocalRotation(q);
        }
        if (entry.contains("scale")) {
            LoadPlace f(ctx_.field, "scale");
            Vec3 s = t.LocalScale();
            if (FieldCodec<Vec3>::Read(entry["scale"], s, ctx_)) t.SetLocalScale(s);
        }
    }

    // Finds or adds the component, then queues the entry. No field is read here, because objects
    // the fields refer to may not exist yet.
    void AddComponentEntry(const Json& entry, SceneObject& object, const Scope& scope,
                           bool overriding) {
        LoadPlace f(ctx_.field, "components");
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx_.Error("a component entry needs a \"type\"");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        LoadPlace componentPlace(ctx_.component, typeName);
        LoadPlace clearField(ctx_.field, "");
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || !type->isComponent) {
            // Two different mistakes: the name is registered for something other than a component,
            // or it is not registered at all.
            ctx_.Error(type ? "is not a component type" : "unknown component type");
            return;
        }
        Component* component = nullptr;
        if (overriding) {
            // An override goes to the first component of exactly this type; a derived type does
            // not match. Two override entries of one type therefore both land on the same
            // component, the later one applied last. If none is found, the component is added to
            // the instance.
            for (const auto& c : object.Components()) {
                const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
                if (t == type) {
                    component = c.get();
                    break;
                }
            }
        }
        if (!component) {
            // A type can be registered as a component and still offer no way to add it.
            if (!type->addTo) {
                ctx_.Error("cannot be added from data");
                return;
            }
            component = type->addTo(object);
        }
        // Stores addresses of the entry and the scope, so callers must pass the element inside the
        // document and never a temporary copy.
        pending_.push_back({component, type, &entry, &scope, ctx_.file, object.Path()});
    }

    World& world_;
    Resources& resources_;
    const ProjectSettings& project_;
    LoadContext ctx_;
    // A deque because NewScope hands out references and the queue keeps pointers; adding at the
    // end of a deque leaves them valid, where a vector would move its elements.
    std::deque<Scope> scopes_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> templateStack_;
    // Held while their entries wait in pending_.
    std::vector<std::shared_ptr<SceneTemplate>> templates_;
    int depth_ = 0;
    size_t objectCount_ = 0;
    // Past a limit nothing more is built: one error, not one per remaining object.
    bool tooLarge_ = false;
};

// Closes the batch opened at `mark`. Fields are applied first, since they can add errors of their
// own and the decision to keep anything depends on there being none. With `keep` false the objects
// go even without errors, and only the status is of use.
SceneLoadResult Finish(World& world, size_t mark, Builder& builder, std::vector<SceneObject*> roots,
                       bool keep = true) {
    SceneLoadResult result;
    builder.ApplyFields();
    if (builder.Context().HasErrors() || !keep) {
        world.AbandonBatch(mark);
        result.status = builder.Context().GetStatus();
        return result;
    }
    // Taken before EndBatch, which sets the new objects running. A root that is gone afterwards
    // gives null from its Ref and is left out, where a raw pointer would dangle.
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    world.EndBatch();
    for (auto& r : refs) {
        if (SceneObject* o = r.Get()) result.value.push_back(o);
    }
    return result;
}

}  // namespace

SceneLoadResult SceneFile::Load(const std::string& path) {
    SceneLoadResult result;
    const std::filesystem::path file = resources_.DataDir() / path;
    std::error_code ec;
    // Joining an absolute path to the data folder would replace the folder, and ".." could climb
    // out of it. The test looks for the two dots anywhere, so a name like "a..b.json" is refused
    // as well.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) {
        result.status.Add(path + ": a scene path must lie inside the data folder");
        return result;
    }
    // With an error code passed in, a failing file query does not throw and ends up as "no such
    // scene file".
    if (!std::filesystem::is_regular_file(file, ec)) {
        result.status.Add(path + ": no such scene file in " + resources_.DataDir().string());
        return result;
    }
    const Result<Json> read = ReadJsonFile(file);
    if (!read) {
        result.status.Add(path + ": " + read.status.Text());
        return result;
    }
    // The parsed document lives in `read` until the return, and the fields are applied within this
    // call, so the queued pointers into it hold.
    return LoadJson(read.value, path);
}

SceneLoadResult SceneFile::LoadJson(const Json& document, const std::string& label) {
    return Build(document, label, true);
}

Status SceneFile::Check(const Json& document, const std::string& label) {
    return Build(document, label, false).status;
}

// Shared by loading and checking, which differ only in `keep`. A document of the wrong shape still
// runs on to Finish, because the batch is open by then and has to be closed.
SceneLoadResult SceneFile::Build(const Json& document, const std::string& label, bool keep) {
    Builder builder(world_, resources_, project_);
    LoadPlace filePlace(builder.Context().file, label);
    const size_t mark = world_.BeginBatch();
    Scope& scope = builder.NewScope();
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        builder.Context().Error("a scene is {\"objects\": [...]}");
    } else {
        for (const auto& [key, value] : document.items()) {
            if (key != "objects") {
                LoadPlace f(builder.Context().field, key);
                builder.Context().Error("unknown key of a scene file");
            }
        }
        for (const Json& entry : document["objects"])
            builder.BuildEntry(entry, nullptr, scope, label);
    }
    return Finish(world_, mark, builder, scope.roots, keep);
}

SceneLoadResult SceneFile::Instantiate(const SceneTemplate& templ, Transform* parent) {
    Builder builder(world_, resources_, project_);
    const size_t mark = world_.BeginBatch();
    Scope& scope = builder.NewScope();
    // Names the template and nothing else, so it overrides nothing. Going through an entry gives
    // this path the same cycle check and file naming as an instance in a scene.
    Json entry{{"template", templ.AssetPath()}};
    SceneObject* root = nullptr;
    if (templ.AssetPath().empty()) {
        // A template made in code: build its entry directly.
        Scope& inner = builder.NewScope();
        root = builder.BuildEntry(templ.root, parent, inner, "(template)");
        // Makes paths in the template start at its root, as BuildTemplate does for one loaded from
        // a file.
        if (root) inner.templateRoot = root;
    } else {
        root = builder.BuildEntry(entry, parent, scope, templ.AssetPath());
    }
    return Finish(world_, mark, builder,
                  root ? std::vector<SceneObject*>{root} : std::vector<SceneObject*>{});
}

// Missing project settings are replaced by defaults, but without Resources nothing is built. The
// result is also null when the load succeeds and the root does not outlive its own start.
SceneObject* Instantiate(World& world, const SceneTemplate& templ, Transform* parent) {
    Resources* resources = world.TryService<Resources>();
    const ProjectSettings* project = world.TryService<ProjectSettings>();
    static const ProjectSettings kDefaults;
    if (!resources) {
        Log::Error("Instantiate: no resources to build '" + templ.AssetPath() + "' from.");
        return nullptr;
    }
    SceneFile file(world, *resources, project ? *project : kDefaults);
    SceneLoadResult result = file.Instantiate(templ, parent);
    for (const std::string& e : result.status.Errors()) Log::Error(e);
    return result.Ok() && !result.value.empty() ? result.value.front() : nullptr;
}

}  // namespace hm
