// libFuzzer target: picture decoding (PNG and JPEG) over arbitrary bytes. A picture that decodes has the
// size it says; a refusal says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    cf::Image image;
    std::string error;
    if (cf::Image::decode(bytes, image, error)) {
        if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
            __builtin_trap();
        volatile uint32_t sum = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 61) sum = sum + image.rgba[i];
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
