// A region attachment: one image (an atlas region) placed in its slot bone's space.
#pragma once

#include <memory>

#include "runtime/base/Types.h"
#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/Attachment.h"

namespace cf {

class Bone;

class RegionAttachment : public Attachment {
  public:
    // Corner order of offsets / world vertices / uvs: bottom-left, top-left, top-right, bottom-right,
    // each an (x, y) pair.
    enum Corner { BL = 0, TL = 2, TR = 4, BR = 6 };

    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    float x = 0, y = 0;  // centre of the image in the bone's space, skeleton units
    float rotation = 0;  // degrees, counter-clockwise, relative to the bone
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;  // the full (unstripped) image size in skeleton units
    Color4F color;                // per-attachment tint
    std::string path;             // atlas region name

    /// The region shown. The pointer keeps the region's atlas alive.
    const std::shared_ptr<const AtlasRegion>& getRegion() const { return region_; }
    /// Sets the region and recomputes the texture coordinates (call updateOffset after geometry changes).
    void setRegion(std::shared_ptr<const AtlasRegion> region);

    /// Recomputes the four corner offsets in bone space from the geometry and the region's stripping.
    void updateOffset();
    /// Corner offsets in bone space, BL, TL, TR, BR.
    const float* getOffsets() const { return offsets_; }
    /// Texture coordinates per corner, same order as the offsets.
    const float* getUVs() const { return uvs_; }
    /// Writes the 4 corners (8 floats, BL, TL, TR, BR) in skeleton space through the bone's world transform.
    void computeWorldVertices(const Bone& bone, float* out) const;

  private:
    std::shared_ptr<const AtlasRegion> region_;
    float offsets_[8] = {};
    float uvs_[8] = {};
};

}  // namespace cf
