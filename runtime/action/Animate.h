// Frame animation: a sprite shows a list of images one after another.
#pragma once

#include <string>
#include <vector>

#include "runtime/action/ActionInterval.h"
#include "runtime/base/Ref.h"
#include "runtime/base/Types.h"

namespace cf {

class Texture;

/// The frames of a frame animation: image asset names, each shown for `units` x delayPerUnit seconds.
class Animation : public Ref {
  public:
    struct Frame {
        std::string image;  // asset name, loaded through the director's texture cache
        float units = 1;
    };

    static Animation* create();
    /// Frames of one unit each, `delayPerUnit` seconds per frame.
    static Animation* create(const std::vector<std::string>& images, float delayPerUnit, unsigned loops = 1);

    void addFrame(const std::string& image, float units = 1);
    const std::vector<Frame>& getFrames() const { return frames_; }
    /// Seconds per unit (> 0).
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    /// How many times the frames are played by one Animate (at least 1).
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    /// When true the sprite gets its picture from before the animation back when the Animate stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }
    float getTotalUnits() const;
    /// Seconds for one pass through the frames.
    double getDuration() const { return static_cast<double>(getTotalUnits()) * delayPerUnit_; }

  private:
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

/// Plays an Animation on a sprite (other targets are left alone): frame i is set, by name through
/// `Sprite::setTexture`, when its start time is reached. The duration is loops x the animation's duration. An
/// image that cannot be loaded is logged by the texture cache and leaves the sprite empty for that frame.
class Animate : public ActionInterval {
  public:
    /// Logs and returns nullptr for a null or empty animation.
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateAt(t); }
    void updateAt(double t) override;
    Animate* clone() const override;
    /// The frames in reverse order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_; }

  private:
    void releaseOriginal();

    Animation* animation_;            // retained
    std::vector<double> startTimes_;  // of each frame within one loop, seconds
    size_t nextFrame_ = 0;
    unsigned executedLoops_ = 0;
    Texture* original_ = nullptr;  // retained while running, when the animation restores it
    Rect originalRect_;
};

}  // namespace cf
