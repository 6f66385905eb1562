// The drawing interface scene nodes use. One implementation (the CPU rasterizer) draws into RGBA8 frame
// buffers: the screen, render textures and screenshots. Geometry arrives in world space (design points);
// the renderer maps it to its current target.
#pragma once

#include <cstdint>

#include "runtime/base/Types.h"

namespace cf {

class Texture;

enum class Sampling { Bilinear, Nearest };

/// Which channels a draw writes (alpha-only writes are used for masks).
struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
};

struct QuadVertex {
    Vec2 pos;  // world space, design points
    Vec2 uv;   // normalised texture coordinates; v = 0 is row 0 of the texture's pixel array
};

/// One textured (or, without a texture, solid) quad. Vertex order: bottom-left, bottom-right, top-left,
/// top-right of the node's content rectangle.
struct QuadDraw {
    const Texture* texture = nullptr;
    QuadVertex v[4];
    /// Vertex colour as a GLES2 pipeline with premultiplied textures receives it: tint x opacity with the
    /// colour channels premultiplied by the opacity, 0..255.
    Color4B color{255, 255, 255, 255};
    BlendFunc blend;
    Sampling sampling = Sampling::Bilinear;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawQuad(const QuadDraw& quad) = 0;
    /// Restricts drawing to a world-space rectangle (intersected with the current clip) until popClip.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    virtual void setColorMask(ColorMask mask) = 0;
    virtual ColorMask getColorMask() const = 0;
    /// A frame of the scene starts and ends (the director brackets its drawing with these). Between them a
    /// renderer may hold draws back and make them at endFrame, leaving out what later draws cover
    /// completely; the picture comes out the same.
    virtual void beginFrame() {}
    virtual void endFrame() {}
};

}  // namespace cf
