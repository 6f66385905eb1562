// A child on the sketch pad: it scrolls the palette with its finger until the brush or eraser it wants is in
// view, taps it, and paints strokes across the paper. Everything is read from where the scene shows it; the
// helpers also read back what the canvas and the screen show.
#pragma once

#include <array>
#include <cstdint>

#include "game/levels/phase14_sketchView.h"
#include "runtime/render/Image.h"
#include "tests/levels/LevelSession.h"

namespace cf {
class MenuItemImage;
}

namespace levels_test {

class PaintingChild {
  public:
    explicit PaintingChild(LevelSession& session);

    phase14_sketchView* level() const;
    /// The palette button with `tag` in the palette as it is now (null when none).
    cf::MenuItemImage* paletteButton(int32_t tag) const;
    /// Scrolls the palette until the button is well inside its window, then taps it; false when it could
    /// not be brought into view.
    bool choose(int32_t tag);
    /// One stroke from `from` to `to` taking `seconds`, a move every step.
    void paint(cf::Vec2 from, cf::Vec2 to, double seconds);
    /// Waits until the palette stands still again.
    void settle();

    /// A pixel of an image at the design point (x, y), top-down images, as r, g, b, a.
    static std::array<int, 4> pixel(const cf::Image& image, float x, float y);
    /// What the canvas holds (straight alpha).
    cf::Image canvasImage() const;
    /// What the screen shows now.
    cf::Image screen() const;

  private:
    LevelSession& s_;
};

}  // namespace levels_test
