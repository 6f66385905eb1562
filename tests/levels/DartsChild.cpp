/*
 * Plays darts stages by simulated touch and reads the results from the stage's own fields.
 * playStage calls throwDart for one dart after another, then polls for the judgment; tapReplay and
 * waitForStage lead on to the next round. Waiting means stepping the game, and a step can change
 * the scene, so the running stage is looked up again before the old pointer is read.
 */
#include "tests/levels/DartsChild.h"

#include "game/levels/phase6_hitview.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Sprite.h"

namespace levels_test {

namespace {

/// How far up a swipe goes, and how far a sideways swipe drifts.
constexpr float kSwipeUp = 300;
// Over a rise of 300, a drift of 29 still flies straight and 30 goes sideways, so 150 is clearly
// sideways.
constexpr float kDrift = 150;
constexpr double kSwipeSeconds = 0.3;

// A dart still moving or turning has running actions, so being near the hand point is not enough.
bool atHand(const cf::Sprite* dart) {
    const cf::Vec2 p = dart->getPosition();
    return dart->isVisible() && p.distance(phase6_hitview::kHandPoint) < 1 &&
           dart->getNumberOfRunningActions() == 0;
}

}  // namespace

phase6_hitview* DartsChild::stage() const {
    return s_.layer<phase6_hitview>();
}

phase6_hitview* DartsChild::waitForStage(const phase6_hitview* previous, double maxSeconds) {
    const double until = s_.director().getTime() + maxSeconds;
    while (s_.director().getTime() < until) {
        auto* st = stage();
        // During a transition the outgoing scene still exists; the stage counts only once that is
        // gone.
        if (st && st != previous && !s_.director().getOutgoingScene()) return st;
        s_.driver().step();
    }
    return nullptr;
}

bool DartsChild::throwDart(Swipe how, int tries) {
    phase6_hitview* level = stage();
    if (!level) return false;
    auto inHand = [level]() -> cf::Sprite* {
        // dartIndex counts from 1, so dart 5 is darts[4]; outside the range no dart is in play.
        const int d = level->dartIndex;
        if (d < 1 || d > phase6_hitview::kDartCount) return nullptr;
        cf::Sprite* dart = level->darts[d - 1];
        return atHand(dart) && level->closedHand->isVisible() ? dart : nullptr;
    };
    for (int attempt = 0; attempt < tries; ++attempt) {
        // The next dart comes into the hand, then the hand closes around it.
        cf::Sprite* dart = inHand();
        for (int i = 0; i < 300 && !dart; ++i) {
            s_.driver().step();
            if (stage() != level) return false;
            dart = inHand();
        }
        if (!dart) return false;
        const cf::Vec2 from = worldCentre(level->closedHand);
        const cf::Vec2 to = how == Swipe::Straight ? cf::Vec2{from.x, from.y + kSwipeUp}
                                                   : cf::Vec2{from.x + kDrift, from.y + kSwipeUp};
        s_.driver().drag(from.x, from.y, to.x, to.y, kSwipeSeconds);
        s_.driver().step();  // the lift
        ++swipes;
        // Leaving the hand is the proof of a throw; a swipe that was ignored leaves the dart
        // resting there.
        if (!atHand(dart)) {
            ++thrown;
            return true;
        }
        s_.driver().wait(0.3);  // not ready yet: a moment, then again
    }
    return false;
}

DartsChild::Outcome DartsChild::playStage(Swipe how) {
    phase6_hitview* level = stage();
    if (!level) return Outcome::Nothing;
    for (int dart = 1; dart <= phase6_hitview::kDartCount; ++dart) {
        // A dart that never flies ends the throwing, but the judgment is still awaited.
        if (!throwDart(how)) break;
        if (!screenshotName.empty() && dart == screenshotAfterDarts) {
            s_.driver().wait(0.6);
            s_.screenshot(screenshotName);
            // Clearing the name limits the screenshot to one stage.
            screenshotName.clear();
        }
    }
    // The judgment comes 2 s after the last dart left the hand.
    for (int i = 0; i < 6 * 60; ++i) {
        // This check comes first because level may be gone once another scene runs.
        if (stage() != level) return Outcome::NextStage;
        if (level->failPopup && level->failPopup->getScale() >= 1) return Outcome::Failed;
        if (!level->isTouchEnabled()) return Outcome::Completed;
        s_.driver().step();
    }
    return Outcome::Nothing;
}

void DartsChild::tapReplay() {
    const std::vector<SeenNode> seen = s_.look();
    const SeenNode* replay = LevelSession::find(seen, "Setting_reply.png");
    if (!replay) return;
    s_.driver().tap(replay->centre().x, replay->centre().y);
    s_.driver().step();
}

}  // namespace levels_test
