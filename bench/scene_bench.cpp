// scene_bench: the whole game, frame by frame, as a child plays it.
//
// Every `*.script` file in the scenes directory (default: bench/scenes of the source tree) is a headless
// script (the format of `campfire --headless --script`) that starts from the title screen and plays through
// taps, as a child does. Each one runs in a fresh headless game (new data directory, seed 7, 1024x768). After
// every step the frame is drawn as the desktop window draws it (opaque black clear, then the scene) into a
// frame buffer. The step (update) and the drawing (render) are timed apart and attributed to the scene
// running at that frame: the class name of its first layer, as the event log names scenes. The table gives
// mean, p50, p99 and worst per scene, in milliseconds, then the cold start of each script (game made and
// launched, first step and first frame drawn).
//
// To add a level to the bench, drop a script into bench/scenes/ (no code changes): start with `wait 1`,
// `tap 536 396` (play), wait for the list, swipe to the level's page, tap it, then play. `dump FILE` shows
// where things are; the bench skips `screenshot` and `dump` lines.
//
//     scene_bench [--scenes DIR] [--assets DIR] [--frame WxH] [--only NAME] [--frames FILE.csv]
//                 [--no-render-bench] [--draw-covered]
//
// --frames writes every frame (script, frame, simulated seconds, scene, update and render ms) as CSV.
// --draw-covered draws what later opaque pictures cover too (the screen's leaving out off), to compare.
//
// Pin it to one core for stable figures: `taskset -c 2 scene_bench` (scripts/bench does). At the end it runs
// render_bench (the renderer against pixman), unless --no-render-bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "frontends/headless/HeadlessSession.h"
#include "frontends/headless/Script.h"
#include "game/levels/Levels.h"
#include "game/menus/MenuScenes.h"
#include "runtime/render/CpuRenderer.h"
#include "runtime/render/Image.h"
#include "runtime/scene/Layer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct Samples {
    std::vector<double> update, render, frame;
};

std::string sceneName(cf::Director& d) {
    cf::Scene* scene = d.getRunningScene();
    if (!scene) return "(none)";
    for (cf::Node* child : scene->getChildren())
        if (dynamic_cast<cf::Layer*>(child)) return child->className();
    return scene->className();
}

struct Stats {
    double mean = 0, p50 = 0, p99 = 0, worst = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    auto at = [&](double q) {
        size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
        return v[std::min(i, v.size() - 1)];
    };
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.worst = v.back();
    return s;
}

struct Run {
    std::string script;
    double coldStartMs = 0;
    int frames = 0;
    bool ok = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string scenesDir = CAMPFIRE_BENCH_SCENES_DIR;
    std::string assets = CAMPFIRE_PACK_DIR;
    std::string only;
    std::string framesPath;  // every frame as CSV, for finding the slow ones
    int width = 1024, height = 768;
    bool renderBench = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "scene_bench: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--scenes") {
            scenesDir = next();
        } else if (a == "--assets") {
            assets = next();
        } else if (a == "--only") {
            only = next();
        } else if (a == "--frame") {
            std::string v = next();
            if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 8192 || height > 8192) {
                std::fprintf(stderr, "scene_bench: bad frame \"%s\" (WxH, at most 8192x8192)\n", v.c_str());
                return 2;
            }
        } else if (a == "--frames") {
            framesPath = next();
        } else if (a == "--no-render-bench") {
            renderBench = false;
        } else if (a == "--draw-covered") {
            cf::CpuRenderer::setOcclusion(false);
        } else {
            std::fprintf(stderr,
                         "usage: scene_bench [--scenes DIR] [--assets DIR] [--frame WxH] [--only NAME] "
                         "[--frames FILE.csv] [--no-render-bench] [--draw-covered]\n");
            return 2;
        }
    }

    std::vector<fs::path> scripts;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scenesDir, ec))
        if (e.path().extension() == ".script" && (only.empty() || e.path().stem() == only))
            scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    if (scripts.empty()) {
        std::fprintf(stderr, "scene_bench: no .script files in %s\n", scenesDir.c_str());
        return 2;
    }

    registerMenuScenes();
    registerLevelScenes();
    // The game's own log lines are not the bench's business (errors still reach stderr).
    std::map<std::string, Samples> perScene;
    std::vector<std::string> order;  // scenes in the order first seen
    std::vector<Run> runs;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const fs::path dataRoot =
        fs::temp_directory_path() / ("campfire-scene-bench-" + std::to_string(::getpid()));

    FILE* frameLog = framesPath.empty() ? nullptr : std::fopen(framesPath.c_str(), "w");
    if (!framesPath.empty() && !frameLog) {
        std::fprintf(stderr, "scene_bench: cannot write %s\n", framesPath.c_str());
        return 2;
    }
    if (frameLog) std::fprintf(frameLog, "script,frame,seconds,scene,update_ms,render_ms\n");
    for (const fs::path& path : scripts) {
        Run run;
        run.script = path.stem().string();
        std::string text, error;
        std::vector<cf::ScriptCommand> commands;
        if (!cf::readFileBytes(path.string(), text) || !cf::parseScript(text, commands, error)) {
            std::fprintf(stderr, "scene_bench: %s: %s\n", path.c_str(),
                         error.empty() ? "cannot read" : error.c_str());
            runs.push_back(run);
            continue;
        }
        // Pictures and node dumps are for trying a script out: here they would land in the working
        // directory and be timed with the next frame.
        std::erase_if(commands, [](const cf::ScriptCommand& c) {
            return c.kind == cf::ScriptCommand::Kind::Screenshot || c.kind == cf::ScriptCommand::Kind::Dump;
        });
        fs::path dataDir = dataRoot / run.script;
        fs::remove_all(dataDir, ec);
        cf::Options options;
        options.dataDir = dataDir.string();
        options.seedGiven = true;
        options.seed = 7;
        options.frameWidth = width;
        options.frameHeight = height;

        // "# scene NAME" as the first line starts the script in that scene, as `campfire --scene` does
        // (the scenes no menu reaches); otherwise it starts at the title.
        const std::string sceneTag = "# scene ";
        if (text.rfind(sceneTag, 0) == 0) {
            const std::string name = text.substr(sceneTag.size(), text.find('\n') - sceneTag.size());
            if (!startWithScene(name, error)) {
                std::fprintf(stderr, "scene_bench: %s: %s\n", path.c_str(), error.c_str());
                runs.push_back(run);
                continue;
            }
        } else {
            registerMenuScenes();
        }

        const Clock::time_point coldStart = Clock::now();
        {
            cf::HeadlessSession session(options, assets);
            cf::Director& d = session.director();
            auto draw = [&] {
                cf::CpuRenderer renderer(pixels.data(), width, height,
                                         cf::CpuRenderer::screenView(d.getWinSize(), width, height));
                renderer.clearForFrame({0, 0, 0, 255});
                d.drawScene(renderer);
                renderer.finish();
            };
            Clock::time_point stepStart;
            bool first = true;
            session.driver().setStepHooks(
                [&] { stepStart = Clock::now(); },
                [&] {
                    Clock::time_point t1 = Clock::now();
                    draw();
                    Clock::time_point t2 = Clock::now();
                    if (first) {
                        // Loading the first scene: counted in the cold start.
                        run.coldStartMs = msSince(coldStart, t2);
                        first = false;
                        return;
                    }
                    std::string name = sceneName(d);
                    auto [it, added] = perScene.try_emplace(name);
                    if (added) order.push_back(name);
                    it->second.update.push_back(msSince(stepStart, t1));
                    it->second.render.push_back(msSince(t1, t2));
                    it->second.frame.push_back(msSince(stepStart, t2));
                    if (frameLog)
                        std::fprintf(frameLog, "%s,%d,%.3f,%s,%.4f,%.4f\n", run.script.c_str(), run.frames,
                                     d.getTime(), name.c_str(), msSince(stepStart, t1), msSince(t1, t2));
                    ++run.frames;
                });
            session.launch();
            session.driver().step();
            run.ok = session.driver().run(commands, error);
            if (!run.ok) std::fprintf(stderr, "scene_bench: %s: %s\n", path.c_str(), error.c_str());
            session.driver().setStepHooks(nullptr, nullptr);
        }
        fs::remove_all(dataDir, ec);
        runs.push_back(run);
    }
    fs::remove_all(dataRoot, ec);
    if (frameLog) std::fclose(frameLog);

    std::printf("\nPer frame at %dx%d, milliseconds (update = one 1/60 s step, render = clear + draw)\n",
                width, height);
    std::printf("%-20s %7s | %-27s | %-27s | %-27s\n", "scene", "frames", "update mean  p50   p99  worst",
                "render mean  p50   p99  worst", "frame  mean  p50   p99  worst");
    bool overGoal = false;
    for (const std::string& name : order) {
        const Samples& s = perScene[name];
        Stats u = stats(s.update), r = stats(s.render), f = stats(s.frame);
        std::printf(
            "%-20s %7zu | %6.2f %5.2f %5.2f %6.2f | %6.2f %5.2f %5.2f %6.2f | %6.2f %5.2f %5.2f %6.2f%s\n",
            name.c_str(), s.frame.size(), u.mean, u.p50, u.p99, u.worst, r.mean, r.p50, r.p99, r.worst,
            f.mean, f.p50, f.p99, f.worst, f.p99 > 4.0 ? "  (p99 over 4 ms)" : "");
        overGoal = overGoal || f.p99 > 4.0;
    }
    std::printf("\nCold start to the first frame (game made, launched, one step, drawn), milliseconds\n");
    for (const Run& r : runs)
        std::printf("%-20s %8.1f  %d frames%s\n", r.script.c_str(), r.coldStartMs, r.frames,
                    r.ok ? "" : "  (script failed)");
    std::printf("\nGoal: every scene's frame p99 at 4 ms or less: %s\n", overGoal ? "not met" : "met");
    std::fflush(stdout);

    if (renderBench) {
        // The renderer against pixman, in the same run (the bench sits beside this program).
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        fs::path rb = ec ? fs::path(CAMPFIRE_RENDER_BENCH) : self.parent_path() / "render_bench";
        if (!fs::exists(rb)) rb = CAMPFIRE_RENDER_BENCH;
        std::printf("\nRenderer against pixman (%s)\n", rb.c_str());
        std::fflush(stdout);
        std::string cmd = "\"" + rb.string() + "\" --benchmark_min_time=0.2 --benchmark_color=false";
        int rc = std::system(cmd.c_str());
        if (rc != 0) std::fprintf(stderr, "scene_bench: render_bench failed (%d)\n", rc);
    }
    for (const Run& r : runs)
        if (!r.ok) return 1;
    return 0;
}
