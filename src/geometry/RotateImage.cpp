#include "base/ParallelRows.h"
#include "base/VectorLevel.h"
#include "geometry/Geometry.h"
#include "geometry/NewImage.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace geometry_detail;

namespace {

// Source rows handled together, and result rows (source columns) per tile: a band of rows is
// turned tile by tile so that both the rows read and the rows written stay in the cache.
constexpr int kBand = 64;
constexpr int kTile = 64;

// One source pixel of a band to its place in the result, for the quarter turns. Writing goes
// along the result row in increasing address order, so the wide copy of one pixel is overwritten
// by the next; the last pixel of the run is copied exactly.
template <int Bytes, bool Wide>
inline void TurnColumn(const uint8_t* src, int64_t srcStride, int x, int m0, int m1, uint8_t* d,
                       bool clockwise, int height) {
    const uint8_t* s = src + int64_t(x) * Bytes;
    if (clockwise) {
        // result column m, m ascending
        uint8_t* out = d + int64_t(m0) * Bytes;
        const uint8_t* in = s + int64_t(m0) * srcStride;
        for (int m = m0; m < m1 - 1; ++m, out += Bytes, in += srcStride)
            CopyPixel<Bytes, Wide>(out, in);
        CopyPixel<Bytes, false>(out, in);
    } else {
        // result column height - 1 - m, m descending
        uint8_t* out = d + int64_t(height - m1) * Bytes;
        const uint8_t* in = s + int64_t(m1 - 1) * srcStride;
        for (int m = m1 - 1; m > m0; --m, out += Bytes, in -= srcStride)
            CopyPixel<Bytes, Wide>(out, in);
        CopyPixel<Bytes, false>(out, in);
    }
}

// Turns the source rows m0 .. m1 - 1 (memory order) by 90 degrees clockwise or counter-clockwise
// (270 clockwise) into the result, for the source columns x0 .. x1 - 1.
template <int Bytes>
void TurnColumns(const TDIBImage& source, TDIBImage& result, int m0, int m1, int x0, int x1,
                 bool clockwise) {
    const int w = source.Width(), h = source.Height();
    const int64_t srcStride = source.RowStride(), dstStride = result.RowStride();
    for (int x = x0; x < x1; ++x) {
        // 90: picture (x, y) goes to result row y' = x, memory row w - 1 - x;
        // 270: result picture row w - 1 - x, memory row x.
        uint8_t* d = result.Bits + int64_t(clockwise ? w - 1 - x : x) * dstStride;
        // The last source column has no neighbour to read wide from.
        if (x == w - 1)
            TurnColumn<Bytes, false>(source.Bits, srcStride, x, m0, m1, d, clockwise, h);
        else
            TurnColumn<Bytes, true>(source.Bits, srcStride, x, m0, m1, d, clockwise, h);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTWISE_TRANSPOSES 1

// 24-bit pixels as 32-bit lanes and back, within 16-byte lanes: four pixels (12 bytes) to four
// lanes, and four lanes to 12 bytes followed by 4 zero bytes.
alignas(32) constexpr int8_t kSpreadPixels[32] = {0,  1,  2,  -1, 3,  4,  5, -1, 6,  7, 8,
                                                  -1, 9,  10, 11, -1, 0,  1, 2,  -1, 3, 4,
                                                  5,  -1, 6,  7,  8,  -1, 9, 10, 11, -1};
alignas(32) constexpr int8_t kPackPixels[32] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13,
                                                14, -1, -1, -1, -1, 0,  1,  2,  4,  5,  6,
                                                8,  9,  10, 12, 13, 14, -1, -1, -1, -1};

// The 8 x 8 pixel block of source rows m0 .. m0 + 7 and columns x0 .. x0 + 7 turned into the
// result: eight rows of eight pixels spread to lanes, transposed in registers, packed back and
// stored as 24 bytes per result row. Reads 8 bytes past each source row's eighth pixel.
__attribute__((target("avx2"))) void TurnBlockAvx2(const uint8_t* src, int64_t srcStride,
                                                   uint8_t* dst, int64_t dstStride, int m0, int x0,
                                                   int w, int h, bool clockwise) {
    const __m256i spread = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadPixels));
    const __m256i pack = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPackPixels));
    // Bytes 0-11 to the low half, 12-23 to the high half; packed halves back together.
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256i r[8];
    for (int j = 0; j < 8; ++j) {
        const __m256i raw = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(src + int64_t(m0 + j) * srcStride + 3 * int64_t(x0)));
        r[j] = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(raw, halves), spread);
        // The rows' next tile, which the hardware does not see coming (one stream per row).
        _mm_prefetch(reinterpret_cast<const char*>(src + int64_t(m0 + j) * srcStride +
                                                   3 * int64_t(x0) + 3 * kTile),
                     _MM_HINT_T0);
    }
    // Lane k of row j to lane j of row k.
    const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]), a1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]), a3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]), a5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]), a7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
    __m256i t[8];
    t[0] = _mm256_permute2x128_si256(b0, b4, 0x20), t[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
    t[1] = _mm256_permute2x128_si256(b1, b5, 0x20), t[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
    t[2] = _mm256_permute2x128_si256(b2, b6, 0x20), t[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
    t[3] = _mm256_permute2x128_si256(b3, b7, 0x20), t[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
    for (int k = 0; k < 8; ++k) {
        const int x = x0 + k;
        // 90: result memory row w - 1 - x from pixel m0 on; 270: row x, the rows reversed, from
        // pixel h - 8 - m0 on.
        __m256i v = t[k];
        uint8_t* out;
        if (clockwise) {
            out = dst + int64_t(w - 1 - x) * dstStride + 3 * int64_t(m0);
        } else {
            v = _mm256_permutevar8x32_epi32(v, reverse);
            out = dst + int64_t(x) * dstStride + 3 * int64_t(h - 8 - m0);
        }
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack), join);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
    }
}

// The 4 x 4 block of source rows m0 .. m0 + 3 and columns x0 .. x0 + 3 the same way with 16-byte
// registers. Reads 4 bytes past each source row's fourth pixel.
__attribute__((target("ssse3"))) void TurnBlockSsse3(const uint8_t* src, int64_t srcStride,
                                                     uint8_t* dst, int64_t dstStride, int m0,
                                                     int x0, int w, int h, bool clockwise) {
    const __m128i spread = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreadPixels));
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(kPackPixels));
    __m128i r[4];
    for (int j = 0; j < 4; ++j) {
        const uint8_t* row = src + int64_t(m0 + j) * srcStride + 3 * int64_t(x0);
        r[j] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), spread);
        _mm_prefetch(reinterpret_cast<const char*>(row + 3 * kTile), _MM_HINT_T0);
    }
    const __m128i a0 = _mm_unpacklo_epi32(r[0], r[1]), a1 = _mm_unpackhi_epi32(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi32(r[2], r[3]), a3 = _mm_unpackhi_epi32(r[2], r[3]);
    const __m128i t[4] = {_mm_unpacklo_epi64(a0, a2), _mm_unpackhi_epi64(a0, a2),
                          _mm_unpacklo_epi64(a1, a3), _mm_unpackhi_epi64(a1, a3)};
    for (int k = 0; k < 4; ++k) {
        const int x = x0 + k;
        __m128i v = t[k];
        uint8_t* out;
        if (clockwise) {
            out = dst + int64_t(w - 1 - x) * dstStride + 3 * int64_t(m0);
        } else {
            v = _mm_shuffle_epi32(v, 0x1B); // lanes reversed
            out = dst + int64_t(x) * dstStride + 3 * int64_t(h - 4 - m0);
        }
        const __m128i packed = _mm_shuffle_epi8(v, pack);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        const int last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
        std::memcpy(out + 8, &last, 4);
    }
}

using TurnBlockKernel = void (*)(const uint8_t*, int64_t, uint8_t*, int64_t, int, int, int, int,
                                 bool);

// The 24-bit band with N x N blocks where whole blocks fit and their reads stay in the row (a
// block reads `reach` pixels of each source row from its first), the rest pixel by pixel; the
// same bytes as TurnColumns.
template <int N, int Reach>
void TurnBand24Blocks(TurnBlockKernel block, const TDIBImage& source, TDIBImage& result, int m0,
                      int m1, bool clockwise) {
    const int w = source.Width(), h = source.Height();
    const int64_t srcStride = source.RowStride(), dstStride = result.RowStride();
    const int xBlocks = w >= Reach ? (w - Reach) / N + 1 : 0;
    const int xEnd = N * xBlocks;
    const int mEnd = m0 + (m1 - m0) / N * N;
    for (int x0 = 0; x0 < xEnd; x0 += kTile) {
        const int x1 = std::min(xEnd, x0 + kTile);
        for (int x = x0; x < x1; x += N)
            for (int m = m0; m < mEnd; m += N)
                block(source.Bits, srcStride, result.Bits, dstStride, m, x, w, h, clockwise);
        if (mEnd < m1) TurnColumns<3>(source, result, mEnd, m1, x0, x1, clockwise);
    }
    TurnColumns<3>(source, result, m0, m1, xEnd, w, clockwise);
}
#endif

// Turns the source rows m0 .. m1 - 1 (memory order) by 90 degrees clockwise or counter-clockwise
// (270 clockwise) into the result.
template <int Bytes>
void TurnBand(const TDIBImage& source, TDIBImage& result, int m0, int m1, bool clockwise) {
#ifdef TINTWISE_TRANSPOSES
    if constexpr (Bytes == 3) {
        // 8 x 8 blocks read 32 bytes, 4 x 4 blocks 16, from their first pixel.
        if (VectorLevel() >= TVectorLevel::Avx2) {
            TurnBand24Blocks<8, 11>(TurnBlockAvx2, source, result, m0, m1, clockwise);
            return;
        }
        if (VectorLevel() >= TVectorLevel::Ssse3) {
            TurnBand24Blocks<4, 6>(TurnBlockSsse3, source, result, m0, m1, clockwise);
            return;
        }
    }
#endif
    const int w = source.Width();
    for (int x0 = 0; x0 < w; x0 += kTile)
        TurnColumns<Bytes>(source, result, m0, m1, x0, std::min(w, x0 + kTile), clockwise);
}

// Source memory row m reversed into result memory row h - 1 - m.
template <int Bytes> void ReverseRow(const uint8_t* s, uint8_t* d, int w) {
    // result column j takes source column w - 1 - j; the wide read of source column w - 1 would
    // reach past the row, so the first and the last result pixel are copied exactly.
    const uint8_t* in = s + int64_t(w - 1) * Bytes;
    CopyPixel<Bytes, false>(d, in);
    d += Bytes;
    in -= Bytes;
    for (int j = 1; j < w - 1; ++j, d += Bytes, in -= Bytes)
        CopyPixel<Bytes, true>(d, in);
    if (w > 1) CopyPixel<Bytes, false>(d, in);
}

// 24-bit rows, plainly: four pixels per step, read as 12 bytes and written back reversed with an
// 8-byte and a 4-byte store; the result pixels j .. w - 1.
void ReverseRowFrom(const uint8_t* s, uint8_t* d, int w, int j) {
    d += std::ptrdiff_t(j) * 3;
    for (; j + 4 <= w; j += 4, d += 12) {
        const uint8_t* in = s + std::ptrdiff_t(w - 4 - j) * 3; // source pixels w-4-j .. w-1-j
        uint64_t a;
        uint32_t b;
        std::memcpy(&a, in, 8);
        std::memcpy(&b, in + 8, 4);
        const uint64_t p3 = a & 0xFFFFFF, p2 = (a >> 24) & 0xFFFFFF;
        const uint64_t p1 = ((a >> 48) | uint64_t(b) << 16) & 0xFFFFFF, p0 = b >> 8;
        const uint64_t low = p0 | p1 << 24 | (p2 & 0xFFFF) << 48;
        const uint32_t high = uint32_t(p2 >> 16) | uint32_t(p3) << 8;
        std::memcpy(d, &low, 8);
        std::memcpy(d + 8, &high, 4);
    }
    for (; j < w; ++j, d += 3)
        std::memcpy(d, s + std::ptrdiff_t(w - 1 - j) * 3, 3);
}

void ReverseRowPortable(const uint8_t* s, uint8_t* d, int w) {
    ReverseRowFrom(s, d, w, 0);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTWISE_BYTE_SHUFFLES 1

// Sixteen pixels (48 bytes, three registers) per step with byte shuffles: result byte o is
// source byte 45 - 3 (o / 3) + o % 3, taken from whichever source register holds it.
struct TReverseMasks {
    alignas(16) uint8_t Mask[3][3][16]; // [result register][source register][lane]
    TReverseMasks() {
        for (int o = 0; o < 48; ++o) {
            const int from = 45 - 3 * (o / 3) + o % 3;
            for (int v = 0; v < 3; ++v)
                Mask[o / 16][v][o % 16] = from / 16 == v ? uint8_t(from % 16) : 0x80;
        }
    }
};

__attribute__((target("ssse3"))) void ReverseRowShuffles(const uint8_t* s, uint8_t* d, int w) {
    static const TReverseMasks masks;
    __m128i m[3][3];
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 3; ++v)
            m[k][v] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.Mask[k][v]));
    int j = 0;
    for (; j + 16 <= w; j += 16) {
        const uint8_t* in = s + std::ptrdiff_t(w - 16 - j) * 3; // source pixels w-16-j .. w-1-j
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        uint8_t* out = d + std::ptrdiff_t(j) * 3;
        for (int k = 0; k < 3; ++k) {
            const __m128i r = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(a, m[k][0]), _mm_shuffle_epi8(b, m[k][1])),
                _mm_shuffle_epi8(c, m[k][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), r);
        }
    }
    ReverseRowFrom(s, d, w, j);
}
#endif

// Sixty-four pixels (192 bytes) per step with two-register byte permutes: the bytes of each
// 64-byte result register lie within 128 source bytes from Start[k], read as two registers
// (never beyond the 192 bytes of the step).
struct TReversePermutes {
    alignas(64) uint8_t Index[3][64]; // [result register][lane], from Start[k]
    int Start[3];
    TReversePermutes() {
        for (int k = 0; k < 3; ++k) {
            auto from = [](int o) { return 189 - 3 * (o / 3) + o % 3; };
            int least = 192;
            for (int i = 0; i < 64; ++i)
                least = std::min(least, from(64 * k + i));
            Start[k] = std::min(least, 64);
            for (int i = 0; i < 64; ++i)
                Index[k][i] = uint8_t(from(64 * k + i) - Start[k]);
        }
    }
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ReverseRowPermutes(const uint8_t* s,
                                                                               uint8_t* d, int w) {
    static const TReversePermutes permutes;
    __m512i index[3];
    for (int k = 0; k < 3; ++k)
        index[k] = _mm512_load_si512(permutes.Index[k]);
    int j = 0;
    for (; j + 64 <= w; j += 64) {
        const uint8_t* in = s + std::ptrdiff_t(w - 64 - j) * 3; // source pixels w-64-j .. w-1-j
        uint8_t* out = d + std::ptrdiff_t(j) * 3;
        // All 192 bytes are read before any result is stored.
        __m512i r[3];
        for (int k = 0; k < 3; ++k) {
            const uint8_t* from = in + permutes.Start[k];
            r[k] = _mm512_permutex2var_epi8(_mm512_loadu_si512(from), index[k],
                                            _mm512_loadu_si512(from + 64));
        }
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(out + 64 * k, r[k]);
    }
    ReverseRowFrom(s, d, w, j);
}

using ReverseRowKernel = void (*)(const uint8_t*, uint8_t*, int);

// The 24-bit row reversal for this CPU.
ReverseRowKernel ReverseRow24() {
#ifdef TINTWISE_BYTE_SHUFFLES
    switch (VectorLevel()) {
    case TVectorLevel::Avx512Vbmi:
        return ReverseRowPermutes;
    case TVectorLevel::Avx2:
    case TVectorLevel::Ssse3:
        return ReverseRowShuffles;
    case TVectorLevel::Portable:
        break;
    }
#endif
    return ReverseRowPortable;
}

template <int Bytes>
bool Rotate(const TDIBImage& source, TDIBImage& result, int direction, TProgressRef progress) {
    const int h = source.Height(), w = source.Width();
    const int64_t srcStride = source.RowStride(), dstStride = result.RowStride();
    const std::ptrdiff_t rowBytes = 2 * std::ptrdiff_t(w) * Bytes;
    if (direction == kRotate180) {
        const ReverseRowKernel reverse24 = ReverseRow24();
        return ParallelRows(
            h, rowBytes,
            [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                // The bands count result rows, so the fresh block is first written from its
                // start onwards: the kernel hands out its pages a third faster in that order.
                for (std::ptrdiff_t r = begin; r < end; ++r) {
                    const uint8_t* s = source.Bits + (h - 1 - r) * srcStride;
                    uint8_t* d = result.Bits + r * dstStride;
                    if constexpr (Bytes == 3)
                        reverse24(s, d, w);
                    else
                        ReverseRow<Bytes>(s, d, w);
                }
            },
            progress);
    }
    // Source rows in bands of kBand (each band a strip of result columns, so threads write
    // disjoint bytes of every result row).
    return ParallelRows(
        h, rowBytes,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t m0 = begin; m0 < end; m0 += kBand)
                TurnBand<Bytes>(source, result, int(m0), int(std::min(end, m0 + kBand)),
                                direction == kRotate90);
        },
        progress, kBand);
}

} // namespace

uint8_t RotateImage(const TDIBImage& source, int direction, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result) {
    result.reset();
    if (direction < kRotate90 || direction > kRotate270 || !source.Header)
        return kGeometryOutOfMemory;
    const bool quarter = direction != kRotate180;
    const int w = source.Width(), h = source.Height();
    auto image = NewImageLike(source, quarter ? h : w, quarter ? w : h, quarter);
    if (!image) return kGeometryOutOfMemory;

    const int bytes = CopiedPixelBytes(source);
    bool done = true;
    if (bytes == 0) {
        std::memset(image->Bits, 0, size_t(image->ImageSize()));
        for (int m = 0; m < h && done; ++m)
            done = progress(float(m + 1) / float(h));
    } else {
        done = bytes == 3 ? Rotate<3>(source, *image, direction, progress)
                          : Rotate<1>(source, *image, direction, progress);
        ClearRowPadding(*image, bytes);
    }
    if (!done) return kGeometryCancelled;
    result = std::move(image);
    return kGeometryDone;
}
