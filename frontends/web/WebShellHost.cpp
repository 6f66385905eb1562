#include "frontends/web/WebShellHost.h"

#include <fstream>
#include <iterator>

#include "game/host/HostClasses.h"
#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"

// The page's side (frontends/web/page/library_campfire.js).
extern "C" {
/// Offers the PNG bytes; returns 0 when the page cannot offer anything (then nothing will call back).
int cf_host_share_png(const unsigned char* bytes, int size, const char* name);
void cf_host_open_store(const char* url);
void cf_host_notice(const char* text);
}

namespace {
/// The name the game shares when the call carries none usable.
constexpr const char* kSharedPicture = "Image_Save.png";
}  // namespace

void WebShellHost::callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) {
    inner_.callStaticMethod(method, args);  // the log line
    if (method.name == host_method::kSaveImage) share(args);
}

void WebShellHost::share(const std::vector<HostArg>& args) {
    std::string name = kSharedPicture;
    // The game names a file of its writable directory; anything that would leave that directory is not one.
    if (!args.empty() && std::holds_alternative<std::string>(args[0])) {
        const std::string& given = std::get<std::string>(args[0]);
        if (!given.empty() && given.find('/') == std::string::npos && given != "." && given != "..")
            name = given;
    }
    shareOpen_ = true;
    std::string bytes;
    if (!files_) {
        cf::Log::error("share: no writable directory; nothing to share");
    } else {
        std::ifstream in(files_->writableFile(name), std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in || bytes.empty()) cf::Log::error("share: cannot read the picture \"" + name + "\"");
    }
    if (bytes.empty() || !cf_host_share_png(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<int>(bytes.size()), "Campfire.png"))
        shareClosed();  // nothing to offer: the sheet is closed at once and the paused level goes on
}

void WebShellHost::shareClosed() {
    if (!shareOpen_) return;  // one answer per share
    shareOpen_ = false;
    if (bridge_) bridge_->post(kShareClosedMessage);
}

void WebShellHost::setStoreUrl(const std::string& url) {
    storeUrl_.clear();
    if (url.empty()) return;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        cf::Log::error("web: the store address \"" + url + "\" is not an http(s) address; none is used");
        return;
    }
    storeUrl_ = url;
}

void WebShellHost::openUrl(const std::string& url) {
    inner_.openUrl(url);  // the log line with the address the game asked for
    if (storeUrl_.empty()) {
        cf::Log::info("host: no store page is set; nothing opened");
        cf_host_notice(kNoStorePageText);
        return;
    }
    cf_host_open_store(storeUrl_.c_str());  // the page opens it only past its parent gate
}
