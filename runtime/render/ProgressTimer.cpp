#include "runtime/render/ProgressTimer.h"

#include <algorithm>

namespace cf {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->initWithSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    anchor_ = {0.5f, 0.5f};
    setSprite(sprite);
    return init();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::filledRect() const {
    float alpha = percentage_ / 100.0f;
    // Along an axis that changes the extent is alpha, along a fixed one it is 1; the extent is centred on
    // the midpoint and then pushed back inside 0..1.
    auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
        float half = ((1 - rate) + alpha * rate) * 0.5f;
        lo = mid - half;
        hi = mid + half;
        if (lo < 0) {
            hi += -lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
        lo = std::max(0.0f, lo);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, rate_.x, x0, x1);
    axis(midpoint_.y, rate_.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Rect f = filledRect();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Texture* tex = sprite_->getTexture();
    const Rect& tr = sprite_->getTextureRect();
    float tw = static_cast<float>(tex->getWidth()), th = static_cast<float>(tex->getHeight());
    float w = contentSize_.width, h = contentSize_.height;
    bool fx = sprite_->isFlipX(), fy = sprite_->isFlipY();
    // Normalised content (y up) -> texture coordinates (row 0 at the top of the rect).
    auto uv = [&](float nx, float ny) {
        if (fx) nx = 1 - nx;
        if (fy) ny = 1 - ny;
        return Vec2((tr.getMinX() + nx * tr.size.width) / tw, (tr.getMaxY() - ny * tr.size.height) / th);
    };
    QuadDraw q;
    q.texture = tex;
    float nx[4] = {f.getMinX(), f.getMaxX(), f.getMinX(), f.getMaxX()};
    float ny[4] = {f.getMinY(), f.getMinY(), f.getMaxY(), f.getMaxY()};
    for (int i = 0; i < 4; ++i) {
        q.v[i].pos = world.apply({nx[i] * w, ny[i] * h});
        q.v[i].uv = uv(nx[i], ny[i]);
    }
    unsigned a = displayedOpacity_ * sprite_->getOpacity() / 255u;
    const Color3B& c = sprite_->getColor();
    q.color = {static_cast<uint8_t>(c.r * a / 255), static_cast<uint8_t>(c.g * a / 255),
               static_cast<uint8_t>(c.b * a / 255), static_cast<uint8_t>(a)};
    q.blend = sprite_->getBlendFunc();
    q.sampling = sprite_->isNearestSampling() ? Sampling::Nearest : Sampling::Bilinear;
    renderer.drawQuad(q);
}

void ProgressTimer::addDumpFields(Json& out) const {
    out.set("texture", sprite_ && sprite_->getTexture() && !sprite_->getTexture()->getName().empty()
                           ? Json(sprite_->getTexture()->getName())
                           : Json(nullptr));
    out.set("percentage", percentage_);
}

}  // namespace cf
