#pragma once
// A component that records its lifecycle calls into a shared journal, so tests can
// compare the order of hooks across objects.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace hm::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // The entries that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

class Probe : public Component {
public:
    Probe() = default;
    Probe(Journal* j, std::string l) : journal(j), label(std::move(l)) {}

    Journal* journal = nullptr;
    std::string label;
    // Optional actions run inside a hook, to test changes made from callbacks.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onEnable, onDisable;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void FixedUpdate() override { Note("FixedUpdate", nullptr); }
    void LateUpdate() override { Note("LateUpdate", nullptr); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", nullptr); }

private:
    void Note(const char* hook, const std::function<void(Probe&)>& action) {
        if (journal) journal->Add(std::string(hook) + " " + (label.empty() ? Name() : label));
        if (action) action(*this);
    }
};

inline Probe* AddProbe(SceneObject& o, Journal& j, std::string label = {}) {
    return o.AddComponent<Probe>(&j, std::move(label));
}

}  // namespace hm::test
