// A picture that rides on a bone of a skeleton: a child of the skeleton node that copies, every frame, the
// bone's position, rotation and scale (each plus a fixed offset), and that can hide itself while the
// skeleton plays one of a list of animations on track 0. Level 3 puts the patient's injuries on its bones
// with it.
//
// Offsets: the scale offset is added (0 = exactly the bone's scale, -0.2 on a bone of scale 1 gives 0.8);
// the rotation is offsetRotation minus the bone's local rotation (bones turn counter-clockwise, sprites
// clockwise, so the sprite turns with the bone); the position is the bone's world position in the skeleton
// node's space plus (offsetX, offsetY).
#pragma once

#include <string>
#include <vector>

#include "runtime/scene/Sprite.h"

namespace cf {
class Bone;
class SkeletonNode;
}  // namespace cf

class SkeletonSprite : public cf::Sprite {
  public:
    /// A new sprite (autoreleased) showing the whole image, added to `skeleton` as a child (default z and
    /// tag); nullptr when the image cannot be loaded.
    static SkeletonSprite* create(const std::string& file, cf::SkeletonNode* skeleton);
    /// The same showing only `rect` of the image (image pixels, origin top-left).
    static SkeletonSprite* create(const std::string& file, const cf::Rect& rect, cf::SkeletonNode* skeleton);
    /// A plain sprite: no image, no skeleton, no per-frame update.
    static SkeletonSprite* create();
    ~SkeletonSprite() override;

    using cf::Sprite::initWithFile;
    /// Loads the image through the shared texture cache (false when it cannot be loaded), remembers the
    /// skeleton and starts the per-frame update.
    virtual bool initWithFile(const std::string& file, cf::SkeletonNode* skeleton);
    virtual bool initWithFile(const std::string& file, const cf::Rect& rect, cf::SkeletonNode* skeleton);

    /// Follows the named bone (looked up once, now); the offsets stay as they are. An unknown name is logged
    /// and leaves the sprite with no bone to follow.
    void AttachBone(const std::string& boneName);
    /// As above, then the position offset.
    void AttachBone(const std::string& boneName, float x, float y);
    /// As above, then all five offsets (note the order: scales before the rotation).
    void AttachBone(const std::string& boneName, float x, float y, float scaleX, float scaleY,
                    float rotation);

    void SetOffsetPosition(float x, float y) {
        offsetX = x;
        offsetY = y;
    }
    void SetOffsetRotation(float degrees) { offsetRotation = degrees; }
    void SetOffsetScaleX(float value) { offsetScaleX = value; }
    void SetOffsetScaleY(float value) { offsetScaleY = value; }
    void CanUpdateScaling(bool on) { attachedScaling = on; }
    void CanUpdateRotation(bool on) { attachedRotation = on; }
    void CanUpdatePosition(bool on) { attachedPosition = on; }
    /// While set, the sprite never changes its own visibility (the level alone shows or hides it).
    void SetForcedVisibility(bool on) { forcedVisibility = on; }
    /// Hides the sprite while track 0 plays this animation. A name the skeleton does not hold is logged and
    /// kept all the same (it never matches).
    void ExcludedAnimationInList(const std::string& animationName);

    cf::SkeletonNode* getSkeletonNode() const { return skeletonNode; }
    cf::Bone* GetBone() const { return bone; }
    float GetOffsetX() const { return offsetX; }
    float GetOffsetY() const { return offsetY; }
    float GetOffsetRotation() const { return offsetRotation; }
    float GetOffsetScaleX() const { return offsetScaleX; }
    float GetOffsetScaleY() const { return offsetScaleY; }
    bool GetAttachedScaling() const { return attachedScaling; }
    bool GetAttachedRotation() const { return attachedRotation; }
    bool GetAttachedPosition() const { return attachedPosition; }
    bool GetForcedVisibility() const { return forcedVisibility; }
    const std::vector<std::string>& GetExcludedAnimations() const { return excludedAnimations; }

    /// Copies the bone's values (as the skeleton last computed them), then applies the exclusion list.
    void update(float dt) override;

  private:
    cf::SkeletonNode* skeletonNode = nullptr;  // the parent; not owned
    std::string boneName;
    float offsetX = 0;
    float offsetY = 0;
    float offsetScaleX = 0;
    float offsetScaleY = 0;
    float offsetRotation = 0;
    bool attachedScaling = true;
    bool attachedRotation = true;
    bool attachedPosition = true;
    bool forcedVisibility = false;
    std::vector<std::string> excludedAnimations;
    cf::Bone* bone = nullptr;  // owned by the skeleton
};
