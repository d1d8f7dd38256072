// Images (PNG, and the other kinds the decoder knows): a texture or an error.
#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hm::Texture texture(1, 1);
    (void)hm::DecodeImage(data, size, texture);
    return 0;
}
