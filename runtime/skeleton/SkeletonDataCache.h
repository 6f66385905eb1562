// Loaded skeletons and atlases by file (name as found on the search path), so every node built from the
// same files shares one copy.
// A file that cannot be loaded is logged once (file name and reason) and remembered as unloadable.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/SkeletonData.h"

namespace cf {

class FileUtils;
class TextureCache;

class SkeletonDataCache {
  public:
    /// The process-wide cache that SkeletonNode::createWithFile uses. Tests and scene teardown may clear it.
    static SkeletonDataCache& shared();

    /// The skeleton of `jsonName` with the regions of `atlasName` at `scale`, loaded on first use through
    /// `files`; page images come from `textures` (may be null: no textures). nullptr when either file is
    /// missing, malformed or inconsistent (logged).
    std::shared_ptr<const SkeletonData> load(FileUtils& files, TextureCache* textures,
                                             const std::string& jsonName, const std::string& atlasName,
                                             float scale = 1.0f);
    /// The atlas of `atlasName`, loaded on first use; nullptr when unusable (logged).
    std::shared_ptr<const Atlas> loadAtlas(FileUtils& files, TextureCache* textures,
                                           const std::string& atlasName);

    /// Forgets everything (nodes keep the data they hold).
    void clear();
    size_t size() const { return skeletons_.size(); }

  private:
    std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>> skeletons_;
    std::map<std::string, std::shared_ptr<const Atlas>> atlases_;
};

}  // namespace cf
