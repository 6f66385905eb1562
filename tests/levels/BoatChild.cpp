#include "tests/levels/BoatChild.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/levels/Phase13_Boat_rides.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace levels_test {

namespace {

/// Heights the boat can stand at: 150 plus or minus whole steps of 20, from -10 to 310.
constexpr float kLowest = -10;
constexpr float kHighest = 310;
constexpr float kStep = 20;
/// Where the hit box can stand above the boat (120 at the start, 140 after a step up, 150 after a step
/// down) and its half height: the band a boat height may cover, with a little to spare.
constexpr float kBandBelow = 120 - 20 - 2;
constexpr float kBandAbove = 150 + 20 + 2;
/// A stone's crash rectangle: from its centre 100 to the right and 30 up.
constexpr float kRectWidth = 100;
constexpr float kRectHeight = 30;
/// How far ahead of the boat the child looks (design units; the river runs 8 a frame).
constexpr float kLookAhead = 700;
/// Stones this close are passing now: the boat must not cross them on its way.
constexpr float kPassingNow = 160;
constexpr double kTapSpacing = 0.25;

struct Stone {
    cf::Vec2 centre;
    bool onRiver = false;
};

Stone look(const cf::Sprite* stone) {
    const cf::Vec2 c = worldCentre(stone);
    return {c, c.y < 768 && c.x > -300 && c.x < 2200};
}

bool bandMeets(float boatHeight, float stoneY) {
    return boatHeight + kBandBelow <= stoneY + kRectHeight && stoneY <= boatHeight + kBandAbove;
}

}  // namespace

Phase13_Boat_rides* BoatChild::ride() const {
    return s_.layer<Phase13_Boat_rides>();
}

void BoatChild::tapArrow(int direction) {
    Phase13_Boat_rides* r = ride();
    const cf::Vec2 at = worldCentre(direction > 0 ? r->upArrow : r->downArrow);
    s_.driver().tap(at.x, at.y);
    lastTap_ = s_.director().getTime();
    ++taps;
}

Phase13_Boat_rides* BoatChild::waitForRide(const Phase13_Boat_rides* previous, double maxSeconds) {
    const double until = s_.director().getTime() + maxSeconds;
    while (s_.director().getTime() < until) {
        auto* r = ride();
        if (r && r != previous && !s_.director().getOutgoingScene()) return r;
        s_.driver().step();
    }
    return nullptr;
}

bool BoatChild::rideToTheEnd(double maxSeconds) {
    Phase13_Boat_rides* r = ride();
    if (!r) return false;
    const double start = s_.director().getTime();
    const double until = start + maxSeconds;
    bool ahead[2] = {false, false};
    while (s_.director().getTime() < until) {
        if (ride() != r) return false;
        if (r->failPopup) return false;
        if (r->progressTimer->getPercentage() >= 100) return true;
        if (!screenshotName.empty() && s_.director().getTime() - start >= screenshotAfter) {
            s_.screenshot(screenshotName);
            screenshotName.clear();
        }

        const cf::Rect box = r->boatHitBox->boundingBox();
        const Stone stones[2] = {look(r->stoneA), look(r->stoneB)};
        std::vector<Stone> threats, passing;
        for (int i = 0; i < 2; ++i) {
            const Stone& st = stones[i];
            if (!st.onRiver) continue;
            if (st.centre.x > box.getMaxX()) ahead[i] = true;
            if (ahead[i] && st.centre.x + kRectWidth < box.getMinX()) {
                ++stonesPassed;
                ahead[i] = false;
            }
            if (st.centre.x + kRectWidth < box.getMinX() - 5 || st.centre.x > box.getMaxX() + kLookAhead)
                continue;
            threats.push_back(st);
            if (st.centre.x < box.getMaxX() + kPassingNow) passing.push_back(st);
        }

        const bool moving = r->boatHitBox->getNumberOfRunningActions() > 0;
        const bool canTap = !moving && s_.director().getTime() - lastTap_ >= kTapSpacing;
        // With nothing coming the child paddles back to the middle of the river, where it started.
        const float home = Phase13_Boat_rides::kBoatStart.y;
        const float height = r->boat->getPositionY();
        if (threats.empty() && canTap && std::fabs(height - home) > 1) {
            tapArrow(height < home ? +1 : -1);
            continue;
        }
        if (!threats.empty() && canTap) {
            bool inTheWay = false;
            for (const Stone& st : threats)
                if (box.getMinY() - 2 <= st.centre.y + kRectHeight && st.centre.y <= box.getMaxY() + 2)
                    inTheWay = true;
            if (inTheWay) {
                // The nearest height clear of every stone ahead, reached without crossing one passing now.
                const float h = r->boat->getPositionY();
                auto clear = [&](float height, const std::vector<Stone>& of) {
                    for (const Stone& st : of)
                        if (bandMeets(height, st.centre.y)) return false;
                    return true;
                };
                int best = 0;
                for (int k = 1; k <= 16 && best == 0; ++k) {
                    for (int dir : {+1, -1}) {
                        const float target = h + static_cast<float>(dir * k) * kStep;
                        if (target < kLowest - 0.5f || target > kHighest + 0.5f) continue;
                        bool way = true;
                        for (int j = 1; j < k; ++j)
                            way = way && clear(h + static_cast<float>(dir * j) * kStep, passing);
                        if (way && clear(target, threats)) {
                            best = dir;
                            break;
                        }
                    }
                }
                if (best != 0) {
                    tapArrow(best);
                    continue;
                }
            }
        }
        s_.driver().step();
    }
    return false;
}

bool BoatChild::steerIntoAStone(double maxSeconds) {
    Phase13_Boat_rides* r = ride();
    if (!r) return false;
    const double until = s_.director().getTime() + maxSeconds;
    while (s_.director().getTime() < until) {
        if (ride() != r) return false;
        if (r->failPopup && r->failPopup->isVisible() && r->failPopup->getScale() >= 1) return true;
        const cf::Rect box = r->boatHitBox->boundingBox();
        // The nearest stone still coming.
        const Stone* next = nullptr;
        const Stone stones[2] = {look(r->stoneA), look(r->stoneB)};
        for (const Stone& st : stones)
            if (st.onRiver && st.centre.x + kRectWidth >= box.getMinX() &&
                (!next || st.centre.x < next->centre.x))
                next = &st;
        const bool moving = r->boatHitBox->getNumberOfRunningActions() > 0;
        if (next && r->crashChecksOff == 0 && !moving && s_.director().getTime() - lastTap_ >= kTapSpacing) {
            // Put the middle of the boat's box on the middle of the stone's rectangle.
            const float h = r->boat->getPositionY();
            const float boxAbove = box.getMidY() - h;
            const float wanted = next->centre.y + kRectHeight / 2 - boxAbove;
            const float diff = wanted - h;
            const int dir = diff > kStep / 2 ? +1 : (diff < -kStep / 2 ? -1 : 0);
            if (dir != 0 && h + static_cast<float>(dir) * kStep >= kLowest - 0.5f &&
                h + static_cast<float>(dir) * kStep <= kHighest + 0.5f) {
                tapArrow(dir);
                continue;
            }
        }
        s_.driver().step();
    }
    return false;
}

}  // namespace levels_test
