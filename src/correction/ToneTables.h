#pragma once
#include <array>
#include <cstdint>

// Tone tables: 256 bytes, entry v is the new level for the old level v.
using TToneTable = std::array<uint8_t, 256>;

// A table set: one tone table per channel, in pixel order (768 bytes).
struct TTableSet {
    TToneTable Blue{};
    TToneTable Green{};
    TToneTable Red{};
    friend bool operator==(const TTableSet&, const TTableSet&) = default;
};
static_assert(sizeof(TTableSet) == 768);

// 256 single-precision factors, one per level.
using TFactorTable = std::array<float, 256>;

// A point of a tone curve: x is the old level, y the new one.
struct TCurvePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// The identity table and table set.
TToneTable IdentityToneTable();
TTableSet IdentityTableSet();

// The set that applies `first` and then `second` (same bytes as applying both in turn).
TTableSet ComposeTableSets(const TTableSet& first, const TTableSet& second);

// The straight line through (x1, y1) and (x2, y2), clamped to 0..255; with x1 = x2 a step:
// 0 below x1, y1 at x1, 255 above.
void BuildLineTable(TToneTable& table, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

// A tone curve through three points: straight through p0 and p2 outside x0..x2, a cubic Bezier
// curve through p1 inside. Needs x0 < x1 < x2; otherwise (no interior level to bend) the table
// is the straight line through p0 and p2 everywhere.
void BuildCurveTable(TCurvePoint p0, TCurvePoint p1, TCurvePoint p2, TToneTable& table);

// Gamma as the factor by which each level is multiplied: gamma > 1 brightens (d^(1/gamma)),
// gamma < 1 darkens (1 - (1 - d)^gamma); factors[0] is 0.
void BuildGammaFactorTable(TFactorTable& factors, float gamma);

// The same family of curves over 0..n normalised to 0..1; 1.0 from n on (everywhere for n = 0).
void BuildGammaFractionTable(uint8_t n, TFactorTable& fractions, float gamma);

// Where a tone table came from, so that the same curve can be evaluated again at 16 bits: the
// straight line through P0 and P2 (BuildLineTable) or, with Curve set, the curve through P0, P1
// and P2 (BuildCurveTable).
struct TToneCurveRecord {
    bool Curve = false;
    TCurvePoint P0{}, P1{}, P2{};
    friend bool operator==(const TToneCurveRecord&, const TToneCurveRecord&) = default;
};

// The records of one table set, in its channel order.
struct TTableSetCurves {
    TToneCurveRecord Blue, Green, Red;
    friend bool operator==(const TTableSetCurves&, const TTableSetCurves&) = default;
};

// The 8-bit table a record describes.
TToneTable ToneTableOf(const TToneCurveRecord& record);
