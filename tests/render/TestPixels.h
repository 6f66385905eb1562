// Small helpers for pixel tests: textures from literal colours and pixel reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/render/CpuRenderer.h"
#include "runtime/render/Texture.h"

namespace cf::test {

/// A render target of w x h premultiplied pixels.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    CpuRenderer renderer;
    Canvas(int w_, int h_, AffineTransform view = AffineTransform::identity())
        : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0), renderer(px.data(), w_, h_, view) {}
    Color4B at(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void fill(Color4B c) { renderer.clear(c); }
};

/// A retained texture of w x h pixels filled with one premultiplied colour.
inline Texture* solidTexture(int w, int h, Color4B c) {
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    uint8_t* p = t->mutablePixels();
    for (int i = 0; i < w * h; ++i) std::memcpy(p + i * 4, &c, 4);
    return t;
}

/// An axis-aligned quad over [x0, x1] x [y0, y1] showing the whole texture (v = 0 at the top edge).
inline QuadDraw rectQuad(const Texture* t, float x0, float y0, float x1, float y1) {
    QuadDraw q;
    q.texture = t;
    q.v[0] = {{x0, y0}, {0, 1}};
    q.v[1] = {{x1, y0}, {1, 1}};
    q.v[2] = {{x0, y1}, {0, 0}};
    q.v[3] = {{x1, y1}, {1, 0}};
    return q;
}

inline bool near(Color4B a, Color4B b, int tol = 1) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

}  // namespace cf::test

namespace cf {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace cf
