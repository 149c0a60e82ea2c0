/*
 * Converts colours between RGB levels, linear light, XYZ and L*a*b*, and measures how far apart
 * two L*a*b* colours lie. RgbToLab decodes the levels, applies the space's matrix and relates the
 * result to its white; LabToRgb walks the same path backwards with the inverted matrix, so both
 * need the same space to cancel out. Nothing is clipped on the way, and no call changes shared
 * state.
 */
#include "correction/ColorDifference.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two branches meet at t = 216/24389: the cube root and (8 + 16) / 116 both give 6/29, about
// 0.2069.
double LabF(double t) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double LabFInverse(double f) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    const double f3 = f * f * f;
    // Testing the cube lets both directions share the limit e; f = 16/116 gives 0.
    return f3 > e ? f3 : (116.0 * f - 16.0) / k;
}

// out is written while v is still being read, so they must be different arrays.
void Apply3(const double m[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

} // namespace

void Invert3(const double m[3][3], double out[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Cofactors, transposed, over the determinant. m is read down to the last line, so out must be
    // another array.
    const double d = 1.0 / det;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * d;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * d;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * d;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * d;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
}

const TColorSpace& SrgbSpace() {
    // Each row adds up to the white below it (0.4124564 + 0.3575761 + 0.1804375 = 0.95047), so
    // levels 255, 255, 255 give L = 100, A = B = 0. Changing one without the other would tint the
    // grays.
    static const TColorSpace space{{{0.4124564, 0.3575761, 0.1804375},
                                    {0.2126729, 0.7151522, 0.0721750},
                                    {0.0193339, 0.1191920, 0.9503041}},
                                   {0.95047, 1.0, 1.08883}};
    return space;
}

double DecodeLevel(double level) {
    const double v = level / 255.0;
    // The limit lies at level 10.3. Negative levels also take the straight part and so never reach
    // pow.
    if (v <= 0.04045) return v / 12.92;
    return std::pow((v + 0.055) / 1.055, 2.4);
}

double EncodeLevel(double linear) {
    if (linear <= 0.0031308) return 255.0 * 12.92 * linear;
    return 255.0 * (1.055 * std::pow(linear, 1.0 / 2.4) - 0.055);
}

double DecodeLevel(double level, const TColorSpace& space) {
    if (space.Gamma <= 0) return DecodeLevel(level);
    // Levels outside 0..255 (a target beyond the gamut) keep their sign.
    const double v = std::pow(std::abs(level) / 255.0, space.Gamma);
    return level < 0 ? -v : v;
}

double EncodeLevel(double linear, const TColorSpace& space) {
    if (space.Gamma <= 0) return EncodeLevel(linear);
    const double v = 255.0 * std::pow(std::abs(linear), 1.0 / space.Gamma);
    return linear < 0 ? -v : v;
}

TLab XyzToLab(const double xyz[3], const double white[3]) {
    const double fx = LabF(xyz[0] / white[0]), fy = LabF(xyz[1] / white[1]),
                 fz = LabF(xyz[2] / white[2]);
    return TLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

void LabToXyz(const TLab& lab, const double white[3], double xyz[3]) {
    const double fy = (lab.L + 16.0) / 116.0;
    const double fx = fy + lab.A / 500.0, fz = fy - lab.B / 200.0;
    xyz[0] = white[0] * LabFInverse(fx);
    xyz[1] = white[1] * LabFInverse(fy);
    xyz[2] = white[2] * LabFInverse(fz);
}

TLab RgbToLab(double red, double green, double blue, const TColorSpace& space) {
    const double lin[3] = {DecodeLevel(red, space), DecodeLevel(green, space),
                           DecodeLevel(blue, space)};
    double xyz[3];
    Apply3(space.ToXYZ, lin, xyz);
    return XyzToLab(xyz, space.White);
}

void LabToRgb(const TLab& lab, double rgb[3], const TColorSpace& space) {
    double xyz[3], inverse[3][3], lin[3];
    LabToXyz(lab, space.White, xyz);
    Invert3(space.ToXYZ, inverse);
    Apply3(inverse, xyz, lin);
    // Colours outside the gamut have negative linear parts; mirroring the curve around zero
    // returns them as negative levels.
    for (int i = 0; i < 3; ++i)
        rgb[i] = lin[i] < 0 ? -EncodeLevel(-lin[i], space) : EncodeLevel(lin[i], space);
}

double DeltaE2000(const TLab& x, const TLab& y) {
    const double c1 = std::hypot(x.A, x.B), c2 = std::hypot(y.A, y.B);
    const double cMean = (c1 + c2) / 2.0;
    const double c7 = std::pow(cMean, 7.0);
    // Stretches A by half for neutral colours (cMean 0 gives g = 0.5) and hardly at all for strong
    // ones; the 25^7 term keeps the divisor above zero.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.A, a2 = (1.0 + g) * y.A;
    const double cp1 = std::hypot(a1, x.B), cp2 = std::hypot(a2, y.B);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = std::atan2(b, a) * 180.0 / kPi;
        return h < 0 ? h + 360.0 : h;
    };
    const double hp1 = hue(x.B, a1), hp2 = hue(y.B, a2);

    const double dL = y.L - x.L, dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        // Takes the short way round the circle: from 350 to 10 is -340, which becomes 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh / 2.0 * kPi / 180.0);

    const double lMean = (x.L + y.L) / 2.0, cpMean = (cp1 + cp2) / 2.0;
    // A neutral colour has hue 0, so the sum is then already the other colour's hue and is not
    // halved. Otherwise the mean lies on the shorter arc: 350 and 20 give (370 - 360) / 2 = 5, not
    // 185.
    double hMean = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        if (std::fabs(hp1 - hp2) <= 180)
            hMean /= 2.0;
        else if (hp1 + hp2 < 360)
            hMean = (hMean + 360.0) / 2.0;
        else
            hMean = (hMean - 360.0) / 2.0;
    }
    const double rad = kPi / 180.0;
    const double t =
        1.0 - 0.17 * std::cos((hMean - 30.0) * rad) + 0.24 * std::cos(2.0 * hMean * rad) +
        0.32 * std::cos((3.0 * hMean + 6.0) * rad) - 0.20 * std::cos((4.0 * hMean - 63.0) * rad);
    const double dTheta = 30.0 * std::exp(-((hMean - 275.0) / 25.0) * ((hMean - 275.0) / 25.0));
    const double cp7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    // Couples the chroma and hue terms around blue: dTheta peaks at 30 for a mean hue of 275 and
    // fades on both sides.
    const double rt = -std::sin(2.0 * dTheta * rad) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

void BradfordAdapt(const double xyzD50[3], const double to[3], double out[3]) {
    static const double bradford[3][3] = {
        {0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
    double inverse[3][3];
    Invert3(bradford, inverse);
    double coneFrom[3], coneTo[3], cone[3];
    Apply3(bradford, kD50White, coneFrom);
    Apply3(bradford, to, coneTo);
    Apply3(bradford, xyzD50, cone);
    // Scaling each cone response by the ratio of the whites turns kD50White into the new white, up
    // to rounding.
    for (int i = 0; i < 3; ++i)
        cone[i] *= coneTo[i] / coneFrom[i];
    Apply3(inverse, cone, out);
}
