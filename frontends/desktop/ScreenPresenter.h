// Shows the game in the window: the CPU renderer draws the director's picture into a frame buffer of the
// picture's pixel size, and SDL copies it into the window letterboxed (Letterbox.h): the frame's aspect is
// kept, and each bar outside takes the colour of the picture's own edge next to it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace cf {

class Director;

class ScreenPresenter {
  public:
    /// Frame buffers above this many pixels are drawn smaller and scaled up by SDL (a 4K full screen would
    /// otherwise cost the CPU renderer four times a 1080p one for little to see).
    static constexpr int64_t kMaxPixels = 2560 * 1600;

    /// `renderer` is not owned and must outlive the presenter.
    explicit ScreenPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScreenPresenter();
    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    /// Draws the running scene and presents it. Returns false (logged once) when SDL cannot show it.
    bool present(Director& director);

    /// Seconds the last SDL_RenderPresent took (long when it waited for the screen's refresh).
    double lastPresentSeconds() const { return presentSeconds_; }
    int bufferWidth() const { return width_; }
    int bufferHeight() const { return height_; }
    /// Where the last present put the picture, in renderer pixels.
    SDL_Rect viewport() const { return viewport_; }

  private:
    bool ensureTexture(int width, int height);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    bool reported_ = false;
    double presentSeconds_ = 0;
    SDL_Rect viewport_{0, 0, 0, 0};
};

}  // namespace cf
