/*
 * Plays a skeleton as a scene node: each update advances the animation state, writes its pose into
 * the skeleton and recomputes the bone transforms, and draw turns the visible region attachments
 * into quads in draw order. The skeleton and the animation state are created together from the
 * same data or both stay null, so a null check on one covers the other. Image replacement wraps a
 * loaded texture in a region attachment and puts it in a slot, where bounds and drawing treat it
 * like any other. Both read the bone transforms as last computed, so a bone change shows only
 * after updateWorldTransform.
 */
#include "runtime/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Director.h"
#include "runtime/skeleton/SkeletonDataCache.h"

namespace cf {

namespace {

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool finite8(const float* v) {
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Textures are premultiplied, so every slot blend is expressed for premultiplied sources.
BlendFunc blendFor(SlotBlend blend) {
    // The source factor never includes source alpha, since the colour already carries it:
    // half-transparent white arrives as (0.5, 0.5, 0.5, 0.5), and ONE adds exactly that.
    switch (blend) {
        case SlotBlend::Normal:
            return {ONE, ONE_MINUS_SRC_ALPHA};
        case SlotBlend::Additive:
            return {ONE, ONE};
        case SlotBlend::Multiply:
            return {DST_COLOR, ONE_MINUS_SRC_ALPHA};
        case SlotBlend::Screen:
            return {ONE, ONE_MINUS_SRC_COLOR};
    }
    return {};
}

}  // namespace

// Without a current director the data stays null, and createWithData turns that into an empty
// node, so callers get a node either way.
SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonName, const std::string& atlasName,
                                           float scale) {
    std::shared_ptr<const SkeletonData> data;
    if (Director* d = Director::current()) {
        data = SkeletonDataCache::shared().load(d->getFileUtils(), &d->getTextureCache(), jsonName, atlasName,
                                                scale);
    } else {
        Log::error(format("skeleton %s: no director to load files through", jsonName.c_str()));
    }
    return createWithData(std::move(data));
}

// The node is autoreleased: a caller that keeps it must retain it or add it to a parent.
SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    auto* node = new SkeletonNode(std::move(data));
    node->init();
    node->autorelease();
    return node;
}

SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data) {
    if (!data) return;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    // A node that has not been updated yet shows the setup pose.
    skeleton_->updateWorldTransform();
}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::init() {
    scheduleUpdate();
    return true;
}

// The state is not handed the skeleton here, so the pose changes only when the next update applies
// the new animation.
TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return state_ ? state_->setAnimation(track, name, loop) : nullptr;
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_ ? state_->addAnimation(track, name, loop, delay) : nullptr;
}

TrackEntry* SkeletonNode::getCurrent(int track) const {
    return state_ ? state_->getCurrent(track) : nullptr;
}

void SkeletonNode::clearTracks() {
    if (state_) state_->clearTracks();
}

void SkeletonNode::clearTrack(int track) {
    if (state_) state_->clearTrack(track);
}

// Recomputing at once lets bounds and drawing see the reset pose without waiting for an update. A
// playing animation still overwrites whatever it animates at the next update.
void SkeletonNode::setToSetupPose() {
    if (!skeleton_) return;
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    if (!skeleton_) return;
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

// Slots hold a colour and an attachment but no transform, so nothing needs recomputing.
void SkeletonNode::setSlotsToSetupPose() {
    if (skeleton_) skeleton_->setSlotsToSetupPose();
}

Bone* SkeletonNode::findBone(const std::string& name) const {
    return skeleton_ ? skeleton_->findBone(name) : nullptr;
}

Slot* SkeletonNode::findSlot(const std::string& name) const {
    return skeleton_ ? skeleton_->findSlot(name) : nullptr;
}

bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_ && skeleton_->setAttachment(slotName, attachmentName);
}

// Only builds the attachment; the slot is read for placement and stays unchanged until a caller
// such as setTexture installs the result.
std::shared_ptr<RegionAttachment> SkeletonNode::makeImageAttachment(const std::string& imageFile,
                                                                    const std::string& slotName, float scale,
                                                                    Vec2 offsetPixels) const {
    Slot* slot = findSlot(slotName);
    if (!slot) return nullptr;
    const Attachment* shown = slot->getAttachment().get();
    if (!shown || shown->getType() != AttachmentType::Region) return nullptr;
    const auto& current = static_cast<const RegionAttachment&>(*shown);
    Director* d = Director::current();
    Texture* texture = d ? d->getTextureCache().addImage(imageFile) : nullptr;
    if (!texture) return nullptr;

    // A one-page atlas of its own holds the image; the attachment keeps it alive.
    auto atlas = std::make_shared<Atlas>();
    AtlasPage& page = atlas->addPage(slotName);
    page.texture = texture;
    page.width = texture->getWidth();
    page.height = texture->getHeight();
    AtlasRegion& region = atlas->addRegion(slotName, page);
    // Equal packed and original sizes mean that no trimmed margin surrounds the image.
    region.width = region.originalWidth = page.width;
    region.height = region.originalHeight = page.height;
    // The cast drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    region.offsetX = static_cast<int>(offsetPixels.x);
    region.offsetY = static_cast<int>(offsetPixels.y);
    region.updateUVs();

    auto att = std::make_shared<RegionAttachment>(slotName);
    att->path = imageFile;
    att->x = current.x;
    att->y = current.y;
    att->rotation = current.rotation;
    // The given scale replaces the current attachment's scale and is not multiplied with it: a
    // 100-pixel-wide image at 0.7 spans 70 units before the bone transform.
    att->scaleX = att->scaleY = scale;
    att->width = static_cast<float>(page.width);
    att->height = static_cast<float>(page.height);
    // This aliasing pointer targets the region but shares ownership of the whole atlas, so the
    // region and its page live as long as the attachment holds it.
    att->setRegion(std::shared_ptr<const AtlasRegion>(atlas, &region));
    // Must follow the placement, size and region assignments, which it turns into corner offsets.
    att->updateOffset();
    return att;
}

std::shared_ptr<RegionAttachment> SkeletonNode::regionWithTexture2d(const std::string& imageFile,
                                                                    const std::string& slotName) const {
    return makeImageAttachment(imageFile, slotName, 0.7f);
}

std::shared_ptr<RegionAttachment> SkeletonNode::EyeRotation_regionWithTexture2d(const std::string& imageFile,
                                                                                const std::string& slotName,
                                                                                float offsetX,
                                                                                float offsetY) const {
    return makeImageAttachment(imageFile, slotName, 0.9f, {offsetX, offsetY});
}

bool SkeletonNode::setTexture(const std::string& imageFile, const std::string& slotName) {
    auto att = regionWithTexture2d(imageFile, slotName);
    if (!att) return false;
    // A non-null attachment proves that the slot exists, so the lookup needs no check. The next
    // replacement copies its position and rotation from this one.
    findSlot(slotName)->setAttachment(std::move(att));
    return true;
}

bool SkeletonNode::EyeRotation_setTexture(const std::string& imageFile, const std::string& slotName,
                                          float offsetX, float offsetY) {
    auto att = EyeRotation_regionWithTexture2d(imageFile, slotName, offsetX, offsetY);
    if (!att) return false;
    // The shift is stored in the atlas region, not in x and y, so repeated calls do not add up: 5
    // and then 8 gives 8, not 13.
    findSlot(slotName)->setAttachment(std::move(att));
    return true;
}

Rect SkeletonNode::localBounds() const {
    if (!skeleton_) return {};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    float v[8];
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        const Attachment* a = slot->getAttachment().get();
        // Skeleton colour and node opacity are not consulted, so fading the whole node out keeps
        // its box.
        if (!a || a->getType() != AttachmentType::Region || !slot->getBone().active || slot->color.a <= 0)
            continue;
        const auto& region = static_cast<const RegionAttachment&>(*a);
        if (region.color.a <= 0) continue;
        region.computeWorldVertices(slot->getBone(), v);
        if (!finite8(v)) continue;
        for (int i = 0; i < 8; i += 2) {
            // The first corner seeds the box; starting from zero would stretch it to the origin,
            // so corners at x 10 to 20 would give a width of 20 instead of 10.
            if (!any) {
                minX = maxX = v[i];
                minY = maxY = v[i + 1];
                any = true;
            }
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

Rect SkeletonNode::boundingBox() const {
    Rect local = localBounds();
    AffineTransform t = nodeToParentTransform();
    // Only a box empty in both directions collapses to the node's origin; one that is flat in a
    // single direction is still transformed below.
    if (local.size.width <= 0 && local.size.height <= 0) return Rect(t.apply({0, 0}), Size());
    return t.applyToRect(local);
}

void SkeletonNode::update(float dt) {
    // Set even for an empty node, and it stops draw from running its own first update.
    updatedOnce_ = true;
    if (!skeleton_) return;
    // The order matters: time advances, the pose is applied at that time, then world transforms
    // follow from it. With dt 0.5 and time scale 2 the state moves 1 second.
    state_->update(dt * timeScale_);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (!skeleton_) return;
    // A node drawn before its first update shows frame 0 of what it plays, not the setup pose.
    if (!updatedOnce_) update(0);
    const Color4F& sk = skeleton_->color;
    const float nodeR = color_.r / 255.0f, nodeG = color_.g / 255.0f, nodeB = color_.b / 255.0f;
    const float nodeA = displayedOpacity_ / 255.0f;
    float v[8];
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        const Attachment* a = slot->getAttachment().get();
        if (!a || a->getType() != AttachmentType::Region || !slot->getBone().active) continue;
        const auto& region = static_cast<const RegionAttachment&>(*a);
        const AtlasRegion* r = region.getRegion().get();
        if (!r || !r->page || !r->page->texture) continue;
        // Opacities multiply: slot 0.5 and node 128/255, with the others at 1, give about 0.25.
        float alpha = sk.a * slot->color.a * region.color.a * nodeA;
        if (alpha <= 0) continue;
        float red = sk.r * slot->color.r * region.color.r * nodeR;
        float green = sk.g * slot->color.g * region.color.g * nodeG;
        float blue = sk.b * slot->color.b * region.color.b * nodeB;
        region.computeWorldVertices(slot->getBone(), v);
        // Extreme data (huge scales down a long chain) can overflow; such a quad is not drawable.
        if (!finite8(v)) continue;
        const float* uv = region.getUVs();
        QuadDraw q;
        q.texture = r->page->texture.get();
        // Renderer order: bottom-left, bottom-right, top-left, top-right.
        const int corners[4] = {RegionAttachment::BL, RegionAttachment::BR, RegionAttachment::TL,
                                RegionAttachment::TR};
        for (int i = 0; i < 4; ++i) {
            // Each corner constant is the index of its x in both arrays, with y or v right after
            // it.
            int c = corners[i];
            q.v[i].pos = world.apply({v[c], v[c + 1]});
            q.v[i].uv = {uv[c], uv[c + 1]};
        }
        // Colour is multiplied by alpha to match the premultiplied textures: full red at alpha 0.5
        // is sent as 128, 0, 0, 128.
        q.color = {toByte(red * alpha), toByte(green * alpha), toByte(blue * alpha), toByte(alpha)};
        q.blend = blendFor(slot->getData().blend);
        // Bilinear sampling needs the consent of both the atlas page and the texture.
        q.sampling =
            r->page->linearFilter && q.texture->isAntiAliased() ? Sampling::Bilinear : Sampling::Nearest;
        renderer.drawQuad(q);
    }
    // Drawn last so that the bones lie over the attachments.
    if (debugBones_) drawBones(renderer, world);
}

void SkeletonNode::drawBones(Renderer& renderer, const AffineTransform& world) const {
    // Each bone as a thin red bar along its x axis, its origin as a small blue square.
    for (const Bone& bone : skeleton_->getBones()) {
        // One sum tests all four values, because a NaN or infinity in any of them leaves it
        // non-finite.
        if (!bone.active || !std::isfinite(bone.a + bone.c + bone.worldX + bone.worldY)) continue;
        float len = std::max(bone.getData().length, 4.0f);
        const float half = 1.0f;
        // This is the bone's x axis in skeleton space, and its length is the bone's x scale.
        Vec2 axis{bone.a, bone.c};
        float l = axis.length();
        axis = l > 0 ? axis / l : Vec2(1, 0);
        Vec2 side{-axis.y * half, axis.x * half};
        Vec2 o{bone.worldX, bone.worldY};
        // With axis (0, 2) and bone length 10 the tip lies 20 units above the origin. A zero axis
        // falls back to direction (1, 0) and factor 1, so the bar stays visible.
        Vec2 tip = o + axis * (len * (l > 0 ? l : 1));
        QuadDraw bar;
        bar.v[0].pos = world.apply(o - side);
        bar.v[1].pos = world.apply(tip - side);
        bar.v[2].pos = world.apply(o + side);
        bar.v[3].pos = world.apply(tip + side);
        bar.color = {255, 0, 0, 255};
        renderer.drawQuad(bar);
        QuadDraw joint;
        const float s = 2.0f;
        joint.v[0].pos = world.apply(o + Vec2(-s, -s));
        joint.v[1].pos = world.apply(o + Vec2(s, -s));
        joint.v[2].pos = world.apply(o + Vec2(-s, s));
        joint.v[3].pos = world.apply(o + Vec2(s, s));
        joint.color = {0, 0, 255, 255};
        renderer.drawQuad(joint);
    }
}

void SkeletonNode::addDumpFields(Json& out) const {
    Json tracks = Json::array();
    if (state_) {
        for (int i = 0; i < state_->getTrackCount(); ++i) {
            const TrackEntry* e = state_->getCurrent(i);
            // The array index is the track number, so an empty track needs a null to hold its
            // place.
            tracks.push(e ? Json(e->getAnimationName()) : Json(nullptr));
        }
    }
    out.set("tracks", std::move(tracks));
}

}  // namespace cf
