// The one JSON reader under every file kind: any text is a document or a located error.
#include "engine/data/JsonFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hm::Json doc;
    std::string error;
    if (hm::ParseJsonText(hm::fuzz::Text(data, size), doc, error)) {
        // What was read can be written again (the state dump, prefs.json).
        (void)doc.dump(-1, ' ', false, hm::Json::error_handler_t::replace);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
