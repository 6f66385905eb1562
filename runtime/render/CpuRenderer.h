// The CPU rasterizer: draws quads into an RGBA8 premultiplied pixel buffer, giving what a GLES2 pipeline
// with premultiplied textures gives (within one step per channel).
//
// Pixel space: x to the right, the row index is floor(y); pixel (x, y) covers [x, x+1) x [y, y+1) and is
// drawn when its centre lies inside the quad. Shared edges belong to exactly one of two adjacent quads
// (left and low-y edges are inclusive), so tiled quads never double-cover.
//
// Speed: a span is fetched (texels into a row buffer, tinted) and then blended. Axis-aligned quads set up
// their span once and sample separably (two texture rows mixed, then columns from a per-quad table);
// 1:1 quads copy texels; the clear ends of texture rows are skipped once a texture is known; large
// textures drawn at half size or less sample a half-size copy; source-over and the straight-alpha pairs
// (SRC_ALPHA with ONE_MINUS_SRC_ALPHA or ONE) have their own blend loops, the other pairs share a general
// one; the hot kernels have SSE2 and, chosen at run time, AVX2 versions, with portable code for other
// targets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/render/Renderer.h"
#include "runtime/render/Texture.h"

namespace cf {

class CpuRenderer : public Renderer {
  public:
    /// Draws into `pixels` (premultiplied RGBA8, `width` x `height`, rows of width*4 bytes, not owned; it
    /// must outlive the renderer). `view` maps world (design points) to pixel space.
    CpuRenderer(uint8_t* pixels, int width, int height, const AffineTransform& view);

    /// The view for a screen: the design space (y up) stretched exactly over a frame of width x height
    /// pixels whose row 0 is the top.
    static AffineTransform screenView(Size design, int width, int height);

    /// Fills the whole target (ignoring clip and mask) with a premultiplied colour.
    void clear(Color4B color);
    /// The same at the start of a frame, left undone when the first draw covers the whole target with
    /// opaque texels (a full-screen background). The fill happens at the latest in finish(): call it before
    /// reading the pixels.
    void clearForFrame(Color4B color);
    /// Completes a pending clearForFrame (the destructor does too).
    void finish();
    ~CpuRenderer() override;

    /// Where the target may hold anything but clear pixels: `known` as it was before drawing (the whole
    /// target unless told), joined with every span drawn since; a clear to transparent empties it and any
    /// other clear fills it. Render textures pass it on to their texture (Texture::setClearOutside).
    void setKnownContent(const PixelBox& known) { content_ = known; }
    const PixelBox& knownContent() const { return content_; }

    /// Every blend through the plain per-channel loop, the fast paths off (tests compare the two).
    static void setReferenceBlending(bool on);

    void drawQuad(const QuadDraw& quad) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void setColorMask(ColorMask mask) override;
    ColorMask getColorMask() const override { return mask_; }
    /// Holds the frame's draws back until endFrame, which makes them leaving out the parts of each that
    /// later opaque pictures cover (see the .cpp).
    void beginFrame() override;
    void endFrame() override;
    /// Draws covered by later opaque pictures are made in full when off (tests compare the two).
    static void setOcclusion(bool on);

    const AffineTransform& getView() const { return view_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    /// Number of quads drawn and of pixels they touched since construction (for benchmarks and tests).
    uint64_t quadCount() const { return quads_; }
    uint64_t pixelCount() const { return pixelsTouched_; }

    /// Per-texture row extents the renderer keeps to skip clear texels, and half-size copies of large
    /// textures for drawing them small (see the .cpp). Dropped for textures nobody else holds whenever a
    /// renderer is made; clearTextureInfo drops all.
    struct RowExtents;
    static void releaseUnusedTextureInfo();
    static void clearTextureInfo();
    /// Entries those caches hold (row extents plus half-size copies), for tests.
    static size_t textureInfoCount();

  private:
    struct IRect {
        int x0, y0, x1, y1;  // half-open pixel box
    };
    struct Sampler;
    void fillPolygon(const Vec2* pts, int n, const QuadDraw& q, const Vec2* uvPts);
    /// Draws row y of a quad whose span there is [x0, x1), only the pixels [from, to) of it when given (a
    /// span that samples along a row of its texture is always drawn whole).
    void drawSpan(int y, int x0, int x1, const QuadDraw& q, const Sampler* s, int from = -1, int to = -1);
    static bool samplesOneRow(const Sampler* s, int n);
    void drawQuadNow(const QuadDraw& q);
    void drawRow(int y, int x0, int x1, const QuadDraw& q, const Sampler* s);
    void popClipNow();
    /// The pixels [x0, x1) of row y left after the covering pictures of the current draw: up to three
    /// pieces into `out`, their number returned.
    int uncovered(int y, int x0, int x1, int out[6]) const;
    static const RowExtents* rowExtents(const Texture* t);
    static const PixelBox* opaqueCoreOf(const Texture* t);
    static const Texture* halfSize(const Texture* t);
    bool trimToDrawnBox(const Sampler* s, int64_t& sf, int64_t& tf, int64_t dsf, int64_t dtf, int& n,
                        uint32_t*& dst);
    void directSpan(uint32_t* dst, const uint32_t* row, int sx0, int n, int rowIndex, const QuadDraw& q,
                    const Sampler* s, uint32_t mask);

    uint8_t* pixels_;
    int width_, height_;
    AffineTransform view_;
    ColorMask mask_;
    std::vector<IRect> clips_;
    std::vector<uint32_t> spanBuf_;  // source pixels of the span being drawn
    std::vector<uint32_t> rowBuf_;   // vertically mixed texture row (bilinear, axis-aligned spans)
    struct ColumnKey {
        int64_t start = -1, step = 0;
        int n = 0, width = 0;
        bool operator==(const ColumnKey&) const = default;
    };
    ColumnKey colKey_;                     // the span colIndex_ / colWeight_ were built for
    std::vector<int> colIndex_;            // left texel of each pixel's pair
    std::vector<uint16_t> colWeight_;      // 8 weights per pixel
    std::vector<uint16_t> colWeightWide_;  // the same in blocks of eight pixels for the wide kernel
    struct PendingRows;                    // turned spans waiting for one pass of the wide sampler
    std::unique_ptr<PendingRows> pending_;
    void flushRows();
    ColumnKey trimKey_;           // the span trimFirst_ was built for
    std::vector<int> trimFirst_;  // [c + 1]: first pixel of the span whose left texel is >= c
    /// Fills a pending frame clear unless this quad covers the whole target opaquely (`box` is what it
    /// draws: the pixel box of an axis-aligned quad, or nothing).
    void settleClear(const QuadDraw& q, const IRect* box, const Sampler* s);
    PixelBox content_;
    // Held-back frame: the commands in order, and the covering pictures of the quad being drawn.
    struct Cover {
        double s0, sx, sy, t0, tx, ty;  // texel position of pixel centre (x, y): s0 + sx*x + sy*y, ...
        double S0, S1, T0, T1;          // covered where S0 <= s <= S1 and T0 <= t <= T1
        double area;                    // pixels, for choosing the largest
        float x0, y0, x1, y1;           // pixel bounds of the covered part
        // The same per row, solved for the pixel centre xc at row centre yc: for each texel axis either
        // lo0 + lo1 * yc <= xc <= hi0 + hi1 * yc, or (the axis does not change along a row) yLo <= yc <= yHi.
        struct Axis {
            bool alongRows;
            double lo0, lo1, hi0, hi1, yLo, yHi;
        } axis[2];
        void solve();
    };
    struct Command {
        enum Kind { Quad, PushClip, PopClip, Mask } kind = Quad;
        QuadDraw quad;
        Rect rect;
        ColorMask mask;
        int covers[2] = {-1, -1};  // indices into covers_
    };
    bool holding_ = false;
    ColorMask maskAtBegin_;
    std::vector<Command> held_;
    std::vector<Cover> covers_;
    std::vector<int> coverOf_;  // endFrame: the cover each held command makes, or -1
    const Cover* covering_[2] = {nullptr, nullptr};
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
    uint64_t quads_ = 0;
    uint64_t pixelsTouched_ = 0;
};

}  // namespace cf
