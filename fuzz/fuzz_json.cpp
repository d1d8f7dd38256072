// The one JSON reader under every file kind: any text is a document or a located error.
#include "engine/data/JsonFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const hm::Result<hm::Json> parsed = hm::ParseJsonText(hm::fuzz::Text(data, size));
    if (parsed) {
        // What was read can be written again (the state dump, prefs.json).
        (void)parsed.value.dump(-1, ' ', false, hm::Json::error_handler_t::replace);
    } else if (parsed.status.Text().empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
