// AVX-512 (F, BW, VL, VBMI) version of the general bilinear span kernel: sixteen pixels a round, results
// bit-identical to the AVX2 one. This file alone is compiled for those extensions; nothing here runs
// unless haveAvx512() said yes.
#include "runtime/render/CpuKernels.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(CF_RENDER_PORTABLE)
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 headers start some intrinsics from an "undefined" register and then warn about it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>

namespace cf::kernels {

bool haveAvx512() {
    // CAMPFIRE_NO_AVX512 in the environment keeps the AVX2 kernels (tests run both).
    static const bool yes = haveAvx2() && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512vbmi") && !std::getenv("CAMPFIRE_NO_AVX512");
    return yes;
}

namespace {

/// Byte and word index tables of the kernel.
struct Tables {
    // A zmm of eight texel pairs (left, right) to the left (right) texels' channels as 16-bit words, pixel
    // by pixel (odd bytes are zeroed by the mask).
    alignas(64) uint8_t left[64];
    alignas(64) uint8_t right[64];
    // The low bytes of two zmm of words, in order.
    alignas(64) uint8_t narrow[64];
    // A pixel's 32-bit weight lane to its four channel words: pixels 0-7, then 8-15.
    alignas(64) uint16_t spread[2][32];
};

constexpr Tables makeTables() {
    Tables t{};
    for (int w = 0; w < 32; ++w) {
        t.left[2 * w] = static_cast<uint8_t>(8 * (w / 4) + w % 4);
        t.right[2 * w] = static_cast<uint8_t>(8 * (w / 4) + 4 + w % 4);
        t.left[2 * w + 1] = t.right[2 * w + 1] = 0;
        t.spread[0][w] = static_cast<uint16_t>(2 * (w / 4));
        t.spread[1][w] = static_cast<uint16_t>(2 * (8 + w / 4));
    }
    for (int k = 0; k < 64; ++k) t.narrow[k] = static_cast<uint8_t>(k < 32 ? 2 * k : 64 + 2 * (k - 32));
    return t;
}
constexpr Tables kTables = makeTables();

inline __m512i load(const void* p) {
    return _mm512_load_si512(p);
}

inline __m512i div255(__m512i t) {
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

inline __m512i lanes(__m128i v) {
    return _mm512_broadcast_i32x4(v);
}

/// Premultiplied source-over, sixteen pixels (as over8 in the AVX2 kernels).
inline __m512i over16(__m512i s, __m512i d) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i c128 = _mm512_set1_epi16(128);
    const __m512i invLo = lanes(_mm_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
    const __m512i invHi =
        lanes(_mm_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
    __m512i inv = _mm512_xor_si512(s, _mm512_set1_epi32(-1));
    __m512i alo = _mm512_shuffle_epi8(inv, invLo), ahi = _mm512_shuffle_epi8(inv, invHi);
    __m512i dlo = _mm512_unpacklo_epi8(d, zero), dhi = _mm512_unpackhi_epi8(d, zero);
    dlo = div255(_mm512_add_epi16(_mm512_mullo_epi16(dlo, alo), c128));
    dhi = div255(_mm512_add_epi16(_mm512_mullo_epi16(dhi, ahi), c128));
    return _mm512_adds_epu8(_mm512_packus_epi16(dlo, dhi), s);
}

/// The straight-alpha blends, sixteen pixels (as alphaBlend8).
template <bool Add>
inline __m512i alphaBlend16(__m512i s, __m512i d) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i c255 = _mm512_set1_epi16(255);
    const __m512i c128 = _mm512_set1_epi16(128);
    const __m512i alphaIdx = lanes(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    __m512i slo = _mm512_unpacklo_epi8(s, zero), shi = _mm512_unpackhi_epi8(s, zero);
    __m512i alo = _mm512_shuffle_epi8(slo, alphaIdx), ahi = _mm512_shuffle_epi8(shi, alphaIdx);
    slo = div255(_mm512_add_epi16(_mm512_mullo_epi16(slo, alo), c128));
    shi = div255(_mm512_add_epi16(_mm512_mullo_epi16(shi, ahi), c128));
    __m512i sm = _mm512_packus_epi16(slo, shi);
    if (Add) return _mm512_adds_epu8(sm, d);
    __m512i dlo = _mm512_unpacklo_epi8(d, zero), dhi = _mm512_unpackhi_epi8(d, zero);
    dlo = div255(_mm512_add_epi16(_mm512_mullo_epi16(dlo, _mm512_sub_epi16(c255, alo)), c128));
    dhi = div255(_mm512_add_epi16(_mm512_mullo_epi16(dhi, _mm512_sub_epi16(c255, ahi)), c128));
    return _mm512_adds_epu8(sm, _mm512_packus_epi16(dlo, dhi));
}

/// Channel-wise p * c / 255 (c: the colour's channels as words, twice per 128-bit lane).
inline __m512i modulate16(__m512i p, __m512i c) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i c128 = _mm512_set1_epi16(128);
    __m512i lo = div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), c), c128));
    __m512i hi = div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), c), c128));
    return _mm512_packus_epi16(lo, hi);
}

/// (a * (256 - w) + b * w + 128) >> 8 per word.
inline __m512i mix16(__m512i a, __m512i b, __m512i w) {
    const __m512i c256 = _mm512_set1_epi16(256);
    const __m512i c128 = _mm512_set1_epi16(128);
    __m512i v = _mm512_add_epi16(_mm512_mullo_epi16(a, _mm512_sub_epi16(c256, w)), _mm512_mullo_epi16(b, w));
    return _mm512_srli_epi16(_mm512_add_epi16(v, c128), 8);
}

/// The texel pairs (left, right) of eight pixels in the rows at top and bottom, one 64-bit load each, at
/// the offsets in o. The offsets leave the vector two at a time (fewer moves than one by one).
inline void pairs8(const int* top, const int* bottom, __m256i o, __m512i& t, __m512i& b) {
    const __m128i lo = _mm256_castsi256_si128(o), hi = _mm256_extracti128_si256(o, 1);
    const uint64_t q[4] = {
        static_cast<uint64_t>(_mm_cvtsi128_si64(lo)), static_cast<uint64_t>(_mm_extract_epi64(lo, 1)),
        static_cast<uint64_t>(_mm_cvtsi128_si64(hi)), static_cast<uint64_t>(_mm_extract_epi64(hi, 1))};
    // Offsets are never negative (clamped or inside): each half of a word is one.
    auto two = [](const int* row, uint64_t w) {
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<uint32_t>(w)));
        return _mm_castps_si128(
            _mm_loadh_pi(_mm_castsi128_ps(v), reinterpret_cast<const __m64*>(row + (w >> 32))));
    };
    t = _mm512_castsi128_si512(two(top, q[0]));
    b = _mm512_castsi128_si512(two(bottom, q[0]));
    t = _mm512_inserti32x4(t, two(top, q[1]), 1);
    b = _mm512_inserti32x4(b, two(bottom, q[1]), 1);
    t = _mm512_inserti32x4(t, two(top, q[2]), 2);
    b = _mm512_inserti32x4(b, two(bottom, q[2]), 2);
    t = _mm512_inserti32x4(t, two(top, q[3]), 3);
    b = _mm512_inserti32x4(b, two(bottom, q[3]), 3);
}

/// The channels of eight pixels (as words) from their top and bottom texel pairs and weights.
inline __m512i mix8(__m512i top, __m512i bottom, __m512i fx, __m512i fy) {
    const __mmask64 even = 0x5555555555555555ull;
    const __m512i left = load(kTables.left), right = load(kTables.right);
    __m512i t = mix16(_mm512_maskz_permutexvar_epi8(even, left, top),
                      _mm512_maskz_permutexvar_epi8(even, right, top), fx);
    __m512i b = mix16(_mm512_maskz_permutexvar_epi8(even, left, bottom),
                      _mm512_maskz_permutexvar_epi8(even, right, bottom), fx);
    return mix16(t, b, fy);
}

/// Sixteen bilinear samples at s, t (16.16 per lane), edge texels clamped as bilinear8 in the AVX2
/// kernels clamps them.
template <bool Clamp>
__attribute__((always_inline)) inline __m512i bilinear16(const int* base, int W, __m512i s, __m512i t,
                                                         __m512i wMax, __m512i hMax) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i ff = _mm512_set1_epi32(0xFF);
    __m512i xi = _mm512_srai_epi32(s, 16), yi = _mm512_srai_epi32(t, 16);
    __m512i fx = _mm512_and_si512(_mm512_srli_epi32(s, 8), ff);
    __m512i fy = _mm512_and_si512(_mm512_srli_epi32(t, 8), ff);
    if (Clamp) {
        const __m512i c256 = _mm512_set1_epi32(256);
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmplt_epi32_mask(xi, zero), zero);
        fy = _mm512_mask_mov_epi32(fy, _mm512_cmplt_epi32_mask(yi, zero), zero);
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmpgt_epi32_mask(xi, wMax), c256);
        fy = _mm512_mask_mov_epi32(fy, _mm512_cmpgt_epi32_mask(yi, hMax), c256);
        xi = _mm512_min_epi32(_mm512_max_epi32(xi, zero), wMax);
        yi = _mm512_min_epi32(_mm512_max_epi32(yi, zero), hMax);
    } else {
        (void)wMax;
        (void)hMax;
    }
    const __m512i off = _mm512_add_epi32(_mm512_mullo_epi32(yi, _mm512_set1_epi32(W)), xi);
    const __m512i spread0 = load(kTables.spread[0]), spread1 = load(kTables.spread[1]);
    __m512i t0, b0, t1, b1;
    pairs8(base, base + W, _mm512_castsi512_si256(off), t0, b0);
    pairs8(base, base + W, _mm512_extracti64x4_epi64(off, 1), t1, b1);
    __m512i lo = mix8(t0, b0, _mm512_permutexvar_epi16(spread0, fx), _mm512_permutexvar_epi16(spread0, fy));
    __m512i hi = mix8(t1, b1, _mm512_permutexvar_epi16(spread1, fx), _mm512_permutexvar_epi16(spread1, fy));
    return _mm512_permutex2var_epi8(lo, load(kTables.narrow), hi);
}

/// Narrows [a, b) to the pixels i of a span whose sample f + i * df (16.16) has both texels of its pair
/// inside 0..size-1 (as in the AVX2 kernels).
inline void interior(int64_t f, int64_t df, int size, int n, int& a, int& b) {
    const int64_t lo = 0, hi = static_cast<int64_t>(size - 1) << 16;  // inside: lo <= v < hi
    auto ceilDiv = [](int64_t x, int64_t y) { return x / y + ((x % y != 0) && ((x < 0) == (y < 0))); };
    int64_t from = 0, to = n;
    if (df == 0) {
        if (f < lo || f >= hi) to = 0;
    } else if (df > 0) {
        from = std::max<int64_t>(from, ceilDiv(lo - f, df));
        to = std::min<int64_t>(to, ceilDiv(hi - f, df));
    } else {
        from = std::max<int64_t>(from, ceilDiv(f - hi + 1, -df));
        to = std::min<int64_t>(to, (f - lo) / -df + 1);
    }
    a = static_cast<int>(std::max<int64_t>(a, from));
    b = static_cast<int>(std::min<int64_t>(b, to));
    if (b < a) b = a;
}

template <SpanOp Op, bool Tint>
int bilinearRows(uint32_t color, const uint8_t* texels, int W, int H, int32_t dsf, int32_t dtf,
                 const SpanRow* rows, int count) {
    const __m512i step = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i wMax = _mm512_set1_epi32(W - 2), hMax = _mm512_set1_epi32(H - 2);
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i tint =
        _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(color)), _mm512_setzero_si512());
    const __m512i sStep = _mm512_mullo_epi32(step, _mm512_set1_epi32(dsf));
    const __m512i tStep = _mm512_mullo_epi32(step, _mm512_set1_epi32(dtf));
    const int* base = reinterpret_cast<const int*>(texels);
    auto blend = [&](__m512i px, __m512i d) {
        if (Op == SpanOp::Over) return over16(px, d);
        return alphaBlend16<Op == SpanOp::AlphaAdd>(px, d);
    };
    auto put = [&](__m512i px, uint32_t* at) {
        if (Tint) px = modulate16(px, tint);
        if (Op == SpanOp::Store) {
            _mm512_storeu_si512(at, px);
        } else if (Op == SpanOp::Over) {
            // Opaque groups are copies, clear ones leave the target.
            if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(px, alphaMask), alphaMask) == 0xFFFF)
                _mm512_storeu_si512(at, px);
            else if (_mm512_test_epi32_mask(px, px) != 0)
                _mm512_storeu_si512(at, over16(px, _mm512_loadu_si512(at)));
        } else if (_mm512_test_epi32_mask(px, alphaMask) != 0) {
            _mm512_storeu_si512(at, blend(px, _mm512_loadu_si512(at)));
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
    // Sixteen pixels of every row, then the next sixteen: the texels under a few rows' blocks stay in the
    // first-level cache, which a whole row at a time would push out when it runs across the texture's rows.
    for (int i = 0; i < longest; i += 16)
        for (int r = 0; r < count; ++r) {
            const SpanRow& row = rows[r];
            if (i >= row.n) continue;
            const __m512i s = _mm512_add_epi32(_mm512_set1_epi32(row.sf + i * dsf), sStep);
            const __m512i t = _mm512_add_epi32(_mm512_set1_epi32(row.tf + i * dtf), tStep);
            uint32_t* at = row.dst + i;
            if (i + 16 <= row.n) {
                if (i >= inA[r] && i + 16 <= inB[r])
                    put(bilinear16<false>(base, W, s, t, wMax, hMax), at);
                else
                    put(bilinear16<true>(base, W, s, t, wMax, hMax), at);
                continue;
            }
            // The last few pixels through the same lanes (clamped, so every load is inside the texture), the
            // target touched only where they are.
            const __mmask16 live = static_cast<__mmask16>((1u << (row.n - i)) - 1);
            __m512i px = bilinear16<true>(base, W, s, t, wMax, hMax);
            if (Tint) px = modulate16(px, tint);
            if (Op != SpanOp::Store) px = blend(px, _mm512_maskz_loadu_epi32(live, at));
            _mm512_mask_storeu_epi32(at, live, px);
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

int bilinearRowsAvx512(SpanOp op, uint32_t color, const uint8_t* texels, int W, int H, int32_t dsf,
                       int32_t dtf, const SpanRow* rows, int count) {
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

int bilinearAvx512(SpanOp op, uint32_t color, const uint8_t* texels, int W, int H, int32_t sf, int32_t tf,
                   int32_t dsf, int32_t dtf, uint32_t* dst, int n) {
    // The AVX2 kernel has the scalar sampler for textures too small for pairs.
    if (W < 2 || H < 2) return bilinearAvx2(op, color, texels, W, H, sf, tf, dsf, dtf, dst, n);
    const SpanRow row{dst, sf, tf, n};
    return bilinearRowsAvx512(op, color, texels, W, H, dsf, dtf, &row, 1) == 1 ? n : 0;
}

}  // namespace cf::kernels

#else

namespace cf::kernels {
bool haveAvx512() {
    return false;
}
int bilinearAvx512(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t, uint32_t*,
                   int) {
    return 0;
}
int bilinearRowsAvx512(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, const SpanRow*, int) {
    return 0;
}
}  // namespace cf::kernels

#endif
