// The host of the desktop window program. It wraps DesktopHost (every call is found and logged: adverts,
// promotion, activity look-up) and adds what a desktop can really do:
// - the share sheet saves a copy of the shared picture (a file of the writable directory) into the user's
//   pictures folder under a name of its own, logs where, then reports the sheet closed with the host's
//   "ChangeLabelSelector" message;
// - the store page opens in the default browser.
#pragma once

#include <functional>
#include <string>

#include "game/host/DesktopHost.h"
#include "game/host/HostRequests.h"

namespace cf {
class FileUtils;
}

class DesktopShellHost : public Host {
  public:
    /// The store page the desktop opens: the publisher's listing.
    static constexpr const char* kStorePageUrl = kMoreAppsUrl;
    /// The host's answer when the share sheet closes.
    static constexpr const char* kShareClosedMessage =
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":null})";

    using Browser = std::function<void(const std::string& url)>;

    /// `bridge` (not owned, may be nullptr) receives the share sheet's answer; `browser` opens a web address
    /// (default: openInBrowser).
    explicit DesktopShellHost(MessageBridge* bridge, Browser browser = {});

    /// Where the shared picture is read from (not owned; nullptr: nothing to share).
    void setFileUtils(cf::FileUtils* files) { files_ = files; }
    /// The folder copies go into; "" (the default) means picturesFolder().
    void setPicturesFolder(std::string dir) { picturesFolder_ = std::move(dir); }
    /// Called with every message the host posts to the bridge (the recorder writes it down).
    void setMessageObserver(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }

    bool findStaticMethod(const HostMethod& method) override { return inner_.findStaticMethod(method); }
    void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) override;
    /// Logs the request and opens the desktop's store page (kStorePageUrl): the only page this host shows.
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
    cf::FileUtils* files_ = nullptr;
    std::string picturesFolder_;
    std::string lastSaved_;
    std::function<void(const std::string&)> observer_;
};

/// The user's folder for the game's pictures: $XDG_PICTURES_DIR/Campfire, else ~/Pictures/Campfire, else ""
/// (no home).
std::string picturesFolder();
/// Copies `source` into `folder` (created when missing) under a new name "Campfire-YYYYMMDD-HHMMSS.png",
/// with "-2", "-3", ... when that name is taken; never overwrites. Returns the new path, or "" with
/// `error` set.
std::string savePictureCopy(const std::string& source, const std::string& folder, std::string& error);
/// Starts `xdg-open URL` without a shell (the address is one argv element) and does not wait for it.
/// Returns false (logged) when it cannot be started.
bool openInBrowser(const std::string& url);
