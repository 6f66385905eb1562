// A skeleton instance: bones, slots and draw order posed from shared SkeletonData.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/Bone.h"
#include "runtime/skeleton/SkeletonData.h"
#include "runtime/skeleton/Slot.h"

namespace cf {

class Skeleton {
  public:
    /// `data` must not be null.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& getDataPtr() const { return data_; }

    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    /// Slots in drawing order (later = on top).
    std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }

    /// By name; nullptr when absent.
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    Bone* getRootBone() { return bones_.empty() ? nullptr : &bones_[0]; }

    /// Bones and slots to the setup pose. None of these recompute world transforms.
    void setToSetupPose();
    void setBonesToSetupPose();
    /// Draw order, slot colours and setup attachments.
    void setSlotsToSetupPose();
    /// Recomputes every bone's world transform, parents first.
    void updateWorldTransform();

    /// The attachment of a slot for a skin key: the current skin first, then the default skin.
    std::shared_ptr<const Attachment> getAttachment(int slotIndex, const std::string& key) const;
    /// Shows the attachment with that key in the named slot (empty key = show nothing). False when the
    /// slot or the attachment does not exist (nothing changes then).
    bool setAttachment(const std::string& slotName, const std::string& key);

    /// Switches to a skin by name (empty = default skin only). False when there is no such skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }

    // Skeleton-level placement: acts through the root bone (and non-normal inheritance modes).
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // -1 flips
    Color4F color;                 // multiplies every slot colour

  private:
    void updateActiveBones();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    const Skin* skin_ = nullptr;
};

}  // namespace cf
