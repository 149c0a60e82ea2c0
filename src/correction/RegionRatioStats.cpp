/*
 * Scans a rectangle of three-byte pixels once, gathering the extremes of red/green, blue/green and
 * the largest channel.
 */
#include "correction/PixelLoops.h"
#include "correction/PixelRoutines.h"

#include <algorithm>

using namespace pixel_loops;

TRegionStats RegionRatioStats(const TDIBImage& image, const TWorkRect& rect) {
    TRegionStats stats;
    if (!IsPixelImage(image)) return stats;
    // A rectangle wholly outside the image clips to nothing, and the initial stats are returned.
    const TWorkRect r = ClipRect(GetWorkRect(rect, image), image.Width(), image.Height());
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint8_t* p = image.TopRow(y) + PixelOffset(r.Left);
        for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
            // Green 0 counts as 1 to keep the divisions finite: red 200 over green 0 gives 200.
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
    return stats;
}
