#include "frontends/desktop/RunDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "frontends/GameSession.h"
#include "frontends/desktop/DesktopAudio.h"
#include "frontends/desktop/DesktopShellHost.h"
#include "frontends/desktop/FramePacer.h"
#include "frontends/desktop/InputRecorder.h"
#include "frontends/desktop/InputRouter.h"
#include "frontends/desktop/ScreenPresenter.h"
#include "frontends/desktop/SdlInputTranslator.h"
#include "runtime/audio/sdl/SdlMixerAudioEngine.h"
#include "runtime/base/Log.h"
#ifdef CAMPFIRE_HAVE_CPU_RENDERER
#include "runtime/render/Image.h"
#endif
#include "runtime/store/sqlite/SqliteKeyValueStore.h"

namespace cf {

namespace {

/// The test hook: frames until the window closes by itself, or -1.
long quitAfterFrames() {
    const char* v = std::getenv("CAMPFIRE_QUIT_AFTER_FRAMES");
    if (!v || !*v) return -1;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == '\0' && n >= 0) ? n : -1;
}

uint64_t freshSeed() {
    std::random_device device;
    uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return ((static_cast<uint64_t>(device()) << 32) ^ device() ^ t) & 0x7fffffffffffffffULL;
}

/// The store address: the command line's, else this build's setting; only http(s) addresses are opened.
std::string storeUrl(const Options& options) {
#ifdef CAMPFIRE_STORE_URL
    std::string url = options.storeUrl.value_or(CAMPFIRE_STORE_URL);
#else
    std::string url = options.storeUrl.value_or("");
#endif
    if (!url.empty() && url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::error("desktop: the store address \"" + url + "\" is not an http(s) address; none is used");
        return "";
    }
    return url;
}

/// SDL falls back to a driver that shows nothing when there is no display; only a driver chosen on purpose
/// (SDL_VIDEODRIVER, as the tests set it) may be one of those.
bool invisibleDriverByAccident() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    bool noDisplay = false;
    static constexpr int kMinWidth = 480, kMinHeight = 360;
    ~SdlWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool open(int width, int height) {
        // A windowed game has no reason to switch off the desktop compositor.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            noDisplay =
                !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
            return false;
        }
        if (invisibleDriverByAccident()) {
            noDisplay = true;
            return false;
        }
        window = SDL_CreateWindow("Campfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return false;
        // After the renderer: making one may make the window anew, and the new one would lack the limit.
        SDL_SetWindowMinimumSize(window, std::min(kMinWidth, width), std::min(kMinHeight, height));
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::debug(format("window: %s renderer%s", info.name ? info.name : "?", vsync ? " with vsync" : ""));
        return true;
    }
    Size windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::error(format("window: cannot switch full screen: %s", SDL_GetError()));
    }
};

/// The pack's icon on the window (title bar, task switcher); without it the window keeps the default.
void setWindowIcon(SDL_Window* window, const std::string& assetsDir) {
#ifdef CAMPFIRE_HAVE_CPU_RENDERER
    std::string bytes, error;
    Image icon;
    std::string path = (std::filesystem::path(assetsDir) / "campfire_icon_128.png").string();
    if (!readFileBytes(path, bytes) || !Image::decode(bytes, icon, error)) {
        Log::warning("window: no icon (" + path + (error.empty() ? "" : ": " + error) + ")");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
#else
    (void)window;
    (void)assetsDir;
#endif
}

}  // namespace

int runDesktop(const Options& options, const std::string& assetsDir) {
    Options opts = options;
    if (opts.dataDir.empty()) opts.dataDir = defaultDataDir();
    // The seed is chosen here, not inside the session, so that a recording can name it.
    if (!opts.seedGiven) {
        opts.seed = freshSeed();
        opts.seedGiven = true;
    }

    InputRecorder recorder;
    bool recording = !opts.record.empty();
    if (recording && !recorder.open(opts.record)) {
        std::fprintf(stderr, "campfire: cannot write the recording \"%s\"\n", opts.record.c_str());
        return 2;
    }

    SdlWindow sdl;
    if (!sdl.open(opts.frameWidth, opts.frameHeight)) {
        if (sdl.noDisplay)
            std::fprintf(stderr,
                         "campfire: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                         "use --headless, or choose a video driver with SDL_VIDEODRIVER\n");
        else
            std::fprintf(stderr, "campfire: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    setWindowIcon(sdl.window, assetsDir);
    // The game starts on the window's size in pixels (a high-density screen has more than the window's
    // units; a window manager may also have given another size than asked for).
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph) == 0 && pw > 0 && ph > 0) {
        opts.frameWidth = pw;
        opts.frameHeight = ph;
    }

    std::error_code ec;
    std::filesystem::create_directories(opts.dataDir, ec);
    if (ec) Log::error("desktop: cannot create the data directory " + opts.dataDir + ": " + ec.message());

    SdlMixerAudioEngine* device = nullptr;
    App::Services services;
    services.audio = openDesktopAudio(opts.mute, device);
    services.store = std::make_unique<SqliteKeyValueStore>(
        (std::filesystem::path(opts.dataDir) / "settings.sqlite").string());
    services.bridge = std::make_unique<MessageBridge>();
    auto host = std::make_unique<DesktopShellHost>(services.bridge.get());
    DesktopShellHost* shellHost = host.get();
    services.host = std::move(host);

    GameSession session(opts, assetsDir, std::move(services));
    Director& director = session.director();
    if (device) device->setFileUtils(&director.getFileUtils());
    shellHost->setFileUtils(&director.getFileUtils());
    shellHost->setStoreUrl(storeUrl(opts));

    if (recording) {
        std::string frame = std::to_string(opts.frameWidth) + "x" + std::to_string(opts.frameHeight);
        recorder.comment("campfire recording: seed " + std::to_string(opts.seed) + ", frame " + frame);
        recorder.comment("replay: campfire --headless --seed " + std::to_string(opts.seed) + " --frame " +
                         frame + " --script FILE (with the settings this session started from)");
    }
    InputRouter router(director, session.entry(), recording ? &recorder : nullptr);
    shellHost->setMessageObserver([&router](const std::string& text) { router.hostMessagePosted(text); });

    SdlInputTranslator translator;
    Size window = sdl.windowSize();
    translator.setWindowSize(static_cast<int>(window.width), static_cast<int>(window.height));
    router.setWindowSize(window);
    ScreenPresenter presenter(sdl.renderer);

    // Window events of the window's own creation (some drivers show, hide and show it again) are not the
    // player's doing: they only settle the translator's state before the game starts.
    bool running = true, redraw = true;
    std::vector<InputAction> actions;
    SDL_PumpEvents();
    for (SDL_Event early; SDL_PollEvent(&early);) {
        translator.translate(early, actions);
        for (const InputAction& a : actions) running = running && a.kind != InputAction::Kind::Quit;
        actions.clear();
    }
    router.setWindowSize(translator.windowSize());

    session.launch();
    if (translator.isInBackground()) {
        InputAction away;
        away.kind = InputAction::Kind::Background;
        router.apply(away);
    }

    const long quitAfter = quitAfterFrames();
    long frames = 0;
    double drawSeconds = 0;  // drawing and presenting, for the closing line
    FramePacer pacer;
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (running) {
        SDL_Event event;
        bool got =
            translator.isInBackground() ? SDL_WaitEventTimeout(&event, 250) != 0 : SDL_PollEvent(&event) != 0;
        while (got) {
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                redraw = true;
            actions.clear();
            translator.translate(event, actions);
            router.setWindowSize(translator.windowSize());
            for (const InputAction& a : actions) {
                if (a.kind == InputAction::Kind::Quit) {
                    running = false;
                } else if (a.kind == InputAction::Kind::ToggleFullscreen) {
                    sdl.toggleFullscreen();
                } else {
                    router.apply(a);
                }
            }
            got = SDL_PollEvent(&event) != 0;
        }
        if (!running) break;

        uint64_t now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) * tick;
        last = now;
        if (translator.isInBackground()) {
            // Away: no steps, no drawing, and the time away is not owed when the window comes back.
            pacer.reset();
            continue;
        }
        int steps = pacer.advance(elapsed);
        for (int i = 0; i < steps; ++i) router.step();
        if (steps > 0 || redraw) {
            uint64_t before = SDL_GetPerformanceCounter();
            presenter.present(director);
            redraw = false;
            ++frames;
            drawSeconds += static_cast<double>(SDL_GetPerformanceCounter() - before) * tick;
            if (quitAfter >= 0 && frames >= quitAfter) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            // A present that waited for the screen's refresh already paced this frame. (Some drivers claim
            // vsync and return at once; they get the sleep below.)
            if (sdl.vsync && presenter.lastPresentSeconds() > 0.002) continue;
        }
        // Nothing to do until the next step is due: sleep rather than spin.
        double wait = pacer.untilNextStep() - static_cast<double>(SDL_GetPerformanceCounter() - now) * tick;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }

    recorder.finish();
    shellHost->setMessageObserver(nullptr);
    Log::debug(format("desktop: %ld frames, %llu steps, %.2f ms a frame to draw and present", frames,
                      static_cast<unsigned long long>(director.getFrameCount()),
                      frames > 0 ? drawSeconds * 1000.0 / static_cast<double>(frames) : 0.0));
    return 0;
}

}  // namespace cf
