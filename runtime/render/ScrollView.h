// A window onto a bigger content node (the container) that the finger drags, with deceleration after a
// flick and a short bounce back when the content was pulled past an edge. Drawing of the content is
// clipped to the view.
//
// Offsets are the container's position in the view's space: (0, 0) shows the content's bottom-left
// corner at the view's bottom-left; the legal range is [viewSize - contentSize*scale, 0] per axis (when the
// content is smaller than the view, its top-left stays at the view's top-left).
// Touches: a targeted handler at priority 0 that does not swallow, so menus inside (priority -128) keep
// working and other handlers still see the touch.
#pragma once

#include "runtime/scene/Layer.h"

namespace cf {

class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr float kBounceDuration = 0.15f;  // seconds of the bounce back and of animated offsets
    static constexpr float kMoveThreshold = 7.0f;    // points a finger moves before it counts as a drag

    /// A view of `viewSize` points showing `container` (a new empty node when nullptr).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& s) { viewSize_ = s; }
    const Size& getViewSize() const { return viewSize_; }
    /// Replaces the container (the old one is removed).
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    /// The content size is the container's.
    void setContentSize(const Size& s) override;

    /// Moves the content; with `animated` it glides there in kBounceDuration. Out-of-range offsets are
    /// clamped unless the view bounces.
    void setContentOffset(Vec2 offset, bool animated = false);
    /// Glides to an offset in `seconds` (straight in time).
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    /// With bounce (default) the content may be dragged past an edge and springs back.
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }
    bool isDragging() const { return dragging_; }
    /// True once the finger moved past the threshold in the current touch (callers skip taps then).
    bool isTouchMoved() const { return touchMoved_; }
    /// True while a flick decelerates or an offset animation runs.
    bool isScrolling() const { return decelerating_ || animating_; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) override;

  private:
    Vec2 clampOffset(Vec2 o) const;
    Vec2 maskDirection(Vec2 v) const;
    void relocate();
    void stopScrolling();

    Size viewSize_;
    Node* container_ = nullptr;  // a child
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Touch* touch_ = nullptr;
    Vec2 touchStart_, lastPoint_;
    Vec2 velocity_;  // points per 1/60 s
    bool decelerating_ = false;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0, animDuration_ = 0;
};

}  // namespace cf
