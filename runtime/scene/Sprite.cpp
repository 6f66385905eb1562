/*
 * Draws one textured quad for a node. The factories and setters lead to setTextureRect, which
 * stores the pixel rectangle and takes the content size from it; draw then combines that size, the
 * world transform and the displayed opacity into a quad for the renderer. The sprite holds one
 * reference on its texture until the texture is replaced or the sprite is destroyed. Files are
 * looked up through the current Director, and without one the sprite stays empty.
 */
#include "runtime/scene/Sprite.h"

#include "runtime/render/TextureCache.h"
#include "runtime/scene/Director.h"

namespace cf {

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    s->initWithTexture(nullptr, Rect());
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = new Sprite();
    Texture* t = Director::current() ? Director::current()->getTextureCache().addImage(file) : nullptr;
    // The caller's rectangle is dropped when there is no image, so the size is 0 and draw skips
    // the sprite.
    s->initWithTexture(t, t ? rect : Rect());
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = new Sprite();
    s->initWithTexture(texture, texture ? Rect({0, 0}, texture->getContentSize()) : Rect());
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* s = new Sprite();
    s->initWithTexture(texture, rect);
    s->autorelease();
    return s;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    anchor_ = {0.5f, 0.5f};
    // Retaining comes before releasing: if the same texture is passed again, releasing first could
    // drop its last reference.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(rect);
    // The virtual init() runs last, so an override finds texture, anchor and size already set.
    return init();
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* t = Director::current() ? Director::current()->getTextureCache().addImage(file) : nullptr;
    return initWithTexture(t, t ? Rect({0, 0}, t->getContentSize()) : Rect());
}

void Sprite::setTexture(Texture* texture) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(texture ? Rect({0, 0}, texture->getContentSize()) : Rect());
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Director::current() ? Director::current()->getTextureCache().addImage(file) : nullptr);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

QuadDraw Sprite::makeQuad(const AffineTransform& world) const {
    QuadDraw q;
    q.texture = texture_;
    float w = contentSize_.width, h = contentSize_.height;
    // Corner order is bottom-left, bottom-right, top-left, top-right; the uv assignments below
    // must match it.
    q.v[0].pos = world.apply({0, 0});
    q.v[1].pos = world.apply({w, 0});
    q.v[2].pos = world.apply({0, h});
    q.v[3].pos = world.apply({w, h});
    float tw = texture_ ? static_cast<float>(texture_->getWidth()) : 1.0f;
    float th = texture_ ? static_cast<float>(texture_->getHeight()) : 1.0f;
    // For a 100x50 texture and a 30x20 rect at (20, 10), u runs from 0.2 to 0.5 and v from 0.2 to
    // 0.6.
    float u0 = rect_.getMinX() / tw, u1 = rect_.getMaxX() / tw;
    // Texture rows run top-down, so the top of the quad samples the rect's first row.
    float vTop = rect_.getMinY() / th, vBottom = rect_.getMaxY() / th;
    // A flip swaps only texture coordinates, so the corners and the bounding box stay put.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);
    q.v[0].uv = {u0, vBottom};
    q.v[1].uv = {u1, vBottom};
    q.v[2].uv = {u0, vTop};
    q.v[3].uv = {u1, vTop};
    unsigned a = displayedOpacity_;
    // Colour is premultiplied by opacity: a channel of 200 at opacity 128 becomes 100.
    q.color = {static_cast<uint8_t>(color_.r * a / 255), static_cast<uint8_t>(color_.g * a / 255),
               static_cast<uint8_t>(color_.b * a / 255), static_cast<uint8_t>(a)};
    q.blend = blend_;
    q.sampling =
        nearest_ || (texture_ && !texture_->isAntiAliased()) ? Sampling::Nearest : Sampling::Bilinear;
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    renderer.drawQuad(makeQuad(world));
}

void Sprite::addDumpFields(Json& out) const {
    if (texture_ && !texture_->getName().empty()) out.set("texture", texture_->getName());
}

}  // namespace cf
