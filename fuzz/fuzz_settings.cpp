// The settings record as stored: read whole, in part, or refused; what was read writes.
#include "fuzz/FuzzInput.h"
#include "game/core/SGameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::SGameSettings settings;
    std::string problem;
    game::SGameSettings::FromJsonText(hm::fuzz::Text(data, size), settings, problem);
    (void)settings.ToJsonText();
    return 0;
}
