/*
 * Finds the least and greatest red-to-green ratio, blue-to-green ratio and brightest channel over
 * a rectangle of an image. The clipped rows are handed out in bands; each band widens its own
 * TRegionStats row by row, through the plain loop or the AVX2 one, and is then joined to the
 * result under a mutex. Both row loops only widen the stats they are given, so rows and bands may
 * come in any order. The result and each band start from the same default TRegionStats, which is
 * also what an empty rectangle returns.
 */
#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "base/VectorLevel.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <mutex>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace pixel_loops;

namespace {

// Widens stats by the pixels of one row.
void RowStats(const uint8_t* p, int32_t width, TRegionStats& stats) {
    for (int32_t x = 0; x < width; ++x, p += 3) {
        // A green of 0 counts as 1, which keeps the ratios finite: red 200 over green 0 gives 200.
        // The raised green also enters the brightest channel, so a black pixel yields 1, not 0.
        // The vector loop has to follow the same rule.
        const uint8_t blue = p[0], green = p[1] == 0 ? uint8_t(1) : p[1], red = p[2];
        const float rg = float(red) / float(green);
        const float bg = float(blue) / float(green);
        const uint8_t m = MaxOfThree(red, green, blue);
        stats.MinRG = std::min(stats.MinRG, rg);
        stats.MaxRG = std::max(stats.MaxRG, rg);
        stats.MinBG = std::min(stats.MinBG, bg);
        stats.MaxBG = std::max(stats.MaxBG, bg);
        stats.MinM = std::min(stats.MinM, m);
        stats.MaxM = std::max(stats.MaxM, m);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTWISE_STATS_VECTORS 1

// Eight pixels at a time in 32-bit lanes: the quotients are single-precision divisions like the
// plain loop's (each correctly rounded), and least and greatest do not depend on the order in
// which they are taken, so the result is the plain loop's.
__attribute__((target("avx2"))) void RowStatsVectors(const uint8_t* p, int32_t width,
                                                     TRegionStats& stats) {
    // Each 128-bit half holds four pixels in its first 12 bytes, and the shuffle spreads them to
    // 32-bit lanes as blue, green, red and a zero byte (index -1 writes zero). The shuffle cannot
    // move bytes between the halves, hence the same pattern twice and a second load that begins at
    // p + 12.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i one = _mm256_set1_epi32(1);
    __m256 minRG = _mm256_set1_ps(stats.MinRG), maxRG = _mm256_set1_ps(stats.MaxRG);
    __m256 minBG = _mm256_set1_ps(stats.MinBG), maxBG = _mm256_set1_ps(stats.MaxBG);
    __m256i minM = _mm256_set1_epi32(stats.MinM), maxM = _mm256_set1_epi32(stats.MaxM);
    int32_t x = 0;
    // A step reads 4 bytes past its eighth pixel: two more pixels must follow in the row.
    for (; x + 10 <= width; x += 8, p += 24) {
        const __m256i v = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1),
            spread);
        const __m256i b = _mm256_and_si256(v, low);
        const __m256i g = _mm256_max_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), low), one);
        // Red needs no mask, because the shuffle has cleared the byte above it.
        const __m256i r = _mm256_srli_epi32(v, 16);
        const __m256 green = _mm256_cvtepi32_ps(g);
        const __m256 rg = _mm256_div_ps(_mm256_cvtepi32_ps(r), green);
        const __m256 bg = _mm256_div_ps(_mm256_cvtepi32_ps(b), green);
        minRG = _mm256_min_ps(minRG, rg), maxRG = _mm256_max_ps(maxRG, rg);
        minBG = _mm256_min_ps(minBG, bg), maxBG = _mm256_max_ps(maxBG, bg);
        const __m256i m = _mm256_max_epi32(_mm256_max_epi32(b, g), r);
        minM = _mm256_min_epi32(minM, m), maxM = _mm256_max_epi32(maxM, m);
    }
    alignas(32) float f[4][8];
    alignas(32) int32_t i[2][8];
    _mm256_store_ps(f[0], minRG), _mm256_store_ps(f[1], maxRG);
    _mm256_store_ps(f[2], minBG), _mm256_store_ps(f[3], maxBG);
    _mm256_store_si256(reinterpret_cast<__m256i*>(i[0]), minM);
    _mm256_store_si256(reinterpret_cast<__m256i*>(i[1]), maxM);
    // Folds the eight lanes into stats. The lanes began with the values of stats, so this also
    // holds when the vector loop took no step. The brightest-channel lanes stay within 0..255, and
    // the narrowing loses nothing.
    for (int k = 0; k < 8; ++k) {
        stats.MinRG = std::min(stats.MinRG, f[0][k]), stats.MaxRG = std::max(stats.MaxRG, f[1][k]);
        stats.MinBG = std::min(stats.MinBG, f[2][k]), stats.MaxBG = std::max(stats.MaxBG, f[3][k]);
        stats.MinM = std::min(stats.MinM, uint8_t(i[0][k]));
        stats.MaxM = std::max(stats.MaxM, uint8_t(i[1][k]));
    }
    // x and p have moved together, so the plain loop takes up exactly where the vectors stopped: a
    // row of 20 pixels has two vector steps and 4 pixels left, and a row shorter than 10 is done
    // here entirely.
    RowStats(p, width - x, stats);
}
#endif

} // namespace

TRegionStats RegionRatioStats(const TDIBImage& image, const TWorkRect& rect) {
    TRegionStats stats;
    if (!IsPixelImage(image)) return stats;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    // Rows in bands over the threads: least and greatest do not depend on the order in which
    // the bands' results are joined (no ratio is ever a NaN).
    const std::ptrdiff_t rows = std::max(0, r.Bottom - r.Top);
    const int32_t width = std::max(0, r.Right - r.Left);
    // A quarter of each thread's even share of the rows, and at least 1: 1000 rows on 8 threads
    // give 31.
    const std::ptrdiff_t step =
        std::max<std::ptrdiff_t>(1, rows / (4 * std::ptrdiff_t(ThreadCount())));
    std::mutex joined;
#ifdef TINTWISE_STATS_VECTORS
    // The AVX2 routine would stop with an illegal instruction on a processor without that set, so
    // the level is asked before the bands start.
    const bool vectors = VectorLevel() >= TVectorLevel::Avx2;
#endif
    ParallelRows(
        rows, 3 * std::ptrdiff_t(width),
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            TRegionStats band;
            // begin and end count from the top of the clipped rectangle, not of the image.
            for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
                const uint8_t* p = image.TopRow(int(y)) + PixelOffset(r.Left);
#ifdef TINTWISE_STATS_VECTORS
                if (vectors) {
                    RowStatsVectors(p, width, band);
                    continue;
                }
#endif
                RowStats(p, width, band);
            }
            // The lock is taken once a band, after its rows are done, so threads do not wait for
            // each other while they read pixels.
            std::lock_guard lock(joined);
            stats.MinRG = std::min(stats.MinRG, band.MinRG);
            stats.MaxRG = std::max(stats.MaxRG, band.MaxRG);
            stats.MinBG = std::min(stats.MinBG, band.MinBG);
            stats.MaxBG = std::max(stats.MaxBG, band.MaxBG);
            stats.MinM = std::min(stats.MinM, band.MinM);
            stats.MaxM = std::max(stats.MaxM, band.MaxM);
        },
        [](float) { return true; }, step);
    return stats;
}
