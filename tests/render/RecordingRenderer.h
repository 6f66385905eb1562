// A renderer that keeps the quads it is given (for tests of what nodes draw).
#pragma once

#include <vector>

#include "runtime/render/Renderer.h"

namespace cf::test {

class RecordingRenderer : public Renderer {
  public:
    void drawQuad(const QuadDraw& q) override { quads.push_back(q); }
    void pushClip(const Rect& r) override { clips.push_back(r); }
    void popClip() override { ++pops; }
    void setColorMask(ColorMask m) override { mask = m; }
    ColorMask getColorMask() const override { return mask; }

    std::vector<QuadDraw> quads;
    std::vector<Rect> clips;
    int pops = 0;
    ColorMask mask;
};

/// The centre of a recorded quad.
inline Vec2 centre(const QuadDraw& q) {
    return (q.v[0].pos + q.v[3].pos) * 0.5f;
}

}  // namespace cf::test
