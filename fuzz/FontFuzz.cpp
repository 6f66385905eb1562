// libFuzzer target: fonts over arbitrary bytes, used the way labels use them (metrics, advances with
// kerning, glyphs drawn into a small buffer at several sizes and pen fractions).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/render/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto font = cf::Font::fromBytes(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!font) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> buf(48 * 40);
    for (float points : {9.0f, 31.5f}) {
        float scale = font->scaleFor(points);
        (void)font->lineHeight(scale);
        (void)font->ascent(scale);
        float pen = 1.25f;
        for (uint32_t cp : {uint32_t('A'), uint32_t('j'), uint32_t('1'), 0xE9u, 0x4E2Du, 0u, 0x10FFFFu}) {
            font->drawGlyph(cp, scale, pen, 30.5f, buf.data(), 48, 40);
            float a = font->advance(cp, 'V', scale);
            if (std::isfinite(a)) pen += std::fmod(std::fabs(a), 16.0f);
        }
    }
    return 0;
}
