#include "frontends/desktop/ScreenPresenter.h"

#include <algorithm>
#include <cmath>

#include "frontends/desktop/Letterbox.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"
#ifdef CAMPFIRE_HAVE_CPU_RENDERER
#include "runtime/render/CpuRenderer.h"
#endif

namespace cf {

ScreenPresenter::~ScreenPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool ScreenPresenter::ensureTexture(int width, int height) {
    if (texture_ && width == width_ && height == height_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // RGBA32 is the byte order R, G, B, A in memory: the CPU renderer's frame buffer as it is.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        if (!reported_) Log::error(format("window: cannot make the screen texture: %s", SDL_GetError()));
        reported_ = true;
        width_ = height_ = 0;
        return false;
    }
    // The frame is opaque; blending it would only cost time.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

namespace {
/// The mean colour of one row (or column) of the picture: the scene's own background where it meets a bar,
/// so the bar reads as more of the scene (sky above, grass below) rather than as a frame around it.
SDL_Color edgeColour(const std::vector<uint8_t>& rgba, int w, int h, bool row, int at) {
    uint64_t sum[3] = {0, 0, 0}, n = 0;
    const int count = row ? w : h;
    for (int i = 0; i < count; i += 2) {
        const int x = row ? i : at, y = row ? at : i;
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++n;
    }
    if (n == 0) return {0, 0, 0, 255};
    return {static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n), static_cast<Uint8>(sum[2] / n),
            255};
}

void fill(SDL_Renderer* renderer, SDL_Color c, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer, &r);
}
}  // namespace

bool ScreenPresenter::present(Director& director) {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
    // The picture keeps the frame's aspect: letterboxed in the middle of the window.
    Viewport view =
        letterbox(director.getFrameSize(), Size(static_cast<float>(outW), static_cast<float>(outH)));
    SDL_Rect dst{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                 std::max(1, static_cast<int>(std::lround(view.width))),
                 std::max(1, static_cast<int>(std::lround(view.height)))};
    int w = dst.w, h = dst.h;
    if (static_cast<int64_t>(w) * h > kMaxPixels) {
        double shrink = std::sqrt(static_cast<double>(kMaxPixels) / (static_cast<double>(w) * h));
        w = std::max(1, static_cast<int>(w * shrink));
        h = std::max(1, static_cast<int>(h * shrink));
    }
    if (!ensureTexture(w, h)) return false;
#ifdef CAMPFIRE_HAVE_CPU_RENDERER
    CpuRenderer renderer(pixels_.data(), w, h, CpuRenderer::screenView(director.getWinSize(), w, h));
    // The screen starts from opaque black, as a GL frame is cleared: the picture comes out opaque.
    renderer.clearForFrame({0, 0, 0, 255});
    director.drawScene(renderer);
    renderer.finish();
#else
    (void)director;  // no renderer in this build: a black frame
#endif
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), w * 4);
    // Each bar in the colour of the picture's edge next to it.
    if (dst.x > 0) {
        fill(renderer_, edgeColour(pixels_, w, h, false, 0), {0, 0, dst.x, outH});
        fill(renderer_, edgeColour(pixels_, w, h, false, w - 1),
             {dst.x + dst.w, 0, outW - dst.x - dst.w, outH});
    }
    if (dst.y > 0) {
        fill(renderer_, edgeColour(pixels_, w, h, true, 0), {0, 0, outW, dst.y});
        fill(renderer_, edgeColour(pixels_, w, h, true, h - 1),
             {0, dst.y + dst.h, outW, outH - dst.y - dst.h});
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    viewport_ = dst;
    uint64_t before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    presentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
}

}  // namespace cf
