#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "base/VectorLevel.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TINTWISE_HISTOGRAM_VECTORS 1
#endif

using namespace pixel_loops;

namespace {

// Adds counts to a histogram; a count that would pass the largest int32 stops there.
void AddCounts(THistogram& h, const std::array<uint32_t, 256>& counts) {
    for (int i = 0; i < 256; ++i) {
        // Summed in 64 bits so the cap sees the true value: 2147483000 plus 1000 gives 2147484000,
        // stored as 2147483647.
        const int64_t sum = int64_t(h[i]) + counts[i];
        h[i] = int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    }
}

// The channel-order class of a pixel from the three comparisons of its levels, each as 0 (less),
// 1 (equal) or 2 (greater): entry 9 * cmp(r, g) + 3 * cmp(g, b) + cmp(r, b). Combinations no
// pixel has stay 0.
struct TClassTable {
    std::array<uint8_t, 27> Class{};
    TClassTable() {
        for (int r = 0; r < 3; ++r)
            for (int g = 0; g < 3; ++g)
                for (int b = 0; b < 3; ++b)
                    Class[Index(uint8_t(r), uint8_t(g), uint8_t(b))] =
                        uint8_t(ChannelOrderClass(uint8_t(r), uint8_t(g), uint8_t(b)));
    }
    static int Compare(uint8_t a, uint8_t b) { return int(a > b) + int(a >= b); }
    static int Index(uint8_t r, uint8_t g, uint8_t b) {
        return 9 * Compare(r, g) + 3 * Compare(g, b) + Compare(r, b);
    }
};

// Counts of one band: blue, green and red levels per channel-order class (class 0: every pixel,
// when classes are not told apart), and a second copy of them (classes 7-13) that the vector
// kernel counts odd pixels into.
struct TClassCounts {
    std::array<std::array<uint32_t, 768>, 14> Levels{};
};

// Counts the pixels of a row into counts (the class of each pixel when byClass, otherwise
// class 0).
void CountRow(const uint8_t* p, int32_t width, bool byClass, const TClassTable& classes,
              TClassCounts& counts) {
    if (!byClass) {
        uint32_t* h = counts.Levels[0].data();
        for (int32_t x = 0; x < width; ++x, p += 3) {
            ++h[p[0]];
            ++h[256 + p[1]];
            ++h[512 + p[2]];
        }
        return;
    }
    for (int32_t x = 0; x < width; ++x, p += 3) {
        const uint8_t blue = p[0], green = p[1], red = p[2];
        uint32_t* h = counts.Levels[classes.Class[TClassTable::Index(red, green, blue)]].data();
        ++h[blue];
        ++h[256 + green];
        ++h[512 + red];
    }
}

#ifdef TINTWISE_HISTOGRAM_VECTORS
// The classes of eight pixels at a time in 32-bit lanes, tested in the order ChannelOrderClass
// tests them, as offsets into the counts; the counting itself stays one pixel at a time.
__attribute__((target("avx2"))) void CountRowByClassVectors(const uint8_t* p, int32_t width,
                                                            const TClassTable& classes,
                                                            TClassCounts& counts) {
    static_assert(sizeof(TClassCounts::Levels[0]) == 768 * sizeof(uint32_t));
    uint32_t* const levels = counts.Levels[0].data();
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i low = _mm256_set1_epi32(0xFF);
    alignas(32) uint32_t offsets[8];
    const __m256i copies = _mm256_setr_epi32(0, 7 * 768, 0, 7 * 768, 0, 7 * 768, 0, 7 * 768);
    int32_t x = 0;
    // A step reads 4 bytes past its eighth pixel: two more pixels must follow in the row.
    for (; x + 10 <= width; x += 8, p += 24) {
        const __m256i v = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1),
            spread);
        const __m256i b = _mm256_and_si256(v, low);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 8), low);
        const __m256i r = _mm256_srli_epi32(v, 16);
        // a >= b as "not b > a": each test below is the and of two such, so it is the andnot of
        // their or.
        const __m256i gr = _mm256_cmpgt_epi32(g, r), rg = _mm256_cmpgt_epi32(r, g);
        const __m256i bg = _mm256_cmpgt_epi32(b, g), gb = _mm256_cmpgt_epi32(g, b);
        const __m256i br = _mm256_cmpgt_epi32(b, r), rb = _mm256_cmpgt_epi32(r, b);
        const __m256i ones = _mm256_set1_epi32(-1);
        const __m256i is1 = _mm256_andnot_si256(_mm256_or_si256(gr, bg), ones); // r>=g, g>=b
        const __m256i is2 = _mm256_andnot_si256(_mm256_or_si256(br, gb), ones); // r>=b, b>=g
        const __m256i is3 = _mm256_andnot_si256(_mm256_or_si256(rg, br), ones); // g>=r, r>=b
        const __m256i is4 = _mm256_andnot_si256(_mm256_or_si256(bg, rb), ones); // g>=b, b>=r
        const __m256i is5 = _mm256_andnot_si256(_mm256_or_si256(rb, gr), ones); // b>=r, r>=g
        __m256i o = _mm256_set1_epi32(768 * 6);
        o = _mm256_blendv_epi8(o, _mm256_set1_epi32(768 * 5), is5);
        o = _mm256_blendv_epi8(o, _mm256_set1_epi32(768 * 4), is4);
        o = _mm256_blendv_epi8(o, _mm256_set1_epi32(768 * 3), is3);
        o = _mm256_blendv_epi8(o, _mm256_set1_epi32(768 * 2), is2);
        o = _mm256_blendv_epi8(o, _mm256_set1_epi32(768 * 1), is1);
        // Odd pixels count into a second copy: neighbours are often alike, and two increments of
        // one counter in a row wait for each other.
        o = _mm256_add_epi32(o, copies);
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), o);
        for (int i = 0; i < 8; ++i) {
            uint32_t* h = levels + offsets[i];
            ++h[p[3 * i]];
            ++h[256 + p[3 * i + 1]];
            ++h[512 + p[3 * i + 2]];
        }
    }
    CountRow(p, width - x, true, classes, counts);
}
#endif

} // namespace

void ChannelHistograms(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       bool dominantOnly, bool clearFirst, THistogram& red, THistogram& green,
                       THistogram& blue) {
    if (!image.Header || image.Header->biBitCount != 24) return;
    if (clearFirst) {
        red.fill(0);
        green.fill(0);
        blue.fill(0);
    }
    if (!IsPixelImage(image)) return;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    static const TClassTable classes;

    // Rows in bands over the threads, each band counting on its own, every class apart when
    // only the dominant one counts; counts are whole numbers, so adding the bands' counts in any
    // order gives the same sums. Local counts cannot wrap: an image holds fewer than 2^32
    // pixels. A few bands per thread: each costs a sum of its counts.
    const std::ptrdiff_t rows = std::max(0, r.Bottom - r.Top);
    const int32_t width = std::max(0, r.Right - r.Left);
    const std::ptrdiff_t step =
        std::max<std::ptrdiff_t>(1, rows / (4 * std::ptrdiff_t(ThreadCount())));
    auto total = std::make_unique<TClassCounts>();
#ifdef TINTWISE_HISTOGRAM_VECTORS
    const bool vectors = VectorLevel() >= TVectorLevel::Avx2;
#endif
    std::mutex sums;
    ParallelRows(
        rows, 3 * std::ptrdiff_t(width),
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            auto band = std::make_unique<TClassCounts>();
            for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
                const uint8_t* p = image.TopRow(int(y)) + PixelOffset(r.Left);
#ifdef TINTWISE_HISTOGRAM_VECTORS
                if (dominantOnly && vectors) {
                    CountRowByClassVectors(p, width, classes, *band);
                    continue;
                }
#endif
                CountRow(p, width, dominantOnly, classes, *band);
            }
            std::lock_guard lock(sums);
            for (int c = dominantOnly ? 1 : 0; c <= (dominantOnly ? 6 : 0); ++c)
                for (int i = 0; i < 768; ++i)
                    total->Levels[c][i] += band->Levels[c][i] + band->Levels[c + 7][i];
        },
        [](float) { return true; }, step);

    int chosen = 0;
    if (dominantOnly) {
        // A class's pixel count is the sum of its blue counts; a later class wins only with a
        // strictly larger count.
        std::array<uint64_t, 7> classCount{};
        for (int c = 1; c <= 6; ++c)
            for (int i = 0; i < 256; ++i)
                classCount[c] += total->Levels[c][i];
        chosen = 1;
        for (int c = 2; c <= 6; ++c)
            if (classCount[c] > classCount[chosen]) chosen = c;
    }
    std::array<uint32_t, 256> redCounts, greenCounts, blueCounts;
    for (int i = 0; i < 256; ++i) {
        blueCounts[i] = total->Levels[chosen][i];
        greenCounts[i] = total->Levels[chosen][256 + i];
        redCounts[i] = total->Levels[chosen][512 + i];
    }
    AddCounts(red, redCounts);
    AddCounts(green, greenCounts);
    AddCounts(blue, blueCounts);
}

// Takes each channel's mean separately over the dominant class. Pixels (200,100,50), (100,50,0)
// and (0,0,255) as red, green, blue: class 1 wins two to one, the blue pixel is skipped, and the
// result is (150,75,25). With nothing counted the result is black.
TPixelColor DominantMeanColor(const TDIBImage& image, const TWorkRect& rect) {
    THistogram red{}, green{}, blue{};
    ChannelHistograms(image, rect, true, true, red, green, blue);
    return MakeColor(HistogramMean(red), HistogramMean(green), HistogramMean(blue));
}
