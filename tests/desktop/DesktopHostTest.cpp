/*
 * Checks how the desktop host answers the game's calls: sharing a picture, opening the store page,
 * and calls it merely logs. HostFixture gives the host scratch folders and replaces the browser
 * with a list, so each test compares files, log lines and recorded messages. A message reaches the
 * observer first and the bridge's listener only at dispatchPending(). The remaining tests cover
 * the free functions for the parent gate, the pictures folder and the browser start; where these
 * depend on environment variables, the tests change them and then restore them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "frontends/desktop/DesktopShellHost.h"
#include "game/host/HostClasses.h"
#include "runtime/files/FileUtils.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;
using cftest::freshDir;

// A file that cannot be opened gives an empty string, not an error, so a comparison with expected
// content fails in the usual way.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces existing content. The stream closes on return, so the bytes are there for the code
// under test to read.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

const HostMethod kShare{host_class::kShare, host_method::kSaveImage, host_method::kStringSignature};

// A host over a writable directory and a pictures folder of its own, with a browser that only takes notes.
struct HostFixture : ::testing::Test {
    // Members are initialised in the order they are declared: pictures is built from dir, and host
    // takes the address of bridge, so both must stay after what they use.
    std::string dir = freshDir("host");
    std::string pictures = dir + "/pictures";
    cf::FileUtils files;
    MessageBridge bridge;
    std::vector<std::string> opened, observed, received;
    DesktopShellHost host{&bridge, [this](const std::string& url) { opened.push_back(url); }};

    void SetUp() override {
        files.setWritablePath(dir + "/data");
        // Only the data directory is made here. The pictures folder does not exist yet, so a
        // successful share depends on the host creating it.
        fs::create_directories(dir + "/data");
        host.setFileUtils(&files);
        host.setPicturesFolder(pictures);
        host.setMessageObserver([this](const std::string& m) { observed.push_back(m); });
        bridge.add("test", "ChangeLabelSelector", this,
                   [this](const cf::Json&) { received.push_back("closed"); });
    }
};

TEST_F(HostFixture, ShareSavesACopyUnderANewNameEachTimeAndReportsTheSheetClosed) {
    // The length 8 is passed explicitly for the leading bytes; with the 5000 that follow the file
    // has 5008 bytes, which the copies must match exactly.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x7f');
    writeFile(dir + "/data/Image_Save.png", picture);
    cftest::LogCapture log;
    host.callStaticMethod(kShare, {std::string("Image_Save.png")});
    std::string first = host.lastSavedPicture();
    host.callStaticMethod(kShare, {std::string("Image_Save.png")});
    std::string second = host.lastSavedPicture();

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Both copies are read after the second share, so a second save that reused the first name
    // would be caught here.
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(pictures));
    EXPECT_EQ(fs::path(first).extension(), ".png");
    EXPECT_EQ(readFile(first), picture);
    EXPECT_EQ(readFile(second), picture);
    EXPECT_EQ(log.count("share: saved the picture to " + first), 1u);
    // The original stays where the game keeps it.
    EXPECT_EQ(readFile(dir + "/data/Image_Save.png"), picture);

    // One message per share has been seen by the observer at this point; the listener's two
    // entries are checked only after the bridge has dispatched.
    EXPECT_EQ(observed.size(), 2u);
    bridge.dispatchPending();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(HostFixture, ShareWithoutAPictureOrWithABadNameSavesNothingButStillCloses) {
    struct Case {
        const char* name;
        std::vector<HostArg> args;
        bool pictureExists;
    };
    // The file lies one level above the data directory, so "../outside.png" would really reach it
    // if the host followed the path.
    writeFile(dir + "/outside.png", "secret");
    // Image_Save.png is never written in this test, so the case that falls back to the shared
    // picture finds nothing to save either.
    const Case cases[] = {
        {"missing picture", {std::string("Image_Save.png")}, false},
        {"a path leaving the directory falls back to the shared picture",
         {std::string("../outside.png")},
         false},
        {"no argument", {}, false},
        {"not a text", {42}, false},
    };
    for (const Case& c : cases) {
        cftest::LogCapture log;
        // The host and its observer serve all the cases, so the list is emptied to count one
        // closing message for each.
        observed.clear();
        host.callStaticMethod(kShare, c.args);
        EXPECT_EQ(host.lastSavedPicture(), "") << c.name;
        EXPECT_EQ(log.count("share: picture not saved"), 1u) << c.name;
        EXPECT_EQ(observed.size(), 1u) << c.name;
    }
    // The folder may be absent or present but empty; only a file inside it is a failure.
    EXPECT_FALSE(fs::exists(pictures) && !fs::is_empty(pictures));
}

TEST_F(HostFixture, OtherCallsAreOnlyLogged) {
    cftest::LogCapture log;
    const HostMethod advert{host_class::kGameActivity, host_method::kShowInterstitialAd,
                            host_method::kVoidSignature};
    // The host reports the method as present, and calling it leaves one log line, with no message
    // and no page opened.
    EXPECT_TRUE(host.findStaticMethod(advert));
    host.callStaticMethod(advert, {});
    EXPECT_EQ(log.count("showInterstitialAd"), 1u);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(HostFixture, TheStorePageOpensOnlyPastTheParentGateAndOnlyTheSetAddress) {
    std::vector<std::string> notices;
    int asked = 0;
    bool answer = false;
    // The gate reads answer by reference, so the test can turn a refusal into consent later
    // without setting a new gate.
    host.setGate([&] {
        ++asked;
        return answer;
    });
    host.setNotice([&](const std::string& text) { notices.push_back(text); });

    // No address set: the notice says so, no parent is asked and nothing opens.
    host.openUrl("https://elsewhere.example.com/");
    // The address is checked before the gate: with none set, the parent question would lead
    // nowhere.
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], DesktopShellHost::kNoStorePageText);
    EXPECT_TRUE(opened.empty());

    // A wrong answer (or a closed gate) opens nothing; the right one opens the set address, never the game's.
    host.setStoreUrl("https://store.example.net/campfire");
    // The text after the address would be a second command in a shell. As the host opens just the
    // address it was set up with, none of the game's string may show up in opened.
    host.openUrl("https://elsewhere.example.com/; rm -rf ~");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(opened.empty());
    answer = true;
    host.openUrl("https://elsewhere.example.com/; rm -rf ~");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.net/campfire"});
    // Still the one notice from the start: neither the refusal nor the successful opening adds
    // another.
    EXPECT_EQ(notices.size(), 1u);
}

TEST(ParentGate, AsksASmallSumWithThreeDifferentAnswersOneRight) {
    bool rightAt[3] = {false, false, false};
    // Each seed gives one question. Both terms lie between 2 and 9, so the right sum is between 4
    // and 18, and the two wrong answers must differ from it and from each other.
    for (uint32_t seed = 0; seed < 300; ++seed) {
        ParentGateQuestion q = makeParentGateQuestion(seed);
        ASSERT_GE(q.a, 2);
        ASSERT_LE(q.a, 9);
        ASSERT_GE(q.b, 2);
        ASSERT_LE(q.b, 9);
        ASSERT_GE(q.correct, 0);
        ASSERT_LT(q.correct, 3);
        EXPECT_EQ(q.answers[q.correct], q.a + q.b);
        EXPECT_NE(q.answers[0], q.answers[1]);
        EXPECT_NE(q.answers[0], q.answers[2]);
        EXPECT_NE(q.answers[1], q.answers[2]);
        for (int answer : q.answers) EXPECT_GT(answer, 0);
        rightAt[q.correct] = true;
    }
    // The right answer is not always on the same button.
    EXPECT_TRUE(rightAt[0] && rightAt[1] && rightAt[2]);
}

TEST(ParentGate, AMessageBoxThatCannotBeShownIsANo) {
    // The tests run on SDL's dummy video driver, which shows no message box.
    EXPECT_FALSE(askParentInMessageBox(makeParentGateQuestion(1)));
}

// Sets environment variables for one test and puts the old values back.
struct ScopedEnv {
    // An empty optional means the variable was not set before, which is different from being set
    // to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const std::string& name, const char* value) {
        // The old value is copied into saved before setenv or unsetenv runs, since either may
        // invalidate the pointer from getenv.
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        // Undone from last to first, so a variable set twice ends at its first value: going from A
        // to B to C saves A and then B, and the undo puts back B and then A.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
};

TEST(PicturesFolder, FollowsTheUserDirsFileThenTheEnvironmentThenHome) {
    std::string dir = freshDir("userdirs");
    std::string home = dir + "/home";
    fs::create_directories(dir + "/config");
    ScopedEnv env;
    env.set("HOME", home.c_str());
    // Points the lookup at a scratch directory, so the user-dirs file of the machine running the
    // test has no influence.
    env.set("XDG_CONFIG_HOME", (dir + "/config").c_str());
    env.set("XDG_PICTURES_DIR", nullptr);

    // No file, no variable: ~/Pictures.
    EXPECT_EQ(picturesFolder(), home + "/Pictures/Campfire");
    env.set("XDG_PICTURES_DIR", "/tmp/pics");
    // The variable stays set from here on. The next checks thus show that the file wins over it,
    // and the last one that it is used when the file's value is no good.
    EXPECT_EQ(picturesFolder(), "/tmp/pics/Campfire");

    // A localized desktop's file: $HOME expanded, comments skipped, the file before the environment.
    writeFile(dir + "/config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
              "#XDG_PICTURES_DIR=\"$HOME/Old\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(xdgPicturesDir(), home + "/Bilder");
    EXPECT_EQ(picturesFolder(), home + "/Bilder/Campfire");
    writeFile(dir + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    EXPECT_EQ(xdgPicturesDir(), "/srv/photos");

    // A value that is not a path is not used.
    writeFile(dir + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/dir\"\n");
    EXPECT_EQ(xdgPicturesDir(), "/tmp/pics");
}

TEST(OpenInBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first on PATH writes down the arguments it got.
    std::string dir = freshDir("browser");
    std::string out = dir + "/args.txt";
    std::string fake = dir + "/xdg-open";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the waiting loop never finds a half-written file.
    writeFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out + ".tmp\" && mv \"" + out +
                        ".tmp\" \"" + out + "\"\n");
    ::chmod(fake.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    // The old PATH stays behind the scratch directory because the script still needs to find mv.
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
    // The space, the semicolon and the $(...) part would each be split or run by a shell; the
    // touch command would leave a file named "pwned".
    const std::string url = "https://apps.example.org/a b?x=1&y=$(touch " + dir + "/pwned);z";
    bool started = openInBrowser(url);
    // Restored before the assertion, which would leave the test early on failure and keep the
    // changed PATH for later tests.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The script runs as a process of its own, so its result is awaited for up to 500 times 10 ms,
    // about five seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

}  // namespace
