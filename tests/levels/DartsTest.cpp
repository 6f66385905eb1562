// Level 5, darts: the stages, the swipe and its arming, where a straight dart lands and what it adds to the
// bar, the clock, the judgments of stages 1-4 and of stage 5, the fail popup, the completion; and two
// children who play it from the title screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase13_Boat_rides.h"
#include "game/levels/phase6_hitview.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/DartsChild.h"
#include "tests/levels/LevelSession.h"
#include "tests/support/TempDirs.h"

using levels_test::DartsChild;
using levels_test::LevelSession;
using levels_test::worldCentre;

namespace {

const std::set<std::string> kMissVoices{"take a aim .mp3", "try hard .mp3", "you need to focus .mp3",
                                        "you need to focus more .mp3"};

/// Where the closed hand stands (its box is 170 x 170 around it).
constexpr cf::Vec2 kHand{708, 100};

/// A headless game with one darts stage on screen, and the touches the tests make on it.
class DartsBench {
  public:
    explicit DartsBench(const std::string& name) : s(name) {}

    /// Opens stage `n` straight away, as the previous stage (or level selection) leaves p6_levelNo.
    phase6_hitview* openStage(int n) {
        if (!launched_) s.launch(0.1);
        launched_ = true;
        s.state().p6_levelNo = n;
        s.director().replaceScene(phase6_hitview::scene());
        s.driver().step();
        level = s.layer<phase6_hitview>();
        return level;
    }
    /// Waits until a throw can be judged and the dart in play rests in the closed hand.
    void ready() {
        for (int i = 0; i < 400; ++i) {
            const int d = level->dartIndex;
            if (level->throwAllowed && d >= 1 && d <= 5 && level->closedHand->isVisible() &&
                level->darts[d - 1]->getNumberOfRunningActions() == 0)
                return;
            s.driver().step();
        }
        FAIL() << "the dart never came into the hand";
    }
    /// The next straight throw's draw lands on `wanted` (1-32): the seed is chosen so that the first value
    /// drawn after this call (the throw's, when the lift arrives in the next step) gives it.
    void nextDrawGives(int wanted) {
        cf::Random& random = s.director().getRandom();
        const int stage = level->stage();
        for (uint64_t seed = 1; seed < 100000; ++seed) {
            random.setSeed(seed);
            const uint32_t v = random.next();
            const int drawn = 1 + static_cast<int>(stage == 5 ? (v & 31u) : v % (stage <= 2 ? 30u : 31u));
            if (drawn == wanted) {
                random.setSeed(seed);
                return;
            }
        }
        FAIL() << "no seed draws " << wanted;
    }
    /// A swipe from `from` to `to` over 0.3 s; the lift is delivered by the step this call ends with.
    void swipe(cf::Vec2 from, cf::Vec2 to, int landOn = 0) {
        s.driver().drag(from.x, from.y, to.x, to.y, 0.3);
        if (landOn) nextDrawGives(landOn);
        s.driver().step();
    }
    /// A straight throw from the hand that lands on `point`.
    void throwAt(int point) {
        ready();
        swipe(kHand, {kHand.x, kHand.y + 300}, point);
    }
    float bar() const { return level->scoreBar->getPercentage(); }
    std::string lastScene(size_t from, double* fade = nullptr) const {
        std::string name;
        for (const auto& e : s.events(from))
            if (e.type == "scene") {
                name = e.name;
                if (fade) *fade = e.transition;
            }
        return name;
    }
    int sparkles() const {
        int n = 0;
        for (cf::Node* child : level->getChildren())
            if (dynamic_cast<cf::ParticleSystem*>(child)) ++n;
        return n;
    }

    LevelSession s;
    phase6_hitview* level = nullptr;
    bool launched_ = false;
};

class Darts : public ::testing::Test, public DartsBench {
  protected:
    Darts() : DartsBench("darts") {}
};

TEST_F(Darts, EachStageHasItsBoardItsDistanceAndItsOpening) {
    struct Row {
        float k;
        cf::Vec2 board, frame, left, right;
        const char* distance;
        float pointScale;
        float firstDart;
        const char* opening;
    };
    const Row rows[] = {
        {1.0f,
         {519.457886f, 462.3078f},
         {517, 407},
         {349, 410},
         {698, 407},
         "5",
         0.5f,
         0.2f,
         "let's play the bulls eye game.mp3"},
        {0.9f,
         {519, 472},
         {517, 417},
         {349, 420},
         {698, 417},
         "10",
         0.4f,
         1.5f,
         "difficulty level has increased you need to focus more .mp3"},
        {0.8f,
         {519, 502},
         {517, 447},
         {375, 450},
         {665, 447},
         "15",
         0.3f,
         1.5f,
         "the level of difficulty has increased .mp3"},
        {0.7f,
         {519, 505},
         {517, 457},
         {386, 460},
         {654, 457},
         "20",
         0.2f,
         1.5f,
         "look the distance has increased .mp3"},
        {0.6f,
         {519, 512},
         {517, 477},
         {408, 480},
         {632, 477},
         "25",
         0.1f,
         1.5f,
         "difficulty level has increased you need to focus more .mp3"},
    };
    for (int n = 1; n <= 5; ++n) {
        const Row& r = rows[n - 1];
        const size_t mark = s.mark();
        ASSERT_NE(openStage(n), nullptr);
        const double opened = s.director().getTime();
        EXPECT_EQ(s.state().Which_Level, 5);
        EXPECT_EQ(s.state().btn_Hitsetting_panel, level->settingPanel());
        EXPECT_EQ(level->dartboard->getPosition(), r.board) << n;
        EXPECT_FLOAT_EQ(level->dartboard->getScale(), r.k) << n;
        EXPECT_EQ(level->targetFrame->getPosition(), r.frame) << n;
        EXPECT_FALSE(level->targetFrame->isVisible());
        EXPECT_EQ(level->leftSign->getPosition(), r.left) << n;
        EXPECT_EQ(level->rightSign->getPosition(), r.right) << n;
        EXPECT_TRUE(level->leftSign->isFlipX());
        EXPECT_FLOAT_EQ(level->rightSign->getScaleX(), r.k) << n;
        EXPECT_EQ(level->leftDistanceLabel->getString(), r.distance);
        EXPECT_EQ(level->rightDistanceLabel->getString(), r.distance);
        EXPECT_EQ(level->stageLabel->getString(), std::to_string(n));
        EXPECT_EQ(level->dartsLeftLabel->getString(), "5");
        EXPECT_EQ(level->clockLabel->getString(), "20");
        EXPECT_FLOAT_EQ(level->targetPoints[0]->getScale(), r.pointScale) << n;
        EXPECT_FALSE(level->closedHand->isVisible());
        EXPECT_TRUE(level->openHand->isVisible());
        EXPECT_FALSE(level->darts[3]->isVisible());
        EXPECT_FALSE(level->darts[4]->isVisible());
        EXPECT_FLOAT_EQ(level->darts[0]->getRotation(), -40);
        EXPECT_EQ(level->failPopup->getScale(), 0.0f);
        EXPECT_GE(s.count("effects.stopAll", "", mark), 1u);
        s.driver().step();  // the opening prompt starts with the scene
        EXPECT_EQ(s.count("effect.play", r.opening, mark), 1u) << n;

        // The first dart leaves for the hand after the stage's delay and is there 0.5 s later.
        const cf::Vec2 rest = level->darts[0]->getPosition();
        s.driver().wait(r.firstDart - 0.05);
        EXPECT_EQ(level->darts[0]->getPosition(), rest) << n;
        s.driver().wait(0.6);
        EXPECT_EQ(level->darts[0]->getPosition(), phase6_hitview::kHandPoint) << n;
        EXPECT_FLOAT_EQ(level->darts[0]->getRotation(), 70);
        EXPECT_TRUE(level->closedHand->isVisible());
        EXPECT_FALSE(level->openHand->isVisible());
        // Throws are judged from 2 s on (stage 1's first dart is in the hand before that).
        if (s.director().getTime() < opened + 1.95) {
            s.driver().wait(opened + 1.95 - s.director().getTime());
            EXPECT_FALSE(level->throwAllowed) << n;
        }
        s.driver().wait(opened + 2.05 - s.director().getTime());
        EXPECT_TRUE(level->throwAllowed) << n;
    }
    // Stage 1's second prompt follows the first after 2.5 s.
    openStage(1);
    const size_t mark = s.mark();
    s.driver().wait(2.45);
    EXPECT_EQ(s.count("effect.play", "hit the dart on the target .mp3", mark), 0u);
    s.driver().wait(0.1);
    EXPECT_EQ(s.count("effect.play", "hit the dart on the target .mp3", mark), 1u);
}

TEST_F(Darts, OnlyNearVerticalUpwardSwipesFromTheHandHitTheBoard) {
    struct Case {
        cf::Vec2 end;  // relative to the start on the hand
        const char* thrown;
        cf::Vec2 lands;  // where a sideways dart goes
    };
    const Case cases[] = {
        {{0, 300}, "Straight", {}},        {{29, 300}, "Straight", {}},
        {{-29, 300}, "Straight", {}},      {{30, 300}, "Right", {1200, 450}},
        {{-30, 300}, "Left", {-150, 450}}, {{200, 40}, "Right", {1200, 450}},
    };
    for (const Case& c : cases) {
        openStage(1);
        ready();
        const size_t mark = s.mark();
        swipe(kHand, kHand + c.end, 1);
        EXPECT_TRUE(s.logged(c.thrown, mark)) << c.thrown << " " << c.end.x;
        EXPECT_FALSE(level->throwAllowed);
        EXPECT_EQ(level->throwArmed, 0);
        EXPECT_TRUE(level->openHand->isVisible());
        EXPECT_FALSE(level->closedHand->isVisible());
        s.driver().wait(0.6);
        cf::Sprite* dart = level->darts[0];
        if (std::string(c.thrown) == "Straight") {
            EXPECT_EQ(level->hitIndex, 1);
            EXPECT_FLOAT_EQ(dart->getRotation(), 110);
            EXPECT_EQ(s.count("effect.play", "hit sound.mp3", mark), 1u);
        } else {
            EXPECT_EQ(dart->getPosition(), c.lands) << c.end.x;
            EXPECT_FLOAT_EQ(dart->getScale(), 0.7f);
            EXPECT_EQ(level->hitIndex, 0);  // nothing drawn
            EXPECT_EQ(s.count("effect.play", "hit sound.mp3", mark), 0u);
            size_t voices = 0;
            for (const std::string& f : s.effects(mark)) voices += kMissVoices.count(f);
            EXPECT_EQ(voices, 1u);
        }
        // The dart goes, the next comes.
        s.driver().wait(1.0);
        EXPECT_FALSE(dart->isVisible());
        EXPECT_EQ(level->dartIndex, 2);
        EXPECT_EQ(level->dartsLeftLabel->getString(), "4");
    }
}

TEST_F(Darts, ASwipeEndingLowerThanItBeganThrowsNothingAndTheDartCanBeSwipedAgain) {
    openStage(1);
    ready();
    for (cf::Vec2 end : {cf::Vec2{708, 60}, cf::Vec2{740, 100}}) {  // lower, and level
        const size_t mark = s.mark();
        swipe(kHand, end);
        EXPECT_FALSE(s.logged("Straight", mark));
        EXPECT_EQ(level->dartIndex, 1);
        EXPECT_TRUE(level->throwAllowed);
        EXPECT_EQ(level->throwArmed, 1);  // the flags stay
        EXPECT_EQ(level->darts[0]->getPosition(), phase6_hitview::kHandPoint);
        s.driver().wait(1.6);
        EXPECT_TRUE(level->darts[0]->isVisible());
    }
    swipe(kHand, {708, 400}, 5);
    EXPECT_EQ(level->hitIndex, 5);
    s.driver().wait(1.6);
    EXPECT_EQ(level->dartIndex, 2);
}

TEST_F(Darts, ThrowsCountOnlyAfterATouchBeganOnTheHandAndArmOverTheOpenHand) {
    openStage(1);
    ready();
    // Begun on the closed hand, but never over the open hand: not armed, nothing thrown.
    swipe({640, 180}, {630, 480});
    EXPECT_EQ(level->throwArmed, 0);
    EXPECT_TRUE(level->startOnHand);
    EXPECT_EQ(level->darts[0]->getPosition(), phase6_hitview::kHandPoint);

    // Another stage: a swipe over the open hand that began beside it arms, but nothing began on the closed
    // hand yet: logged only.
    openStage(1);
    ready();
    size_t mark = s.mark();
    swipe({830, 30}, {820, 400});
    EXPECT_FALSE(level->startOnHand);
    EXPECT_EQ(level->throwArmed, 1);
    EXPECT_TRUE(s.logged("EndX=", mark));
    EXPECT_EQ(level->darts[0]->getPosition(), phase6_hitview::kHandPoint);
    // One touch on the closed hand sets the flag for good; from then on a swipe may begin beside the hand.
    s.driver().tap(kHand.x, kHand.y);
    s.driver().step();
    EXPECT_TRUE(level->startOnHand);
    mark = s.mark();
    swipe({820, 30}, {830, 380}, 16);
    EXPECT_TRUE(s.logged("Straight", mark));
    EXPECT_EQ(level->hitIndex, 16);
}

TEST_F(Darts, WhereAStraightDartLandsAndWhatItAdds) {
    struct Case {
        int stage;
        int point;
        float adds;      // percent; -1: a miss
        cf::Vec2 lands;  // misses
    };
    const Case cases[] = {
        {1, 1, 25, {}},          {1, 14, 25, {}},         {2, 15, 0, {}},
        {1, 16, 20, {}},         {3, 29, 20, {}},         {5, 7, 25, {}},
        {1, 30, -1, {523, 476}}, {3, 31, -1, {522, 338}}, {5, 32, -1, {521, 399}},
    };
    for (const Case& c : cases) {
        openStage(c.stage);
        const size_t mark = s.mark();
        throwAt(c.point);
        ASSERT_EQ(level->hitIndex, c.point);
        cf::Sprite* dart = level->darts[0];
        const int before = sparkles();
        s.driver().wait(0.6);
        if (c.adds >= 0) {
            // 20 below the target point as the board shows it, at the stage's flight scale.
            const cf::Vec2 point =
                level->targetFrame->convertToWorldSpace(level->targetPoints[c.point - 1]->getPosition());
            EXPECT_NEAR(dart->getPositionX(), point.x, 1e-3f) << c.point;
            EXPECT_NEAR(dart->getPositionY(), point.y - 20, 1e-3f) << c.point;
            const float f = c.stage <= 2 ? 0.8f : (c.stage <= 4 ? 0.7f : 0.6f);
            EXPECT_FLOAT_EQ(dart->getScale(), f);
            EXPECT_EQ(s.count("effect.play", "hit sound.mp3", mark), 1u);
            s.driver().wait(0.5);  // 1 s after the throw: the bar and the sparkle
            EXPECT_EQ(sparkles(), before + 1);
            EXPECT_EQ(s.count("effect.play", "particle.mp3", mark), 1u);
            s.driver().wait(0.55);
            EXPECT_FLOAT_EQ(bar(), c.adds) << c.point;
        } else {
            if (c.point == 30) {
                EXPECT_EQ(dart->getZOrder(), 1);  // it went behind the board
            }
            EXPECT_EQ(dart->getPosition(), c.lands) << c.point;
            EXPECT_EQ(s.count("effect.play", "hit sound.mp3", mark), 0u);
            s.driver().wait(1.1);
            EXPECT_EQ(sparkles(), before);
            EXPECT_FLOAT_EQ(bar(), 0);
            size_t voices = 0;
            for (const std::string& f : s.effects(mark)) voices += kMissVoices.count(f);
            EXPECT_EQ(voices, 1u) << c.point;
        }
    }
}

TEST_F(Darts, MissAFliesOverTheBoardBeforeItDrops) {
    openStage(1);
    throwAt(30);
    cf::Vec2 highest{0, -1000};
    for (int i = 0; i < 40; ++i) {
        if (level->darts[0]->getPositionY() > highest.y) highest = level->darts[0]->getPosition();
        s.driver().step();
    }
    EXPECT_NEAR(highest.x, 519, 1.0f);
    EXPECT_NEAR(highest.y, 577, 1.0f);
    EXPECT_EQ(level->darts[0]->getPosition(), cf::Vec2(523, 476));
}

TEST_F(Darts, TheSecondAndFourthHitsAreCheered) {
    openStage(1);
    const std::set<std::string> cheers{"fantastic.mp3", "great .mp3", "wow .mp3"};
    for (int d = 1; d <= 4; ++d) {
        const size_t mark = s.mark();
        throwAt(16);
        s.driver().wait(0.6);
        size_t n = 0;
        for (const std::string& f : s.effects(mark)) n += cheers.count(f);
        EXPECT_EQ(n, d % 2 == 0 ? 1u : 0u) << "dart " << d;
    }
}

TEST_F(Darts, TheFifthDartIsJudgedTwoSecondsAfterItsReleaseAndAFullBarAfterFourDoesNotEndEarly) {
    openStage(1);
    for (int d = 1; d <= 4; ++d) throwAt(1);
    s.driver().wait(1.6);
    EXPECT_FLOAT_EQ(bar(), 100);
    // Stages 1-4 wait for the fifth dart (or the clock).
    ready();
    EXPECT_EQ(level->dartIndex, 5);
    EXPECT_TRUE(level->isScheduled(&phase6_hitview::TimerMethod));
    EXPECT_EQ(level->failPopup->getScale(), 0.0f);
    EXPECT_EQ(s.state().p6_levelNo, 1);

    // With the fifth dart in the hand even a release that throws nothing is judged 2 s later.
    const size_t mark = s.mark();
    swipe(kHand, {708, 60});
    EXPECT_EQ(level->dartIndex, 5);
    s.driver().wait(1.9);
    EXPECT_TRUE(s.scenes(mark).empty());
    s.driver().wait(0.15);
    double fade = 0;
    EXPECT_EQ(lastScene(mark, &fade), "phase6_hitview");
    EXPECT_DOUBLE_EQ(fade, 1.5);
    EXPECT_EQ(s.state().p6_levelNo, 2);
    EXPECT_EQ(s.count("effect.play", "particle.mp3", mark), 1u);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());  // only the last stage unlocks
    s.driver().wait(1.6);
    auto* next = s.layer<phase6_hitview>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, level);
    EXPECT_EQ(next->stageLabel->getString(), "2");
}

TEST_F(Darts, AFifthDartThatMissesFailsTheStage) {
    openStage(2);
    for (int d = 1; d <= 4; ++d) throwAt(20);  // 4 x 20 %
    const size_t mark = s.mark();
    throwAt(30);
    s.driver().wait(1.9);
    EXPECT_EQ(level->failPopup->getScale(), 0.0f);
    s.driver().wait(0.15);
    EXPECT_GT(level->failPopup->getScale(), 0.0f);
    s.driver().wait(0.5);
    EXPECT_EQ(level->failPopup->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(bar(), 80);
    EXPECT_TRUE(s.logged("Level Fail", mark));
    EXPECT_FALSE(level->isScheduled(&phase6_hitview::TimerMethod));
    EXPECT_EQ(s.count("effect.play", "aw level failed try again .mp3", mark), 1u);
    EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());  // not locked
    EXPECT_TRUE(s.scenes(mark).empty());
    EXPECT_EQ(s.state().p6_levelNo, 2);
}

TEST_F(Darts, TheClockReachingZeroJudgesTheStageOneSecondLaterWithDartsInHand) {
    struct Case {
        int hits;  // darts of 25 % before the clock runs out
        bool won;
    };
    for (const Case c : {Case{1, false}, Case{4, true}}) {
        openStage(3);
        for (int d = 0; d < c.hits; ++d) throwAt(2);
        while (level->secondsLeft > 0) s.driver().step();
        EXPECT_EQ(level->clockLabel->getString(), "0");
        EXPECT_FALSE(level->isScheduled(&phase6_hitview::TimerMethod));
        EXPECT_GT(level->dartIndex, 0);  // darts left in the hand
        const size_t mark = s.mark();
        s.driver().wait(0.95);
        EXPECT_TRUE(s.scenes(mark).empty());
        EXPECT_EQ(level->failPopup->getScale(), 0.0f);
        s.driver().wait(0.1);
        if (c.won) {
            EXPECT_EQ(lastScene(mark), "phase6_hitview");
            EXPECT_EQ(s.state().p6_levelNo, 4);
        } else {
            EXPECT_GT(level->failPopup->getScale(), 0.0f);
            EXPECT_EQ(s.state().p6_levelNo, 3);
        }
    }
}

TEST_F(Darts, StageFiveEndsTwoSecondsAfterAReleaseWithTheBarAboveNinety) {
    // Stage 4 with 95 %: the fifth release schedules the judgment but the clock keeps running; stage 5 stops
    // it at that release. At 95 % a last dart that misses fails either stage.
    for (int n : {4, 5}) {
        openStage(n);
        for (int point : {1, 2, 3, 16}) throwAt(point);  // 25 + 25 + 25 + 20
        s.driver().wait(1.6);
        ASSERT_FLOAT_EQ(bar(), 95);
        const size_t mark = s.mark();
        throwAt(31);
        EXPECT_EQ(level->isScheduled(&phase6_hitview::TimerMethod), n == 4) << n;
        const int clockThen = level->secondsLeft;
        s.driver().wait(2.05);
        EXPECT_GT(level->failPopup->getScale(), 0.0f) << n;
        EXPECT_EQ(level->secondsLeft, n == 4 ? clockThen - 2 : clockThen) << n;
        EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
    }
}

TEST_F(Darts, FailingOffersTheSameStageAgainOrTheMenu) {
    for (bool replay : {true, false}) {
        openStage(3);
        s.driver().wait(21.6);  // no throw at all: the clock runs out, the popup zooms in
        ASSERT_EQ(level->failPopup->getScale(), 1.0f);
        // The shade takes the touches: a swipe on the hand throws nothing.
        level->throwAllowed = true;
        size_t mark = s.mark();
        swipe(kHand, {708, 400});
        EXPECT_FALSE(s.logged("Straight", mark));
        EXPECT_FALSE(level->startOnHand);

        mark = s.mark();
        const cf::Vec2 button = worldCentre(replay ? level->failReplayButton : level->failMenuButton);
        s.driver().tap(button.x, button.y);
        s.driver().step();
        EXPECT_EQ(s.count("effect.play", "object tap.mp3", mark), 1u);
        s.driver().wait(0.1);
        double fade = 0;
        if (replay) {
            EXPECT_EQ(lastScene(mark, &fade), "phase6_hitview");
            EXPECT_DOUBLE_EQ(fade, 1.5);
            EXPECT_EQ(s.state().p6_levelNo, 3);
            s.driver().wait(1.6);
            auto* again = s.layer<phase6_hitview>();
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, level);
            EXPECT_EQ(again->stageLabel->getString(), "3");
            EXPECT_EQ(again->leftDistanceLabel->getString(), "15");
        } else {
            EXPECT_EQ(lastScene(mark, &fade), "level_screen");
            EXPECT_DOUBLE_EQ(fade, 1.0);
            s.driver().wait(1.0);
            // Level selection starts the level again from stage 1.
            auto* list = s.layer<level_screen>();
            ASSERT_NE(list, nullptr);
            list->levelToStart = 5;
            list->navigate();
            s.driver().step();
            auto* fresh = s.layer<phase6_hitview>();
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(s.state().p6_levelNo, 1);
            EXPECT_EQ(fresh->stageLabel->getString(), "1");
        }
    }
}

TEST(DartsUnlock, TheFifthStageCompletesTheLevelWithoutLoweringTheStoredProgress) {
    struct Case {
        int storedBefore;  // 0: only the first launch's 1
        int storedAfter;
    };
    for (const Case c : {Case{0, 6}, Case{5, 6}, Case{6, 6}, Case{9, 9}}) {
        DartsBench fresh("darts-unlock");
        fresh.s.launch(0.1);
        if (c.storedBefore) {
            fresh.s.app().store().setInteger(stored_key::kLevelNoSeq, c.storedBefore);
            fresh.s.app().store().flush();
        }
        fresh.launched_ = true;
        auto* last = fresh.openStage(5);
        ASSERT_NE(last, nullptr);
        for (int d = 0; d < 5; ++d) fresh.throwAt(20);  // 5 x 20 %
        fresh.s.driver().wait(1.2);                     // the last hit's share of the bar
        const size_t mark = fresh.s.mark();
        fresh.s.driver().wait(0.9);
        EXPECT_FALSE(last->isTouchEnabled());
        EXPECT_FALSE(last->settingPanel()->settingItem->isVisible());
        EXPECT_EQ(fresh.s.state().p6_levelNo, 1);
        EXPECT_EQ(fresh.s.app().store().getInteger(stored_key::kLevelNoSeq), c.storedAfter);
        EXPECT_EQ(fresh.s.count("store.flush", "", mark), 1u);
        EXPECT_EQ(fresh.s.count("effect.play", "particle.mp3", mark), 1u);
        fresh.s.driver().wait(4.8);
        EXPECT_TRUE(fresh.s.scenes(mark).empty());
        fresh.s.driver().wait(0.3);
        EXPECT_EQ(fresh.s.scenes(mark), (std::vector<std::string>{"level_screen"}));
    }
}

}  // namespace

namespace {

TEST_F(Darts, SharingAPicturePausesTheStageUntilTheShareSheetCloses) {
    openStage(2);
    SettingPanel* panel = level->settingPanel();
    auto tapItem = [&](cf::MenuItemImage* item) {
        const cf::Vec2 p = panel->panelMenu->convertToWorldSpace(item->getPosition());
        s.driver().tap(p.x, p.y);
        s.driver().step();
    };
    tapItem(panel->settingItem);
    s.driver().wait(1.1);
    s.driver().wait(3.0);
    const int ticking = level->secondsLeft;
    EXPECT_LT(ticking, 20);
    const size_t mark = s.mark();
    tapItem(panel->shareItem);
    EXPECT_EQ(s.count("effects.pauseAll", "", mark), 1u);
    EXPECT_EQ(s.count("file.written", "Image_Save.png", mark), 1u);
    s.driver().wait(5.0);
    EXPECT_EQ(level->secondsLeft, ticking);
    s.app().bridge().post(R"({"calling_method_name": "ChangeLabelSelector"})");
    s.driver().wait(2.05);
    EXPECT_EQ(level->secondsLeft, ticking - 2);
}

TEST_F(Darts, TheBackKeyLeavesAtOnceAndTheStageNumberStays) {
    openStage(4);
    throwAt(1);
    const size_t mark = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
    EXPECT_EQ(lastScene(mark), "level_screen");
    EXPECT_EQ(s.state().p6_levelNo, 4);
    s.driver().wait(25);
    EXPECT_EQ(s.scenes(mark).size(), 1u);
}

TEST(DartsWide, OnAWidePhoneTouchesAreTakenBackByTheShift) {
    LevelSession s("darts-wide", 7, {1136, 640});
    s.launch(0.1);
    s.director().replaceScene(phase6_hitview::scene());
    s.driver().step();
    auto* level = s.layer<phase6_hitview>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(s.state().I5_Width, 44);
    EXPECT_EQ(level->getPositionX(), 0.0f);  // the layer itself is not shifted
    EXPECT_FLOAT_EQ(level->settingPanel()->getPositionX(), 880 + 88);
    EXPECT_FLOAT_EQ(level->progressFrame->getPositionX(), 36 - 44);
    EXPECT_FLOAT_EQ(level->clock->getPositionX(), 44 - 44);
    s.driver().wait(2.5);
    // A swipe from 44 right of the hand starts on it; the dart lands 44 left of the point it drew.
    s.driver().drag(752, 100, 752, 400, 0.3);
    s.driver().step();
    EXPECT_TRUE(level->startOnHand);
    EXPECT_FLOAT_EQ(level->swipeStart.x, 708);
    ASSERT_GE(level->hitIndex, 1);
    if (level->hitIndex <= phase6_hitview::kTargetCount) {
        const cf::Vec2 point =
            level->targetFrame->convertToWorldSpace(level->targetPoints[level->hitIndex - 1]->getPosition());
        EXPECT_FLOAT_EQ(level->targetWorldPoints[level->hitIndex - 1].x, point.x - 44);
    }
}

// ---- children playing the darts from the title screen

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

void expectNeverLowered(LevelSession& s) {
    const std::vector<double> values = s.stored(stored_key::kLevelNoSeq);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
}

/// Plays straight swipes from the running stage to the end of the level. Where the darts land is the game's
/// own random draw (the session's fixed seed); a stage that the landings lose is replayed until it is won,
/// as a child would. Returns the stages played, in order (a replayed stage appears twice).
std::vector<int> playStraightToTheEnd(DartsChild& child, int maxStages = 40) {
    std::vector<int> played;
    const phase6_hitview* previous = nullptr;
    while (static_cast<int>(played.size()) < maxStages) {
        phase6_hitview* stage = child.waitForStage(previous);
        if (!stage) break;
        played.push_back(stage->stage());
        EXPECT_EQ(stage->stageLabel->getString(), std::to_string(stage->stage()));
        if (stage->stage() == 3 && child.screenshotName.empty() && !child.screenshotAfterDarts) {
            child.screenshotName = "level5-mid.png";
            child.screenshotAfterDarts = 2;
        }
        const DartsChild::Outcome outcome = child.playStage(DartsChild::Swipe::Straight);
        if (outcome == DartsChild::Outcome::Completed) break;
        if (outcome == DartsChild::Outcome::Failed) child.tapReplay();
        EXPECT_NE(outcome, DartsChild::Outcome::Nothing) << "stage " << stage->stage();
        if (outcome == DartsChild::Outcome::Nothing) break;
        previous = stage;
    }
    return played;
}

/// The stages were played in order, each until it was won.
void expectStagesInOrder(const std::vector<int>& played) {
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), 5);
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_GE(played[i], played[i - 1]);
        EXPECT_LE(played[i], played[i - 1] + 1);
    }
}

TEST(DartsChildren, SwipesEveryDartStraightUpThroughFiveStages) {
    LevelSession s("child5");
    s.playFromTitle(5);
    ASSERT_NE(s.layer<phase6_hitview>(), nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "phase6_hitview"}));
    EXPECT_EQ(s.state().p6_levelNo, 1);
    // Landings are left to the game's own random source (the session's fixed seed): a stage the landings
    // lose is replayed until won, so the run does not depend on one lucky seed.
    DartsChild child(s);
    const std::vector<int> played = playStraightToTheEnd(child);
    expectStagesInOrder(played);
    EXPECT_EQ(child.thrown, 5 * static_cast<int>(played.size()));
    auto* last = s.layer<phase6_hitview>();
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isTouchEnabled());
    s.driver().wait(1.0);
    s.screenshot("level5-complete.png");
    EXPECT_EQ(storedProgress(s), 6);
    EXPECT_EQ(s.state().p6_levelNo, 1);
    s.driver().wait(4.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
    expectNeverLowered(s);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(DartsChildren, SwipesSidewaysFailsTheStageReplaysItAndFinishes) {
    LevelSession s("child5-sideways");
    s.playFromTitle(5);
    auto* first = s.layer<phase6_hitview>();
    ASSERT_NE(first, nullptr);
    s.app().store().setInteger(stored_key::kLevelNoSeq, 7);  // an earlier child got further
    s.app().store().flush();
    DartsChild child(s);
    ASSERT_EQ(child.playStage(DartsChild::Swipe::Sideways), DartsChild::Outcome::Failed);
    EXPECT_EQ(child.thrown, 5);
    EXPECT_FLOAT_EQ(first->scoreBar->getPercentage(), 0);
    s.screenshot("level5-failed.png");
    EXPECT_EQ(storedProgress(s), 7);

    child.tapReplay();
    const std::vector<int> played = playStraightToTheEnd(child);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), 1);  // the same stage again
    expectStagesInOrder(played);
    s.driver().wait(5.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 7);  // raised to 6 only where it was lower
    expectNeverLowered(s);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(DartsAndBoat, WithoutAnyAssetsBothLevelsStillRun) {
    const std::filesystem::path empty = cftest::scratchDir("levels-5-10-no-assets");
    LevelSession s("no-assets-5-10", 7, {1024, 768}, empty.string());
    s.expectAllFiles = false;
    s.launch(0.1);
    s.state().p6_levelNo = 1;
    s.director().replaceScene(phase6_hitview::scene());
    s.driver().step();
    auto* darts = s.layer<phase6_hitview>();
    ASSERT_NE(darts, nullptr);
    for (int i = 0; i < 6; ++i) {
        s.driver().drag(708, 100, 708, 400, 0.3);
        s.driver().wait(2.4);
    }
    s.driver().wait(22);
    s.driver().tap(600, 284);
    s.driver().wait(2.0);
    s.driver().back();
    s.driver().step();
    s.director().replaceScene(Phase13_Boat_rides::scene());
    s.driver().step();
    auto* boat = s.layer<Phase13_Boat_rides>();
    ASSERT_NE(boat, nullptr);
    for (int i = 0; i < 5; ++i) s.driver().tap(950, 280);
    s.driver().wait(40);
    s.driver().tap(600, 284);
    s.driver().wait(1.0);
    s.driver().back();
    s.driver().wait(0.5);
    EXPECT_FALSE(s.missingFiles().empty());
}

}  // namespace
