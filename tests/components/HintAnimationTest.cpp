// Hints: the hand's delayed one-way slide and its hiding, blinking, the ring restart and the crossed ring
// pairs.
#include <gtest/gtest.h>

#include "game/components/HintAnimation.h"
#include "runtime/scene/Sprite.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::PlainLevel;

namespace {

// Puts the hints into a plain level at z-order 2000. They need a running scene, or the driver's
// steps would not advance their actions.
HintAnimation* addHints(ComponentSession& s) {
    PlainLevel* level = s.enter<PlainLevel>();
    HintAnimation* hints = HintAnimation::create();
    level->addChild(hints, 2000);
    return hints;
}

// True for a sprite put away by a hide call: transparent, without actions and at (10000, 100000).
// That place differs from the starting one at (1000000, 1000000), so a sprite that was never shown
// does not pass.
bool parked(cf::Sprite* sprite) {
    return sprite->getOpacity() == 0 && sprite->getNumberOfRunningActions() == 0 &&
           sprite->getPosition() == cf::Vec2(10000, 100000);
}

}  // namespace

TEST(HintAnimation, SpritesStartTransparentOffScreen) {
    ComponentSession s("hint-start");
    HintAnimation* hints = addHints(s);
    for (cf::Sprite* sprite : {hints->hand, hints->ring0, hints->ring1, hints->ring2}) {
        EXPECT_EQ(sprite->getOpacity(), 0);
        EXPECT_EQ(sprite->getPosition(), cf::Vec2(1000000, 1000000));
        EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    }
}

TEST(HintAnimation, OneWayHandShowsAfterItsDelayAndSlides) {
    ComponentSession s("hint-oneway");
    HintAnimation* hints = addHints(s);
    // A leftover rotation that the hint has to reset to 0.
    hints->hand->setRotation(30);
    hints->OneWayHintAnimation(1.0f, 100, 200, 400, 200, 2, 1);
    EXPECT_FLOAT_EQ(hints->hand->getRotation(), 0);
    // The hand is placed 50 to the right of the given start, at 100 + 50.
    EXPECT_EQ(hints->hand->getPosition(), cf::Vec2(150, 200));
    s.driver().wait(0.9);
    // 0.9 s in, just before the delay of 1 s is over.
    EXPECT_EQ(hints->hand->getOpacity(), 0);
    s.driver().wait(0.6);  // half way along the first slide
    EXPECT_EQ(hints->hand->getOpacity(), 255);
    EXPECT_TRUE(hints->hand->isVisible());
    // 1.5 s in, half of the 1 s slide is done. Both ends are moved by 50, so it runs from 150 to
    // 450 with its middle at 300.
    EXPECT_NEAR(hints->hand->getPositionX(), 300, 3);
    s.driver().wait(0.6);  // back at the start, waiting hidden
    EXPECT_FALSE(hints->hand->isVisible());
    EXPECT_EQ(hints->hand->getPosition(), cf::Vec2(150, 200));
    // About 4.1 s after the start, enough for the delay and both passes.
    s.driver().wait(2.0);  // both passes done: the hand ends shown at the start
    EXPECT_TRUE(hints->hand->isVisible());
    EXPECT_EQ(hints->hand->getPosition(), cf::Vec2(150, 200));
    EXPECT_EQ(hints->hand->getNumberOfRunningActions(), 0u);
}

TEST(HintAnimation, HideHintDuringTheDelayKeepsTheHandInvisible) {
    ComponentSession s("hint-hide");
    HintAnimation* hints = addHints(s);
    hints->OneWayHintAnimation(1.0f, 100, 200, 400, 200, 3, 1);
    // Half of the delay: the show is still pending and has to be cancelled, not merely covered up.
    s.driver().wait(0.5);
    hints->HideHint();
    EXPECT_TRUE(parked(hints->hand));
    // Long past the moment at which the hand would have appeared.
    s.driver().wait(3.0);
    EXPECT_TRUE(parked(hints->hand));
}

TEST(HintAnimation, DelayedBlinkStaysAtScaleZeroUntilItsDelay) {
    ComponentSession s("hint-blink");
    HintAnimation* hints = addHints(s);
    hints->BlinkHint({300, 300}, 1.0f);
    s.driver().wait(0.7);
    // Scale 0 is what hides the hand during the delay, since its opacity is already changing.
    EXPECT_FLOAT_EQ(hints->hand->getScale(), 0);
    EXPECT_GT(hints->hand->getOpacity(), 0);  // blinking already, unseen
    // 1.1 s in, just past the delay.
    s.driver().wait(0.4);
    EXPECT_FLOAT_EQ(hints->hand->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(hints->hand->getScaleY(), 1.0f);
    // Hidden while still at scale 0, a later blink is not left invisible.
    hints->BlinkHint({300, 300}, 5.0f);
    hints->HideHint();
    // Without a delay there is nothing that would bring the scale back later, so this call itself
    // has to undo the 0 left by the hidden blink.
    hints->BlinkHint({200, 200});
    s.driver().wait(0.5);
    EXPECT_FLOAT_EQ(hints->hand->getScale(), 1.0f);
    EXPECT_EQ(hints->hand->getOpacity(), 255);
}

TEST(HintAnimation, RingPulsesAndRestartsFromScaleZero) {
    ComponentSession s("hint-ring");
    HintAnimation* hints = addHints(s);
    hints->RoundHint1({300, 300}, 0.5f);
    EXPECT_EQ(hints->ring1->getZOrder(), 100000);
    s.driver().wait(0.4);
    // 0.4 s in, the delay of 0.5 s is still running; the next check at 0.7 s is past it.
    EXPECT_EQ(hints->ring1->getOpacity(), 0);
    s.driver().wait(0.3);
    EXPECT_EQ(hints->ring1->getOpacity(), 255);
    // Starting values outside the pulse's range, so the first sample replaces both.
    float low = 10, high = 0;
    // Two seconds sampled at every step. The lowest value of 0.3 also shows that the first growth
    // from 0 is over and that the pulse does not return to 0.
    for (int i = 0; i < 120; ++i) {
        s.driver().step();
        low = std::min(low, hints->ring1->getScale());
        high = std::max(high, hints->ring1->getScale());
    }
    EXPECT_NEAR(low, 0.3f, 0.02f);
    EXPECT_NEAR(high, 0.8f, 0.02f);

    hints->RoundHint1({600, 500}, 0.5f);
    // A second call while the ring is pulsing takes effect at once, before any step.
    EXPECT_FLOAT_EQ(hints->ring1->getScale(), 0);
    EXPECT_EQ(hints->ring1->getPosition(), cf::Vec2(600, 500));
    s.driver().step();
    // The old pulse stays at 0.3 or above, so a value this small shows that it no longer drives
    // the ring.
    EXPECT_LT(hints->ring1->getScale(), 0.05f);
}

TEST(HintAnimation, RingHidesCrossTheirNumbers) {
    // Each row shows one ring, calls one hide method and says whether that ring should be gone.
    // HideRoundHint2 puts away ring1 and HideRoundHint1 puts away ring2; the last two rows pin
    // down that the method with the ring's own number leaves it running. Only ring0 is hidden by
    // its namesake.
    struct Case {
        void (HintAnimation::*show)(cf::Vec2, float);
        void (HintAnimation::*hide)();
        cf::Sprite* HintAnimation::*ring;
        bool hidden;
    } cases[] = {
        {&HintAnimation::RoundHint, &HintAnimation::HideRoundHint, &HintAnimation::ring0, true},
        {&HintAnimation::RoundHint1, &HintAnimation::HideRoundHint2, &HintAnimation::ring1, true},
        {&HintAnimation::RoundHint2, &HintAnimation::HideRoundHint1, &HintAnimation::ring2, true},
        {&HintAnimation::RoundHint1, &HintAnimation::HideRoundHint1, &HintAnimation::ring1, false},
        {&HintAnimation::RoundHint2, &HintAnimation::HideRoundHint2, &HintAnimation::ring2, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // A new game for each row, so no ring is left over from the row before.
        ComponentSession s("hint-cross");
        HintAnimation* hints = addHints(s);
        (hints->*c.show)({300, 300}, 0.2f);
        // Past the delay of 0.2 s, so the ring is showing when the hide method is called.
        s.driver().wait(0.5);
        (hints->*c.hide)();
        s.driver().wait(0.5);
        cf::Sprite* ring = hints->*c.ring;
        EXPECT_EQ(parked(ring), c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(ring->getOpacity(), 255);
            // Not just visible but still pulsing.
            EXPECT_GT(ring->getNumberOfRunningActions(), 0u);
        }
    }
}
