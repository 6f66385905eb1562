// Decoded pictures: RGBA8, row 0 at the top as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cf {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, straight (not premultiplied) alpha

    bool empty() const { return width == 0 || height == 0; }
    /// Decodes PNG or JPEG bytes. On failure returns false and says why in `error`.
    static bool decode(const std::string& bytes, Image& out, std::string& error);
    /// Writes a PNG file; returns false on failure.
    bool savePng(const std::string& path) const;
};

/// Reads a whole file into `out`; false when it cannot be read.
bool readFileBytes(const std::string& path, std::string& out);

}  // namespace cf
