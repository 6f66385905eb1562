#include "frontends/desktop/DesktopShellHost.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/host/HostClasses.h"
#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
/// The name the game shares when the call carries none usable.
constexpr const char* kSharedPicture = "Image_Save.png";
}  // namespace

DesktopShellHost::DesktopShellHost(MessageBridge* bridge, Browser browser)
    : inner_(nullptr), bridge_(bridge), browser_(browser ? std::move(browser) : Browser(openInBrowser)) {}

void DesktopShellHost::callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) {
    inner_.callStaticMethod(method, args);  // the log line
    if (method.name == host_method::kSaveImage) share(args);
}

void DesktopShellHost::share(const std::vector<HostArg>& args) {
    std::string name = kSharedPicture;
    // The game names a file of its writable directory; anything that would leave that directory is not one.
    if (!args.empty() && std::holds_alternative<std::string>(args[0])) {
        const std::string& given = std::get<std::string>(args[0]);
        if (!given.empty() && given.find('/') == std::string::npos && given != "." && given != "..")
            name = given;
    }
    lastSaved_.clear();
    if (!files_) {
        cf::Log::error("share: no writable directory; nothing saved");
    } else {
        std::string folder = picturesFolder_.empty() ? picturesFolder() : picturesFolder_;
        std::string error;
        std::string saved =
            folder.empty() ? "" : savePictureCopy(files_->getWritablePath() + "/" + name, folder, error);
        if (folder.empty()) error = "no pictures folder (HOME is not set)";
        if (saved.empty()) {
            cf::Log::error("share: picture not saved: " + error);
        } else {
            lastSaved_ = saved;
            cf::Log::debug("share: saved the picture to " + saved);
        }
    }
    // The sheet is closed whatever happened to the copy: the paused level must go on.
    if (bridge_) bridge_->post(kShareClosedMessage);
    if (observer_) observer_(kShareClosedMessage);
}

void DesktopShellHost::openUrl(const std::string& url) {
    inner_.openUrl(url);  // the log line with the address the game asked for
    browser_(kStorePageUrl);
}

std::string picturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return (fs::path(xdg) / "Campfire").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / "Pictures" / "Campfire").string();
    return "";
}

std::string savePictureCopy(const std::string& source, const std::string& folder, std::string& error) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = "cannot read " + source;
        return "";
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + source;
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return "";
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "Campfire-%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 10000; ++n) {
        std::string path =
            (fs::path(folder) / (std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png"))
                .string();
        // O_EXCL claims the name: two shares in one second never write into the same file.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "cannot create " + path + ": " + std::strerror(errno);
            return "";
        }
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        bool ok = done == bytes.size();
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            error = "cannot write " + path;
            ::unlink(path.c_str());
            return "";
        }
        return path;
    }
    error = "no free file name in " + folder;
    return "";
}

bool openInBrowser(const std::string& url) {
    // posix_spawnp is fork and exec in one call, safe with the audio thread running; the address travels as
    // one argv element and no shell ever reads it.
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        cf::Log::error(cf::format("host: cannot start xdg-open: %s", std::strerror(rc)));
        return false;
    }
    cf::Log::debug("host: opening " + url + " in the browser");
    // Reap it when it ends, without holding up the game.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
