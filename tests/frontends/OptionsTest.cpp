#include <gtest/gtest.h>

#include "frontends/Options.h"

namespace cf {
namespace {

TEST(Options, ParsesTheCommandLine) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--frame", "1136x640", "--seed", "42", "--data-dir", "/tmp/d", "--assets", "/a",
                              "--mute", "--headless", "--script", "s.txt", "--events", "e.jsonl"},
                             o, error))
        << error;
    EXPECT_EQ(o.frameWidth, 1136);
    EXPECT_EQ(o.frameHeight, 640);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.events, "e.jsonl");
}

TEST(Options, RejectsBadOptionsByName) {
    struct Case {
        std::vector<std::string> args;
        const char* expect;
    } cases[] = {
        {{"--frame", "1024"}, "--frame needs WxH"},  {{"--frame", "0x768"}, "--frame needs WxH"},
        {{"--frame", "-5x7"}, "--frame needs WxH"},  {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--seed"}, "option --seed needs a value"}, {{"--headless"}, "--headless needs --script FILE"},
        {{"--fly"}, "unknown option \"--fly\""},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error));
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace cf
