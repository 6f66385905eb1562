// Skeleton animation cost per frame: 20 skeletons of 30 bones each advanced, posed and measured (world
// vertices of every region) for one 60 Hz frame. The frame budget is 16.7 ms; the target is well under 1 %.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/base/Log.h"
#include "runtime/base/Ref.h"
#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/SkeletonJson.h"
#include "runtime/skeleton/SkeletonNode.h"

namespace {

constexpr int kSkeletons = 20;
constexpr int kBones = 30;

// A tree of kBones bones (every bone the child of the one two places up, so chains and branches mix), one
// slot with a region per bone, and a looping animation keying rotate, translate and scale of every bone
// with Bezier segments: the busiest case the game's characters come near.
std::string makeSkeleton() {
    std::string bones = R"({"name": "b0"})";
    std::string slots, skin, timelines;
    for (int i = 1; i < kBones; ++i) {
        std::string n = "b" + std::to_string(i), p = "b" + std::to_string(i < 2 ? 0 : i - 2);
        bones += R"(, {"name": ")" + n + R"(", "parent": ")" + p + R"(", "x": 20, "y": 5, "rotation": )" +
                 std::to_string(i * 7 % 40) + "}";
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = "b" + std::to_string(i), sep = i ? ", " : "";
        slots +=
            sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + n + R"(", "attachment": "img"})";
        skin += sep + R"("s)" + std::to_string(i) + R"(": {"img": {"x": 10, "width": 24, "height": 12}})";
        timelines += sep + "\"" + n + R"(": {
          "rotate": [{"time": 0, "angle": 0, "curve": 0.25, "c3": 0.75}, {"time": 0.5, "angle": 30, "curve": 0.3, "c2": 0.1},
                     {"time": 1, "angle": 0}],
          "translate": [{"time": 0, "curve": 0.2, "c3": 0.8}, {"time": 0.6, "x": 4, "y": -3}, {"time": 1}],
          "scale": [{"time": 0}, {"time": 0.5, "x": 1.1, "y": 0.9}, {"time": 1}]})";
    }
    return R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + "], \"slots\": [" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + skin +
           R"(}}], "animations": {"idle": {"bones": {)" + timelines + "}}}}";
}

std::shared_ptr<const cf::SkeletonData> loadData() {
    std::string error;
    auto atlas = cf::Atlas::parse("p.png\n  size: 64, 64\nimg\n  bounds: 0, 0, 24, 12\n", error);
    auto data = cf::SkeletonJson::read(makeSkeleton(), atlas, 1.0f, error);
    if (!data) cf::Log::error("bench skeleton: " + error);
    return data;
}

void BM_TwentySkeletonsOneFrame(benchmark::State& state) {
    auto data = loadData();
    if (!data) {
        state.SkipWithError("skeleton did not load");
        return;
    }
    std::vector<cf::RefPtr<cf::SkeletonNode>> nodes;
    for (int i = 0; i < kSkeletons; ++i) {
        cf::SkeletonNode* node = cf::SkeletonNode::createWithData(data);
        node->setAnimation(1, "idle", true);
        // Spread the skeletons over the loop so they do not all sit on the same key.
        node->update(0.05f * static_cast<float>(i));
        nodes.emplace_back(node);
    }
    cf::AutoreleasePool::drain();
    float area = 0;
    for (auto _ : state) {
        for (auto& node : nodes) {
            node->update(1.0f / 60);
            area += node->localBounds().size.width;  // world vertices of every region, as drawing needs
        }
    }
    benchmark::DoNotOptimize(area);
    state.counters["bones"] = static_cast<double>(kSkeletons * kBones);
    state.SetLabel("one frame: 20 skeletons x 30 bones; budget 1% of 16.7 ms = 167 us");
}
BENCHMARK(BM_TwentySkeletonsOneFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadSkeletonJson(benchmark::State& state) {
    std::string text = makeSkeleton();
    std::string error;
    auto atlas = cf::Atlas::parse("p.png\n  size: 64, 64\nimg\n  bounds: 0, 0, 24, 12\n", error);
    for (auto _ : state) benchmark::DoNotOptimize(cf::SkeletonJson::read(text, atlas, 1.0f, error));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadSkeletonJson)->Unit(benchmark::kMicrosecond);

}  // namespace
