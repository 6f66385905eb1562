/*
 * Checks how script text for the headless driver is parsed, without running any of it. One test
 * parses a script of fifteen commands and compares kinds and fields; the other feeds in bad
 * scripts and expects parseScript to return false with an error that starts with the line number
 * and the problem.
 */
#include <gtest/gtest.h>

#include "frontends/headless/Script.h"

namespace cf {
namespace {

using K = ScriptCommand::Kind;

TEST(Script, ParsesEveryCommand) {
    const char* text =
        "# comment\n"
        "wait 1.5\n"
        "frames 10\n"
        "  down 3 10 20  \n"
        "move 3 11 21\n"
        "up 3 12 22\n"
        "cancel 4 0 0\n"
        "tap 512 384\n"
        "drag 1 2 3 4 0.5\n"
        "back\nbackground\nforeground\n"
        "message {\"calling_method_name\": \"X\"}\n"
        "host surface-created 800 600\n"
        "screenshot a.png\n"
        "dump b.json\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(text, cmds, error)) << error;
    std::vector<K> kinds;
    for (auto& c : cmds) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Wait, K::Frames, K::Down, K::Move, K::Up, K::Cancel, K::Tap, K::Drag,
                                     K::Back, K::Background, K::Foreground, K::Message, K::Host,
                                     K::Screenshot, K::Dump}));
    EXPECT_DOUBLE_EQ(cmds[0].number, 1.5);
    // Index 2 is the indented "down" line, so this also shows that spaces around a command are
    // dropped.
    EXPECT_EQ(cmds[2].id, 3);
    EXPECT_FLOAT_EQ(cmds[2].y, 20);
    // Lines count from 1 and comment lines are included: the comment is 1, wait 2, frames 3 and
    // down 4.
    EXPECT_EQ(cmds[2].line, 4);
    EXPECT_FLOAT_EQ(cmds[7].x2, 3);
    // The same field carries the seconds of a wait and the duration of a drag.
    EXPECT_DOUBLE_EQ(cmds[7].number, 0.5);
    EXPECT_EQ(cmds[11].text, "{\"calling_method_name\": \"X\"}");  // the rest of the line, as written
    EXPECT_EQ(cmds[12].text, "surface-created");
    EXPECT_EQ(cmds[12].args, (std::vector<std::string>{"800", "600"}));
    EXPECT_EQ(cmds[14].text, "b.json");
}

TEST(Script, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        // A std::string, not a char pointer, because one case holds a NUL. Its length of 17 is
        // given outright, 7 for the first line and 10 for the second, since the text would
        // otherwise end at the NUL. The literal is split after \0 so that the following 2 is not
        // read as part of the octal escape.
        std::string text;
        const char* expect;
    } cases[] = {
        {"wait\n", "line 1: wait needs seconds"},
        {"wait -1\n", "line 1: wait needs seconds"},
        {"wait 1\nframes 1.5\n", "line 2: frames needs a whole count"},
        {"tap 1\n", "line 1: tap needs X Y"},
        {"tap 1 y\n", "line 1: tap needs X Y"},
        {"down 1.5 2 3\n", "line 1: down needs ID X Y"},
        {"drag 1 2 3 4\n", "line 1: drag needs X1 Y1 X2 Y2 S"},
        {"back now\n", "line 1: back takes no arguments"},
        {"message\n", "line 1: message needs a text"},
        {"host\n", "line 1: host needs an event name"},
        {"dump\n", "line 1: dump needs one file name"},
        {"\n\njump 1\n", "line 3: unknown command \"jump\""},
        // Numbers the driver cannot run are refused, not wrapped or cut.
        {"wait 1\ndown 1 1e60 3\n", "line 2: coordinates are limited"},
        {"tap 3e9 1\n", "line 1: coordinates are limited"},
        {"drag 0 0 1 -2e7 1\n", "line 1: coordinates are limited"},
        {"down 3000000000 1 1\n", "line 1: a touch ID is 0 to"},
        {"up -1 1 1\n", "line 1: a touch ID is 0 to"},
        {"frames 3000000000\n", "line 1: frames is limited to 10000000"},
        {"wait 40000000\n", "line 1: wait is limited to"},
        {"drag 0 0 1 1 40000000\n", "line 1: a drag is limited to"},
        {"wait inf\n", "line 1: wait needs seconds"},
        {"tap nan 1\n", "line 1: tap needs X Y"},
        {std::string("wait 1\ntap 1\0"
                     "2 3\n",
                     17),
         "line 2: the line holds a NUL character"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, cmds, error)) << c.text;
        // Only the start of the message is compared, so the wording after it, such as the limit's
        // value, is left open.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << "for " << c.text << " got: " << error;
    }
}

}  // namespace
}  // namespace cf
