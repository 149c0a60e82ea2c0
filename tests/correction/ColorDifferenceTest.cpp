/*
 * Checks the colour arithmetic against outside references: tabulated CIEDE2000 pairs, known sRGB
 * coordinates, a Bradford matrix and Little CMS. The conversions between RGB and L*a*b* run in
 * sRGB unless a TColorSpace is passed, and ColorSpaceOfProfile derives such a space from the bytes
 * of a picture's profile. The last test joins these parts: it makes a profile, reads its space,
 * converts colours through it and measures with DeltaE2000 how far they lie from Little CMS's
 * result.
 */
#include "correction/ColorDifference.h"
#include "correction/ProfileSpace.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

namespace {

// The published test pairs of CIEDE2000 (Sharma, Wu and Dalal, 2005): L*, a*, b* of both colours
// and the difference to four decimals.
struct TPair {
    // The rows of kPairs are filled by position, so the order of these fields must stay as it is.
    double L1, a1, b1, L2, a2, b2, dE;
};
// Several rows differ only in the last decimal of one coordinate, yet the result jumps: b2 =
// 0.0010 gives 7.1792 and 0.0011 gives 7.2195. There the two hues lie almost opposite each other,
// and the mean hue switches sides. These rows catch errors in the handling of the hue angle that
// ordinary pairs would miss.
const TPair kPairs[] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

TEST(ColorDifference, DeltaE2000MatchesThePublishedPairsBothWays) {
    for (const TPair& p : kPairs) {
        const TLab a{p.L1, p.a1, p.b1}, b{p.L2, p.a2, p.b2};
        // 5e-5 is half a unit of the fourth decimal, the most that rounding in the table can
        // account for. Swapping the colours must give the same difference.
        EXPECT_NEAR(DeltaE2000(a, b), p.dE, 5e-5) << p.L1 << " " << p.a1 << " " << p.b1;
        EXPECT_NEAR(DeltaE2000(b, a), p.dE, 5e-5);
    }
}

TEST(ColorDifference, SrgbWhiteGrayAndPrimaries) {
    const TLab white = RgbToLab(255, 255, 255);
    // White has to come out neutral, with A and B near 0; a reference white that did not match the
    // RGB matrix would show up here as a tint.
    EXPECT_NEAR(white.L, 100.0, 1e-3);
    EXPECT_NEAR(white.A, 0.0, 1e-2);
    EXPECT_NEAR(white.B, 0.0, 1e-2);
    // Level 119 is close to L* 50; red's well-known coordinates.
    EXPECT_NEAR(RgbToLab(119, 119, 119).L, 50.0, 0.1);
    const TLab red = RgbToLab(255, 0, 0);
    EXPECT_NEAR(red.L, 53.24, 0.02);
    EXPECT_NEAR(red.A, 80.09, 0.05);
    EXPECT_NEAR(red.B, 67.20, 0.05);
    // Lab and back.
    double rgb[3];
    // LabToRgb returns doubles that are not rounded to whole levels, which is why the way back can
    // be held to 1e-6.
    LabToRgb(RgbToLab(30, 140, 220), rgb);
    EXPECT_NEAR(rgb[0], 30, 1e-6);
    EXPECT_NEAR(rgb[1], 140, 1e-6);
    EXPECT_NEAR(rgb[2], 220, 1e-6);
}

TEST(ColorDifference, BradfordFromD50ToD65MatchesThePublishedMatrix) {
    // Bruce Lindbloom's Bradford matrix from D50 to D65.
    const double m[3][3] = {{0.9555766, -0.0230393, 0.0631636},
                            {-0.0282895, 1.0099416, 0.0210077},
                            {0.0122982, -0.0204830, 1.3299098}};
    // The first sample is the D50 white itself, so its result must be the D65 white. For X:
    // 0.9555766 * 0.96422 - 0.0230393 + 0.0631636 * 0.82521 = 0.95047.
    const double samples[][3] = {{0.96422, 1.0, 0.82521}, {0.1, 0.05, 0.4}, {0.3, 0.5, 0.1}};
    for (const auto& xyz : samples) {
        double out[3];
        // Only the target white is passed, so the function takes its input as relative to D50. The
        // tolerance of 2e-6 leaves room for the seven decimals of the matrix.
        BradfordAdapt(xyz, SrgbSpace().White, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], m[i][0] * xyz[0] + m[i][1] * xyz[1] + m[i][2] * xyz[2], 2e-6);
    }
}

// The bytes of an RGB matrix/curve profile made by Little CMS.
std::vector<uint8_t> ProfileBytes(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    // With a null buffer the first call only reports the size needed; the second fills a buffer of
    // that size. The profile remains the caller's to close.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    return bytes;
}

TEST(ColorDifference, APicturesProfileGivesTheLabItsColoursHave) {
    // No bytes, or too few for a profile, give an empty optional, so a caller can tell that the
    // picture's space is unknown.
    EXPECT_FALSE(ColorSpaceOfProfile({}).has_value());
    EXPECT_FALSE(ColorSpaceOfProfile({1, 2, 3}).has_value());

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The space is derived from a copy of the bytes, so the profile can be closed before the
    // result is looked at.
    const std::optional<TColorSpace> srgbSpace = ColorSpaceOfProfile(ProfileBytes(srgb));
    cmsCloseProfile(srgb);
    ASSERT_TRUE(srgbSpace.has_value());
    EXPECT_EQ(srgbSpace->Gamma, 0); // the sRGB curve itself

    // A wide space of a pure power curve, against Little CMS's own conversion to L*a*b* (D50).
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    // 563 / 256 is 2.19921875, a value that the fixed-point numbers of a profile hold exactly. Any
    // difference in the gamma read back comes from the reading.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three entries of `curves` are the same curve, so it is freed once. The profile keeps its
    // own copy.
    cmsFreeToneCurve(curve);
    const std::optional<TColorSpace> space = ColorSpaceOfProfile(ProfileBytes(wide));
    ASSERT_TRUE(space.has_value());
    EXPECT_NEAR(space->Gamma, 563.0 / 256.0, 1e-3);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(wide, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toLab, nullptr);
    // The gray sample is the only one with equal red and green. Being neutral in either space, it
    // differs from its sRGB reading only through the curve, so it is asked for a difference above
    // 0 where the coloured samples need more than 2.
    for (const auto& rgb :
         {std::array<double, 3>{200, 100, 50}, {30, 140, 220}, {128, 128, 128}, {250, 245, 10}}) {
        // Little CMS takes floating-point RGB from 0 to 1, while RgbToLab takes levels from 0 to
        // 255.
        const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
        cmsCIELab expected;
        cmsDoTransform(toLab, in, &expected, 1);
        const TLab ours = RgbToLab(rgb[0], rgb[1], rgb[2], *space);
        EXPECT_LT(DeltaE2000(ours, TLab{expected.L, expected.a, expected.b}), 0.3)
            << rgb[0] << "," << rgb[1] << "," << rgb[2];
        // Read as sRGB, the same numbers are another colour.
        EXPECT_GT(
            DeltaE2000(RgbToLab(rgb[0], rgb[1], rgb[2]), TLab{expected.L, expected.a, expected.b}),
            rgb[0] == rgb[1] ? 0.0 : 2.0);
        double back[3];
        // The way back needs the same space; without it the result would be sRGB levels for this
        // colour and not the numbers put in.
        LabToRgb(ours, back, *space);
        EXPECT_NEAR(back[0], rgb[0], 1e-6);
    }
    // These are plain C handles with no destructors, so each is released by hand. `wide` had to
    // stay open after its bytes were read because the transform was built from it.
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(wide);
}

} // namespace
