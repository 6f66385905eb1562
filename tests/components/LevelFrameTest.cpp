// The level frame: completion order with the unlock write, the back key over a pending completion, the
// level-failed popup (shade, menu, replay) and the progress bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/app/StoredKeys.h"
#include "game/components/ParticleSetup.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Menu.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::Event;
using components_test::PlainLevel;

namespace {

/// A level that can be failed, with the popup built on creation and a half-second replay delay.
class FailingLevel : public PlainLevel {
  public:
    bool init() override {
        // The base level has to be set up first, because the popup is added to it; if that fails,
        // creation fails as well.
        if (!PlainLevel::init()) return false;
        FailPopupStyle style;
        style.buttonSound = "object tap.mp3";
        style.replayDelay = 0.5f;
        setupFailPopup(style);
        return true;
    }
};

/// Builds the popup only when it is shown, at full size at once.
class LateFailingLevel : public PlainLevel {
  public:
    bool init() override {
        if (!PlainLevel::init()) return false;
        FailPopupStyle style;
        style.buildOnCreation = false;
        style.zoomIn = false;
        // Together with the missing zoom this leaves no opening animation to wait for.
        style.menuFade = 0;
        setupFailPopup(style);
        return true;
    }
};

// Index of the first event of the type whose file or key equals what; an empty what accepts any.
// Without a match it returns events.size(), so callers compare with the size before using the
// index.
size_t indexOf(const std::vector<Event>& events, const std::string& type, const std::string& what = "") {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].type == type && (what.empty() || events[i].file == what || events[i].key == what))
            return i;
    return events.size();
}

}  // namespace

TEST(LevelFrame, SceneFactoryMakesOneLevelLayer) {
    ComponentSession s("frame-factory");
    PlainLevel* level = s.enter<PlainLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.director().getRunningScene()->getChildrenCount(), 1u);
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_TRUE(level->isBackKeyEnabled());
    EXPECT_EQ(level->settingPanel()->getZOrder(), LevelFrame::kPanelZ);
    // The panel belongs to the level itself, which is why the scene has a single child.
    EXPECT_EQ(level->settingPanel()->getParent(), level);
}

TEST(LevelFrame, CompletionInOrderWithTheUnlockWrite) {
    // Completing the level raises the stored number to 4 and never lowers it: an absent key and 2
    // both become 4, 4 stays without a write, and 7 is kept.
    struct Case {
        int stored;  // -1: key absent
        int expected;
    } cases[] = {{-1, 4}, {2, 4}, {4, 4}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored);
        ComponentSession s("frame-complete");
        if (c.stored >= 0) s.app().store().setInteger(stored_key::kLevelNoSeq, c.stored);
        PlainLevel* level = s.enter<PlainLevel>();
        size_t from = s.mark();
        level->completeLevel();
        // Checked before any step: the gear disappears and touches go off within the call itself,
        // so nothing can be tapped while the completion is pending.
        EXPECT_FALSE(level->settingPanel()->settingItem->isVisible());
        EXPECT_FALSE(level->isTouchEnabled());
        s.driver().step();
        std::vector<Event> events = s.eventsSince(from);
        // The particle layer was asked for the completion burst (it comes with the layer's next timer).
        EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 1u);
        EXPECT_EQ(level->particleLayer()->burstKind, ParticleSetup::kCompletion);
        // The write, when there is one, comes before the flush, which always happens.
        size_t flush = indexOf(events, "store.flush");
        // ASSERT, because without a flush the order check below would compare against the end of
        // the list.
        ASSERT_LT(flush, events.size());
        size_t write = indexOf(events, "store.set", stored_key::kLevelNoSeq);
        // For an absent key stored is -1, which differs from 4, so a write is expected there too.
        if (c.expected != c.stored) {
            ASSERT_LT(write, events.size());
            EXPECT_LT(write, flush);
        } else {
            // No write at all, not even one that repeats the stored value.
            EXPECT_EQ(write, events.size());
        }
        EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), c.expected);
        // With the step above this is about 4.8 s after completion, and the next wait passes 5.1
        // s, so the change of scene has to come at around 5 s.
        s.driver().wait(4.8);
        EXPECT_EQ(s.count("scene", "level_screen", from), 0u);
        s.driver().wait(0.3);
        EXPECT_EQ(s.count("scene", "level_screen", from), 1u);
    }
}

TEST(LevelFrame, CompletionParticleIsRestartedWhenBuilt) {
    ComponentSession s("frame-particle");
    PlainLevel* level = s.enter<PlainLevel>();
    cf::ParticleSystem* burst = level->addCompletionParticle({512, 700}, 500);
    EXPECT_FALSE(burst->isActive());
    // Counted before completion, so a second burst added by the particle layer would show as one
    // more child.
    size_t children = level->particleLayer()->getChildrenCount();
    // The first number is the delay before the scene changes, 2 s instead of the usual 5 or so;
    // the wait of 2.1 s below relies on it.
    level->completeLevel({2.0f, 0.0f});
    EXPECT_TRUE(burst->isActive());
    s.driver().step();
    // The particle layer is not asked as well.
    EXPECT_EQ(level->particleLayer()->getChildrenCount(), children);
    s.driver().wait(2.1);
    EXPECT_EQ(s.runningLayerName(), "level_screen");
}

TEST(LevelFrame, BackKeyCancelsAPendingCompletion) {
    ComponentSession s("frame-back");
    PlainLevel* level = s.enter<PlainLevel>();
    level->completeLevel();
    // One second into the wait of about 5 s, so the completion is still pending when the back key
    // comes.
    s.driver().wait(1.0);
    size_t from = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", from), 1u);
    EXPECT_EQ(s.count("scene", "level_screen", from), 1u);
    std::vector<Event> events = s.eventsSince(from);
    // Leaving by the back key changes the scene directly, without a transition.
    EXPECT_EQ(events[indexOf(events, "scene")].transition, 0);
    // Longer than the rest of the completion delay: a second scene event would mean that the
    // pending completion was not cancelled.
    s.driver().wait(6.0);
    EXPECT_EQ(s.count("scene", "", from), 1u);
}

TEST(LevelFrame, PopupShadeSwallowsTouchesAndCanLockThePanel) {
    ComponentSession s("frame-shade");
    FailingLevel* level = s.enter<FailingLevel>();
    ASSERT_NE(level->failPopup, nullptr);
    EXPECT_EQ(level->failPopup->getZOrder(), LevelFrame::kPopupZ);
    // Built along with the level but scaled to 0; showing it only has to zoom it in.
    EXPECT_FLOAT_EQ(level->failPopup->getScale(), 0);
    EXPECT_FALSE(level->failLabel->isVisible());
    EXPECT_EQ(level->failLabel->getOpacity(), 0);
    // At scale 0 the popup takes nothing.
    s.driver().tap(200, 600);
    s.driver().step();
    // The level itself has seen the tap. The count must stay at 1 once the popup is open.
    EXPECT_EQ(level->touchesSeen, 1);

    level->lockPanelMenu(true);
    level->showFailPopup();
    // Lets the zoom finish, so the shade covers the whole screen.
    s.driver().wait(0.6);
    EXPECT_FLOAT_EQ(level->failPopup->getScale(), 1);
    // The first point is the one that reached the level before; the other two are near a corner
    // and in the middle, and none of them lies on a popup button.
    for (cf::Vec2 p : {cf::Vec2(200, 600), cf::Vec2(900, 100), cf::Vec2(512, 384)}) {
        s.driver().tap(p.x, p.y);
        s.driver().step();
    }
    EXPECT_EQ(level->touchesSeen, 1);
    EXPECT_EQ(s.runningLayerName(), "FailingLevel");
    // The gear is locked too.
    s.driver().tap(79, 711);
    s.driver().wait(0.2);
    // The tap on the gear has no effect: the panel stays closed.
    EXPECT_EQ(level->settingPanel()->isOpen, 0);
}

TEST(LevelFrame, PopupButtonsLeaveOrReplay) {
    // One row for each button. The left one leaves for the level screen at once with a 1 s
    // transition; the right one counts a replay and, after the 0.5 s set in the popup style, opens
    // the level anew without a transition.
    struct Case {
        cf::Vec2 button;
        const char* scene;
        double transition;
        int replays;
        double delay;
    } cases[] = {
        {{420, 284}, "level_screen", 1.0, 0, 0.0},
        {{600, 284}, "FailingLevel", 0.0, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ComponentSession s("frame-popup");
        // A known value to start from, so any write made by the failure would be seen.
        s.app().store().setInteger(stored_key::kLevelNoSeq, 2);
        FailingLevel* level = s.enter<FailingLevel>();
        level->showFailPopup();
        // The buttons are at their final places only after the zoom.
        s.driver().wait(0.6);
        size_t from = s.mark();
        s.driver().tap(c.button.x, c.button.y);
        s.driver().step();
        EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 1u);
        // The replay is counted with the tap, before its delay has run.
        EXPECT_EQ(level->replays, c.replays);
        if (c.delay > 0) {
            // During the delay no change of scene may have been recorded yet.
            EXPECT_EQ(s.count("scene", "", from), 0u);
            s.driver().wait(c.delay);
        }
        s.driver().wait(0.1);
        std::vector<Event> events = s.eventsSince(from);
        size_t scene = indexOf(events, "scene");
        ASSERT_LT(scene, events.size());
        EXPECT_EQ(events[scene].name, c.scene);
        EXPECT_DOUBLE_EQ(events[scene].transition, c.transition);
        // Waits out the transition, so the lookup below finds the layer of the new scene.
        s.driver().wait(c.transition + 0.1);
        FailingLevel* fresh = s.layer<FailingLevel>();
        if (c.replays) {
            ASSERT_NE(fresh, nullptr);
            // Only the pointers are compared; level belongs to the replaced scene and should not
            // be read any more.
            EXPECT_NE(fresh, level);
            // The old level counted 1, so a 0 shows that this is a newly made level.
            EXPECT_EQ(fresh->replays, 0);
        }
        // A failure never changes the stored progress.
        EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 2);
        EXPECT_EQ(s.count("store.set", stored_key::kLevelNoSeq, from), 0u);
    }
}

TEST(LevelFrame, LatePopupIsBuiltWhenShown) {
    ComponentSession s("frame-late");
    LateFailingLevel* level = s.enter<LateFailingLevel>();
    // Null until it is shown: the style says not to build it on creation.
    EXPECT_EQ(level->failPopup, nullptr);
    level->showFailPopup();
    ASSERT_NE(level->failPopup, nullptr);
    // At full size without a step in between, as the zoom is turned off.
    EXPECT_FLOAT_EQ(level->failPopup->getScale(), 1);
    // The shade tap does nothing.
    size_t from = s.mark();
    s.driver().tap(100, 700);
    s.driver().wait(0.5);
    // Half a second without a scene event: a tap on the shade neither leaves nor replays.
    EXPECT_EQ(s.count("scene", "", from), 0u);
    // The same place as the leave button in the test above; a popup built late has the same
    // layout.
    s.driver().tap(420, 284);
    s.driver().wait(0.1);
    EXPECT_EQ(s.runningLayerName(), "level_screen");
}

TEST(LevelFrame, ProgressBarFillsUpwardsFromZero) {
    ComponentSession s("frame-progress");
    PlainLevel* level = s.enter<PlainLevel>();
    cf::ProgressTimer* bar = level->addProgressBar({60, 400}, 50);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    // A rate of (0, 1) changes only the height, and the midpoint at y 0 fixes the bottom edge;
    // together they make the bar fill upwards.
    EXPECT_EQ(bar->getBarChangeRate(), cf::Vec2(0, 1));
    EXPECT_FLOAT_EQ(bar->getMidpoint().y, 0);
    EXPECT_EQ(bar->getPosition(), level->progressFrame->getPosition());
    EXPECT_EQ(bar->getPosition(), cf::Vec2(60, 400));
    // Drawn above its frame.
    const auto& kids = level->getChildren();
    // The order among the children decides which is drawn later, so the bar has to come after its
    // frame.
    EXPECT_LT(std::find(kids.begin(), kids.end(), level->progressFrame),
              std::find(kids.begin(), kids.end(), bar));
}
