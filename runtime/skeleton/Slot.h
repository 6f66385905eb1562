// A slot of a skeleton instance: the bone it follows, its colour and the attachment it shows now.
#pragma once

#include <memory>

#include "runtime/base/Types.h"
#include "runtime/skeleton/Attachment.h"
#include "runtime/skeleton/SkeletonData.h"

namespace cf {

class Bone;

class Slot {
  public:
    Slot(const SlotData& data, Bone& bone) : color(data.color), data_(&data), bone_(&bone) {}

    const SlotData& getData() const { return *data_; }
    Bone& getBone() const { return *bone_; }

    Color4F color;  // tint, 0..1 per channel
    /// The attachment shown, or nullptr. Shared so a game-made attachment stays alive while shown.
    const std::shared_ptr<const Attachment>& getAttachment() const { return attachment_; }
    void setAttachment(std::shared_ptr<const Attachment> attachment) { attachment_ = std::move(attachment); }

  private:
    const SlotData* data_;
    Bone* bone_;
    std::shared_ptr<const Attachment> attachment_;
};

}  // namespace cf
