/*
 * Counts how often each level of red, green and blue occurs in a rectangle of a 24-bit image, and
 * derives a mean colour from those counts. An optional first pass finds the channel-order class
 * that holds the most pixels, and the counting pass then skips pixels of other classes. Both
 * passes split the rows into bands that count into their own arrays and merge under one mutex, so
 * the inner loops share nothing they write. The merged totals go into the caller's histograms
 * last.
 */
#include "base/ParallelRows.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <mutex>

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

} // namespace

void ChannelHistograms(const TDIBImage& image, const std::optional<TWorkRect>& rect,
                       bool dominantOnly, bool clearFirst, THistogram& red, THistogram& green,
                       THistogram& blue) {
    // An image of another depth leaves the histograms untouched, even with clearFirst set.
    if (!image.Header || image.Header->biBitCount != 24) return;
    if (clearFirst) {
        red.fill(0);
        green.fill(0);
        blue.fill(0);
    }
    if (!IsPixelImage(image)) return;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());

    // Rows in bands over the threads, each band counting on its own; counts are whole numbers,
    // so adding the bands' counts in any order gives the same sums.
    const std::ptrdiff_t rows = std::max(0, r.Bottom - r.Top);
    const std::ptrdiff_t rowBytes = 3 * std::ptrdiff_t(std::max(0, r.Right - r.Left));
    std::mutex sums;
    auto always = [](float) { return true; };

    int dominant = 0; // 0: every pixel counts
    if (dominantOnly) {
        std::array<uint64_t, 7> classCount{};
        ParallelRows(
            rows, rowBytes,
            [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                std::array<uint64_t, 7> counts{};
                for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
                    const uint8_t* p = image.TopRow(int(y)) + 3 * std::ptrdiff_t(r.Left);
                    for (int32_t x = r.Left; x < r.Right; ++x, p += 3)
                        ++counts[ChannelOrderClass(p[2], p[1], p[0])];
                }
                std::lock_guard lock(sums);
                for (size_t c = 0; c < counts.size(); ++c)
                    classCount[c] += counts[c];
            },
            always);
        // A later class wins only with a strictly larger count.
        dominant = 1;
        for (int c = 2; c <= 6; ++c)
            if (classCount[c] > classCount[dominant]) dominant = c;
    }

    // Local counts cannot wrap: an image holds fewer than 2^32 pixels.
    std::array<uint32_t, 256> redCounts{}, greenCounts{}, blueCounts{};
    // A second walk is needed because the winning class is known only once every band of the first
    // has merged.
    ParallelRows(
        rows, rowBytes,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            std::array<uint32_t, 256> redBand{}, greenBand{}, blueBand{};
            for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y) {
                const uint8_t* p = image.TopRow(int(y)) + 3 * std::ptrdiff_t(r.Left);
                for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
                    // With dominant 0 the test short-circuits and no pixel is skipped.
                    if (dominant && ChannelOrderClass(p[2], p[1], p[0]) != dominant) continue;
                    ++blueBand[p[0]];
                    ++greenBand[p[1]];
                    ++redBand[p[2]];
                }
            }
            std::lock_guard lock(sums);
            for (int i = 0; i < 256; ++i) {
                redCounts[i] += redBand[i];
                greenCounts[i] += greenBand[i];
                blueCounts[i] += blueBand[i];
            }
        },
        always);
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
