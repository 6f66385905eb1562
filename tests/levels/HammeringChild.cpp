/*
 * Plays the groundhog memory game through simulated taps. Every step of the child runs the game
 * once and then compares each groundhog's animation with the one noted before, collecting new pops
 * in a list. Watching turns that list into an order, and hammering taps heads until the hammer
 * moves. Game time must pass through the child's own step, or pops between two looks can be
 * missed.
 */
#include "tests/levels/HammeringChild.h"

#include <algorithm>

#include "game/levels/phase_9.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace levels_test {

namespace {

/// A hammered groundhog pops up again 2.0 s after the hit; the child knows that pop is not a new order.
constexpr double kOwnPopWindow = 2.5;
/// The hammer's resting place after a swing.
constexpr cf::Vec2 kHammerRest{790, 136};
// Where the hammer stands until its first swing, 100 units above its later resting place.
constexpr cf::Vec2 kHammerStart{790, 236};

bool atRest(const cf::Sprite* hammer) {
    const cf::Vec2 p = hammer->getPosition();
    return hammer->getNumberOfRunningActions() == 0 &&
           (p.distance(kHammerRest) < 0.5f || p.distance(kHammerStart) < 0.5f);
}

}  // namespace

HammeringChild::HammeringChild(LevelSession& session) : s_(session) {}

phase_9* HammeringChild::level() const {
    return s_.layer<phase_9>();
}

void HammeringChild::look() {
    phase_9* lvl = level();
    if (!lvl) return;
    // A replaced level has new skeletons, so the old notes must not be compared with them.
    if (lvl != watched_) {
        seen_ = {};
        watched_ = lvl;
    }
    const double now = s_.director().getTime();
    for (int g = 1; g <= 4; ++g) {
        cf::SkeletonNode* hog = lvl->groundhogs[g - 1];
        const cf::TrackEntry* entry = hog->getCurrent(1);
        Seen now_seen;
        if (entry) now_seen = {entry, entry->getAnimationName(), entry->getTrackTime()};
        Seen& before = seen_[g - 1];
        // A pop is a new track entry, a change to this animation, or the same entry with its time
        // jumped back.
        const bool popped =
            now_seen.name == "Up_Down" &&
            (now_seen.entry != before.entry || before.name != "Up_Down" || now_seen.time < before.time);
        // The first sight of a groundhog only sets the baseline. After a hit at 10.0 s, the pop at
        // 12.0 s is skipped; one at 12.6 s counts.
        if (popped && before.entry && now - lastHit_[g - 1] > kOwnPopWindow) pops_.push_back(g);
        before = now_seen;
    }
}

void HammeringChild::step() {
    s_.driver().step();
    look();
}

void HammeringChild::wait(double seconds) {
    const double until = s_.director().getTime() + seconds;
    while (s_.director().getTime() + 1e-9 < until) step();
}

std::vector<int> HammeringChild::watch(double maxSeconds) {
    look();  // the groundhogs as they are now
    pops_.clear();
    std::vector<int> order;
    waitUntil(
        [&] {
            // Rebuilt on each check without repeats: pops 2, 1, 2, 3, 4 give 2, 1, 3, 4. On a
            // timeout the order stays shorter.
            order.clear();
            for (int g : pops_)
                if (std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
            return order.size() == 4;
        },
        maxSeconds);
    return order;
}

cf::Vec2 HammeringChild::headOf(int g) const {
    // Up, the head is the top 170 units of the groundhog.
    const cf::Rect box = level()->groundhogs[g - 1]->boundingBox();
    return {box.getMidX(), box.getMaxY() - 90};
}

bool HammeringChild::hammer(int g, double maxSeconds) {
    phase_9* lvl = level();
    if (!lvl) return false;
    const double until = s_.director().getTime() + maxSeconds;
    bool swung = false;
    while (!swung && s_.director().getTime() < until) {
        const cf::Vec2 head = headOf(g);
        const cf::Vec2 before = lvl->hammer->getPosition();
        s_.driver().tap(head.x, head.y);
        look();
        step();
        // Movement of the hammer is the only sign that the tap counted.
        swung = lvl->hammer->getPosition().distance(before) > 0.5f;
        if (!swung) wait(0.25);
    }
    if (!swung) return false;
    lastHit_[g - 1] = s_.director().getTime();
    waitUntil([&] { return atRest(lvl->hammer); }, 3);
    return true;
}

std::vector<int> HammeringChild::playRound() {
    const std::vector<int> order = watch();
    for (int g : order) {
        // The returned order is what was seen, even when a hit failed and the rest were skipped.
        if (!hammer(g)) break;
    }
    return order;
}

}  // namespace levels_test
