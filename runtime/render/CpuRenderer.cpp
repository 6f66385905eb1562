#include "runtime/render/CpuRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/base/Ref.h"
#include "runtime/render/CpuKernels.h"
#include "runtime/render/Texture.h"

#if defined(__SSE2__) && !defined(CF_RENDER_PORTABLE)
#include <emmintrin.h>
#define CF_SSE2 1
#endif

namespace cf {

namespace {

// Pixels are R, G, B, A bytes in memory; as a little-endian uint32 red is the low byte.
constexpr uint32_t kAlphaShift = 24;

// Whether the wide kernels run, decided once.
const bool kWide = kernels::haveAvx2();
// The general bilinear sampler sixteen pixels at a time where AVX-512 is there.
const bool kWide512 = kernels::haveAvx512();
// Tests switch the fast blend paths off to compare them with the general loop.
bool gReferenceBlending = false;

/// Rounds to the nearest integer without a library call (spans set up several per row).
inline int64_t toFixed(double v) {
#ifdef CF_SSE2
    return _mm_cvtsd_si64(_mm_set_sd(v));
#else
    return std::llround(v);
#endif
}

/// x * y / 255 rounded to nearest, exact for x, y in 0..255.
inline uint32_t mulDiv255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xFF;
}

/// Multiplies every channel of a premultiplied texel by the vertex colour.
inline uint32_t modulate(uint32_t p, uint32_t color) {
    return mulDiv255(channel(p, 0), channel(color, 0)) | (mulDiv255(channel(p, 1), channel(color, 1)) << 8) |
           (mulDiv255(channel(p, 2), channel(color, 2)) << 16) |
           (mulDiv255(channel(p, 3), channel(color, 3)) << 24);
}

/// The value (0..255) of a GL blend factor for channel c.
inline uint32_t factorValue(uint32_t factor, int c, uint32_t s, uint32_t d) {
    switch (factor) {
        case ZERO:
            return 0;
        case ONE:
            return 255;
        case SRC_COLOR:
            return channel(s, c);
        case ONE_MINUS_SRC_COLOR:
            return 255 - channel(s, c);
        case SRC_ALPHA:
            return s >> kAlphaShift;
        case ONE_MINUS_SRC_ALPHA:
            return 255 - (s >> kAlphaShift);
        case DST_ALPHA:
            return d >> kAlphaShift;
        case ONE_MINUS_DST_ALPHA:
            return 255 - (d >> kAlphaShift);
        case DST_COLOR:
            return channel(d, c);
        case ONE_MINUS_DST_COLOR:
            return 255 - channel(d, c);
        case 0x0308:  // SRC_ALPHA_SATURATE: min(As, 1 - Ad) for colour, 1 for alpha
            return c == 3 ? 255 : std::min(s >> kAlphaShift, 255 - (d >> kAlphaShift));
        default:
            return 0;  // unknown enums act as ZERO, as a GL driver would reject the call and draw black
    }
}

inline uint32_t blendGeneral(uint32_t s, uint32_t d, const BlendFunc& f) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t v = mulDiv255(channel(s, c), factorValue(f.src, c, s, d)) +
                     mulDiv255(channel(d, c), factorValue(f.dst, c, s, d));
        out |= std::min<uint32_t>(v, 255) << (8 * c);
    }
    return out;
}

inline uint32_t overScalar(uint32_t s, uint32_t d) {
    uint32_t inv = 255 - (s >> kAlphaShift);
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= std::min<uint32_t>(channel(s, c) + mulDiv255(channel(d, c), inv), 255) << (8 * c);
    return out;
}

enum class BlendKind { Over, Copy, AlphaBlend, AlphaAdd, Erase, General };

BlendKind classify(const BlendFunc& b) {
    if (b.src == ONE && b.dst == ONE_MINUS_SRC_ALPHA) return BlendKind::Over;
    if (b.src == ONE && b.dst == ZERO) return BlendKind::Copy;
    // Straight-alpha pairs (most particle files use them).
    if (b.src == SRC_ALPHA && b.dst == ONE_MINUS_SRC_ALPHA) return BlendKind::AlphaBlend;
    if (b.src == SRC_ALPHA && b.dst == ONE) return BlendKind::AlphaAdd;
    // Scales the target by the source's transparency (masks and holes are cut with it).
    if (b.src == ZERO && b.dst == ONE_MINUS_SRC_ALPHA) return BlendKind::Erase;
    return BlendKind::General;
}

/// blendGeneral for (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and, with `add`, (SRC_ALPHA, ONE): the same sums and
/// roundings, channel by channel.
inline uint32_t alphaScalar(uint32_t s, uint32_t d, bool add) {
    uint32_t sa = s >> kAlphaShift, out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t v =
            mulDiv255(channel(s, c), sa) + (add ? channel(d, c) : mulDiv255(channel(d, c), 255 - sa));
        out |= std::min<uint32_t>(v, 255) << (8 * c);
    }
    return out;
}

uint32_t maskBits(ColorMask m) {
    return (m.r ? 0xFFu : 0) | (m.g ? 0xFF00u : 0) | (m.b ? 0xFF0000u : 0) | (m.a ? 0xFF000000u : 0);
}

#ifdef CF_SSE2
/// Premultiplied source-over for four pixels: s + d * (255 - sa) / 255, rounded exactly.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = _mm_add_epi16(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)), c128);
    dhi = _mm_add_epi16(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)), c128);
    dlo = _mm_mulhi_epu16(dlo, c257);
    dhi = _mm_mulhi_epu16(dhi, c257);
    return _mm_adds_epu8(_mm_packus_epi16(dlo, dhi), s);
}

/// Channel-wise a * b / 255 for four pixels.
inline __m128i mul4(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), c128);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), c128);
    return _mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257));
}
#endif

#ifdef CF_SSE2
/// alphaScalar for four pixels.
template <bool Add>
inline __m128i alpha4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    slo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(slo, alo), c128), c257);
    shi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(shi, ahi), c128), c257);
    __m128i sm = _mm_packus_epi16(slo, shi);
    if (Add) return _mm_adds_epu8(sm, d);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)), c128), c257);
    dhi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)), c128), c257);
    return _mm_adds_epu8(sm, _mm_packus_epi16(dlo, dhi));
}
#endif

/// Straight-alpha blend of n source pixels (see alphaScalar); pixels whose alpha is 0 leave dst alone.
template <bool Add>
void alphaSpan(uint32_t* dst, const uint32_t* src, int n) {
    int i =
        kWide ? (Add ? kernels::alphaAddSpanAvx2(dst, src, n) : kernels::alphaBlendSpanAvx2(dst, src, n)) : 0;
#ifdef CF_SSE2
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), _mm_setzero_si128())) == 0xFFFF)
            continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), alpha4<Add>(s, d));
    }
#endif
    for (; i < n; ++i)
        if (src[i] >> kAlphaShift) dst[i] = alphaScalar(src[i], dst[i], Add);
}

/// The same for one colour across n pixels.
template <bool Add>
void alphaSolid(uint32_t* dst, uint32_t color, int n) {
    if ((color >> kAlphaShift) == 0) return;
    uint32_t run[64];
    std::fill(run, run + 64, color);
    for (int i = 0; i < n; i += 64) alphaSpan<Add>(dst + i, run, std::min(64, n - i));
}

/// (ZERO, ONE_MINUS_SRC_ALPHA) of n source pixels: each target channel under `mask` becomes
/// d * (255 - sa) / 255, rounded as blendGeneral rounds it (the source's colour adds nothing).
void eraseSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t mask) {
    int i = kWide ? kernels::eraseSpanAvx2(dst, src, n, mask) : 0;
#ifdef CF_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
        __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alo)), c128);
        __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ahi)), c128);
        __m128i r = _mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(r, keep), _mm_andnot_si128(keep, d)));
    }
#endif
    for (; i < n; ++i) {
        uint32_t d = dst[i], inv = 255 - (src[i] >> kAlphaShift), r = 0;
        for (int c = 0; c < 4; ++c) r |= mulDiv255(channel(d, c), inv) << (8 * c);
        dst[i] = (r & mask) | (d & ~mask);
    }
}

/// Blends n source pixels over dst with source-over; skips transparent and copies opaque groups.
void overSpan(uint32_t* dst, const uint32_t* src, int n) {
    int i = kWide ? kernels::overSpanAvx2(dst, src, n) : 0;
#ifdef CF_SSE2
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i a = _mm_and_si128(s, alphaMask);
        int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), over4(s, d));
    }
#endif
    for (; i < n; ++i) {
        uint32_t s = src[i];
        if ((s >> kAlphaShift) == 255)
            dst[i] = s;
        else if (s != 0)
            dst[i] = overScalar(s, dst[i]);
    }
}

/// Source-over of one colour across n pixels.
void overSolid(uint32_t* dst, uint32_t color, int n) {
    if ((color >> kAlphaShift) == 255) {
        std::fill(dst, dst + n, color);
        return;
    }
    if (color == 0) return;
    int i = kWide ? kernels::overSolidAvx2(dst, color, n) : 0;
#ifdef CF_SSE2
    // The colour's alpha is fixed: the factor and the source are constants, 8 pixels per round.
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_set1_epi32(static_cast<int>(color));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - (color >> kAlphaShift)));
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    auto one = [&](__m128i d) {
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), c128);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), c128);
        return _mm_adds_epu8(_mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257)), s);
    };
    for (; i + 8 <= n; i += 8) {
        __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), one(d0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), one(d1));
    }
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), one(d));
    }
#endif
    for (; i < n; ++i) dst[i] = overScalar(color, dst[i]);
}

void modulateSpan(uint32_t* p, int n, uint32_t color) {
    int i = kWide ? kernels::modulateAvx2(p, n, color) : 0;
#ifdef CF_SSE2
    __m128i c = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), mul4(s, c));
    }
#endif
    for (; i < n; ++i) p[i] = modulate(p[i], color);
}

/// Blends a span of source pixels (or one colour when src is null) into dst under a blend pair and mask.
void blendSpan(uint32_t* dst, const uint32_t* src, uint32_t solid, int n, const BlendFunc& blend,
               uint32_t mask) {
    BlendKind kind = classify(blend);
    if (gReferenceBlending) {
        for (int i = 0; i < n; ++i) {
            uint32_t d = dst[i];
            dst[i] = (blendGeneral(src ? src[i] : solid, d, blend) & mask) | (d & ~mask);
        }
        return;
    }
    if (kind == BlendKind::Erase) {
        if (src) {
            eraseSpan(dst, src, n, mask);
        } else if (solid >> kAlphaShift) {
            uint32_t run[64];
            std::fill(run, run + 64, solid);
            for (int i = 0; i < n; i += 64) eraseSpan(dst + i, run, std::min(64, n - i), mask);
        }
        return;
    }
    if (mask == 0xFFFFFFFFu) {
        if (kind == BlendKind::Over) {
            src ? overSpan(dst, src, n) : overSolid(dst, solid, n);
            return;
        }
        if (kind == BlendKind::Copy) {
            if (src)
                std::memcpy(dst, src, static_cast<size_t>(n) * 4);
            else
                std::fill(dst, dst + n, solid);
            return;
        }
        if (kind == BlendKind::AlphaBlend) {
            src ? alphaSpan<false>(dst, src, n) : alphaSolid<false>(dst, solid, n);
            return;
        }
        if (kind == BlendKind::AlphaAdd) {
            src ? alphaSpan<true>(dst, src, n) : alphaSolid<true>(dst, solid, n);
            return;
        }
    }
    for (int i = 0; i < n; ++i) {
        uint32_t s = src ? src[i] : solid;
        uint32_t d = dst[i];
        uint32_t r = kind == BlendKind::Over   ? overScalar(s, d)
                     : kind == BlendKind::Copy ? s
                                               : blendGeneral(s, d, blend);
        dst[i] = (r & mask) | (d & ~mask);
    }
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

/// Bilinear mix of four texels with 8-bit weights fx (towards c10/c11) and fy (towards c01/c11).
inline uint32_t bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
#ifdef CF_SSE2
    const __m128i zero = _mm_setzero_si128();
    __m128i wx = _mm_set1_epi32(static_cast<int>((fx << 16) | (256 - fx)));
    __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c00)), _mm_cvtsi32_si128(static_cast<int>(c10))),
        zero);
    __m128i bot = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c01)), _mm_cvtsi32_si128(static_cast<int>(c11))),
        zero);
    // Each 32-bit lane now holds one channel: a*(256-fx) + b*fx, 0..65280. Halved, the pair of rows fits
    // signed 16 bits for the vertical step, so only one rounding happens at the end.
    __m128i t = _mm_srli_epi32(_mm_madd_epi16(top, wx), 1);
    __m128i b = _mm_srli_epi32(_mm_madd_epi16(bot, wx), 1);
    __m128i tb = _mm_or_si128(t, _mm_slli_epi32(b, 16));  // (top, bottom) pairs per channel
    __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
    __m128i v = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(tb, wy), _mm_set1_epi32(1 << 14)), 15);
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
#else
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t t = (channel(c00, c) * (256 - fx) + channel(c10, c) * fx) >> 1;
        uint32_t b = (channel(c01, c) * (256 - fx) + channel(c11, c) * fx) >> 1;
        out |= ((t * (256 - fy) + b * fy + (1u << 14)) >> 15) << (8 * c);
    }
    return out;
#endif
}

/// Vertical mix of two texture rows into out[0..n).
void lerpRows(const uint8_t* r0, const uint8_t* r1, uint32_t fy, uint32_t* out, int n) {
    if (fy == 0) {
        std::memcpy(out, r0, static_cast<size_t>(n) * 4);
        return;
    }
    int i = kWide ? kernels::lerpRowsAvx2(r0, r1, fy, out, n) : 0;
#ifdef CF_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i c128 = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i * 4));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i * 4));
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1)),
                                   c128);
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1)),
                                   c128);
        // Sums reach 65280 + 128: treat as unsigned when shifting.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; i < n; ++i) {
        uint32_t a = load32(r0 + i * 4), b = load32(r1 + i * 4), v = 0;
        for (int c = 0; c < 4; ++c)
            v |= ((channel(a, c) * (256 - fy) + channel(b, c) * fy + 128) >> 8) << (8 * c);
        out[i] = v;
    }
}

/// out[i] = mix of rows[idx[i]] and rows[idx[i] + 1] with the 16-bit weights w[8i..8i+7]
/// ((256 - fx) x4, fx x4).
void lerpColumns(const uint32_t* rows, const int* idx, const uint16_t* w, uint32_t* out, int n) {
    int i = kWide ? kernels::lerpColumnsAvx2(rows, idx, w, out, n) : 0;
#ifdef CF_SSE2
    const __m128i zero = _mm_setzero_si128();
    auto pairOf = [&](int k) {
        __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + idx[k]));
        __m128i wk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * k));
        return _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), wk);  // [L*(256-fx), R*fx] per channel
    };
    const __m128i c128 = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        __m128i a = pairOf(i), b = pairOf(i + 1), c = pairOf(i + 2), d = pairOf(i + 3);
        __m128i ab = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        __m128i cd = _mm_add_epi16(_mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d));
        ab = _mm_srli_epi16(_mm_add_epi16(ab, c128), 8);
        cd = _mm_srli_epi16(_mm_add_epi16(cd, c128), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(ab, cd));
    }
#endif
    for (; i < n; ++i) {
        uint32_t a = rows[idx[i]], b = rows[idx[i] + 1], v = 0;
        uint32_t fx = w[8 * i + 4];
        for (int c = 0; c < 4; ++c)
            v |= ((channel(a, c) * (256 - fx) + channel(b, c) * fx + 128) >> 8) << (8 * c);
        out[i] = v;
    }
}

/// True when start + i*step stays well inside 32 bits for i in 0..n.
inline bool fitsInt32(int64_t start, int64_t step, int n) {
    int64_t end = start + step * n;
    const int64_t lim = (1ll << 30);
    return start > -lim && start < lim && end > -lim && end < lim && step > -lim && step < lim;
}

/// ceil for |v| < 2^53 without a library call (the target may lack a rounding instruction).
inline double ceilFast(double v) {
    double t = static_cast<double>(static_cast<int64_t>(v));
    return t < v ? t + 1 : t;
}
inline double floorFast(double v) {
    double t = static_cast<double>(static_cast<int64_t>(v));
    return t > v ? t - 1 : t;
}

inline int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

/// Texel position as an affine function of the pixel (s = s0 + sx*x + sy*y, t likewise), from a corner of
/// a parallelogram, its two neighbours and their uv. False when the three points are (nearly) in line.
struct TexelMap {
    double s0, sx, sy, t0, tx, ty;
};
bool texelMap(Vec2 P0, Vec2 P1, Vec2 P2, Vec2 uv0, Vec2 uv1, Vec2 uv2, double W, double H, double minDet,
              TexelMap& m) {
    double e1x = P1.x - P0.x, e1y = P1.y - P0.y, e2x = P2.x - P0.x, e2y = P2.y - P0.y;
    double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < minDet) return false;
    double du1 = (uv1.x - uv0.x) * W, du2 = (uv2.x - uv0.x) * W;
    double dv1 = (uv1.y - uv0.y) * H, dv2 = (uv2.y - uv0.y) * H;
    // alpha = (dx*e2y - dy*e2x)/det, beta = (e1x*dy - e1y*dx)/det
    double ax = e2y / det, ay = -e2x / det, bx = -e1y / det, by = e1x / det;
    m.sx = du1 * ax + du2 * bx;
    m.sy = du1 * ay + du2 * by;
    m.s0 = uv0.x * W - m.sx * P0.x - m.sy * P0.y;
    m.tx = dv1 * ax + dv2 * bx;
    m.ty = dv1 * ay + dv2 * by;
    m.t0 = uv0.y * H - m.tx * P0.x - m.ty * P0.y;
    return true;
}

inline uint32_t packColor(Color4B c) {
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
           (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

}  // namespace

// ---- per-texture row extents
//
// For every row of a texture: the columns between the first and the last pixel that is not fully clear
// (all four channels 0) and whether the whole row is opaque. Spans whose blend leaves the target alone
// under a clear pixel skip the clear ends of their rows, or whole rows, without reading them. Built on the
// second sight of a texture version, so pictures that change every frame (paint layers) cost nothing.
// Entries retain their texture so its address stays unique; textures nobody else holds are dropped when a
// new renderer starts.
//
// A texture whose writer said where it drew (render textures, see Texture::setClearOutside) gets its extents
// from that box at once, on every version: a paint layer redrawn each frame still skips its clear parts.
struct CpuRenderer::RowExtents {
    std::vector<int> first, last;  // [first, last) per row; first >= last: the row is clear
    std::vector<uint8_t> opaque;
    PixelBox box;   // every texel outside is clear
    PixelBox core;  // a large rectangle of texels all opaque (read off the pixels, when first asked for)
    bool coreRead = false;
};

namespace {
struct ExtentEntry {
    RefPtr<Texture> texture;
    uint64_t version = 0;
    bool built = false;
    bool fromBox = false;  // built from the writer's box rather than read off the pixels
    CpuRenderer::RowExtents rows;
};
std::unordered_map<const Texture*, ExtentEntry>& extentCache() {
    static std::unordered_map<const Texture*, ExtentEntry> cache;
    return cache;
}
}  // namespace

namespace {
/// A large rectangle of texels whose alpha is all 255, for pictures drawn over others (panels, grounds,
/// backgrounds): the opaque run of every row through the middle column, and the band of rows around the
/// middle one, grown a row at a time on the side that keeps more columns, whose shared columns enclose the
/// most texels.
PixelBox opaqueCore(const uint32_t* px, int W, int H, const std::vector<uint8_t>& opaqueRows) {
    if (W <= 0 || H <= 0) return {};
    auto opaque = [](uint32_t p) { return (p >> 24) == 255; };
    const int mid = W / 2;
    std::vector<int> first(static_cast<size_t>(H)), last(static_cast<size_t>(H));
    for (int y = 0; y < H; ++y) {
        const uint32_t* row = px + static_cast<size_t>(y) * W;
        int l = mid, r = mid;
        if (opaqueRows[static_cast<size_t>(y)]) {
            l = 0;
            r = W;
        } else if (opaque(row[mid])) {
            r = mid + 1;
#ifdef CF_SSE2
            // Four texels at a time while they are all opaque.
            const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            auto all = [&](const uint32_t* p) {
                const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), alpha);
                return _mm_movemask_epi8(_mm_cmpeq_epi32(v, alpha)) == 0xFFFF;
            };
            while (r + 4 <= W && all(row + r)) r += 4;
            while (l >= 4 && all(row + l - 4)) l -= 4;
#endif
            while (l > 0 && opaque(row[l - 1])) --l;
            while (r < W && opaque(row[r])) ++r;
        }
        first[static_cast<size_t>(y)] = l;
        last[static_cast<size_t>(y)] = r;
    }
    int lo = H / 2, hi = lo + 1;  // the band [lo, hi)
    int a = first[static_cast<size_t>(lo)], b = last[static_cast<size_t>(lo)];
    PixelBox best;
    int64_t bestArea = 0;
    while (a < b) {
        const int64_t area = static_cast<int64_t>(b - a) * (hi - lo);
        if (area > bestArea) {
            bestArea = area;
            best = {a, lo, b, hi};
        }
        auto kept = [&](int y) {
            return std::min(b, last[static_cast<size_t>(y)]) - std::max(a, first[static_cast<size_t>(y)]);
        };
        const int up = lo > 0 ? kept(lo - 1) : -1, down = hi < H ? kept(hi) : -1;
        if (up <= 0 && down <= 0) break;
        const int y = up >= down ? --lo : hi++;
        a = std::max(a, first[static_cast<size_t>(y)]);
        b = std::min(b, last[static_cast<size_t>(y)]);
    }
    return best;
}
}  // namespace

const CpuRenderer::RowExtents* CpuRenderer::rowExtents(const Texture* t) {
    auto& cache = extentCache();
    auto it = cache.find(t);
    const PixelBox* known = t->clearOutside();
    if (it == cache.end()) {
        ExtentEntry e;
        e.texture = const_cast<Texture*>(t);
        e.version = t->getVersion();
        it = cache.emplace(t, std::move(e)).first;
        if (!known) return nullptr;
    }
    ExtentEntry& e = it->second;
    if (known) {
        if (!e.built || e.version != t->getVersion() || !e.fromBox) {
            const int W = t->getWidth(), H = t->getHeight();
            PixelBox b{std::max(0, known->x0), std::max(0, known->y0), std::min(W, known->x1),
                       std::min(H, known->y1)};
            if (b.empty()) b = {};
            e.rows.first.assign(static_cast<size_t>(H), 0);
            e.rows.last.assign(static_cast<size_t>(H), 0);
            e.rows.opaque.assign(static_cast<size_t>(H), 0);
            for (int y = b.y0; y < b.y1; ++y) {
                e.rows.first[static_cast<size_t>(y)] = b.x0;
                e.rows.last[static_cast<size_t>(y)] = b.x1;
            }
            e.rows.box = b;
            e.rows.core = {};
            e.rows.coreRead = true;
            e.version = t->getVersion();
            e.built = true;
            e.fromBox = true;
        }
        return &e.rows;
    }
    if (e.version != t->getVersion()) {
        e.version = t->getVersion();
        e.built = false;
        return nullptr;
    }
    if (e.fromBox) {
        // Told last time, not this time: read the pixels.
        e.fromBox = false;
        e.built = false;
    }
    if (!e.built) {
        int W = t->getWidth(), H = t->getHeight();
        e.rows.first.assign(static_cast<size_t>(H), 0);
        e.rows.last.assign(static_cast<size_t>(H), 0);
        e.rows.opaque.assign(static_cast<size_t>(H), 0);
        const uint32_t* px = reinterpret_cast<const uint32_t*>(t->pixels());
        PixelBox box{W, H, 0, 0};
        for (int y = 0; y < H; ++y) {
            const uint32_t* row = px + static_cast<size_t>(y) * W;
            int f = 0, l = W;
            while (f < W && row[f] == 0) ++f;
            while (l > f && row[l - 1] == 0) --l;
            bool opaque = true;
            for (int x = 0; x < W && opaque; ++x) opaque = (row[x] >> 24) == 255;
            e.rows.first[static_cast<size_t>(y)] = f;
            e.rows.last[static_cast<size_t>(y)] = l;
            e.rows.opaque[static_cast<size_t>(y)] = opaque;
            if (f < l) box = {std::min(box.x0, f), std::min(box.y0, y), std::max(box.x1, l), y + 1};
        }
        e.rows.box = box.empty() ? PixelBox{} : box;
        e.rows.core = {};
        e.rows.coreRead = false;
        e.built = true;
    }
    return &e.rows;
}

const PixelBox* CpuRenderer::opaqueCoreOf(const Texture* t) {
    const RowExtents* known = rowExtents(t);
    if (!known) return nullptr;
    RowExtents& e = const_cast<RowExtents&>(*known);  // the cache's own entry
    if (!e.coreRead) {
        e.core = opaqueCore(reinterpret_cast<const uint32_t*>(t->pixels()), t->getWidth(), t->getHeight(),
                            e.opaque);
        e.coreRead = true;
    }
    return e.core.empty() ? nullptr : &e.core;
}

// ---- half-size copies
//
// A large texture drawn at half its size or less (characters at 0.4 from a 1024 x 1024 atlas) reads two
// or more texels per pixel and row, scattered over many rows: most of the time goes to memory. Such draws
// sample a half-size copy instead (each texel the mean of a 2 x 2 block, as a GL mipmap level), built on
// the second sight of a texture version like the row extents.
namespace {
constexpr int kHalfSizeMinTexels = 512 * 512;  // smaller textures stay in cache anyway
struct HalfEntry {
    RefPtr<Texture> source;
    RefPtr<Texture> half;  // null until built
    uint64_t version = 0;
};
std::unordered_map<const Texture*, HalfEntry>& halfCache() {
    static std::unordered_map<const Texture*, HalfEntry> cache;
    return cache;
}
}  // namespace

const Texture* CpuRenderer::halfSize(const Texture* t) {
    auto& cache = halfCache();
    HalfEntry& e = cache[t];
    if (!e.source) {
        e.source = const_cast<Texture*>(t);
        e.version = t->getVersion();
        return nullptr;
    }
    if (e.version != t->getVersion()) {
        e.version = t->getVersion();
        e.half = nullptr;
        return nullptr;
    }
    if (!e.half) {
        const int W = t->getWidth(), H = t->getHeight();
        const int w = (W + 1) / 2, h = (H + 1) / 2;
        Texture* half = Texture::createEmpty(w, h, t->getName());
        const uint8_t* src = t->pixels();
        uint8_t* dst = half->mutablePixels();
        const size_t rowBytes = static_cast<size_t>(W) * 4;
        for (int y = 0; y < h; ++y) {
            const uint8_t* r0 = src + static_cast<size_t>(2 * y) * rowBytes;
            const uint8_t* r1 = 2 * y + 1 < H ? r0 + rowBytes : r0;
            uint8_t* out = dst + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x * 4, x1 = (2 * x + 1 < W ? 2 * x + 1 : 2 * x) * 4;
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] =
                        static_cast<uint8_t>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) >> 2);
            }
        }
        e.half = half;
    }
    return e.half.get();
}

void CpuRenderer::releaseUnusedTextureInfo() {
    // Half-size copies first: a source nobody else holds has one reference from each cache it is in. Its
    // copy then has only its row extents' reference left, and goes below.
    auto& halves = halfCache();
    const auto& extents = extentCache();
    for (auto it = halves.begin(); it != halves.end();) {
        const unsigned ours = 1u + (extents.count(it->first) ? 1u : 0u);
        if (it->second.source->getReferenceCount() <= ours)
            it = halves.erase(it);
        else
            ++it;
    }
    auto& cache = extentCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.texture->getReferenceCount() <= 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

size_t CpuRenderer::textureInfoCount() {
    return extentCache().size() + halfCache().size();
}

void CpuRenderer::clearTextureInfo() {
    halfCache().clear();
    extentCache().clear();
}

// Texture coordinates as affine functions of the pixel position, in texels (16.16 fixed point per step).
struct CpuRenderer::Sampler {
    const Texture* tex;
    bool bilinear;
    double s0, sx, sy;  // s(px, py) = s0 + sx*px + sy*py, texels
    double t0, tx, ty;
    uint32_t color;
    bool white;
    const RowExtents* extents;  // set when clear texels leave the target unchanged under the blend
};

CpuRenderer::CpuRenderer(uint8_t* pixels, int width, int height, const AffineTransform& view)
    : pixels_(pixels), width_(std::max(0, width)), height_(std::max(0, height)), view_(view) {
    spanBuf_.resize(static_cast<size_t>(width_) + 8);
    content_ = {0, 0, width_, height_};
    pending_ = std::make_unique<PendingRows>();
    releaseUnusedTextureInfo();
}

AffineTransform CpuRenderer::screenView(Size design, int width, int height) {
    float sx = design.width > 0 ? static_cast<float>(width) / design.width : 1;
    float sy = design.height > 0 ? static_cast<float>(height) / design.height : 1;
    // Design y runs up; frame rows run down from the top.
    return {sx, 0, 0, -sy, 0, static_cast<float>(height)};
}

// Turned spans of one polygon for the wide sampler, a few rows at a time.
struct CpuRenderer::PendingRows {
    kernels::SpanOp op;
    uint32_t color;
    const uint8_t* texels;
    int width, height;
    int32_t dsf, dtf;
    int count = 0;
    kernels::SpanRow rows[kernels::kMaxSpanRows];
};

void CpuRenderer::flushRows() {
    PendingRows& p = *pending_;
    if (p.count) {
        auto rows = kWide512 ? kernels::bilinearRowsAvx512 : kernels::bilinearRowsAvx2;
        rows(p.op, p.color, p.texels, p.width, p.height, p.dsf, p.dtf, p.rows, p.count);
    }
    p.count = 0;
}

CpuRenderer::~CpuRenderer() {
    finish();
}

void CpuRenderer::setReferenceBlending(bool on) {
    gReferenceBlending = on;
}

void CpuRenderer::clear(Color4B color) {
    clearPending_ = false;
    uint32_t c = packColor(color);
    content_ = c == 0 ? PixelBox{} : PixelBox{0, 0, width_, height_};
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels_);
    size_t n = static_cast<size_t>(width_) * height_, i = 0;
#ifdef CF_SSE2
    // GCC leaves std::fill scalar at -O2.
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 16 <= n; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 12), v);
    }
#endif
    std::fill(p + i, p + n, c);
}

void CpuRenderer::clearForFrame(Color4B color) {
    clearPending_ = true;
    clearColor_ = packColor(color);
}

void CpuRenderer::finish() {
    if (!clearPending_) return;
    uint32_t c = clearColor_;
    clear({static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
           static_cast<uint8_t>(c >> 24)});
}

void CpuRenderer::settleClear(const QuadDraw& q, const IRect* box, const Sampler* s) {
    if (!clearPending_) return;
    // Every pixel of the target is written from opaque texels at full colour, whatever was under it.
    const BlendKind kind = classify(q.blend);
    bool covers = box && box->x0 <= 0 && box->y0 <= 0 && box->x1 >= width_ && box->y1 >= height_ && s &&
                  s->white && maskBits(mask_) == 0xFFFFFFFFu && !gReferenceBlending &&
                  (kind == BlendKind::Over || kind == BlendKind::Copy);
    if (covers) {
        const RowExtents* e = s->extents ? s->extents : rowExtents(s->tex);
        covers = e && std::all_of(e->opaque.begin(), e->opaque.end(), [](uint8_t o) { return o != 0; });
    }
    if (covers)
        clearPending_ = false;
    else
        finish();
}

// ---- held-back frames: leaving out what later opaque pictures cover
//
// Between beginFrame and endFrame draws, clips and masks are kept in order. endFrame notes, going from the
// last draw back, the two largest covering pictures drawn after each quad: texture-mapped parallelograms at
// full white in source-over or copy, without a clip and writing every channel, whose texture has an opaque
// core (a rectangle of texels all at alpha 255). Every pixel whose centre maps deep enough inside the core
// (four texels in, and a pixel more) is written by that picture from opaque texels only, whatever was
// there before, so what earlier quads put there never shows; they leave such pixels out. A span that
// samples along one row of its texture is only left out whole (its column tables are laid out per span);
// others are drawn in pieces, each sampled exactly as the whole span would be.
namespace {
bool gOcclusion = true;
constexpr double kCoreInset = 4;        // texels: the bilinear pair, rounding and half-size copies
constexpr double kMinCoverArea = 4096;  // pixels
}  // namespace

void CpuRenderer::Cover::solve() {
    auto make = [](double v0, double dvx, double dvy, double A, double B) {
        Axis a{};
        if (dvx == 0) {
            a.alongRows = false;
            // A <= v0 + dvy * yc <= B
            if (dvy == 0) {
                a.yLo = v0 >= A && v0 <= B ? -1e30 : 1e30;
                a.yHi = v0 >= A && v0 <= B ? 1e30 : -1e30;
            } else {
                a.yLo = std::min((A - v0) / dvy, (B - v0) / dvy);
                a.yHi = std::max((A - v0) / dvy, (B - v0) / dvy);
            }
            return a;
        }
        a.alongRows = true;
        // xc = (A - v0 - dvy * yc) / dvx and the same for B, the smaller one the low bound.
        double a0 = (A - v0) / dvx, b0 = (B - v0) / dvx, k = -dvy / dvx;
        if (dvx < 0) std::swap(a0, b0);
        a.lo0 = a0;
        a.hi0 = b0;
        a.lo1 = a.hi1 = k;
        return a;
    };
    axis[0] = make(s0, sx, sy, S0, S1);
    axis[1] = make(t0, tx, ty, T0, T1);
}

void CpuRenderer::setOcclusion(bool on) {
    gOcclusion = on;
}

void CpuRenderer::beginFrame() {
    if (holding_) return;
    held_.clear();
    holding_ = true;
    maskAtBegin_ = mask_;
}

void CpuRenderer::endFrame() {
    if (!holding_) return;
    holding_ = false;
    covers_.clear();
    const ColorMask maskAtStart = maskAtBegin_;
    if (gOcclusion && clips_.empty()) {
        // The state every quad is drawn in, and which quads cover.
        std::vector<int>& coverOf = coverOf_;  // kept between frames: no allocation per frame
        coverOf.assign(held_.size(), -1);
        int depth = 0;
        ColorMask mask = maskAtStart;
        for (size_t i = 0; i < held_.size(); ++i) {
            Command& c = held_[i];
            if (c.kind == Command::PushClip) ++depth;
            if (c.kind == Command::PopClip) depth = std::max(0, depth - 1);
            if (c.kind == Command::Mask) mask = c.mask;
            if (c.kind != Command::Quad || depth > 0 || !(mask == ColorMask{})) continue;
            const QuadDraw& q = c.quad;
            if (!q.texture || !(q.color == Color4B{255, 255, 255, 255}) ||
                !(q.blend == BlendFunc::premultiplied() || q.blend == BlendFunc{ONE, ZERO}))
                continue;
            Vec2 p[4];
            bool finite = true;
            for (int k = 0; k < 4; ++k) {
                p[k] = view_.apply(q.v[k].pos);
                finite = finite && std::isfinite(p[k].x) && std::isfinite(p[k].y) &&
                         std::isfinite(q.v[k].uv.x) && std::isfinite(q.v[k].uv.y);
            }
            if (!finite) continue;
            // Small pictures cover too little to be worth a look.
            const double quadArea = std::fabs(static_cast<double>(p[1].x - p[0].x) * (p[2].y - p[0].y) -
                                              static_cast<double>(p[1].y - p[0].y) * (p[2].x - p[0].x));
            if (quadArea < kMinCoverArea) continue;
            const PixelBox* core = opaqueCoreOf(q.texture);
            if (!core) continue;
            const double W = q.texture->getWidth(), H = q.texture->getHeight();
            // A parallelogram with one uv mapping: texel position as an affine function of the pixel.
            Vec2 dp = p[0] + p[3] - p[1] - p[2];
            Vec2 duv = q.v[0].uv + q.v[3].uv - q.v[1].uv - q.v[2].uv;
            if (std::fabs(dp.x) > 1e-3f || std::fabs(dp.y) > 1e-3f || std::fabs(duv.x) > 1e-5f ||
                std::fabs(duv.y) > 1e-5f)
                continue;
            TexelMap m;
            if (!texelMap(p[0], p[1], p[2], q.v[0].uv, q.v[1].uv, q.v[2].uv, W, H, 1e-6, m)) continue;
            Cover cv;
            cv.s0 = m.s0;
            cv.sx = m.sx;
            cv.sy = m.sy;
            cv.t0 = m.t0;
            cv.tx = m.tx;
            cv.ty = m.ty;
            double umin = W, umax = 0, vmin = H, vmax = 0;
            for (int k = 0; k < 4; ++k) {
                umin = std::min(umin, q.v[k].uv.x * W);
                umax = std::max(umax, q.v[k].uv.x * W);
                vmin = std::min(vmin, q.v[k].uv.y * H);
                vmax = std::max(vmax, q.v[k].uv.y * H);
            }
            cv.S0 = std::max<double>(core->x0, umin) + kCoreInset;
            cv.S1 = std::min<double>(core->x1, umax) - kCoreInset;
            cv.T0 = std::max<double>(core->y0, vmin) + kCoreInset;
            cv.T1 = std::min<double>(core->y1, vmax) - kCoreInset;
            const double texelsPerPixel = std::fabs(cv.sx * cv.ty - cv.sy * cv.tx);
            if (cv.S0 >= cv.S1 || cv.T0 >= cv.T1 || texelsPerPixel < 1e-12) continue;
            cv.area = (cv.S1 - cv.S0) * (cv.T1 - cv.T0) / texelsPerPixel;
            if (cv.area < kMinCoverArea) continue;
            // Where the covered part lies: its corners back in pixels.
            const double det2 = cv.sx * cv.ty - cv.sy * cv.tx;
            cv.x0 = cv.y0 = 1e30f;
            cv.x1 = cv.y1 = -1e30f;
            for (double s : {cv.S0, cv.S1})
                for (double t : {cv.T0, cv.T1}) {
                    const double ds = s - cv.s0, dt = t - cv.t0;
                    const float x = static_cast<float>((cv.ty * ds - cv.sy * dt) / det2);
                    const float y = static_cast<float>((cv.sx * dt - cv.tx * ds) / det2);
                    cv.x0 = std::min(cv.x0, x);
                    cv.x1 = std::max(cv.x1, x);
                    cv.y0 = std::min(cv.y0, y);
                    cv.y1 = std::max(cv.y1, y);
                }
            cv.solve();
            coverOf[i] = static_cast<int>(covers_.size());
            covers_.push_back(cv);
        }
        // From the end back: the two largest covers drawn after each quad.
        int best[2] = {-1, -1};
        for (size_t i = held_.size(); i-- > 0;) {
            Command& c = held_[i];
            if (c.kind != Command::Quad) continue;
            c.covers[0] = best[0];
            c.covers[1] = best[1];
            const int k = coverOf[i];
            if (k < 0) continue;
            const double a = covers_[static_cast<size_t>(k)].area;
            if (best[0] < 0 || a > covers_[static_cast<size_t>(best[0])].area) {
                best[1] = best[0];
                best[0] = k;
            } else if (best[1] < 0 || a > covers_[static_cast<size_t>(best[1])].area) {
                best[1] = k;
            }
        }
    }
    mask_ = maskAtStart;
    for (Command& c : held_) {
        switch (c.kind) {
            case Command::Quad:
                covering_[0] = c.covers[0] >= 0 ? &covers_[static_cast<size_t>(c.covers[0])] : nullptr;
                covering_[1] = c.covers[1] >= 0 ? &covers_[static_cast<size_t>(c.covers[1])] : nullptr;
                drawQuadNow(c.quad);
                covering_[0] = covering_[1] = nullptr;
                break;
            case Command::PushClip:
                pushClip(c.rect);
                break;
            case Command::PopClip:
                popClipNow();
                break;
            case Command::Mask:
                mask_ = c.mask;
                break;
        }
    }
    held_.clear();
}

int CpuRenderer::uncovered(int y, int x0, int x1, int out[6]) const {
    int n = 1;
    out[0] = x0;
    out[1] = x1;
    const double yc = y + 0.5;
    for (const Cover* c : covering_) {
        if (!c || n == 0 || yc < c->y0 || yc > c->y1) continue;
        // Pixel centres xc (= x + 0.5) inside the core, a pixel in from its image's outline.
        double lo = -1e30, hi = 1e30;
        for (const Cover::Axis& a : c->axis) {
            if (a.alongRows) {
                lo = std::max(lo, a.lo0 + a.lo1 * yc);
                hi = std::min(hi, a.hi0 + a.hi1 * yc);
            } else if (yc < a.yLo || yc > a.yHi) {
                hi = lo;
            }
        }
        if (!(hi - lo > 2)) continue;
        // Covered pixels: lo + 1 <= x + 0.5 <= hi - 1.
        const double cl = std::max<double>(std::ceil(lo + 0.5), x0 - 1.0);
        const double ch = std::min<double>(std::floor(hi - 1.5) + 1, x1 + 1.0);
        if (!(ch > cl)) continue;
        const int cx0 = static_cast<int>(cl), cx1 = static_cast<int>(ch);
        int m = 0, next[6];
        for (int k = 0; k < n; ++k) {
            const int a = out[2 * k], b = out[2 * k + 1];
            if (cx1 <= a || cx0 >= b) {
                next[2 * m] = a;
                next[2 * m + 1] = b;
                ++m;
                continue;
            }
            if (a < cx0 && m < 3) {
                next[2 * m] = a;
                next[2 * m + 1] = cx0;
                ++m;
            }
            if (cx1 < b && m < 3) {
                next[2 * m] = cx1;
                next[2 * m + 1] = b;
                ++m;
            }
        }
        n = m;
        for (int k = 0; k < 2 * n; ++k) out[k] = next[k];
    }
    return n;
}

void CpuRenderer::pushClip(const Rect& worldRect) {
    if (holding_) {
        held_.push_back({Command::PushClip, {}, worldRect, {}});
        return;
    }
    Rect r = view_.applyToRect(worldRect);
    // A pixel is inside when its centre is (as a scissor box with rounded edges). Values are clamped so a
    // wild rectangle cannot overflow; a rectangle that is not a number clips everything away.
    auto edge = [](float v) {
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f) - 0.5f));
    };
    IRect box{edge(r.getMinX()), edge(r.getMinY()), edge(r.getMaxX()), edge(r.getMaxY())};
    if (std::isnan(r.getMinX() + r.getMinY() + r.getMaxX() + r.getMaxY())) box = {0, 0, 0, 0};
    if (!clips_.empty()) {
        const IRect& o = clips_.back();
        box = {std::max(box.x0, o.x0), std::max(box.y0, o.y0), std::min(box.x1, o.x1),
               std::min(box.y1, o.y1)};
    }
    clips_.push_back(box);
}

void CpuRenderer::popClip() {
    if (holding_) {
        held_.push_back({Command::PopClip, {}, {}, {}});
        return;
    }
    popClipNow();
}

void CpuRenderer::popClipNow() {
    if (!clips_.empty()) clips_.pop_back();
}

void CpuRenderer::setColorMask(ColorMask mask) {
    if (holding_) held_.push_back({Command::Mask, {}, {}, mask});
    mask_ = mask;
}

void CpuRenderer::drawQuad(const QuadDraw& q) {
    if (holding_) {
        held_.push_back({Command::Quad, q, {}, {}});
        return;
    }
    drawQuadNow(q);
}

void CpuRenderer::drawQuadNow(const QuadDraw& q) {
    if (width_ == 0 || height_ == 0) return;
    if (q.texture && (q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0)) return;
    if (mask_ == ColorMask{false, false, false, false}) return;
    // A source-alpha blend at vertex alpha 0 (a particle faded out) adds nothing and keeps the target; so
    // does any source at vertex colour 0 (a sprite faded out) when the target keeps its own colour.
    if (q.color.a == 0 && q.blend.src == SRC_ALPHA &&
        (q.blend.dst == ONE || q.blend.dst == ONE_MINUS_SRC_ALPHA))
        return;
    if (q.color == Color4B{0, 0, 0, 0} &&
        (q.blend.dst == ONE || q.blend.dst == ONE_MINUS_SRC_ALPHA || q.blend.dst == ONE_MINUS_SRC_COLOR))
        return;
    ++quads_;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = view_.apply(q.v[i].pos);
    Vec2 uv[4];
    for (int i = 0; i < 4; ++i) uv[i] = q.v[i].uv;
    // Bad geometry (not finite, or absurdly far) draws nothing rather than overflowing the integer maths;
    // quads wholly outside the target are dropped here too.
    constexpr float kFar = 1e6f;
    float minX = kFar, maxX = -kFar, minY = kFar, maxY = -kFar;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(uv[i].x) ||
            !std::isfinite(uv[i].y) || std::fabs(p[i].x) > kFar || std::fabs(p[i].y) > kFar ||
            std::fabs(uv[i].x) > kFar || std::fabs(uv[i].y) > kFar)
            return;
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    if (maxX < 0 || maxY < 0 || minX > width_ || minY > height_) return;
    // Covering pictures elsewhere on the screen need no look on every row.
    for (const Cover*& c : covering_)
        if (c && (c->x0 > maxX || c->x1 < minX || c->y0 > maxY || c->y1 < minY)) c = nullptr;
    if (!covering_[0]) std::swap(covering_[0], covering_[1]);
    // A parallelogram (every affine image of a rectangle) is one convex polygon with one uv mapping;
    // anything else is split into the two triangles a GL strip would draw.
    Vec2 dp = p[0] + p[3] - p[1] - p[2];
    Vec2 duv = uv[0] + uv[3] - uv[1] - uv[2];
    if (std::fabs(dp.x) < 1e-3f && std::fabs(dp.y) < 1e-3f && std::fabs(duv.x) < 1e-5f &&
        std::fabs(duv.y) < 1e-5f) {
        Vec2 poly[4] = {p[0], p[1], p[3], p[2]};
        Vec2 uvs[3] = {uv[0], uv[1], uv[2]};
        fillPolygon(poly, 4, q, uvs);
    } else {
        Vec2 t1[3] = {p[0], p[1], p[2]};
        Vec2 u1[3] = {uv[0], uv[1], uv[2]};
        fillPolygon(t1, 3, q, u1);
        Vec2 t2[3] = {p[2], p[1], p[3]};
        Vec2 u2[3] = {uv[2], uv[1], uv[3]};
        fillPolygon(t2, 3, q, u2);
    }
}

// pts: convex polygon in order; for a quad (p0, p1, p3, p2) with uvPts the uv of p0, p1, p2 (the first,
// second and last polygon vertex); for a triangle the uv of its three vertices.
void CpuRenderer::fillPolygon(const Vec2* pts, int n, const QuadDraw& q, const Vec2* uvPts) {
    // Spans queued for the wide sampler are drawn before the next polygon.
    struct Flush {
        CpuRenderer* r;
        ~Flush() { r->flushRows(); }
    } flush{this};
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (std::fabs(area) < 1e-9) return;
    double orient = area > 0 ? 1.0 : -1.0;

    IRect box{0, 0, width_, height_};
    if (!clips_.empty()) {
        const IRect& c = clips_.back();
        box = {std::max(0, c.x0), std::max(0, c.y0), std::min(width_, c.x1), std::min(height_, c.y1)};
    }
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;

    float minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < n; ++i) {
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
    }
    int y0 = std::max(box.y0, static_cast<int>(floorFast(minY)));
    int y1 = std::min(box.y1, static_cast<int>(ceilFast(maxY)) + 1);
    if (y0 >= y1) return;

    Sampler s{};
    Sampler* sp = nullptr;
    if (q.texture) {
        // uv as an affine function of the pixel position, from the three reference vertices.
        double W = q.texture->getWidth(), H = q.texture->getHeight();
        TexelMap m;
        if (!texelMap(pts[0], pts[1], n == 4 ? pts[3] : pts[2], uvPts[0], uvPts[1], uvPts[2], W, H, 1e-12, m))
            return;
        s.s0 = m.s0;
        s.sx = m.sx;
        s.sy = m.sy;
        s.t0 = m.t0;
        s.tx = m.tx;
        s.ty = m.ty;
        // A sliver of a quad can map a pixel step to millions of texels: nothing sensible to draw.
        if (!(std::fabs(s.sx) < 1e6 && std::fabs(s.sy) < 1e6 && std::fabs(s.tx) < 1e6 &&
              std::fabs(s.ty) < 1e6))
            return;
        s.tex = q.texture;
        s.bilinear = q.sampling == Sampling::Bilinear;
        // Drawn at half size or less on both axes: the half-size copy, in its own texel units.
        if (s.bilinear && W * H >= kHalfSizeMinTexels && s.sx * s.sx + s.tx * s.tx >= 4 &&
            s.sy * s.sy + s.ty * s.ty >= 4) {
            if (const Texture* half = halfSize(q.texture)) {
                const double ks = half->getWidth() / W, kt = half->getHeight() / H;
                s.s0 *= ks;
                s.sx *= ks;
                s.sy *= ks;
                s.t0 *= kt;
                s.tx *= kt;
                s.ty *= kt;
                s.tex = half;
            }
        }
        s.color = packColor(q.color);
        s.white = s.color == 0xFFFFFFFFu;
        uint32_t d = q.blend.dst;
        s.extents =
            d == ONE || d == ONE_MINUS_SRC_ALPHA || d == ONE_MINUS_SRC_COLOR ? rowExtents(s.tex) : nullptr;
        sp = &s;
    }

    // Axis-aligned rectangles (most sprites) have the same span on every row.
    if (n == 4) {
        bool flat =
            pts[0].y == pts[1].y && pts[2].y == pts[3].y && pts[0].x == pts[3].x && pts[1].x == pts[2].x;
        bool upright =
            pts[0].x == pts[1].x && pts[2].x == pts[3].x && pts[0].y == pts[3].y && pts[1].y == pts[2].y;
        if (flat || upright) {
            double minX = std::min({pts[0].x, pts[1].x, pts[2].x, pts[3].x});
            double maxX = std::max({pts[0].x, pts[1].x, pts[2].x, pts[3].x});
            // Centres inside [min, max) on both axes: the same inclusive sides as the general rule.
            int x0 = static_cast<int>(std::max<double>(ceilFast(minX - 0.5), box.x0));
            int x1 = static_cast<int>(std::min<double>(ceilFast(maxX - 0.5), box.x1));
            int ry0 = static_cast<int>(std::max<double>(ceilFast(minY - 0.5), box.y0));
            int ry1 = static_cast<int>(std::min<double>(ceilFast(maxY - 0.5), box.y1));
            if (x0 >= x1) return;
            if (clearPending_) {
                IRect drawn{x0, ry0, x1, ry1};
                settleClear(q, ry0 < ry1 ? &drawn : nullptr, sp);
            }
            for (int y = ry0; y < ry1; ++y) drawRow(y, x0, x1, q, sp);
            return;
        }
    }
    // Edge setup once per polygon: each edge bounds the span from the left, from the right, or (horizontal)
    // keeps or drops whole rows.
    struct EdgeEq {
        double ax, ay, dxdy;
        int kind;       // +1 left bound, -1 right bound, 0 horizontal
        double c0, c1;  // horizontal: inside when c0 * (yc - ay) > 0, or == 0 and c1 > 0
    };
    if (clearPending_) settleClear(q, nullptr, sp);
    EdgeEq edges[4];
    for (int i = 0; i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
        // Inside: orient * (ex*(py-ay) - ey*(px-ax)) > 0; linear in px with slope -orient*ey.
        double slope = -orient * ey;
        EdgeEq& e = edges[i];
        e.ax = a.x;
        e.ay = a.y;
        e.kind = slope > 0 ? 1 : (slope < 0 ? -1 : 0);
        e.dxdy = ey != 0 ? ex / ey : 0;
        // A horizontal edge at the low-y side of the polygon is inclusive.
        e.c0 = orient * ex;
        e.c1 = -orient * ex;
    }
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        double L = -1e30, R = 1e30;
        bool empty = false;
        for (int i = 0; i < n; ++i) {
            const EdgeEq& e = edges[i];
            if (e.kind == 0) {
                double c = e.c0 * (yc - e.ay);
                if (c < 0 || (c == 0 && e.c1 > 0)) empty = true;
                continue;
            }
            double xcross = e.ax + (yc - e.ay) * e.dxdy;
            if (e.kind > 0)
                L = std::max(L, xcross);
            else
                R = std::min(R, xcross);
        }
        if (empty || L >= R) continue;
        // Left edges inclusive (centre >= L), right edges exclusive (centre < R).
        double xs = ceilFast(L - 0.5), xe = ceilFast(R - 0.5);
        int x0 = static_cast<int>(std::max<double>(xs, box.x0));
        int x1 = static_cast<int>(std::min<double>(xe, box.x1));
        if (x0 >= x1) continue;
        drawRow(y, x0, x1, q, sp);
    }
}

void CpuRenderer::drawRow(int y, int x0, int x1, const QuadDraw& q, const Sampler* s) {
    if (!covering_[0]) {
        drawSpan(y, x0, x1, q, s);
        return;
    }
    int pieces[6];
    const int n = uncovered(y, x0, x1, pieces);
    if (n == 0) return;
    if (n == 1 && pieces[0] == x0 && pieces[1] == x1) {
        drawSpan(y, x0, x1, q, s);
        return;
    }
    if (s && samplesOneRow(s, x1 - x0)) {
        drawSpan(y, x0, x1, q, s);  // partly covered: drawn whole
        return;
    }
    for (int k = 0; k < n; ++k) drawSpan(y, x0, x1, q, s, pieces[2 * k], pieces[2 * k + 1]);
}

bool CpuRenderer::samplesOneRow(const Sampler* s, int n) {
    return std::fabs(s->tx * n) < 1.0 / 512;  // t does not change along the span
}

namespace {
/// Narrows [a, b) to the pixels i whose sample f + i * df (16.16) satisfies lo <= (f + i * df) >> 16 < hi,
/// the bounds applying only where `lo` / `hi` say so.
void narrowToColumns(int64_t f, int64_t df, bool hasLo, int lo, bool hasHi, int hi, int& a, int& b) {
    auto floorDiv = [](int64_t x, int64_t y) { return x / y - ((x % y != 0) && ((x < 0) != (y < 0))); };
    const int64_t L = static_cast<int64_t>(lo) * 65536, H = static_cast<int64_t>(hi) * 65536;
    int64_t from = a, to = b;
    if (df == 0) {
        if ((hasLo && f < L) || (hasHi && f >= H)) to = from;
    } else if (df > 0) {
        if (hasLo) from = std::max(from, floorDiv(L - f + df - 1, df));  // f + i df >= L
        if (hasHi) to = std::min(to, floorDiv(H - f + df - 1, df));      // f + i df < H
    } else {
        if (hasLo) to = std::min(to, floorDiv(f - L, -df) + 1);      // f + i df >= L
        if (hasHi) from = std::max(from, floorDiv(f - H, -df) + 1);  // f + i df < H
    }
    a = static_cast<int>(std::clamp<int64_t>(from, a, b));
    b = static_cast<int>(std::clamp<int64_t>(to, a, b));
}
}  // namespace

// Trims a turned span to the pixels that read a texel inside the texture's drawn box: the others read only
// clear texels, which leave the target as it is under the blends that have extents. A pixel reads columns
// (sf >> 16) and one more (the first alone when sampling nearest); clamping at the texture's edges only
// repeats edge texels, so a box side on the edge bounds nothing. False when nothing is left.
bool CpuRenderer::trimToDrawnBox(const Sampler* s, int64_t& sf, int64_t& tf, int64_t dsf, int64_t dtf, int& n,
                                 uint32_t*& dst) {
    const PixelBox& box = s->extents->box;
    if (box.empty()) return false;
    const int W = s->tex->getWidth(), H = s->tex->getHeight();
    if (box.x0 <= 0 && box.y0 <= 0 && box.x1 >= W && box.y1 >= H) return true;  // nothing to trim by
    int a = 0, b = n;
    narrowToColumns(sf, dsf, box.x0 > 0, box.x0 - 1, box.x1 < W, box.x1, a, b);
    narrowToColumns(tf, dtf, box.y0 > 0, box.y0 - 1, box.y1 < H, box.y1, a, b);
    if (a >= b) return false;
    sf += dsf * a;
    tf += dtf * a;
    dst += a;
    n = b - a;
    return true;
}

// A span that copies texels of one texture row 1:1 (sx0.. in the row) under the quad's blend; clear ends
// of the row are skipped and fully opaque rows under source-over are plain copies.
void CpuRenderer::directSpan(uint32_t* dst, const uint32_t* row, int sx0, int n, int rowIndex,
                             const QuadDraw& q, const Sampler* s, uint32_t mask) {
    if (s->extents) {
        int f = s->extents->first[static_cast<size_t>(rowIndex)],
            l = s->extents->last[static_cast<size_t>(rowIndex)];
        int a = std::max(sx0, f), b = std::min(sx0 + n, l);
        if (a >= b) return;
        dst += a - sx0;
        n = b - a;
        sx0 = a;
        if (s->extents->opaque[static_cast<size_t>(rowIndex)] && mask == 0xFFFFFFFFu &&
            q.blend == BlendFunc::premultiplied()) {
            std::memcpy(dst, row + sx0, static_cast<size_t>(n) * 4);
            return;
        }
    }
    blendSpan(dst, row + sx0, 0, n, q.blend, mask);
}

void CpuRenderer::drawSpan(int y, int x0, int x1, const QuadDraw& q, const Sampler* s, int from, int to) {
    int n = x1 - x0;
    // The pixels drawn: [x0 + skip, x0 + skip + count).
    const int skip = from >= x0 ? from - x0 : 0;
    const int count = (to >= 0 && to <= x1 ? to : x1) - x0 - skip;
    if (count <= 0) return;
    const int dx0 = x0 + skip, dx1 = dx0 + count;
    pixelsTouched_ += static_cast<uint64_t>(count);
    if (content_.empty()) {
        content_ = {dx0, y, dx1, y + 1};
    } else {
        content_ = {std::min(content_.x0, dx0), std::min(content_.y0, y), std::max(content_.x1, dx1),
                    std::max(content_.y1, y + 1)};
    }
    uint32_t* dst = reinterpret_cast<uint32_t*>(pixels_ + (static_cast<size_t>(y) * width_ + x0) * 4);
    uint32_t mask = maskBits(mask_);
    if (!s) {
        blendSpan(dst + skip, nullptr, packColor(q.color), count, q.blend, mask);
        return;
    }
    // Pieces of a span sample as the whole span does: positions start at x0 and step along.
    auto toPiece = [&](int64_t& sf, int64_t& tf, int64_t dsf, int64_t dtf) {
        if (count == n) return;
        sf += dsf * skip;
        tf += dtf * skip;
        dst += skip;
        n = count;
    };
    const Texture* tex = s->tex;
    const int W = tex->getWidth(), H = tex->getHeight();
    const uint8_t* texels = tex->pixels();
    const size_t rowBytes = static_cast<size_t>(W) * 4;
    double pcx = x0 + 0.5, pcy = y + 0.5;
    double sc = s->s0 + s->sx * pcx + s->sy * pcy;
    double tc = s->t0 + s->tx * pcx + s->ty * pcy;
    uint32_t* buf = spanBuf_.data();
    const uint32_t* src = buf;
    bool rowConstant = samplesOneRow(s, n);

    if (!s->bilinear) {
        int64_t sf = static_cast<int64_t>(floorFast(sc * 65536.0));
        int64_t tf = static_cast<int64_t>(floorFast(tc * 65536.0));
        int64_t dsf = (toFixed(s->sx * 65536.0));
        int64_t dtf = (toFixed(s->tx * 65536.0));
        if (rowConstant && dsf == 65536) {
            int ty = clampi(static_cast<int>(tf >> 16), 0, H - 1);
            int sx0 = static_cast<int>(sf >> 16);
            const uint8_t* row = texels + ty * rowBytes;
            if (sx0 >= 0 && sx0 + n <= W) {
                if (s->white) {
                    directSpan(dst, reinterpret_cast<const uint32_t*>(row), sx0, n, ty, q, s, mask);
                    return;
                }
                std::memcpy(buf, row + sx0 * 4, static_cast<size_t>(n) * 4);
            } else {
                for (int i = 0; i < n; ++i) buf[i] = load32(row + clampi(sx0 + i, 0, W - 1) * 4);
            }
        } else {
            toPiece(sf, tf, dsf, dtf);
            if (s->extents && !trimToDrawnBox(s, sf, tf, dsf, dtf, n, dst)) return;
            for (int i = 0; i < n; ++i) {
                int tx = clampi(static_cast<int>(sf >> 16), 0, W - 1);
                int ty = clampi(static_cast<int>(tf >> 16), 0, H - 1);
                buf[i] = load32(texels + ty * rowBytes + tx * 4);
                sf += dsf;
                tf += dtf;
            }
        }
    } else {
        // Bilinear: sample centres sit at half texels.
        double sb = sc - 0.5, tb = tc - 0.5;
        // +128: positions round to the nearest 1/256 texel, so the 8-bit weights are rounded, not cut.
        int64_t sf = (toFixed(sb * 65536.0)) + 128;
        int64_t tf = (toFixed(tb * 65536.0)) + 128;
        int64_t dsf = (toFixed(s->sx * 65536.0));
        int64_t dtf = (toFixed(s->tx * 65536.0));
        if (rowConstant) {
            int ty0 = static_cast<int>(tf >> 16);
            uint32_t fy = static_cast<uint32_t>((tf >> 8) & 0xFF);
            int ra = clampi(ty0, 0, H - 1), rb = clampi(ty0 + 1, 0, H - 1);
            if (ra == rb) fy = 0;
            // The span as laid out before trimming: column tables are keyed by it, so every row of a
            // quad shares one table whatever its clear ends.
            const int64_t sfSpan = sf;
            const int nSpan = n;
            int skip = 0;
            if (s->extents && dsf > 0) {
                const RowExtents& e = *s->extents;
                int f = std::min(e.first[static_cast<size_t>(ra)], e.first[static_cast<size_t>(rb)]);
                int l = std::max(e.last[static_cast<size_t>(ra)], e.last[static_cast<size_t>(rb)]);
                if (fy == 0) {
                    f = e.first[static_cast<size_t>(ra)];
                    l = e.last[static_cast<size_t>(ra)];
                }
                if (f >= l) return;
                // Pixel i reads columns xi and xi + 1, xi = (sf + i*dsf) >> 16: it matters when
                // f - 1 <= xi < l. Every row of the quad has the same sf and dsf, so the first pixel at or
                // past each column is tabled once per quad instead of dividing on every row.
                ColumnKey key{sfSpan, dsf, nSpan, W};
                if (!(key == trimKey_)) {
                    trimKey_ = key;
                    trimFirst_.resize(static_cast<size_t>(W) + 2);
                    int i = 0;
                    int64_t at = sf;
                    for (int c = -1; c <= W; ++c) {
                        while (i < nSpan && (at >> 16) < c) {
                            ++i;
                            at += dsf;
                        }
                        trimFirst_[static_cast<size_t>(c + 1)] = i;
                    }
                }
                int64_t i0 = trimFirst_[static_cast<size_t>(f)];  // column f - 1
                int64_t i1 = trimFirst_[static_cast<size_t>(l) + 1];
                if (i0 >= i1) return;
                // Start on a whole block of eight (the wide table is laid out in blocks); the extra
                // pixels read only clear texels and leave the target as it is.
                i0 &= ~int64_t{7};
                skip = static_cast<int>(i0);
                n = static_cast<int>(i1 - i0);
                sf += dsf * skip;
                dst += skip;
            }
            int64_t sLast = sf + dsf * (n - 1);
            int lo = static_cast<int>(std::min(sf, sLast) >> 16),
                hi = static_cast<int>(std::max(sf, sLast) >> 16) + 1;
            lo = clampi(lo, 0, W - 1);
            hi = clampi(hi, 0, W - 1);
            bool aligned = dsf == 65536 && ((sf >> 8) & 0xFF) == 0;
            int sx0 = static_cast<int>(sf >> 16);
            if (aligned && fy == 0 && sx0 >= 0 && sx0 + n <= W && s->white) {
                // Texel-exact copy (unscaled, pixel-aligned sprites).
                directSpan(dst, reinterpret_cast<const uint32_t*>(texels + ra * rowBytes), sx0, n, ra, q, s,
                           mask);
                return;
            }
            // One spare texel past the end: pairs are read two at a time with the second weighted 0 there.
            if (rowBuf_.size() < static_cast<size_t>(W) + 2) rowBuf_.resize(static_cast<size_t>(W) + 2);
            uint32_t* rows = rowBuf_.data();
            lerpRows(texels + ra * rowBytes + lo * 4, texels + rb * rowBytes + lo * 4, fy, rows + lo,
                     hi - lo + 1);
            rows[W] = rows[W - 1];
            if (aligned && sx0 >= 0 && sx0 + n <= W) {
                std::memcpy(buf, rows + sx0, static_cast<size_t>(n) * 4);
            } else {
                // Columns repeat on every row of an axis-aligned quad: their texel pairs and weights are
                // worked out once.
                ColumnKey key{sfSpan, dsf, nSpan, W};
                if (!(key == colKey_)) {
                    colKey_ = key;
                    // Padded to a whole block of eight (left texel 0, weights 0) for the wide kernel's last
                    // block.
                    colIndex_.assign(static_cast<size_t>((nSpan + 7) & ~7), 0);
                    colWeight_.resize(static_cast<size_t>(nSpan) * 8);
                    int64_t f = sfSpan;
                    for (int i = 0; i < nSpan; ++i, f += dsf) {
                        int xi = static_cast<int>(f >> 16);
                        uint16_t fx = static_cast<uint16_t>((f >> 8) & 0xFF);
                        if (xi < 0) {
                            xi = 0;
                            fx = 0;
                        } else if (xi >= W - 1) {
                            xi = W - 1;
                            fx = 0;
                        }
                        colIndex_[static_cast<size_t>(i)] = xi;
                        uint16_t* w = &colWeight_[static_cast<size_t>(i) * 8];
                        for (int c = 0; c < 4; ++c) {
                            w[c] = static_cast<uint16_t>(256 - fx);
                            w[c + 4] = fx;
                        }
                    }
                    if (kWide) {
                        // Blocks of eight: slot j holds pixel j's weights, then pixel j + 4's (one wide
                        // load).
                        colWeightWide_.assign(static_cast<size_t>((nSpan + 7) / 8) * 64, 0);
                        for (int i = 0; i < nSpan; ++i) {
                            int b = i / 8, k = i % 8, slot = k % 4, half = k / 4;
                            std::memcpy(&colWeightWide_[static_cast<size_t>((b * 4 + slot) * 16 + half * 8)],
                                        &colWeight_[static_cast<size_t>(i) * 8], 16);
                        }
                    }
                }
                const int* idx = colIndex_.data() + skip;
                const uint16_t* wts = colWeight_.data() + 8 * skip;
                if (kWide && s->white && mask == 0xFFFFFFFFu && q.blend == BlendFunc::premultiplied() &&
                    !gReferenceBlending) {
                    // Mixed and blended in one pass, the partial last block included (the tables are padded).
                    kernels::lerpColumnsOverAvx2(rows, idx, colWeightWide_.data() + (skip / 8) * 64, dst, n);
                    return;
                }
                lerpColumns(rows, idx, wts, buf, n);
            }
        } else if (toPiece(sf, tf, dsf, dtf), s->extents && !trimToDrawnBox(s, sf, tf, dsf, dtf, n, dst)) {
            return;
        } else if (kWide && fitsInt32(sf, dsf, n) && fitsInt32(tf, dtf, n) && W < 32768 && H < 32768 &&
                   static_cast<int64_t>(W) * H < (1ll << 30)) {
            auto sample = kWide512 ? kernels::bilinearAvx512 : kernels::bilinearAvx2;
            const int32_t s32 = static_cast<int32_t>(sf), t32 = static_cast<int32_t>(tf),
                          ds32 = static_cast<int32_t>(dsf), dt32 = static_cast<int32_t>(dtf);
            if (mask == 0xFFFFFFFFu && !gReferenceBlending) {
                // Sampled, tinted and blended in one pass where the kernel has the blend.
                const BlendKind kind = classify(q.blend);
                const kernels::SpanOp op = kind == BlendKind::Over         ? kernels::SpanOp::Over
                                           : kind == BlendKind::AlphaBlend ? kernels::SpanOp::AlphaBlend
                                           : kind == BlendKind::AlphaAdd   ? kernels::SpanOp::AlphaAdd
                                                                           : kernels::SpanOp::Store;
                const bool fused = op != kernels::SpanOp::Store || kind == BlendKind::Copy;
                if (fused && W >= 2 && H >= 2) {
                    // Queued: the rows of a turned quad go through the kernel together (every row of the
                    // polygon has the same steps and texture).
                    PendingRows& p = *pending_;
                    if (p.count && (p.op != op || p.color != s->color || p.texels != texels ||
                                    p.dsf != ds32 || p.dtf != dt32))
                        flushRows();
                    p.op = op;
                    p.color = s->color;
                    p.texels = texels;
                    p.width = W;
                    p.height = H;
                    p.dsf = ds32;
                    p.dtf = dt32;
                    p.rows[p.count++] = {dst, s32, t32, n};
                    if (p.count == kernels::kMaxSpanRows) flushRows();
                    return;
                }
                if (fused && sample(op, s->color, texels, W, H, s32, t32, ds32, dt32, dst, n) == n) return;
            }
            sample(kernels::SpanOp::Store, 0xFFFFFFFFu, texels, W, H, s32, t32, ds32, dt32, buf, n);
        } else {
            for (int i = 0; i < n; ++i) {
                int xi = static_cast<int>(sf >> 16), yi = static_cast<int>(tf >> 16);
                uint32_t fx = static_cast<uint32_t>((sf >> 8) & 0xFF);
                uint32_t fy = static_cast<uint32_t>((tf >> 8) & 0xFF);
                sf += dsf;
                tf += dtf;
                if (static_cast<unsigned>(xi) < static_cast<unsigned>(W - 1) &&
                    static_cast<unsigned>(yi) < static_cast<unsigned>(H - 1)) {
                    // Inside: all four texels exist, no clamping.
                    const uint8_t* ra = texels + yi * rowBytes + xi * 4;
                    buf[i] = bilerp(load32(ra), load32(ra + 4), load32(ra + rowBytes),
                                    load32(ra + rowBytes + 4), fx, fy);
                    continue;
                }
                int xa = clampi(xi, 0, W - 1), xb = clampi(xi + 1, 0, W - 1);
                int ya = clampi(yi, 0, H - 1), yb = clampi(yi + 1, 0, H - 1);
                const uint8_t* ra = texels + ya * rowBytes;
                const uint8_t* rb = texels + yb * rowBytes;
                buf[i] = bilerp(load32(ra + xa * 4), load32(ra + xb * 4), load32(rb + xa * 4),
                                load32(rb + xb * 4), fx, fy);
            }
        }
    }
    if (!s->white) modulateSpan(buf, n, s->color);
    blendSpan(dst, src, 0, n, q.blend, mask);
}

}  // namespace cf
