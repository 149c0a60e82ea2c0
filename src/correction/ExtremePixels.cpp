#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "base/VectorLevel.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TINTWISE_SEARCH_VECTORS 1
#endif

using namespace pixel_loops;

namespace {

struct TRankedPixel {
    TPixelColor Color;
    int Sum;
};

// The `size` best pixels so far, best first; `Better(a, b)` orders sums strictly, so a pixel
// goes below every entry that is at least as good and the first one found wins ties.
template <class Better> class TRankList {
  public:
    TRankList(int size, TPixelColor emptyColor, int emptySum) : size_(size), emptySum_(emptySum) {
        entries_.fill(TRankedPixel{emptyColor, emptySum});
    }

    // The sum a pixel must beat to be taken.
    int Bar() const { return entries_[size_ - 1].Sum; }

    void Offer(TPixelColor color, int sum) {
        if (!Better()(sum, Bar())) return;
        int i = size_ - 1;
        for (; i > 0 && Better()(sum, entries_[i - 1].Sum); --i)
            entries_[i] = entries_[i - 1];
        entries_[i] = TRankedPixel{color, sum};
    }

    // Offers the filled entries of a list of pixels found after all of this list's, in their
    // order: the result is the list of both runs of pixels one after the other.
    void OfferAll(const TRankList& later) {
        for (int i = 0; i < later.size_ && later.entries_[i].Sum != later.emptySum_; ++i)
            Offer(later.entries_[i].Color, later.entries_[i].Sum);
    }

    // The last entry filled, if any.
    void TakeLast(TPixelColor& color) const {
        // With fewer pixels than places, the worst pixel found is taken; with none at all, the
        // caller's colour stays as it was.
        for (int i = size_ - 1; i >= 0; --i)
            if (entries_[i].Sum != emptySum_) {
                color = entries_[i].Color;
                return;
            }
    }

  private:
    // Room for the largest list; the constructor does not check size, so callers must keep it
    // within 1..100.
    std::array<TRankedPixel, 100> entries_;
    int size_;
    int emptySum_;
};

// Both sides of one search over a run of rows. Dark entries start white with sum 766, bright
// entries black with sum -1: both empty.
struct TSearch {
    TSearch(int n, int m, bool skipZero, bool skipSaturated)
        : Dark(std::clamp(n, 1, 100), TPixelColor{255, 255, 255}, 766),
          Bright(std::clamp(m, 1, 100), TPixelColor{0, 0, 0}, -1), SkipZero(skipZero),
          SkipSaturated(skipSaturated) {}

    TRankList<std::less<int>> Dark;
    TRankList<std::greater<int>> Bright;
    bool SkipZero, SkipSaturated;

    // Offers the pixels x0..x1-1 of a row (those of the mask row, when there is one).
    void OfferPixels(const uint8_t* row, const uint8_t* maskRow, int32_t x0, int32_t x1) {
        for (int32_t x = x0; x < x1; ++x) {
            if (maskRow && !MaskBit(maskRow, x)) continue;
            const uint8_t* p = row + PixelOffset(x);
            const TPixelColor c{p[0], p[1], p[2]};
            const int sum = c.Blue + c.Green + c.Red;
            if (!(SkipSaturated && (c.Blue == 255 || c.Green == 255 || c.Red == 255)))
                Bright.Offer(c, sum);
            if (!(SkipZero && (c.Blue == 0 || c.Green == 0 || c.Red == 0))) Dark.Offer(c, sum);
        }
    }
};

#ifdef TINTWISE_SEARCH_VECTORS
// Eight pixels at a time: their sums and the skip and mask tests in 32-bit lanes, compared with
// both lists' bars at once. Only a group with a pixel that either list would take goes through
// the plain offers, in pixel order, so the lists come out as the plain loop leaves them.
__attribute__((target("avx2"))) void SearchRowVectors(TSearch& search, const uint8_t* row,
                                                      const uint8_t* maskRow, int32_t x0,
                                                      int32_t x1) {
    int32_t x = x0;
    if (maskRow) { // vector steps start on a mask byte
        const int32_t aligned = std::min(x1, (x0 + 7) & ~7);
        search.OfferPixels(row, maskRow, x, aligned);
        x = aligned;
    }
    // Each lane: blue, green, red and red again (a repeat leaves the zero and 255 tests as
    // they are).
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 0, 1,
                                            2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11);
    const __m256i weights = _mm256_set1_epi32(0x00010101);
    const __m256i ones16 = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi8(char(0xFF));
    const __m256i bits = _mm256_setr_epi32(0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1);
    const __m256i anyDark = search.SkipZero ? zero : full;
    const __m256i anyBright = search.SkipSaturated ? zero : full;
    __m256i darkBar = _mm256_set1_epi32(search.Dark.Bar());
    __m256i brightBar = _mm256_set1_epi32(search.Bright.Bar());
    // A step reads 4 bytes past its eighth pixel: two more pixels must follow in the row.
    for (; x + 10 <= x1; x += 8) {
        const uint8_t* p = row + PixelOffset(x);
        const __m256i raw = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        const __m256i v = _mm256_shuffle_epi8(raw, spread);
        const __m256i sums = _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones16);
        __m256i dark =
            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_cmpeq_epi8(v, zero), zero), anyDark);
        __m256i bright =
            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_cmpeq_epi8(v, full), zero), anyBright);
        dark = _mm256_and_si256(dark, _mm256_cmpgt_epi32(darkBar, sums));
        bright = _mm256_and_si256(bright, _mm256_cmpgt_epi32(sums, brightBar));
        __m256i wanted = _mm256_or_si256(dark, bright);
        if (maskRow) {
            const __m256i m = _mm256_and_si256(_mm256_set1_epi32(maskRow[x >> 3]), bits);
            wanted = _mm256_andnot_si256(_mm256_cmpeq_epi32(m, zero), wanted);
        }
        if (_mm256_testz_si256(wanted, wanted)) continue;
        search.OfferPixels(row, maskRow, x, x + 8);
        darkBar = _mm256_set1_epi32(search.Dark.Bar());
        brightBar = _mm256_set1_epi32(search.Bright.Bar());
    }
    search.OfferPixels(row, maskRow, x, x1);
}
#endif

} // namespace

void FindExtremePixels(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       const TBitMask& mask, TPixelColor& dark, TPixelColor& bright, bool skipZero,
                       bool skipSaturated, int n, int m) {
    if (!IsPixelImage(image)) return;
    const bool useMask = mask.Allocated();
    if (useMask && !MaskCovers(mask, image)) return;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    const std::ptrdiff_t rows = std::max(0, r.Bottom - r.Top);
    const std::ptrdiff_t rowBytes = 3 * std::ptrdiff_t(std::max(0, r.Right - r.Left));
#ifdef TINTWISE_SEARCH_VECTORS
    const bool vectors = VectorLevel() >= TVectorLevel::Avx2;
#endif

    // Every band searches its rows on its own; the bands' lists, joined in row order, are the
    // lists of one search over all rows. A few bands per thread: each costs a join.
    struct TBand {
        std::ptrdiff_t Begin;
        TSearch Search;
    };
    std::vector<TBand> bands;
    std::mutex joined;
    const std::ptrdiff_t step =
        std::max<std::ptrdiff_t>(1, rows / (4 * std::ptrdiff_t(ThreadCount())));
    ParallelRows(
        rows, rowBytes,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            TSearch search(n, m, skipZero, skipSaturated);
            for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
                const uint8_t* row = image.TopRow(int(y));
                const uint8_t* maskRow = useMask ? mask.Rows[y] : nullptr;
#ifdef TINTWISE_SEARCH_VECTORS
                if (vectors) {
                    SearchRowVectors(search, row, maskRow, r.Left, r.Right);
                    continue;
                }
#endif
                search.OfferPixels(row, maskRow, r.Left, r.Right);
            }
            std::lock_guard lock(joined);
            bands.push_back(TBand{begin, search});
        },
        [](float) { return true; }, step);

    std::sort(bands.begin(), bands.end(),
              [](const TBand& a, const TBand& b) { return a.Begin < b.Begin; });
    TSearch all(n, m, skipZero, skipSaturated);
    for (const TBand& band : bands) {
        all.Dark.OfferAll(band.Search.Dark);
        all.Bright.OfferAll(band.Search.Bright);
    }
    all.Bright.TakeLast(bright);
    all.Dark.TakeLast(dark);
}

void FindExtremePixel(const TDIBImage& image, const std::optional<TWorkRect>& rect, int mode,
                      TPixelColor& color, bool skip) {
    if (mode != 1 && mode != 2) return;
    const bool darkest = mode == 1;
    TPixelColor best = darkest ? TPixelColor{255, 255, 255} : TPixelColor{0, 0, 0};
    int bestSum = darkest ? 765 : 0;
    if (IsPixelImage(image)) {
        const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
        const uint8_t ignored = darkest ? 0 : 255;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const uint8_t* p = image.TopRow(y) + PixelOffset(r.Left);
            for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
                if (skip && (p[0] == ignored || p[1] == ignored || p[2] == ignored)) continue;
                const int sum = p[0] + p[1] + p[2];
                if (darkest ? sum < bestSum : sum > bestSum) {
                    best = TPixelColor{p[0], p[1], p[2]};
                    bestSum = sum;
                }
            }
        }
    }
    // When no pixel qualifies this still writes the starting colour, white for the darkest and
    // black for the brightest; only an unknown mode leaves color alone.
    color = best;
}
