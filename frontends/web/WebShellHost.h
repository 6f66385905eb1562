// The host of the browser game. It wraps DesktopHost (every call is found and logged: adverts, promotion,
// activity look-up) and adds what a page can do:
// - the share sheet hands the shared picture (a file of the writable directory) to the page, which offers
//   it through the browser's share sheet where there is one, else as a PNG download; when that is over the
//   page calls `shareClosed`, which answers with the host's "ChangeLabelSelector" message as the desktop
//   does (a share never answered would leave the round frozen);
// - the store page (this build's CAMPFIRE_STORE_URL; none when empty, and the page says so) opens in a new
//   tab, behind the page's parent gate.
#pragma once

#include <string>

#include "game/host/DesktopHost.h"
#include "game/host/MessageBridge.h"

namespace cf {
class FileUtils;
}

class WebShellHost : public Host {
  public:
    /// The host's answer when the share sheet closes (the desktop's answer too).
    static constexpr const char* kShareClosedMessage =
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":null})";

    /// What the page says when no store address is set (the desktop's words).
    static constexpr const char* kNoStorePageText =
        "This copy of Campfire has no store page set, so there is nothing to open.";

    /// `bridge` (not owned, may be nullptr) receives the share sheet's answer.
    explicit WebShellHost(MessageBridge* bridge) : inner_(nullptr), bridge_(bridge) {}

    /// Where the shared picture is read from (not owned; nullptr: nothing to share).
    void setFileUtils(cf::FileUtils* files) { files_ = files; }
    /// The address the store-page link opens; only http(s) addresses are taken ("" = none, logged).
    void setStoreUrl(const std::string& url);
    const std::string& storeUrl() const { return storeUrl_; }

    bool findStaticMethod(const HostMethod& method) override { return inner_.findStaticMethod(method); }
    void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) override;
    /// Logs the request; the page shows its parent gate and opens the store page in a new tab (or, with no
    /// store page set, says so).
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& text) override {
        inner_.showMessageBox(title, text);
    }

    /// The page is done with a share (shared, downloaded, cancelled or failed): the game goes on.
    void shareClosed();
    bool shareOpen() const { return shareOpen_; }

  private:
    void share(const std::vector<HostArg>& args);

    DesktopHost inner_;
    MessageBridge* bridge_;
    cf::FileUtils* files_ = nullptr;
    std::string storeUrl_;
    bool shareOpen_ = false;
};
