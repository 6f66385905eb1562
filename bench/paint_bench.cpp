// The sketch pad's painting: how long a step takes while a finger paints a long stroke across the screen
// (one brush or eraser stamp drawn into the full-screen canvas per unit of travel), with and without
// drawing the screen afterwards, and the worst case of one move that jumps across the whole screen.
// A frame at 60 Hz has 16.7 ms; the time of one step is reported as "per_step".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frontends/headless/HeadlessSession.h"
#include "game/levels/Levels.h"
#include "game/levels/phase14_sketchView.h"
#include "game/menus/MenuScenes.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scene/Director.h"

namespace {

/// The running game with the sketch pad on screen.
struct SketchPad {
    SketchPad() {
        dir = std::filesystem::temp_directory_path() / "campfire-paint-bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        cf::Options options;
        options.dataDir = dir.string();
        options.seedGiven = true;
        options.seed = 3;
        registerMenuScenes();
        registerLevelScenes();
        session = std::make_unique<cf::HeadlessSession>(options, CAMPFIRE_PACK_DIR);
        session->launch();
        session->driver().step();
        session->director().replaceScene(phase14_sketchView::scene());
        session->driver().wait(2.0);
    }
    ~SketchPad() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    phase14_sketchView* level() const {
        cf::Scene* scene = session->director().getRunningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<phase14_sketchView*>(scene->getChildren().front())
                   : nullptr;
    }
    std::filesystem::path dir;
    std::unique_ptr<cf::HeadlessSession> session;
};

SketchPad& pad() {
    static SketchPad instance;
    return instance;
}

/// One stroke from (240, 80) to (1010, 720) in `steps` moves (a child's three-second stroke is 180),
/// drawing the screen after each step when `render` is set.
void stroke(benchmark::State& state, bool eraser, bool render) {
    SketchPad& p = pad();
    phase14_sketchView* level = p.level();
    if (!level) {
        state.SkipWithError("the sketch pad did not start");
        return;
    }
    const int steps = static_cast<int>(state.range(0));
    cf::HeadlessDriver& driver = p.session->driver();
    cf::Director& director = p.session->director();
    int64_t total = 0;
    for (auto _ : state) {
        level->selectedTool = eraser ? phase14_sketchView::kEraserTag : 1004;
        level->eraserChosen = eraser;
        driver.down(0, 240, 80);
        driver.step();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            driver.move(0, 240 + 770 * t, 80 + 640 * t);
            driver.step();
            if (render) benchmark::DoNotOptimize(cf::renderScreen(director));
        }
        driver.up(0, 1010, 720);
        driver.step();
        total += steps + 2;
    }
    // Seconds per step.
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(total), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BrushStroke(benchmark::State& state) {
    stroke(state, false, false);
}
void BM_EraserStroke(benchmark::State& state) {
    stroke(state, true, false);
}
void BM_BrushStrokeWithFrames(benchmark::State& state) {
    stroke(state, false, true);
}

}  // namespace

// 180 moves: a three-second stroke; 1 move: the whole 1000-unit line stamped in a single step.
BENCHMARK(BM_BrushStroke)->Arg(180)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraserStroke)->Arg(180)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushStrokeWithFrames)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
