// The reference chart reader on arbitrary text: it refuses with a reason, or gives patches whose
// colours are finite numbers, and a grid of the patches lays out without failing on them.
#include "correction/ChartFile.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TChart chart;
    int line = -1;
    std::string reason;
    if (!ParseChartFile(text, chart, line, reason)) {
        if (reason.empty() || line < 0) __builtin_trap();
        return 0;
    }
    if (chart.Patches.empty()) __builtin_trap();
    for (const TChartPatch& p : chart.Patches)
        for (double v : p.Rgb)
            if (!std::isfinite(v)) __builtin_trap();
    std::vector<TChartRegion> regions;
    std::string message;
    const int n = int(std::min<size_t>(chart.Patches.size(), 10000));
    ChartRegions(chart, {TChartPoint{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1, n, regions,
                 message);
    return 0;
}
