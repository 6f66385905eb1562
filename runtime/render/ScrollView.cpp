/*
 * Shows a movable container node through a fixed view rectangle, moved by dragging, flicking or a
 * timed slide. The scroll offset is simply the container's position, which the touch handlers, the
 * setters and update() all write. A drag records a velocity; on release update() either lets it
 * run down or relocate() slides the content back inside its limits. Starting a touch or setting an
 * offset first stops any motion in progress, so the slide and the flick do not compete.
 */
#include "runtime/render/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "runtime/input/Touch.h"
#include "runtime/render/Renderer.h"

namespace cf {

namespace {
constexpr float kDecelerationPerStep = 0.95f;  // velocity kept per 1/60 s of a flick
constexpr float kStopSpeed = 0.5f;             // points per 1/60 s
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* s = new ScrollView();
    s->initWithViewSize(viewSize, container);
    s->autorelease();
    return s;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    Layer::init();
    viewSize_ = viewSize;
    setContainer(container ? container : Node::create());
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Setting the same container again must stop here, or it would be removed with cleanup and
    // then added back.
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    // Assigned directly: this class's setContentSize() would write the size back to the container.
    contentSize_ = container_->getContentSize();
}

void ScrollView::setContentSize(const Size& s) {
    Layer::setContentSize(s);
    if (container_) container_->setContentSize(s);
}

// Lowest offset, where the content's right and top edges meet the view's: a 100-point view over
// 300-point content at scale 1 gives -200. It turns positive when the scaled content is smaller
// than the view.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    const Size& c = container_->getContentSize();
    return {viewSize_.width - c.width * container_->getScaleX(),
            viewSize_.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0, 0};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view keeps its top-left corner in place: its left edge at the view's left
    // (offset 0 in x), its top at the view's top (the lower bound in y).
    const float x = lo.x > hi.x ? hi.x : std::max(lo.x, std::min(hi.x, o.x));
    // The outer max makes the lower bound win in y. With a view 100 high and content 40 high, lo.y
    // is 60 and hi.y is 0, so the result is 60 for every offset and the content's top sits at 100.
    return {x, std::max(lo.y, std::min(hi.y, o.y))};
}

Vec2 ScrollView::maskDirection(Vec2 v) const {
    if (direction_ == Direction::Horizontal) v.y = 0;
    if (direction_ == Direction::Vertical) v.x = 0;
    return v;
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

void ScrollView::stopScrolling() {
    decelerating_ = false;
    animating_ = false;
    velocity_ = {};
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    if (!bounceable_) offset = clampOffset(offset);
    container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopScrolling();
    if (!bounceable_) offset = clampOffset(offset);
    // A zero duration must not reach update(), which divides by it.
    if (seconds <= 0) {
        container_->setPosition(offset);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animTime_ = 0;
    animDuration_ = seconds;
}

// Slides the content to the nearest allowed offset; inside the limits it starts nothing.
void ScrollView::relocate() {
    Vec2 now = getContentOffset();
    Vec2 target = clampOffset(now);
    if (target.x != now.x || target.y != now.y) setContentOffsetInDuration(target, kBounceDuration);
}

bool ScrollView::touchBegan(Touch* touch) {
    // One touch is followed at a time; a second is refused until the first ends or is cancelled.
    if (!isVisible() || !isRunning() || touch_) return false;
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p)) return false;
    stopScrolling();
    touch_ = touch;
    dragging_ = true;
    touchMoved_ = false;
    touchStart_ = lastPoint_ = p;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != touch_ || !dragging_) return;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!touchMoved_) {
        // Measured along the scroll direction only, so a sideways move does not start a vertical
        // drag. lastPoint_ stays at the start meanwhile, so the first accepted move covers the
        // whole distance.
        if (maskDirection(p - touchStart_).length() < kMoveThreshold) return;
        touchMoved_ = true;
    }
    Vec2 delta = maskDirection(p - lastPoint_);
    lastPoint_ = p;
    Vec2 next = getContentOffset() + delta;
    if (!bounceable_) next = clampOffset(next);
    // Taken after clamping, so pushing against an edge without bounce leaves no speed for a flick.
    // It is the distance of one move event, which update() treats as points per 1/60 s.
    velocity_ = next - getContentOffset();
    container_->setPosition(next);
}

void ScrollView::touchEnded(Touch* touch) {
    if (touch != touch_) return;
    touch_ = nullptr;
    dragging_ = false;
    if (touchMoved_ && velocity_.length() >= kStopSpeed) {
        decelerating_ = true;
    } else {
        velocity_ = {};
        relocate();
    }
}

void ScrollView::touchCancelled(Touch* touch) {
    if (touch != touch_) return;
    touch_ = nullptr;
    dragging_ = false;
    // Unlike a normal end, a cancelled touch never turns into a flick.
    velocity_ = {};
    relocate();
}

void ScrollView::update(float dt) {
    if (animating_) {
        animTime_ += dt;
        // Capped at 1 so a long frame lands exactly on the target.
        float t = std::min(1.0f, animTime_ / animDuration_);
        container_->setPosition(animFrom_ + (animTo_ - animFrom_) * t);
        if (t >= 1) animating_ = false;
        return;
    }
    if (!decelerating_ || dragging_) return;
    float steps = dt * 60.0f;
    Vec2 next = getContentOffset() + velocity_ * steps;
    // Decay follows elapsed time, not frame count: a 1/30 s frame is 2 steps and keeps 0.95
    // squared, about 0.90, of the speed.
    velocity_ = velocity_ * std::pow(kDecelerationPerStep, steps);
    Vec2 clamped = clampOffset(next);
    // Exact comparison works because clampOffset() returns an offset within the limits unchanged.
    bool outside = clamped.x != next.x || clamped.y != next.y;
    if (outside && !bounceable_) {
        container_->setPosition(clamped);
        decelerating_ = false;
        return;
    }
    container_->setPosition(next);
    // Past an edge the flick ends and the content springs back.
    if (outside || velocity_.length() < kStopSpeed) {
        decelerating_ = false;
        relocate();
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(renderer, parentWorld, parentOpacity);
        return;
    }
    // The clip needs world space, so this node's transform is applied here; Layer::visit still
    // gets the parent's transform.
    AffineTransform world = parentWorld * nodeToParentTransform();
    renderer.pushClip(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(renderer, parentWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace cf
