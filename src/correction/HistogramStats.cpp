/*
 * Reduces a 256-level histogram to one level: its rounded mean, or the level where a running count
 * reaches a limit.
 */
#include "correction/ColorArithmetic.h"

#include <cmath>

uint8_t HistogramMean(const THistogram& h) {
    // Both sums stay exact in double precision (below 2^53).
    double sum = 0, total = 0;
    for (int i = 0; i < 256; ++i) {
        sum += double(i) * h[i];
        total += h[i];
    }
    if (total == 0) return 0;
    double mean = std::nearbyint(sum / total);
    return uint8_t(mean < 0 ? 0 : mean > 255 ? 255 : mean);
}

// Direction 1 counts up from 0, others down from 255; a count never reached returns the starting
// end.
uint8_t HistogramLimit(const THistogram& h, uint16_t count, int direction) {
    int64_t sum = 0;
    if (direction == 1) {
        for (int i = 0; i < 256; ++i) {
            sum += h[i];
            if (sum >= count) return uint8_t(i);
        }
        return 0;
    }
    for (int i = 255; i >= 0; --i) {
        sum += h[i];
        if (sum >= count) return uint8_t(i);
    }
    return 255;
}
