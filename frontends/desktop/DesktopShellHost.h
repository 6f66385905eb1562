// The host of the desktop window program. It wraps DesktopHost (every call is found and logged: adverts,
// promotion, activity look-up) and adds what a desktop can really do:
// - the share sheet saves a copy of the shared picture (a file of the writable directory) into the user's
//   pictures folder under a name of its own, logs where, then reports the sheet closed with the host's
//   "ChangeLabelSelector" message;
// - a link that leaves the game (the store page) first asks a parent: a gate with a small sum and three
//   answers; only the right answer opens the store address in the default browser. Without a store address
//   (none set for this build or on the command line) the gate says so and opens nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/host/DesktopHost.h"
#include "game/host/HostRequests.h"

namespace cf {
class FileUtils;
}

/// The parent gate's question: "What is a + b?" with three answers, one of them right.
struct ParentGateQuestion {
    int a = 0, b = 0;
    int answers[3] = {0, 0, 0};
    int correct = 0;  // index into answers
};
/// A question from a random value: sums up to 9 + 9, three different positive answers in a shuffled order.
ParentGateQuestion makeParentGateQuestion(uint32_t random);
/// Shows the question in an SDL message box; true only when the right answer was pressed (closing the box,
/// a wrong answer or a box that cannot be shown are all "no").
bool askParentInMessageBox(const ParentGateQuestion& question);

class DesktopShellHost : public Host {
  public:
    /// The gate's notice when no store address is set.
    static constexpr const char* kNoStorePageText =
        "This copy of Campfire has no store page set, so there is nothing to open.";
    /// The host's answer when the share sheet closes.
    static constexpr const char* kShareClosedMessage =
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":null})";

    using Browser = std::function<void(const std::string& url)>;
    /// Asks a parent; true = go ahead.
    using Gate = std::function<bool()>;
    /// Tells the player something (a message box).
    using Notice = std::function<void(const std::string& text)>;

    /// `bridge` (not owned, may be nullptr) receives the share sheet's answer; `browser` opens a web address
    /// (default: openInBrowser).
    explicit DesktopShellHost(MessageBridge* bridge, Browser browser = {});

    /// Where the shared picture is read from (not owned; nullptr: nothing to share).
    void setFileUtils(cf::FileUtils* files) { files_ = files; }
    /// The address the store-page link opens ("" = none: the notice says so).
    void setStoreUrl(std::string url) { storeUrl_ = std::move(url); }
    const std::string& storeUrl() const { return storeUrl_; }
    /// The parent gate (default: a question in a message box) and the notice (default: a message box).
    void setGate(Gate gate) { gate_ = std::move(gate); }
    void setNotice(Notice notice) { notice_ = std::move(notice); }
    /// The folder copies go into; "" (the default) means picturesFolder().
    void setPicturesFolder(std::string dir) { picturesFolder_ = std::move(dir); }
    /// Called with every message the host posts to the bridge (the recorder writes it down).
    void setMessageObserver(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }

    bool findStaticMethod(const HostMethod& method) override { return inner_.findStaticMethod(method); }
    void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) override;
    /// Logs the request; then, after the parent gate, opens the store address (whatever address the game
    /// asked for: the store page is the only page this host shows).
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& text) override {
        inner_.showMessageBox(title, text);
    }

    /// The path the last share saved to ("" when none was saved).
    const std::string& lastSavedPicture() const { return lastSaved_; }

  private:
    void share(const std::vector<HostArg>& args);

    DesktopHost inner_;
    MessageBridge* bridge_;
    Browser browser_;
    Gate gate_;
    Notice notice_;
    std::string storeUrl_;
    cf::FileUtils* files_ = nullptr;
    std::string picturesFolder_;
    std::string lastSaved_;
    std::function<void(const std::string&)> observer_;
};

/// The user's pictures folder as xdg-user-dir reports it: XDG_PICTURES_DIR from
/// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else from the environment, else
/// ~/Pictures; "" without a home.
std::string xdgPicturesDir();
/// The folder for the game's pictures: xdgPicturesDir()/Campfire, "" without a home.
std::string picturesFolder();
/// Copies `source` into `folder` (created when missing) under a new name "Campfire-YYYYMMDD-HHMMSS.png",
/// with "-2", "-3", ... when that name is taken; never overwrites. Returns the new path, or "" with
/// `error` set.
std::string savePictureCopy(const std::string& source, const std::string& folder, std::string& error);
/// Opens `url` in the desktop's browser through SDL_OpenURL (no shell reads the address). Returns false
/// (logged) when it cannot.
bool openInBrowser(const std::string& url);
