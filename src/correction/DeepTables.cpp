#include "correction/DeepTables.h"

#include "base/ParallelRows.h"
#include "image/DeepImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Real = long double;

// The 16-bit tables are this program's own: double precision is ample for them (the 8-bit
// tables' exact bytes come from ToneTables.cpp).
uint16_t DeepLevel(double y8) {
    // y8 is a level on the 8-bit scale; 257 of them make one 16-bit step of 0..65535.
    const double v = std::nearbyint(y8 * 257);
    return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// The exponent of the gamma curves, as the 8-bit builders take it.
float GammaExponent(float gamma) {
    return gamma > 1 ? 1.0f / gamma : gamma;
}

// The cubic with both inner control values equal to `inner` (3t(1-t)^2 + 3t^2(1-t) = 3t(1-t)).
double Cubic(double t, double start, double inner, double end) {
    const double u = 1 - t;
    return u * u * u * start + 3 * t * u * inner + t * t * t * end;
}

uint32_t FixedFactor(double factor) {
    const double v = std::nearbyint(factor * 65536);
    if (!(v > 0)) return 0; // also NaN
    return v >= 4294967295.0 ? 4294967295u : uint32_t(v);
}

// dX/dt of Cubic.
double CubicSlope(double t, double start, double inner, double end) {
    const double u = 1 - t;
    return 3 * (u * u * (inner - start) + t * t * (end - inner));
}

// The parameter in [low, 1] at which the rising cubic X reaches x: Newton's steps from low
// (the last level's parameter, a close start), bisection when they do not settle.
double ParameterAt(double x, double low, double x0, double x1, double x2) {
    double t = low;
    for (int i = 0; i < 8; ++i) {
        const double f = Cubic(t, x0, x1, x2) - x;
        if (std::fabs(f) < 1e-10) return t;
        const double d = CubicSlope(t, x0, x1, x2);
        if (!(d > 1e-12)) break;
        t = std::clamp(t - f / d, low, 1.0);
    }
    if (std::fabs(Cubic(t, x0, x1, x2) - x) < 1e-8) return t;
    double lo = low, hi = 1;
    for (int i = 0; i < 48; ++i) {
        const double mid = (lo + hi) / 2;
        (Cubic(mid, x0, x1, x2) < x ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The parameter the 8-bit curve builder finds for the middle abscissa, and the inner ordinate it
// derives from it; false when it finds none (the table is then the line).
bool InnerOrdinate(Real x0, Real y0, Real x1, Real y1, Real x2, Real y2, Real& q) {
    auto bezier = [](Real t, Real start, Real inner, Real end) {
        const Real u = 1 - t;
        return std::pow(u, 3) * start + 3 * t * std::pow(u, 2) * inner +
               3 * std::pow(t, 2) * u * inner + std::pow(t, 3) * end;
    };
    const Real step = 0.001L;
    for (Real t = 0; t <= 1; t += step)
        if (std::trunc(bezier(t, x0, x1, x2)) == x1) {
            const Real u = 1 - t;
            q = (y1 - std::pow(u, 3) * y0 - std::pow(t, 3) * y2) /
                (3 * t * std::pow(u, 2) + 3 * std::pow(t, 2) * u);
            return true;
        }
    return false;
}

} // namespace

TDeepToneTable BuildDeepLineTable(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    TDeepToneTable table(kDeepLevels);
    if (x1 == x2) {
        // The 8-bit step, on the 16-bit levels that round to each 8-bit one.
        for (int u = 0; u < kDeepLevels; ++u) {
            const uint8_t v = ViewLevel(uint16_t(u));
            table[size_t(u)] = v < x1 ? 0 : v > x1 ? 65535 : uint16_t(257 * y1);
        }
        return table;
    }
    // The 8-bit table's own line: the same single-precision slope and offset.
    const float k = float(Real(int(y2) - int(y1)) / Real(int(x2) - int(x1)));
    const float c = float(Real(x1) * k - y1);
    for (int u = 0; u < kDeepLevels; ++u)
        table[size_t(u)] = DeepLevel(double(u) / 257 * double(k) - double(c));
    return table;
}

TDeepToneTable BuildDeepCurveTable(TCurvePoint p0, TCurvePoint p1, TCurvePoint p2) {
    const Real x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
    const double k = p2.X == p0.X ? 255.0 : double((y2 - y0) / (x2 - x0));
    const double b = double(y2) - double(x2) * k;
    auto line = [&](double x) {
        const double w = x * k + b;
        return DeepLevel(w < 0 ? 0 : w > 255 ? 255 : w);
    };
    TDeepToneTable table(kDeepLevels);
    Real q = 0;
    const bool bend = p0.X < p1.X && p1.X < p2.X && InnerOrdinate(x0, y0, x1, y1, x2, y2, q);
    double t = 0; // X rises with t, so each level's parameter lies above the last one's
    for (int u = 0; u < kDeepLevels; ++u) {
        const double x = double(u) / 257;
        if (!bend || x <= double(x0) || x >= double(x2)) {
            table[size_t(u)] = line(x);
            continue;
        }
        t = ParameterAt(x, t, double(x0), double(x1), double(x2));
        const double y = Cubic(t, double(y0), double(q), double(y2));
        table[size_t(u)] = DeepLevel(y < 0 ? 0 : y > 255 ? 255 : y);
    }
    return table;
}

TDeepToneTable BuildDeepToneTable(const TToneCurveRecord& record) {
    if (record.Curve) return BuildDeepCurveTable(record.P0, record.P1, record.P2);
    return BuildDeepLineTable(uint8_t(record.P0.X), uint8_t(record.P0.Y), uint8_t(record.P2.X),
                              uint8_t(record.P2.Y));
}

TDeepToneTable WidenToneTable(const TToneTable& table) {
    TDeepToneTable wide(kDeepLevels);
    for (int u = 0; u < kDeepLevels; ++u)
        wide[size_t(u)] = uint16_t(257 * table[ViewLevel(uint16_t(u))]);
    return wide;
}

TDeepFactorTable BuildDeepGammaFactors(float gamma) {
    const float e = GammaExponent(gamma);
    TDeepFactorTable factors(kDeepLevels);
    factors[0] = 0;
    // Every level on its own, so the levels are shared out in bands over the threads.
    ParallelRows(
        kDeepLevels / 256, parallel_rows::kMinimumParallelBytes,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (int g = std::max(1, int(begin) * 256); g < int(end) * 256; ++g) {
                const double d = double(g) / 65535;
                const double curve = gamma >= 1 ? std::pow(d, double(e)) * 65535
                                                : 65535 - std::pow(1 - d, double(e)) * 65535;
                factors[size_t(g)] = FixedFactor(curve / g);
            }
        },
        [](float) { return true; });
    return factors;
}

TDeepFactorTable BuildDeepBackgroundFractions(uint8_t n, float gamma) {
    const float e = GammaExponent(gamma);
    TDeepFactorTable fractions(kDeepLevels, 65536);
    const int top = 257 * n;
    ParallelRows((top + 255) / 256, parallel_rows::kMinimumParallelBytes,
                 [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                     for (int v = int(begin) * 256; v < std::min(top, int(end) * 256); ++v) {
                         const double x = double(v) / top;
                         fractions[size_t(v)] = FixedFactor(
                             gamma >= 1 ? std::pow(x, double(e)) : 1 - std::pow(1 - x, double(e)));
                     }
                 },
                 [](float) { return true; });
    return fractions;
}

TDeepFactorTable WidenFactorTable(const TFactorTable& factors) {
    TDeepFactorTable wide(kDeepLevels);
    for (int u = 0; u < kDeepLevels; ++u)
        wide[size_t(u)] = FixedFactor(factors[ViewLevel(uint16_t(u))]);
    return wide;
}

TDeepCorrectionTables BuildDeepCorrectionTables(const TCorrectionParams& params) {
    TDeepCorrectionTables t;
    t.Tones.resize(3 * size_t(kDeepLevels));
    for (int c = 0; c < 3; ++c)
        for (int u = 0; u < kDeepLevels; ++u)
            t.Tones[size_t(c * kDeepLevels + u)] = uint16_t(u);

    const TCorrectionCurves& curves = params.Curves;
    const bool recorded = curves.TableSets.size() == params.TableSets.size();
    bool identity = true;
    // The three channels are independent: each is built and composed on its own thread.
    bool changed[3] = {false, false, false}, widened[3] = {false, false, false};
    ParallelRows(
        3, parallel_rows::kMinimumParallelBytes,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t c = begin; c < end; ++c) {
                uint16_t* tones = &t.Tones[size_t(c) * kDeepLevels];
                for (size_t i = 0; i < params.TableSets.size(); ++i) {
                    const TTableSet& set = params.TableSets[i];
                    const TToneTable& table = c == 0 ? set.Blue : c == 1 ? set.Green : set.Red;
                    if (table == IdentityToneTable()) continue;
                    changed[c] = true;
                    const TToneCurveRecord* record = nullptr;
                    if (recorded) {
                        const TTableSetCurves& r = curves.TableSets[i];
                        record = c == 0 ? &r.Blue : c == 1 ? &r.Green : &r.Red;
                    }
                    // A record counts only while it still gives the table it stands for.
                    TDeepToneTable deep;
                    if (record && ToneTableOf(*record) == table) {
                        deep = BuildDeepToneTable(*record);
                    } else {
                        deep = WidenToneTable(table);
                        widened[c] = true;
                    }
                    for (int u = 0; u < kDeepLevels; ++u)
                        tones[u] = deep[tones[u]];
                }
            }
        },
        [](float) { return true; });
    for (int c = 0; c < 3; ++c) {
        if (changed[c]) identity = false;
        if (widened[c]) t.Widened = true;
    }

    if (params.GammaActive) {
        identity = false;
        TFactorTable check{};
        if (curves.GammaKnown) BuildGammaFactorTable(check, curves.Gamma);
        if (curves.GammaKnown &&
            std::memcmp(check.data(), params.GammaFactors.data(), sizeof check) == 0) {
            t.Gamma = BuildDeepGammaFactors(curves.Gamma);
        } else {
            t.Gamma = WidenFactorTable(params.GammaFactors);
            t.Widened = true;
        }
    }
    if (params.BackgroundActive && params.BackgroundChannel >= 1 && params.BackgroundChannel <= 3) {
        identity = false;
        t.Channel = params.BackgroundChannel - 1;
        TFactorTable check{};
        if (curves.BackgroundKnown)
            BuildGammaFractionTable(curves.BackgroundTop, check, curves.BackgroundGamma);
        if (curves.BackgroundKnown &&
            std::memcmp(check.data(), params.BackgroundFractions.data(), sizeof check) == 0) {
            t.Background =
                BuildDeepBackgroundFractions(curves.BackgroundTop, curves.BackgroundGamma);
        } else {
            t.Background = WidenFactorTable(params.BackgroundFractions);
            t.Widened = true;
        }
    }
    t.Identity = identity;
    return t;
}
