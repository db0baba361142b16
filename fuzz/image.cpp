// Pictures (textures, downloaded promotion pictures): the input is a PNG or JPEG file's bytes.
#include <span>
#include <string>

#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = eng::decodeImage(std::span<const uint8_t>(data, size), &error);
    if (image && image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4)
        __builtin_trap();
    return 0;
}
