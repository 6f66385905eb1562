#include "runtime/render/TextureCache.h"

#include "runtime/files/FileUtils.h"
#include "runtime/render/Image.h"

namespace cf {

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = find(name)) return t;
    std::string bytes;
    if (!files_.readAsset(name, bytes)) return nullptr;  // logged once by FileUtils
    Image image;
    std::string error;
    if (!Image::decode(bytes, image, error)) {
        files_.reportBadAsset(name, error);
        return nullptr;
    }
    Texture* t = Texture::createWithImage(image, name);
    addTexture(name, t);
    return t;
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
    if (!texture) return;
    texture->retain();
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[name] = texture;
    }
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    for (auto& [name, t] : textures_) t->release();
    textures_.clear();
}

}  // namespace cf
