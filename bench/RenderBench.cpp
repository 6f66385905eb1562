// Frame-drawing benchmarks at 1024x768, single thread: the same scenes through our rasterizer and through
// pixman, plus a memcpy of one frame (the memory-bandwidth floor). Prints the ratios after the runs.
//
// Scenes: (a) one full-screen semi-transparent layer; (b) fifty 256x256 sprites at scale 0.8, bilinear;
// (c) the same turned by 20 degrees; (d) a level frame: four full-screen backgrounds and forty sprites, a
// quarter of them turned; (e) a full-screen translucent picture drawn 1:1; (f) the same picture turned by
// 30 degrees and magnified 2.5 times over the whole frame (a popup spinning in), also under the
// straight-alpha blend and as an erase pass (ZERO, ONE_MINUS_SRC_ALPHA), which pixman has no match for.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/render/CpuRenderer.h"
#include "runtime/render/Texture.h"

using namespace cf;

namespace {

constexpr int kW = 1024, kH = 768;

/// A premultiplied RGBA picture of a soft-edged disc on a transparent ground (a typical sprite), or an
/// opaque gradient when `opaque`.
std::vector<uint8_t> makePicture(int w, int h, bool opaque, uint32_t seed) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.45f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            float a = 1;
            if (!opaque) {
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                a = std::clamp(r - d, 0.0f, 1.0f);
                // A band of hills: the lower part of a background layer.
                if (w == kW) a = y > h / 2 + 40 * std::sin(x * 0.01f + seed) ? 1.0f : 0.0f;
            }
            p[0] = static_cast<uint8_t>((x * 255 / w) * a);
            p[1] = static_cast<uint8_t>((y * 255 / h) * a);
            p[2] = static_cast<uint8_t>(((seed * 40) & 255) * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    return px;
}

Texture* makeTexture(int w, int h, bool opaque, uint32_t seed) {
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    t->pixelVector() = makePicture(w, h, opaque, seed);
    return t;
}

struct Placed {
    float x, y, scale, degrees;  // centre in pixels (y down), clockwise degrees
};

std::vector<Placed> spriteLayout(int n, float scale, float degrees, int rotatedEvery) {
    std::vector<Placed> out;
    for (int i = 0; i < n; ++i) {
        float x = 100 + static_cast<float>((i * 197) % 840);
        float y = 90 + static_cast<float>((i * 131) % 600);
        bool turn = rotatedEvery > 0 && i % rotatedEvery == 0;
        out.push_back({x, y, scale, turn || rotatedEvery == 1 ? degrees : 0});
    }
    return out;
}

// ---- ours

struct OurFrame {
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4, 0);
    CpuRenderer r{px.data(), kW, kH, AffineTransform::identity()};
};

void drawSprite(CpuRenderer& r, const Texture* t, const Placed& p,
                BlendFunc blend = BlendFunc::premultiplied()) {
    float w = t->getWidth() * p.scale * 0.5f, h = t->getHeight() * p.scale * 0.5f;
    float a = degToRad(p.degrees), c = std::cos(a), s = std::sin(a);
    // Pixel space is y down here, so a clockwise turn on screen is a positive angle.
    auto at = [&](float lx, float ly) { return Vec2(p.x + lx * c - ly * s, p.y + lx * s + ly * c); };
    QuadDraw q;
    q.texture = t;
    q.v[0] = {at(-w, h), {0, 1}};
    q.v[1] = {at(w, h), {1, 1}};
    q.v[2] = {at(-w, -h), {0, 0}};
    q.v[3] = {at(w, -h), {1, 0}};
    q.blend = blend;
    r.drawQuad(q);
}

void drawLayer(CpuRenderer& r) {
    QuadDraw q;
    q.color = {0, 0, 0, 128};
    q.v[0].pos = {0, kH};
    q.v[1].pos = {kW, kH};
    q.v[2].pos = {0, 0};
    q.v[3].pos = {kW, 0};
    r.drawQuad(q);
}

// ---- pixman

struct PixFrame {
    std::vector<uint32_t> px = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0);
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, px.data(), kW * 4);
    ~PixFrame() { pixman_image_unref(img); }
};

struct PixTexture {
    std::vector<uint8_t> px;
    pixman_image_t* img;
    int w, h;
    PixTexture(int w_, int h_, bool opaque, uint32_t seed)
        : px(makePicture(w_, h_, opaque, seed)), w(w_), h(h_) {
        img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<uint32_t*>(px.data()), w * 4);
        pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    ~PixTexture() { pixman_image_unref(img); }
};

void pixSprite(PixFrame& f, PixTexture& t, const Placed& p) {
    // pixman maps destination to source: the inverse of "scale, turn, move to the centre".
    double a = p.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    double hw = t.w * p.scale * 0.5, hh = t.h * p.scale * 0.5;
    double ext = std::abs(hw * c) + std::abs(hh * s), eyt = std::abs(hw * s) + std::abs(hh * c);
    int x0 = static_cast<int>(std::floor(p.x - ext)), y0 = static_cast<int>(std::floor(p.y - eyt));
    int x1 = static_cast<int>(std::ceil(p.x + ext)), y1 = static_cast<int>(std::ceil(p.y + eyt));
    // dest (x0 + i) -> source: R^-1 (d - centre) / scale + texture centre
    double inv = 1.0 / p.scale;
    pixman_transform_t m;
    m.matrix[0][0] = pixman_double_to_fixed(c * inv);
    m.matrix[0][1] = pixman_double_to_fixed(s * inv);
    m.matrix[0][2] = pixman_double_to_fixed(t.w * 0.5 + inv * (c * (x0 - p.x) + s * (y0 - p.y)));
    m.matrix[1][0] = pixman_double_to_fixed(-s * inv);
    m.matrix[1][1] = pixman_double_to_fixed(c * inv);
    m.matrix[1][2] = pixman_double_to_fixed(t.h * 0.5 + inv * (-s * (x0 - p.x) + c * (y0 - p.y)));
    m.matrix[2][0] = 0;
    m.matrix[2][1] = 0;
    m.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(t.img, &m);
    pixman_image_composite32(PIXMAN_OP_OVER, t.img, nullptr, f.img, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

void pixLayer(PixFrame& f) {
    pixman_color_t col{0, 0, 0, 0x8080};
    pixman_image_t* solid = pixman_image_create_solid_fill(&col);
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, f.img, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(solid);
}

// ---- benchmarks

void BM_a_layer_ours(benchmark::State& st) {
    OurFrame f;
    for (auto _ : st) {
        drawLayer(f.r);
        benchmark::DoNotOptimize(f.px.data());
    }
}
void BM_a_layer_pixman(benchmark::State& st) {
    PixFrame f;
    for (auto _ : st) {
        pixLayer(f);
        benchmark::DoNotOptimize(f.px.data());
    }
}
void BM_memcpy_frame(benchmark::State& st) {
    std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 4, 1), b(a.size());
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

/// A full-screen picture, translucent everywhere (a dimming veil or a mist layer), drawn 1:1.
Texture* makeVeil() {
    Texture* t = Texture::createEmpty(kW, kH);
    t->retain();
    uint8_t* p = t->mutablePixels();
    for (int i = 0; i < kW * kH; ++i) {
        uint8_t a = static_cast<uint8_t>(96 + (i % 61));
        p[i * 4 + 0] = static_cast<uint8_t>((i % 251) * a / 255);
        p[i * 4 + 1] = static_cast<uint8_t>((i / kW % 241) * a / 255);
        p[i * 4 + 2] = static_cast<uint8_t>(a / 2);
        p[i * 4 + 3] = a;
    }
    return t;
}
void BM_e_veil_ours(benchmark::State& st) {
    OurFrame f;
    Texture* t = makeVeil();
    for (auto _ : st) {
        drawSprite(f.r, t, {kW / 2.0f, kH / 2.0f, 1, 0});
        benchmark::DoNotOptimize(f.px.data());
    }
    t->release();
}
void BM_e_veil_pixman(benchmark::State& st) {
    PixFrame f;
    Texture* t = makeVeil();
    pixman_image_t* img = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<uint32_t*>(t->pixelVector().data()), kW * 4);
    for (auto _ : st) {
        pixman_image_composite32(PIXMAN_OP_OVER, img, nullptr, f.img, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(f.px.data());
    }
    pixman_image_unref(img);
    t->release();
}

/// (f): the veil turned and magnified so that it covers every pixel of the frame.
constexpr Placed kTurnedVeil{kW / 2.0f, kH / 2.0f, 2.5f, 30};
template <uint32_t Src, uint32_t Dst>
void BM_f_turned_ours(benchmark::State& st) {
    OurFrame f;
    Texture* t = makeVeil();
    // A frame under the picture that is not black (the blend reads it).
    for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = static_cast<uint8_t>(i * 7 % 251);
    const BlendFunc blend{Src, Dst};
    for (auto _ : st) {
        drawSprite(f.r, t, kTurnedVeil, blend);
        benchmark::DoNotOptimize(f.px.data());
    }
    st.counters["ns/px"] = benchmark::Counter(static_cast<double>(st.iterations()) * kW * kH,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    t->release();
}
void BM_f_turned_pixman(benchmark::State& st) {
    PixFrame f;
    Texture* t = makeVeil();
    PixTexture pt(kW, kH, false, 0);
    std::memcpy(pt.px.data(), t->pixels(), pt.px.size());  // the image keeps pointing at pt.px
    for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = static_cast<uint32_t>(i * 2654435761u);
    for (auto _ : st) {
        pixSprite(f, pt, kTurnedVeil);
        benchmark::DoNotOptimize(f.px.data());
    }
    st.counters["ns/px"] = benchmark::Counter(static_cast<double>(st.iterations()) * kW * kH,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    t->release();
}

template <int Degrees>
void BM_sprites_ours(benchmark::State& st) {
    OurFrame f;
    Texture* t = makeTexture(256, 256, false, 1);
    auto layout = spriteLayout(50, 0.8f, Degrees, 1);
    for (auto _ : st) {
        for (const Placed& p : layout) drawSprite(f.r, t, p);
        benchmark::DoNotOptimize(f.px.data());
    }
    t->release();
}
template <int Degrees>
void BM_sprites_pixman(benchmark::State& st) {
    PixFrame f;
    PixTexture t(256, 256, false, 1);
    auto layout = spriteLayout(50, 0.8f, Degrees, 1);
    for (auto _ : st) {
        for (const Placed& p : layout) pixSprite(f, t, p);
        benchmark::DoNotOptimize(f.px.data());
    }
}

void BM_d_level_ours(benchmark::State& st) {
    OurFrame f;
    std::vector<Texture*> bgs;
    for (int i = 0; i < 4; ++i) bgs.push_back(makeTexture(kW, kH, i == 0, static_cast<uint32_t>(i)));
    Texture* spr = makeTexture(128, 128, false, 7);
    auto layout = spriteLayout(40, 1.0f, 20, 4);
    for (auto _ : st) {
        for (Texture* b : bgs) drawSprite(f.r, b, {kW / 2.0f, kH / 2.0f, 1, 0});
        for (const Placed& p : layout) drawSprite(f.r, spr, p);
        benchmark::DoNotOptimize(f.px.data());
    }
    for (Texture* b : bgs) b->release();
    spr->release();
}
void BM_d_level_pixman(benchmark::State& st) {
    PixFrame f;
    std::vector<std::unique_ptr<PixTexture>> bgs;
    for (int i = 0; i < 4; ++i) bgs.push_back(std::make_unique<PixTexture>(kW, kH, i == 0, i));
    PixTexture spr(128, 128, false, 7);
    auto layout = spriteLayout(40, 1.0f, 20, 4);
    for (auto _ : st) {
        for (auto& b : bgs) pixSprite(f, *b, {kW / 2.0f, kH / 2.0f, 1, 0});
        for (const Placed& p : layout) pixSprite(f, spr, p);
        benchmark::DoNotOptimize(f.px.data());
    }
}

BENCHMARK(BM_memcpy_frame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_a_layer_ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_a_layer_pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_sprites_ours<0>)
    ->Name("BM_b_scaled_ours")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_sprites_pixman<0>)
    ->Name("BM_b_scaled_pixman")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_sprites_ours<20>)
    ->Name("BM_c_rotated_ours")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_sprites_pixman<20>)
    ->Name("BM_c_rotated_pixman")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_e_veil_ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_e_veil_pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_f_turned_ours<ONE, ONE_MINUS_SRC_ALPHA>)
    ->Name("BM_f_turned_ours")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_f_turned_pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_f_turned_ours<SRC_ALPHA, ONE_MINUS_SRC_ALPHA>)
    ->Name("BM_f_turned_alpha_ours")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_f_turned_ours<ZERO, ONE_MINUS_SRC_ALPHA>)
    ->Name("BM_f_turned_erase_ours")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_d_level_ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_d_level_pixman)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Console output plus the mean time per run of each benchmark, for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal (the scene bench and logs read plain text).
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median CPU time of the repetitions (the machine may be shared: CPU time and medians resist
        // other load).
        for (const Run& r : runs) {
            std::string name = r.run_name.str();
            name = name.substr(0, name.find("/repeats"));
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[name] = r.GetAdjustedCPUTime();  // in the run's unit (us)
            else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !times.count(name))
                times[name] = r.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto t = [&](const char* n) { return rep.times.count(n) ? rep.times[n] : 0.0; };
    double mem = t("BM_memcpy_frame");
    std::printf("\n%-28s %10s %10s %8s  target\n", "scene", "ours us", "pixman us", "ratio");
    auto row = [&](const char* name, const char* ours, const char* pix, const char* target) {
        double o = t(ours), p = t(pix);
        std::printf("%-28s %10.1f %10.1f %7.2fx  %s\n", name, o, p, o > 0 ? p / o : 0.0, target);
    };
    row("(a) full-screen layer", "BM_a_layer_ours", "BM_a_layer_pixman", "");
    std::printf("%-28s %10.1f %21s %7.2fx  (ours / memcpy, target <= 2)\n", "    vs memcpy", mem, "",
                mem > 0 ? t("BM_a_layer_ours") / mem : 0.0);
    row("(b) 50 sprites x0.8", "BM_b_scaled_ours", "BM_b_scaled_pixman", "pixman/ours >= 3");
    row("(c) 50 sprites x0.8 20deg", "BM_c_rotated_ours", "BM_c_rotated_pixman", "pixman/ours >= 5");
    row("(d) level frame", "BM_d_level_ours", "BM_d_level_pixman", "pixman/ours >= 3");
    row("(e) translucent picture 1:1", "BM_e_veil_ours", "BM_e_veil_pixman", "");
    std::printf("%-28s %10.1f %21s %7.2fx  (ours / memcpy, target < 2)\n", "    vs memcpy", mem, "",
                mem > 0 ? t("BM_e_veil_ours") / mem : 0.0);
    row("(f) picture x2.5 30deg", "BM_f_turned_ours", "BM_f_turned_pixman", "");
    // Per pixel of the frame (every one is covered).
    const double px = static_cast<double>(kW) * kH / 1000.0;  // us -> ns per pixel
    std::printf("%-28s %10.2f %10.2f %8s  ns per pixel\n", "    per pixel", t("BM_f_turned_ours") / px,
                t("BM_f_turned_pixman") / px, "");
    std::printf("%-28s %10.2f %21s  ns per pixel\n", "    (SRC_ALPHA, 1-SRC_ALPHA)",
                t("BM_f_turned_alpha_ours") / px, "");
    std::printf("%-28s %10.2f %21s  ns per pixel\n", "    (ZERO, 1-SRC_ALPHA)",
                t("BM_f_turned_erase_ours") / px, "");
    benchmark::Shutdown();
    return 0;
}
