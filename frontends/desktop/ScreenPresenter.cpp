#include "frontends/desktop/ScreenPresenter.h"

#include <algorithm>
#include <cmath>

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

bool ScreenPresenter::present(Director& director) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (static_cast<int64_t>(w) * h > kMaxPixels) {
        double shrink = std::sqrt(static_cast<double>(kMaxPixels) / (static_cast<double>(w) * h));
        w = std::max(1, static_cast<int>(w * shrink));
        h = std::max(1, static_cast<int>(h * shrink));
    }
    if (!ensureTexture(w, h)) return false;
#ifdef CAMPFIRE_HAVE_CPU_RENDERER
    CpuRenderer renderer(pixels_.data(), w, h, CpuRenderer::screenView(director.getWinSize(), w, h));
    // The screen starts from opaque black, as a GL frame is cleared: the picture comes out opaque.
    renderer.clear({0, 0, 0, 255});
    director.drawScene(renderer);
#else
    (void)director;  // no renderer in this build: a black frame
#endif
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), w * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    uint64_t before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    presentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
}

}  // namespace cf
