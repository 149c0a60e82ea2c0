#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>
#include <mutex>

using namespace pixel_loops;

namespace {

// Widens stats by the pixels of one row.
void RowStats(const uint8_t* p, int32_t width, TRegionStats& stats) {
    for (int32_t x = 0; x < width; ++x, p += 3) {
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

} // namespace

TRegionStats RegionRatioStats(const TDIBImage& image, const TWorkRect& rect) {
    TRegionStats stats;
    if (!IsPixelImage(image)) return stats;
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    // Rows in bands over the threads: least and greatest do not depend on the order in which
    // the bands' results are joined (no ratio is ever a NaN).
    const std::ptrdiff_t rows = std::max(0, r.Bottom - r.Top);
    const int32_t width = std::max(0, r.Right - r.Left);
    const std::ptrdiff_t step =
        std::max<std::ptrdiff_t>(1, rows / (4 * std::ptrdiff_t(ThreadCount())));
    std::mutex joined;
    ParallelRows(
        rows, 3 * std::ptrdiff_t(width),
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            TRegionStats band;
            for (std::ptrdiff_t y = r.Top + begin; y < r.Top + end; ++y)
                RowStats(image.TopRow(int(y)) + PixelOffset(r.Left), width, band);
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
