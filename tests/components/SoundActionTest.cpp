// The sound action: its effect starts with the action and stops when the action ends or is stopped, once per
// run inside a repeat; copies keep file and duration.
#include <gtest/gtest.h>

#include "game/components/SoundAction.h"
#include "runtime/action/Actions.h"
#include "runtime/scene/Sprite.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::Event;
using components_test::PlainLevel;

// Runs a sound action in four ways and reads the session's event log to see that its effect was
// played and stopped as often as expected, and when the first stop came. Each row has its own
// session, so clock and log don't carry over. The log position and start time are taken before the
// action is run, and simulated time then has to be advanced through the driver. A second test
// checks that clone and reverse give new actions with the same file and duration.
TEST(SoundAction, EffectLastsAsLongAsTheAction) {
    enum class Run { Plain, TwiceRepeated, StoppedEarly, InSequence };
    struct Case {
        Run run;
        size_t plays;
        // The first run ends at 0.5 s even when repeated; in the sequence it is 0.3 s delay + 0.5
        // s = 0.8 s.
        double stopAt;  // seconds after the start of the first stop
        const char* note;
    } cases[] = {
        {Run::Plain, 1, 0.5, "plain"},
        {Run::TwiceRepeated, 2, 0.5, "repeated twice"},
        {Run::StoppedEarly, 1, 0.2, "node's actions stopped"},
        {Run::InSequence, 1, 0.8, "after a delay in a sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ComponentSession s("sound-action");
        PlainLevel* level = s.enter<PlainLevel>();
        cf::Node* node = cf::Node::create();
        level->addChild(node);
        SoundAction* sound = SoundAction::create("hammer.mp3", 0.5f);
        size_t from = s.mark();
        const double start = s.director().getTime();
        switch (c.run) {
            case Run::Plain:
                node->runAction(sound);
                break;
            case Run::TwiceRepeated:
                node->runAction(cf::Repeat::create(sound, 2));
                break;
            case Run::StoppedEarly:
                node->runAction(sound);
                break;
            case Run::InSequence:
                node->runAction(cf::Sequence::create(cf::DelayTime::create(0.3f), sound));
                break;
        }
        if (c.run == Run::StoppedEarly) {
            s.driver().wait(0.2);
            node->stopAllActions();
        }
        // Longer than the longest run, two times 0.5 s, so the last stop is in the log too.
        s.driver().wait(2.0);
        std::vector<Event> events = s.eventsSince(from);
        std::vector<double> played, stopped;
        for (const Event& e : events) {
            if (e.type == "effect.play" && e.file == "hammer.mp3") played.push_back(e.id);
            // Stops are collected without looking at a file, so a stop of some other effect would
            // also break the comparison with played.
            if (e.type == "effect.stop") stopped.push_back(e.id);
        }
        EXPECT_EQ(played.size(), c.plays);
        EXPECT_EQ(stopped, played) << "each effect is stopped once, in order";
        // The first stop comes when the first run ends.
        const auto& lines = s.headless().events().lines();
        // Stays at -1 when no stop was logged, which the time check below then rejects.
        double firstStop = -1;
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("\"effect.stop\"") != std::string::npos) {
                auto t = lines[i].find("\"t\":");
                // Skips the four characters of the "t": key; stod reads the number and ends at the
                // first character that can't belong to it.
                firstStop = std::stod(lines[i].substr(t + 4));
                break;
            }
        EXPECT_NEAR(firstStop - start, c.stopAt, 0.02);
    }
}

TEST(SoundAction, CopiesKeepFileAndDuration) {
    ComponentSession s("sound-copy");
    SoundAction* sound = SoundAction::create("Other button.mp3", 0.75f);
    // The id is 0 as long as the action has not been run.
    EXPECT_EQ(sound->getID(), 0u);
    // Both calls must return a separate action; reversing a sound changes neither file nor
    // duration.
    for (SoundAction* copy : {sound->clone(), sound->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, sound);
        EXPECT_EQ(copy->getFileName(), "Other button.mp3");
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.75f);
    }
}
