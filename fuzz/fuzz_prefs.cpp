// prefs.json as the player's folder holds it: read, or set aside, and saved again.
#include "engine/data/Prefs.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = hm::fuzz::ScratchFolder() / "prefs";
    std::filesystem::remove_all(dir);
    const auto file = hm::fuzz::WriteScratch("prefs/prefs.json", data, size);
    hm::Prefs prefs;
    if (prefs.Open(file)) (void)prefs.Save();
    return 0;
}
