/*
 * Makes sprites that follow a skeleton's bone and hide during chosen animations. The create
 * functions load the image, then add the sprite to the skeleton, and AttachBone looks up the bone
 * once. From then on update copies the bone's pose plus the stored offsets each frame and applies
 * the exclusion list. The bone and skeleton are plain pointers that the sprite does not own.
 */
#include "game/components/SkeletonSprite.h"

#include "runtime/base/Log.h"
#include "runtime/render/TextureCache.h"
#include "runtime/scene/Director.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace {

cf::Texture* loadImage(const std::string& file) {
    if (file.empty()) {
        cf::Log::error("Invalid filename for sprite");
        return nullptr;
    }
    cf::Director* director = cf::Director::current();
    return director ? director->getTextureCache().addImage(file) : nullptr;
}

/// Hands a built sprite to the pool and to its skeleton, or destroys it when it could not be built.
SkeletonSprite* adopt(SkeletonSprite* sprite, bool ok, cf::SkeletonNode* skeleton) {
    if (!ok) {
        // A new object holds one reference, so this release destroys the sprite that failed to
        // load.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    if (skeleton) skeleton->addChild(sprite);
    return sprite;
}

}  // namespace

SkeletonSprite* SkeletonSprite::create(const std::string& file, cf::SkeletonNode* skeleton) {
    auto* sprite = new SkeletonSprite();
    const bool ok = sprite->initWithFile(file, skeleton);
    return adopt(sprite, ok, skeleton);
}

SkeletonSprite* SkeletonSprite::create(const std::string& file, const cf::Rect& rect,
                                       cf::SkeletonNode* skeleton) {
    auto* sprite = new SkeletonSprite();
    const bool ok = sprite->initWithFile(file, rect, skeleton);
    return adopt(sprite, ok, skeleton);
}

SkeletonSprite* SkeletonSprite::create() {
    auto* sprite = new SkeletonSprite();
    // Skips initWithFile, so skeletonNode stays null and AttachBone on such a sprite finds no
    // bone.
    sprite->initWithTexture(nullptr, cf::Rect());
    sprite->autorelease();
    return sprite;
}

SkeletonSprite::~SkeletonSprite() = default;

bool SkeletonSprite::initWithFile(const std::string& file, cf::SkeletonNode* skeleton) {
    cf::Texture* texture = loadImage(file);
    if (!texture) return false;
    // The texture is loaded here only for its size; the overload called next asks the cache for
    // the same file again.
    return initWithFile(file, cf::Rect({0, 0}, texture->getContentSize()), skeleton);
}

bool SkeletonSprite::initWithFile(const std::string& file, const cf::Rect& rect, cf::SkeletonNode* skeleton) {
    cf::Texture* texture = loadImage(file);
    if (!texture) return false;
    // Reached only once the image has loaded, so a failed load neither stores the skeleton nor
    // starts updates.
    skeletonNode = skeleton;
    scheduleUpdate();
    return initWithTexture(texture, rect);
}

void SkeletonSprite::AttachBone(const std::string& name) {
    boneName = name;
    // The lookup is not repeated later, so a sprite whose bone was not found keeps its place until
    // AttachBone succeeds.
    bone = skeletonNode ? skeletonNode->findBone(name) : nullptr;
    if (!bone) cf::Log::error("Argument must be non-NULL, Can not find Bone");
}

void SkeletonSprite::AttachBone(const std::string& name, float x, float y) {
    AttachBone(name);
    SetOffsetPosition(x, y);
}

void SkeletonSprite::AttachBone(const std::string& name, float x, float y, float scaleX, float scaleY,
                                float rotation) {
    AttachBone(name, x, y);
    offsetScaleX = scaleX;
    offsetScaleY = scaleY;
    offsetRotation = rotation;
}

void SkeletonSprite::ExcludedAnimationInList(const std::string& animationName) {
    const cf::SkeletonData* data = skeletonNode ? skeletonNode->getSkeletonData() : nullptr;
    if (!data || !data->findAnimation(animationName)) cf::Log::error("Invalid Animation Name");
    excludedAnimations.push_back(animationName);
}

void SkeletonSprite::update(float dt) {
    (void)dt;  // the bone is read as the skeleton last posed it; time plays no part
    if (!boneName.empty() && bone) {
        if (attachedScaling) {
            setScaleX(bone->getWorldScaleX() + offsetScaleX);
            setScaleY(bone->getWorldScaleY() + offsetScaleY);
        }
        // With an offset of 10 and a bone rotation of 30, the sprite is set to -20.
        if (attachedRotation) setRotation(offsetRotation - bone->getRotation());
        if (attachedPosition) setPosition(bone->getWorldX() + offsetX, bone->getWorldY() + offsetY);
    }

    // Each early exit leaves the visibility as it was last set, including when track 0 is empty.
    if (forcedVisibility || excludedAnimations.empty() || !skeletonNode) return;
    const cf::TrackEntry* current = skeletonNode->getCurrent(0);
    if (!current) return;
    bool excluded = false;
    for (const std::string& name : excludedAnimations)
        if (name == current->getAnimationName()) excluded = true;
    // Runs every frame while the list is in use, so a setVisible call from elsewhere is
    // overwritten at the next update unless visibility is forced.
    setVisible(!excluded);
}
