// Loads textures by asset name once and keeps them until the cache is cleared. Nodes retain the textures
// they show, so clearing the cache never takes a picture away from a node.
#pragma once

#include <map>
#include <string>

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
    /// Stores a texture under a name (replacing an older one).
    void addTexture(const std::string& name, Texture* texture);
    Texture* find(const std::string& name) const;
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

  private:
    FileUtils& files_;
    std::map<std::string, Texture*> textures_;
};

}  // namespace cf
