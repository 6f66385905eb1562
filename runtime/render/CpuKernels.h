// Pixel kernels of the CPU rasterizer that have wide (AVX2) versions, chosen at run time when the
// processor has them. Each handles a prefix of the span (a multiple of its width) and returns how many
// pixels it did; the caller finishes the rest with the portable code. Internal to the renderer.
#pragma once

#include <cstdint>

namespace cf::kernels {

/// True when the AVX2 kernels may run on this processor.
bool haveAvx2();

/// Premultiplied source-over of src onto dst.
int overSpanAvx2(uint32_t* dst, const uint32_t* src, int n);
/// Straight-alpha blends (GL SRC_ALPHA with ONE_MINUS_SRC_ALPHA, or with ONE): per channel
/// min(s * sa / 255 + d * (255 - sa) / 255, 255), or min(s * sa / 255 + d, 255), each product rounded as
/// the general blend rounds it. Groups whose source alpha is all 0 are left alone.
int alphaBlendSpanAvx2(uint32_t* dst, const uint32_t* src, int n);
int alphaAddSpanAvx2(uint32_t* dst, const uint32_t* src, int n);
/// Source-over of one premultiplied colour.
int overSolidAvx2(uint32_t* dst, uint32_t color, int n);
/// Channel-wise p * color / 255.
int modulateAvx2(uint32_t* p, int n, uint32_t color);
/// out = r0 * (256 - fy) + r1 * fy + 128, >> 8, per channel (fy 1..255). Does all n pixels (nothing past
/// them is read or written).
int lerpRowsAvx2(const uint8_t* r0, const uint8_t* r1, uint32_t fy, uint32_t* out, int n);

/// out[i] = mix of rows[idx[i]] and rows[idx[i] + 1] with 16-bit weights w[8i..8i+7] ((256 - fx) x4, fx x4).
int lerpColumnsAvx2(const uint32_t* rows, const int* idx, const uint16_t* w, uint32_t* out, int n);

/// lerpColumnsAvx2 followed by premultiplied source-over onto dst, in one pass. Here the weights come in
/// blocks of eight pixels: 16 words per slot j = 0..3, pixel j's eight then pixel j + 4's. Does all n
/// pixels: idx and w must be readable up to the next whole block (padding weights 0, indices in the row),
/// and dst is touched only in [0, n).
int lerpColumnsOverAvx2(const uint32_t* rows, const int* idx, const uint16_t* w, uint32_t* dst, int n);

/// What a sampling kernel does with its pixels: stores them, or blends them onto the target as
/// overSpanAvx2 (premultiplied source-over), alphaBlendSpanAvx2 or alphaAddSpanAvx2 do.
enum class SpanOp { Store, Over, AlphaBlend, AlphaAdd };

/// General bilinear sampling along a span (any affine mapping): pixel i samples at s = sf + i*dsf,
/// t = tf + i*dtf (16.16 texels, the half-texel offset already applied; every s, t of the span must fit
/// in 32 bits). Edge texels clamp. Each sample is then tinted (channel-wise p * color / 255) unless color
/// is white, and stored into or blended onto dst[0..n) by op; nothing past n is touched. Returns n, or 0
/// (nothing done) when op blends or tints and the texture is narrower or lower than two texels.
int bilinearAvx2(SpanOp op, uint32_t color, const uint8_t* texels, int width, int height, int32_t sf,
                 int32_t tf, int32_t dsf, int32_t dtf, uint32_t* dst, int n);

/// One span of a run of rows that share their steps: n pixels at dst sampling from sf, tf on.
struct SpanRow {
    uint32_t* dst;
    int32_t sf, tf;
    int n;
};
constexpr int kMaxSpanRows = 16;
/// bilinearAvx2 over up to kMaxSpanRows spans with the same dsf, dtf (the rows of one turned quad), worked
/// through a few columns of all of them at a time. Returns count, or 0 (nothing done) for a texture
/// narrower or lower than two texels or a count out of range.
int bilinearRowsAvx2(SpanOp op, uint32_t color, const uint8_t* texels, int width, int height, int32_t dsf,
                     int32_t dtf, const SpanRow* rows, int count);

/// True when the AVX-512 kernels (F, BW, VL and VBMI) may run; implies haveAvx2().
bool haveAvx512();
/// bilinearAvx2 and bilinearRowsAvx2 sixteen pixels at a time, with bit-identical results.
int bilinearAvx512(SpanOp op, uint32_t color, const uint8_t* texels, int width, int height, int32_t sf,
                   int32_t tf, int32_t dsf, int32_t dtf, uint32_t* dst, int n);
int bilinearRowsAvx512(SpanOp op, uint32_t color, const uint8_t* texels, int width, int height, int32_t dsf,
                       int32_t dtf, const SpanRow* rows, int count);

/// ZERO, ONE_MINUS_SRC_ALPHA (an eraser): dst = dst * (255 - sa) / 255 per channel, rounded as the general
/// blend rounds it, where `mask` has bits; the other bits of dst stay.
int eraseSpanAvx2(uint32_t* dst, const uint32_t* src, int n, uint32_t mask);

}  // namespace cf::kernels
