#pragma once
#include <cstdint>

namespace game {

// A receiver of numbered signals from buttons (puzzles). Only a counting receiver keeps
// a progress value; the others answer 0 and ignore a restore.
class ISendSignalHandler {
public:
    virtual ~ISendSignalHandler() = default;
    virtual void SendSignal(int32_t num) = 0;
    // The progress value the save game stores and gives back unchanged.
    virtual int32_t GetInSignals() = 0;
    virtual void SetInSignals(int32_t num) = 0;
    virtual int32_t GetCountSuccessSignal() = 0;
};

}  // namespace game
