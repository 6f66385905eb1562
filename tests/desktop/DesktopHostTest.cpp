#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontends/desktop/DesktopShellHost.h"
#include "game/host/HostClasses.h"
#include "runtime/files/FileUtils.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;
using cftest::freshDir;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

const HostMethod kShare{host_class::kShare, host_method::kSaveImage, host_method::kStringSignature};

// A host over a writable directory and a pictures folder of its own, with a browser that only takes notes.
struct HostFixture : ::testing::Test {
    std::string dir = freshDir("host");
    std::string pictures = dir + "/pictures";
    cf::FileUtils files;
    MessageBridge bridge;
    std::vector<std::string> opened, observed, received;
    DesktopShellHost host{&bridge, [this](const std::string& url) { opened.push_back(url); }};

    void SetUp() override {
        files.setWritablePath(dir + "/data");
        fs::create_directories(dir + "/data");
        host.setFileUtils(&files);
        host.setPicturesFolder(pictures);
        host.setMessageObserver([this](const std::string& m) { observed.push_back(m); });
        bridge.add("test", "ChangeLabelSelector", this,
                   [this](const cf::Json&) { received.push_back("closed"); });
    }
};

TEST_F(HostFixture, ShareSavesACopyUnderANewNameEachTimeAndReportsTheSheetClosed) {
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x7f');
    writeFile(dir + "/data/Image_Save.png", picture);
    cftest::LogCapture log;
    host.callStaticMethod(kShare, {std::string("Image_Save.png")});
    std::string first = host.lastSavedPicture();
    host.callStaticMethod(kShare, {std::string("Image_Save.png")});
    std::string second = host.lastSavedPicture();

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(pictures));
    EXPECT_EQ(fs::path(first).extension(), ".png");
    EXPECT_EQ(readFile(first), picture);
    EXPECT_EQ(readFile(second), picture);
    EXPECT_EQ(log.count("share: saved the picture to " + first), 1u);
    // The original stays where the game keeps it.
    EXPECT_EQ(readFile(dir + "/data/Image_Save.png"), picture);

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
    writeFile(dir + "/outside.png", "secret");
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
        observed.clear();
        host.callStaticMethod(kShare, c.args);
        EXPECT_EQ(host.lastSavedPicture(), "") << c.name;
        EXPECT_EQ(log.count("share: picture not saved"), 1u) << c.name;
        EXPECT_EQ(observed.size(), 1u) << c.name;
    }
    EXPECT_FALSE(fs::exists(pictures) && !fs::is_empty(pictures));
}

TEST_F(HostFixture, OtherCallsAreLoggedAndTheStorePageIsTheHostsOwnAddress) {
    cftest::LogCapture log;
    const HostMethod advert{host_class::kGameActivity, host_method::kShowInterstitialAd,
                            host_method::kVoidSignature};
    EXPECT_TRUE(host.findStaticMethod(advert));
    host.callStaticMethod(advert, {});
    EXPECT_EQ(log.count("showInterstitialAd"), 1u);
    EXPECT_TRUE(observed.empty());

    host.openUrl("https://elsewhere.example.com/; rm -rf ~");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], DesktopShellHost::kStorePageUrl);
}

TEST(PicturesFolder, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_PICTURES_DIR", "/tmp/pics", 1);
    EXPECT_EQ(picturesFolder(), "/tmp/pics/Campfire");
    unsetenv("XDG_PICTURES_DIR");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(picturesFolder(), std::string(home) + "/Pictures/Campfire");
    }
    if (oldXdg) setenv("XDG_PICTURES_DIR", savedXdg.c_str(), 1);
}

TEST(OpenInBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first on PATH writes down the arguments it got.
    std::string dir = freshDir("browser");
    std::string out = dir + "/args.txt";
    std::string fake = dir + "/xdg-open";
    writeFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out + ".tmp\" && mv \"" + out +
                        ".tmp\" \"" + out + "\"\n");
    ::chmod(fake.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
    const std::string url = "https://apps.example.org/a b?x=1&y=$(touch " + dir + "/pwned);z";
    bool started = openInBrowser(url);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

}  // namespace
