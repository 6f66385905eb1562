/*
 * Resolves names by scanning each list from the front, so the first of several equal names wins
 * and the cost grows with the list.
 */
#include "runtime/skeleton/SkeletonData.h"

namespace cf {

int SkeletonData::findBoneIndex(const std::string& name) const {
    // Returns the stored index, which must match the position because Skeleton indexes its bones
    // with it.
    for (const BoneData& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

const SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
    for (const SkeletonAnimation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : skins)
        if (s->getName() == name) return s.get();
    return nullptr;
}

}  // namespace cf
