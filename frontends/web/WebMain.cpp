// The browser game: the same game as the desktop program, on the backends of a page. The page
// (frontends/web/page/) owns the loop: every animation frame it calls cf_web_frame with the time that
// passed, shows the RGBA frame this side drew, and forwards pointer, key and visibility events.
//
// Backends picked here: Web Audio through the page (WebAudioEngine), the settings in the page's local
// storage (SerializedKeyValueStore on a local-storage slot), and WebShellHost (share sheet, store page).
// Local storage rather than IndexedDB: it is synchronous, so a flush is on disk (as far as the page can
// tell) when it returns, as the store promises, and the settings are there before the first scene asks
// for them; they are a few dozen short lines, far below its limits.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/GameSession.h"
#include "frontends/desktop/FramePacer.h"
#include "frontends/headless/HeadlessDriver.h"
#include "frontends/web/WebShellHost.h"
#include "game/levels/Levels.h"
#include "game/menus/MenuScenes.h"
#include "runtime/audio/web/WebAudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/render/CpuRenderer.h"
#include "runtime/scene/Director.h"
#include "runtime/store/serialized/SerializedKeyValueStore.h"

// Local storage, from the page's side (frontends/web/page/library_campfire.js). Texts returned are
// malloc'ed; nullptr means absent.
extern "C" {
char* cf_storage_get(const char* key);
int cf_storage_set(const char* key, const char* value);
/// `level`: 0 debug, 1 info, 2 warning, 3 error.
void cf_page_log(int level, const char* text);
}

namespace {

constexpr const char* kStorageKey = "campfire.settings";
/// Frame buffers above this many pixels are drawn smaller and scaled up by the page (page.js knows this cap
/// too and keeps its render scale under it).
constexpr int64_t kMaxPixels = 2560 * 1600;
/// The pack as the page's file packager lays it out.
constexpr const char* kPackDir = "/pack";
/// The writable directory (in memory: it holds the pictures the game saves before sharing them).
constexpr const char* kDataDir = "/data";

std::optional<std::string> storageGet(const std::string& key) {
    char* text = cf_storage_get(key.c_str());
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

cf::SerializedKeyValueStore::Slot localStorageSlot() {
    cf::SerializedKeyValueStore::Slot slot;
    slot.name = kStorageKey;
    slot.load = [] { return storageGet(kStorageKey); };
    slot.save = [](const std::string& text) { return cf_storage_set(kStorageKey, text.c_str()) != 0; };
    slot.setAside = [](const std::string& text) -> std::string {
        for (int n = 1; n < 100; ++n) {
            std::string key = std::string(kStorageKey) + ".unreadable-" + std::to_string(n);
            if (storageGet(key)) continue;
            return cf_storage_set(key.c_str(), text.c_str()) ? key : "";
        }
        return "";
    };
    return slot;
}

struct WebGame {
    std::unique_ptr<cf::GameSession> session;
    std::unique_ptr<cf::HeadlessDriver> driver;
    cf::WebAudioEngine* audio = nullptr;
    WebShellHost* host = nullptr;
    cf::FramePacer pacer;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;               // the frame buffer
    int wantWidth = 1024, wantHeight = 768;  // the canvas's pixels
    bool redraw = true;
    bool away = false;
};

WebGame* game = nullptr;

}  // namespace

extern "C" {

/// The canvas's backing store in pixels: its CSS size times the page's render scale (the page keeps it at the
/// design aspect).
EMSCRIPTEN_KEEPALIVE void cf_web_resize(int width, int height) {
    if (!game || width <= 0 || height <= 0) return;
    if (static_cast<int64_t>(width) * height > kMaxPixels) {
        double shrink = std::sqrt(static_cast<double>(kMaxPixels) / (static_cast<double>(width) * height));
        width = std::max(1, static_cast<int>(width * shrink));
        height = std::max(1, static_cast<int>(height * shrink));
    }
    game->wantWidth = width;
    game->wantHeight = height;
    game->redraw = true;
}

/// Runs the steps that `elapsedSeconds` of wall-clock time pay for and, when something changed, draws the
/// frame. Returns 1 when a new frame is ready (cf_web_pixels, cf_web_width, cf_web_height), else 0.
EMSCRIPTEN_KEEPALIVE int cf_web_frame(double elapsedSeconds) {
    if (!game || game->away) return 0;
    int steps = game->pacer.advance(elapsedSeconds);
    for (int i = 0; i < steps; ++i) game->driver->step();
    if (steps == 0 && !game->redraw) return 0;
    int w = game->wantWidth, h = game->wantHeight;
    if (w != game->width || h != game->height) {
        game->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
        game->width = w;
        game->height = h;
    }
    cf::Director& director = game->session->director();
    cf::CpuRenderer renderer(game->pixels.data(), w, h,
                             cf::CpuRenderer::screenView(director.getWinSize(), w, h));
    // The screen starts from opaque black, as a GL frame is cleared: the picture comes out opaque.
    renderer.clear({0, 0, 0, 255});
    director.drawScene(renderer);
    game->redraw = false;
    return 1;
}

EMSCRIPTEN_KEEPALIVE uint8_t* cf_web_pixels() {
    return game ? game->pixels.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int cf_web_width() {
    return game ? game->width : 0;
}
EMSCRIPTEN_KEEPALIVE int cf_web_height() {
    return game ? game->height : 0;
}

/// A touch: phase 0 began, 1 moved, 2 ended, 3 cancelled; `x`, `y` in [0, 1] across the canvas, y down.
EMSCRIPTEN_KEEPALIVE void cf_web_touch(int phase, int id, double x, double y) {
    if (!game || phase < 0 || phase > 3) return;
    cf::Director& director = game->session->director();
    cf::Size frame = director.getFrameSize();
    director.queueTouch(static_cast<cf::TouchPhase>(phase), id,
                        {static_cast<float>(x * frame.width), static_cast<float>(y * frame.height)});
}

EMSCRIPTEN_KEEPALIVE void cf_web_back() {
    if (game) game->driver->back();
}

/// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void cf_web_visibility(int hidden) {
    if (!game || (hidden != 0) == game->away) return;
    game->away = hidden != 0;
    if (game->away) {
        game->session->entry().onEnterBackground();
        game->session->app().store().flush();  // the page may be closed while hidden
    } else {
        game->session->entry().onEnterForeground();
        game->pacer.reset();  // the time away is not owed
        game->redraw = true;
    }
}

/// The page is done with the picture it was offered (shared, saved, cancelled).
EMSCRIPTEN_KEEPALIVE void cf_web_share_closed() {
    if (game && game->host) game->host->shareClosed();
}

/// The page is going away: what was set but not flushed is saved.
EMSCRIPTEN_KEEPALIVE void cf_web_unload() {
    if (game) game->session->app().store().flush();
}

/// The running scene's node tree as JSON (for the browser test and for looking at the page by hand);
/// the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* cf_web_dump() {
    static std::string text;
    text.clear();
    if (!game) return "";
    const std::string path = game->session->director().getFileUtils().writableFile("dump.json");
    if (game->driver->dump(path)) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) {
            char buf[65536];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
            std::fclose(f);
        }
    }
    return text.c_str();
}

}  // extern "C"

int main() {
    cf::Log::setSink([](cf::LogLevel level, const std::string& text) {
        cf_page_log(static_cast<int>(level), text.c_str());
    });
    registerMenuScenes();
    registerLevelScenes();

    cf::Options options;  // 1024 x 768: the page shows the game at the design aspect
    options.dataDir = kDataDir;

    auto audio = std::make_unique<cf::WebAudioEngine>();
    auto bridge = std::make_unique<MessageBridge>();
    auto host = std::make_unique<WebShellHost>(bridge.get());
    game = new WebGame;
    game->audio = audio.get();
    game->host = host.get();

    App::Services services;
    services.audio = std::move(audio);
    services.store = std::make_unique<cf::SerializedKeyValueStore>(localStorageSlot());
    services.bridge = std::move(bridge);
    services.host = std::move(host);
    game->session = std::make_unique<cf::GameSession>(options, kPackDir, std::move(services));
    cf::Director& director = game->session->director();
    game->audio->setFileUtils(&director.getFileUtils());
    game->host->setFileUtils(&director.getFileUtils());
    game->host->setStoreUrl(CAMPFIRE_STORE_URL);
    game->driver = std::make_unique<cf::HeadlessDriver>(director, cf::HeadlessHooks{});
    game->session->launch();
    cf::Log::debug("web: the game runs");
    return 0;  // the page's animation frames drive it from here
}
