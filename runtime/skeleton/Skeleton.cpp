/*
 * Builds one posable instance from shared SkeletonData and keeps its bones, slots, draw order and
 * current skin consistent. Slots refer to bones and the draw order points into the slots, so
 * neither vector may be resized or reordered after construction. Pose changes touch local values
 * and slot state only, so updateWorldTransform has to run after them before world positions are
 * read.
 */
#include "runtime/skeleton/Skeleton.h"

namespace cf {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Reserved up front: slots and children keep pointers to bones.
    bones_.reserve(data_->bones.size());
    // Taking the parent's address works only because a parent has a lower index than its child and
    // is already built.
    for (const BoneData& bd : data_->bones)
        bones_.emplace_back(bd, bd.parent >= 0 ? &bones_[static_cast<size_t>(bd.parent)] : nullptr);
    slots_.reserve(data_->slots.size());
    for (const SlotData& sd : data_->slots) slots_.emplace_back(sd, bones_[static_cast<size_t>(sd.bone)]);
    drawOrder_.reserve(slots_.size());
    for (Slot& s : slots_) drawOrder_.push_back(&s);
    updateActiveBones();
    // Runs last because it writes drawOrder_ by index and looks up attachments, so both vectors
    // must be full.
    setSlotsToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBoneIndex(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlotIndex(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = &s;
        s.color = s.getData().color;
        const std::string& key = s.getData().attachmentName;
        // The key goes through the current skin, so the same setup key can give another image
        // after setSkin.
        s.setAttachment(key.empty() ? nullptr : getAttachment(static_cast<int>(i), key));
    }
}

void Skeleton::updateWorldTransform() {
    // File order lists parents before children, so one pass suffices.
    for (Bone& b : bones_) b.updateWorldTransform(*this);
}

std::shared_ptr<const Attachment> Skeleton::getAttachment(int slotIndex, const std::string& key) const {
    if (skin_) {
        if (auto a = skin_->getAttachment(slotIndex, key)) return a;
    }
    if (data_->defaultSkin) return data_->defaultSkin->getAttachment(slotIndex, key);
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& key) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (key.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    auto a = getAttachment(slot->getData().index, key);
    if (!a) return false;
    slot->setAttachment(std::move(a));
    return true;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = data_->findSkin(name);
        if (!skin) return false;
    }
    // Slots keep the attachments they already show; the new skin affects later lookups only.
    skin_ = skin;
    updateActiveBones();
    return true;
}

void Skeleton::updateActiveBones() {
    // Clearing first switches off bones that only the previous skin had activated.
    for (Bone& b : bones_) b.active = !b.getData().skinRequired;
    if (!skin_) return;
    for (int i : skin_->bones) {
        // A bone a skin needs brings its parents with it.
        for (Bone* b = &bones_[static_cast<size_t>(i)]; b; b = b->getParent()) b->active = true;
    }
}

}  // namespace cf
