/*
 * Plays animations by alternating two steps: update moves time and switches entries, and apply
 * writes the pose and records how far it was shown. Each track owns its current entry, which owns
 * its follower through next_, so a queue is a chain of unique_ptr. setCurrent parks a replaced
 * entry in mixingFrom, and the next apply of that track uses it to put leftover properties back to
 * setup. Switching and ending are decided from appliedTrackTime, which apply writes, so the two
 * calls have to alternate for a queue to move on.
 */
#include "runtime/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/skeleton/Skeleton.h"

namespace cf {

// Maps trackTime into the range animationStart..animationEnd. With start 1, end 3 and trackTime 5,
// a looping entry gives 1 + fmod(5, 2) = 2, while a non-looping one holds at min(5 + 1, 3) = 3.
float TrackEntry::getAnimationTime() const {
    if (loop) {
        float d = animationEnd - animationStart;
        // With an empty range fmod would divide by zero and return NaN.
        if (d <= 0) return animationStart;
        return animationStart + std::fmod(trackTime, d);
    }
    return std::min(trackTime + animationStart, animationEnd);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() = default;

// Growing the vector can move the Track structs, so a Track reference taken earlier must not be
// used after this call; the entries themselves keep their addresses. Callers run validTrack first,
// because a negative index would become a huge size_t here.
AnimationState::Track& AnimationState::expand(int track) {
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

const SkeletonAnimation* AnimationState::find(const std::string& name) const {
    const SkeletonAnimation* a = data_->findAnimation(name);
    if (!a) Log::error(format("skeleton %s: animation not found: %s", data_->name.c_str(), name.c_str()));
    return a;
}

// An entry still waiting out its delay is returned too.
TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].current.get();
}

void AnimationState::setCurrent(Track& track, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry> from = std::move(track.current);
    track.current = std::move(entry);
    if (from) {
        // Destroys the queue behind the old entry. update takes the follower out of next_ before
        // it calls this, so the entry being started survives.
        from->next_.reset();
        track.mixingFrom = std::move(from);
    }
}

bool AnimationState::validTrack(int track) const {
    if (track >= 0 && track < kMaxTracks) return true;
    Log::error(format("skeleton %s: no track %d (0..%d)", data_->name.c_str(), track, kMaxTracks - 1));
    return false;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    // The track is checked first, so a bad index does not also cause a name lookup and a second
    // message.
    const SkeletonAnimation* a = validTrack(track) ? find(name) : nullptr;
    return a ? setAnimation(track, *a, loop) : nullptr;
}

TrackEntry* AnimationState::setAnimation(int track, const SkeletonAnimation& animation, bool loop) {
    if (!validTrack(track)) return nullptr;
    Track& tr = expand(track);
    std::unique_ptr<TrackEntry> entry(new TrackEntry(animation, track, loop));
    TrackEntry* raw = entry.get();
    if (tr.current && tr.current->appliedTrackTime < 0) {
        // Never shown: replace it outright; whatever it replaced still gets its one reset frame.
        tr.current = std::move(entry);
    } else {
        setCurrent(tr, std::move(entry));
    }
    return raw;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimation* a = validTrack(track) ? find(name) : nullptr;
    return a ? addAnimation(track, *a, loop, delay) : nullptr;
}

TrackEntry* AnimationState::addAnimation(int track, const SkeletonAnimation& animation, bool loop,
                                         float delay) {
    if (!validTrack(track)) return nullptr;
    Track& tr = expand(track);
    TrackEntry* last = tr.current.get();
    while (last && last->next_) last = last->next_.get();
    std::unique_ptr<TrackEntry> entry(new TrackEntry(animation, track, loop));
    TrackEntry* raw = entry.get();
    if (!last) {
        // With nothing to wait for, a negative delay has no meaning and becomes 0.
        entry->delay = std::max(0.0f, delay);
        setCurrent(tr, std::move(entry));
        return raw;
    }
    // Example with a 2 s animation and delay -0.5: a looping entry at trackTime 5 ends its loop at
    // 2 * (1 + 2) = 6, so the delay becomes 5.5. A non-looping one at trackTime 2.5 gives max(2,
    // 2.5) - 0.5 = 2.
    if (delay <= 0) {
        // Relative to the end of what plays: a looping entry ends its loop in progress, a non-looping
        // one its animation (or now, when it is already past it). Mix durations are 0.
        float d = last->animationEnd - last->animationStart;
        if (d > 0) {
            if (last->loop)
                delay += d * (1 + std::floor(last->trackTime / d));
            else
                delay += std::max(d, last->trackTime);
        } else {
            delay = last->trackTime;
        }
    }
    // Measured on the previous entry's own track time, which is what update compares it with.
    entry->delay = delay;
    last->next_ = std::move(entry);
    return raw;
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Track& tr = tracks_[static_cast<size_t>(track)];
    tr.current.reset();
    tr.mixingFrom.reset();
}

// The track slots stay allocated, so getTrackCount does not drop.
void AnimationState::clearTracks() {
    for (Track& tr : tracks_) {
        tr.current.reset();
        tr.mixingFrom.reset();
    }
}

void AnimationState::update(float dt) {
    dt *= timeScale_;
    for (Track& tr : tracks_) {
        TrackEntry* cur = tr.current.get();
        if (!cur) continue;
        // The time last posed, not the current trackTime, so the end of an entry is shown before
        // it is replaced or removed.
        const float trackLast = cur->appliedTrackTime;
        float cd = dt * cur->timeScale;
        if (cur->delay > 0) {
            cur->delay -= cd;
            if (cur->delay > 0) continue;
            // With 0.1 s of delay left and a step of 0.25, delay becomes -0.15 and the entry
            // advances by 0.15.
            cd = -cur->delay;  // the part of this step after the delay ran out
            cur->delay = 0;
        }
        if (TrackEntry* next = cur->next_.get()) {
            // The switch happens on the step after the shown time passed the next entry's delay; the
            // overshoot and this step's time are carried into the next entry so timing stays exact.
            float nextTime = trackLast - next->delay;
            if (nextTime >= 0) {
                next->delay = 0;
                // At speed 1, a delay of 1, a shown time of 1.05 and dt 0.02 start the next entry
                // at 0.07. The overshoot is divided by the old entry's speed to get back to state
                // time; the zero check avoids dividing by a stopped entry's speed.
                next->trackTime +=
                    cur->timeScale == 0 ? 0 : (nextTime / cur->timeScale + dt) * next->timeScale;
                cur->trackTime += cd;
                std::unique_ptr<TrackEntry> n = std::move(cur->next_);
                setCurrent(tr, std::move(n));
                continue;
            }
        } else if (trackLast >= cur->trackEnd) {
            tr.current.reset();
            continue;
        }
        cur->trackTime += cd;
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    const size_t boneCount = skeleton.getBones().size(), slotCount = skeleton.getSlots().size();
    // Holds what lower tracks have keyed while the loop climbs, so it must start empty in each
    // apply.
    keyed_.reset(boneCount, slotCount);
    for (Track& tr : tracks_) {
        TrackEntry* cur = tr.current.get();
        if (!cur || cur->delay > 0) continue;
        const SkeletonAnimation& anim = *cur->animation_;
        if (tr.mixingFrom) {
            // A 0 s mix: what the old entry keyed and neither the new entry nor a lower track keys goes
            // back to setup, once.
            PropertySet mine;
            mine.reset(boneCount, slotCount);
            for (const Timeline& t : anim.timelines) mine.add(t);
            for (const Timeline& t : tr.mixingFrom->animation_->timelines) {
                uint8_t bits =
                    static_cast<uint8_t>(t.propertyBits() & ~keyed_.keyedBits(t) & ~mine.keyedBits(t));
                if (bits) t.resetToSetup(skeleton, bits);
            }
            tr.mixingFrom.reset();
        }
        // The entry's own timelines are added to keyed_ after this call, so during it the set
        // describes lower tracks alone.
        anim.apply(skeleton, cur->getAnimationTime(), &keyed_);
        for (const Timeline& t : anim.timelines) keyed_.add(t);
        cur->appliedTrackTime = cur->trackTime;
    }
}

}  // namespace cf
