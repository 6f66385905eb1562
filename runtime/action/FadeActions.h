// Interval actions that change a node's opacity (0-255) or tint colour.
#pragma once

#include <cstdint>

#include "runtime/action/ActionInterval.h"
#include "runtime/base/Types.h"

namespace cf {

/// Fades the target's own opacity to a value; in between the value is rounded to the nearest integer.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FiniteTimeAction* reverse() const override { return nullptr; }

  protected:
    uint8_t to_;
    uint8_t from_ = 255;
};

/// Fades to full opacity (255) from the current opacity. The reverse is FadeOut.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    FadeIn* clone() const override;
    FiniteTimeAction* reverse() const override;
};

/// Fades to transparent (0) from the current opacity. The reverse is FadeIn.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    FadeOut* clone() const override;
    FiniteTimeAction* reverse() const override;
};

/// Tints the target to a colour, each channel going straight from its current value (rounded in between).
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color);
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), to_(color) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }

  private:
    Color3B to_;
    Color3B from_;
};

}  // namespace cf
