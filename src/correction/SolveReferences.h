#pragma once
// The joint solve of reference colours: from regions measured on a picture and the colours they
// should take, one tone curve per channel and, with enough colourful regions, a channel mix.
//
// The model. A pixel p (levels r, g, b) becomes
//     out = E(M · D(T(p)))
// where T applies one tone curve per channel, D and E are the sRGB curve (levels to linear light
// and back) and M is a 3 x 3 matrix whose rows each sum to 1, so that a neutral colour stays
// neutral. Without a mix M is the identity and out = T(p).
//
// The curves. Each curve is piecewise linear through 33 knots at the levels 0, 8, ..., 248, 255.
// With y_k the knot values and z_0 = y_0, z_k = y_k - y_(k-1) (k >= 1), the curve is monotone
// exactly when z_k >= 0. Given reference points (x_i, y_i) with weights w_i (region sizes,
// normalised to sum 1), the z minimise
//     sum_i w_i (f(x_i) - y_i)^2 + lambda sum_k (s_(k+1) - s_k)^2 h^2 + mu sum_k (s_k - 1)^2
// subject to z_k >= 0 (k >= 1), where s_k = z_k / h_k is the slope of segment k (h_k its width,
// h = 8). The second term keeps the curve smooth (straight where no reference says otherwise, so
// the ends are extended linearly); the tiny third term leaves slope 1 where nothing decides.
// The problem is a quadratic program in 33 unknowns, solved by the active-set method of Lawson
// and Hanson on its normal equations; an unconstrained solve that is already monotone is taken
// at once.
//
// The mix. With at least six colourful references, M and the curves are found in turns: for a
// fixed M, the curve of channel c is fitted to the points (x_ic, y_ic) with
//     y_ic = E((M^-1 · D(t_i))_c),
// the level the curve must give so that M brings it to the target t_i; for fixed curves, each
// row m of M minimises
//     sum_i w_i e_ic (m · D(T(x_i)) - D(t_ic))^2 + nu |m - identity row|^2
// under m_0 + m_1 + m_2 = 1, a least-squares problem in two unknowns once the third is
// eliminated; e_ic = E'(D(t_ic))^2 weighs linear-light errors as errors in levels. At most eight
// turns, fewer once no entry of the mix moves by 1e-4 or more.
//
// Contradictions. A curve cannot turn over, so in a channel a reference that is clearly darker
// than another (by more than 2 levels) cannot be brought clearly above it (by more than 8
// levels). The worst such pair is found, the smaller region of the two is left out and named,
// and the search repeats until no pair contradicts; the fit then runs again without them (and
// the pairs are judged again through its mix).
#include "correction/PixelRoutines.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One reference as the solve sees it.
struct TSolvePoint {
    std::string Name;
    std::array<double, 3> Measured{}; // red, green, blue levels
    std::array<double, 3> Target{};   // red, green, blue levels
    double Weight = 1;                // the region's size in pixels (or an end's stand-in)
    bool Colorful = false;            // counts towards the six references a mix needs
};

struct TSolveOutcome {
    TTableSet Tables;
    std::optional<TChannelMix> Mix;
    std::vector<int> LeftOut;  // indexes of the points left out by contradictions
    std::string Contradiction; // one sentence per pair, empty when none
};

// The references' solve; points with no weight count for nothing. With no point at all the
// tables are the identity.
TSolveOutcome SolveReferences(const std::vector<TSolvePoint>& points);

// The number of colourful references from which a mix is fitted.
inline constexpr int kMixMinimumReferences = 6;
