/*
 * Plays rounds of the shooting gallery through simulated touches, reading the dishes and the
 * crosshair from the running scene to decide where to point. Each pass of playRound checks whether
 * the round has ended, picks the nearest reachable dish, moves the held aiming finger and, when
 * the boxes overlap, taps with a second finger. The aiming finger's state outlives a single pass,
 * so both playRound and idleRound lift it themselves. Time limits are read from the director's
 * clock, which the loops move on by stepping the driver.
 */
#include "tests/levels/ShootingChild.h"

#include <cmath>
#include <limits>

#include "game/levels/Phase10_ShootView.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"

namespace levels_test {

namespace {

constexpr int kAimFinger = 1;
constexpr int kShootFinger = 2;
/// Outside the aiming band: shoots without moving the aim.
constexpr cf::Vec2 kShootPoint{160, 300};

// These limits, turned into finger positions by playRound, stay inside the aiming band: x 170
// needs the finger at 341 and x 850 needs it at 681.
bool onScreen(cf::Vec2 p) {
    return p.x > 170 && p.x < 850 && p.y > 380 && p.y < 690;
}

}  // namespace

int ShootingChild::brokenDishes(const Phase10_ShootView* round) {
    // Each broken dish leaves its crack burst in the round layer; the completion burst is the one more.
    int bursts = 0;
    for (cf::Node* child : round->getChildren())
        if (dynamic_cast<cf::ParticleSystem*>(child)) ++bursts;
    // With three hits the layer holds four particle systems and the result is 3.
    return bursts - 1;
}

// The first call puts the finger down and later ones drag it. An unchanged position sends no
// event.
void ShootingChild::aimFinger(cf::Vec2 p) {
    if (!fingerDown_) {
        s_.driver().down(kAimFinger, p.x, p.y);
        fingerDown_ = true;
    } else if (p.x != finger_.x || p.y != finger_.y) {
        s_.driver().move(kAimFinger, p.x, p.y);
    }
    finger_ = p;
}

void ShootingChild::liftFinger() {
    if (!fingerDown_) return;
    s_.driver().up(kAimFinger, finger_.x, finger_.y);
    fingerDown_ = false;
}

// The step keeps the shooting finger down for a frame. Its release is left for the caller's next
// step.
void ShootingChild::shoot() {
    s_.driver().down(kShootFinger, kShootPoint.x, kShootPoint.y);
    s_.driver().step();
    s_.driver().up(kShootFinger, kShootPoint.x, kShootPoint.y);
}

Phase10_ShootView* ShootingChild::waitForRound(const Phase10_ShootView* previous, double maxSeconds) {
    const double until = s_.director().getTime() + maxSeconds;
    while (s_.director().getTime() < until) {
        auto* round = s_.layer<Phase10_ShootView>();
        // While a transition runs there is an outgoing scene, and the round is not handed out yet.
        // A null `previous` accepts whichever round runs.
        if (round && round != previous && !s_.director().getOutgoingScene()) {
            s_.driver().wait(0.2);  // the fade has ended; input is on again
            return round;
        }
        s_.driver().step();
    }
    return nullptr;
}

int ShootingChild::playRound(double maxSeconds) {
    auto* round = s_.layer<Phase10_ShootView>();
    if (!round) return 0;
    const double start = s_.director().getTime();
    const double until = start + maxSeconds;
    // One second before zero, so the first shot need not wait for shotSpacing.
    double lastShot = -1;
    while (s_.director().getTime() < until) {
        if (s_.layer<Phase10_ShootView>() != round || !round->isTouchEnabled()) break;  // won
        if (round->failPopup && round->failPopup->getScale() > 0) break;                // lost
        if (!screenshotName.empty() && s_.director().getTime() - start >= screenshotAfter) {
            s_.screenshot(screenshotName);
            screenshotName.clear();
        }

        // The dish nearest to the crosshair among those the crosshair can reach.
        const cf::Vec2 sight = round->crosshair->getPosition();
        cf::Sprite* target = nullptr;
        float best = std::numeric_limits<float>::max();
        for (int i = 0; i < Phase10_ShootView::kDishCount; ++i) {
            for (cf::Sprite* dish : {round->leftDishes[i], round->rightDishes[i]}) {
                const cf::Vec2 p = dish->getPosition();
                if (!onScreen(p)) continue;
                const float d = p.distance(sight);
                // The strict comparison keeps the first of two equally near dishes: the lower
                // number, and left before right.
                if (d < best) {
                    best = d;
                    target = dish;
                }
            }
        }
        if (target) {
            const cf::Vec2 p = target->getPosition();
            // High finger: the crosshair snaps to y 605; low finger: to y 450. Its x is twice the finger's
            // offset from the gun.
            const float fingerX = (p.x + 512) / 2;
            // 527 lies about midway between the two heights. A dish at (700, 600) puts the finger
            // at (606, 720), and 2 * 606 - 512 is 700 again.
            aimFinger({fingerX, p.y >= 527 ? 720.0f : 60.0f});
            const double now = s_.director().getTime();
            if (round->crosshair->boundingBox().intersectsRect(target->boundingBox()) &&
                now - lastShot >= shotSpacing) {
                shoot();
                lastShot = now;
                // shoot() has already stepped the driver, so the step below is skipped.
                continue;
            }
        }
        s_.driver().step();
    }
    liftFinger();
    s_.driver().step();
    return brokenDishes(round);
}

void ShootingChild::idleRound(double maxSeconds) {
    liftFinger();
    const double until = s_.director().getTime() + maxSeconds;
    auto* round = s_.layer<Phase10_ShootView>();
    while (s_.director().getTime() < until && round && s_.layer<Phase10_ShootView>() == round) {
        // Waits for the popup at full size, while playRound stops as soon as it begins to grow.
        if (round->failPopup && round->failPopup->getScale() >= 1) return;
        s_.driver().step();
    }
}

}  // namespace levels_test
