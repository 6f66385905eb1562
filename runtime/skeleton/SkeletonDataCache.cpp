/*
 * Loads skeleton and atlas files on request and keeps each result, so a later request for the same
 * files gets the same object. A skeleton request first obtains its atlas through the atlas map,
 * then reads the JSON against it; the atlas's page images come from the texture cache the caller
 * passes. Failures are stored as null entries beside the successes, so a null result is also final
 * until the maps are cleared.
 */
#include "runtime/skeleton/SkeletonDataCache.h"

#include <algorithm>

#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"
#include "runtime/render/Image.h"
#include "runtime/render/TextureCache.h"
#include "runtime/skeleton/SkeletonJson.h"

namespace cf {

namespace {
// Files are remembered by where they were found, so a changed search path (another pack) never hands out
// data of a file with the same name elsewhere. A file found nowhere is remembered by its name.
std::string cacheKey(FileUtils& files, const std::string& name) {
    std::string path = files.exists(name) ? files.fullPathForName(name) : "";
    return path.empty() ? name : path;
}

// Textures premultiply what they are given, so a page stored premultiplied is first turned back into
// straight alpha (else its colours would be multiplied by alpha twice and edges darken).
Texture* loadPremultiplied(FileUtils& files, TextureCache& textures, const std::string& name) {
    if (Texture* t = textures.find(name)) return t;
    std::string bytes, error;
    if (!files.readAsset(name, bytes)) return nullptr;
    Image image;
    if (!Image::decode(bytes, image, error)) {
        files.reportBadAsset(name, error);
        return nullptr;
    }
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        unsigned a = image.rgba[i + 3];
        // Alpha 0 would divide by zero and alpha 255 changes nothing. Otherwise, alpha 128 and
        // colour 64 give (64 * 255 + 64) / 128 = 128; the a / 2 rounds to nearest, and min caps a
        // colour stored larger than its alpha.
        if (a == 0 || a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<uint8_t>(std::min(255u, (image.rgba[i + c] * 255u + a / 2) / a));
    }
    Texture* t = Texture::createWithImage(image, name);
    textures.addTexture(name, t);
    return t;
}
}  // namespace

SkeletonDataCache& SkeletonDataCache::shared() {
    static SkeletonDataCache cache;
    return cache;
}

// Stored failures go too, so the next request tries the files again.
void SkeletonDataCache::clear() {
    skeletons_.clear();
    atlases_.clear();
}

std::shared_ptr<const Atlas> SkeletonDataCache::loadAtlas(FileUtils& files, TextureCache* textures,
                                                          const std::string& atlasName) {
    const std::string key = cacheKey(files, atlasName);
    auto it = atlases_.find(key);
    // The test is against end(), not the pointer, since a stored null is the answer for a file
    // that failed before.
    if (it != atlases_.end()) return it->second;
    std::shared_ptr<const Atlas> atlas;
    std::string text;
    if (!files.readAsset(atlasName, text)) {
        Log::error(format("atlas %s: cannot read the file", atlasName.c_str()));
    } else {
        // Page images live next to the atlas file.
        size_t slash = atlasName.rfind('/');
        // ui/hero.atlas gives ui/, so page hero.png is sought as ui/hero.png; a name without a
        // slash gives an empty prefix.
        std::string dir = slash == std::string::npos ? "" : atlasName.substr(0, slash + 1);
        std::string error;
        atlas = Atlas::parse(text, error, [&](const AtlasPage& page) -> RefPtr<Texture> {
            if (!textures) return nullptr;
            Texture* t = page.premultiplied ? loadPremultiplied(files, *textures, dir + page.name)
                                            : textures->addImage(dir + page.name);
            if (!t)
                Log::error(format("atlas %s: page image %s cannot be loaded", atlasName.c_str(),
                                  clipped(page.name).c_str()));
            return t;
        });
        if (!atlas)
            Log::error(format("atlas %s: %s", atlasName.c_str(), error.c_str()));
        else if (atlas->getPages().empty()) {
            // A text that parses but holds no page counts as a failure, so null is what gets
            // stored.
            Log::error(format("atlas %s: no pages", atlasName.c_str()));
            atlas = nullptr;
        }
    }
    atlases_[key] = atlas;
    return atlas;
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::load(FileUtils& files, TextureCache* textures,
                                                            const std::string& jsonName,
                                                            const std::string& atlasName, float scale) {
    // Scale is part of the key because lengths are multiplied while reading: scales 1 and 0.5 of
    // one file are two skeletons, yet they share one atlas.
    auto key = std::make_tuple(cacheKey(files, jsonName), cacheKey(files, atlasName), scale);
    auto it = skeletons_.find(key);
    if (it != skeletons_.end()) return it->second;
    std::shared_ptr<SkeletonData> data;
    std::shared_ptr<const Atlas> atlas = loadAtlas(files, textures, atlasName);
    std::string text;
    if (!atlas) {
        Log::error(format("skeleton %s: no usable atlas (%s)", jsonName.c_str(), atlasName.c_str()));
    } else if (!files.readAsset(jsonName, text)) {
        Log::error(format("skeleton %s: cannot read the file", jsonName.c_str()));
    } else {
        std::string error;
        std::vector<std::string> warnings;
        data = SkeletonJson::read(text, atlas, scale, error, &warnings);
        if (!data) {
            Log::error(format("skeleton %s: %s", jsonName.c_str(), error.c_str()));
        } else {
            data->name = jsonName;
            // Warnings leave the skeleton usable; they are logged only on the load that reads the
            // file.
            for (const std::string& w : warnings)
                Log::error(format("skeleton %s: %s", jsonName.c_str(), w.c_str()));
        }
    }
    skeletons_[key] = data;
    return data;
}

}  // namespace cf
