// Loads textures by asset name once and keeps them until the cache is cleared. Nodes retain the textures
// they show, so clearing the cache never takes a picture away from a node.
#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

#include "runtime/render/Texture.h"

namespace cf {

class FileUtils;

class TextureCache {
  public:
    explicit TextureCache(FileUtils& files) : files_(files) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture for an asset name, loaded on first use. A missing or unreadable file is logged once by
    /// name and gives nullptr.
    Texture* addImage(const std::string& name);
    /// Starts decoding pictures a scene will show soon on helper threads, so that addImage of one of them
    /// later only takes what is left of its decoding instead of stalling a frame for all of it. Names
    /// loaded or on their way already, and names the pack does not have, are passed over (addImage still
    /// reports those when they are asked for). Builds without threads (the browser) decode nothing ahead.
    void prefetch(const std::vector<std::string>& names);
    /// Pictures asked for ahead and not taken yet.
    size_t pendingCount() const { return pending_.size(); }
    /// Stores a texture under a name (replacing an older one).
    void addTexture(const std::string& name, Texture* texture);
    Texture* find(const std::string& name) const;
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

  private:
    struct Decoded {
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // premultiplied
        std::string error;
    };
    Texture* take(const std::string& name, Decoded decoded);

    FileUtils& files_;
    std::map<std::string, Texture*> textures_;
    std::map<std::string, std::future<Decoded>> pending_;
};

}  // namespace cf
