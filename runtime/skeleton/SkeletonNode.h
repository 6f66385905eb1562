// A scene node that shows an animated skeleton: it owns a skeleton instance and an animation state,
// advances them every frame (frame time x the node's time scale) and draws the region attachments in
// slot order. A node whose files could not be loaded is empty: it draws nothing, has a 0-size box and
// every call on it is a no-op.
//
// Coordinates: the skeleton's own space is the node's local space (y up, skeleton units); node position,
// scale and rotation place it in the parent. Bone rotations are counter-clockwise positive (node rotation
// is clockwise positive).
#pragma once

#include <memory>
#include <string>

#include "runtime/scene/Node.h"
#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/RegionAttachment.h"
#include "runtime/skeleton/Skeleton.h"

namespace cf {

class SkeletonNode : public Node {
  public:
    /// A node for a skeleton file and its atlas (asset names), loaded through the director's files and
    /// texture cache and shared with other nodes of the same files. Never nullptr: bad files give an
    /// empty node (logged). `scale` multiplies the skeleton's positions and sizes.
    static SkeletonNode* createWithFile(const std::string& jsonName, const std::string& atlasName,
                                        float scale = 1.0f);
    /// A node for already loaded data (nullptr data gives an empty node).
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);

    explicit SkeletonNode(std::shared_ptr<const SkeletonData> data);
    ~SkeletonNode() override;
    bool init() override;

    /// False for an empty node (its files could not be loaded).
    bool hasSkeleton() const { return skeleton_ != nullptr; }
    Skeleton* getSkeleton() { return skeleton_.get(); }
    const Skeleton* getSkeleton() const { return skeleton_.get(); }
    AnimationState* getState() { return state_.get(); }
    /// The shared data, or nullptr for an empty node.
    const SkeletonData* getSkeletonData() const { return skeleton_ ? &skeleton_->getData() : nullptr; }

    // ---- animation
    /// Plays an animation on a track now (replacing what plays and what is queued there). Unknown name:
    /// logged, nothing changes, nullptr.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /// Queues an animation after the track's last entry; delay as AnimationState::addAnimation.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    /// The current entry of a track, or nullptr.
    TrackEntry* getCurrent(int track = 0) const;
    /// Empties tracks; the pose stays as it is.
    void clearTracks();
    void clearTrack(int track = 0);
    /// Node speed multiplier (>= 0), on top of the state's and the entries' time scales.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // ---- pose (world transforms are recomputed at once)
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// By name; nullptr when absent (or for an empty node).
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    /// Shows the attachment with that skin key in a slot (empty key: nothing). False when the slot or the
    /// attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // ---- images in slots
    /// A region attachment showing the whole image file, placed like the slot's current region attachment
    /// (its x, y and rotation) at `scale`, shifted by `offsetPixels` (whole pixels, scaled). nullptr when
    /// the slot does not exist, shows no region attachment, or the image cannot be loaded.
    std::shared_ptr<RegionAttachment> makeImageAttachment(const std::string& imageFile,
                                                          const std::string& slotName, float scale,
                                                          Vec2 offsetPixels = {}) const;
    /// The image at scale 0.7, unshifted.
    std::shared_ptr<RegionAttachment> regionWithTexture2d(const std::string& imageFile,
                                                          const std::string& slotName) const;
    /// The image at scale 0.9, shifted by the offset (a pupil moved inside its eye).
    std::shared_ptr<RegionAttachment> EyeRotation_regionWithTexture2d(const std::string& imageFile,
                                                                      const std::string& slotName,
                                                                      float offsetX, float offsetY) const;
    /// Build as above and show it in the slot; true when both the attachment and the slot exist.
    bool setTexture(const std::string& imageFile, const std::string& slotName);
    bool EyeRotation_setTexture(const std::string& imageFile, const std::string& slotName, float offsetX,
                                float offsetY);

    // ---- geometry and drawing
    /// Box of the shown attachments' corners in the node's own space (slots with no attachment, an
    /// inactive bone, or a transparent slot or attachment are left out). Zero rectangle when nothing shows.
    Rect localBounds() const;
    /// localBounds through the node-to-parent transform; with nothing shown a 0-size box at the node's
    /// origin in the parent's space.
    Rect boundingBox() const override;
    void setDebugBonesEnabled(bool on) { debugBones_ = on; }
    bool getDebugBonesEnabled() const { return debugBones_; }

    /// Advances the animation state by dt x time scale, poses the skeleton and recomputes world transforms.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

  protected:
    void addDumpFields(Json& out) const override;

  private:
    void drawBones(Renderer& renderer, const AffineTransform& world) const;

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    float timeScale_ = 1;
    bool debugBones_ = false;
    bool updatedOnce_ = false;
};

}  // namespace cf
