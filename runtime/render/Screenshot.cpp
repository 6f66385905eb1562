/*
 * Draws the director's scene into a temporary buffer of frame size and turns it into an image,
 * which can then be written as PNG.
 */
#include "runtime/render/Screenshot.h"

#include <cmath>
#include <vector>

#include "runtime/base/Log.h"
#include "runtime/render/CpuRenderer.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Director.h"

namespace cf {

Image renderScreen(Director& director) {
    Size frame = director.getFrameSize();
    int w = static_cast<int>(std::lround(frame.width)), h = static_cast<int>(std::lround(frame.height));
    if (w <= 0 || h <= 0) return Image();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    CpuRenderer renderer(pixels.data(), w, h, CpuRenderer::screenView(director.getWinSize(), w, h));
    // The screen starts from an opaque black clear, as the GL frame does.
    renderer.clearForFrame({0, 0, 0, 255});
    director.drawScene(renderer);
    // The renderer has to finish before its buffer is read below.
    renderer.finish();
    return imageFromPremultiplied(pixels.data(), w, h, false);
}

bool saveScreenshot(Director& director, const std::string& path) {
    Image img = renderScreen(director);
    // A frame that rounds to zero width or height gives an empty image and fails here like a write
    // error.
    if (img.empty() || !img.savePng(path)) {
        Log::error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace cf
