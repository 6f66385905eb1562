/*
 * Checks the script that InputRecorder writes from a session: commands in order, with runs of
 * steps between them summed up as "frames N". Steps are only counted until the next command or
 * finish() writes the line. The same text is kept in memory and in the opened file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/desktop/InputRecorder.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace cf {
namespace {

TEST(InputRecorder, WritesFramesBetweenCommandsAndHoldsWhatAStepCaused) {
    std::string dir = cftest::freshDir("recorder");
    std::string path = dir + "/session.script";
    InputRecorder r;
    ASSERT_TRUE(r.open(path));
    r.comment("seed 7");
    r.command("down 0 1 2");  // before any step: no frames line
    for (int i = 0; i < 3; ++i) {
        r.beginStep();
        r.endStep();
    }
    r.command("up 0 1 2");
    r.beginStep();
    // Raised while the step is running, so it is held back and written after "frames 1", the line
    // that counts this very step.
    r.commandFromStep("message {\"a\":1}");
    r.command("back");  // also from inside the step: held as well
    r.endStep();
    r.command("background");  // right after the step that caused the message
    r.beginStep();
    r.endStep();
    r.beginStep();
    r.endStep();
    r.finish();
    r.command("ignored after finish");

    const std::string expected =
        "# seed 7\n"
        "down 0 1 2\n"
        "frames 3\n"
        "up 0 1 2\n"
        "frames 1\n"
        "message {\"a\":1}\n"
        "back\n"
        "background\n"
        "frames 2\n";
    // The last two steps are written by finish(), and the later command leaves no trace. The total
    // is 3 + 1 + 2 = 6 steps.
    EXPECT_EQ(r.text(), expected);
    EXPECT_EQ(r.stepCount(), 6u);
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), expected);
}

TEST(InputRecorder, OpenFailsOnAnUnwritablePath) {
    InputRecorder r;
    EXPECT_FALSE(r.open(cftest::freshDir("recorder-bad") + "/no/such/dir/file.script"));
    // Still usable in memory.
    r.command("back");
    EXPECT_EQ(r.text(), "back\n");
}

}  // namespace
}  // namespace cf
