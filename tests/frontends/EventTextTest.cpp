// Outside text in the event log: every line is valid UTF-8 and JSON whatever bytes a message, a host
// event name or a file name carries, long names are cut between characters, and each problem is one line.
#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>

#include "frontends/headless/HeadlessSession.h"
#include "runtime/base/Log.h"
#include "runtime/formats/Json.h"

namespace cf {
namespace {

/// True when `s` is well-formed UTF-8.
bool validUtf8(const std::string& s) {
    json_t* j = json_stringn(s.data(), s.size());  // jansson refuses malformed UTF-8
    bool ok = j != nullptr;
    json_decref(j);
    return ok;
}

TEST(EventText, JsonStringsReplaceMalformedUtf8) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"caf\xC3\xA9 \xF0\x9F\x94\xA5", "\"caf\xC3\xA9 \xF0\x9F\x94\xA5\""},  // kept as they are
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                                       // a byte that starts nothing
        {"\xC3", "\"\xEF\xBF\xBD\""},                                  // cut sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
    };
    for (const Case& c : cases) {
        std::string out;
        appendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(validUtf8(out));
    }
}

TEST(EventText, ClippingCutsBetweenCharacters) {
    EXPECT_EQ(clipped("short"), "short");
    std::string e(200, 'e');
    EXPECT_EQ(clipped(e, 10), "eeeeeeeeee...");
    // "é" is two bytes: a cut after 5 bytes of "ééé" keeps two whole characters.
    EXPECT_EQ(clipped("\xC3\xA9\xC3\xA9\xC3\xA9", 5), "\xC3\xA9\xC3\xA9...");
    EXPECT_EQ(clipped("\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5", 6), "\xF0\x9F\x94\xA5...");
    for (size_t n = 0; n < 12; ++n)
        EXPECT_TRUE(validUtf8(clipped("\xC3\xA9\xF0\x9F\x94\xA5\xE2\x82\xAC!!", n))) << n;
}

TEST(EventText, EveryLogLineIsValidUtf8AndLongNamesAreCut) {
    auto dir = std::filesystem::temp_directory_path() / ("campfire-eventtext-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Options o;
    o.dataDir = dir.string();
    o.seedGiven = true;
    o.seed = 1;
    {
        HeadlessSession s(o, CAMPFIRE_TEST_PACK_DIR);
        s.launch();
        s.driver().steps(5);
        const std::string longName(5000, 'n');
        std::string cutInside =
            std::string(118, 'x') + "\xC3\xA9\xC3\xA9";  // a cut at 120 bytes lands inside
        std::vector<ScriptCommand> script;
        auto add = [&](ScriptCommand::Kind kind, std::string text, std::vector<std::string> args = {}) {
            ScriptCommand c{};
            c.kind = kind;
            c.text = std::move(text);
            c.args = std::move(args);
            script.push_back(std::move(c));
        };
        add(ScriptCommand::Kind::Message, "not json \xFF\xFE " + cutInside);
        add(ScriptCommand::Kind::Message, cutInside + cutInside);
        add(ScriptCommand::Kind::Message, R"({"calling_method_name":")" + longName + R"("})");
        add(ScriptCommand::Kind::Message, "{\"calling_method_name\":\"bad \xC3\"}");
        add(ScriptCommand::Kind::Host, "no-such-\xFF" + longName);
        add(ScriptCommand::Kind::Host, "scale-view", {"unexpected"});
        add(ScriptCommand::Kind::Host, "surface-created", {"wide"});
        std::string error;
        ASSERT_TRUE(s.driver().run(script, error)) << error;
        s.driver().steps(2);

        int errors = 0;
        for (const std::string& line : s.events().lines()) {
            EXPECT_TRUE(validUtf8(line)) << line;
            json_error_t je;
            json_t* parsed = json_loads(line.c_str(), 0, &je);
            EXPECT_NE(parsed, nullptr) << je.text << ": " << line;
            json_decref(parsed);
            if (line.find("\"level\":\"error\"") == std::string::npos) continue;
            ++errors;
            EXPECT_LT(line.size(), 600u) << line;
            EXPECT_EQ(line.find("unknown host event \\\"scale-view"), std::string::npos) << line;
            EXPECT_EQ(line.find("unknown host event \\\"surface-created"), std::string::npos) << line;
        }
        // One line for each bad message and each bad host event.
        EXPECT_EQ(errors, 7);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cf
