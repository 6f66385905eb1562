// A bone of a skeleton instance: local transform values (animated) and the world transform computed
// from them and the parent's.
#pragma once

#include "runtime/base/Types.h"
#include "runtime/skeleton/SkeletonData.h"

namespace cf {

class Skeleton;

class Bone {
  public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

    const BoneData& getData() const { return *data_; }
    Bone* getParent() const { return parent_; }

    // Local values, in the parent's space (skeleton units, degrees counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: bone space -> skeleton space is (a*px + b*py + worldX, c*px + d*py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    /// False when the bone needs a skin that is not the current one (its slots are not drawn).
    bool active = true;

    /// Local values := the file's setup values.
    void setToSetupPose();
    /// Computes the world transform from the local values and the parent's world transform (the parent
    /// must be up to date). Uses the skeleton's position and scale for the root and non-normal modes.
    void updateWorldTransform(const Skeleton& skeleton);

    float getX() const { return x; }
    float getY() const { return y; }
    /// Local rotation relative to the parent, degrees counter-clockwise.
    float getRotation() const { return rotation; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    /// Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float getWorldRotationX() const;
    /// Length of the bone's world x / y axis: the accumulated scale.
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    /// Bone space -> skeleton space and back.
    Vec2 localToWorld(Vec2 local) const {
        return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
    }
    Vec2 worldToLocal(Vec2 world) const;

  private:
    const BoneData* data_;
    Bone* parent_;
};

}  // namespace cf
