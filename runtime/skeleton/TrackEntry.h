// One animation playing (or queued) on a track of an AnimationState.
#pragma once

#include <limits>
#include <memory>
#include <string>

#include "runtime/skeleton/SkeletonAnimation.h"

namespace cf {

class TrackEntry {
  public:
    const SkeletonAnimation& getAnimation() const { return *animation_; }
    const std::string& getAnimationName() const { return animation_->name; }
    int getTrackIndex() const { return trackIndex_; }
    bool getLoop() const { return loop; }

    /// Seconds since the entry started (after its delay), in the entry's own clock.
    float getTrackTime() const { return trackTime; }
    /// Seconds into the animation: wraps for looping entries, stops at the end for the others.
    float getAnimationTime() const;
    /// True once a non-looping entry reached its end, or a looping one finished its first loop.
    bool isComplete() const { return trackTime >= animationEnd - animationStart; }
    /// The entry queued after this one, or nullptr.
    TrackEntry* getNext() const { return next_.get(); }

    bool loop = false;
    /// Before the entry is current: seconds of the previous entry's track time before it starts. While
    /// current: seconds left before its own clock starts.
    float delay = 0;
    float trackTime = 0;
    /// Per-entry speed multiplier (>= 0; 0 pauses the entry).
    float timeScale = 1;
    float animationStart = 0;
    float animationEnd = 0;
    /// The track is cleared when trackTime reaches this; never by default.
    float trackEnd = std::numeric_limits<float>::max();

  private:
    friend class AnimationState;
    TrackEntry(const SkeletonAnimation& animation, int trackIndex, bool loop_)
        : loop(loop_), animationEnd(animation.duration), animation_(&animation), trackIndex_(trackIndex) {}

    const SkeletonAnimation* animation_;
    int trackIndex_;
    // Track time as of the last apply (-1: never applied); the queue switch compares it with the next
    // entry's delay, so an entry is always shown at the time that completes it before the switch.
    float appliedTrackTime = -1;
    std::unique_ptr<TrackEntry> next_;
};

}  // namespace cf
