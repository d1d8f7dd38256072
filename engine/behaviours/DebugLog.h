#pragma once
#include <string>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

// Writes a line to the debug log: when it starts, and whenever an event list calls Write.
class DebugLog : public Component {
public:
    std::string m_OnStart;  // empty: nothing at start

    void Start() override;
    void Write(const std::string& line);

    static void Reflect(TypeBuilder<DebugLog>& type);
};

}  // namespace hm
