/*
 * Carries out two requests on the desktop: saving a copy of a shared picture and opening the store
 * page. Both go through inner_ first, which logs them. A share finds the folder, copies the file
 * and then reports the sheet closed, to the bridge first and the observer second. A link needs a
 * store address and then a yes from the gate before the browser callback runs. All of it happens
 * inside the call, so a message box holds the caller until it is answered.
 */
#include "frontends/desktop/DesktopShellHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "game/host/HostClasses.h"
#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"

namespace fs = std::filesystem;

namespace {
/// The name the game shares when the call carries none usable.
constexpr const char* kSharedPicture = "Image_Save.png";
}  // namespace

// The smallest sum is 4 and the lowest offset -3, so no answer falls below 1. With a = 4, b = 5
// and leading offsets -2 and 3 the values are 9, 7 and 12; shuffled to 12, 9, 7 they give correct
// = 1. The offsets are distinct and never 0, so exactly one value equals the sum.
ParentGateQuestion makeParentGateQuestion(uint32_t random) {
    std::mt19937 gen(random);
    ParentGateQuestion q;
    q.a = std::uniform_int_distribution<int>(2, 9)(gen);
    q.b = std::uniform_int_distribution<int>(2, 9)(gen);
    int sum = q.a + q.b;
    // Two wrong answers near the right one (a guess by size alone does not help), all different.
    int offsets[] = {-3, -2, -1, 1, 2, 3};
    std::shuffle(std::begin(offsets), std::end(offsets), gen);
    int values[3] = {sum, sum + offsets[0], sum + offsets[1]};
    std::shuffle(std::begin(values), std::end(values), gen);
    for (int i = 0; i < 3; ++i) {
        q.answers[i] = values[i];
        if (values[i] == sum) q.correct = i;
    }
    return q;
}

bool askParentInMessageBox(const ParentGateQuestion& q) {
    // The button data holds bare pointers into these strings, so they have to live until the box
    // has closed.
    std::string labels[3];
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < 3; ++i) {
        labels[i] = std::to_string(q.answers[i]);
        // The button's id is its answer index, which is what pressed is compared with. The zero
        // flags bind no button to Return or Escape, so neither key is tied to an answer.
        buttons[i] = {0, i, labels[i].c_str()};
    }
    std::string text = cf::format(
        "A grown-up, please: this opens a web page outside the game.\n\nWhat is %d + %d?", q.a, q.b);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "Campfire: for grown-ups";
    box.message = text.c_str();
    box.numbuttons = 3;
    box.buttons = buttons;
    // -1 matches no answer index, so closing the box without a choice counts as a no.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        cf::Log::error(cf::format("host: cannot ask the parent gate: %s", SDL_GetError()));
        return false;
    }
    return pressed == q.correct;
}

namespace {
// Draws a new random value for each question, so the sum and the place of the right answer vary.
bool defaultGate() {
    std::random_device device;
    return askParentInMessageBox(makeParentGateQuestion(device()));
}

void defaultNotice(const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Campfire", text.c_str(), nullptr) != 0)
        cf::Log::error(cf::format("host: cannot show the notice: %s", SDL_GetError()));
}
}  // namespace

DesktopShellHost::DesktopShellHost(MessageBridge* bridge, Browser browser)
    : inner_(nullptr),
      bridge_(bridge),
      browser_(browser ? std::move(browser) : Browser(openInBrowser)),
      gate_(defaultGate),
      notice_(defaultNotice) {}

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
    // Cleared before anything can fail, so a failed share does not leave the previous picture's
    // path behind.
    lastSaved_.clear();
    if (!files_) {
        cf::Log::error("share: no writable directory; nothing saved");
    } else {
        std::string folder = picturesFolder_.empty() ? picturesFolder() : picturesFolder_;
        std::string error;
        // Without a folder the copy is not attempted, and the next line supplies the reason for
        // the log.
        std::string saved =
            folder.empty() ? "" : savePictureCopy(files_->getWritablePath() + "/" + name, folder, error);
        if (folder.empty()) error = "no pictures folder (HOME is not set)";
        if (saved.empty()) {
            cf::Log::error("share: picture not saved: " + error);
        } else {
            lastSaved_ = saved;
            cf::Log::info("share: saved the picture to " + saved);
        }
    }
    // The sheet is closed whatever happened to the copy: the paused level must go on.
    if (bridge_) bridge_->post(kShareClosedMessage);
    if (observer_) observer_(kShareClosedMessage);
}

void DesktopShellHost::openUrl(const std::string& url) {
    inner_.openUrl(url);  // the log line with the address the game asked for
    if (storeUrl_.empty()) {
        cf::Log::info("host: no store page is set; nothing opened");
        if (notice_) notice_(kNoStorePageText);
        return;
    }
    // An empty gate callback counts as a refusal, so removing the gate does not open the way to
    // the browser.
    if (!gate_ || !gate_()) {
        cf::Log::info("host: the parent gate stayed closed; nothing opened");
        return;
    }
    // Opens the configured address; the url argument is only logged.
    browser_(storeUrl_);
}

namespace {
/// The value of `key` in a user-dirs.dirs file: KEY="$HOME/Bilder" or KEY="/abs/path"; "" when absent.
std::string userDirsValue(const fs::path& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Comparing the '=' as well keeps a longer key that starts with the same letters from
        // matching.
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(start + key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // Drops the five characters of "$HOME": with home /home/user, "$HOME/Bilder" becomes
            // /home/user/Bilder.
            v = home + v.substr(5);
        }
        if (!v.empty() && v[0] == '/') found = v;  // the last line of the key wins, as in a shell
    }
    return found;
}
}  // namespace

// Each source is used only when the one before it gave nothing. The returned folder need not exist
// yet; savePictureCopy creates it.
std::string xdgPicturesDir() {
    const char* homeEnv = std::getenv("HOME");
    std::string home = homeEnv ? homeEnv : "";
    fs::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
        config = c;
    else if (!home.empty())
        config = fs::path(home) / ".config";
    if (!config.empty()) {
        std::string v = userDirsValue(config / "user-dirs.dirs", "XDG_PICTURES_DIR", home);
        if (!v.empty()) return v;
    }
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    if (!home.empty()) return (fs::path(home) / "Pictures").string();
    return "";
}

std::string picturesFolder() {
    std::string dir = xdgPicturesDir();
    return dir.empty() ? "" : (fs::path(dir) / "Campfire").string();
}

std::string savePictureCopy(const std::string& source, const std::string& folder, std::string& error) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = "cannot read " + source;
        return "";
    }
    // The whole picture is read before the folder or file is created, so an unreadable source
    // leaves nothing behind.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + source;
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code is checked instead of the return value, because create_directories also
    // returns false when the folder already exists.
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return "";
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "Campfire-%Y%m%d-%H%M%S", &local);
    // The first try has no suffix and the second ends in "-2". Only a taken name moves on to the
    // next number; other errors, such as a denied permission, would fail for every name and end
    // the search.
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
        // write may take only part of the data, so the loop continues from done. An interrupted
        // call is repeated; any other failure leaves done short, which the size check below
        // catches.
        while (done < bytes.size()) {
            ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        bool ok = done == bytes.size();
        // close stands first so that it runs even after a failed write; the other way round, &&
        // would skip it and leak the descriptor. Its result counts because some write errors
        // appear only on closing.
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
    // SDL hands the address to the desktop's opener as one argument; no shell ever reads it.
    if (SDL_OpenURL(url.c_str()) != 0) {
        cf::Log::error(cf::format("host: cannot open %s: %s", url.c_str(), SDL_GetError()));
        return false;
    }
    cf::Log::info("host: opening " + url + " in the browser");
    return true;
}
