#include "runtime/render/Texture.h"

#include "runtime/render/Image.h"

namespace cf {

Texture* Texture::createWithImage(const Image& image, const std::string& name) {
    Texture* t = new Texture();
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    t->pixels_.resize(image.rgba.size());
    const uint8_t* src = image.rgba.data();
    uint8_t* dst = t->pixels_.data();
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = src[i + 3];
        dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
        dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
        dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
        dst[i + 3] = static_cast<uint8_t>(a);
    }
    t->autorelease();
    return t;
}

Texture* Texture::createEmpty(int width, int height, const std::string& name) {
    Texture* t = new Texture();
    t->width_ = width > 0 ? width : 0;
    t->height_ = height > 0 ? height : 0;
    t->name_ = name;
    t->pixels_.assign(static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_) * 4, 0);
    t->setClearOutside({});
    t->autorelease();
    return t;
}

}  // namespace cf
