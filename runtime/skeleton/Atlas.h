// Texture atlas: pages (one image each) and named regions packed into them, read from the text atlas
// format (both the older column-0 syntax and the newer indented "bounds/offsets" syntax).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/Ref.h"
#include "runtime/render/Texture.h"

namespace cf {

struct AtlasPage {
    std::string name;  // image file name, relative to the atlas file's folder
    int width = 0;     // pixels; the loaded image's size when there is one, else the `size` line
    int height = 0;
    bool premultiplied = false;  // the `pma` flag of the page
    bool linearFilter = true;    // false when the page asks for Nearest magnification
    RefPtr<Texture> texture;     // nullptr when the image could not be loaded
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;  // owned by the atlas
    int x = 0, y = 0;                 // top-left corner in the page, pixels, y down
    int width = 0, height = 0;        // packed size as displayed (unrotated), pixels
    int offsetX = 0, offsetY = 0;     // whitespace stripped at the left and bottom of the original
    int originalWidth = 0, originalHeight = 0;
    int degrees = 0;                     // 90 = stored turned 90 degrees counter-clockwise in the page
    int index = -1;                      // frame index, -1 for none
    float u = 0, v = 0, u2 = 0, v2 = 0;  // normalised page coordinates, v = 0 at the page's top row

    bool isRotated() const { return degrees == 90; }
    /// Recomputes u/v from the pixel rectangle and the page size.
    void updateUVs();
};

class Atlas {
  public:
    /// Returns the texture for a page (its image name and flags are read), or nullptr. Called once per
    /// page after the whole text is parsed.
    using TextureLoader = std::function<RefPtr<Texture>(const AtlasPage& page)>;

    /// Parses atlas text. On failure returns nullptr and sets `error` to the reason (with the line number).
    /// Page images are requested through `loader` (may be empty: pages then have no texture).
    static std::shared_ptr<Atlas> parse(const std::string& text, std::string& error,
                                        const TextureLoader& loader = {});

    /// First region with that name, or nullptr.
    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages_; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return regions_; }

    /// Adds a page / region (used by the parser and for stand-alone atlases made from one image).
    AtlasPage& addPage(std::string name);
    AtlasRegion& addRegion(std::string name, const AtlasPage& page);

  private:
    // unique_ptr keeps page and region addresses stable while more are added.
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::vector<std::unique_ptr<AtlasRegion>> regions_;
};

}  // namespace cf
