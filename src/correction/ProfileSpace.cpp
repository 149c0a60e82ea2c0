/*
 * Reads the colour space out of ICC profile bytes with Little CMS. The profile is first checked to
 * be RGB with a matrix and curves; each channel's colorant and curve tags then give one matrix
 * column and one gamma estimate. A missing tag or a curve that cannot be fitted gives up the whole
 * profile, so a partly filled space is never returned.
 */
#include "correction/ProfileSpace.h"

#include <lcms2.h>

#include <cmath>
#include <memory>

std::optional<TColorSpace> ColorSpaceOfProfile(const std::vector<std::uint8_t>& icc) {
    if (icc.empty()) return std::nullopt;
    std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(
        cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())), &cmsCloseProfile);
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData ||
        !cmsIsMatrixShaper(profile.get()))
        return std::nullopt;
    TColorSpace space{};
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                          cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    bool srgbCurve = true;
    double gammas = 0;
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), colorants[c]));
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile.get(), curves[c]));
        if (!xyz || !curve) return std::nullopt;
        space.ToXYZ[0][c] = xyz->X, space.ToXYZ[1][c] = xyz->Y, space.ToXYZ[2][c] = xyz->Z;
        // Samples 52 levels from 0 to 255; one sample off in one channel rules the sRGB curve out
        // for all three.
        for (int level = 0; level <= 255; level += 5)
            if (std::abs(cmsEvalToneCurveFloat(curve, float(level / 255.0)) - DecodeLevel(level)) >
                1e-3)
                srgbCurve = false;
        // The power that fits the curve best between a tenth and nine tenths, in the logarithms.
        double sum = 0;
        int count = 0;
        for (int i = 1; i <= 9; ++i) {
            const double x = i / 10.0;
            const double y = cmsEvalToneCurveFloat(curve, float(x));
            // For y = x^g the quotient is g: x 0.5 and y 0.25 give 2. A y of 0 has no finite
            // logarithm, and a clipped 1 would pull the mean down.
            if (y > 0 && y < 1) sum += std::log(y) / std::log(x), ++count;
        }
        if (count == 0) return std::nullopt;
        gammas += sum / count;
    }
    space.White[0] = kD50White[0], space.White[1] = kD50White[1], space.White[2] = kD50White[2];
    space.Gamma = srgbCurve ? 0 : gammas / 3;
    return space;
}
