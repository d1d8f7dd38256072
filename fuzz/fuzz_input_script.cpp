// Input scripts and recordings: any text is a script or its located mistakes.
#include "engine/input/InputScript.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hm::InputScript script;
    if (script.Parse(hm::fuzz::Text(data, size), "fuzz.txt")) {
        for (const auto& e : script.Events()) (void)hm::InputScript::Format(e);
    }
    return 0;
}
