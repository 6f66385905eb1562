// The second half, steps 36-48: the bag of marshmallows, roasting them one at a time, feeding the children,
// the bucket of water over the fire and the completion.
#include "game/components/HintAnimation.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/Phase8_nightParty.h"
#include "game/levels/Phase8_nightPartyParts.h"
#include "game/menus/QimMultiLanguageString.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;
using namespace night_parts;

namespace {

// Drives the bag, the roasting, the feeding and the pouring as steps counted in stepNo. For the
// stick and the bucket, a touch turns an even step into the odd one after it, moves drag the
// sprites during the odd step, and a release puts them back or, for a burnt marshmallow, moves on.
// Roasting is shared between touches and time: dragStick starts progress_meth, that tick fills
// three timers, and the drag and the release judge the marshmallow by them. eat_food and discard
// both advance stepNo, and after the fourth marshmallow endOfRoasting brings out the bucket for
// pourBucket.
constexpr int kTrack = 1;
// The stick is kept one above the marshmallow both while dragged (20 over 19) and at rest (2 over
// 1), so the tip keeps its place behind the stick.
constexpr int kStickDragZ = 20;
constexpr int kTipDragZ = 19;
constexpr int kStickZ = 2;
constexpr int kTipZ = 1;
/// The roast tick's period and its step.
constexpr float kRoastTick = 0.1f;
constexpr float kRoastStep = 5;
/// The stick hangs left of and above the finger; the marshmallow rides on its tip.
constexpr cf::Vec2 kStickOffset{-90, 60};
constexpr cf::Vec2 kTipOffset{-117, 93};
/// The bucket hangs above the finger, its water a little further up.
constexpr float kBucketLift = 60;
constexpr cf::Vec2 kWaterOffset{5, 110};
/// Where the completion burst is asked for (it falls from its own place).
constexpr cf::Vec2 kCompletionAt{745, 195};

cf::Vec2 at(cf::Vec2 p) {
    return designPoint(p.x, p.y);
}

/// Marker m (0-3) stands above this child.
constexpr Phase8_nightParty::Kid kMarkerKids[4] = {Phase8_nightParty::kGirl2, Phase8_nightParty::kBoy2,
                                                   Phase8_nightParty::kGirl1, Phase8_nightParty::kBoy1};
using Routine = void (Phase8_nightParty::*)();
// eat_food indexes this table, kHappyRoutines and kids with the same Kid value, so the entries
// must keep the order of those values. kMarkerKids makes the translation first: marker 0 gives
// kGirl2, and that index has to lead to the girl2 routines.
constexpr Routine kIdleRoutines[4] = {
    &Phase8_nightParty::rand_animation_char_boy1, &Phase8_nightParty::rand_animation_char_boy2,
    &Phase8_nightParty::rand_animation_char_girl1, &Phase8_nightParty::rand_animation_char_girl2};
constexpr Routine kHappyRoutines[4] = {
    &Phase8_nightParty::anim_Happy_char_boy1, &Phase8_nightParty::anim_Happy_char_boy2,
    &Phase8_nightParty::anim_Happy_char_girl1, &Phase8_nightParty::anim_Happy_char_girl2};

}  // namespace

// Timers are numbered from 1 here but stored from 0, so roastPercent(2) reads roastTimers[1]; 0 is
// not a valid argument.
float Phase8_nightParty::roastPercent(int timer) const {
    return roastTimers[timer - 1]->getPercentage();
}

// True for a marshmallow let go after it turned ready and before it burnt. The timers alone are
// not enough: after a feeding they keep their last values, say 40 and 0, until the next takeStick,
// and roasting, which eat_food sets to 0, stops those from counting as ready.
bool Phase8_nightParty::readyOnStick() const {
    return roastPercent(2) >= 2 && roastPercent(3) <= 2 && roasting == 1;
}

void Phase8_nightParty::setRoastBarOpacity(uint8_t opacity) {
    roastBarFrame->setOpacity(opacity);
    for (cf::Sprite* part : roastBarParts) part->setOpacity(opacity);
    for (cf::ProgressTimer* timer : roastTimers) timer->setOpacity(opacity);
}

void Phase8_nightParty::resetRoastTimers() {
    for (cf::ProgressTimer* timer : roastTimers) timer->setPercentage(0);
}

void Phase8_nightParty::clearLabel() {
    statusLabel->setOpacity(0);
    statusLabel->setString("");
}

// ---- touches

void Phase8_nightParty::beganFeast(cf::Vec2 p) {
    (void)p;
    if (stepNo == kOpenBagStep) {
        if (inside(bag)) emptyBag();
    } else if (stepNo >= kFirstStickStep && stepNo < kBucketStep && stepNo % 2 == 0) {
        if (inside(roastStick)) takeStick();
    } else if (stepNo == kBucketStep) {
        if (!inside(bucketFront)) return;
        // pitArea served as the fire's area during the roasting; now it becomes the target that
        // movedFeast tests the bucket against.
        pitArea->setPosition(at(kPourSpot));
        playEffect("tap button.mp3");
        hintLayer->RoundHint(kPourSpot, 0.1f);
        stepNo = kBucketStep + 1;
        // Front, back and water are three sprites that make up one bucket, so whatever is done to
        // one on press, drag and return is done to all three.
        press(bucketFront);
        press(bucketBack);
        press(bucketWater);
    }
}

void Phase8_nightParty::movedFeast(cf::Vec2 p) {
    const float fx = factorX(), fy = factorY();
    // The target is dropMarker, which rubFireSticks laid flat over the top of the bag when the
    // fire started.
    if (stepNo == kBagStep) {
        // A swipe across the top of the bag opens it; a tap alone does not.
        if (!inside(dropMarker)) return;
        stepNo = kOpenBagStep;
        popAt(kBagTop, 0.2f);
        bag->setTexture("p8_packet_open.png");
        hintLayer->HideHint();
        bag->runAction(cf::RepeatForever::create(pulse(uniformScale())));
    } else if (stepNo > kFirstStickStep && stepNo < kBucketStep && stepNo % 2 == 1) {
        dragStick(p);
    } else if (stepNo == kBucketStep + 1) {
        hidePanel();
        bucketFront->setPosition(p.x, p.y + kBucketLift * fy);
        bucketBack->setPosition(p.x, p.y + kBucketLift * fy);
        bucketWater->setPosition(p.x + kWaterOffset.x * fx, p.y + kWaterOffset.y * fy);
        // pourBucket sets stepNo to kPouredStep, so later moves and the release of this same touch
        // match no branch and cannot pull the bucket out of its animation.
        if (touches(bucketFront, pitArea)) pourBucket();
    }
}

// Acts on held steps only. A drag that reached its goal has already changed stepNo, so its release
// does nothing here.
void Phase8_nightParty::endedFeast() {
    if (stepNo > kFirstStickStep && stepNo < kBucketStep && stepNo % 2 == 1) {
        releaseStick();
    } else if (stepNo == kBucketStep + 1) {
        stepNo = kBucketStep;
        returnHome(bucketFront, kBucketHome);
        returnHome(bucketBack, kBucketHome);
        returnHome(bucketWater, kBucketWaterHome);
        hintLayer->HideRoundHint();
    }
}

// ---- the bag

void Phase8_nightParty::emptyBag() {
    const float s = uniformScale();
    // Ends the endless pulse started in movedFeast, which would otherwise work against the closing
    // scale to 0.
    bag->stopAllActions();
    playEffect("tap button.mp3");
    playSoundAction("marshmallow out of bag.mp3", 0.3f);
    stepNo = kFirstStickStep;
    // Touches stay off while the scene plays: the bag is gone at 4.1 s (0.5 + 3.4 + 0.2) and the
    // stick is fully visible at 4.2 s. check_touch_onoff is due at 4.5 s, so if one of these times
    // grows, that delay has to grow too.
    setTouchEnabled(false);
    scheduleOnce(&Phase8_nightParty::check_touch_onoff, 4.5f);
    bag->runAction(cf::Sequence::create(
        cf::Spawn::create(cf::MoveTo::create(0.5f, designPoint(900, 320)), cf::RotateTo::create(0.5f, -45)),
        cf::DelayTime::create(3.4f), cf::ScaleTo::create(0.2f, 0)));
    roastStick->runAction(cf::Sequence::create(cf::DelayTime::create(4.0f), cf::FadeTo::create(0.2f, 255),
                                               cf::Repeat::create(pulse(s), kStickPulse)));
    // Marshmallow i starts at 0.1 + 0.6 * (i + 1) s and travels for 0.3 + 0.5 s: the first starts
    // at 0.7 s, while i = 3 starts at 2.5 s and lands at 3.3 s, before the bag shrinks.
    for (int i = 0; i < kMarshmallowCount; ++i) {
        homePoints[i] = kLandingPoints[i];
        // They pop out of the bag 0.6 s apart and bounce to their places.
        marshmallows[i]->runAction(cf::Sequence::create(
            cf::DelayTime::create(0.1f), cf::DelayTime::create(0.6f * static_cast<float>(i + 1)),
            cf::Spawn::create(cf::EaseBounceOut::create(cf::MoveTo::create(0.3f, designPoint(812, 353))),
                              cf::ScaleTo::create(0.1f, 0.4f * s)),
            cf::Spawn::create(cf::EaseBounceOut::create(cf::MoveTo::create(0.5f, at(kLandingPoints[i]))),
                              cf::ScaleTo::create(0.5f, s))));
    }
    popAt({745, 195}, 4.3f);
    voice(18, 4.5f);
}

// ---- the roasting stick

void Phase8_nightParty::takeStick() {
    // Kept from before the increment, because k and the first-stick test below need the old step:
    // a tap at kFirstStickStep + 4 gives k = 2, the third marshmallow.
    const int32_t tapped = stepNo;
    const int k = (tapped - kFirstStickStep) / 2;  // 0-3
    playEffect("tap button.mp3");
    ++stepNo;
    if (discarding) {
        // The stick was taken while the burnt one was still falling: it is gone, the tip is empty.
        discarding = false;
        // Stopping the actions also drops the queued return to the tip and the callback that
        // clears discarding, so the flag, the opacity and the position are all set by hand.
        roastMarshmallow->stopAllActions();
        roastMarshmallow->setOpacity(0);
        roastMarshmallow->setPosition(at(kStickTipHome));
    }
    press(roastStick);
    press(roastMarshmallow);
    // The hint depends on what the tip holds: a ready marshmallow points to a random child, one
    // that is not ready to the fire, and an empty tip to the next marshmallow on the ground.
    if (readyOnStick()) {
        hintLayer->RoundHint(kKidMarkerPoints[randomValue() & 3u], 0.1f);
    } else if (roastMarshmallow->getOpacity() == 255) {
        hintLayer->RoundHint(kFire, 0.1f);
    } else {
        // The timers still show the last eaten or burnt marshmallow; they are cleared here, when
        // the stick goes out for a new one.
        if (tapped != kFirstStickStep) resetRoastTimers();
        hintLayer->RoundHint(kLandingPoints[k], 0.1f);
    }
    pitArea->setPosition(at(kFire));
    pitArea->setScaleY(1.2f * factorY());
}

// Runs on each move while the stick is held, in a fixed order: follow the finger, pick up, start
// the roast, judge. An empty tip leaves before the fire is tested, so the tick cannot start
// without a marshmallow.
void Phase8_nightParty::dragStick(cf::Vec2 p) {
    const float fx = factorX(), fy = factorY();
    // takeStick has already added 1 to the step, so it is taken off again: kFirstStickStep + 3
    // gives k = 1.
    const int k = (stepNo - kFirstStickStep - 1) / 2;  // 0-3
    hidePanel();
    roastStick->setZOrder(kStickDragZ);
    roastMarshmallow->setZOrder(kTipDragZ);
    roastStick->setPosition(p.x + kStickOffset.x * fx, p.y + kStickOffset.y * fy);
    roastMarshmallow->setPosition(p.x + kTipOffset.x * fx, p.y + kTipOffset.y * fy);

    // Picking up: the marshmallow seems to jump onto the stick's tip.
    cf::Sprite* marshmallow = marshmallows[k];
    if (touches(roastMarshmallow, marshmallow)) {
        showPanel();
        // Both opacities are tested so that the sound and the particles come once; further moves
        // over the same spot find the tip already filled.
        if (roastMarshmallow->getOpacity() == 0 && marshmallow->getOpacity() == 255) {
            playEffect("marshmallow put in stick.mp3");
            if (ParticleSetup* particles = particleLayer())
                particles->ResetParticle(false, roastMarshmallow->getPosition(), 0.1f);
        }
        hintLayer->HideRoundHint();
        hintLayer->RoundHint(kFire, 0.1f);
        roastStick->setTexture("p8_stick_break.png");
        marshmallow->setOpacity(0);
        roastMarshmallow->setOpacity(255);
        // The bar appears with the first pick-up and then stays until endOfRoasting hides it.
        if (stepNo == kFirstStickStep + 1) setRoastBarOpacity(255);
    }
    if (roastMarshmallow->getOpacity() != 255) return;

    // roasting marks the crossing of the fire's edge. At 0, the first move over the fire starts
    // the tick; at 1, moves inside are ignored and a move outside goes on to the judging below.
    const bool overFire = touches(roastMarshmallow, pitArea);
    if (overFire && roasting == 0) {
        roasting = 1;
        schedule(&Phase8_nightParty::progress_meth, kRoastTick);
        return;
    }
    if (overFire || roasting != 1) return;

    // Pulled out of the fire: judge the marshmallow.
    unschedule(&Phase8_nightParty::progress_meth);
    statusLabel->runAction(cf::FadeTo::create(0.1f, 0));
    statusLabel->setString("");
    const float t2 = roastPercent(2), t3 = roastPercent(3);
    // The first marshmallow is judged more strictly: with t3 at 5 it falls off as soon as it
    // leaves the fire, while a later one at 5 or 10 stays on the tip until the finger lifts.
    const bool burnt = stepNo == kFirstStickStep + 1 ? t3 >= 2 : t3 > 10;
    if (t2 <= 1) {
        // Raw: it can go back over the fire and starts again.
        resetRoastTimers();
        hintLayer->HideRoundHint();
        roasting = 0;
        showPanel();
        clearLabel();
    } else if (t2 >= 2 && t3 <= 2) {
        // roasting stays 1 and the tick is stopped, so each further move tries the children again,
        // and a ready marshmallow carried back over the fire does not roast on.
        eat_food();
    } else if (burnt) {
        roasting = 0;
        hintLayer->HideRoundHint();
        showPanel();
        clearLabel();
        // discard sets stepNo, so the test for the bucket step has to come after it.
        discard(stepNo + 1);
        if (stepNo == kBucketStep) endOfRoasting(0, false);
    }
    // Otherwise (a later marshmallow just burnt) the release decides.
}

void Phase8_nightParty::releaseStick() {
    roastStick->setZOrder(kStickZ);
    roastMarshmallow->setZOrder(kTipZ);
    hintLayer->HideRoundHint();
    clearLabel();
    const float t2 = roastPercent(2), t3 = roastPercent(3);
    // t3 grows in fives, so below 2 means it is still 0 and nothing has burnt.
    if (t3 < 2) {
        --stepNo;
        unschedule(&Phase8_nightParty::progress_meth);
        // A ready marshmallow stays ready on the stick (roasting still 1, the timers frozen); any other
        // starts again.
        if (t2 <= 2) {
            // With t2 at 0 the progress is lost, even if t1 had reached 60; with t2 at 40 it is
            // kept and readyOnStick finds it at the next touch. The marshmallow stays on the tip
            // in both cases, as its opacity is not changed.
            resetRoastTimers();
            roasting = 0;
        }
        statusLabel->setOpacity(0);
        returnHome(roastStick, kStickHome);
        returnHome(roastMarshmallow, kStickTipHome);
        return;
    }
    // Burnt: it falls off and counts as done.
    roasting = 0;
    unschedule(&Phase8_nightParty::progress_meth);
    statusLabel->runAction(cf::FadeTo::create(0.1f, 0));
    statusLabel->setString("");
    discard(stepNo + 1);
    cf::Log::debug(cf::format("%d______ok", stepNo));
    if (stepNo == kBucketStep) endOfRoasting(0, false);
}

// Each tick moves one stage of the roast on by 5. Counted from empty timers, tick 19 fills t1 and
// shows the ready marshmallow, tick 39 gives t3 its first 5 and shows the burnt one, and tick 59
// drops it: about 1.9, 3.9 and 5.9 s over the fire.
void Phase8_nightParty::progress_meth() {
    hintLayer->HideRoundHint();
    cf::ProgressTimer* t1 = roastTimers[0];
    cf::ProgressTimer* t2 = roastTimers[1];
    cf::ProgressTimer* t3 = roastTimers[2];
    // t1 is raised even when full, and the chain relies on it staying at 100; were it to go past,
    // the test for 100 would fail and t2 would stop at 5.
    t1->setPercentage(t1->getPercentage() + kRoastStep);
    auto showLabel = [this] { statusLabel->runAction(cf::FadeTo::create(0.1f, 255)); };

    // The tests go from the last timer back to the first, because full timers stay full: with t1
    // and t2 both at 100, asking t1 first would report ready again. Comparing with == works since
    // multiples of 5 are exact in a float.
    if (t3->getPercentage() == 100) {
        // Burnt right through over the fire: it falls off by itself.
        roasting = 0;
        hintLayer->HideRoundHint();
        // The finger may still be down here. The new step is even, so its later moves and its
        // release are ignored until the stick is touched again.
        discard(stepNo + 1);
        clearLabel();
        if (stepNo == kBucketStep) endOfRoasting(0.1f, true);
        unschedule(&Phase8_nightParty::progress_meth);
    } else if (t3->getPercentage() == 10) {
        roasting = 0;
        showLabel();
        // This branch has to add the step itself, or t3 would stand at 10 and never reach 100.
        t3->setPercentage(t3->getPercentage() + kRoastStep);
    } else if (t2->getPercentage() == 100) {
        showLabel();
        roastMarshmallow->setTexture("p8_burned.png");
        statusLabel->setString(QimMultiLanguageString("Burned"));
        t3->setPercentage(t3->getPercentage() + kRoastStep);
        if (t3->getPercentage() == 5) voice(17, 0.1f);
    } else if (t2->getPercentage() == 50) {
        showLabel();
        t2->setPercentage(t2->getPercentage() + kRoastStep);
    } else if (t1->getPercentage() == 100) {
        showLabel();
        statusLabel->setString(QimMultiLanguageString("Ready"));
        t2->setPercentage(t2->getPercentage() + kRoastStep);
        if (t2->getPercentage() == 5) voice(20, 0.1f);
        roastMarshmallow->setTexture("p8_ready.png");
    } else if (t1->getPercentage() == 5) {
        statusLabel->setString(QimMultiLanguageString("Hold it"));
        showLabel();
        t1->setPercentage(t1->getPercentage() + kRoastStep);
        voice(19, 0.1f);
    }
}

// Callers pass stepNo + 1, which turns the held odd step into the next even one and so ends the
// drag.
void Phase8_nightParty::discard(int32_t nextStep) {
    const float s = uniformScale();
    discarding = true;
    // Two sequences run on the marshmallow side by side. The fall and fade take 0.4 + 0.1 s, and
    // the second one waits those 0.5 s before it brings the invisible sprite back to the tip, so
    // the two times must be changed together.
    roastMarshmallow->runAction(cf::Sequence::create(
        cf::MoveTo::create(0.4f, {roastMarshmallow->getPositionX(), -100 * factorY()}),
        cf::FadeTo::create(0.1f, 0), cf::CallFunc::create([this] { discarding = false; })));
    roastMarshmallow->setTexture("p8_marshmallow.png");
    roastStick->setTexture("p8_stick_full.png");
    stepNo = nextStep;
    returnHome(roastStick, kStickHome);
    roastMarshmallow->runAction(cf::Sequence::create(cf::DelayTime::create(0.5f),
                                                     cf::MoveTo::create(0.2f, at(kStickTipHome)),
                                                     cf::Repeat::create(pulse(s), kLongPulse)));
}

// Does nothing when no marker is touched, which lets dragStick call it on each move. If several
// are touched, the lowest marker number wins.
void Phase8_nightParty::eat_food() {
    const float s = uniformScale();
    for (int m = 0; m < 4; ++m) {
        cf::Sprite* marker = kidMarkers[m];
        if (!touches(roastMarshmallow, marker)) continue;
        const Kid kid = kMarkerKids[m];
        hintLayer->HideRoundHint();
        showPanel();
        unschedule(&Phase8_nightParty::progress_meth);

        // This leaves the sprite at scale 0 and invisible after 0.5 s. The second sequence below
        // then moves it home, and its pulse brings the scale back to s, ready for the next
        // pick-up.
        roastMarshmallow->runAction(cf::Sequence::create(cf::MoveTo::create(0.2f, marker->getPosition()),
                                                         cf::ScaleTo::create(0.2f, 0),
                                                         cf::FadeTo::create(0.1f, 0)));
        roastStick->setTexture("p8_stick_full.png");
        roastMarshmallow->setTexture("p8_marshmallow.png");
        roastStick->runAction(cf::Sequence::create(cf::DelayTime::create(2.0f),
                                                   cf::MoveTo::create(0.2f, at(kStickHome)),
                                                   cf::Repeat::create(pulse(s), kLongPulse)));
        roastMarshmallow->runAction(cf::Sequence::create(cf::DelayTime::create(0.5f),
                                                         cf::MoveTo::create(0.2f, at(kStickTipHome)),
                                                         cf::Repeat::create(pulse(s), kLongPulse)));

        // The step becomes even, so the release of this touch does not send the stick home; its
        // own sequence does that after 2 s.
        ++stepNo;
        if (stepNo == kBucketStep) endOfRoasting(kid == kGirl2 ? 1.0f : 2.0f, true);

        roasting = 0;
        // The idle routine is taken off the schedule so that it cannot break into the eating loop
        // before the happy routine starts 2 s later.
        unschedule(kIdleRoutines[kid]);
        playEffect("eating.mp3");
        if (ParticleSetup* particles = particleLayer())
            particles->ResetParticle(false, marker->getPosition(), 1.5f);
        kids[kid]->clearTracks();
        kids[kid]->addAnimation(kTrack, "Eat", true);
        happyPending = 1;
        scheduleOnce(kHappyRoutines[kid], 2.0f);
        return;
    }
}

// A marshmallow judged burnt on leaving the fire or on release removes the stick at once; one
// burnt through over the fire lets it fade after 0.1 s, and a feeding after 1 or 2 s.
void Phase8_nightParty::endOfRoasting(float stickDelay, bool fade) {
    bucketFront->setOpacity(255);
    bucketBack->setOpacity(255);
    bucketWater->setOpacity(255);
    if (fade)
        roastStick->runAction(
            cf::Sequence::create(cf::DelayTime::create(stickDelay), cf::FadeTo::create(0.2f, 0)));
    else
        roastStick->setOpacity(0);
    setRoastBarOpacity(0);
    playEffect("let's put some water to stop the fire .mp3");
}

// ---- the bucket and the end

void Phase8_nightParty::pourBucket() {
    const float fx = factorX(), fy = factorY();
    showPanel();
    hintLayer->HideRoundHint();
    // Set before the animations start, so that endedFeast no longer sees a held bucket and does
    // not send it home.
    stepNo = kPouredStep;
    for (cf::Sprite* part : {bucketFront, bucketBack})
        part->runAction(cf::Sequence::create(cf::MoveTo::create(0.5f, designPoint(675, 445)),
                                             cf::RotateTo::create(0.5f, -45), cf::DelayTime::create(3.0f),
                                             cf::FadeTo::create(0.2f, 0)));
    // The water's run ends 2.5 s after the drop with the completion.
    bucketWater->runAction(cf::Sequence::create(
        cf::MoveTo::create(0.5f, designPoint(680, 490)),
        cf::Spawn::create(cf::RotateTo::create(0.2f, -15), cf::MoveTo::create(0.5f, designPoint(650, 460))),
        cf::DelayTime::create(1.0f), cf::FadeTo::create(0.5f, 0),
        cf::CallFunc::create(this, &Phase8_nightParty::check_touch_onoff)));
    waterSpray->resetSystem();
    waterSpray->runAction(
        cf::Sequence::create(cf::DelayTime::create(0.5f), cf::ScaleTo::create(0.3f, 1.2f * fx, 0.8f * fy)));
    runAction(cf::Sequence::create(cf::DelayTime::create(0.5f),
                                   SoundAction::create("water pouring on fire.mp3", 2.0f)));
    // The flame is gone at 2.8 s (0.8 + 2.0) and the bucket at 4.2 s (0.5 + 0.5 + 3.0 + 0.2), so
    // both are still running when the water's callback comes.
    fireFlame->runAction(cf::Sequence::create(cf::DelayTime::create(0.8f), cf::ScaleTo::create(2.0f, 0)));
}

void Phase8_nightParty::complete() {
    waterSpray->stopSystem();
    smoke->resetSystem();
    // Without this the idle routine could replace the loop that girl1 is given below.
    unschedule(kIdleRoutines[kGirl1]);
    girl2->clearTracks();
    girl2->addAnimation(kTrack, "Ideal_Leftside", true);
    girl1->clearTracks();
    girl1->addAnimation(kTrack, "Ideal", true);
    girl2->clearTracks();
    girl2->setToSetupPose();
    girl2->addAnimation(kTrack, "Ideal_Leftside", true);
    // The burst after 1 s, the panel hidden, level 8 unlocked (never lowering the stored progress), touches
    // off, level selection 5 s later.
    completeLevel({5.0f, 1.0f});
}

// Without a particle layer the burst is left out.
void Phase8_nightParty::startCompletionBurst(float burstDelay) {
    if (ParticleSetup* particles = particleLayer())
        particles->ResetParticle(true, at(kCompletionAt), burstDelay);
}
