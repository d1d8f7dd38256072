/*
 * Passes text to the log at info level, once at start if a line is set and again on each Write.
 */
#include "engine/behaviours/DebugLog.h"

#include "engine/core/Log.h"

namespace hm {

HM_REGISTER_TYPE(DebugLog)

void DebugLog::Reflect(TypeBuilder<DebugLog>& type) {
    type.Describe("Writes lines to the debug log, for following a script while building a level.");
    type.Field("m_OnStart", &DebugLog::m_OnStart,
               "Line written when the component starts; empty for none.");
    type.Operation("Write", &DebugLog::Write, "Writes the given line.");
}

void DebugLog::Start() {
    if (!m_OnStart.empty()) Log::Info(m_OnStart);
}

// Unlike at start, an empty string is not skipped: it logs an empty line.
void DebugLog::Write(const std::string& line) {
    Log::Info(line);
}

}  // namespace hm
