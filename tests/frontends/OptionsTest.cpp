/*
 * Checks how the command line becomes Options, how a chosen language reaches the stored settings,
 * where the asset pack is looked for and how the log threshold filters lines. The parsing tests
 * hand parseOptions a list of arguments and read either the filled fields or the error text. The
 * language test goes further and launches two sessions on one data folder, so that the second
 * shows what the first stored. The log test swaps the program-wide sink and threshold and has to
 * put both back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "frontends/Options.h"
#include "frontends/headless/HeadlessSession.h"
#include "game/app/StoredKeys.h"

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

// The frame limit holds for either side: 20000x768 fails on the width, 1024x16385 on the height by
// one pixel. A missing value is told apart by kind: an empty path gets the non-empty message,
// while --seed= fails the whole-number check. Index 11 is one past the last language, 10.
TEST(Options, RejectsBadOptionsByName) {
    struct Case {
        std::vector<std::string> args;
        const char* expect;
    } cases[] = {
        {{"--frame", "1024"}, "--frame needs WxH"},
        {{"--frame", "0x768"}, "--frame needs WxH"},
        {{"--frame", "-5x7"}, "--frame needs WxH"},
        {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--seed"}, "option --seed needs a value"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--fly"}, "unknown option \"--fly\""},
        // A frame too large names the limit.
        {{"--frame", "20000x768"}, "--frame sides go up to 16384 pixels"},
        {{"--frame=1024x16385"}, "--frame sides go up to 16384 pixels"},
        // An empty path is a mistake (an unset variable), not "the default".
        {{"--data-dir", ""}, "option --data-dir needs a non-empty value"},
        {{"--data-dir="}, "option --data-dir needs a non-empty value"},
        {{"--assets="}, "option --assets needs a non-empty value"},
        {{"--record", ""}, "option --record needs a non-empty value"},
        {{"--language", "xx"}, "--language needs a language code or index"},
        {{"--language=11"}, "--language needs a language code or index"},
        {{"--log-level", "loud"}, "--log-level needs debug, info, warning or error"},
        {{"--store-url", "file:///etc/passwd"}, "--store-url needs an http:// or https:// address"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--seed="}, "--seed needs a whole number"},
    };
    for (const Case& c : cases) {
        // Fresh options and a fresh error text for each case, so that nothing left by the previous
        // one can satisfy the check.
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test. The message may go on after the expected words, and a failure prints
        // it whole.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << error;
    }
}

TEST(Options, TakeTheirValueAfterAnEqualsSignToo) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--frame=1136x640", "--seed=42", "--data-dir=/tmp/a=b", "--log-level=info",
                              "--language=de", "--store-url=https://store.example.net/x?a=1", "--version"},
                             o, error))
        << error;
    EXPECT_EQ(o.frameWidth, 1136);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/a=b");  // only the first '=' splits
    EXPECT_EQ(o.logLevel, LogLevel::Info);
    // The code is turned into its index during parsing, so the field holds a number whichever form
    // was typed.
    EXPECT_EQ(o.language, 6);
    EXPECT_EQ(o.storeUrl, "https://store.example.net/x?a=1");
    EXPECT_TRUE(o.version);
    Options d;
    ASSERT_TRUE(parseOptions({}, d, error));
    EXPECT_FALSE(d.logLevel.has_value());  // the program picks by mode
    // -1 marks "no language given". Zero could not serve, because it is the index of "es".
    EXPECT_EQ(d.language, -1);
    EXPECT_FALSE(d.storeUrl.has_value());
}

// Codes are matched with their case, so "en" gives 10 but "EN" gives -1. Numbers are taken as
// indexes from 0 to 10, which agrees with the eleven entries checked below; a new language moves
// that upper bound, here and in the bad-option cases.
TEST(Options, LanguagesByCodeOrIndexAndAllListedInTheHelp) {
    EXPECT_EQ(languageIndex("es"), 0);
    EXPECT_EQ(languageIndex("en"), 10);
    EXPECT_EQ(languageIndex("3"), 3);
    EXPECT_EQ(languageIndex("10"), 10);
    EXPECT_EQ(languageIndex("11"), -1);
    EXPECT_EQ(languageIndex("EN"), -1);
    EXPECT_EQ(languageIndex(""), -1);
    const std::string help = usageText();
    ASSERT_EQ(languageCodes().size(), 11u);
    for (const LanguageCode& l : languageCodes()) EXPECT_NE(help.find(l.code), std::string::npos) << l.code;
    for (const char* key : {"Esc", "Backspace", "F11", "--log-level", "--language", "--version"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

TEST(Options, TheGivenLanguageIsStoredAsTheLanguagePopupStoresItAndHoldsFromLaunch) {
    auto dir = std::filesystem::temp_directory_path() / ("campfire-language-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Options o;
    o.dataDir = dir.string();
    o.seedGiven = true;
    o.seed = 1;
    o.language = languageIndex("fr");
    {
        // The inner block destroys the first session before the second opens the same data folder.
        // "fr" has index 1, and that number is expected both in the store and in the running
        // state.
        HeadlessSession s(o, CAMPFIRE_TEST_PACK_DIR);
        s.launch();
        KeyValueStore& store = s.session().app().store();
        EXPECT_TRUE(store.getBool(stored_key::kIsLocalAppLanguage));
        EXPECT_EQ(store.getInteger(stored_key::kMyLanguageCode), 1);
        EXPECT_EQ(s.session().app().state().LanguageID, 1);  // the launch restored it
    }
    // A later run without the option keeps the stored choice.
    o.language = -1;
    HeadlessSession again(o, CAMPFIRE_TEST_PACK_DIR);
    again.launch();
    EXPECT_EQ(again.session().app().state().LanguageID, 1);
    std::filesystem::remove_all(dir);
}

// Builds the folders up step by step and asks again after each one. The installed place is filled
// first and wins alone; the place beside the program is filled last and must then take over, which
// proves the order and not just that both are found.
TEST(Options, ThePackIsLookedForBesideTheProgramThenInstalledBesideIt) {
    auto dir = std::filesystem::temp_directory_path() / ("campfire-packs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "bin");
    // No file is created at this path. The candidates are worked out from the text alone:
    // bin/campfire leads to bin/pack, then to share/campfire one level up.
    const std::string program = (dir / "bin" / "campfire").string();
    std::vector<std::string> candidates = assetsCandidates(program);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], (dir / "bin" / "pack").string());
    EXPECT_EQ(candidates[1], (dir / "share" / "campfire").string());
    EXPECT_EQ(defaultAssetsDir(program), "");
    // An empty folder or one without a font table is no pack.
    std::filesystem::create_directories(dir / "share" / "campfire");
    EXPECT_EQ(defaultAssetsDir(program), "");
    std::filesystem::copy_file(std::string(CAMPFIRE_TEST_PACK_DIR) + "/fonttable.txt",
                               dir / "share" / "campfire" / "fonttable.txt");
    EXPECT_EQ(defaultAssetsDir(program), candidates[1]);
    std::filesystem::create_directories(dir / "bin" / "pack");
    std::filesystem::copy_file(std::string(CAMPFIRE_TEST_PACK_DIR) + "/fonttable.txt",
                               dir / "bin" / "pack" / "fonttable.txt");
    // Both folders now hold a font table, so the earlier candidate decides.
    EXPECT_EQ(defaultAssetsDir(program), candidates[0]);
    std::filesystem::remove_all(dir);
}

TEST(Log, TheThresholdDropsLinesBelowIt) {
    std::vector<std::pair<LogLevel, std::string>> got;
    LogSink previous = Log::setSink([&](LogLevel l, const std::string& t) { got.emplace_back(l, t); });
    // The threshold itself still passes: with Warning set, "d" and "i" are dropped while "w" and
    // "e" arrive in that order.
    LogLevel before = Log::setThreshold(LogLevel::Warning);
    Log::debug("d");
    Log::info("i");
    Log::warning("w");
    Log::error("e");
    // Both settings go back before the first ASSERT, which would leave the test early on failure.
    // The sink holds a reference to the local list, so leaving it installed would let later log
    // lines write to a destroyed object.
    Log::setThreshold(before);
    Log::setSink(previous);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(LogLevel::Warning, std::string("w")));
    EXPECT_EQ(got[1], std::make_pair(LogLevel::Error, std::string("e")));
    EXPECT_STREQ(logLevelName(LogLevel::Info), "info");
}

}  // namespace
}  // namespace cf
