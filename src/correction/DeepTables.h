#pragma once
// Tone tables for deep pictures: 65,536 entries per channel, entry u the new 16-bit level of the
// old 16-bit level u.
//
// The rule: a 16-bit table is the 8-bit table's curve evaluated at 16-bit resolution, never an
// interpolation of the 8-bit table's steps. A 16-bit level u stands for the 8-bit level
// x = u / 257 (65535 is 255); the curve is evaluated at that real x and its real result y gives
// Round(257 * y), clamped to 0..65535.
//  - The straight line through (x1, y1) and (x2, y2): y = x * k - c with the 8-bit table's own
//    single-precision k and c. With x1 = x2 (a step) the levels that round to x1 give 257 * y1,
//    those below 0 and those above 65535.
//  - The three-point curve: outside x0..x2 the line through the outer points; inside, the same
//    cubic Bezier curve with the same inner ordinate Q as the 8-bit table, solved for the t at
//    which X(t) = x (X rises with t) instead of being sampled in steps of 0.001 and truncated.
//  - Gamma: the factor of a pixel whose brightest channel is g is F(g / 65535) * 65535 / g, with
//    F the 8-bit table's curve (d^e, or 1 - (1 - d)^e), kept as a 16.16 fixed-point number.
//  - Background: the fraction of the level m over 0..257 * n, 1.0 from there on, 16.16 too.
// Pixels are scaled by (v * factor + 2^15) >> 16, clamped to 65535.
// A table whose curve is not known (a table set from a file of the first version, or one that
// its record no longer produces) is widened instead: entry u is 257 * T[round(u / 257)], which is
// exactly what the 8-bit routine does to the 8-bit level of u.
#include "correction/PixelRoutines.h"

#include <cstdint>
#include <vector>

inline constexpr int kDeepLevels = 65536;

// One channel's 16-bit table.
using TDeepToneTable = std::vector<uint16_t>;

// The line through (x1, y1) and (x2, y2) at 16 bits.
TDeepToneTable BuildDeepLineTable(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// The three-point curve at 16 bits; without a level strictly inside x0..x2 (or when the 8-bit
// builder finds no parameter for the middle point) the line through the outer points, as the
// 8-bit table has it.
TDeepToneTable BuildDeepCurveTable(TCurvePoint p0, TCurvePoint p1, TCurvePoint p2);
// The record's line or curve at 16 bits.
TDeepToneTable BuildDeepToneTable(const TToneCurveRecord& record);
// 257 * table[round(u / 257)] for every u.
TDeepToneTable WidenToneTable(const TToneTable& table);

// 16.16 fixed-point factors per 16-bit level.
using TDeepFactorTable = std::vector<uint32_t>;
// The gamma factors of BuildGammaFactorTable at 16 bits; factors[0] is 0.
TDeepFactorTable BuildDeepGammaFactors(float gamma);
// The background fractions of BuildGammaFractionTable(n, gamma) at 16 bits.
TDeepFactorTable BuildDeepBackgroundFractions(uint8_t n, float gamma);
// An 8-bit factor table widened: the factor of the 8-bit level of each u.
TDeepFactorTable WidenFactorTable(const TFactorTable& factors);

// Everything the deep row kernel looks up, built once per correction.
struct TDeepCorrectionTables {
    // The table sets composed: blue at 0, green at 65,536, red at 131,072.
    std::vector<uint16_t> Tones;
    TDeepFactorTable Gamma;      // empty when the gamma step is off
    TDeepFactorTable Background; // empty when the background step is off
    int Channel = 0;             // sample index of the background channel
    bool Identity = false;       // no step changes a level
    bool Widened = false;        // some table, gamma or background came from its 8-bit table
};

// The 16-bit tables of a correction: each table set, gamma and background from its recorded
// curve when the record gives that step's 8-bit table byte for byte, otherwise widened.
TDeepCorrectionTables BuildDeepCorrectionTables(const TCorrectionParams& params);
