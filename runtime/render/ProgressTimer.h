// A bar that shows part of a sprite's picture: the filled part grows from the midpoint as the percentage
// (0..100) rises.
//
// Midpoint and bar change rate work in the sprite's normalised content space (0..1, y up): the rate says
// which axes fill ((1, 0): horizontal, (0, 1): vertical, (1, 1): both); the midpoint says where the fill
// starts ((0, y): from the left edge, (1, y): from the right, (0.5, y): from the centre outwards).
#pragma once

#include "runtime/action/ProgressFromTo.h"
#include "runtime/scene/Sprite.h"

namespace cf {

class ProgressTimer : public Node, public PercentageNode {
  public:
    enum class Type { Bar };

    /// A bar over `sprite` (retained; its texture, rect, flips, colour and blend are used, not its
    /// transform). Percentage starts at 0.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    /// Percent, clamped to 0..100.
    void setPercentage(float percent) override;
    float getPercentage() const override { return percentage_; }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& m);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    /// The filled part in normalised content space (min corner, max corner).
    Rect filledRect() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

  protected:
    void addDumpFields(Json& out) const override;

  private:
    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::Bar;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

}  // namespace cf
