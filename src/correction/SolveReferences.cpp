/*
 * Fits a monotone tone curve for each channel and, with enough colourful references, a 3 by 3 mix
 * applied after the curves in linear light, so that the measured points come near their targets.
 * SolveReferences alternates between the two: FitCurve solves the curves for the mix as it stands,
 * then FitMix solves the mix for those curves, until the mix settles or the turns run out. Points
 * that contradict each other are then dropped by weight, and the fit runs again from the mix
 * already reached. At the end the curves are rounded into 256-entry tables.
 */
#include "correction/SolveReferences.h"

#include "correction/ColorDifference.h"

#include <algorithm>
#include <cmath>

namespace {

// The knots lie at 0, 8, 16 and so on to 248, then 255, so the last of the 32 segments is 7 levels
// wide instead of 8.
constexpr int kKnots = 33;
constexpr double kLambda = 2e-3; // smoothness
constexpr double kMu = 1e-7;     // slope 1 where nothing decides
constexpr double kNu = 1e-4;     // the mix's pull towards the identity
constexpr int kTurns = 8;
const char* const kChannelNames[3] = {"red", "green", "blue"};

double KnotLevel(int k) {
    return k == kKnots - 1 ? 255.0 : 8.0 * k;
}

using TVector = std::array<double, kKnots>;
using TMatrix = std::array<TVector, kKnots>;

// The z-space row of the curve's value at x: 1 for every increment up to the segment, t for its
// upper knot.
void DesignRow(double x, TVector& a) {
    a.fill(0);
    x = std::clamp(x, 0.0, 255.0);
    // For x = 20, j is 2 and t is 0.5: a[0] to a[2] become 1 and a[3] becomes 0.5. The product
    // with z is then the offset, two full increments and half of the third.
    int j = std::min(int(x / 8.0), kKnots - 2);
    const double t = (x - KnotLevel(j)) / (KnotLevel(j + 1) - KnotLevel(j));
    for (int k = 0; k <= j; ++k)
        a[k] = 1;
    a[j + 1] = t;
}

// Solves the symmetric system G[idx] s = g[idx] on the index set by Cholesky; false when it is
// not positive definite.
bool SolveSubset(const TMatrix& G, const TVector& g, const std::vector<int>& idx, TVector& s) {
    const int n = int(idx.size());
    std::vector<double> L(size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = G[idx[i]][idx[j]];
            for (int k = 0; k < j; ++k)
                sum -= L[i * n + k] * L[j * n + k];
            if (i == j) {
                // Written as a negated comparison so that a NaN pivot is refused too. s is left
                // untouched in that case.
                if (!(sum > 0)) return false;
                L[i * n + i] = std::sqrt(sum);
            } else {
                L[i * n + j] = sum / L[j * n + j];
            }
        }
    // Solves L y = g downwards, then the transposed L upwards. The answer is scattered into the
    // full-length s, where entries outside the index set stay 0.
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
        double sum = g[idx[i]];
        for (int k = 0; k < i; ++k)
            sum -= L[i * n + k] * y[k];
        y[i] = sum / L[i * n + i];
    }
    s.fill(0);
    for (int i = n - 1; i >= 0; --i) {
        double sum = y[i];
        for (int k = i + 1; k < n; ++k)
            sum -= L[k * n + i] * s[idx[k]];
        s[idx[i]] = sum / L[i * n + i];
    }
    return true;
}

// Minimises 1/2 z'Gz - g'z with z_k >= 0 for k >= 1 (Lawson and Hanson's active set).
TVector SolveMonotone(const TMatrix& G, const TVector& g) {
    // The unconstrained solution is tried first and is the answer when no increment is negative.
    // Otherwise the search starts with only the offset z[0] free; it may take either sign and is
    // never fixed.
    std::vector<int> all(kKnots);
    for (int k = 0; k < kKnots; ++k)
        all[k] = k;
    TVector z{};
    if (SolveSubset(G, g, all, z) &&
        std::all_of(z.begin() + 1, z.end(), [](double v) { return v >= 0; }))
        return z;
    std::vector<bool> passive(kKnots, false);
    passive[0] = true;
    z.fill(0);
    auto passiveSet = [&] {
        std::vector<int> idx;
        for (int k = 0; k < kKnots; ++k)
            if (passive[k]) idx.push_back(k);
        return idx;
    };
    SolveSubset(G, g, passiveSet(), z);
    for (int outer = 0; outer < 4 * kKnots; ++outer) {
        // The gradient's most promising increment not yet free.
        int best = -1;
        double bestW = 1e-12;
        for (int k = 1; k < kKnots; ++k) {
            if (passive[k]) continue;
            // w is the negative gradient, that is how fast the objective falls when z[k] grows
            // from 0. When no fixed increment has a w above 1e-12, freeing another one gains
            // nothing and the search ends.
            double w = g[k];
            for (int j = 0; j < kKnots; ++j)
                w -= G[k][j] * z[j];
            if (w > bestW) bestW = w, best = k;
        }
        if (best < 0) break;
        passive[best] = true;
        for (int inner = 0; inner < kKnots; ++inner) {
            TVector s{};
            if (!SolveSubset(G, g, passiveSet(), s)) {
                passive[best] = false;
                break;
            }
            bool feasible = true;
            double alpha = 1;
            for (int k = 1; k < kKnots; ++k)
                if (passive[k] && s[k] <= 0) {
                    feasible = false;
                    // alpha is the share of the way from z to s that keeps the increments from
                    // going negative: z = 2 and s = -6 allow 2 / 8 = 0.25, which brings z to 0.
                    // Increments that reach 0 are fixed there and the smaller set is solved again.
                    alpha = std::min(alpha, z[k] / (z[k] - s[k]));
                }
            if (feasible) {
                z = s;
                break;
            }
            for (int k = 0; k < kKnots; ++k)
                z[k] += alpha * (s[k] - z[k]);
            for (int k = 1; k < kKnots; ++k)
                if (passive[k] && z[k] <= 1e-12) passive[k] = false, z[k] = 0;
        }
    }
    return z;
}

// A fitted curve: the knot values.
struct TCurve {
    TVector Y{};
    // Uses the same segments and t as DesignRow, so a curve is read just as it was fitted; the two
    // must change together.
    double At(double x) const {
        x = std::clamp(x, 0.0, 255.0);
        const int j = std::min(int(x / 8.0), kKnots - 2);
        const double t = (x - KnotLevel(j)) / (KnotLevel(j + 1) - KnotLevel(j));
        return (1 - t) * Y[j] + t * Y[j + 1];
    }
};

// Weighted least squares for one channel, solved for the increments between knots, which turns
// "never falling" into z_k >= 0. A point adds w * a * a' to G and w * y * a to g, and one without
// weight adds nothing. With no points at all the slope term decides and the curve is the identity.
TCurve FitCurve(const std::vector<double>& xs, const std::vector<double>& ys,
                const std::vector<double>& ws) {
    TMatrix G{};
    TVector g{};
    TVector a;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!(ws[i] > 0)) continue;
        DesignRow(xs[i], a);
        for (int r = 0; r < kKnots; ++r) {
            if (a[r] == 0) continue;
            g[r] += ws[i] * a[r] * ys[i];
            for (int c = 0; c < kKnots; ++c)
                G[r][c] += ws[i] * a[r] * a[c];
        }
    }
    // Smoothness on the slopes s_k = z_k / h_k of neighbouring segments, and slope 1 by default.
    for (int k = 1; k + 1 < kKnots; ++k) {
        // Dividing by the width makes the penalty compare slopes, not increments: at the last
        // knot, increments of 8 and 7 give -8 + 8 = 0 and cost nothing.
        const double h1 = KnotLevel(k) - KnotLevel(k - 1), h2 = KnotLevel(k + 1) - KnotLevel(k);
        const double c1 = -8.0 / h1, c2 = 8.0 / h2; // (s_(k+1) - s_k) * h
        G[k][k] += kLambda * c1 * c1;
        G[k + 1][k + 1] += kLambda * c2 * c2;
        G[k][k + 1] += kLambda * c1 * c2;
        G[k + 1][k] += kLambda * c1 * c2;
    }
    for (int k = 1; k < kKnots; ++k) {
        const double h = KnotLevel(k) - KnotLevel(k - 1);
        // Together these two terms penalise (z_k / h - 1) squared, which is least at z_k = h.
        G[k][k] += kMu / (h * h);
        g[k] += kMu / h;
    }
    // The offset only matters through the data; without any it stays 0.
    G[0][0] += 1e-9;
    const TVector z = SolveMonotone(G, g);
    TCurve curve;
    double y = 0;
    // Summing the increments gives the knot values back. They may lie outside 0..255, so the users
    // of a curve clamp what it returns.
    for (int k = 0; k < kKnots; ++k) {
        y += z[k];
        curve.Y[k] = y;
    }
    return curve;
}

// Levels to linear light and back, odd-symmetric so values beyond black keep their sign.
double Lin(double level) {
    return level < 0 ? -DecodeLevel(-level) : DecodeLevel(level);
}
double Enc(double linear) {
    return linear < 0 ? -EncodeLevel(-linear) : EncodeLevel(linear);
}

// The worst contradiction among the points in use, per channel on (x, y); false when none.
bool WorstContradiction(const std::vector<std::array<double, 3>>& xs,
                        const std::vector<std::array<double, 3>>& ys, const std::vector<bool>& used,
                        int& lo, int& hi, int& channel) {
    // A pair counts when i was measured more than 2 levels darker than j and yet needs a level
    // more than 8 higher, which no rising curve can give. Measured 100 and 120 with wanted 140 and
    // 125 count with 15; wanted 130 and 125 do not. lo, hi and channel are written only when a
    // pair is found.
    double worst = 8.0;
    bool found = false;
    const int n = int(xs.size());
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) {
            if (!used[i]) continue;
            for (int j = 0; j < n; ++j) {
                if (!used[j] || xs[i][c] + 2.0 >= xs[j][c]) continue;
                const double v = ys[i][c] - ys[j][c];
                if (v > worst) worst = v, lo = i, hi = j, channel = c, found = true;
            }
        }
    return found;
}

// Each row of the mix for the curves as they are now (see the header).
void FitMix(const TCurve (&curves)[3], const std::vector<std::array<double, 3>>& xs,
            const std::vector<std::array<double, 3>>& ts, const std::vector<double>& w,
            double (&M)[3][3]) {
    const size_t n = xs.size();
    for (int r = 0; r < 3; ++r) {
        // Only two coefficients a row are unknown. The third is 1 - m0 - m1, so each row sums to 1
        // and a neutral passes the mix unchanged. kNu pulls the pair towards the identity's row
        // and keeps the system solvable when the points say little.
        double A[2][2] = {{kNu, 0}, {0, kNu}};
        double b[2] = {kNu * (r == 0), kNu * (r == 1)};
        for (size_t i = 0; i < n; ++i) {
            if (!(w[i] > 0)) continue;
            const double u[3] = {Lin(std::clamp(curves[0].At(xs[i][0]), 0.0, 255.0)),
                                 Lin(std::clamp(curves[1].At(xs[i][1]), 0.0, 255.0)),
                                 Lin(std::clamp(curves[2].At(xs[i][2]), 0.0, 255.0))};
            const double v = Lin(ts[i][r]);
            // E'(v) squared: the slope of the sRGB curve there, kept finite near black.
            const double vs = std::max(v, 0.002);
            const double slope = (Enc(vs * 1.01) - Enc(vs * 0.99)) / (0.02 * vs);
            const double wi = w[i] * slope * slope / (255.0 * 255.0);
            // Putting the third coefficient into m0 * u0 + m1 * u1 + m2 * u2 = v leaves m0 * (u0 -
            // u2) + m1 * (u1 - u2) = v - u2, the equation summed here.
            const double a0 = u[0] - u[2], a1 = u[1] - u[2], rhs = v - u[2];
            A[0][0] += wi * a0 * a0, A[0][1] += wi * a0 * a1, A[1][1] += wi * a1 * a1;
            b[0] += wi * a0 * rhs, b[1] += wi * a1 * rhs;
        }
        A[1][0] = A[0][1];
        const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
        // A row that cannot be solved keeps the coefficients it had.
        if (!(std::fabs(det) > 1e-300)) continue;
        const double m0 = (b[0] * A[1][1] - b[1] * A[0][1]) / det;
        const double m1 = (A[0][0] * b[1] - A[1][0] * b[0]) / det;
        M[r][0] = m0, M[r][1] = m1, M[r][2] = 1.0 - m0 - m1;
    }
}

} // namespace

TSolveOutcome SolveReferences(const std::vector<TSolvePoint>& points) {
    TSolveOutcome out;
    const int n = int(points.size());
    std::vector<bool> used(n);
    double total = 0;
    for (int i = 0; i < n; ++i) {
        used[i] = points[i].Weight > 0;
        if (used[i]) total += points[i].Weight;
    }
    std::vector<std::array<double, 3>> xs(n), ts(n), ys(n);
    std::vector<double> w(n, 0.0);
    for (int i = 0; i < n; ++i) {
        xs[i] = points[i].Measured;
        for (int c = 0; c < 3; ++c)
            ts[i][c] = std::clamp(points[i].Target[c], 0.0, 255.0);
        // Weights are scaled to a sum of 1, so the smoothness and identity constants weigh the
        // same whatever scale the caller uses. They are not scaled again when points are dropped
        // later.
        if (used[i]) w[i] = points[i].Weight / total;
    }
    int colorful = 0;
    for (int i = 0; i < n; ++i)
        if (used[i] && points[i].Colorful) ++colorful;
    // Decided once from the points in use at the start; dropping a colourful point later does not
    // switch the mix off.
    const bool mix = colorful >= kMixMinimumReferences;

    double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TCurve curves[3];
    std::vector<double> cx(n), cy(n), cw(n);
    // Without the mix M stays the identity, the curve targets cannot change, and one turn is
    // enough.
    const int turns = mix ? kTurns : 1;
    // The levels the curves must give so that the mix brings them to the targets.
    auto curveTargets = [&] {
        double Minv[3][3];
        Invert3(M, Minv);
        for (int i = 0; i < n; ++i) {
            const double lt[3] = {Lin(ts[i][0]), Lin(ts[i][1]), Lin(ts[i][2])};
            for (int c = 0; c < 3; ++c)
                ys[i][c] = std::clamp(
                    Enc(Minv[c][0] * lt[0] + Minv[c][1] * lt[1] + Minv[c][2] * lt[2]), 0.0, 255.0);
        }
    };
    for (;;) {
        for (int turn = 0; turn < turns; ++turn) {
            curveTargets();
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < n; ++i)
                    cx[i] = xs[i][c], cy[i] = ys[i][c], cw[i] = w[i];
                curves[c] = FitCurve(cx, cy, cw);
            }
            if (!mix) break;
            double before[3][3];
            std::copy(&M[0][0], &M[0][0] + 9, &before[0][0]);
            FitMix(curves, xs, ts, w, M);
            // The turns stop once the mix has settled.
            double change = 0;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    change = std::max(change, std::fabs(M[r][c] - before[r][c]));
            if (change < 1e-4) break;
        }
        // Contradicting references (judged through the final mix): the weaker of the worst pair
        // goes, then the next worst pair, and the fit runs again without them.
        curveTargets();
        int lo = 0, hi = 0, channel = 0;
        bool dropped = false;
        // ys depends on the mix and the targets only, so it stays valid while points are dropped
        // here. Each pass takes one point out of use, which bounds this loop and the outer one.
        while (WorstContradiction(xs, ys, used, lo, hi, channel)) {
            // With equal weights the point measured lighter, hi, goes.
            const int weaker = points[lo].Weight < points[hi].Weight ? lo : hi;
            // Both must be cleared: used steers the search for contradictions, w the fits.
            used[weaker] = false;
            w[weaker] = 0;
            dropped = true;
            out.LeftOut.push_back(weaker);
            if (!out.Contradiction.empty()) out.Contradiction += " ";
            out.Contradiction += points[lo].Name + " is darker than " + points[hi].Name + " in " +
                                 kChannelNames[channel] +
                                 " but asks to be lighter: " + points[weaker].Name +
                                 " is left out.";
        }
        // Leaving only after a round without drops means that the curves and the mix were fitted
        // to exactly the points still in use.
        if (!dropped) break;
    }
    // The order must match the channel index of curves: red, green, blue.
    TToneTable* tables[3] = {&out.Tables.Red, &out.Tables.Green, &out.Tables.Blue};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            (*tables[c])[v] = uint8_t(std::clamp(std::nearbyint(curves[c].At(v)), 0.0, 255.0));
    if (mix) {
        TChannelMix m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.M[r][c] = float(M[r][c]);
        out.Mix = m;
    }
    return out;
}
