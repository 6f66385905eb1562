// Particle bursts: the delayed pop with its sound, the completion burst above the screen and the one-burst
// rule for requests made while one is pending.
#include <gtest/gtest.h>

#include "game/components/ParticleSetup.h"
#include "runtime/render/ParticleSystem.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::PlainLevel;

namespace {

// Looks at the direct children only and keeps their order, so a burst nested deeper would not be
// counted. The pointers are borrowed: they hold only as long as the layer keeps its children.
std::vector<cf::ParticleSystem*> burstsIn(ParticleSetup* layer) {
    std::vector<cf::ParticleSystem*> out;
    for (cf::Node* child : layer->getChildren())
        if (auto* p = dynamic_cast<cf::ParticleSystem*>(child)) out.push_back(p);
    return out;
}

}  // namespace

TEST(ParticleSetup, PopAtThePointAfterTheDelay) {
    ComponentSession s("particle-pop");
    ParticleSetup* layer = s.enter<PlainLevel>()->particleLayer();
    size_t from = s.mark();
    layer->ResetParticle(false, {200, 300}, 0.5f);
    // The two waits straddle the delay of 0.5: nothing may exist at 0.45, and both the sound and
    // the burst must be there at 0.55.
    s.driver().wait(0.45);
    EXPECT_TRUE(burstsIn(layer).empty());
    EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 0u);
    s.driver().wait(0.1);
    EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 1u);
    auto bursts = burstsIn(layer);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), cf::Vec2(200, 300));
    EXPECT_EQ(bursts[0]->getZOrder(), ParticleSetup::kPopZ);
    EXPECT_TRUE(bursts[0]->isActive());
}

TEST(ParticleSetup, RequestsWhileOnePendsGiveOneBurstWithTheNewestValues) {
    struct Case {
        bool first, second;
        const char* note;
    } cases[] = {
        {true, true, "two completion requests"},
        {false, true, "pop, then completion"},
        {true, false, "completion, then pop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ComponentSession s("particle-twice");
        ParticleSetup* layer = s.enter<PlainLevel>()->particleLayer();
        size_t from = s.mark();
        // The first request is due at 0.5. The second comes at 0.1 and would be due at 0.6 if it
        // had a timer of its own. The checks fall at 0.4 (silent) and 0.55 (one sound), so only
        // the first timer can explain the sound.
        layer->ResetParticle(c.first, {100, 100}, 0.5f);
        s.driver().wait(0.1);
        layer->ResetParticle(c.second, {250, 350}, 0.5f);
        // The first request's timer fires, at its own time.
        s.driver().wait(0.3);
        EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 0u);
        s.driver().wait(0.15);
        EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 1u);
        // Runs on to 1.55, well past 0.6, to show that the second request brings no sound or burst
        // of its own later.
        s.driver().wait(1.0);
        EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 1u);
        auto bursts = burstsIn(layer);
        ASSERT_EQ(bursts.size(), 1u);
        if (c.second) {
            // A completion burst ignores the requested point (250, 350). Its y of 868 is 100 above
            // the top of the 768 high design space.
            EXPECT_EQ(bursts[0]->getPosition(), cf::Vec2(384, 868));
            EXPECT_EQ(bursts[0]->getZOrder(), ParticleSetup::kCompletionZ);
        } else {
            EXPECT_EQ(bursts[0]->getPosition(), cf::Vec2(250, 350));
            EXPECT_EQ(bursts[0]->getZOrder(), ParticleSetup::kPopZ);
        }
    }
}
