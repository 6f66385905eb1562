// The shared, read-only description of a skeleton as loaded from its JSON file: bones, slots, skins and
// animations in their setup pose. Many skeleton instances (and nodes) share one SkeletonData.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/Types.h"
#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/Attachment.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace cf {

/// How a bone inherits its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

/// How a slot's image is blended onto what is below it.
enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // index of the parent bone (always a lower index), -1 for the root
    float length = 0;
    float x = 0, y = 0;  // in the parent's space, skeleton units
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;  // degrees
    TransformMode transformMode = TransformMode::Normal;
    bool skinRequired = false;  // active only when the current skin lists the bone
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;               // setup tint, 0..1
    std::string attachmentName;  // setup attachment's skin key; empty = none
    SlotBlend blend = SlotBlend::Normal;
};

/// Maps (slot index, key) to attachments.
class Skin {
  public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    void setAttachment(int slot, const std::string& key, std::shared_ptr<Attachment> attachment) {
        attachments_[{slot, key}] = std::move(attachment);
    }
    /// The attachment for the slot and key, or nullptr.
    std::shared_ptr<Attachment> getAttachment(int slot, const std::string& key) const {
        auto it = attachments_.find({slot, key});
        return it == attachments_.end() ? nullptr : it->second;
    }
    const std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>>& getAttachments() const {
        return attachments_;
    }
    /// Bones this skin activates (indices).
    std::vector<int> bones;

  private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> attachments_;
};

class SkeletonData {
  public:
    std::string name;                           // the file it came from, for log lines
    std::string version;                        // editor version string, "" when absent
    float x = 0, y = 0, width = 0, height = 0;  // setup-pose bounds from the file
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<SkeletonAnimation> animations;
    std::shared_ptr<const Atlas> atlas;

    /// Look-ups by name; -1 / nullptr when absent.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const SkeletonAnimation* findAnimation(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
};

}  // namespace cf
