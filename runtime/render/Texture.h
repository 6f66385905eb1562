// A picture in memory, ready for drawing: RGBA8 with premultiplied alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/Ref.h"
#include "runtime/base/Types.h"

namespace cf {

struct Image;

class Texture : public Ref {
  public:
    /// A texture holding the image's pixels, premultiplied on the way in.
    static Texture* createWithImage(const Image& image, const std::string& name = "");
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
    /// Textures drawn with nearest-neighbour sampling ask for it here.
    bool isAntiAliased() const { return antiAliased_; }
    void setAntiAliased(bool on) { antiAliased_ = on; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
    bool antiAliased_ = true;
};

}  // namespace cf
