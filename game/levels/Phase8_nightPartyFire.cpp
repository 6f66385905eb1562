// Building the fire, steps 0-35: branches onto the pile, the rake, branches into the pit, the stones, the
// zoom and the two fire sticks.
#include <algorithm>

#include "game/app/App.h"
#include "game/components/HintAnimation.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/Phase8_nightParty.h"
#include "game/levels/Phase8_nightPartyParts.h"
#include "runtime/action/Actions.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;
using namespace night_parts;

namespace {

// Moves stepNo through the building of the fire: an even step waits for a touch on the one item
// that is due, the touch makes the step odd, moves drag the item, and reaching the target makes
// the step even again. A release that still finds an odd step sends the item home and goes one
// step back. itemIndex, counted from 1, picks the due branch or stone and homePoints holds its way
// back; both are set anew after the pile and after the pit. dropMarker serves in turn as target,
// rake tip and rub counter, so each phase prepares it for the next.
constexpr int kDraggedZ = 100;
constexpr int kRakeDragZ = 50;
/// How far above the finger a dragged branch, stone or fire stick hangs (design units).
constexpr float kBranchLift = 50;
constexpr float kPitBranchLift = 30;
constexpr float kStoneLift = 50;
constexpr float kStickLift = 50;
/// The rake hangs this far right of and below the finger; its tip marker 100 further down.
constexpr float kRakeRight = 20;
constexpr float kRakeDown = 100;
constexpr float kRakeTipDown = 200;
/// Dug soil opacity per scraping move, and where the pit counts as dug.
constexpr int kDigPerMove = 2;
constexpr int kDugEnough = 224;
constexpr uint8_t kDugOpacity = 225;
/// The invisible rub counter: opacity per counted rub, and where the fire starts (the fifth rub).
constexpr int kRubCount = 48;
constexpr int kRubsEnough = 224;

cf::Vec2 at(cf::Vec2 p) {
    return designPoint(p.x, p.y);
}

bool isIn(int32_t step, int32_t first, int32_t last) {
    return step >= first && step <= last;
}

}  // namespace

void Phase8_nightParty::beganFire(cf::Vec2 p) {
    (void)p;
    const int32_t step = stepNo;
    if (isIn(step, 0, 8) && step % 2 == 0) {
        // itemIndex starts at 1, hence the - 1. Only the branch that is due reacts; touching
        // another one changes nothing.
        cf::Sprite* branch = branches[itemIndex - 1];
        if (!inside(branch)) return;
        playEffect("wood tap.mp3");
        // One tap in four speaks, and the second random bit chooses between voice 3 and voice 4.
        if ((randomValue() & 3u) == 2) voice(3 + static_cast<int>(randomValue() & 1u), 0.1f);
        ++stepNo;
        hintLayer->RoundHint(kPile, 0.1f);
        press(branch);
    } else if (step == kRakeStep) {
        if (!inside(rake)) return;
        stepNo = kRakeStep + 1;
        // Opens the gate for the scraping sound, so the first contact with the pit is heard at
        // once.
        rubReady = 1;
        playEffect("tap button.mp3");
        hintLayer->RoundHint(kPit, 0.1f);
        press(rake);
    } else if (isIn(step, kFirstPitStep, 20) && step % 2 == 0) {
        cf::Sprite* branch = branches[itemIndex - 1];
        if (!inside(branch)) return;
        playEffect("wood tap.mp3");
        ++stepNo;
        hintLayer->RoundHint(kPit, 0.1f);
        press(branch);
    } else if (isIn(step, kFirstStoneStep, 30) && step % 2 == 0) {
        cf::Sprite* stone = stones[itemIndex - 1];
        if (!inside(stone)) return;
        playEffect("stone tap.mp3");
        const cf::Vec2 slot = kRingSlots[itemIndex - 1];
        hintLayer->RoundHint(slot, 0.1f);
        // The marker moves to this stone's own slot, so movedFire accepts the stone there and not
        // at another gap in the ring.
        dropMarker->setPosition(at(slot));
        ++stepNo;
        press(stone);
    } else if (step == kFireStickStep) {
        if (!inside(fireSticks[0])) return;
        playEffect("wood tap.mp3");
        stepNo = kFireStickStep + 1;
        press(fireSticks[0]);
        hintLayer->RoundHint(kWoodSpot, 0.1f);
        dropMarker->setPosition(at(kWoodSpot));
    } else if (step == kRubStep) {
        if (!inside(fireSticks[1])) return;
        playEffect("wood tap.mp3");
        // A new grab opens the gate at once, so its first contact counts without waiting for the
        // timer of an earlier rub.
        rubReady = 1;
        stepNo = kRubStep + 1;
        press(fireSticks[1]);
        hintLayer->OneWayHintAnimation(0.1f, 530, 360, 540, 360, kHintRepeats, 1);
        dropMarker->setPosition(at(kRubSpot));
    }
}

void Phase8_nightParty::movedFire(cf::Vec2 p) {
    const float fx = factorX(), fy = factorY();
    const int32_t step = stepNo;
    if (isIn(step, 1, 9) && step % 2 == 1) {
        hidePanel();
        cf::Sprite* branch = branches[itemIndex - 1];
        branch->setPosition(p.x, p.y + kBranchLift * fy);
        branch->setZOrder(kDraggedZ);
        // On contact branchOnPile makes the step even, so the remaining moves of this touch no
        // longer drag the branch and its release does not send it back.
        if (touches(branch, dropMarker)) branchOnPile(itemIndex);
    } else if (step == kRakeStep + 1) {
        hidePanel();
        rake->setPosition(p.x + kRakeRight * fx, p.y - kRakeDown * fy);
        rake->setZOrder(kRakeDragZ);
        // The rake digs with its tip, a marker held below it.
        dropMarker->setPosition(p.x + kRakeRight * fx, p.y - kRakeTipDown * fy);
        if (!touches(dropMarker, pitArea)) {
            sandSpray->stopSystem();
            return;
        }
        // The gate limits the sound and the restart of the spray to about one in 0.5 s; the
        // digging below goes on with each move.
        if (rubReady == 1) {
            rubReady = 0;
            playEffect("leaf rake.mp3");
            sandSpray->setPosition(dropMarker->getPosition());
            sandSpray->resetSystem();
            scheduleOnce(&Phase8_nightParty::sound_stop_on_touch, 0.5f);
        }
        hintLayer->HideRoundHint();
        // The opacity is the digging progress: starting from 0, it takes 112 moves of 2 to reach
        // 224. The sum is made as an int and capped at 255, since a plain uint8_t would wrap round
        // to a small value.
        dugSoil->setOpacity(static_cast<uint8_t>(std::min(255, dugSoil->getOpacity() + kDigPerMove)));
        if (dugSoil->getOpacity() < kDugEnough) return;
        sandSpray->stopSystem();
        showPanel();
        setTouchEnabled(false);
        rake->runAction(cf::ScaleTo::create(0.1f, 0));
        dugSoil->setOpacity(kDugOpacity);
        // Leaving the held rake step also keeps endedFire from sending home the rake that is just
        // shrinking away.
        stepNo = kFirstPitStep;
        popAt(kPit, 0.2f);
        scheduleOnce(&Phase8_nightParty::check_touch_onoff, 0.2f);
        stones[0]->setZOrder(1);
        pulseAfter(branches[0], 0.2f);
        voice(6, 0.4f);
    } else if (isIn(step, 13, 21) && step % 2 == 1) {
        hidePanel();
        cf::Sprite* branch = branches[itemIndex - 1];
        branch->setPosition(p.x, p.y + kPitBranchLift * fy);
        branch->setZOrder(kDraggedZ);
        if (touches(branch, pitArea)) branchIntoPit(itemIndex);
    } else if (isIn(step, 23, 31) && step % 2 == 1) {
        hidePanel();
        cf::Sprite* stone = stones[itemIndex - 1];
        // The stone's lift uses the horizontal factor.
        stone->setPosition(p.x, p.y + kStoneLift * fx);
        stone->setZOrder(kDraggedZ);
        if (touches(stone, dropMarker)) stoneIntoRing(itemIndex);
    } else if (step == kFireStickStep + 1) {
        hidePanel();
        fireSticks[0]->setPosition(p.x, p.y + kStickLift * fy);
        if (touches(fireSticks[0], dropMarker)) fireStickOnWood();
    } else if (step == kRubStep + 1) {
        hidePanel();
        fireSticks[1]->setPosition(p.x, p.y + kStickLift * fy);
        // The second stick is tested against the first one lying on the wood, not against
        // dropMarker, which only keeps the count here.
        if (touches(fireSticks[1], fireSticks[0])) rubFireSticks();
    }
}

// Handles drags that did not reach their target. A successful drop has already made the step even,
// so none of these branches match it.
void Phase8_nightParty::endedFire() {
    const int32_t step = stepNo;
    if (isIn(step, 1, 9) && step % 2 == 1) {
        cf::Sprite* branch = branches[itemIndex - 1];
        branch->setZOrder(1);
        // homePoints follows the phase: at first the ground where the branches lay, then their
        // pile slots, then the places of the stones.
        returnHome(branch, homePoints[itemIndex - 1]);
        --stepNo;
        hintLayer->HideRoundHint();
    } else if (step == kRakeStep + 1) {
        rake->setZOrder(0);
        stepNo = kRakeStep;
        hintLayer->HideRoundHint();
        // The marker was carried along as the rake's tip, so it has to go back with the rake.
        dropMarker->setPosition(at(kRakeTipHome));
        returnHome(rake, kRakeHome);  // the dug soil keeps its opacity
    } else if (isIn(step, 13, 21) && step % 2 == 1) {
        cf::Sprite* branch = branches[itemIndex - 1];
        // The last branch rests at 0, below the others, just as branchOnPile laid it.
        branch->setZOrder(itemIndex == kBranchCount ? 0 : 1);
        returnHome(branch, homePoints[itemIndex - 1]);
        --stepNo;
        hintLayer->HideRoundHint();
    } else if (isIn(step, 23, 31) && step % 2 == 1) {
        cf::Sprite* stone = stones[itemIndex - 1];
        stone->setZOrder(1);
        returnHome(stone, homePoints[itemIndex - 1]);
        --stepNo;
        hintLayer->HideRoundHint();
    } else if (step == kFireStickStep + 1) {
        stepNo = kFireStickStep;
        returnHome(fireSticks[0], kFireStickHomes[0]);
        hintLayer->HideRoundHint();
    } else if (step == kRubStep + 1) {
        stepNo = kRubStep;
        returnHome(fireSticks[1], kFireStickHomes[1]);
        hintLayer->HideRoundHint();
        hintLayer->HideHint();  // the rub count stays
    }
}

// ---- drops

void Phase8_nightParty::branchOnPile(int i) {
    cf::Sprite* branch = branches[i - 1];
    showPanel();
    branch->setZOrder(i == kBranchCount ? 0 : 1);
    // Goes from odd to even: the first branch turns step 1 into 2, the fifth turns 9 into 10,
    // where the rake waits.
    ++stepNo;
    hintLayer->HideRoundHint();
    branch->runAction(cf::Spawn::create(cf::MoveTo::create(0.4f, at(kPileSlots[i - 1])),
                                        cf::RotateTo::create(0.4f, kPileAngles[i - 1])));
    playSoundAction("wood stick put tap.mp3", 0.3f);
    popAt(kPile, 1.0f);
    ++itemIndex;
    if (itemIndex <= kBranchCount) {
        pulseAfter(branches[itemIndex - 1], 1.0f);
        return;
    }
    // The pile is complete (step 10): the rake appears by pulsing up from scale 0.
    pulseAfter(rake, 1.0f);
    voice(5, 1.0f);
    dropMarker->setPosition(at(kRakeTipHome));
    dropMarker->setScaleX(0.8f * factorX());
    dropMarker->setScaleY(0.5f * factorY());
    // The same five branches are now carried from the pile to the pit, so counting starts again
    // and a missed drop returns a branch to its pile slot.
    itemIndex = 1;
    homePoints = kPileSlots;
}

void Phase8_nightParty::branchIntoPit(int i) {
    cf::Sprite* branch = branches[i - 1];
    showPanel();
    branch->setZOrder(1);
    ++stepNo;
    hintLayer->HideRoundHint();
    branch->runAction(cf::Spawn::create(cf::MoveTo::create(0.4f, at(kPitSlots[i - 1])),
                                        cf::RotateTo::create(0.4f, kPitAngles[i - 1])));
    playSoundAction("wood stick put tap.mp3", 0.3f);
    popAt({530, 415}, 1.0f);
    ++itemIndex;
    if (itemIndex <= kBranchCount) {
        pulseAfter(branches[itemIndex - 1], 1.0f);
        return;
    }
    // The pit is filled (step 22): the stones are next.
    stones[0]->setZOrder(1);
    pulseAfter(stones[0], 1.0f);
    voice(7, 1.2f);
    // From here on the marker is a small target for one stone at a time; beganFire moves it on to
    // the slot of each stone taken.
    dropMarker->setPosition(at(kRingSlots[0]));
    dropMarker->setScaleX(0.2f * factorX());
    dropMarker->setScaleY(0.2f * factorY());
    // Both are switched over to the stones here, before the first one can be taken.
    itemIndex = 1;
    homePoints = kStonePoints;
}

void Phase8_nightParty::stoneIntoRing(int i) {
    cf::Sprite* stone = stones[i - 1];
    showPanel();
    stone->setZOrder(1);
    ++stepNo;
    hintLayer->HideRoundHint();
    stone->runAction(cf::MoveTo::create(0.4f, at(kRingSlots[i - 1])));
    popAt(kRingSlots[i - 1], 1.0f);
    playSoundAction("stone put tap.mp3", 0.3f);
    ++itemIndex;
    // kBranchCount also serves as the number of stones, which works because both groups have five;
    // changing one group means giving the stones their own count.
    if (itemIndex <= kBranchCount) {
        pulseAfter(stones[itemIndex - 1], 1.0f);
        return;
    }
    // The ring is complete (step 32): night falls, then the zoom; the fire sticks come after 5 s.
    setTouchEnabled(false);
    // Covers the whole change: zoom_bg is called at 4 s (0.5 + 3.0 + 0.5) and the sticks are fully
    // visible at 5.5 s, before check_touch_onoff at 6 s.
    scheduleOnce(&Phase8_nightParty::check_touch_onoff, 6.0f);
    backdrop->runAction(cf::Sequence::create(cf::DelayTime::create(0.5f), cf::FadeTo::create(3.0f, 255),
                                             cf::DelayTime::create(0.5f),
                                             cf::CallFunc::create(this, &Phase8_nightParty::zoom_bg)));
    for (cf::Sprite* stick : fireSticks)
        stick->runAction(cf::Sequence::create(cf::DelayTime::create(5.0f), cf::FadeTo::create(0.5f, 255)));
}

void Phase8_nightParty::fireStickOnWood() {
    playSoundAction("wood stick put tap.mp3", 0.3f);
    hintLayer->HideRoundHint();
    fireSticks[0]->runAction(
        cf::Spawn::create(cf::MoveTo::create(0.5f, at(kFireStickOnWood)), cf::RotateTo::create(0.5f, 0)));
    showPanel();
    popAt(kFireBurst, 0.5f);
    stepNo = kRubStep;
    // Opacity 0 sets the rub count to zero, so it must come before the first rub.
    dropMarker->setOpacity(0);
    dropMarker->setScaleX(0.2f * factorX());
    dropMarker->setScaleY(factorY());
    dropMarker->setPosition(at(kRubSpot));
    pulseAfter(fireSticks[1], 1.0f);
    rubReady = 1;
}

// Called on each move during which the sticks touch; most of those calls find the gate closed and
// add nothing.
void Phase8_nightParty::rubFireSticks() {
    if (rubReady == 1) {
        // At most one counted rub a second: the gate opens again 1 s later.
        rubReady = 0;
        playEffect("MATCH BOX.mp3");
        scheduleOnce(&Phase8_nightParty::sound_stop_on_touch, 1.0f);
        dropMarker->setOpacity(static_cast<uint8_t>(std::min(255, dropMarker->getOpacity() + kRubCount)));
    }
    hintLayer->HideRoundHint();
    hintLayer->HideHint();
    // The rubs give 48, 96, 144 and 192, all below 224, and the fifth gives 240 and goes on. A
    // count left by an earlier grab is carried over.
    if (dropMarker->getOpacity() < kRubsEnough) return;

    // The fire starts (step 36).
    if (App* app = App::current()) app->audio().playEffect("FIRE.mp3", true);
    showPanel();
    setTouchEnabled(false);
    for (cf::Sprite* stick : fireSticks) stick->runAction(cf::ScaleTo::create(0.1f, 0));
    // Hands over to the bag step; the held rub step is over, so lifting the finger has no effect
    // on the sticks.
    stepNo = kBagStep;
    popAt(kFireBurst, 0.2f);
    // Touches come back at 1.5 s, just when the bag has finished appearing (1.4 + 0.1 s); the
    // children take 0.1 s longer.
    scheduleOnce(&Phase8_nightParty::check_touch_onoff, 1.5f);
    scheduleOnce(&Phase8_nightParty::zoom_bg, 1.0f);
    fireFlame->runAction(cf::FadeTo::create(1.0f, 255));
    fireFlame->resetSystem();
    // The marker becomes a wide, flat strip over the top of the bag, which movedFeast uses to
    // notice the opening swipe.
    dropMarker->setPosition(at(kBagTop));
    dropMarker->setScaleX(factorX());
    dropMarker->setScaleY(0.2f * factorY());
    bag->runAction(cf::Sequence::create(cf::DelayTime::create(1.4f), cf::FadeTo::create(0.1f, 255)));
    voice(8, 1.7f);
    for (cf::SkeletonNode* kid : kids)
        kid->runAction(cf::Sequence::create(cf::DelayTime::create(1.4f), cf::FadeTo::create(0.2f, 255)));
}
