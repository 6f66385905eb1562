/*
 * Plays the butterfly level through taps on the screen. waitForStage() returns a new stage once
 * its fade is over; playStage() then catches until the stage is won, lost or out of time, and
 * idleStage() lets the clock run out instead. Each of them moves the game on by stepping the
 * driver, so their limits are in director time. Stage fields are read to find where to tap and
 * when to stop, never written.
 */
#include "tests/levels/CatchingChild.h"

#include <algorithm>

#include "game/levels/Phase_7.h"
#include "runtime/scene/Layer.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace levels_test {

namespace {

/// Where a child taps: on the meadow, away from the clock and the bar on the left and the gear at the top
/// right.
bool tappable(cf::Vec2 p) {
    if (p.x < 110 || p.x > 990 || p.y < 30 || p.y > 740) return false;
    return !(p.x > 860 && p.y > 620);
}

}  // namespace

// Both corners are converted and then sorted with min and abs, so that a parent that mirrors its
// children still gives a positive size.
cf::Rect CatchingChild::screenBox(const cf::Node* node) {
    const cf::Rect box = node->boundingBox();
    const cf::Node* parent = node->getParent();
    if (!parent) return box;
    const cf::Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const cf::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool CatchingChild::tapPrompt() {
    auto* stage = s_.layer<Phase_7>();
    if (!stage || !stage->promptButterfly) return false;
    const cf::Rect box = screenBox(stage->promptButterfly);
    s_.driver().tap(box.getMidX(), box.getMidY());
    s_.driver().step();
    return true;
}

Phase_7* CatchingChild::waitForStage(const Phase_7* previous, double maxSeconds) {
    const double until = s_.director().getTime() + maxSeconds;
    while (s_.director().getTime() < until) {
        auto* stage = s_.layer<Phase_7>();
        // During a fade two scenes are alive, so a stage counts only when it differs from
        // `previous` and no scene is on its way out.
        if (stage && stage != previous && !s_.director().getOutgoingScene()) {
            s_.driver().wait(0.2);  // the fade has ended; input is on again
            return stage;
        }
        s_.driver().step();
    }
    return nullptr;
}

int CatchingChild::playStage(double maxSeconds) {
    auto* stage = s_.layer<Phase_7>();
    if (!stage) return 0;
    const double until = s_.director().getTime() + maxSeconds;
    // Far enough back for the first catch to be allowed at once while catchSpacing is under ten
    // seconds.
    double lastCatch = -10;
    while (s_.director().getTime() < until) {
        if (s_.layer<Phase_7>() != stage || !stage->isTouchEnabled()) break;  // the level is over
        if (stage->isScheduled(&Phase_7::Level_value_increase)) break;        // won: the next stage comes
        if (stage->failPopup && stage->failPopup->getScale() > 0) break;      // lost
        const double now = s_.director().getTime();
        if (now - lastCatch >= catchSpacing) {
            // A butterfly that has come out far enough to be seen well, not too close to the bee.
            const cf::Rect bee = screenBox(stage->bee);
            for (cf::SkeletonNode* butterfly : stage->butterflies) {
                if (!butterfly->isVisible()) continue;
                const cf::Rect box = screenBox(butterfly);
                const cf::Vec2 p{box.getMidX(), box.getMidY()};
                // Scale 0 gives a box of width 0, so a butterfly that is not in flight drops out
                // here.
                if (box.size.width < 50 || !tappable(p)) continue;
                if (bee.size.width > 0 && bee.containsPoint(p)) continue;
                const int before = stage->catchCount;
                s_.driver().tap(p.x, p.y);
                // Only a tap that raised the count starts the spacing; after a miss the next frame
                // tries again.
                if (stage->catchCount > before) {
                    lastCatch = now;
                    if (!screenshotName.empty() && stage->catchCount >= screenshotAfter) {
                        s_.screenshot(screenshotName);
                        screenshotName.clear();
                    }
                }
                break;
            }
        }
        s_.driver().step();
    }
    s_.driver().step();
    return stage->catchCount;
}

void CatchingChild::idleStage(double maxSeconds) {
    auto* stage = s_.layer<Phase_7>();
    const double until = s_.director().getTime() + maxSeconds;
    while (stage && s_.director().getTime() < until) {
        if (stage->failPopup && stage->failPopup->getScale() >= 1) return;
        s_.driver().step();
    }
}

}  // namespace levels_test
