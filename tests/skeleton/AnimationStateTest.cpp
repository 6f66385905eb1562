// Tracks: setting, queueing with delays, ends, clearing, time scales, 0 s mixes and layering.
#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/Skeleton.h"

namespace cf {
namespace {

constexpr float kEps = 1e-4f;

const char* kStateRig = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "rotation": 90},
            {"name": "arm", "parent": "body", "x": 50}],
  "slots": [{"name": "torso", "bone": "body", "attachment": "torso"}, {"name": "sleeve", "bone": "arm"}],
  "skins": [{"name": "default", "attachments": {"torso": {"torso": {"width": 40, "height": 20}},
                                                 "sleeve": {"sleeve": {"width": 20, "height": 10}}}}],
  "animations": {
    "a": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "b": {"bones": {"arm": {"translate": [{"time": 0}, {"time": 0.5, "x": 10}]}}},
    "walk": {"bones": {"arm": {"translate": [{"time": 0}, {"time": 1, "y": 100}]}}},
    "show": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 45}]}},
             "slots": {"sleeve": {"attachment": [{"time": 0, "name": "sleeve"}]}}},
    "lateBody": {"bones": {"body": {"rotate": [{"time": 0.5, "angle": 45}]},
                           "arm": {"rotate": [{"time": 0.5, "angle": 10}]}}}
  }
})";

class StateTest : public ::testing::Test {
  protected:
    std::shared_ptr<const SkeletonData> data = test::loadRig(kStateRig);
    Skeleton skeleton{data};
    AnimationState state{data};

    // One frame as the node runs it.
    void step(float dt) {
        state.update(dt);
        state.apply(skeleton);
    }
    std::string name(int track = 0) const {
        TrackEntry* e = state.getCurrent(track);
        return e ? e->getAnimationName() : "(none)";
    }
    Bone& body() { return *skeleton.findBone("body"); }
    Bone& arm() { return *skeleton.findBone("arm"); }
};

TEST_F(StateTest, QueuedAfterANonLoopingEntryStartsExactlyAtItsEnd) {
    state.setAnimation(0, "a", false);
    step(0);
    step(0.25f);
    step(0.25f);  // a at 0.5
    TrackEntry* b = state.addAnimation(0, "b", false, 0);
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->delay, 1);
    EXPECT_EQ(state.getCurrent(0)->getNext(), b);
    step(0.25f);
    step(0.25f);  // a shows its last frame
    EXPECT_EQ(name(), "a");
    EXPECT_NEAR(body().rotation, 180, kEps);
    step(0.25f);  // the switch, with this frame's time carried into b
    EXPECT_EQ(name(), "b");
    EXPECT_FLOAT_EQ(state.getCurrent(0)->getTrackTime(), 0.25f);
    EXPECT_NEAR(arm().x, 50 + 5, kEps);
    EXPECT_NEAR(body().rotation, 90, kEps) << "what only a keyed goes back to setup";
}

TEST_F(StateTest, QueuedAfterALoopingEntryWaitsForTheLoopInProgress) {
    struct Case {
        float playedBeforeQueue;  // walk's track time when b is queued
        float delay;              // addAnimation's delay argument
        float switchAt;           // walk's track time at which b takes over
    };
    const Case cases[] = {
        {1.5f, 0, 2},           // mid second loop: at the end of that loop
        {2, 0, 3},              // exactly on a loop boundary: the next boundary
        {0.25f, -0.5f, 0.5f},   // a negative delay moves the start earlier
        {0.25f, 0.75f, 0.75f},  // a positive delay counts from walk's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "queued at " << c.playedBeforeQueue << " with delay " << c.delay);
        state.clearTracks();
        state.setAnimation(0, "walk", true);
        step(0);
        while (state.getCurrent(0)->getTrackTime() < c.playedBeforeQueue - 1e-6f) step(0.25f);
        state.addAnimation(0, "b", false, c.delay);
        while (name() == "walk") {
            ASSERT_LE(state.getCurrent(0)->getTrackTime(), c.switchAt + 1e-6f);
            float before = state.getCurrent(0)->getTrackTime();
            step(0.25f);
            if (name() == "b") {
                EXPECT_NEAR(before, c.switchAt, kEps);
            }
        }
        EXPECT_FLOAT_EQ(state.getCurrent(0)->getTrackTime(), 0.25f);
    }
}

TEST_F(StateTest, QueueBehindAQueuedEntry) {
    state.setAnimation(0, "a", false);
    state.addAnimation(0, "b", false, 0);                    // after a's 1 s
    TrackEntry* w = state.addAnimation(0, "walk", true, 0);  // after b's 0.5 s
    EXPECT_FLOAT_EQ(w->delay, 0.5f);
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        step(0.25f);
        if (seen.empty() || seen.back() != name()) seen.push_back(name());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "walk"}));
}

TEST_F(StateTest, ANonLoopingEntryThatEndsHoldsItsLastPose) {
    state.setAnimation(0, "a", false);
    for (int i = 0; i < 10; ++i) step(0.25f);
    TrackEntry* e = state.getCurrent(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getAnimationName(), "a");
    EXPECT_TRUE(e->isComplete());
    EXPECT_FLOAT_EQ(e->getAnimationTime(), 1);
    EXPECT_NEAR(body().rotation, 180, kEps);
    // A looping entry wraps instead.
    state.setAnimation(0, "walk", true);
    for (int i = 0; i < 5; ++i) step(0.25f);
    EXPECT_FLOAT_EQ(state.getCurrent(0)->getAnimationTime(), 0.25f);
    EXPECT_NEAR(arm().y, 25, kEps);
}

TEST_F(StateTest, ClearingTracksKeepsThePoseUntilTheSetupPose) {
    state.setAnimation(0, "a", false);
    state.addAnimation(0, "b", false, 0);
    state.setAnimation(1, "walk", true);
    step(0.5f);
    EXPECT_NEAR(body().rotation, 135, kEps);
    state.clearTrack(1);
    EXPECT_FALSE(state.getCurrent(1));
    EXPECT_EQ(name(0), "a");
    state.clearTracks();
    EXPECT_FALSE(state.getCurrent(0));
    EXPECT_FALSE(state.getCurrent(7)) << "a track never used";
    step(0.5f);
    EXPECT_NEAR(body().rotation, 135, kEps) << "clearing resets nothing";
    skeleton.setToSetupPose();
    EXPECT_NEAR(body().rotation, 90, kEps);
    // Setting on an empty track resets nothing either: b does not key the body.
    body().rotation = 33;
    state.setAnimation(0, "b", false);
    step(0.25f);
    EXPECT_NEAR(body().rotation, 33, kEps);
}

TEST_F(StateTest, SetAnimationDropsTheQueue) {
    state.setAnimation(0, "a", false);
    state.addAnimation(0, "b", false, 0);
    step(0.25f);
    TrackEntry* w = state.setAnimation(0, "walk", true);
    EXPECT_EQ(state.getCurrent(0), w);
    EXPECT_FALSE(w->getNext());
    EXPECT_FLOAT_EQ(w->getTrackTime(), 0);
    // Setting the same animation again restarts it.
    step(0.5f);
    state.setAnimation(0, "walk", true);
    EXPECT_FLOAT_EQ(state.getCurrent(0)->getTrackTime(), 0);
}

TEST_F(StateTest, TimeScalesMultiplyAndAlsoRunDelays) {
    state.setTimeScale(2);
    TrackEntry* e = state.setAnimation(0, "a", false);
    step(0.25f);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.5f);
    e->timeScale = 0.25f;
    step(0.5f);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.75f);
    // A delayed start on an empty track runs on the same clock: 1 s of delay at speed 2 is 0.5 s.
    TrackEntry* d = state.addAnimation(1, "walk", true, 1);
    step(0.25f);
    EXPECT_GT(d->delay, 0);
    step(0.25f);
    EXPECT_FLOAT_EQ(d->delay, 0);
    EXPECT_FLOAT_EQ(d->getTrackTime(), 0);
    step(0.25f);
    EXPECT_FLOAT_EQ(d->getTrackTime(), 0.5f);
}

TEST_F(StateTest, UnknownAnimationIsLoggedAndChangesNothing) {
    test::LogCapture log;
    TrackEntry* a = state.setAnimation(0, "a", false);
    EXPECT_FALSE(state.setAnimation(0, "nope", true));
    EXPECT_FALSE(state.addAnimation(0, "nope2", true, 0));
    EXPECT_FALSE(state.setAnimation(3, "nope3", true));
    EXPECT_EQ(state.getCurrent(0), a);
    EXPECT_FALSE(a->getNext());
    EXPECT_EQ(state.getTrackCount(), 1);
    EXPECT_TRUE(log.has({"animation not found", "nope"}));
    EXPECT_TRUE(log.has({"nope2"}));
    EXPECT_FALSE(state.setAnimation(-1, "a", false));
    EXPECT_FALSE(state.addAnimation(AnimationState::kMaxTracks, "a", false, 0));
    EXPECT_TRUE(log.has({"no track 64"}));
    EXPECT_EQ(state.getTrackCount(), 1);
}

TEST_F(StateTest, ZeroMixPutsWhatOnlyTheOldEntryKeyedBackToSetup) {
    body().shearX = 7;  // set by game code; no animation keys it
    state.setAnimation(0, "show", false);
    step(0);
    EXPECT_NEAR(arm().rotation, 45, kEps);
    ASSERT_TRUE(skeleton.findSlot("sleeve")->getAttachment());
    state.setAnimation(0, "a", false);
    step(0.5f);
    EXPECT_NEAR(arm().rotation, 0, kEps);
    EXPECT_FALSE(skeleton.findSlot("sleeve")->getAttachment())
        << "the setup attachment of the sleeve is none";
    EXPECT_NEAR(body().rotation, 90 + 45, kEps);
    EXPECT_FLOAT_EQ(body().shearX, 7);
    // After the one reset frame the old entry is gone: game changes stick.
    arm().rotation = 12;
    step(0.1f);
    EXPECT_FLOAT_EQ(arm().rotation, 12);
}

TEST_F(StateTest, HigherTracksOverrideAndKeepLowerValuesBeforeTheirFirstKey) {
    state.setAnimation(0, "a", false);
    state.setAnimation(1, "lateBody", false);
    arm().rotation = 12;
    step(0.25f);
    // Track 1 has not reached its keys: body keeps track 0's value, arm (keyed by no lower track) is setup.
    EXPECT_NEAR(body().rotation, 90 + 22.5f, kEps);
    EXPECT_NEAR(arm().rotation, 0, kEps);
    step(0.25f);
    EXPECT_NEAR(body().rotation, 90 + 45, kEps);
    EXPECT_NEAR(arm().rotation, 10, kEps);
    step(0.25f);
    EXPECT_NEAR(body().rotation, 90 + 45, kEps) << "track 1 overrides track 0";
}

}  // namespace
}  // namespace cf
