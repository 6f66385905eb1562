// Level 4's rules and its puppet: the three children, the eyes after the finger, the category buttons and
// their guard, putting on and taking off (the scarf and mask exclusions), the puppet's reactions, the sounds,
// completion and the shared picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/character_dressup.h"
#include "game/levels/phase5_dressup.h"
#include "runtime/render/Image.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/Screenshot.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/DressingChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::DressingChild;
using levels_test::LevelSession;

namespace {

// Gives an empty string for a null sprite or one without a texture, so a comparison with an
// expected file name fails as an ordinary mismatch instead of dereferencing null.
std::string image(const cf::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// The child is chosen inside create(), not by the test, so puppets are made until all three
// children have turned up, and each one is checked against the row for the child it reports.
TEST(DressUpPuppet, DrawsEachOfTheThreeChildrenWithTheirOwnParts) {
    LevelSession s("puppet-children");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    // What one child must look like. backHair says whether that node exists at all; where it does,
    // the loop also expects it to start hidden. earZ is the z-order expected of both ears.
    struct Expect {
        const char* body;
        const char* face;
        bool backHair;
        int earZ;
    };
    // Row order matters: child number c reads row c - 1, so the girl, child 3, is the third row
    // and the one with back hair and ears at z-order 1.
    const Expect expected[3] = {{"body_boy1.png", "face_boy1.png", false, 0},
                                {"body_boy2.png", "chara1_face_boy2.png", false, 0},
                                {"body_girl1.png", "chara1_face_girl1.png", true, 1}};
    std::set<int> seen;
    // Ends as soon as three different children were seen; 60 is a cap against looping forever. If
    // the draws are even and independent, missing a child in 60 tries has a chance of about 3 *
    // (2/3)^60, below one in a billion.
    for (int k = 0; k < 60 && seen.size() < 3; ++k) {
        character_dressup* puppet = character_dressup::create();
        level->addChild(puppet);
        const int c = puppet->child();
        // These two must be ASSERTs: c - 1 indexes the three rows below, and a value outside 1 to
        // 3 would read past the array.
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 3);
        // The shared state has to name the child of the puppet made last, so it is compared right
        // after each create().
        EXPECT_EQ(s.state().count_char, c);
        seen.insert(c);
        const Expect& e = expected[c - 1];
        EXPECT_EQ(image(puppet->body), e.body);
        EXPECT_EQ(image(puppet->face), e.face);
        EXPECT_EQ(puppet->backHair != nullptr, e.backHair) << "child " << c;
        if (puppet->backHair) {
            EXPECT_FALSE(puppet->backHair->isVisible());
        }
        EXPECT_EQ(puppet->leftEar->getZOrder(), e.earZ) << "child " << c;
        EXPECT_EQ(puppet->rightEar->getZOrder(), e.earZ) << "child " << c;
        EXPECT_EQ(puppet->leftEar->getAnchorPoint(), cf::Vec2(0.7f, 0.2f));
        // The root stands 300 units left, so the face (at 777 in the root) is inside the picture frame.
        EXPECT_EQ(puppet->root->getPosition(), cf::Vec2(-300, 0));
        EXPECT_EQ(puppet->rest().face, cf::Vec2(777, 400));
        EXPECT_TRUE(puppet->isScheduled(&character_dressup::Blink));
        EXPECT_TRUE(puppet->isScheduled(&character_dressup::RandomExpression));
        // Taken off again so that at most one extra puppet stands on the level beside the level's
        // own.
        puppet->removeFromParent();
    }
    // The loop can also end at its cap, so the count is checked once more here.
    EXPECT_EQ(seen.size(), 3u);
}

// Calls the eye methods directly, without touches, and measures each eyeball's offset from the
// position that rest() reports.
TEST(DressUpPuppet, EyeballsFollowTheFingerWithinTheirLimits) {
    struct Case {
        cf::Size frame;
        cf::Vec2 finger;
        cf::Vec2 moved;  // of both eyeballs from rest
    };
    // The gaze centre is 50 units above the middle of the screen; 0.016 per unit (0.017 on wide phones).
    const Case cases[] = {
        {{1024, 768}, {512, 434}, {0, 0}},         {{1024, 768}, {612, 434}, {1.6f, 0}},
        {{1024, 768}, {0, 0}, {-8.192f, -6.944f}}, {{1024, 768}, {1024, 768}, {8.192f, 5.344f}},
        {{1136, 640}, {612, 434}, {1.7f, 0}},      {{1136, 640}, {512, 334}, {0, -1.7f}},
    };
    // The frame size goes in when the session is built, so each case gets its own. Example: finger
    // (0, 0) is 512 left of and 434 below the gaze centre (512, 434), giving -512 * 0.016 = -8.192
    // and -434 * 0.016 = -6.944. The 1136 wide rows keep the same centre, since finger positions
    // are not in frame pixels; there 100 units give 1.7.
    for (const Case& c : cases) {
        LevelSession s("puppet-eyes", 7, c.frame);
        auto* level = s.open<phase5_dressup>();
        ASSERT_NE(level, nullptr);
        character_dressup* puppet = level->puppet;
        puppet->fun_eyeRotateStart(c.finger);
        const cf::Vec2 left = puppet->leftEyeball->getPosition() - puppet->rest().leftEyeball;
        const cf::Vec2 right = puppet->rightEyeball->getPosition() - puppet->rest().rightEyeball;
        EXPECT_NEAR(left.x, c.moved.x, 1e-3) << c.finger.x << "," << c.finger.y << " frame " << c.frame.width;
        EXPECT_NEAR(left.y, c.moved.y, 1e-3) << c.finger.x << "," << c.finger.y << " frame " << c.frame.width;
        EXPECT_EQ(left, right);
        // Stopping must put both eyeballs back exactly at rest, whatever offset the finger had
        // caused, so no drift builds up over many touches.
        puppet->fun_eyeRotateStop();
        EXPECT_EQ(puppet->leftEyeball->getPosition(), puppet->rest().leftEyeball);
        EXPECT_EQ(puppet->rightEyeball->getPosition(), puppet->rest().rightEyeball);
    }
}

// The same gaze rule, now reached through real touches: down and move turn the eyes, and lifting
// resets them unless the finger is over the right panel. Each touch event is followed by a step
// before its result is read.
TEST(DressUpPuppet, EyesFollowTouchesExceptOverTheRightPanel) {
    LevelSession s("puppet-touch-eyes");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    character_dressup* puppet = level->puppet;
    const cf::Vec2 rest = puppet->rest().leftEyeball;
    // 100 units right of the gaze centre and level with it, so 100 * 0.016 = 1.6; the move to 412
    // is 100 units left and gives -1.6.
    s.driver().down(0, 612, 434);
    s.driver().step();
    EXPECT_NEAR(puppet->leftEyeball->getPosition().x - rest.x, 1.6f, 1e-3);
    s.driver().move(0, 412, 434);
    s.driver().step();
    EXPECT_NEAR(puppet->leftEyeball->getPosition().x - rest.x, -1.6f, 1e-3);
    s.driver().up(0, 412, 434);
    s.driver().step();
    EXPECT_EQ(puppet->leftEyeball->getPosition(), rest);

    // Over the right panel the eyes stay where they were.
    s.driver().down(0, 500, 500);
    s.driver().step();
    // From (500, 500) the eyes are off their rest position, by about -0.19 and 1.06. That lets the
    // checks below tell eyes that stay put from eyes that went back to rest.
    const cf::Vec2 looking = puppet->leftEyeball->getPosition();
    s.driver().move(0, 960, 150);
    s.driver().step();
    EXPECT_EQ(puppet->leftEyeball->getPosition(), looking);
    // Lifting over the panel leaves the gaze where it was, unlike the lift at (412, 434) above,
    // which resets it.
    s.driver().up(0, 960, 150);
    s.driver().step();
    EXPECT_EQ(puppet->leftEyeball->getPosition(), looking);
}

// Follows the puppet's schedule after an item tap: a smile at once, then one expression about a
// second later, after which no random expression is scheduled any more.
TEST(DressUpPuppet, ItemTapsMakeItSmileAndTakeOverTheRandomExpressions) {
    LevelSession s("puppet-react");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    character_dressup* puppet = level->puppet;
    level->hatTouch(level->hatIcons[2]);
    // Short enough to catch the smile while the one-shot expression is still waiting; the next
    // wait brings the total to 1.15 s, past its moment.
    s.driver().wait(0.15);
    EXPECT_FLOAT_EQ(puppet->mouth->getScale(), 0.9f);  // the smile
    EXPECT_TRUE(puppet->isScheduled(&character_dressup::RandomExpression));
    s.driver().wait(1.0);
    // The one-shot expression came; no repeating one is left, the blink goes on.
    EXPECT_FALSE(puppet->isScheduled(&character_dressup::RandomExpression));
    EXPECT_TRUE(puppet->isScheduled(&character_dressup::Blink));
    // A repeating expression could be between two runs at the previous check, so the absence is
    // checked again after a longer stretch.
    s.driver().wait(6.0);
    EXPECT_FALSE(puppet->isScheduled(&character_dressup::RandomExpression));
    const size_t before = s.mark();
    level->facePaintTouch(level->facePaintIcons[1]);  // a remove icon makes it react too
    // RandomExpression was not scheduled just before, so finding it here proves that the remove
    // icon scheduled it.
    EXPECT_TRUE(puppet->isScheduled(&character_dressup::RandomExpression));
    s.driver().wait(1.1);
    EXPECT_TRUE(s.logged("happy ...", before));
    EXPECT_TRUE(s.logged(" expression..", before));
}

// Opens every category through its button and checks the sounds and the place of all lists, then
// tests the guard that makes a button ignore taps for a second.
TEST(DressUp, CategoryButtonsBringTheirListAndReactOncePerSecond) {
    LevelSession s("dressup-categories");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    DressingChild child(s);
    s.driver().wait(0.6);
    EXPECT_EQ(level->lists[phase5_dressup::kFacePaint]->getContentOffset(), cf::Vec2(0, -700));

    // What one button must bring: its spoken prompt after the click sound, the place its list
    // moves to, and the scroll offset that list starts from.
    struct Case {
        phase5_dressup::Category category;
        const char* voice;
        cf::Vec2 listAt;
        cf::Vec2 offset;
    };
    const Case cases[] = {
        {phase5_dressup::kHat, "choose the cap .mp3", {810, 170}, {0, -350}},
        {phase5_dressup::kScarf, "choose a scarf.mp3", {810, 169}, {0, -1510}},
        {phase5_dressup::kFrame, "change the background.mp3", {810, 170}, {0, -365}},
        {phase5_dressup::kFacePaint, "lets select the face mask.mp3", {810, 190}, {0, -700}},
    };
    // Face paint is tested last on purpose: its list already has its opening offset before any
    // tap, so it must first be put away by the others to show that its button brings it back.
    for (const Case& c : cases) {
        const size_t before = s.mark();
        child.openCategory(c.category);
        EXPECT_EQ(s.effects(before), (std::vector<std::string>{"tap button.mp3", c.voice}));
        EXPECT_EQ(s.count("effects.stopAll", "", before), 1u);
        // Looks at all lists, not just the chosen one: each of the others must be off screen with
        // its scroll offset back at zero, so that no two lists overlap and an old scroll position
        // is not kept.
        for (int k = 0; k < phase5_dressup::kCategoryCount; ++k) {
            cf::ScrollView* list = level->lists[k];
            if (k == c.category) {
                EXPECT_EQ(list->getPosition(), c.listAt) << c.voice;
                EXPECT_EQ(list->getContentOffset(), c.offset) << c.voice;
            } else {
                EXPECT_EQ(list->getPositionX(), phase5_dressup::kOffScreenX) << c.voice << " list " << k;
                EXPECT_EQ(list->getContentOffset(), cf::Vec2(0, 0)) << c.voice << " list " << k;
            }
        }
        // Shorter than the one second guard, yet the next button in the table still reacts,
        // because its guard is separate.
        s.driver().wait(0.5);
    }

    // A second tap within the second does nothing; after it the button reacts again.
    size_t before = s.mark();
    // The hat button was last tapped at least 2 s ago, four waits of 0.5 s, so its guard has run
    // out and this tap counts.
    child.tapNode(level->categoryButtons[phase5_dressup::kHat]);
    s.driver().wait(0.3);
    child.tapNode(level->categoryButtons[phase5_dressup::kHat]);
    s.driver().wait(0.3);
    EXPECT_EQ(s.count("effect.play", "choose the cap .mp3", before), 1u);
    EXPECT_FALSE(level->categoryReady[phase5_dressup::kHat]);
    EXPECT_TRUE(level->categoryReady[phase5_dressup::kFrame]);  // each button has its own guard
    // Brings the time since the first tap to about 1.1 s. The ignored tap at 0.3 s must not
    // restart the guard, which would then last until 1.3 s and fail the next check.
    s.driver().wait(0.5);
    EXPECT_TRUE(level->categoryReady[phase5_dressup::kHat]);
    before = s.mark();
    child.tapNode(level->categoryButtons[phase5_dressup::kHat]);
    s.driver().step();
    EXPECT_EQ(s.count("effect.play", "choose the cap .mp3", before), 1u);
}

// Applies each row's picks in order and compares what is visible at the end, so a row tests the
// order of choices as well as their combination.
TEST(DressUp, ScarvesAndMasksExcludeEachOther) {
    // The numbers are icon indices. In the scarf list index 1 is the remove icon; in the mask list
    // 1 to 5 are face masks and 6 to 8 are neck masks, with no remove icon among them.
    enum Pick { kScarf3, kScarfOff, kFaceMask2, kNeckMask7, kNeckMask6 };
    struct Case {
        const char* name;
        std::vector<Pick> picks;
        // neckMaskOn is not the same as a visible neck mask: a scarf chosen after a neck mask
        // hides the sprite but leaves the flag true, while the scarf's remove icon clears both.
        bool scarf, faceMask, neckMask, neckMaskOn;
    };
    const Case cases[] = {
        {"scarf", {kScarf3}, true, false, false, false},
        {"face mask with a scarf", {kScarf3, kFaceMask2}, true, true, false, false},
        {"scarf after a face mask", {kFaceMask2, kScarf3}, true, true, false, false},
        {"neck mask hides the scarf", {kScarf3, kNeckMask7}, false, false, true, true},
        {"neck mask hides the face mask", {kFaceMask2, kNeckMask6}, false, false, true, true},
        {"scarf after a neck mask", {kNeckMask7, kScarf3}, true, false, false, true},
        {"scarf's remove icon takes masks off",
         {kFaceMask2, kNeckMask7, kScarfOff},
         false,
         false,
         false,
         false},
        {"remove after a scarf", {kScarf3, kScarfOff}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new session for each row, because clothes and flags left from the row before would
        // change the outcome.
        LevelSession s("dressup-exclusions");
        auto* level = s.open<phase5_dressup>();
        ASSERT_NE(level, nullptr);
        for (Pick p : c.picks) {
            switch (p) {
                case kScarf3:
                    level->scarfTouch(level->scarfIcons[3]);
                    break;
                case kScarfOff:
                    level->scarfTouch(level->scarfIcons[1]);
                    break;
                case kFaceMask2:
                    level->maskTouch(level->maskIcons[2]);
                    break;
                case kNeckMask7:
                    level->maskTouch(level->maskIcons[7]);
                    break;
                case kNeckMask6:
                    level->maskTouch(level->maskIcons[6]);
                    break;
            }
            s.driver().step();
        }
        EXPECT_EQ(level->scarf->isVisible(), c.scarf) << c.name;
        EXPECT_EQ(level->faceMask->isVisible(), c.faceMask) << c.name;
        EXPECT_EQ(level->neckMask->isVisible(), c.neckMask) << c.name;
        EXPECT_EQ(level->neckMaskOn, c.neckMaskOn) << c.name;
        // Holds for the rows ending in the remove icon too, since each of them chose a scarf or
        // mask earlier and taking it off does not withdraw that choice.
        EXPECT_TRUE(level->scarfChosen) << c.name << ": a scarf or mask was chosen";
    }

    // Where the masks go, and the scarf and face paint moving to their worn places.
    LevelSession s("dressup-places");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    // Entry 0 is a filler, so that mask n can be looked up as faceMaskAt[n].
    const cf::Vec2 faceMaskAt[6] = {{0, 0}, {783, 250}, {778, 290}, {785, 290}, {783, 290}, {783, 290}};
    for (int n = 1; n <= 5; ++n) {
        level->maskTouch(level->maskIcons[n]);
        EXPECT_EQ(level->faceMask->getPosition(), faceMaskAt[n]) << n;
        EXPECT_EQ(image(level->faceMask), cf::format("mask-%d.png", n));
    }
    // The three neck masks share one position and use their own sprite, separate from the face
    // mask's.
    for (int n = 6; n <= 8; ++n) {
        level->maskTouch(level->maskIcons[n]);
        EXPECT_EQ(level->neckMask->getPosition(), cf::Vec2(778, 230)) << n;
        EXPECT_EQ(image(level->neckMask), cf::format("mask-%d.png", n));
    }
    // In the lists with a remove icon at index 1, the picture number is one less than the icon
    // index: scarf icon 8 shows picture 7, face paint 10 shows 9 and frame 7 shows 6. Masks use
    // the same number for both.
    level->scarfTouch(level->scarfIcons[8]);
    EXPECT_EQ(level->scarf->getPosition(), cf::Vec2(778, 215));
    EXPECT_EQ(image(level->scarf), "phase5_muffler-7.png");
    level->facePaintTouch(level->facePaintIcons[3]);
    EXPECT_EQ(level->facePaint->getPosition(), cf::Vec2(776, 388));
    level->facePaintTouch(level->facePaintIcons[10]);
    EXPECT_EQ(level->facePaint->getPosition(), cf::Vec2(776, 388));  // stays where 3 put it
    EXPECT_EQ(image(level->facePaint), "phase5_icon-9.png");
    level->frameTouch(level->frameIcons[7]);
    EXPECT_EQ(image(level->frameBackground), "phase5_frame-6.png");
}

// Tells three kinds of tap apart by the order and timing of their sounds: an item, a mask and a
// remove icon.
TEST(DressUp, ItemsSparkleAndCheerRemoveIconsOnlyClick) {
    LevelSession s("dressup-sounds", 5);
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    // The cheer may be any of these, so the test asks for membership in the set and not for one
    // file name.
    const std::set<std::string> cheers{"fantastic.mp3",     "good color .mp3",  "smart 1 .mp3",
                                       "great choice .mp3", "nice color.mp3",   "suitable .mp3",
                                       "nice .mp3",         "good 1.mp3",       "nice design .mp3",
                                       "great 1 .mp3",      "looking good .mp3"};

    // An item: the sparkle sound and the click, a cheer a second later.
    size_t before = s.mark();
    level->hatTouch(level->hatIcons[4]);
    EXPECT_EQ(s.effects(before), (std::vector<std::string>{"2. sparkle for hat.mp3", "tap button.mp3"}));
    EXPECT_TRUE(level->itemSparkle->isActive());
    // The sparkle has to appear on the clothing that was put on, not on the icon that was tapped.
    EXPECT_EQ(level->itemSparkle->getPosition(), level->hat->getPosition());
    // Just past the one second delay of the cheer; the effects up to here are the sparkle, the
    // click and then the cheer.
    s.driver().wait(1.05);
    std::vector<std::string> heard = s.effects(before);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(cheers.count(heard[2])) << heard[2];
    EXPECT_EQ(s.count("effects.stopAll", "", before), 1u);

    // A mask cheers at once, before its sparkle.
    before = s.mark();
    level->maskTouch(level->maskIcons[3]);
    // Read without letting time pass, so all three sounds, the cheer included, must have been
    // started within the maskTouch call itself.
    heard = s.effects(before);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(cheers.count(heard[0])) << heard[0];
    EXPECT_EQ(heard[1], "5. sparkle for mask.mp3");

    // A remove icon: the sparkle sound is stopped at once, the sparkle too, and no cheer comes.
    before = s.mark();
    level->frameTouch(level->frameIcons[1]);
    EXPECT_EQ(s.effects(before),
              (std::vector<std::string>{"4. sparkle for frame background.mp3", "tap button.mp3"}));
    ASSERT_EQ(s.count("effect.stop", "", before), 1u);
    // The stop must be the last event and carry the sparkle sound's id, which shows that the
    // sparkle was silenced and not the click that started after it.
    EXPECT_EQ(static_cast<uint32_t>(s.events(before).back().id), level->sparkleSoundId);
    EXPECT_FALSE(level->frameSparkle->isActive());
    // Longer than the one second an item's cheer takes, so a cheer wrongly left scheduled would
    // raise the count above two.
    s.driver().wait(1.5);
    EXPECT_EQ(s.effects(before).size(), 2u);
}

// Drives the choices directly and then lifts a finger, so that each check shows which choices are
// enough for completion.
TEST(DressUp, CompletionNeedsAllFourKindsAndComesAgainAfterAnotherFacePaint) {
    LevelSession s("dressup-complete");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->settingPanel();
    EXPECT_EQ(panel->openMode, 0);
    EXPECT_EQ(panel->getPosition(), cf::Vec2(880, 10));
    // The touch methods called below record a choice without any real touch. Completion is judged
    // when a finger is lifted, so this tap supplies that moment.
    auto lift = [&] {
        s.driver().tap(500, 700);
        s.driver().step();
    };
    level->facePaintTouch(level->facePaintIcons[2]);
    level->hatTouch(level->hatIcons[2]);
    level->maskTouch(level->maskIcons[1]);  // a mask counts as a scarf
    lift();
    EXPECT_EQ(panel->isOpen, 0);
    level->frameTouch(level->frameIcons[3]);
    // Marked after the frame was chosen but before the lift, so the write of 5 found below can
    // only come from the lift.
    const size_t before = s.mark();
    lift();
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, before), (std::vector<double>{5}));
    EXPECT_EQ(panel->isOpen, 1);
    // Completion uses up the face paint choice. The scarf and frame are not chosen again below, so
    // the next completion shows that those choices stay and a new face paint is enough.
    EXPECT_FALSE(level->paintChosen);
    EXPECT_GT(panel->menuItem->getNumberOfRunningActions(), 0u);
    s.driver().wait(1.0);  // the row reacts 1.0 s after it was opened this way
    EXPECT_TRUE(panel->menuItem->isEnabled());

    // Other things do not complete it again; another face paint does, and the button pulses on.
    size_t again = s.mark();
    level->hatTouch(level->hatIcons[5]);
    lift();
    EXPECT_EQ(s.count("store.flush", "", again), 0u);
    level->facePaintTouch(level->facePaintIcons[1]);  // taking the paint off is no new choice
    lift();
    EXPECT_EQ(s.count("store.flush", "", again), 0u);
    level->facePaintTouch(level->facePaintIcons[6]);
    lift();
    EXPECT_EQ(s.count("store.flush", "", again), 1u);
    EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 5);
    EXPECT_EQ(panel->isOpen, 1);
    EXPECT_GT(panel->menuItem->getNumberOfRunningActions(), 0u);

    // A completed higher level is not undone.
    LevelSession later("dressup-complete-later");
    // Progress 9 is stored before the level opens, so completion meets a value above the 5 it
    // would write. The 9 must survive while the panel still opens.
    later.app().store().setBool(stored_key::kIsFirstTime, true);
    later.app().store().setInteger(stored_key::kLevelNoSeq, 9);
    later.app().store().flush();
    auto* l2 = later.open<phase5_dressup>();
    ASSERT_NE(l2, nullptr);
    l2->facePaintTouch(l2->facePaintIcons[2]);
    l2->hatTouch(l2->hatIcons[2]);
    l2->scarfTouch(l2->scarfIcons[2]);
    l2->frameTouch(l2->frameIcons[2]);
    later.driver().tap(500, 700);
    later.driver().step();
    EXPECT_EQ(later.app().store().getInteger(stored_key::kLevelNoSeq), 9);
    EXPECT_EQ(l2->settingPanel()->isOpen, 1);
}

// Compares a picture of the screen, controls included, with the file written by the share button,
// at points where they must differ and at one where they must agree.
TEST(DressUp, TheSharedPictureShowsTheChildWithoutTheControls) {
    LevelSession s("dressup-share");
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    level->hatTouch(level->hatIcons[3]);
    s.driver().wait(1.0);
    // Rendered before sharing, while the controls are showing, and close in time to the shared
    // picture so that the hat can be compared pixel for pixel.
    const cf::Image screen = cf::renderScreen(s.director());
    SettingPanel* panel = level->settingPanel();
    panel->ActionOnSettingPanel(panel->shareItem);
    s.driver().step();
    EXPECT_EQ(s.count("file.written", SettingPanel::kShareFile), 1u);

    cf::Image shared;
    std::string bytes, error;
    ASSERT_TRUE(
        cf::readFileBytes((std::filesystem::path(s.dataDir()) / SettingPanel::kShareFile).string(), bytes));
    ASSERT_TRUE(cf::Image::decode(bytes, shared, error)) << error;
    // The size must be asserted before any pixel is read, because pixel() computes its index for
    // 1024 by 768 and would run past the end of a smaller image.
    ASSERT_EQ(shared.width, 1024);
    ASSERT_EQ(shared.height, 768);
    // Scene y counts upwards while image rows count from the top, so y is flipped: point (80, 597)
    // is row 768 - 1 - 597 = 170, and its bytes start at (170 * 1024 + 80) * 4 = 696640. Red,
    // green and blue are returned; alpha is left out of the comparison.
    auto pixel = [](const cf::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(768 - 1 - y) * 1024 + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Where a category button and the right panel's icons are, the shared picture shows what lies behind.
    for (cf::Vec2 p : {cf::Vec2{80, 597}, cf::Vec2{80, 230}, cf::Vec2{945, 500}})
        EXPECT_NE(pixel(shared, static_cast<int>(p.x), static_cast<int>(p.y)),
                  pixel(screen, static_cast<int>(p.x), static_cast<int>(p.y)))
            << p.x << "," << p.y;
    // The child and its hat are in it as on the screen.
    const cf::Vec2 hat = levels_test::worldCentre(level->hat);
    EXPECT_EQ(pixel(shared, static_cast<int>(hat.x), static_cast<int>(hat.y)),
              pixel(screen, static_cast<int>(hat.x), static_cast<int>(hat.y)));
    // Everything left out is back afterwards.
    for (cf::Node* node : level->nodesHiddenFromShare()) EXPECT_TRUE(node->isVisible());
    // Without this count the loop above would also pass on an empty list.
    EXPECT_EQ(level->nodesHiddenFromShare().size(), 10u);
    EXPECT_EQ(s.count("host.call", "SaveImageAndroidJNI"), 1u);
}

// On a 1136 by 640 frame the level itself and its parts stand elsewhere than at 1024 by 768, and
// touches have to follow the shift.
TEST(DressUp, WidePhonesShiftTheLevelAndItsButtons) {
    LevelSession s("dressup-wide", 7, {1136, 640});
    auto* level = s.open<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPositionX(), 44);
    EXPECT_EQ(level->categoryButtons[phase5_dressup::kFacePaint]->getPosition(), cf::Vec2(18, 618));
    EXPECT_EQ(level->rightPanel->getPosition(), cf::Vec2(987, 437));
    // 44 units right of the 810 expected at 1024 by 768, the same amount as the level's own shift,
    // with the height unchanged.
    EXPECT_EQ(level->lists[phase5_dressup::kFacePaint]->getPosition(), cf::Vec2(854, 190));
    // The hat button still answers where the screen shows it.
    DressingChild child(s);
    const size_t before = s.mark();
    child.openCategory(phase5_dressup::kHat);
    // The voice is the proof that the tap reached the hat button at its shifted place; a miss
    // would leave the count at 0.
    EXPECT_EQ(s.count("effect.play", "choose the cap .mp3", before), 1u);
    // The hat list does not simply move by 44: compared with (810, 170) at 1024 by 768 it stands
    // 64 units further right and 20 higher.
    EXPECT_EQ(level->lists[phase5_dressup::kHat]->getPosition(), cf::Vec2(874, 190));
}

}  // namespace
