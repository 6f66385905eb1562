#include "runtime/skeleton/RegionAttachment.h"

#include <cmath>

#include "runtime/skeleton/Bone.h"

namespace cf {

void RegionAttachment::setRegion(std::shared_ptr<const AtlasRegion> region) {
    region_ = std::move(region);
    if (!region_) {
        for (float& v : uvs_) v = 0;
        return;
    }
    const AtlasRegion& r = *region_;
    if (r.isRotated()) {
        // The page holds the image turned 90 degrees counter-clockwise: its bottom-left corner is at the
        // page rectangle's bottom-right.
        uvs_[BL] = r.u2, uvs_[BL + 1] = r.v2;
        uvs_[TL] = r.u, uvs_[TL + 1] = r.v2;
        uvs_[TR] = r.u, uvs_[TR + 1] = r.v;
        uvs_[BR] = r.u2, uvs_[BR + 1] = r.v;
    } else {
        uvs_[BL] = r.u, uvs_[BL + 1] = r.v2;
        uvs_[TL] = r.u, uvs_[TL + 1] = r.v;
        uvs_[TR] = r.u2, uvs_[TR + 1] = r.v;
        uvs_[BR] = r.u2, uvs_[BR + 1] = r.v2;
    }
}

void RegionAttachment::updateOffset() {
    // Without a region (or with one that keeps its whole image) the quad is the full width x height.
    float ow = region_ ? static_cast<float>(region_->originalWidth) : width;
    float oh = region_ ? static_cast<float>(region_->originalHeight) : height;
    float w = region_ ? static_cast<float>(region_->width) : width;
    float h = region_ ? static_cast<float>(region_->height) : height;
    float ox = region_ ? static_cast<float>(region_->offsetX) : 0;
    float oy = region_ ? static_cast<float>(region_->offsetY) : 0;
    // Ratios keep the quad independent of the atlas' pixel scale: an atlas packed at half size still fills
    // width x height.
    float kx = ow > 0 ? width / ow : 0;
    float ky = oh > 0 ? height / oh : 0;
    float left = (-width / 2 + ox * kx) * scaleX;
    float right = (-width / 2 + ox * kx + w * kx) * scaleX;
    float bottom = (-height / 2 + oy * ky) * scaleY;
    float top = (-height / 2 + oy * ky + h * ky) * scaleY;
    float rad = degToRad(rotation);
    float cr = std::cos(rad), sr = std::sin(rad);
    auto put = [&](int corner, float px, float py) {
        offsets_[corner] = px * cr - py * sr + x;
        offsets_[corner + 1] = px * sr + py * cr + y;
    };
    put(BL, left, bottom);
    put(TL, left, top);
    put(TR, right, top);
    put(BR, right, bottom);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 8; i += 2) {
        float ox = offsets_[i], oy = offsets_[i + 1];
        out[i] = bone.a * ox + bone.b * oy + bone.worldX;
        out[i + 1] = bone.c * ox + bone.d * oy + bone.worldY;
    }
}

}  // namespace cf
