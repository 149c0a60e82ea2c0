#include "correction/ToneTables.h"

#include <cmath>

// The bytes of these tables are fixed: each step keeps the precision it is written with (float
// for single, long double for extended) and rounds with nearbyint (ties to even) or trunc.

namespace {

using Real = long double;

uint8_t ClampLevel(long double v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The exponent of the gamma curves: 1 / gamma above 1, gamma itself otherwise.
float GammaExponent(float gamma) {
    return gamma > 1 ? 1.0f / gamma : gamma;
}

// The real power with 0 raised to a positive power giving 0.
Real Power(Real base, Real exponent) {
    return std::pow(base, exponent);
}

// The cubic Bezier polynomial of one coordinate, both inner control values equal to `inner`.
Real Bezier(Real t, Real start, Real inner, Real end) {
    Real u = 1 - t;
    return Power(u, 3) * start + 3 * t * Power(u, 2) * inner + 3 * Power(t, 2) * u * inner +
           Power(t, 3) * end;
}

} // namespace

TToneTable IdentityToneTable() {
    TToneTable t;
    for (int v = 0; v < 256; ++v)
        t[v] = uint8_t(v);
    return t;
}

TTableSet IdentityTableSet() {
    TToneTable t = IdentityToneTable();
    return TTableSet{t, t, t};
}

TTableSet ComposeTableSets(const TTableSet& first, const TTableSet& second) {
    TTableSet r;
    for (int v = 0; v < 256; ++v) {
        r.Blue[v] = second.Blue[first.Blue[v]];
        r.Green[v] = second.Green[first.Green[v]];
        r.Red[v] = second.Red[first.Red[v]];
    }
    return r;
}

void BuildLineTable(TToneTable& table, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    const float k = x1 == x2 ? 255.0f : float(Real(int(y2) - int(y1)) / Real(int(x2) - int(x1)));
    const float c = float(Real(x1) * k - y1);
    for (int v = 0; v < 256; ++v) {
        // v * k - c is exact in long double: both operands have at most 32 significant bits.
        Real w = std::nearbyint(Real(v) * k - c);
        table[v] = ClampLevel(w);
    }
}

void BuildCurveTable(TCurvePoint p0, TCurvePoint p1, TCurvePoint p2, TToneTable& table) {
    const Real x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;

    // Outside the span of the outer points: the line through them.
    const Real k = p2.X == p0.X ? Real(255) : (y2 - y0) / (x2 - x0);
    const Real b = y2 - x2 * k;
    const bool bend = p0.X < p1.X && p1.X < p2.X;
    for (int v = 0; v < 256; ++v) {
        if (bend && p0.X < v && v < p2.X) {
            table[v] = 0;
            continue;
        }
        Real w = Real(v) * k + b;
        if (w < 0) w = 0;
        if (w > 255) w = 255;
        table[v] = uint8_t(std::nearbyint(w));
    }
    // With no level strictly inside the span there is nothing to bend: the line stands.
    if (!bend) return;

    // The parameter at which the curve reaches the middle abscissa. The step is the long double
    // nearest to 0.001, added up, so t carries its rounding errors along like the drawing below.
    const Real step = 0.001L;
    Real t = 0;
    bool found = false;
    while (t <= 1) {
        if (std::trunc(Bezier(t, x0, x1, x2)) == x1) {
            found = true;
            break;
        }
        t += step;
    }
    // Only a span wider than 1000 levels can step over the middle abscissa.
    if (!found) return;

    // The common inner ordinate that puts the curve through p1 at t.
    const Real u = 1 - t;
    const Real q =
        (y1 - Power(u, 3) * y0 - Power(t, 3) * y2) / (3 * t * Power(u, 2) + 3 * Power(t, 2) * u);

    // Later samples overwrite earlier ones at the same level.
    for (t = 0; t <= 1; t += step) {
        Real x = Bezier(t, x0, x1, x2);
        Real y = Bezier(t, y0, q, y2);
        x = x < 0 ? 0 : x > 255 ? 255 : x;
        y = y < 0 ? 0 : y > 255 ? 255 : y;
        table[int(std::trunc(x))] = uint8_t(std::trunc(y));
    }
}

void BuildGammaFactorTable(TFactorTable& factors, float gamma) {
    const float e = GammaExponent(gamma);
    const Real unit = 1.0L / 255;
    for (int v = 0; v < 256; ++v) {
        const Real d = v * unit;
        if (gamma >= 1)
            factors[v] = float(Power(d, e) * 255);
        else
            factors[v] = float(255 - Power(1 - d, e) * 255);
    }
    // A single quotient rounds the same whether taken in float or through long double.
    for (int v = 1; v < 256; ++v)
        factors[v] = factors[v] / float(v);
}

void BuildGammaFractionTable(uint8_t n, TFactorTable& fractions, float gamma) {
    const float e = GammaExponent(gamma);
    if (n >= 1) {
        for (int v = 0; v <= n; ++v) {
            const Real x = Real(v) / n;
            fractions[v] = float(gamma >= 1 ? Power(x, e) : 1 - Power(1 - x, e));
        }
    }
    for (int v = n; v < 256; ++v)
        fractions[v] = 1.0f;
}

TToneTable ToneTableOf(const TToneCurveRecord& record) {
    TToneTable table{};
    if (record.Curve)
        BuildCurveTable(record.P0, record.P1, record.P2, table);
    else
        BuildLineTable(table, uint8_t(record.P0.X), uint8_t(record.P0.Y), uint8_t(record.P2.X),
                       uint8_t(record.P2.Y));
    return table;
}
