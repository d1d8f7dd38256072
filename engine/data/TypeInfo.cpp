/*
 * Keeps the registered types and completes them lazily. Add queues reflectors, and the lookups by
 * name, by type and of the whole list first call Seal, which runs the queue and then copies
 * inherited fields and operations into each new type. Base links arrive while reflectors run, so
 * merging has to wait until the whole batch has been reflected. Types registered after a seal are
 * picked up by the next lookup.
 */
#include "engine/data/TypeInfo.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace hm {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view opName) const {
    for (const OperationInfo& op : operations) {
        if (op.name == opName) return &op;
    }
    return nullptr;
}

// Needs no recursion, because sealing puts indirect bases into the list too. Comparing addresses
// works since a TypeInfo stays where it was allocated.
bool TypeInfo::IsA(const TypeInfo& other) const {
    return this == &other || std::find(bases.begin(), bases.end(), &other) != bases.end();
}

TypeRegistry& TypeRegistry::Get() {
    // Created on first use, so static initialisers in other source files can register whatever
    // order they run in.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Add(std::type_index type, Reflector reflect) {
    pending_.push_back({type, std::move(reflect)});
    return true;
}

void TypeRegistry::AddBase(std::type_index type, std::type_index base,
                           std::function<void*(void*)> toBase) {
    baseLinks_.push_back({type, base, std::move(toBase)});
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Seal();
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Seal();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) {
    return Find(std::type_index(typeid(object)));
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Seal();
    std::vector<const TypeInfo*> all;
    for (const auto& t : types_) all.push_back(t.get());
    std::sort(all.begin(), all.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return all;
}

void TypeRegistry::Seal() {
    if (pending_.empty()) return;
    std::vector<TypeInfo*> fresh;
    std::vector<Pending> pending;
    // Emptying the queue first lets a reflector look up types: the nested Seal finds nothing
    // pending and returns, rather than running the same reflectors again.
    pending.swap(pending_);
    for (Pending& p : pending) {
        auto info = std::make_unique<TypeInfo>();
        info->type = p.type;
        p.reflect(*info);
        // The name is known only once the reflector has run. The first registration keeps the name
        // and the later one is dropped.
        if (byName_.count(info->name)) {
            Log::Error("Type '" + info->name + "' is registered twice.");
            continue;
        }
        fresh.push_back(info.get());
        byName_[info->name] = info.get();
        byType_[info->type] = info.get();
        types_.push_back(std::move(info));
    }

    // Merge each base's fields and operations in front of the type's own, bases first.
    std::unordered_set<TypeInfo*> done;
    // Completes a base before copying from it, so one level of links is enough. For A, B : A and C
    // : B, merging C first merges B, which takes in A; C's bases become B, A and its fields run A,
    // B, C.
    std::function<void(TypeInfo*)> merge = [&](TypeInfo* t) {
        if (!done.insert(t).second) return;
        // A type from an earlier seal already holds its inherited entries; merging it again would
        // add them twice.
        if (std::find(fresh.begin(), fresh.end(), t) == fresh.end()) return;  // sealed before
        std::vector<FieldInfo> fields;
        std::vector<OperationInfo> ops;
        for (const BaseLink& link : baseLinks_) {
            if (link.type != t->type) continue;
            auto it = byType_.find(link.base);
            if (it == byType_.end()) {
                Log::Error("Type '" + t->name + "' names a base that is not registered.");
                continue;
            }
            TypeInfo* base = it->second;
            merge(base);
            t->bases.push_back(base);
            t->bases.insert(t->bases.end(), base->bases.begin(), base->bases.end());
            for (const FieldInfo& f : base->fields) {
                if (t->FindField(f.name)) continue;  // the type's own field wins
                FieldInfo wrapped = f;
                // The outer object's pointer is converted before the base's reader sees it.
                // Wrappers nest: for a field of A, C's converts C to B, then B's converts B to A.
                wrapped.read = [toBase = link.toBase, read = f.read](void* self, const Json& v,
                                                                     LoadContext& ctx) {
                    read(toBase(self), v, ctx);
                };
                // toBase takes a non-const pointer, but the write function receives the result as
                // const again.
                wrapped.write = [toBase = link.toBase, write = f.write](const void* self) {
                    return write(toBase(const_cast<void*>(self)));
                };
                fields.push_back(std::move(wrapped));
            }
            for (const OperationInfo& op : base->operations) {
                if (t->FindOperation(op.name)) continue;
                OperationInfo wrapped = op;
                wrapped.bind = [toBase = link.toBase, bind = op.bind](const Json* arg,
                                                                      LoadContext& ctx) {
                    OperationInfo::BoundCall call = bind(arg, ctx);
                    // Passes a failed bind on as empty; wrapping it would make it look like a
                    // valid call.
                    if (!call) return OperationInfo::BoundCall{};
                    return OperationInfo::BoundCall(
                        [toBase, call](void* self) { call(toBase(self)); });
                };
                ops.push_back(std::move(wrapped));
            }
        }
        // Added after the loop, so the lookups above see just the type's own entries.
        t->fields.insert(t->fields.begin(), fields.begin(), fields.end());
        t->operations.insert(t->operations.begin(), ops.begin(), ops.end());
    };
    for (TypeInfo* t : fresh) merge(t);
}

}  // namespace hm
