/*
 * Plays a list of images on a sprite by turning an action's progress into a frame position. The
 * constructor turns the animation's frame units into start times and sets the duration,
 * startWithTarget resets the playback position, and updateAt moves nextFrame_ forward past each
 * start time that has been reached. nextFrame_ and executedLoops_ carry state from one update to
 * the next, so an action must be started before it is updated. If the animation asks for it, the
 * sprite's earlier texture and rectangle are held from start to stop and then put back.
 */
#include "runtime/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Sprite.h"

namespace cf {

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

Animation* Animation::create(const std::vector<std::string>& images, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (const std::string& image : images) a->addFrame(image);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addFrame(const std::string& image, float units) {
    frames_.push_back({image, std::max(0.0f, units)});
}

float Animation::getTotalUnits() const {
    float total = 0;
    for (const Frame& f : frames_) total += f.units;
    return total;
}

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        Log::error("Animate: no frames to play");
        return nullptr;
    }
    return makeAutoreleased<Animate>(animation);
}

// The base gets 0 because the duration is known only once the frames are summed. With units 1, 2,
// 1 at 0.1 s the start times are 0, 0.1 and 0.3, one loop lasts 0.4 s, and two loops set a
// duration of 0.8 s. Start times are computed only here, so add frames and set the delay before
// creating the action.
Animate::Animate(Animation* animation) : ActionInterval(0), animation_(animation) {
    if (!animation_) return;
    animation_->retain();
    double perUnit = std::max(0.0f, animation_->getDelayPerUnit());
    double at = 0;
    for (const Animation::Frame& f : animation_->getFrames()) {
        startTimes_.push_back(at);
        at += f.units * perUnit;
    }
    setExactDuration(at * std::max(1u, animation_->getLoops()));
}

Animate::~Animate() {
    releaseOriginal();
    if (animation_) animation_->release();
}

void Animate::releaseOriginal() {
    if (original_) original_->release();
    original_ = nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    nextFrame_ = 0;
    executedLoops_ = 0;
    // A restart without a stop would otherwise overwrite the pointer and leak the texture retained
    // by the previous run.
    releaseOriginal();
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_ && animation_->getRestoreOriginalFrame()) {
        original_ = sprite->getTexture();
        if (original_) original_->retain();
        originalRect_ = sprite->getTextureRect();
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_ && animation_->getRestoreOriginalFrame()) {
        sprite->setTexture(original_);
        if (original_) sprite->setTextureRect(originalRect_);
    }
    // Released only after setTexture has taken the pointer, so this action's reference keeps the
    // texture alive during the call.
    releaseOriginal();
    ActionInterval::stop();
}

void Animate::updateAt(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || startTimes_.empty()) return;
    const unsigned loops = std::max(1u, animation_->getLoops());
    const double loopLength = getExactDuration() / loops;
    // Position within the current loop, in seconds; t = 1 is the end of the last loop (its last frame).
    double now = std::clamp(t, 0.0, 1.0) * getExactDuration();
    double within = now;
    if (t < 1 && loopLength > 0) {
        // With two loops of 0.4 s and t = 0.625, now is 0.5, so loop is 1, the frame position
        // restarts, and within is 0.1. The min keeps the epsilon from producing a loop past the
        // last one.
        unsigned loop = std::min(loops - 1, static_cast<unsigned>((now + kTimeEpsilon) / loopLength));
        if (loop > executedLoops_) {
            executedLoops_ = loop;
            nextFrame_ = 0;
        }
        within = now - loop * loopLength;
    }
    const std::vector<Animation::Frame>& frames = animation_->getFrames();
    // Remembers the position before advancing, so an update that reaches no new frame leaves the
    // sprite's texture alone.
    size_t show = nextFrame_;
    while (nextFrame_ < startTimes_.size() && startTimes_[nextFrame_] <= within + kTimeEpsilon) ++nextFrame_;
    // Only the newest frame reached in this step is shown: skipped frames would be invisible anyway.
    if (nextFrame_ > show) sprite->setTexture(frames[nextFrame_ - 1].image);
}

Animate* Animate::clone() const {
    return create(animation_);
}

// Builds a separate Animation, since clones share the original one and must keep their order.
Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addFrame(it->image, it->units);
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace cf
