// Level 3, first aid: the patients, the blinking dark eyes, the tools' rules (eye hints, one thorn in the
// tweezers, rubbing sounds, the spare band-aid, no hint for a treated spot), the reaction cycle, the
// completion and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/HintAnimation.h"
#include "game/components/SkeletonSprite.h"
#include "game/levels/Phase_4.h"
#include "game/menus/level_screen.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/FirstAidChild.h"
#include "tests/levels/LevelSession.h"
#include "tests/support/TempDirs.h"

using levels_test::FirstAidChild;
using levels_test::LevelSession;

namespace {

// The hint rings' place while they show nothing, far outside the 1024x768 screen. "No hint" is
// tested as a ring standing at exactly this point, so both numbers must match what the level gives
// a hidden ring.
const cf::Vec2 kParked{10000, 100000};

/// Where a ring stands: parked, or at its hint place.
bool ringAt(const cf::Sprite* ring, cf::Vec2 p) {
    // The comparison has no tolerance of its own, so a hint place in these tests has to be written
    // as the level sets it, down to values such as 669.264099f.
    return ring->getPosition() == p;
}

// Name of the animation on the patient's track 0, or an empty string when nothing plays there, so
// that a check against a name fails instead of reading through a null entry.
std::string track0(Phase_4* level) {
    const cf::TrackEntry* e = level->patientNode->getCurrent(0);
    return e ? e->getAnimationName() : "";
}

// Opens level 3 directly, without the way through the title screen, and gives the test a finger to
// play with. The patient is not chosen here, so tests on this fixture must hold for either one.
class FirstAid : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests may use `level` without
    // checking it again.
    void SetUp() override {
        level = s.open<Phase_4>();
        ASSERT_NE(level, nullptr);
        s.driver().wait(0.5);
    }
    /// Picks a tool up and puts it down again without moving.
    void pickAndDrop(const cf::Node* tool) {
        // The finger is still down when this returns, because lifting it parks the rings again.
        // The caller reads the rings first and then ends the pick with child.lift().
        child.press(FirstAidChild::shown(tool));
        s.driver().wait(0.2);  // the rings show after 0.1 s
    }

    // Declared before `child`, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    LevelSession s{"first-aid"};
    FirstAidChild child{s};
    Phase_4* level = nullptr;
};

// Opens the level with seeds 1, 2, 3 and so on until both patients have turned up, at most eight
// times, and runs the same checks on whichever patient came. A patient drawn twice is checked
// twice but counts once in the set.
TEST(FirstAidPatients, EitherPatientCanBeDrawnWithTheSameBonesAndOffsets) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 8 && drawn.size() < 2; ++seed) {
        LevelSession s("first-aid-patient", seed);
        Phase_4* level = s.open<Phase_4>();
        ASSERT_NE(level, nullptr);
        drawn.insert(level->patient);
        EXPECT_TRUE(s.logged(cf::format("Random No %d", level->patient)));
        // Compares two truths: the line has to be in the log for patient 1 and has to be absent
        // for patient 0.
        EXPECT_EQ(s.logged("Animation Detail : Ideal_Sad"), level->patient == 1);
        EXPECT_EQ(track0(level), level->patient == 0 ? "Ideal" : "Ideal_Sad");
        // The injuries hang on the patient's node and follow one of its bones, which is why the
        // child has to look up their place anew before a drag.
        for (SkeletonSprite* injury :
             {level->thorn1, level->thorn2, level->bite1, level->bite2, level->scratch,
              level->bandAidOnScratch, level->darkRightEye, level->darkLeftEye, level->runnyNose,
              level->dust[0], level->dust[1], level->dust[2]}) {
            ASSERT_NE(injury->GetBone(), nullptr) << injury->getTexture()->getName();
            EXPECT_EQ(injury->getParent(), level->patientNode);
        }
        // The injuries sit on their targets while the patient rests.
        s.driver().wait(0.5);
        // Measures between box centres on screen, so the two nodes need not share a parent. 25
        // points leave room for the patient's slight movement at rest.
        auto near = [](const cf::Node* a, const cf::Node* b) {
            return (FirstAidChild::shown(a) - FirstAidChild::shown(b)).length() < 25;
        };
        EXPECT_TRUE(near(level->thorn1, level->thornTarget1));
        EXPECT_TRUE(near(level->thorn2, level->thornTarget2));
        EXPECT_TRUE(near(level->bite1, level->biteTarget1));
        EXPECT_TRUE(near(level->runnyNose, level->noseTarget));
        EXPECT_TRUE(near(level->darkRightEye, level->rightEyeTarget));
        EXPECT_TRUE(near(level->dust[1], level->dustTargets[1]));
    }
    // Fails when eight seeds in a row gave the same patient.
    EXPECT_EQ(drawn.size(), 2u);
}

// Sets the blinking animation by hand instead of waiting for the patient to blink. Visibility is
// read one step after the change, since the level needs a frame to react to the new animation.
TEST_F(FirstAid, DarkEyesHideWhileThePatientBlinksUntilTreated) {
    level->patientNode->setAnimation(0, "Ideal_Happy_EB", false);
    s.driver().step();
    EXPECT_FALSE(level->darkRightEye->isVisible());
    EXPECT_FALSE(level->darkLeftEye->isVisible());
    level->patientNode->setAnimation(0, "Ideal", true);
    s.driver().step();
    EXPECT_TRUE(level->darkRightEye->isVisible());
    ASSERT_TRUE(child.treatEye(true));
    // A second blink after the treatment: when it ends, the left eye has to come back while the
    // treated right one stays hidden.
    level->patientNode->setAnimation(0, "Ideal_Sad_EB", false);
    s.driver().step();
    level->patientNode->setAnimation(0, "Ideal", true);
    s.driver().step();
    EXPECT_FALSE(level->darkRightEye->isVisible()) << "a treated dark eye stays away";
    EXPECT_TRUE(level->darkLeftEye->isVisible());
}

// Runs once for either eye going first. A treated eye cannot be made dark again, so both passes
// open a session of their own instead of using the fixture.
TEST(FirstAidEyes, HintsShowOnlyTheEyeStillToTreat) {
    for (bool rightFirst : {true, false}) {
        SCOPED_TRACE(rightFirst ? "right first" : "left first");
        LevelSession s2("first-aid-eyes");
        Phase_4* l = s2.open<Phase_4>();
        FirstAidChild c(s2);
        // Sounds are counted from here, which leaves out whatever played while the level opened.
        const size_t mark = s2.mark();
        c.press(FirstAidChild::shown(l->eyeDropsClosed));
        s2.driver().wait(0.2);
        EXPECT_TRUE(ringAt(l->hints->ring1, {617, 500}));  // ring B on the right eye
        EXPECT_TRUE(ringAt(l->hints->ring0, {480, 500}));  // ring A on the left eye
        c.lift();
        EXPECT_TRUE(ringAt(l->hints->ring0, kParked) && ringAt(l->hints->ring1, kParked));
        ASSERT_TRUE(c.treatEye(rightFirst));
        // The stage records which eye is finished: 2 after the right one, 3 after the left one.
        EXPECT_EQ(l->eyeStage, rightFirst ? 2 : 3);
        c.press(FirstAidChild::shown(l->eyeDropsClosed));
        s2.driver().wait(0.2);
        // With the right eye done, ring 1 stays parked and ring 0 marks the left eye at (480,
        // 500); with the left eye done it is the other way round. The four checks cover both rings
        // in both cases.
        EXPECT_EQ(ringAt(l->hints->ring1, {617, 500}), !rightFirst);
        EXPECT_EQ(ringAt(l->hints->ring0, {480, 500}), rightFirst);
        EXPECT_EQ(ringAt(l->hints->ring1, kParked), rightFirst);
        EXPECT_EQ(ringAt(l->hints->ring0, kParked), !rightFirst);
        c.lift();
        ASSERT_TRUE(c.treatEye(!rightFirst));
        s2.driver().wait(1.0);
        EXPECT_EQ(l->eyesDone, 1);
        EXPECT_EQ(l->eyeHints, 0);
        c.press(FirstAidChild::shown(l->eyeDropsClosed));
        s2.driver().wait(0.2);
        EXPECT_TRUE(ringAt(l->hints->ring0, kParked) && ringAt(l->hints->ring1, kParked))
            << "no hints after both";
        c.lift();
        // The dropper has been picked up at least five times by now, three times just to see the
        // rings and at least once for either eye, yet the spoken line played once.
        EXPECT_EQ(s2.count("effect.play", "let's put some eye drops .mp3", mark), 1u) << "first pick only";
        EXPECT_EQ(s2.count("effect.play", "eye drop.mp3", mark), 2u);
    }
}

// Follows one thorn from the hand to the plate, with a detour over the second thorn and a lifted
// finger on the way. The drags are spelled out because the child's own pluckThorns() would go
// straight to the plate.
TEST_F(FirstAid, TheTweezersHoldOneThornAtATimeAndStayInHand) {
    const cf::Vec2 t1 = FirstAidChild::shown(level->thornTarget1);
    const cf::Vec2 t2 = FirstAidChild::shown(level->thornTarget2);
    child.press(FirstAidChild::shown(level->tweezers));
    // The tip is 40 left of and 60 below the finger, so the finger ends at (t1.x + 40, t1.y + 60).
    // It first stops 200 above the thorn and then comes straight down, clear of the other thorn.
    child.slideTo({t1.x + 40, t1.y + 200}, 0.3);
    child.slideTo({t1.x + 40, t1.y + 60}, 0.3);
    ASSERT_EQ(level->heldThorn, 1);
    EXPECT_FALSE(level->thorn1->isVisible());
    EXPECT_TRUE(level->pluckedThorn1->isVisible());
    // Over thorn 2 with thorn 1 in the tweezers: nothing is plucked, thorn 1 rides along.
    child.slideTo({t2.x + 40, t2.y + 200}, 0.3);
    child.slideTo({t2.x + 40, t2.y + 60}, 0.3);
    EXPECT_EQ(level->heldThorn, 1);
    EXPECT_TRUE(level->thorn2->isVisible());
    EXPECT_FALSE(level->pluckedThorn2->isVisible());
    // The plucked thorn hangs 35 left of and 45 below the finger. With the finger at (t2.x + 40,
    // t2.y + 60) that gives (t2.x + 5, t2.y + 15), the same point expected after the finger lifts.
    EXPECT_EQ(level->pluckedThorn1->getPosition(), cf::Vec2(t2.x + 40 - 35, t2.y + 60 - 45));
    // Letting go keeps the tweezers and the thorn where they are, still in hand.
    const cf::Vec2 tweezersAt = level->tweezers->getPosition();
    child.lift();
    EXPECT_EQ(level->activeTool, Phase_4::kTweezers);
    EXPECT_EQ(level->tweezers->getPosition(), tweezersAt);
    EXPECT_EQ(level->pluckedThorn1->getPosition(), cf::Vec2(t2.x + 5, t2.y + 15));
    // The next touch picks nothing else; its moves carry on with the thorn to the plate.
    child.press(FirstAidChild::shown(level->ointmentClosed));
    // The touch landed on the ointment, but a tool still in hand keeps the next touch from
    // choosing another.
    EXPECT_EQ(level->activeTool, Phase_4::kTweezers);
    child.slideTo(FirstAidChild::shown(level->plateHand), 0.3);
    child.lift();
    s.driver().wait(3.5);
    EXPECT_EQ(level->thornsDelivered, 1);
    EXPECT_EQ(level->activeTool, Phase_4::kNoTool);
    // One delivered thorn does not finish the treatment; that takes both.
    EXPECT_EQ(level->thornsDone, 0);
    // A plucked thorn cannot be plucked again: the tweezers over its old place stay empty.
    child.press(FirstAidChild::shown(level->tweezers));
    child.slideTo({t1.x + 40, t1.y + 200}, 0.3);
    child.slideTo({t1.x + 40, t1.y + 60}, 0.3);
    EXPECT_NE(level->heldThorn, 1);
    child.lift();
    // 3 is the value for empty tweezers that were put back, which also shows that thorn 2 was not
    // caught on the way.
    EXPECT_EQ(level->heldThorn, 3) << "put back empty";
}

TEST_F(FirstAid, RubbingSoundsTwicePerDustSpotAndOnEveryWipeOfTheNose) {
    ASSERT_TRUE(child.treatBites(true));  // the duster comes after the ointment
    // Starts with the middle index to show that the spots can be cleaned in any order. Each pass
    // takes a new mark, so the two sounds are counted per spot.
    for (int k : {1, 0, 2}) {
        SCOPED_TRACE(k);
        const size_t mark = s.mark();
        // The result is not checked because cleanDust() reports whether the whole dust treatment
        // is done, which is still false after the first spots. The target's opacity tells whether
        // this spot is clean.
        child.cleanDust(std::to_string(k));
        ASSERT_EQ(level->dustTargets[k]->getOpacity(), 0);
        EXPECT_EQ(s.count("effect.play", "tissue paper.mp3", mark), 2u);
    }
    EXPECT_EQ(level->dustDone, 1);

    // Dusting and wiping share one sound file, so the nose needs a mark of its own.
    const size_t mark = s.mark();
    // The child rubs 40 moves per try, enough for the 23 sounding moves and the one that wipes.
    ASSERT_TRUE(child.wipeNose());
    // 250 down to 20 in steps of 10: 23 rubbing moves, each with its sound; the next one wipes.
    EXPECT_EQ(s.count("effect.play", "tissue paper.mp3", mark), 23u);
    EXPECT_EQ(level->runnyNose->getOpacity(), 0);
}

TEST_F(FirstAid, TheSpareBandAidAlwaysReturnsToThePanel) {
    ASSERT_TRUE(child.applyBandAid());
    EXPECT_TRUE(level->bandAidOnScratch->isVisible());
    EXPECT_FALSE(level->bandAid->isVisible());
    // Once the band-aid is on the scratch, the one from the panel is hidden and the spare can be
    // picked up instead.
    ASSERT_TRUE(level->spareBandAid->isVisible());
    for (cf::Vec2 to : {cf::Vec2{500, 300}, cf::Vec2{800, 600}}) {
        child.press(FirstAidChild::shown(level->spareBandAid));
        // `spareDrag` is 12 while the finger holds the spare and 50 once it has been let go.
        EXPECT_EQ(level->spareDrag, 12);
        child.slideTo(to, 0.3);
        EXPECT_EQ(level->spareBandAid->getPosition(), to) << "under the finger";
        child.lift();
        EXPECT_EQ(level->spareBandAid->getPosition(), cf::Vec2(80, 308));
        EXPECT_EQ(level->spareDrag, 50);
        EXPECT_EQ(level->activeTool, Phase_4::kNoTool);
    }
    // Dragging the spare about neither undoes the finished treatment nor counts as another.
    EXPECT_EQ(level->bandAidDone, 1);
}

TEST_F(FirstAid, ATreatedSpotGetsNoHintOnTheNextPick) {
    // Bite 1 treated: the ointment's next pick marks only bite 2.
    const cf::Vec2 b1 = FirstAidChild::shown(level->biteTarget1);
    // Done by hand because treatBites() would treat both bites. The ointment's tip is 70 below the
    // finger, hence the stop at b1.y + 70.
    child.press(FirstAidChild::shown(level->ointmentClosed));
    child.slideTo({b1.x, b1.y + 190}, 0.3);
    child.slideTo({b1.x, b1.y + 70}, 0.3);
    child.lift();
    ASSERT_EQ(level->biteOneState, 2);
    pickAndDrop(level->ointmentClosed);
    EXPECT_TRUE(ringAt(level->hints->ring0, kParked));
    EXPECT_TRUE(ringAt(level->hints->ring1, {669.264099f, 173.801147f}));
    child.lift();

    // Dust spot 2 cleaned: the duster's next pick marks spots 1 and 3 only.
    ASSERT_TRUE(child.treatBites(true));
    // Spots are counted from 0 here, so "1" is the second spot and belongs to ring 1. The return
    // value stays false with two spots left, so the opacity is checked instead.
    child.cleanDust("1");
    ASSERT_EQ(level->dustTargets[1]->getOpacity(), 0);
    pickAndDrop(level->duster);
    EXPECT_TRUE(ringAt(level->hints->ring0, {703, 169}));
    EXPECT_TRUE(ringAt(level->hints->ring1, kParked));
    EXPECT_TRUE(ringAt(level->hints->ring2, {545, 557}));
    child.lift();
}

// Reads the patient's animation just after each expected change. Counted from the band-aid's
// success, the checks fall at about 5, 8, 12, 22, 32 and 42 s, so a longer wait in applyBandAid()
// would shift all of them.
TEST_F(FirstAid, EachTreatmentStartsTheReactionCycle) {
    ASSERT_TRUE(child.applyBandAid());  // waits 5.0 s after the success
    // Step 1 plays for 5 s from the success, step 2 for 3 s, step 3 for 4 s, then 10 s each.
    EXPECT_EQ(track0(level), "Ideal_Rightside");
    s.driver().wait(3.0);
    EXPECT_EQ(track0(level), "Ideal_Sad_EB");
    s.driver().wait(4.0);
    EXPECT_EQ(track0(level), "Ideal_Leftside_EB");
    EXPECT_FLOAT_EQ(level->patientNode->getTimeScale(), 1.1f);
    s.driver().wait(10.0);
    EXPECT_EQ(track0(level), "Ideal_Sad_EB");
    s.driver().wait(10.0);
    // Any of these four may play at this step, so the test asks for membership instead of one
    // name.
    const std::set<std::string> lookAbout{"Ideal_Rightside_EB", "Ideal_Rightside", "Ideal_Leftside",
                                          "Ideal_Leftside_EB"};
    EXPECT_EQ(lookAbout.count(track0(level)), 1u) << track0(level);
    EXPECT_FLOAT_EQ(level->patientNode->getTimeScale(), 1.0f);
    s.driver().wait(10.0);
    EXPECT_EQ(track0(level), "Ideal_Sad_EB") << "and round again from step 3";
    // The wiped nose gives no reaction.
    ASSERT_TRUE(child.wipeNose());
    EXPECT_NE(track0(level), "Ideal_Happy");
}

TEST_F(FirstAid, CompletionKeepsHigherProgressAndTheBackKeyLeavesAtOnce) {
    // Higher than the 4 this level stores when it is completed, so completion must leave it alone.
    s.app().store().setInteger(stored_key::kLevelNoSeq, 7);
    // Setting the six flags stands in for the treatments. The check that reads them runs every 3
    // s, so 3.1 s is enough to meet it once.
    level->eyesDone = level->thornsDone = level->bandAidDone = level->ointmentDone = level->dustDone =
        level->noseDone = 1;
    const size_t mark = s.mark();
    s.driver().wait(3.1);
    ASSERT_NE(level->celebration, nullptr);
    EXPECT_EQ(level->eyesDone, 0) << "the check fires once";
    EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 7);
    // The store is still flushed once, although no new progress was written to it.
    EXPECT_EQ(s.count("store.flush", "", mark), 1u);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
    s.driver().back();
    s.driver().step();
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    // Longer than the 4 s between the celebration and level selection. Had that timer survived the
    // back key, a second "level_screen" would be in the list.
    s.driver().wait(5.0);
    EXPECT_EQ(s.scenes(mark), std::vector<std::string>{"level_screen"}) << "the pending timer never fires";
}

// Runs the level on an empty asset folder, where no picture, sound or skeleton can be loaded.
// Getting through the drags, the 12 s of timers and the back key is the main thing tested.
TEST(FirstAidWithoutAssets, TheLevelStillRuns) {
    const std::filesystem::path empty = cftest::scratchDir("first-aid-no-assets");
    LevelSession s("first-aid-no-assets", 7, {1024, 768}, empty.string());
    // Missing files are the point of this test, so the session must not expect a full set.
    s.expectAllFiles = false;
    Phase_4* level = s.open<Phase_4>();
    ASSERT_NE(level, nullptr);
    // Drags from four places at the screen's sides to the middle; (80, 308), for one, is where the
    // spare band-aid rests.
    for (cf::Vec2 p : {cf::Vec2{70, 610}, cf::Vec2{75, 461}, cf::Vec2{80, 308}, cf::Vec2{907, 440}})
        s.driver().drag(p.x, p.y, 530, 450, 0.3);
    s.driver().wait(12);
    s.driver().back();
    s.driver().wait(0.5);
    // Proves that the session really ran without its files and did not find them somewhere else.
    EXPECT_FALSE(s.missingFiles().empty());
}

}  // namespace
