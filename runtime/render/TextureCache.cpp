#include "runtime/render/TextureCache.h"

#include <system_error>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "runtime/files/FileUtils.h"
#include "runtime/render/Image.h"

namespace cf {

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = find(name)) return t;
    if (auto it = pending_.find(name); it != pending_.end()) {
        Decoded decoded = it->second.get();  // waits for what is left of it
        pending_.erase(it);
        return take(name, std::move(decoded));
    }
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

void TextureCache::prefetch(const std::vector<std::string>& names) {
#ifndef __EMSCRIPTEN__
    for (const std::string& name : names) {
        if (find(name) || pending_.count(name) || !files_.exists(name)) continue;
        std::string bytes;
        if (!files_.readAsset(name, bytes)) continue;  // addImage reports it when it is asked for
        try {
            // The file is read here; only the decoding (pure work on the bytes) goes to the helper thread.
            pending_.emplace(name, std::async(std::launch::async, [bytes = std::move(bytes)] {
#if defined(__linux__) && defined(SCHED_IDLE)
                                 // Only the time the game leaves (waiting for the next frame): a helper
                                 // sharing a core with the game must not make its frames late. Asked for
                                 // before it is done, it runs while the game waits for it.
                                 sched_param none{};
                                 pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
#endif
                                 Decoded d;
                                 Image image;
                                 if (!Image::decode(bytes, image, d.error)) return d;
                                 d.width = image.width;
                                 d.height = image.height;
                                 Texture::premultiply(image, d.pixels);
                                 d.ok = true;
                                 return d;
                             }));
        } catch (const std::system_error&) {
            return;  // no thread to be had: these pictures are decoded when they are shown
        }
    }
#else
    (void)names;
#endif
}

Texture* TextureCache::take(const std::string& name, Decoded decoded) {
    if (!decoded.ok) {
        files_.reportBadAsset(name, decoded.error);
        return nullptr;
    }
    Texture* t =
        Texture::createWithPremultiplied(decoded.width, decoded.height, std::move(decoded.pixels), name);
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
    pending_.clear();  // each waits for its helper thread to finish
    for (auto& [name, t] : textures_) t->release();
    textures_.clear();
}

}  // namespace cf
