/*
 * Plays the campfire level through one simulated finger, stage by stage. A typical stage waits
 * until the level's stepNo and the object's place show that it is due, presses, drags and releases
 * through the session's driver, then checks that stepNo moved on. Targets are worked out in layer
 * units and converted to screen points when they are needed, because the layer zooms during the
 * fire building. The stages have to follow the level's own order, since each waits for its own
 * step and gives up after a few seconds. The finger's place is kept between calls, so roasting can
 * return with the finger still down and feeding can carry on from there.
 */
#include "tests/levels/NightPartyChild.h"

#include "game/levels/Phase8_nightParty.h"
#include "game/menus/QimMultiLanguageString.h"
#include "runtime/render/Label.h"
#include "runtime/scene/Sprite.h"

namespace levels_test {

namespace {

using Level = Phase8_nightParty;

// How the level holds what the child drags, relative to the finger (level layer units).
constexpr float kBranchLift = 50;
// Lifts are subtracted from a target to find the finger's place, as the held object hangs above
// the finger.
constexpr float kPitBranchLift = 30;
constexpr float kStoneLift = 50;
constexpr float kFireStickLift = 50;
// From the finger to the tip, so the finger goes to the target minus this: scraping kPit {530,
// 315} needs the finger at {510, 515}.
constexpr cf::Vec2 kRakeTip{20, -200};
// Used the same way: the tip is over kFire {535, 480} when the finger is at {652, 387}.
constexpr cf::Vec2 kStickTip{-117, 93};
constexpr float kBucketLift = 60;

// The tables are indexed from 0 while branches, stones and marshmallows are numbered from 1, hence
// the i - 1 and k - 1 below.
constexpr cf::Vec2 kGround[5] = {{365, 410}, {200, 165}, {395, 240}, {615, 345}, {684, 230}};
constexpr cf::Vec2 kPileSlots[5] = {{885, 170}, {885, 200}, {885, 230}, {915, 190}, {835, 210}};
constexpr cf::Vec2 kStonePoints[5] = {{555, 495}, {390, 155}, {590, 140}, {825, 300}, {725, 455}};
constexpr cf::Vec2 kLandingPoints[4] = {{690, 175}, {750, 195}, {760, 160}, {790, 185}};
constexpr cf::Vec2 kPit{530, 315};
constexpr cf::Vec2 kFire{535, 480};
constexpr cf::Vec2 kBagTop{860, 290};
constexpr cf::Vec2 kStickHome{860, 230};
// This is {-25, 33} from kStickHome, unlike kStickTip, which is measured from the finger during a
// drag.
constexpr cf::Vec2 kStickTipHome{835, 263};
constexpr cf::Vec2 kPourSpot{600, 480};

}  // namespace

Phase8_nightParty* NightPartyChild::level() const {
    return s_.layer<Level>();
}

bool NightPartyChild::waitUntil(const std::function<bool()>& done, double maxSeconds) {
    // Sixty steps make a second, so 3 seconds are at most 180 steps. A condition that already
    // holds costs no step, and the check after the loop covers the result of the last one.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        if (done()) return true;
        s_.driver().step();
    }
    return done();
}

cf::Vec2 NightPartyChild::screen(cf::Vec2 layerPoint) const {
    const Level* l = level();
    // The result fits only the zoom and shift of this moment, so convert again after the layer has
    // moved. Without a level the point comes back unchanged.
    return l ? l->convertToWorldSpace(layerPoint) : layerPoint;
}

cf::Vec2 NightPartyChild::shown(const cf::Node* node) const {
    return worldCentre(node);
}

void NightPartyChild::down(cf::Vec2 p) {
    // The start of the next moveTo. The step below lets the level handle the press before the
    // caller reads stepNo.
    finger_ = p;
    s_.driver().down(0, p.x, p.y);
    s_.driver().step();
}

void NightPartyChild::moveTo(cf::Vec2 p, int steps) {
    // Copied because finger_ changes inside the loop. With 20 steps each move covers a twentieth
    // of the line; with one the finger jumps straight to `p`.
    const cf::Vec2 from = finger_;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        finger_ = from + (p - from) * t;
        s_.driver().move(0, finger_.x, finger_.y);
        s_.driver().step();
    }
}

void NightPartyChild::up() {
    s_.driver().up(0, finger_.x, finger_.y);
    s_.driver().step();
}

void NightPartyChild::tapAt(cf::Vec2 p) {
    // finger_ stays as it was, so a tap doesn't change where a later moveTo starts.
    s_.driver().tap(p.x, p.y);
    s_.driver().step();
}

void NightPartyChild::dragLayer(cf::Vec2 from, cf::Vec2 to, int steps) {
    down(screen(from));
    moveTo(screen(to), steps);
    up();
}

void NightPartyChild::shot(const std::string& stage) {
    // Without a prefix nothing is written, so stages can call this freely.
    if (!screenshotPrefix.empty()) s_.screenshot(screenshotPrefix + stage + ".png");
}

bool NightPartyChild::lyingStill(const cf::Node* node, cf::Vec2 layerPoint) const {
    const Level* l = level();
    // Being in place isn't enough: while touches are off a press would go unanswered. Half a unit
    // of tolerance absorbs rounding at the end of a flight.
    return l && l->isTouchEnabled() && node->getPosition().distance(layerPoint) < 0.5f;
}

// ---- building the fire

bool NightPartyChild::branchToPile(int i) {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* branch = l->branches[i - 1];
    // Each branch takes two steps, even while it waits and odd while it is held: branch 3 waits at
    // 4, is held at 5 and is down at 6.
    if (!waitUntil([&] { return l->stepNo == 2 * (i - 1) && lyingStill(branch, kGround[i - 1]); }, 3))
        return false;
    const cf::Vec2 pile = l->dropMarker->getPosition();
    down(shown(branch));
    moveTo(screen(pile - cf::Vec2(0, kBranchLift)), 20);
    up();
    return l->stepNo == 2 * i;
}

bool NightPartyChild::branchShortOfPile(int i) {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* branch = l->branches[i - 1];
    if (!waitUntil([&] { return l->stepNo == 2 * (i - 1) && lyingStill(branch, kGround[i - 1]); }, 3))
        return false;
    const cf::Vec2 from = branch->getPosition();
    const cf::Vec2 pile = l->dropMarker->getPosition() - cf::Vec2(0, kBranchLift);
    down(shown(branch));
    // Stops at 0.4 of the way to the drop point, short enough that the branch isn't dropped on the
    // pile.
    moveTo(screen(from + (pile - from) * 0.4f), 12);
    // Read before the release, which sets the step back to the waiting one.
    const bool dragging = l->stepNo == 2 * i - 1;
    up();
    return dragging && l->stepNo == 2 * (i - 1) &&
           waitUntil([&] { return branch->getPosition().distance(kGround[i - 1]) < 0.5f; }, 1);
}

bool NightPartyChild::rakeThePit(int movesPerStroke) {
    Level* l = level();
    if (!l) return false;
    // The rake grows from scale 0, so its size tells when it has appeared.
    if (!waitUntil([&] { return l->stepNo == Level::kRakeStep && l->rake->getScale() > 0.85f; }, 3))
        return false;
    // The finger where the rake's tip scrapes the middle of the pit, moving left and right.
    const cf::Vec2 scrape = kPit - kRakeTip;
    // The digging survives a release, so strokes add up; the limit of ten ends the loop if the pit
    // never gets dug.
    for (int stroke = 0; stroke < 10 && l->stepNo != Level::kFirstPitStep; ++stroke) {
        if (!waitUntil([&] { return l->isTouchEnabled() && l->rake->getScale() > 0.85f; }, 2)) return false;
        down(shown(l->rake));
        if (l->stepNo != Level::kRakeStep + 1) return false;
        // Alternates the finger 40 to each side of the scraping point, x 470 and 550, which puts
        // the tip at 490 and 570. It stops as soon as the step changes.
        for (int m = 0; m < movesPerStroke && l->stepNo == Level::kRakeStep + 1; ++m)
            moveTo(screen(scrape + cf::Vec2(m % 2 ? 40.0f : -40.0f, 0)));
        up();
        // Time for the rake to fly home, so that the next stroke presses it at rest and not in
        // flight.
        s_.driver().wait(0.3);
    }
    return l->stepNo == Level::kFirstPitStep;
}

bool NightPartyChild::branchToPit(int i) {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* branch = l->branches[i - 1];
    if (!waitUntil(
            [&] {
                // The same pairs of steps as on the way to the pile, counted from kFirstPitStep,
                // with the branch now resting in its pile slot.
                return l->stepNo == Level::kFirstPitStep + 2 * (i - 1) &&
                       lyingStill(branch, kPileSlots[i - 1]);
            },
            3))
        return false;
    dragLayer(branch->getPosition(), l->pitArea->getPosition() - cf::Vec2(0, kPitBranchLift));
    return l->stepNo == Level::kFirstPitStep + 2 * i;
}

bool NightPartyChild::stoneToRing(int i) {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* stone = l->stones[i - 1];
    if (!waitUntil(
            [&] {
                return l->stepNo == Level::kFirstStoneStep + 2 * (i - 1) &&
                       lyingStill(stone, kStonePoints[i - 1]);
            },
            3))
        return false;
    down(shown(stone));
    // Branches, stones and fire sticks share one drop marker, so its place is read only once this
    // stone is held.
    if (l->stepNo != Level::kFirstStoneStep + 2 * i - 1) return false;
    // The ring hint (and the drop spot) shows where the stone goes.
    const cf::Vec2 slot = l->dropMarker->getPosition();
    moveTo(screen(slot - cf::Vec2(0, kStoneLift)), 20);
    up();
    return l->stepNo == Level::kFirstStoneStep + 2 * i;
}

bool NightPartyChild::fireStickOnWood() {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* stick = l->fireSticks[0];
    if (!waitUntil(
            [&] {
                // The zoom ends at 1.3; comparing with 1.29 avoids an exact float match. Pressing
                // earlier would use a screen point that the zoom then moves away.
                return l->stepNo == Level::kFireStickStep && l->isTouchEnabled() && l->getScale() > 1.29f &&
                       stick->getOpacity() == 255;
            },
            8))
        return false;
    down(shown(stick));
    if (l->stepNo != Level::kFireStickStep + 1) return false;
    // The ring shows the wood.
    moveTo(screen(l->dropMarker->getPosition() - cf::Vec2(0, kFireStickLift)), 20);
    up();
    return l->stepNo == Level::kRubStep;
}

bool NightPartyChild::rubSticks(double seconds) {
    Level* l = level();
    if (!l) return false;
    cf::Sprite* first = l->fireSticks[0];
    cf::Sprite* second = l->fireSticks[1];
    // The first stick must have finished moving, because its position becomes the centre of the
    // rubbing.
    if (!waitUntil([&] { return l->stepNo == Level::kRubStep && first->getNumberOfRunningActions() == 0; },
                   2))
        return false;
    down(shown(second));
    if (l->stepNo != Level::kRubStep + 1) return false;
    const cf::Vec2 rub = first->getPosition() - cf::Vec2(0, kFireStickLift);
    moveTo(screen(rub), 10);
    // Each move takes one step, so 6 seconds are at most 360 moves.
    const int steps = static_cast<int>(seconds * 60);
    for (int m = 0; m < steps && l->stepNo == Level::kRubStep + 1; ++m)
        moveTo(screen(rub + cf::Vec2(m % 2 ? 15.0f : -15.0f, 0)));
    up();
    return l->stepNo == Level::kBagStep;
}

bool NightPartyChild::buildTheFire() {
    // The first failing stage ends the whole run and leaves stepNo where it got stuck, which the
    // tests print.
    for (int i = 1; i <= 5; ++i)
        if (!branchToPile(i)) return false;
    shot("pile");
    if (!rakeThePit()) return false;
    s_.driver().wait(0.3);
    shot("dug-pit");
    for (int i = 1; i <= 5; ++i)
        if (!branchToPit(i)) return false;
    s_.driver().wait(0.5);
    shot("branches-in-pit");
    for (int i = 1; i <= 5; ++i)
        if (!stoneToRing(i)) return false;
    s_.driver().wait(0.5);
    shot("stones");
    if (!fireStickOnWood()) return false;
    s_.driver().wait(0.6);
    shot("dark-zoomed");
    // Rubs count once a second and the fifth lights the fire, so six seconds leave some room.
    return rubSticks(6.0);
}

// ---- marshmallows

bool NightPartyChild::openTheBag() {
    Level* l = level();
    if (!l) return false;
    if (!waitUntil(
            [&] {
                // Besides the bag's fade-in this waits for the zoom to be fully undone.
                return l->stepNo == Level::kBagStep && l->isTouchEnabled() && l->bag->getOpacity() == 255 &&
                       l->getScale() == 1.0f;
            },
            4))
        return false;
    shot("fire-with-children");
    // Swipes level across the bag's top from x 780 to 940. Only when this has moved the step on
    // does the tap open the bag.
    dragLayer(kBagTop - cf::Vec2(80, 0), kBagTop + cf::Vec2(80, 0), 20);
    if (l->stepNo != Level::kOpenBagStep) return false;
    tapAt(shown(l->bag));
    return l->stepNo == Level::kFirstStickStep;
}

bool NightPartyChild::pickUpAndRoast(int k, int movesToFire) {
    Level* l = level();
    if (!l) return false;
    // Two steps for each marshmallow: the third waits at kFirstStickStep + 4 and is held one step
    // later.
    const int32_t step = Level::kFirstStickStep + 2 * (k - 1);
    if (!waitUntil(
            [&] {
                // Stick, tip and marshmallow must all have arrived, since the drag below aims at
                // fixed landing points.
                return l->stepNo == step && l->roastStick->getOpacity() == 255 &&
                       lyingStill(l->roastStick, kStickHome) &&
                       l->roastMarshmallow->getPosition().distance(kStickTipHome) < 3 &&
                       l->marshmallows[k - 1]->getPosition().distance(kLandingPoints[k - 1]) < 0.5f;
            },
            6))
        return false;
    return takeStickAndRoast(k, movesToFire);
}

bool NightPartyChild::takeStickAndRoast(int k, int movesToFire) {
    Level* l = level();
    if (!l) return false;
    // Taken from the level and not worked out from k, which here only chooses the landing point to
    // visit.
    const int32_t step = l->stepNo;
    down(shown(l->roastStick));
    if (l->stepNo != step + 1) return false;
    // For the first marshmallow at {690, 175} the finger goes to {807, 82}. Full opacity on the
    // stick then shows that it was picked up.
    moveTo(screen(kLandingPoints[k - 1] - kStickTip), 15);
    if (l->roastMarshmallow->getOpacity() != 255) return false;
    moveTo(screen(kFire - kStickTip), movesToFire);
    // Returns with the finger still down; the caller has to release it, also after a failure past
    // the press.
    return l->roasting == 1;
}

bool NightPartyChild::holdUntilLabel(const std::string& text, double maxSeconds) {
    Level* l = level();
    // The label holds translated text, so the wanted text goes through the same lookup before the
    // exact comparison.
    const std::string wanted = QimMultiLanguageString(text);
    return l && waitUntil([&] { return l->statusLabel->getString() == wanted; }, maxSeconds);
}

bool NightPartyChild::feedMarker(int m) {
    Level* l = level();
    if (!l) return false;
    const int32_t before = l->stepNo;
    // Beside the marker, on the side away from the fire.
    const cf::Vec2 marker = l->kidMarkers[m - 1]->getPosition();
    // The tip aims 15 units beyond the marker: a marker left of x 535 is approached 15 further
    // left, others 15 further right.
    const cf::Vec2 target = marker + cf::Vec2(marker.x < kFire.x ? -15.0f : 15.0f, 0);
    moveTo(screen(target - kStickTip), 20);
    up();
    // Needs the stick in hand. Counting from the step before the move makes this work for each of
    // the four marshmallows.
    return l->stepNo == before + 1;
}

bool NightPartyChild::roastAndFeed(int k, int m) {
    return pickUpAndRoast(k) && holdUntilLabel("Ready", 3) && feedMarker(m);
}

bool NightPartyChild::letItBurn(int k) {
    Level* l = level();
    // Also covers a null level: it returns false before `l` is used.
    if (!pickUpAndRoast(k)) return false;
    const int32_t next = Level::kFirstStickStep + 2 * k;
    // The finger stays still over the fire meanwhile. The fall comes about 6 seconds after
    // roasting starts, so 7 is enough.
    const bool fell = waitUntil([&] { return l->stepNo == next; }, 7);
    up();
    // Checked again after the release, which must not move the step a second time.
    return fell && l->stepNo == next;
}

bool NightPartyChild::pourTheBucket() {
    Level* l = level();
    if (!l) return false;
    if (!waitUntil(
            [&] {
                return l->stepNo == Level::kBucketStep && l->isTouchEnabled() &&
                       l->bucketFront->getOpacity() == 255;
            },
            4))
        return false;
    shot("bucket");
    down(shown(l->bucketFront));
    if (l->stepNo != Level::kBucketStep + 1) return false;
    // The bucket hangs 60 above the finger, so the finger stops at {600, 420}.
    moveTo(screen(kPourSpot - cf::Vec2(0, kBucketLift)), 20);
    up();
    // True as soon as the pouring starts; the water and the end of the level still need time from
    // the caller.
    return l->stepNo == Level::kPouredStep;
}

}  // namespace levels_test
