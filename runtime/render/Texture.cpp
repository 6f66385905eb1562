/*
 * Builds textures from straight-alpha images, from ready premultiplied pixels or blank, filling
 * the private fields directly so the version stays at 0. Each factory hands back an autoreleased
 * object, so a caller that keeps it must retain it.
 */
#include "runtime/render/Texture.h"

#include "runtime/render/Image.h"

namespace cf {

void Texture::premultiply(const Image& image, std::vector<uint8_t>& out) {
    out.resize(image.rgba.size());
    const uint8_t* src = image.rgba.data();
    uint8_t* dst = out.data();
    // Adding 127 before dividing by 255 rounds to nearest: colour 200 at alpha 128 gives 25727 /
    // 255 = 100. Alpha 255 leaves a colour unchanged and alpha 0 turns it to 0.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = src[i + 3];
        dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
        dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
        dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
        dst[i + 3] = static_cast<uint8_t>(a);
    }
}

Texture* Texture::createWithImage(const Image& image, const std::string& name) {
    Texture* t = new Texture();
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    premultiply(image, t->pixels_);
    t->autorelease();
    return t;
}

Texture* Texture::createWithPremultiplied(int width, int height, std::vector<uint8_t>&& pixels,
                                          const std::string& name) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    Texture* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    t->pixels_ = std::move(pixels);
    t->autorelease();
    return t;
}

Texture* Texture::createEmpty(int width, int height, const std::string& name) {
    Texture* t = new Texture();
    t->width_ = width > 0 ? width : 0;
    t->height_ = height > 0 ? height : 0;
    t->name_ = name;
    t->pixels_.assign(static_cast<size_t>(t->width_) * static_cast<size_t>(t->height_) * 4, 0);
    // An empty box puts every texel outside it, so the whole texture counts as clear until the
    // first mutable access bumps the version.
    t->setClearOutside({});
    t->autorelease();
    return t;
}

}  // namespace cf
