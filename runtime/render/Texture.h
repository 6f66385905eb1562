// A picture in memory, ready for drawing: RGBA8 with premultiplied alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/Ref.h"
#include "runtime/base/Types.h"

namespace cf {

struct Image;

/// A half-open box of pixels or texels: [x0, x1) x [y0, y1), empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const PixelBox&) const = default;
};

class Texture : public Ref {
  public:
    /// A texture holding the image's pixels, premultiplied on the way in.
    static Texture* createWithImage(const Image& image, const std::string& name = "");
    /// A texture taking over pixels that are premultiplied already (width*height*4 bytes), or nullptr when
    /// the sizes do not match.
    static Texture* createWithPremultiplied(int width, int height, std::vector<uint8_t>&& pixels,
                                            const std::string& name = "");
    /// Premultiplies a straight-alpha image into `out` (resized to fit), as createWithImage does.
    static void premultiply(const Image& image, std::vector<uint8_t>& out);
    /// A blank (transparent) texture, for render targets.
    static Texture* createEmpty(int width, int height, const std::string& name = "");

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// Asset name the texture came from ("" for generated textures).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    /// Premultiplied RGBA8, width*height*4 bytes, row 0 first.
    const uint8_t* pixels() const { return pixels_.data(); }
    uint8_t* mutablePixels() {
        ++version_;
        return pixels_.data();
    }
    std::vector<uint8_t>& pixelVector() {
        ++version_;
        return pixels_;
    }
    /// Bumped on every mutable access so caches derived from the pixels can tell they are stale.
    uint64_t getVersion() const { return version_; }
    /// Whoever writes the pixels may tell where something was drawn: every texel outside `box` is clear
    /// (all four channels 0). It holds for the pixels as they are now and is forgotten when they change.
    void setClearOutside(const PixelBox& box) {
        clearOutside_ = box;
        clearOutsideVersion_ = version_;
        hasClearOutside_ = true;
    }
    /// The box last told, while the pixels have not changed since; otherwise nullptr.
    const PixelBox* clearOutside() const {
        return hasClearOutside_ && clearOutsideVersion_ == version_ ? &clearOutside_ : nullptr;
    }
    /// Textures drawn with nearest-neighbour sampling ask for it here.
    bool isAntiAliased() const { return antiAliased_; }
    void setAntiAliased(bool on) { antiAliased_ = on; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
    PixelBox clearOutside_;
    uint64_t clearOutsideVersion_ = 0;
    bool hasClearOutside_ = false;
    bool antiAliased_ = true;
};

}  // namespace cf
