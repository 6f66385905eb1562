#include "game/components/Mask_For_Nail.h"

#include "runtime/base/Log.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Sprite.h"

namespace {

constexpr cf::ColorMask kAlphaOnly{false, false, false, true};
constexpr cf::ColorMask kAllChannels{};

void keep(cf::Ref* ref) {
    if (ref) ref->retain();
}

void drop(cf::Ref* ref) {
    if (ref) ref->release();
}

}  // namespace

Mask_For_Nail* Mask_For_Nail::createMaskForObject(cf::Node* object, cf::Node* secondObject, cf::Node* third,
                                                  cf::Sprite* mask) {
    auto* node = new Mask_For_Nail();
    node->initWithObject(object, secondObject, third, mask);
    node->autorelease();
    return node;
}

Mask_For_Nail::~Mask_For_Nail() {
    drop(maskSprite_);
    drop(object_);
    drop(secondObject_);
    drop(masked_);
}

bool Mask_For_Nail::initWithObject(cf::Node* object, cf::Node* secondObject, cf::Node* third,
                                   cf::Sprite* mask) {
    (void)third;
    if (!object) cf::Log::error("Invalid sprite for object");
    if (!mask) cf::Log::error("Invalid sprite for mask");
    object_ = object;
    keep(object_);
    secondObject_ = secondObject;
    keep(secondObject_);
    maskSprite_ = mask;
    keep(maskSprite_);
    if (maskSprite_) maskSprite_->setBlendFunc(kMaskBlend);

    // The texture covers the whole design window on every frame: wide phones lay out in the same 1024 x 768
    // design space, so a phone-sized texture (320 x 568 at (160, 284)) would cut the masked picture off at
    // x 320.
    cf::Director* director = cf::Director::current();
    const cf::Size win = director ? director->getWinSize() : cf::Size(1024, 768);
    masked_ = cf::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    keep(masked_);
    if (masked_) {
        masked_->getSprite()->setBlendFunc(kResultBlend);
        masked_->setPosition(win.width / 2, win.height / 2);
        addChild(masked_);
    }
    return true;
}

void Mask_For_Nail::mask() {
    maskWithClear(0, 0, 0, 0);
}

void Mask_For_Nail::maskWithClear(float r, float g, float b, float a) {
    pass(true, r, g, b, a);
}

void Mask_For_Nail::maskWithoutClear() {
    pass(false, 0, 0, 0, 0);
}

void Mask_For_Nail::pass(bool clear, float r, float g, float b, float a) {
    if (!masked_) return;
    if (clear)
        masked_->beginWithClear(r, g, b, a);
    else
        masked_->begin();
    // Each node is drawn with its own transform only, as if it stood at the root of the scene.
    masked_->visitAsRoot(object_);
    masked_->visitAsRoot(secondObject_);
    drawMaskOnly();
}

void Mask_For_Nail::reDrawMask() {
    if (!masked_) return;
    masked_->begin();
    drawMaskOnly();
}

void Mask_For_Nail::drawMaskOnly() {
    // Only alpha is written: the mask's blend scales it by (1 - mask alpha), the colours stay as drawn.
    masked_->getRenderer()->setColorMask(kAlphaOnly);
    masked_->visitAsRoot(maskSprite_);
    masked_->getRenderer()->setColorMask(kAllChannels);
    masked_->end();
}

void Mask_For_Nail::setObject(cf::Node* object) {
    if (object == object_) return;
    keep(object);
    drop(object_);
    object_ = object;
}

cf::RenderTexture* Mask_For_Nail::getMasked() const {
    return masked_;
}

void Mask_For_Nail::setMasked(cf::RenderTexture* masked) {
    if (masked == masked_) return;
    keep(masked);
    drop(masked_);
    masked_ = masked;
}
