// AVX2 versions of the hot pixel kernels (this file alone is compiled for AVX2; nothing here runs unless
// haveAvx2() said yes). Results are bit-identical to the SSE2 and scalar paths.
#include "runtime/render/CpuKernels.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(CF_RENDER_PORTABLE)
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>

namespace cf::kernels {

bool haveAvx2() {
    // CAMPFIRE_NO_AVX2 in the environment forces the narrow paths (tests run both).
    static const bool yes = __builtin_cpu_supports("avx2") && !std::getenv("CAMPFIRE_NO_AVX2");
    return yes;
}

namespace {
inline __m256i div255(__m256i t) {
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

inline __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c128 = _mm256_set1_epi16(128);
    // 255 - alpha per pixel, spread over its four 16-bit channel lanes straight from the bytes (-1 picks 0).
    const __m256i invLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3,
                                           -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i invHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11,
                                           -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    __m256i inv = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
    __m256i alo = _mm256_shuffle_epi8(inv, invLo), ahi = _mm256_shuffle_epi8(inv, invHi);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    dlo = div255(_mm256_add_epi16(_mm256_mullo_epi16(dlo, alo), c128));
    dhi = div255(_mm256_add_epi16(_mm256_mullo_epi16(dhi, ahi), c128));
    return _mm256_adds_epu8(_mm256_packus_epi16(dlo, dhi), s);
}
}  // namespace

int overSpanAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    auto put = [&](__m256i s, int i) {
        // testc: every alpha bit set (all eight opaque); testz: all eight clear.
        if (_mm256_testc_si256(s, alphaMask)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            return;
        }
        if (_mm256_testz_si256(s, s)) return;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), over8(s, d));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
        put(s0, i);
        put(s1, i + 8);
    }
    for (; i + 8 <= n; i += 8) put(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), i);
    return i;
}

namespace {
const __m256i kAlphaIdx = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                           6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);

/// s * sa / 255 per channel (the alpha channel too), and d * (255 - sa) / 255 when `withDst`.
template <bool Add>
inline __m256i alphaBlend8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i c128 = _mm256_set1_epi16(128);
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i alo = _mm256_shuffle_epi8(slo, kAlphaIdx), ahi = _mm256_shuffle_epi8(shi, kAlphaIdx);
    slo = div255(_mm256_add_epi16(_mm256_mullo_epi16(slo, alo), c128));
    shi = div255(_mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), c128));
    __m256i sm = _mm256_packus_epi16(slo, shi);
    if (Add) return _mm256_adds_epu8(sm, d);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    dlo = div255(_mm256_add_epi16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo)), c128));
    dhi = div255(_mm256_add_epi16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi)), c128));
    return _mm256_adds_epu8(sm, _mm256_packus_epi16(dlo, dhi));
}

template <bool Add>
int alphaSpan(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alphaMask)) continue;  // every source alpha 0: the target stays
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), alphaBlend8<Add>(s, d));
    }
    return i;
}
}  // namespace

int alphaBlendSpanAvx2(uint32_t* dst, const uint32_t* src, int n) {
    return alphaSpan<false>(dst, src, n);
}
int alphaAddSpanAvx2(uint32_t* dst, const uint32_t* src, int n) {
    return alphaSpan<true>(dst, src, n);
}

int overSolidAvx2(uint32_t* dst, uint32_t color, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = _mm256_set1_epi32(static_cast<int>(color));
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - (color >> 24)));
    const __m256i c128 = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), c128));
        __m256i hi = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), c128));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s));
    }
    return i;
}

int modulateAvx2(uint32_t* p, int n, uint32_t color) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero);
    const __m256i c128 = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), c), c128));
        __m256i hi = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), c), c128));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

int lerpRowsAvx2(const uint8_t* r0, const uint8_t* r1, uint32_t fy, uint32_t* out, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w1 = _mm256_set1_epi16(static_cast<short>(fy));
    const __m256i c128 = _mm256_set1_epi16(128);
    // a * (256 - fy) + b * fy + 128 == (a << 8) + (b - a) * fy + 128. The sum is at most 65408, so working
    // modulo 2^16 (wrapping 16-bit lanes, a negative b - a included) still gives it exactly, with one
    // multiply where the plain form needs two.
    auto mix = [&](__m256i a, __m256i b) {
        __m256i lo = _mm256_unpacklo_epi8(a, zero), hi = _mm256_unpackhi_epi8(a, zero);
        lo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(lo, 8),
                             _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(b, zero), lo), w1)),
            c128);
        hi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(hi, 8),
                             _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(b, zero), hi), w1)),
            c128);
        return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + i * 4));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mix(a, b));
    }
    if (i < n) {
        // The last few texels: masked loads never touch memory past the rows; the store is masked too.
        const __m256i live =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(r0 + i * 4), live);
        __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(r1 + i * 4), live);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), live, mix(a, b));
    }
    return n;
}

namespace {
/// Eight horizontally mixed pixels i..i+7 (lane 0 does i..i+3, lane 1 i+4..i+7, so packs come out in order).
inline __m256i columns8(const uint32_t* rows, const int* idx, const uint16_t* w, int i) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c128 = _mm256_set1_epi16(128);
    auto pairOf = [&](int k) {
        __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + idx[k]));
        __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + idx[k + 4]));
        __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        __m256i wk = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * k))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * (k + 4))), 1);
        return _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), wk);
    };
    __m256i a = pairOf(i), b = pairOf(i + 1), c = pairOf(i + 2), d = pairOf(i + 3);
    __m256i ab = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
    __m256i cd = _mm256_add_epi16(_mm256_unpacklo_epi64(c, d), _mm256_unpackhi_epi64(c, d));
    ab = _mm256_srli_epi16(_mm256_add_epi16(ab, c128), 8);
    cd = _mm256_srli_epi16(_mm256_add_epi16(cd, c128), 8);
    return _mm256_packus_epi16(ab, cd);
}
}  // namespace

int lerpColumnsAvx2(const uint32_t* rows, const int* idx, const uint16_t* w, uint32_t* out, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), columns8(rows, idx, w, i));
    return i;
}

namespace {
/// As columns8, with the weights of the block already side by side.
inline __m256i columns8Wide(const uint32_t* rows, const int* idx, const uint16_t* w, int i) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c128 = _mm256_set1_epi16(128);
    auto pairOf = [&](int j) {
        __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + idx[i + j]));
        __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + idx[i + j + 4]));
        __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        __m256i wk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + (i / 8 * 4 + j) * 16));
        return _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), wk);
    };
    __m256i a = pairOf(0), b = pairOf(1), c = pairOf(2), d = pairOf(3);
    __m256i ab = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
    __m256i cd = _mm256_add_epi16(_mm256_unpacklo_epi64(c, d), _mm256_unpackhi_epi64(c, d));
    ab = _mm256_srli_epi16(_mm256_add_epi16(ab, c128), 8);
    cd = _mm256_srli_epi16(_mm256_add_epi16(cd, c128), 8);
    return _mm256_packus_epi16(ab, cd);
}
}  // namespace

int lerpColumnsOverAvx2(const uint32_t* rows, const int* idx, const uint16_t* w, uint32_t* dst, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    auto put = [&](__m256i s, int i) {
        __m256i a = _mm256_and_si256(s, alphaMask);
        if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask))) == 0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            return;
        }
        if (_mm256_testz_si256(s, s)) return;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), over8(s, d));
    };
    int i = 0;
    // Two blocks are mixed before either is blended: their load-multiply chains overlap, and a mispredicted
    // opaque/clear branch no longer stalls the next block's fetches.
    for (; i + 16 <= n; i += 16) {
        __m256i s0 = columns8Wide(rows, idx, w, i), s1 = columns8Wide(rows, idx, w, i + 8);
        put(s0, i);
        put(s1, i + 8);
    }
    for (; i + 8 <= n; i += 8) put(columns8Wide(rows, idx, w, i), i);
    if (i < n) {
        // The last partial block goes through the same lanes (the tables are padded to whole blocks), with
        // the target read and written only where pixels exist: the same values as the narrow tail gives,
        // without a second kernel per row.
        const __m256i live =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i s = columns8Wide(rows, idx, w, i);
        if (!_mm256_testz_si256(s, live)) {
            __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), live);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), live, over8(s, d));
        }
    }
    return n;
}

namespace {
inline uint32_t bilerpScalar(const uint8_t* texels, int W, int H, int32_t sf, int32_t tf) {
    int xi = sf >> 16, yi = tf >> 16;
    uint32_t fx = static_cast<uint32_t>(sf >> 8) & 0xFF, fy = static_cast<uint32_t>(tf >> 8) & 0xFF;
    auto clampTo = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    int xa = clampTo(xi, W - 1), xb = clampTo(xi + 1, W - 1), ya = clampTo(yi, H - 1),
        yb = clampTo(yi + 1, H - 1);
    const size_t rb = static_cast<size_t>(W) * 4;
    const uint8_t* r0 = texels + ya * rb;
    const uint8_t* r1 = texels + yb * rb;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t t = (r0[xa * 4 + c] * (256 - fx) + r0[xb * 4 + c] * fx + 128) >> 8;
        uint32_t b = (r1[xa * 4 + c] * (256 - fx) + r1[xb * 4 + c] * fx + 128) >> 8;
        out |= ((t * (256 - fy) + b * fy + 128) >> 8) << (8 * c);
    }
    return out;
}

/// Two-tap mix of 16-bit channels: (a * (256 - w) + b * w + 128) >> 8.
inline __m256i mix16(__m256i a, __m256i b, __m256i w) {
    const __m256i c256 = _mm256_set1_epi16(256);
    const __m256i c128 = _mm256_set1_epi16(128);
    __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(c256, w)), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(v, c128), 8);
}
}  // namespace

namespace {
/// Eight bilinear samples at s, t (16.16, per lane). Edge texels clamp: a lane left of the first column
/// reads column 0 with weight 0 on its right neighbour, a lane at or past the last reads the last pair
/// with weight 256 on the right one; the same for rows. That gives what clamping both texels gives
/// (bilerpScalar), with every pair one 64-bit load inside the texture.
template <bool Clamp>
__attribute__((always_inline)) inline __m256i bilinear8(const int* base, int W, __m256i s, __m256i t,
                                                        __m256i wMax, __m256i hMax) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ff = _mm256_set1_epi32(0xFF);
    const __m256i c256 = _mm256_set1_epi32(256);
    __m256i xi = _mm256_srai_epi32(s, 16), yi = _mm256_srai_epi32(t, 16);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(s, 8), ff);
    __m256i fy = _mm256_and_si256(_mm256_srli_epi32(t, 8), ff);
    if (Clamp) {
        fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, xi), fx);
        fy = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, yi), fy);
        fx = _mm256_blendv_epi8(fx, c256, _mm256_cmpgt_epi32(xi, wMax));
        fy = _mm256_blendv_epi8(fy, c256, _mm256_cmpgt_epi32(yi, hMax));
        xi = _mm256_min_epi32(_mm256_max_epi32(xi, zero), wMax);
        yi = _mm256_min_epi32(_mm256_max_epi32(yi, zero), hMax);
    } else {
        (void)c256;
        (void)wMax;
        (void)hMax;
    }
    alignas(32) int off[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(off),
                       _mm256_add_epi32(_mm256_mullo_epi32(yi, _mm256_set1_epi32(W)), xi));
    // Each texel pair (left, right) is one 64-bit load; pairs are then split into left and right vectors
    // (gathers are slow on some processors).
    auto pairs = [&](const int* row, int a, int b, int c, int d) {
        __m128 lo =
            _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + off[a]))),
                         reinterpret_cast<const __m64*>(row + off[b]));
        __m128 hi =
            _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + off[c]))),
                         reinterpret_cast<const __m64*>(row + off[d]));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    };
    __m256 t01 = pairs(base, 0, 1, 4, 5), t23 = pairs(base, 2, 3, 6, 7);
    __m256 b01 = pairs(base + W, 0, 1, 4, 5), b23 = pairs(base + W, 2, 3, 6, 7);
    __m256i c00 = _mm256_castps_si256(_mm256_shuffle_ps(t01, t23, _MM_SHUFFLE(2, 0, 2, 0)));
    __m256i c10 = _mm256_castps_si256(_mm256_shuffle_ps(t01, t23, _MM_SHUFFLE(3, 1, 3, 1)));
    __m256i c01 = _mm256_castps_si256(_mm256_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0)));
    __m256i c11 = _mm256_castps_si256(_mm256_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1)));
    fx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    fy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    // Pixels 0,1 (and 4,5) of each lane in the low halves, 2,3 (6,7) in the high ones.
    __m256i fxl = _mm256_unpacklo_epi32(fx, fx), fxh = _mm256_unpackhi_epi32(fx, fx);
    __m256i fyl = _mm256_unpacklo_epi32(fy, fy), fyh = _mm256_unpackhi_epi32(fy, fy);
    __m256i lo = mix16(mix16(_mm256_unpacklo_epi8(c00, zero), _mm256_unpacklo_epi8(c10, zero), fxl),
                       mix16(_mm256_unpacklo_epi8(c01, zero), _mm256_unpacklo_epi8(c11, zero), fxl), fyl);
    __m256i hi = mix16(mix16(_mm256_unpackhi_epi8(c00, zero), _mm256_unpackhi_epi8(c10, zero), fxh),
                       mix16(_mm256_unpackhi_epi8(c01, zero), _mm256_unpackhi_epi8(c11, zero), fxh), fyh);
    return _mm256_packus_epi16(lo, hi);
}

/// Narrows [a, b) to the pixels i of a span whose sample f + i * df (16.16) has both texels of its pair
/// inside 0..size-1: 0 <= (f + i * df) >> 16 <= size - 2.
inline void interior(int64_t f, int64_t df, int size, int n, int& a, int& b) {
    const int64_t lo = 0, hi = static_cast<int64_t>(size - 1) << 16;  // inside: lo <= v < hi
    auto ceilDiv = [](int64_t x, int64_t y) { return x / y + ((x % y != 0) && ((x < 0) == (y < 0))); };
    int64_t from = 0, to = n;
    if (df == 0) {
        if (f < lo || f >= hi) to = 0;
    } else if (df > 0) {
        from = std::max<int64_t>(from, ceilDiv(lo - f, df));  // f + i df >= lo
        to = std::min<int64_t>(to, ceilDiv(hi - f, df));      // f + i df < hi
    } else {
        from = std::max<int64_t>(from, ceilDiv(f - hi + 1, -df));  // f + i df <= hi - 1
        to = std::min<int64_t>(to, (f - lo) / -df + 1);            // f + i df >= lo
    }
    a = static_cast<int>(std::max<int64_t>(a, from));
    b = static_cast<int>(std::min<int64_t>(b, to));
    if (b < a) b = a;
}

/// Channel-wise p * c / 255 (c: the colour's channels as 16-bit lanes, twice per 128-bit lane).
inline __m256i modulate8(__m256i p, __m256i c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c128 = _mm256_set1_epi16(128);
    __m256i lo = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), c), c128));
    __m256i hi = div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), c), c128));
    return _mm256_packus_epi16(lo, hi);
}

template <SpanOp Op, bool Tint>
int bilinearRows(uint32_t color, const uint8_t* texels, int W, int H, int32_t dsf, int32_t dtf,
                 const SpanRow* rows, int count) {
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i wMax = _mm256_set1_epi32(W - 2), hMax = _mm256_set1_epi32(H - 2);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tint =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), _mm256_setzero_si256());
    const __m256i sStep = _mm256_mullo_epi32(step, _mm256_set1_epi32(dsf));
    const __m256i tStep = _mm256_mullo_epi32(step, _mm256_set1_epi32(dtf));
    const int* base = reinterpret_cast<const int*>(texels);
    // The blend of eight samples onto eight target pixels (all of them there).
    auto blend = [&](__m256i px, __m256i d) {
        if (Op == SpanOp::Over) return over8(px, d);
        return alphaBlend8<Op == SpanOp::AlphaAdd>(px, d);
    };
    auto put = [&](__m256i px, uint32_t* out) {
        if (Tint) px = modulate8(px, tint);
        __m256i* at = reinterpret_cast<__m256i*>(out);
        if (Op == SpanOp::Store) {
            _mm256_storeu_si256(at, px);
        } else if (Op == SpanOp::Over) {
            // Opaque groups are copies, clear ones leave the target.
            if (_mm256_testc_si256(px, alphaMask))
                _mm256_storeu_si256(at, px);
            else if (!_mm256_testz_si256(px, px))
                _mm256_storeu_si256(at, over8(px, _mm256_loadu_si256(at)));
        } else if (!_mm256_testz_si256(px, alphaMask)) {
            _mm256_storeu_si256(at, blend(px, _mm256_loadu_si256(at)));
        }
    };
    // Per row, the pixels whose four texels all lie inside the texture need no clamping: [inA, inB).
    int inA[kMaxSpanRows], inB[kMaxSpanRows], longest = 0;
    for (int r = 0; r < count; ++r) {
        const SpanRow& row = rows[r];
        int a = 0, b = row.n;
        interior(row.sf, dsf, W, row.n, a, b);
        interior(row.tf, dtf, H, row.n, a, b);
        inA[r] = std::min(a, row.n);
        inB[r] = std::min(std::max(b, inA[r]), row.n);
        longest = std::max(longest, row.n);
    }
    // The last few pixels of a row through the same lanes, the target touched only where they are.
    auto tail = [&](const SpanRow& row, int i, __m256i s, __m256i t) {
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(row.n - i), step);
        uint32_t* at = row.dst + i;
        __m256i px = bilinear8<true>(base, W, s, t, wMax, hMax);
        if (Tint) px = modulate8(px, tint);
        if (Op != SpanOp::Store)
            px = blend(px, _mm256_maskload_epi32(reinterpret_cast<const int*>(at), live));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(at), live, px);
    };
    if (std::abs(static_cast<int64_t>(dtf)) <= std::abs(static_cast<int64_t>(dsf))) {
        // Along the texture's rows: a row at a time keeps its texels in the cache by itself.
        const __m256i ds8 = _mm256_set1_epi32(8 * dsf), dt8 = _mm256_set1_epi32(8 * dtf);
        for (int r = 0; r < count; ++r) {
            const SpanRow& row = rows[r];
            __m256i s = _mm256_add_epi32(_mm256_set1_epi32(row.sf), sStep);
            __m256i t = _mm256_add_epi32(_mm256_set1_epi32(row.tf), tStep);
            int i = 0;
            for (; i + 8 <= row.n && i < inA[r]; i += 8) {
                put(bilinear8<true>(base, W, s, t, wMax, hMax), row.dst + i);
                s = _mm256_add_epi32(s, ds8);
                t = _mm256_add_epi32(t, dt8);
            }
            for (; i + 8 <= inB[r]; i += 8) {
                put(bilinear8<false>(base, W, s, t, wMax, hMax), row.dst + i);
                s = _mm256_add_epi32(s, ds8);
                t = _mm256_add_epi32(t, dt8);
            }
            for (; i + 8 <= row.n; i += 8) {
                put(bilinear8<true>(base, W, s, t, wMax, hMax), row.dst + i);
                s = _mm256_add_epi32(s, ds8);
                t = _mm256_add_epi32(t, dt8);
            }
            if (i < row.n) tail(row, i, s, t);
        }
        return count;
    }
    // Across them: sixteen pixels of every row, then the next sixteen, so that the texels under a few rows'
    // blocks stay in the first-level cache (a whole row would push them out, its texels all in a few sets).
    for (int i0 = 0; i0 < longest; i0 += 16)
        for (int r = 0; r < count; ++r) {
            const SpanRow& row = rows[r];
            for (int i = i0; i < i0 + 16 && i < row.n; i += 8) {
                const __m256i s = _mm256_add_epi32(_mm256_set1_epi32(row.sf + i * dsf), sStep);
                const __m256i t = _mm256_add_epi32(_mm256_set1_epi32(row.tf + i * dtf), tStep);
                uint32_t* at = row.dst + i;
                if (i + 8 <= row.n) {
                    if (i >= inA[r] && i + 8 <= inB[r])
                        put(bilinear8<false>(base, W, s, t, wMax, hMax), at);
                    else
                        put(bilinear8<true>(base, W, s, t, wMax, hMax), at);
                    continue;
                }
                tail(row, i, s, t);
            }
        }
    return count;
}

template <SpanOp Op>
int bilinearOp(uint32_t color, const uint8_t* texels, int W, int H, int32_t dsf, int32_t dtf,
               const SpanRow* rows, int count) {
    if (color == 0xFFFFFFFFu) return bilinearRows<Op, false>(color, texels, W, H, dsf, dtf, rows, count);
    return bilinearRows<Op, true>(color, texels, W, H, dsf, dtf, rows, count);
}
}  // namespace

int bilinearRowsAvx2(SpanOp op, uint32_t color, const uint8_t* texels, int W, int H, int32_t dsf, int32_t dtf,
                     const SpanRow* rows, int count) {
    // No pairs to load in a texture one texel wide or high: the caller samples such rows one by one.
    if (W < 2 || H < 2 || count <= 0 || count > kMaxSpanRows) return 0;
    switch (op) {
        case SpanOp::Store:
            return bilinearOp<SpanOp::Store>(color, texels, W, H, dsf, dtf, rows, count);
        case SpanOp::Over:
            return bilinearOp<SpanOp::Over>(color, texels, W, H, dsf, dtf, rows, count);
        case SpanOp::AlphaBlend:
            return bilinearOp<SpanOp::AlphaBlend>(color, texels, W, H, dsf, dtf, rows, count);
        case SpanOp::AlphaAdd:
            return bilinearOp<SpanOp::AlphaAdd>(color, texels, W, H, dsf, dtf, rows, count);
    }
    return 0;
}

int bilinearAvx2(SpanOp op, uint32_t color, const uint8_t* texels, int W, int H, int32_t sf, int32_t tf,
                 int32_t dsf, int32_t dtf, uint32_t* dst, int n) {
    if (W < 2 || H < 2) {
        // No pair to load: the plain clamped sampler, untinted (the caller tints and blends).
        if (op != SpanOp::Store || color != 0xFFFFFFFFu) return 0;
        for (int i = 0; i < n; ++i) dst[i] = bilerpScalar(texels, W, H, sf + i * dsf, tf + i * dtf);
        return n;
    }
    const SpanRow row{dst, sf, tf, n};
    return bilinearRowsAvx2(op, color, texels, W, H, dsf, dtf, &row, 1) == 1 ? n : 0;
}

int eraseSpanAvx2(uint32_t* dst, const uint32_t* src, int n, uint32_t mask) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c128 = _mm256_set1_epi16(128);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(mask));
    // 255 - alpha per pixel, spread over its four 16-bit channel lanes (as over8).
    const __m256i invLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3,
                                           -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i invHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11,
                                           -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alphaMask)) continue;  // alpha 0 everywhere: nothing erased
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i inv = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(inv, invLo));
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(inv, invHi));
        __m256i r =
            _mm256_packus_epi16(div255(_mm256_add_epi16(lo, c128)), div255(_mm256_add_epi16(hi, c128)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(d, r, keep));
    }
    return i;
}

}  // namespace cf::kernels

#else

namespace cf::kernels {
bool haveAvx2() {
    return false;
}
int overSpanAvx2(uint32_t*, const uint32_t*, int) {
    return 0;
}
int overSolidAvx2(uint32_t*, uint32_t, int) {
    return 0;
}
int alphaBlendSpanAvx2(uint32_t*, const uint32_t*, int) {
    return 0;
}
int alphaAddSpanAvx2(uint32_t*, const uint32_t*, int) {
    return 0;
}
int modulateAvx2(uint32_t*, int, uint32_t) {
    return 0;
}
int lerpRowsAvx2(const uint8_t*, const uint8_t*, uint32_t, uint32_t*, int) {
    return 0;
}
int lerpColumnsAvx2(const uint32_t*, const int*, const uint16_t*, uint32_t*, int) {
    return 0;
}
int lerpColumnsOverAvx2(const uint32_t*, const int*, const uint16_t*, uint32_t*, int) {
    return 0;
}
int bilinearAvx2(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t, uint32_t*,
                 int) {
    return 0;
}
int bilinearRowsAvx2(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, const SpanRow*, int) {
    return 0;
}
int eraseSpanAvx2(uint32_t*, const uint32_t*, int, uint32_t) {
    return 0;
}
}  // namespace cf::kernels

#endif
