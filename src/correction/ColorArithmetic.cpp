/*
 * Picks the k-th smallest of three values and builds a percent ratio table for all pairs of byte
 * levels.
 */
#include "correction/ColorArithmetic.h"

#include <cmath>
#include <memory>

namespace {

// Filled column by column (j outer), in extended precision, ties to even.
std::unique_ptr<uint16_t[]> BuildRatioTable() {
    auto table = std::make_unique<uint16_t[]>(65536);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            uint16_t value;
            if (j == 0)
                value = uint16_t(100 * i);
            else
                value = uint16_t(std::nearbyint(100.0L * i / j));
            // Level 1 against 8 lands at index 264: 12.5 rounds to 12, while 3 against 8, 37.5,
            // gives 38.
            table[i * 256 + j] = value;
        }
    return table;
}

} // namespace

int RankOfThree(int a, int b, int c, int k) {
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    if (k == 1) return a;
    if (k == 2) return b;
    return c;
}

const uint16_t* RatioTable() {
    // Initialised once even when several threads call first.
    static const std::unique_ptr<uint16_t[]> table = BuildRatioTable();
    return table.get();
}
