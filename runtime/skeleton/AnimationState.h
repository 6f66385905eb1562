// Plays animations on numbered tracks: one current entry per track plus a queue behind it. Tracks are
// applied lowest first; a higher track overrides what it keys. Switching entries mixes over 0 s: the
// first apply after a switch puts what only the old entry keyed back to setup, then the new one plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/skeleton/SkeletonData.h"
#include "runtime/skeleton/TrackEntry.h"

namespace cf {

class Skeleton;

class AnimationState {
  public:
    /// Track indices run from 0 to kMaxTracks - 1; others are logged and refused.
    static constexpr int kMaxTracks = 64;

    /// `data` must not be null; animations are looked up in it by name.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /// Advances every track by dt seconds (times the state's time scale); starts queued entries whose
    /// delay has passed, carrying the leftover time into them.
    void update(float dt);
    /// Poses the skeleton for the current entries (does not recompute world transforms).
    void apply(Skeleton& skeleton);

    /// Plays an animation on a track now, discarding whatever was queued there. Unknown name: logs it and
    /// returns nullptr; the track is not changed. The returned entry is owned by the state and lives until
    /// it is replaced or its track is cleared.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const SkeletonAnimation& animation, bool loop);
    /// Queues an animation after the last entry of a track. delay > 0: seconds after the previous entry
    /// started; delay <= 0: at the end of the previous entry (a looping one: the end of the loop in progress
    /// now), moved earlier by -delay. On an empty track it starts now (after delay when > 0).
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const SkeletonAnimation& animation, bool loop, float delay);

    /// Removes the current entry and the queue of one track / every track. The pose is left as it is.
    void clearTrack(int track);
    void clearTracks();

    /// The current entry of a track, or nullptr (track empty, never used, or cleared).
    TrackEntry* getCurrent(int track) const;
    /// Number of track slots in use (highest used index + 1).
    int getTrackCount() const { return static_cast<int>(tracks_.size()); }

    /// Multiplies every track's speed (>= 0).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    const SkeletonData& getData() const { return *data_; }

  private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        // The entry just replaced: what it keyed and the new one does not goes back to setup once.
        std::unique_ptr<TrackEntry> mixingFrom;
    };
    Track& expand(int track);
    void setCurrent(Track& track, std::unique_ptr<TrackEntry> entry);
    const SkeletonAnimation* find(const std::string& name) const;
    bool validTrack(int track) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
    PropertySet keyed_;  // scratch for apply
};

}  // namespace cf
